#!/usr/bin/env bash
# Terminal-mode checks of spread12 in a real 80x25 terminal (tmux), on demo books, answering the
# start-up questions the way an operator would:
# - the function menu: " PROGRAM FUNCTION MENU " must stand at row 2, column 27, in reverse
#   video (black on light grey, or the terminal's reverse attribute without colours); with
#   NO_COLOR set (even empty) the title is in reverse video and the screen has no colour at all;
# - a description written in the PC character set (code page 437) shows as its PC characters
#   under a UTF-8 locale and as the nearest ASCII under the C locale; the script-mode screen
#   keeps its bytes;
# - made smaller than 80x25 the terminal shows a one-line notice, and the menu again once it
#   is large enough;
# - a printer file held by another report: the status line (row 25) says the run waits, and the
#   report prints once the file is free;
# - the last screen stays on the terminal after the program ends: the normal end ("End of
#   job", status 0), a missing Master file (status 1) and the error trap (status 2);
# - a terminal that cannot place the cursor (TERM=dumb) is refused with status 3 and a message
#   that points to script mode.
#
# usage: tests/terminal_tmux_test.sh BIN_DIR
#   BIN_DIR holds spread12 and tvbooks. Exit status 0 passed, 1 failed, 77 skipped (no tmux or
#   python3).
set -euo pipefail

bin_dir=$(cd "${1:?usage: terminal_tmux_test.sh BIN_DIR}" && pwd)
command -v tmux >/dev/null || { echo "SKIP: tmux not installed"; exit 77; }
command -v python3 >/dev/null || { echo "SKIP: python3 not installed"; exit 77; }

work=$(mktemp -d)
# Each session has a server of its own: a new session on a server that is still shutting down
# would get a hangup.
sessions=0
socket="tvtest$$-0"
holder=""
cleanup() {
  [ -z "$holder" ] || kill "$holder" 2>/dev/null || true
  for n in $(seq 0 "$sessions"); do tmux -L "tvtest$$-$n" kill-server 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

"$bin_dir/tvbooks" demo "$work/books" >/dev/null

fail() {
  echo "FAIL: $*"
  echo "--- screen:"
  tmux -L "$socket" capture-pane -p -t tv 2>/dev/null || true
  exit 1
}

# Waits (up to 20 s, so that a hung program fails instead of blocking) until the pane shows
# `text`.
wait_for() {
  local text=$1
  for _ in $(seq 1 200); do
    if tmux -L "$socket" capture-pane -p -t tv 2>/dev/null | grep -qF -- "$text"; then return 0; fi
    sleep 0.1
  done
  fail "the screen never showed: $text"
}

answer() {  # waits for the prompt, then types the answer and Enter
  wait_for "$1"
  if [ -n "$2" ]; then tmux -L "$socket" send-keys -t tv -l -- "$2"; fi
  tmux -L "$socket" send-keys -t tv Enter
}

# Starts `command` in a new 80x25 session "tv" (ending any earlier one); when it ends, the pane
# shows "exit status N" below what it left on the terminal.
start_session() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  sessions=$((sessions + 1))
  socket="tvtest$$-$sessions"
  tmux -L "$socket" -f /dev/null new-session -d -s tv -x 80 -y 25 \
    "$1; echo \"exit status \$?\"; sleep 30"
}

# Answers the system ID, the year and the session date.
answer_system_and_date() {
  answer "Enter 2 char. system ID code" "AB"
  answer "Enter the system year, 2 digit YY" "86"
  answer "A session date is required now:" "3"
  sleep 0.3
  tmux -L "$socket" send-keys -t tv -l -- "7"
  tmux -L "$socket" send-keys -t tv Enter
  sleep 0.3
  tmux -L "$socket" send-keys -t tv Enter
}

# Answers the start-up questions of spread12 up to the function menu.
start_up() {
  answer "Press \`return' to continue" ""
  answer "Press return to continue" ""
  answer_system_and_date
  wait_for "PROGRAM FUNCTION MENU"
}

# Chooses the twelve-month report of all accounts and balances, full size; the printer's first
# bytes go out then, before the printer-ready pause.
choose_report() {
  answer "Enter your menu selection" "1"
  answer "Do you want All balances or Plan only" "A"
  answer "Do you want full size type" "Y"
}

