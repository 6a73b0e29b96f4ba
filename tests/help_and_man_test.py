#!/usr/bin/env python3
"""What an operator sees before any books are read: each program's --help against its man page,
and the books tool's usage when it is started wrongly.

usage: help_and_man_test.py help-matches-man BIN_DIR MAN_DIR
       help_and_man_test.py tvbooks-usage BIN_DIR
       help_and_man_test.py tvbooks-check BIN_DIR
Exit status 0 passed, 1 failed."""
import json
import pathlib
import re
import subprocess
import sys
import tempfile

PROGRAMS = ["spread12", "spread3", "transprt", "tvbooks"]
OPTION = re.compile(r"(?<![\w-])--[a-z][a-z-]*")
SHORT_OPTION = re.compile(r"(?<![\w-])-[A-Za-z](?![\w-])")

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def run(program, *args):
    return subprocess.run([str(program), *args], capture_output=True, text=True, timeout=30,
                          stdin=subprocess.DEVNULL, check=False)


def help_statuses(text):
    """The numbers listed after "Exit status:", e.g. "0 done, 1 ..., 2 bad usage." gives 0 1 2."""
    after = text.split("Exit status:", 1)
    return set(re.findall(r"(?:^|,)\s*(\d+)\s", after[1])) if len(after) == 2 else set()


def man_section(page, title):
    match = re.search(r"^\.SH " + re.escape(title) + r"\n(.*?)(?=^\.SH |\Z)", page, re.M | re.S)
    return match.group(1) if match else ""


def help_short_options(text):
    """The one-letter options that begin a line of the usage, e.g. "  -h, --help"."""
    return set(re.findall(r"^\s+(-[A-Za-z])(?![\w-])", text, re.M))


def man_short_options(page):
    """The one-letter options in the tags of the OPTIONS section (the line after each .TP)."""
    tags = re.findall(r"^\.TP\n(.*)$", man_section(page, "OPTIONS"), re.M)
    return {option for tag in tags for option in SHORT_OPTION.findall(tag)}


def man_tag_options(page):
    """The long options in the tags of the OPTIONS section: each option its own entry."""
    tags = re.findall(r"^\.TP\n(.*)$", man_section(page, "OPTIONS"), re.M)
    return {option for tag in tags for option in OPTION.findall(tag)}


def man_statuses(page):
    return set(re.findall(r"^\.B (\d+)$", man_section(page, "EXIT STATUS"), re.M))


def help_matches_man(bin_dir, man_dir):
    for name in PROGRAMS:
        shown = run(bin_dir / name, "--help")
        check(shown.returncode == 0, f"{name} --help: status {shown.returncode}")
        page = (man_dir / f"{name}.1").read_text().replace("\\-", "-")
        help_options = set(OPTION.findall(shown.stdout))
        man_options = set(OPTION.findall(page))
        check(help_options, f"{name} --help names no option")
        check(help_options == man_options,
              f"{name}: --help has {sorted(help_options)}, the man page {sorted(man_options)}")
        if name != "tvbooks":
            check(help_options == man_tag_options(page),
                  f"{name}: --help has {sorted(help_options)}, the man page's option entries "
                  f"{sorted(man_tag_options(page))} (an entry without its .TP runs into the one "
                  f"before)")
        check(help_short_options(shown.stdout) == man_short_options(page),
              f"{name}: --help has short options {sorted(help_short_options(shown.stdout))}, "
              f"the man page {sorted(man_short_options(page))}")
        statuses = help_statuses(shown.stdout)
        check(statuses, f"{name} --help lists no exit status")
        check(statuses == man_statuses(page),
              f"{name}: --help exit statuses {sorted(statuses)}, "
              f"the man page {sorted(man_statuses(page))}")
    # The books tool's commands: its usage lines and the man page's synopsis.
    shown = run(bin_dir / "tvbooks", "--help").stdout
    page = (man_dir / "tvbooks.1").read_text()
    help_commands = set(re.findall(r"tvbooks ([a-z]+)", shown))
    man_commands = set(re.findall(r"^\.B tvbooks ([a-z]+)$", man_section(page, "SYNOPSIS"), re.M))
    check(help_commands and help_commands == man_commands,
          f"tvbooks: --help has commands {sorted(help_commands)}, "
          f"the man page {sorted(man_commands)}")


