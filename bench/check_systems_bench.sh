#!/usr/bin/env bash
# tvbooks check on a folder of many systems' books: N Control files (the demo's, under N names
# of systems and years) beside one parameter record. Prints the check's time and peak memory,
# and its time a Control file, which stays flat as N grows: the check is linear in the folder.
#
# usage: bench/check_systems_bench.sh [BIN_DIR] [WORK_DIR] [N ...]
#   BIN_DIR   folder holding tvbooks (default build/bin)
#   WORK_DIR  scratch folder for the books (default a fresh temporary folder), deleted afterwards
#   N         how many Control files (default 2500 10000 40000)
#
# Each Control file is a set of books whose Master and month files are missing, so the check
# also looks up thirteen absent files a set: the case where a look-up that reads the folder
# every time costs the most. Never fails on time.
set -euo pipefail
program=tvbooks
given=$#
source "$(dirname "$0")/lib.sh"
if [ "$given" -le 2 ]; then sizes=(2500 10000 40000); fi

"$bin_dir/tvbooks" demo "$work/demo" >/dev/null
IFS= read -r -d '' control <"$work/demo/GCTL86AB" || true
symbols=(A B C D E F G H I J K L M N O P Q R S T U V W X Y Z 0 1 2 3 4 5 6 7 8 9)

printf '%10s %10s %10s %16s\n' controls check_s peak_MB ms_per_control
for n in "${sizes[@]}"; do
  books="$work/books-$n"
  rm -rf "$books"
  mkdir -p "$books"
  cp "$work/demo/SOFFSET" "$books/"
  made=0
  for year in $(seq -w 0 99); do
    for first in "${symbols[@]}"; do
      for second in "${symbols[@]}"; do
        [ "$made" -lt "$n" ] || break 3
        printf '%s' "$control" >"$books/GCTL$year$first$second"
        made=$((made + 1))
      done
    done
  done
  /usr/bin/time -f '%e %M %x' -o "$work/time-$n.txt" "$bin_dir/tvbooks" check "$books" \
    >/dev/null || true
  read -r seconds peak_kb status < <(tail -n 1 "$work/time-$n.txt")
  # Status 1: the Master files the sets lack are errors.
  if [ "$status" != "1" ]; then
    echo "tvbooks check ended with $status on $n Control files" >&2
    exit 1
  fi
  awk -v n="$n" -v s="$seconds" -v k="$peak_kb" \
    'BEGIN { printf "%10d %10.2f %10.1f %16.3f\n", n, s, k / 1024, s * 1000 / n }'
  rm -rf "$books"
done
