#!/usr/bin/env bash
# Throughput and memory of spread3 on generated books, against the plain cost of the same I/O.
#
# usage: bench/spread3_bench.sh [BIN_DIR] [WORK_DIR] [N ...]
#   BIN_DIR   folder holding spread3 and tvbooks (default build/bin)
#   WORK_DIR  scratch folder for the books and the report (default a fresh temporary folder);
#             it is deleted afterwards, big files included
#   N         chart sizes in accounts (default 10000 100000 1000000)
#
# For each N: writes the books (`tvbooks master N DIR`), runs spread3 in script mode with all
# balances on the printer (a file), and measures the I/O floor of the same run: reading the
# Master file twice (build and sorted pass) and writing the report's bytes with cat. Prints the
# seconds, the ratio to the floor, the time per account and the peak memory. Never fails on
# time; the goals (within 3 times the floor and at most 64 MB at 1,000,000 accounts) are shown
# beside the figures.
set -euo pipefail

bin_dir=$(cd "${1:-build/bin}" && pwd)
work=${2:-}
shift $(($# > 2 ? 2 : $#)) || true
sizes=("$@")
if [ ${#sizes[@]} -eq 0 ]; then sizes=(10000 100000 1000000); fi

if [ -z "$work" ]; then work=$(mktemp -d); fi
mkdir -p "$work"
work=$(cd "$work" && pwd)
trap 'rm -rf "$work"' EXIT

for tool in spread3 tvbooks; do
  if [ ! -x "$bin_dir/$tool" ]; then
    echo "missing $bin_dir/$tool: build the targets spread3 and tvbooks first" >&2
    exit 2
  fi
done
if [ ! -x /usr/bin/time ]; then
  echo "missing /usr/bin/time (Debian package time)" >&2
  exit 2
fi

# Start-up answers (gate-off pause, system ID, year, session date 3/7/86), menu choice 1,
# window 1, all balances, hard copy, printer ready.
keys=$'\r''AB'$'\r''86'$'\r''3'$'\r''7'$'\r'$'\r''1'$'\r''1'$'\r''A'$'\r''Y'$'\r'$'\r'

seconds() {  # runs "$@" and prints its wall time in seconds
  local start end
  start=$(date +%s.%N)
  "$@"
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }' 
}

# Wall seconds decide the ratio; the CPU seconds (user + system) of spread3 are shown beside
# them because a machine shared with other work stretches wall time.
printf '%10s %9s %9s %7s %8s %12s %9s %10s\n' accounts spread3_s floor_s ratio cpu_s \
  us_per_acct peak_MB report_MB
for n in "${sizes[@]}"; do
  books="$work/books-$n"
  rm -rf "$books"
  "$bin_dir/tvbooks" master "$n" "$books" >/dev/null
  report="$work/report-$n.prn"
  rm -f "$report"
  # Drop nothing from the page cache: both runs read warm files, so the floor is fair.
  cat "$books/GLMS86AB" >/dev/null

  run_time=$( (cd "$books" && seconds sh -c "printf '%s' \"\$0\" | /usr/bin/time -v -o '$work/time-$n.txt' \
      '$bin_dir/spread3' --printer '$report' --screen none >/dev/null" "$keys") )
  status=$(sed -n 's/^\s*Exit status: //p' "$work/time-$n.txt")
  if [ "$status" != "0" ]; then
    echo "spread3 ended with status $status on $n accounts" >&2
    exit 1
  fi
  peak_kb=$(sed -n 's/^\s*Maximum resident set size (kbytes): //p' "$work/time-$n.txt")
  cpu_time=$(awk -F': ' '/User time|System time/ { t += $2 } END { printf "%.2f", t }' \
      "$work/time-$n.txt")

  floor_time=$(seconds sh -c "cat '$books/GLMS86AB' >/dev/null; cat '$books/GLMS86AB' >/dev/null; \
      cat '$report' >'$work/copy.prn'")
  rm -f "$work/copy.prn"

  report_bytes=$(stat -c %s "$report")
  awk -v n="$n" -v t="$run_time" -v f="$floor_time" -v c="$cpu_time" -v kb="$peak_kb" \
    -v rb="$report_bytes" 'BEGIN {
      printf "%10d %9.2f %9.2f %7.2f %8.2f %12.3f %9.1f %10.1f\n", n, t, f, t / f, c,
        t * 1e6 / n, kb / 1024, rb / 1048576 }'
  rm -rf "$books" "$report"
done
echo "goals at 1,000,000 accounts: ratio at most 3, peak memory at most 64 MB"