def tvbooks_usage(bin_dir):
    for args in [[], ["frobnicate"], ["demo"], ["dump", "FILE"], ["master", "ten", "DIR"],
                 ["-x"], ["check", "--year", "8"], ["check", ".", "--frobnicate"],
                 ["dump", "FILE", "29", "--force"]]:
        shown = run(bin_dir / "tvbooks", *args)
        what = "tvbooks " + " ".join(args)
        check(shown.returncode == 2, f"{what}: status {shown.returncode}, not 2")
        # Its one line, then where the full usage is: never the usage itself.
        lines = shown.stderr.split("\n")
        check(len(lines) == 3 and lines[0].startswith("tvbooks: ") and
              lines[1] == 'Try "tvbooks --help".' and lines[2] == "",
              f"{what}: stderr {shown.stderr!r}")
        check(shown.stdout == "", f"{what}: wrote to stdout")
    shown = run(bin_dir / "tvbooks", "--help")
    check(shown.returncode == 0 and "usage: tvbooks check [DIR]" in shown.stdout and
          "tvbooks dump FILE LENGTH" in shown.stdout, f"tvbooks --help: {shown.stdout!r}")
    for flag in ["--version", "-V"]:
        shown = run(bin_dir / "tvbooks", flag)
        check(shown.returncode == 0 and shown.stdout.startswith("tvbooks (Tallyvane G/L reports, release "),
              f"tvbooks {flag}: {shown.returncode} {shown.stdout!r}")
    # The paper as the option's next argument, as well as after "=".
    with tempfile.TemporaryDirectory() as temp:
        printer = pathlib.Path(temp) / "PRINTER.PRN"
        printer.write_bytes(b"A line of a report\r\n\f")
        for paper in [["--paper", "letter"], ["--paper=letter"]]:
            out = pathlib.Path(temp) / "out.pdf"
            shown = run(bin_dir / "tvbooks", "pdf", str(printer), str(out), *paper)
            check(shown.returncode == 0 and out.exists(), f"tvbooks pdf {paper}: {shown.stderr}")
            info = subprocess.run(["pdfinfo", str(out)], capture_output=True, text=True).stdout
            check("612 x 792" in info or "792 x 612" in info,
                  f"tvbooks pdf {paper}: not letter paper: {info}")
        shown = run(bin_dir / "tvbooks", "pdf", str(printer), str(out), "--paper")
        check(shown.returncode == 2, f"tvbooks pdf --paper without PAPER: {shown.returncode}")


def tvbooks_check(bin_dir):
    """tvbooks check on the demo books and on a cut Master file, as text and as JSON; demo
    refusing to replace books, and --force replacing them."""
    tvbooks = bin_dir / "tvbooks"
    with tempfile.TemporaryDirectory() as temp:
        books = pathlib.Path(temp) / "books"
        check(run(tvbooks, "demo", str(books)).returncode == 0, "demo: not written")
        sound = run(tvbooks, "check", str(books))
        check(sound.returncode == 0, f"check on the demo: status {sound.returncode}")
        check(sound.stdout.endswith("total: 16 files, 0 errors, 0 warnings\n"),
              f"check on the demo: {sound.stdout}")
        shown = json.loads(run(tvbooks, "check", str(books), "--json").stdout)
        check(shown["errors"] == 0 and shown["findings"] == [] and len(shown["files"]) == 16,
              f"check --json on the demo: {shown}")

        master = books / "GLMS86AB"
        before = {f.name: f.read_bytes() for f in books.iterdir()}
        master.write_bytes(before["GLMS86AB"][:576 * 3 + 100])  # record 4 cut short
        cut = run(tvbooks, "check", str(books), "--system", "ab", "--year", "86", "--json")
        check(cut.returncode == 1, f"check on a cut Master: status {cut.returncode}")
        found = json.loads(cut.stdout)
        first = found["findings"][0] if found["findings"] else {}
        check(first.get("file") == "GLMS86AB" and first.get("record") == 4 and
              first.get("severity") == "error" and "step 1110, with error EF" in first["message"],
              f"check --json on a cut Master: {found['findings']}")

        refused = run(tvbooks, "demo", str(books))
        check(refused.returncode == 2, f"demo over books: status {refused.returncode}")
        check("SOFFSET already exists" in refused.stderr, f"demo over books: {refused.stderr}")
        check(master.read_bytes() == before["GLMS86AB"][:576 * 3 + 100],
              "demo over books changed the Master file")
        for args in [["master", "5", str(books)], ["transactions", "5", str(books), "jan86ab1"]]:
            shown = run(tvbooks, *args)
            check(shown.returncode == 2 and "already exists" in shown.stderr,
                  f"tvbooks {' '.join(args)} over books: status {shown.returncode}")
        check(run(tvbooks, "demo", str(books), "--force").returncode == 0, "demo --force failed")
        after = {f.name: f.read_bytes() for f in books.iterdir()}
        check(after == before, f"demo --force: the folder holds {sorted(after)}")
        # The gate's exit status: warnings fail it only with --strict; nothing matched, or no
        # folder, is no clean pass (one line, no usage).
        nowhere = str(pathlib.Path(temp) / "none")
        (books / "MAR86AB1").unlink()
        for args, status, stderr in [
                ([str(books), "--strict"], 1, ""),
                ([str(books)], 0, ""),
                ([str(books), "--system", "zz", "--year", "87"], 2,
                 f"tvbooks: no books of system ZZ, year 87 in {books} (found: AB 86)\n"),
                ([str(books), "--year", "87"], 2,
                 f"tvbooks: no books of year 87 in {books} (found: AB 86)\n"),
                ([nowhere], 2,
                 f"tvbooks: cannot read the folder {nowhere}: No such file or directory\n")]:
            shown = run(tvbooks, "check", *args)
            check(shown.returncode == status and shown.stderr == stderr,
                  f"check {args}: status {shown.returncode}, stderr {shown.stderr!r}")
        check(run(tvbooks, "demo", str(books), "--force").returncode == 0, "demo --force failed")
        strict = run(tvbooks, "check", str(books), "--strict")
        check(strict.returncode == 0, f"check --strict on the demo: {strict.stdout}")


def main(argv):
    if len(argv) == 4 and argv[1] == "help-matches-man":
        help_matches_man(pathlib.Path(argv[2]), pathlib.Path(argv[3]))
    elif len(argv) == 3 and argv[1] == "tvbooks-usage":
        tvbooks_usage(pathlib.Path(argv[2]))
    elif len(argv) == 3 and argv[1] == "tvbooks-check":
        tvbooks_check(pathlib.Path(argv[2]))
    else:
        sys.exit(__doc__)
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