# Waits for the run's end; checks its status and that `text` is still on the terminal above it.
expect_end() {
  local want=$1 text=$2
  wait_for "exit status"
  local pane status
  pane=$(tmux -L "$socket" capture-pane -p -J -t tv)  # -J: a long message wraps
  status=$(sed -n 's/^exit status \([0-9]*\)$/\1/p' <<<"$pane" | tail -1)
  [ "$status" = "$want" ] || fail "spread12 ended with status '$status', not $want"
  sed '/^exit status/,$d' <<<"$pane" | grep -qF -- "$text" ||
    fail "the last screen is gone from the terminal: no '$text' above the exit status"
}

# The function menu's title, checked in a captured pane (tmux capture-pane -e).
cat >"$work/menu_check.py" <<'PY'
# usage: menu_check.py PANE.ansi colour|no-colour
# The title at row 2, column 27, in reverse video; with "no-colour", no cell of the screen in a
# colour.
import re, sys

title = " PROGRAM FUNCTION MENU "


def cells_of(row):
    """(character, reverse?, fg, bg) of each cell of a captured row."""
    cells = []
    reverse, fg, bg = False, None, None
    i = 0
    while i < len(row):
        m = re.match(r"\x1b\[([0-9;]*)m", row[i:])
        if m:
            params = [int(p) if p else 0 for p in m.group(1).split(";")]
            for p in params:
                if p == 0:
                    reverse, fg, bg = False, None, None
                elif p == 7:
                    reverse = True
                elif p == 27:
                    reverse = False
                elif 30 <= p <= 37 or 90 <= p <= 97 or p == 39:
                    fg = None if p == 39 else p
                elif 40 <= p <= 47 or 100 <= p <= 107 or p == 49:
                    bg = None if p == 49 else p
                elif p in (38, 48):  # a colour by number: the rest of the list gives it
                    fg, bg = (p, bg) if p == 38 else (fg, p)
                    break
            i += len(m.group(0))
            continue
        if row[i] == "\x1b":  # another escape sequence: skip it
            m = re.match(r"\x1b\[[0-9;?]*[A-Za-z]", row[i:])
            i += len(m.group(0)) if m else 1
            continue
        cells.append((row[i], reverse, fg, bg))
        i += 1
    return cells


rows = open(sys.argv[1], encoding="utf-8", errors="replace").read().split("\n")
cells = cells_of(rows[1])  # screen row 2
text = "".join(c[0] for c in cells)
start = 26  # column 27
if text[start:start + len(title)] != title:
    sys.exit("row 2 reads %r" % text)
for ch, rev, f, b in cells[start:start + len(title)]:
    if not (rev or (f == 30 and b == 47)):
        sys.exit("character %r is not reverse video" % ch)
ch, rev, f, b = cells[start - 1]
if rev or b == 47:
    sys.exit("reverse video starts before column 27")
if sys.argv[2] == "no-colour":
    for number, row in enumerate(rows, 1):
        for ch, rev, f, b in cells_of(row):
            if f is not None or b is not None:
                sys.exit("row %d: %r is drawn in a colour" % (number, ch))
    for ch, rev, f, b in cells[start:start + len(title)]:
        if not rev:
            sys.exit("character %r of the title is not reverse video without colours" % ch)
PY

spread12="'$bin_dir/spread12' --printer '$work/PRINTER.PRN'"
start_session "cd '$work/books' && $spread12"
start_up
tmux -L "$socket" capture-pane -p -e -t tv >"$work/menu.ansi"
python3 "$work/menu_check.py" "$work/menu.ansi" colour ||
  fail "the menu title is not in reverse video at row 2, column 27"

# Too small, then large enough again.
tmux -L "$socket" resize-window -t tv -x 60 -y 20
wait_for "The terminal is smaller than 80x25"
tmux -L "$socket" resize-window -t tv -x 80 -y 25
wait_for "PROGRAM FUNCTION MENU"

answer "Enter your menu selection" "E"
expect_end 0 "End of job"

# NO_COLOR, even empty: the same menu without a colour, the title still in reverse video.
start_session "cd '$work/books' && NO_COLOR= $spread12"
start_up
# -N: the title's last cell is a reversed space, which the capture would otherwise drop.
tmux -L "$socket" capture-pane -p -e -N -t tv >"$work/menu-no-colour.ansi"
python3 "$work/menu_check.py" "$work/menu-no-colour.ansi" no-colour ||
  fail "with NO_COLOR set, the menu is not in reverse video without colours"

