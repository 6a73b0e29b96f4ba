#!/usr/bin/env bash
# Throughput and memory of a spreadsheet report (spread12 or spread3) on generated books,
# against the plain cost of the same I/O.
#
# usage: bench/spreadsheet_bench.sh PROGRAM [BIN_DIR] [WORK_DIR] [N ...]
#   PROGRAM   spread12 or spread3 (bench/spread12_bench.sh and bench/spread3_bench.sh name it)
#   BIN_DIR   folder holding the program and tvbooks (default build/bin)
#   WORK_DIR  scratch folder for the books and the report (default a fresh temporary folder);
#             it is deleted afterwards, big files included
#   N         chart sizes in accounts (default 10000 100000 1000000)
#
# For each N: writes the books (`tvbooks master N DIR`), runs the program in script mode (all
# accounts, all balances; spread12 full size, spread3 window 1 on the printer) with the printer
# to a file, and in the same run measures the plain I/O floor: reading the Master file twice
# (the key table pass and the sorted pass) and writing a file of the report's size with cat.
# Prints wall and CPU seconds (user + sys) of both, each the best of TV_BENCH_ROUNDS runs (default
# 3) taken in turn, their ratios, the CPU time per account (and its growth from the first size:
# 1 when flat) and the peak memory. TV_BENCH_KEYS=distinct generates charts whose keys never
# repeat (`tvbooks master N DIR --distinct`).
# Never fails on time; the goals are printed beside the figures.
set -euo pipefail

program=${1:?usage: spreadsheet_bench.sh spread12|spread3 [BIN_DIR] [WORK_DIR] [N ...]}
shift
source "$(dirname "$0")/lib.sh"

case "$program" in
  # Start-up answers (gate-off pause, description pause, system ID, year, session date
  # 12/31/86), menu choice 1, all balances, full size, printer ready.
  spread12) keys=$'\r\r''AB'$'\r''86'$'\r''12'$'\r''31'$'\r\r''1'$'\r''A'$'\r''Y'$'\r\r' ;;
  # Start-up answers (gate-off pause, system ID, year, session date 3/7/86), menu choice 1,
  # window 1, all balances, hard copy, printer ready.
  spread3) keys=$'\r''AB'$'\r''86'$'\r''3'$'\r''7'$'\r'$'\r''1'$'\r''1'$'\r''A'$'\r''Y'$'\r'$'\r' ;;
  *) echo "unknown program $program" >&2; exit 2 ;;
esac

# Runs "$@" (its standard output dropped) under /usr/bin/time into $1's file and prints
# "wall cpu" (cpu = user + sys), so that the figures mean something on a machine shared with
# other work too.
timed() {
  local out=$1
  shift
  /usr/bin/time -f '%e %U %S %M %x' -o "$out" "$@" >/dev/null
  awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' "$out"
}
printf '%10s %8s %8s %8s %8s %7s %7s %12s %14s %8s %9s\n' accounts wall_s cpu_s \
  floor_w floor_c ratio_w ratio_c us_per_acct per_acct/first peak_MB report_MB
# Each figure is the best of `rounds` runs, the report and its floor taken in turn, so that the
# page cache's write-back of one run weighs on both alike and a slow floor never meets a goal.
rounds=${TV_BENCH_ROUNDS:-3}
# TV_BENCH_KEYS=distinct: charts whose keys never repeat (`tvbooks master N DIR --distinct`), as
# a sound chart's; by default the generated keys repeat, as in the large-run checks.
distinct=()
if [ "${TV_BENCH_KEYS:-}" = distinct ]; then distinct=(--distinct); fi
first_n=""
first_per=""
for n in "${sizes[@]}"; do
  books="$work/books-$n"
  rm -rf "$books"
  "$bin_dir/tvbooks" master "$n" "$books" "${distinct[@]}" >/dev/null
  report="$work/report-$n.prn"
  # Both runs read a warm Master file, so the floor is fair.
  cat "$books/GLMS86AB" >/dev/null
  : >"$work/runs-$n.txt"
  : >"$work/floors-$n.txt"
  for ((round = 0; round < rounds; ++round)); do
    rm -f "$report"
    (cd "$books" && printf '%s' "$keys" |
      timed "$work/time-$n.txt" "$bin_dir/$program" --printer "$report" --screen none) >/dev/null
    status=$(awk '{ print $5 }' "$work/time-$n.txt")
    if [ "$status" != "0" ]; then
      echo "$program ended with status $status on $n accounts" >&2
      exit 1
    fi
    if ! tail -c 40 "$report" | grep -q "End of job"; then
      echo "the report of $n accounts does not end with End of job" >&2
      exit 1
    fi
    cat "$work/time-$n.txt" >>"$work/runs-$n.txt"
    timed "$work/floor-$n.txt" sh -c \
      "cat '$books/GLMS86AB' >/dev/null; cat '$books/GLMS86AB' >/dev/null; cat '$report' >'$work/copy.prn'" \
      >/dev/null
    rm -f "$work/copy.prn"
    cat "$work/floor-$n.txt" >>"$work/floors-$n.txt"
  done
  read -r run_wall run_cpu peak_kb < <(awk '{ w = $1; c = $2 + $3
      if (NR == 1 || w < bw) bw = w
      if (NR == 1 || c < bc) bc = c
      if ($4 > kb) kb = $4 }
    END { printf "%.3f %.3f %d\n", bw, bc, kb }' "$work/runs-$n.txt")
  read -r floor_wall floor_cpu < <(awk '{ w = $1; c = $2 + $3
      if (NR == 1 || w < bw) bw = w
      if (NR == 1 || c < bc) bc = c }
    END { printf "%.3f %.3f\n", bw, bc }' "$work/floors-$n.txt")

  report_bytes=$(stat -c %s "$report")
  per=$(awk -v t="$run_cpu" -v n="$n" 'BEGIN { printf "%.6f", t * 1e6 / n }')
  if [ -z "$first_n" ]; then
    first_n=$n
    first_per=$per
  fi
  # Growth of the time per account from the first size: about 1 when it stays flat.
  awk -v n="$n" -v w="$run_wall" -v c="$run_cpu" -v fw="$floor_wall" -v fc="$floor_cpu" \
      -v kb="$peak_kb" -v rb="$report_bytes" -v per="$per" -v n0="$first_n" -v per0="$first_per" \
    'function ratio(a, b) { return b >= 0.01 ? sprintf("%7.2f", a / b) : sprintf("%7s", "-") }
     BEGIN { growth = n > n0 ? sprintf("%14.2f", per / per0) : sprintf("%14s", "-");
             printf "%10d %8.2f %8.2f %8.2f %8.2f %s %s %12.3f %s %8.1f %9.1f\n",
                    n, w, c, fw, fc, ratio(w, fw), ratio(c, fc), per, growth, kb / 1024, rb / 1048576 }'
  rm -rf "$books" "$report"
done
echo "figures: the best of $rounds runs each, the report and the floor in turn (TV_BENCH_ROUNDS)"
echo "goals at 1,000,000 accounts: ratio_c (CPU) at most 5, ratio_w (wall) at most 3, peak"
echo "memory at most 64 MB, per_acct/first (time per account against the first size) about 1;"
echo "peak memory at most 48 MB at 3,000,000 accounts and 64 MB at 10,000,000 (a sound chart:"
echo "TV_BENCH_KEYS=distinct), time per account at most 1.3 times the figure at 1,000,000;"
echo "ratio_w is fair only on an idle machine (the report uses both cores), ratio_c is - when the"
echo "floor took less than the timer's 0.01 s"
