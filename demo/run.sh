#!/usr/bin/env bash
# Builds the programs, writes a fresh set of demo books into demo/books and starts one program
# there in the terminal (spread12 unless another is named). The printer is demo/books/PRINTER.PRN.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc 2>/dev/null || echo 2)" --target spread12 spread3 transprt tvbooks
program=${1:-spread12}
case "$program" in
  spread12 | spread3 | transprt) ;;
  *) echo "usage: demo/run.sh [spread12|spread3|transprt]" >&2; exit 2 ;;
esac
rm -rf demo/books
build/bin/tvbooks demo demo/books
cd demo/books
exec ../../build/bin/"$program"
