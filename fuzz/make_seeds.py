#!/usr/bin/env python3
"""Writes the starting inputs of the fuzzers into OUT/<target>/: the demo books that
`tvbooks demo BOOKS` wrote, sound answers to the programs' questions on them, and small hand-made
cases. The fuzzers mutate these; what they keep after a merge lives in fuzz/corpus/.

usage: make_seeds.py OUT BOOKS"""
import pathlib
import sys

MARK = b"\n@@@@\n"
FILES = ["SOFFSET", "TLYPASS", "GCTL86AB", "GLMS86AB", "JAN86AB1"]
# A whole-run seed stays within the fuzzers' input limit (8192 bytes): of the Master file and
# the transaction file, the first records and the end record. Name: (record length, records).
KEPT = {"GLMS86AB": (576, 8), "JAN86AB1": (87, 24)}


def whole_run(keys, files):
    """keys, then one section per book in FILES order; a missing book is an empty section."""
    sections = [keys]
    for name in FILES:
        sections.append(files.get(name) or b"")
    while len(sections) > 1 and not sections[-1]:
        sections.pop()
    return MARK.join(sections)


def demo_books(folder):
    books = {n: (folder / n).read_bytes() for n in FILES}
    for name, (length, records) in KEPT.items():
        books[name] = books[name][:length * records] + books[name][-length:]
    return books