# The printer file held by another report: a process that holds its lock until it is killed.
python3 - "$work/PRINTER.PRN" "$work/held" <<'PY' &
import fcntl, sys, time
printer = open(sys.argv[1], "a")
fcntl.flock(printer, fcntl.LOCK_EX)
open(sys.argv[2], "w").close()
time.sleep(60)
PY
holder=$!
for _ in $(seq 1 200); do [ -e "$work/held" ] && break; sleep 0.1; done
[ -e "$work/held" ] || fail "the other report never took the printer file"
start_session "cd '$work/books' && $spread12"
start_up
choose_report
wait_for "Waiting for the printer file, in use by another report"
row25=$(tmux -L "$socket" capture-pane -p -t tv | sed -n 25p)
[[ "$row25" == "Waiting for the printer file, in use by another report"* ]] ||
  fail "the waiting notice is not on the status line: row 25 reads '$row25'"
[ ! -s "$work/PRINTER.PRN" ] || fail "the report was printed into a file in use"
kill "$holder"
wait "$holder" 2>/dev/null || true
answer "Press 'return' when printer is ready" ""
expect_end 0 "Read sorted record"
grep -qF "End of job" "$work/PRINTER.PRN" || fail "the report never reached the printer file"

# A missing Master file.
mkdir "$work/no-master"
cp "$work/books/"* "$work/no-master/"
rm "$work/no-master/GLMS86AB"
start_session "cd '$work/no-master' && $spread12"
start_up
answer "Enter your menu selection" "1"
expect_end 1 "File GLMS86AB not found on your system drives."

# The error trap: a Master file cut in the middle of a record.
mkdir "$work/cut-master"
cp "$work/books/"* "$work/cut-master/"
truncate -s 1000 "$work/cut-master/GLMS86AB"
start_session "cd '$work/cut-master' && $spread12"
start_up
answer "Enter your menu selection" "1"
expect_end 2 "Save the error type and line number"

# A description written on the old machines in the PC character set: e acute, a control byte,
# a box-drawing line and a grave.
mkdir "$work/cp437"
cp "$work/books/"* "$work/cp437/"
python3 - "$work/cp437/GLMS86AB" <<'PY'
import sys
path = sys.argv[1]
books = open(path, "rb").read()
old, new = b'"Sales - Counter"', b'"Sal\x82s\x01\xc4 Co\x85nter"'
assert len(old) == len(new) and old in books
open(path, "wb").write(books.replace(old, new))
PY
spread3="'$bin_dir/spread3' --printer '$work/PRINTER3.PRN'"
# spread3 shows the report on the screen; its first account is the one described.
for case in "C.UTF-8|Salés ─ Coànter" "C|Sales - Coanter"; do
  locale=${case%%|*} shown=${case#*|}
  start_session "cd '$work/cp437' && LC_ALL=$locale $spread3"
  answer "Press \`return' to continue" ""
  answer_system_and_date
  answer "Enter your menu selection" "1"
  answer "Enter the month for beginning of report" "1"
  answer "Do you want All balances or Plan only" "A"
  answer "Do you want hard copy" "N"
  wait_for "Account 4010"
  tmux -L "$socket" capture-pane -p -t tv | grep -qxF -- "$shown" ||
    fail "under LC_ALL=$locale the description does not read '$shown'"
done
# The script-mode screen keeps the description's bytes as they are.
keys=$'\r'AB$'\r'86$'\r'3$'\r'7$'\r\r'1$'\r'1$'\r'A$'\r'N$'\r'
(cd "$work/cp437" && printf '%s' "$keys" | "$bin_dir/spread3" --printer "$work/PRINTER3.PRN" \
  >"$work/snapshots" 2>/dev/null) || true
LC_ALL=C grep -qaF "$(printf 'Sal\202s\001\304 Co\205nter')" "$work/snapshots" ||
  fail "the script-mode screen does not hold the description's own bytes"

# A terminal that cannot place the cursor.
start_session "cd '$work/books' && TERM=dumb $spread12"
refusal="cannot place the cursor, which the screen needs; without a terminal"
refusal+=" (standard input not a terminal) the program runs in script mode"
expect_end 3 "$refusal"

echo "PASS: terminal mode: menu title in reverse video (also with NO_COLOR, without colours)," \
  "the small-terminal notice, the waiting notice, the last screen kept after the end, trap and" \
  "missing file, the PC characters under UTF-8 and C locales, TERM=dumb refused"
