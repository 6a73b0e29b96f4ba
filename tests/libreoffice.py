#!/usr/bin/env python3
"""What a controller does with the exported workbook in LibreOffice, for libreoffice_test.

  libreoffice.py convert FORMAT OUTDIR FILE...
        converts every FILE in one start of headless LibreOffice, with a profile of its own in
        a temporary folder that recalculates every formula when a workbook is loaded; FORMAT
        "csv" (comma, double quote, UTF-8, the cells' values rather than as shown) or "pdf"
  libreoffice.py change IN CELL DELTA OUT
        OUT is the workbook IN with DELTA added to the number in CELL of its first sheet ("I2"),
        as if typed over it
  libreoffice.py drop-first IN OUT
        OUT is the CSV file IN without its first column (the listing's name, which a workbook
        gives its sheet)
  libreoffice.py diff A B [ROUNDING]
        each cell of the CSV file B that differs from A's: "CELL DELTA" for numbers, the two
        texts for anything else (a date the same day whether ISO or month/day/year); with
        ROUNDING "cents" numbers are compared to the cent (the float sums of a recalculation),
        with "15-digits" as a spreadsheet program keeps them
  libreoffice.py pages PDF FIRST LAST
        for each page of PDF (pdftotext): "page N: FIRST..LAST" when the page holds the heading
        row, its FIRST and LAST heading on one line, else "page N: " and its first line
"""
import csv
import datetime
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile
from decimal import Decimal

CSV_FILTER = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false"
# Recalculate on load (0: always) the workbooks of the newer format and of the older one.
PROFILE = """<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry"
 xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode"
 oor:op="fuse"><value>0</value></prop></item>
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="ODFRecalcMode"
 oor:op="fuse"><value>0</value></prop></item>
</oor:items>
"""


def convert(fmt, outdir, files):
    profile = tempfile.mkdtemp(prefix="tv-lo-profile-")
    try:
        os.makedirs(os.path.join(profile, "user"))
        with open(os.path.join(profile, "user", "registrymodifications.xcu"), "w") as f:
            f.write(PROFILE)
        target = CSV_FILTER if fmt == "csv" else "pdf"
        run = subprocess.run(
            ["soffice", "-env:UserInstallation=file://" + profile, "--headless", "--norestore",
             "--convert-to", target, "--outdir", outdir] + files,
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=240,
            env=dict(os.environ, HOME=profile))
        if run.returncode != 0:
            print(run.stdout)
        return run.returncode
    finally:
        shutil.rmtree(profile, ignore_errors=True)


def change(source, cell, delta, out):
    sheet = "xl/worksheets/sheet1.xml"
    with zipfile.ZipFile(source) as book:
        entries = [(info, book.read(info.filename)) for info in book.infolist()]
    pattern = re.compile(r'(<c r="' + cell + r'"[^>]*><v>)([^<]*)(</v>)')
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as book:
        for info, data in entries:
            if info.filename == sheet:
                text, count = pattern.subn(
                    lambda m: m.group(1) + str(Decimal(m.group(2)) + Decimal(delta)) + m.group(3),
                    data.decode("utf-8"))
                if count != 1:
                    print(f"no number in {cell}")
                    return 1
                data = text.encode("utf-8")
            book.writestr(info, data)
    return 0


def column_name(index):
    name = ""
    index += 1
    while index:
        index, rest = divmod(index - 1, 26)
        name = chr(ord("A") + rest) + name
    return name


def rounded(text, rounding):
    value = Decimal(text)
    if rounding == "cents":
        return value.quantize(Decimal("0.01"))
    if rounding == "15-digits" and value != 0:
        return value.quantize(Decimal(1).scaleb(value.adjusted() - 14))
    return value


def as_date(text):
    """The day a CSV field names: an ISO date as the export writes it, or the month/day/year a
    spreadsheet program writes a date cell as."""
    for form in ("%Y-%m-%d", "%m/%d/%Y"):
        try:
            return datetime.datetime.strptime(text, form).date()
        except ValueError:
            pass
    return None


def diff(a, b, rounding=""):
    with open(a, newline="", encoding="utf-8") as fa, open(b, newline="", encoding="utf-8") as fb:
        rows_a, rows_b = list(csv.reader(fa)), list(csv.reader(fb))
    if len(rows_a) != len(rows_b):
        print(f"rows {len(rows_a)} {len(rows_b)}")
    for r, (row_a, row_b) in enumerate(zip(rows_a, rows_b), 1):
        for c, (x, y) in enumerate(zip(row_a, row_b)):
            try:
                delta = rounded(y, rounding) - rounded(x, rounding)
                if delta != 0:
                    print(f"{column_name(c)}{r} {delta}")
            except ArithmeticError:
                if x != y and (as_date(x) is None or as_date(x) != as_date(y)):
                    print(f"{column_name(c)}{r} {x!r} {y!r}")
    return 0


def drop_first(source, out):
    with open(source, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    with open(out, "w", newline="", encoding="utf-8") as f:
        csv.writer(f, lineterminator="\r\n").writerows(row[1:] for row in rows)
    return 0


def pages(pdf, first, last):
    text = subprocess.run(["pdftotext", "-layout", pdf, "-"], stdout=subprocess.PIPE,
                          text=True, check=True).stdout
    for number, page in enumerate(text.split("\f")[:-1], 1):
        lines = [line for line in page.splitlines() if line.strip()]
        heading = [line for line in lines if re.search(
            r"\b" + re.escape(first) + r"\b.*\b" + re.escape(last) + r"\b", line)]
        print(f"page {number}: " + (f"{first}..{last}" if heading else lines[0] if lines else ""))
    return 0


def main():
    sys.stdout.reconfigure(encoding="utf-8")
    mode, args = sys.argv[1], sys.argv[2:]
    if mode == "convert":
        return convert(args[0], args[1], args[2:])
    if mode == "change":
        return change(*args)
    if mode == "diff":
        return diff(*args)
    if mode == "drop-first":
        return drop_first(*args)
    return pages(*args)


if __name__ == "__main__":
    sys.exit(main())