def main(out, books_folder):
    out = pathlib.Path(out)
    seeds = {t: [] for t in ["read_records", "convert_numbers", "format_masks", "split_answers",
                             "run_spread12", "run_spread3", "run_transprt", "run_answered",
                             "export_cells"]}

    small = demo_books(pathlib.Path(books_folder))
    # The demo's parameter record switches the password gate off with "YES" in field 5; blanked
    # (same length), the gate is on.
    gate_on = dict(small)
    gate_on["SOFFSET"] = small["SOFFSET"].replace(b'"YES"', b'""   ', 1)

    # Answers on system AB, year 86, fiscal year from July.
    k12 = b"\r\rAB\r86\r12\r31\r\r1\rA\rY\r\r"
    k3 = b"\r\nAB\r\n86\r\n3\r\n7\r\n\r\n1\r\n1\r\nA\r\nY\r\n\r\n"
    ktr = b"\n\nAB\n86\n3\n7\n\n1\n1\n1\nY\nN\n\nE\n"
    # A password change: "renew", ALICE's password, two refused new passwords, then blue7.
    kpw = b'renewOPEN1ab,cdab"cdblue7AB\n\n86\n3\n7\n\nE\n'

    seeds["run_spread12"] += [
        whole_run(k12, small),
        whole_run(k12.replace(b"\r1\rA\rY", b"\r2\rD\rN"), small),
        whole_run(k12.replace(b"\r1\rA\rY", b"\r3\rA\rY"), small),
        whole_run(b"OPEN1\rAB\r\r86\r3\r7\r\r1\rA\rY\r\r", gate_on),
        whole_run(kpw, gate_on),
        whole_run(b"\r\r", {"SOFFSET": small["SOFFSET"]}),
    ]
    seeds["run_spread3"] += [
        whole_run(k3, small),
        whole_run(k3.replace(b"A\r\nY", b"D\r\nN"), small),
        whole_run(b"OPEN1\rAB\r86\r3\r7\r\r1\r4\rA\rN\r\r\r\r", gate_on),
        whole_run(kpw, gate_on),
    ]
    seeds["run_transprt"] += [
        whole_run(ktr, small),
        whole_run(ktr.replace(b"Y\nN\n", b"N\nY\n"), small),
        whole_run(kpw, gate_on),
        whole_run(b"OPEN1\rAB\r\r86\r1\r7\r\r1\r1\r1\rY\rY\r\rE\r", gate_on),
    ]

    # Answers files: byte 0 the program (0 spread12, 1 spread3, 2 transprt; 4 more: the file
    # may be read by others), then the file's text and the books.
    a12 = (b"# spread12, the twelve-month report\nsystem = AB\nyear = 86\ndate = 03/07\n"
           b"report = all\nbalances = all\ntype = full\n")
    a3 = b"system=AB\nyear=86\ndate=1986-03-07\nreport=debit\nwindow=4\nbalances=all\noutput=printer\n"
    atr = (b"system = AB\nyear = 86\ndate = today\nlisting = 7\nlisting = 7/1\n"
           b"output = printer\nentry_dates = yes\n")
    seeds["run_answered"] += [
        b"\x00" + whole_run(a12, small),
        b"\x00" + whole_run(a12.replace(b"type = full", b"type = condensed")
                            .replace(b"balances = all", b"balances = plan"), small),
        b"\x01" + whole_run(a3, small),
        b"\x01" + whole_run(a3.replace(b"window=4", b"window=0"), small),
        b"\x02" + whole_run(atr, small),
        b"\x02" + whole_run(atr.replace(b"listing = 7/1", b"listing = 13"), small),
        b"\x00" + whole_run(b"password = OPEN1\nsystem = AB\nyear = 86\ndate = 03/07/86\n"
                            b"report = 1\nbalances = A\ntype = Y\n", gate_on),
        b"\x04" + whole_run(b"password = OPEN1\nsystem = AB\n", gate_on),
        b"\x00" + whole_run(b"system = AB\nyear = 86\ndate = 02/30\nreport = all\n", small),
        b"\x00" + whole_run(b"system = \"AB\"\n  year=\t86\ncolour = red\nnot a line\n", small),
        b"\x02" + whole_run(b"system = AB\nyear = 86\ndate = 01/02/85\ndate = 03/07/91\n"
                            b"listing = 7\noutput = screen\nentry_dates = no\n", small),
    ]

    # Export tables: byte 0 the format and layout, byte 1 the columns, byte 2 the amount
    # columns, then the bytes that end a cell (here \x1f), end a row (\x1e) and begin a table
    # (\x1d); then a table's name, its headings and its rows.
    def table(flags, columns, amounts, name, rows):
        return (bytes([flags, columns - 1, amounts, 0x1F, 0x1E, 0x1D]) + name + b"\x1e" +
                b"\x1e".join(b"\x1f".join(r) for r in rows))
    spread = [[b"Company", b"Company name", b"Center", b"Description", b"Jul", b"Total"],
              [b"01", b"Alder Street Foods", b"0000100", b"Sales - Counter", b"-23100", b"-277200"],
              [b"01", b"Caf\x82 M\x81ller, \"Gro\xe1\"", b"0000100", b"=HYPERLINK(\"x\")", b"0.5",
               b"1234567.89"],
              [b"02", b"\x01\x02\t\r\nline", b"-5", b"+cmd|' /C calc'!A0", b"", b"-0.004"],
              [b"03", b"@SUM(A1)", b"\xc9\xcd\xbb\xb0\xb1\xb2", b" lead", b"1E13", b"-99999999999999"],
              [b"04", b"\rreturn\r", b"\x7f\x00\xff", b"-", b"-0", b".5"]]
    for flags in (0x00, 0x01, 0x05, 0x09, 0x14):
        seeds["export_cells"].append(table(flags, 6, 0x30, b"Report", spread))
    seeds["export_cells"] += [
        table(0x01, 2, 0x02, b"JAN86 1", [[b"Entry", b"Amount"], [b"a", b"1"], [b"b", b"2"]])
        + b"\x1e\x1dJAN86 1\x1e" + b"Entry\x1fAmount\x1e" + b"c\x1f3",
        table(0x00, 2, 0x02, b"../x/.y", [[b"Entry", b"Amount"], [b"a,b", b"-1.25"]])
        + b"\x1e\x1dFEB86 1\x1e" + b"Entry\x1fAmount\x1e" + b"\"q\"\x1f3",
        table(0x11, 3, 0x00, b"[Sheet]:*?/\\'", [[b"A", b"B", b"C"], [b"1", b"2", b"3"],
                                                 [b"4", b"5", b"6"], [b"7", b"8", b"9"]]),
    ]

    def records(mode, flags, data):
        return bytes([mode, flags]) + data

    for flags in (0, 1, 2, 7):
        seeds["read_records"] += [
            records(0, flags, small["TLYPASS"]),
            records(1, flags, small["JAN86AB1"]),
            records(2, flags | 0x10, small["GCTL86AB"]),
            records(3, flags, small["SOFFSET"]),
            records(4, flags, small["GLMS86AB"]),
        ]
    seeds["read_records"] += [
        records(5, 0x00, small["TLYPASS"]),
        records(5, 0x51, b'12,"AB",x\r\n-3.5,"C\r\nD"\r\nEND\x1a'),
        records(6, 0x31, b"1,2\r\n"),
        records(2, 0x20, small["GCTL86AB"][:140]),
        records(4, 0x00, small["GLMS86AB"][:700]),
    ]

    seeds["convert_numbers"] += [
        b"0\n-3.5\n1234567.89\n1E5\n12x\n  +7\n-0.005\n0.25",
        b"9999999999999.5\n1e-3\n99999999999999\n0.00000000000001\n-1E62\n9E62",
        b"   \n-\n.5\n-.\n1.2E\n1.2E+\n3E-64\n123456789012345678901234567890",
    ]

    masks = [b"### // / / /      / /                     / / / /     / ########.##   //    //",
             b"### // / / /      / /                //   / / / /     / ########.##   //    //"]
    for m in masks:
        seeds["format_masks"].append(b"\xff" + m + b"\nE\n#12\nAB\nC\n1234\nA\nB\n"
                                     b"Description of it\n01\nD\nPP\nJAN\n#-1234.567\nXX\n06/12")
    seeds["format_masks"] += [
        b"\x00" + b"\n".join([b"01", b"D"] + [b"#%d.5" % (i * 1111) for i in range(13)]),
        b"\x05" + b"\n".join([b"Center Totals"] + [b"#-%d" % (i * 999999) for i in range(7)]),
        b"\x0b" + b"\n".join([b"#12345678.995", b"#-0.5", b"#0", b"#1E13", b"#0.004"]),
        b"\x10" + b"\n".join([b"0000100"] + [b"#%d.25" % i for i in range(8)]),
        b"\xfe#######\n#1234.5\n#-1234\n#0\n#12345678",
        b"\xfe########.##\n#1234.5\n#-0.5\n#0\n#2.345\n#-2.345",
        b"\xfe/...../ ! & \\# ## //\nABCDEFGHIJ\nX\nwhole\n#7\nAB",
        b"\xfe$*. -x / !\n#5\n#-6",
    ]

    seeds["split_answers"] += [
        b"\x00" + b"\x00" + b"AB\r A,B\r\"A,B\"\r\"open\r\r",
        b"\x01" + b"\x00" + b"A,B\r\"x\"\"y\",z\r,\r\"a\"junk,b\r",
        b"\x46" + b"*1*2*E**\x00" + b"1\re\r\r3\r\r?\r#\r",
        b"\x42" + b"*Y*N*\x00" + b"yes\r\rY\r",
        b"\x40" + b"\x00" + b"12\r\r",
        b"\x8c" + b"\x00" + b"13\r\r0\r\r7\r",
        b"\xc0" + b"\x00" + b"-5\rabc\r",
        b"\x5e" + b"*AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA*BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB*C*\x00"
                + b"Q\r\rC\r",
    ]

    for target, items in seeds.items():
        folder = out / target
        folder.mkdir(parents=True, exist_ok=True)
        for i, data in enumerate(items):
            (folder / ("seed-%02d" % i)).write_bytes(data)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
