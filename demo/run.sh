#!/usr/bin/env bash
# Builds the programs, writes the demo books into demo/books and starts one program there in the
# terminal (spread12 unless another is named). The printer is demo/books/PRINTER.PRN: the books
# files are written afresh on every start, the reports printed earlier are kept.
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-spread12}
case "$program" in
  spread12 | spread3 | transprt) ;;
  *) echo "usage: demo/run.sh [spread12|spread3|transprt]" >&2; exit 2 ;;
esac
if [ ! -x build/bin/"$program" ]; then
  echo "First run: installing what the build needs and building the programs (a few minutes on"
  echo "two cores; later runs only rebuild what changed)."
fi
tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc 2>/dev/null || echo 2)" --target spread12 spread3 transprt tvbooks \
  >/dev/null
# The books files only: PRINTER.PRN and anything else in the folder stay.
build/bin/tvbooks demo demo/books --force
echo "Demo books in demo/books; the report goes to demo/books/PRINTER.PRN (appended to)."
echo "Answers: AB for the system ID, 86 for the year, then a month and a day (see README)."
cd demo/books
status=0
../../build/bin/"$program" || status=$?
echo "The report, if one was printed, is at the end of demo/books/PRINTER.PRN."
exit "$status"
