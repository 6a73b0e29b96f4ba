#!/usr/bin/env bash
# tvbooks check against one spread12 run on the same generated books: CPU seconds and peak
# memory of each, and their ratio.
#
# usage: bench/check_bench.sh [BIN_DIR] [WORK_DIR] [N ...]
#   BIN_DIR   folder holding spread12 and tvbooks (default build/bin)
#   WORK_DIR  scratch folder for the books and the report (default a fresh temporary folder);
#             it is deleted afterwards, big files included
#   N         chart sizes in accounts (default 10000 100000 1000000)
#
# For each N: writes the books (`tvbooks master N DIR`) and twelve month files of
# TV_CHECK_TRANSACTIONS records each (default 100000; 0 for none, `tvbooks transactions`), runs
# spread12 in script mode (all accounts, all balances, full size, the printer a file), then
# `tvbooks check DIR`, which also reads every month file and looks each posting up in the chart,
# both on warm files. Never fails on time; the goal is printed beside the figures.
set -euo pipefail
program=spread12
source "$(dirname "$0")/lib.sh"
transactions=${TV_CHECK_TRANSACTIONS:-100000}

# Start-up answers (gate-off pause, description pause, system ID, year, session date
# 12/31/86), menu choice 1, all balances, full size, printer ready.
keys=$'\r\r''AB'$'\r''86'$'\r''12'$'\r''31'$'\r\r''1'$'\r''A'$'\r''Y'$'\r\r'

# Runs "$@" (its standard output dropped) under /usr/bin/time into $1's file and prints
# "cpu peak_kb status" (cpu = user + sys).
timed() {
  local out=$1
  shift
  /usr/bin/time -f '%e %U %S %M %x' -o "$out" "$@" >/dev/null || true
  awk '{ printf "%.3f %d %d\n", $2 + $3, $4, $5 }' "$out"
}

printf '%10s %12s %10s %12s %10s %8s\n' accounts spread12_cpu_s peak_MB check_cpu_s peak_MB ratio
for n in "${sizes[@]}"; do
  books="$work/books-$n"
  rm -rf "$books"
  "$bin_dir/tvbooks" master "$n" "$books" >/dev/null
  if [ "$transactions" -gt 0 ]; then
    for month in JAN FEB MAR APR MAY JUN JUL AUG SEP OCT NOV DEC; do
      "$bin_dir/tvbooks" transactions "$transactions" "$books" "${month}86AB1" >/dev/null
    done
  fi
  cat "$books"/* >/dev/null
  read -r run_cpu run_kb run_status < <(cd "$books" && printf '%s' "$keys" |
    timed "$work/run-$n.txt" "$bin_dir/spread12" --printer "$work/report.prn" --screen none)
  rm -f "$work/report.prn"
  read -r check_cpu check_kb check_status < <(timed "$work/check-$n.txt" \
    "$bin_dir/tvbooks" check "$books")
  if [ "$run_status" != "0" ] || [ "$check_status" != "0" ]; then
    echo "spread12 ended with $run_status, tvbooks check with $check_status on $n accounts" >&2
    exit 1
  fi
  awk -v n="$n" -v rc="$run_cpu" -v rk="$run_kb" -v cc="$check_cpu" -v ck="$check_kb" \
    'BEGIN { printf "%10d %12.2f %10.1f %12.2f %10.1f %8s\n", n, rc, rk / 1024, cc, ck / 1024,
             (rc >= 0.01 ? sprintf("%.2f", cc / rc) : "-") }'
  rm -rf "$books"
done
echo "goal at 1,000,000 accounts and twelve month files of 100,000 records: the check's CPU"
echo "time at most spread12's (ratio at most 1),"
echo "its peak memory at most 64 MB"
