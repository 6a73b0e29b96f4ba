#!/usr/bin/env bash
# Throughput and memory of the transaction listing on generated books, against the plain cost
# of the same I/O.
#
# usage: bench/transprt_bench.sh [BIN_DIR] [WORK_DIR] [N ...]
#   BIN_DIR   folder holding transprt and tvbooks (default build/bin)
#   WORK_DIR  scratch folder for the books and the listing (default a fresh temporary folder);
#             it is deleted afterwards, big files included
#   N         transaction file sizes in records (default 10000 100000 1000000)
#
# For each N: writes demo books (`tvbooks demo DIR`, for the parameter record and the Control
# file) and replaces their January file with N generated transactions (`tvbooks transactions N
# DIR JAN86AB1`), then lists it in script mode on the printer (a file), so the reading note is
# drawn on the screen for every record. The I/O floor of the same run is reading the
# transaction file once and writing the listing's bytes with cat. Prints the seconds, the
# ratio to the floor (wall and CPU time, best of TV_BENCH_ROUNDS runs, default 3), the time
# per record and the peak memory. Never fails on time; the goals (CPU within 3 times the floor, under
# 16 MB whatever the size) are shown beside the figures.
set -euo pipefail

program=transprt
source "$(dirname "$0")/lib.sh"

# Start-up answers (gate-off pause, description pause, system ID, year, session date 3/7/86),
# menu choice 1, month 7 (January of a fiscal year from July), file 1, hard copy, no entry
# dates, printer ready, then E at the function menu.
keys=$'\n\nAB\n86\n3\n7\n\n1\n7\n1\nY\nN\n\nE\n'

run_listing() {  # $1 books folder, $2 printer file, $3 time output: wall user sys (s), peak KB
  rm -f "$2"
  (cd "$1" && printf '%s' "$keys" |
    /usr/bin/time -f '%e %U %S %M' -o "$3" "$bin_dir/transprt" --printer "$2" --screen none \
      >/dev/null)
}

io_floor() {  # $1 transaction file, $2 listing, $3 copy, $4 time output: wall user sys (s)
  rm -f "$3"
  /usr/bin/time -f '%e %U %S' -o "$4" sh -c 'cat "$1" >/dev/null; cat "$2" >"$3"' \
    floor "$1" "$2" "$3"
}

# Each figure is the best of `rounds` runs, the listing and its floor taken in turn, so that
# the page cache's write-back of one run weighs on both alike. Wall times are shown beside
# CPU times (user + system): on a busy machine the CPU ratio is the steadier figure.
rounds=${TV_BENCH_ROUNDS:-3}
printf '%10s %8s %8s %7s %8s %9s %7s %10s %8s %10s\n' records wall_s floor_s ratio cpu_s \
  floor_cpu ratio us_per_rec peak_MB listing_MB
for n in "${sizes[@]}"; do
  books="$work/books-$n"
  rm -rf "$books"
  "$bin_dir/tvbooks" demo "$books" >/dev/null
  # --force: the demo books just written hold a January file of their own, which this replaces.
  "$bin_dir/tvbooks" transactions "$n" "$books" JAN86AB1 --force >/dev/null
  listing="$work/listing-$n.prn"
  cat "$books/JAN86AB1" >/dev/null
  : >"$work/runs.txt"
  : >"$work/floors.txt"
  for ((round = 0; round < rounds; ++round)); do
    run_listing "$books" "$listing" "$work/run.txt"
    if ! tail -c 200 "$listing" | grep -q "End of Report"; then
      echo "the listing of $n records did not end with End of Report" >&2
      exit 1
    fi
    cat "$work/run.txt" >>"$work/runs.txt"
    io_floor "$books/JAN86AB1" "$listing" "$work/copy.prn" "$work/floor.txt"
    cat "$work/floor.txt" >>"$work/floors.txt"
  done
  listing_bytes=$(stat -c %s "$listing")
  awk -v n="$n" -v lb="$listing_bytes" '
    NR == FNR { w = $1; c = $2 + $3
                if (FNR == 1 || w < rw) rw = w
                if (FNR == 1 || c < rc) rc = c
                if ($4 > kb) kb = $4
                next }
    { w = $1; c = $2 + $3
      if (FNR == 1 || w < fw) fw = w
      if (FNR == 1 || c < fc) fc = c }
    END {
      printf "%10d %8.2f %8.2f %7.2f %8.2f %9.2f %7.2f %10.3f %8.1f %10.1f\n", n, rw, fw,
        (fw > 0 ? rw / fw : 0), rc, fc, (fc > 0 ? rc / fc : 0), rw * 1e6 / n, kb / 1024,
        lb / 1048576 }' "$work/runs.txt" "$work/floors.txt"
  rm -rf "$books" "$listing" "$work/copy.prn"
done
echo "goals: CPU within 3 times the I/O floor; peak memory under 16 MB at every size"
