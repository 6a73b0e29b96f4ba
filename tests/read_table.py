#!/usr/bin/env python3
"""Reads an exported table back as a spreadsheet user's tools would, for the table sink's tests,
and prints what it finds one line at a time.

  read_table.py xlsx FILE       the workbook: properties, each sheet's frozen panes, autofilter,
                                print setup, page header and footer, column widths, and each
                                row's outline level, boldness, rule above and cells (numbers
                                and dates with their number format, formulas marked); headings that are
                                right-aligned marked ">"
  read_table.py xlsx-values FILE  each row of each sheet as csv-values gives a CSV file's, a
                                formula's cached value in its place (what a reader that does not
                                recalculate shows)
  read_table.py xlsx-sheets FILE  each sheet's name, row count and first two rows (read-only,
                                for a workbook too large to load whole)
  read_table.py zip FILE        a workbook's zip container, each entry's data checked against
                                its CRC: each entry's name and size (the same for every whole
                                workbook of one report), or "bad ENTRY"
  read_table.py csv FILE        each record the csv module reads, as a list of fields
  read_table.py csv-values FILE the same, with each field that is a number given as a float
"""
import csv
import datetime
import sys


def cell_text(cell):
    value = cell.value
    if cell.data_type == "f":
        return f"formula {value!r}"
    if isinstance(value, datetime.datetime):
        return f"{value.date()}@{cell.number_format}"
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        return repr(value)
    return f"{value!r}@{cell.number_format}"


def read_xlsx(path):
    import openpyxl
    from openpyxl.utils import get_column_letter

    book = openpyxl.load_workbook(path)
    print(f"title={book.properties.title!r} creator={book.properties.creator!r}")
    for sheet in book.worksheets:
        print(f"sheet {sheet.title!r} freeze={sheet.freeze_panes} filter={sheet.auto_filter.ref}")
        setup = sheet.page_setup
        margins = sheet.page_margins
        fit = sheet.sheet_properties.pageSetUpPr
        fit = (f"{1 if setup.fitToWidth is None else setup.fitToWidth}x{setup.fitToHeight}"
               if fit is not None and fit.fitToPage else "none")
        print(f"print {setup.orientation} paper={setup.paperSize} fit={fit}"
              f" titles={sheet.print_title_rows} margins={margins.left:g},"
              f"{margins.right:g},{margins.top:g},{margins.bottom:g}")
        print(f"header {sheet.oddHeader.left.text!r} {sheet.oddHeader.right.text!r} footer "
              f"{sheet.oddFooter.left.text!r} {sheet.oddFooter.right.text!r}")
        widths = [sheet.column_dimensions[get_column_letter(c)].width
                  for c in range(1, sheet.max_column + 1)]
        print("widths " + " ".join(f"{w:g}" for w in widths))
        for number, row in enumerate(sheet.iter_rows(), 1):
            level = sheet.row_dimensions[number].outline_level
            filled = [c for c in row if c.value is not None]
            bold = " bold" if filled and all(c.font.b for c in filled) else ""
            rules = {c.border.top.style for c in row}
            rule = f" rule={rules.pop()}" if len(rules) == 1 and None not in rules else ""
            print(f"{number} L{level}{bold}{rule}: " + " ".join(
                (">" if c.alignment.horizontal == "right" else "") + cell_text(c) for c in row))


def read_xlsx_sheets(path):
    import openpyxl

    book = openpyxl.load_workbook(path, read_only=True)
    for sheet in book.worksheets:
        rows = [[c for c in row] for row in sheet.iter_rows(max_row=2, values_only=True)]
        print(f"sheet {sheet.title!r} rows={sheet.max_row} first={rows!r}")


def value_field(value):
    """A cell's value as csv-values gives the same field of a CSV file."""
    if value is None:
        return ""
    if isinstance(value, datetime.datetime):
        return value.date().isoformat()
    if isinstance(value, (int, float)) and not isinstance(value, bool):
        return float(value)
    return number_or_text(str(value))


def read_xlsx_values(path):
    import openpyxl

    book = openpyxl.load_workbook(path, read_only=True, data_only=True)
    for sheet in book.worksheets:
        for row in sheet.iter_rows(values_only=True):
            print(repr([value_field(v) for v in row]))


def read_zip(path):
    import zipfile

    with zipfile.ZipFile(path) as book:
        bad = book.testzip()
        if bad is not None:
            print(f"bad {bad}")
        for entry in book.infolist():
            print(f"{entry.filename} {entry.file_size}")


def number_or_text(field):
    try:
        return float(field)
    except ValueError:
        return field


def read_csv(path, values):
    with open(path, newline="", encoding="utf-8") as f:
        for record in csv.reader(f):
            print(repr([number_or_text(x) for x in record] if values else record))


def main():
    sys.stdout.reconfigure(encoding="utf-8")
    mode, path = sys.argv[1], sys.argv[2]
    if mode == "xlsx":
        read_xlsx(path)
    elif mode == "xlsx-values":
        read_xlsx_values(path)
    elif mode == "xlsx-sheets":
        read_xlsx_sheets(path)
    elif mode == "zip":
        read_zip(path)
    else:
        read_csv(path, mode == "csv-values")


if __name__ == "__main__":
    main()
