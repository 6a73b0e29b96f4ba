#!/usr/bin/env bash
# The cost of the export (--export csv:FILE and xlsx:FILE) beside the printed report, for each
# report on generated books, against the same run without it.
#
# usage: bench/export_bench.sh [BIN_DIR] [WORK_DIR] [N ...]
#   BIN_DIR   folder holding spread12, spread3, transprt and tvbooks (default build/bin)
#   WORK_DIR  scratch folder for the books, the reports and the exports (default a fresh
#             temporary folder); it is deleted afterwards, big files included
#   N         sizes: accounts of the chart for spread12 and spread3, transactions of the month's
#             file for transprt (default 100000 1000000)
#
# For each report and N: writes the books (`tvbooks master N DIR`; for transprt `tvbooks demo`
# and `tvbooks transactions N DIR JAN86AB1`), then runs the report in script mode with the
# printer to a file three times: plain, with --export csv:, with --export xlsx:. Prints wall and
# CPU seconds (user + sys) and peak memory of each, the export's size, the CPU of each export
# run against the plain run's, and the workbook's cells (counted in the CSV) per second of the
# time it added. Never fails on time; the goals are printed beside the figures.
set -euo pipefail

program=spread12
args=("$@")
if [ ${#args[@]} -le 2 ]; then args+=(100000 1000000); fi
set -- "${args[@]}"
source "$(dirname "$0")/lib.sh"
for tool in spread3 transprt; do
  if [ ! -x "$bin_dir/$tool" ]; then
    echo "missing $bin_dir/$tool: build the targets spread12 spread3 transprt and tvbooks first" >&2
    exit 2
  fi
done

# The answers that print each report on the printer: as in bench/spreadsheet_bench.sh and
# bench/transprt_bench.sh (all accounts and balances, spread12 full size, spread3 window 1; one
# January listing without entry dates).
declare -A keys=(
  [spread12]=$'\r\r''AB'$'\r''86'$'\r''12'$'\r''31'$'\r\r''1'$'\r''A'$'\r''Y'$'\r\r'
  [spread3]=$'\r''AB'$'\r''86'$'\r''3'$'\r''7'$'\r'$'\r''1'$'\r''1'$'\r''A'$'\r''Y'$'\r'$'\r'
  [transprt]=$'\n\nAB\n86\n3\n7\n\n1\n7\n1\nY\nN\n\nE\n'
)

# One run of `program` in `books` with `export_args`: prints "wall cpu peak_kb".
run_report() {
  local program=$1 books=$2 time_file=$3
  shift 3
  rm -f "$work/report.prn"
  (cd "$books" && printf '%s' "${keys[$program]}" |
    /usr/bin/time -f '%e %U %S %M %x' -o "$time_file" "$bin_dir/$program" \
      --printer "$work/report.prn" --screen none "$@" >/dev/null 2>&1)
  if [ "$(awk '{ print $5 }' "$time_file")" != "0" ]; then
    echo "$program ended with status $(awk '{ print $5 }' "$time_file") ($*)" >&2
    exit 1
  fi
  awk '{ printf "%.2f %.2f %d\n", $1, $2 + $3, $4 }' "$time_file"
}

# The size in MB of the export's files (transprt's CSV carries the listing's name).
export_mb() {
  du -cb "$work"/export*."$1" | awk 'END { printf "%.1f", $1 / 1048576 }'
}

printf '%-9s %8s %-5s %8s %8s %8s %9s %9s %11s\n' report size run wall_s cpu_s peak_MB \
  export_MB cpu_ratio cells_per_s
for program in spread12 spread3 transprt; do
  for n in "${sizes[@]}"; do
    books="$work/books"
    rm -rf "$books"
    if [ "$program" = transprt ]; then
      "$bin_dir/tvbooks" demo "$books" >/dev/null
      "$bin_dir/tvbooks" transactions "$n" "$books" JAN86AB1 --force >/dev/null
    else
      "$bin_dir/tvbooks" master "$n" "$books" >/dev/null
    fi
    cat "$books"/* >/dev/null  # every run reads warm books

    read -r plain_w plain_c plain_kb < <(run_report "$program" "$books" "$work/time.txt")
    printf '%-9s %8d %-5s %8.2f %8.2f %8.1f %9s %9s %11s\n' "$program" "$n" plain "$plain_w" \
      "$plain_c" "$(awk -v kb="$plain_kb" 'BEGIN { print kb / 1024 }')" - - -
    rm -f "$work"/export*
    read -r csv_w csv_c csv_kb < <(run_report "$program" "$books" "$work/time.txt" \
      --export "csv:$work/export.csv")
    cells=$(cat "$work"/export*.csv | awk -F, '{ c += NF } END { print c }')
    printf '%-9s %8d %-5s %8.2f %8.2f %8.1f %9s %9.2f %11s\n' "$program" "$n" csv "$csv_w" \
      "$csv_c" "$(awk -v kb="$csv_kb" 'BEGIN { print kb / 1024 }')" "$(export_mb csv)" \
      "$(awk -v a="$csv_c" -v b="$plain_c" 'BEGIN { print (b > 0 ? a / b : 0) }')" -
    rm -f "$work"/export*
    read -r xlsx_w xlsx_c xlsx_kb < <(run_report "$program" "$books" "$work/time.txt" \
      --export "xlsx:$work/export.xlsx")
    printf '%-9s %8d %-5s %8.2f %8.2f %8.1f %9s %9.2f %11s\n' "$program" "$n" xlsx "$xlsx_w" \
      "$xlsx_c" "$(awk -v kb="$xlsx_kb" 'BEGIN { print kb / 1024 }')" "$(export_mb xlsx)" \
      "$(awk -v a="$xlsx_c" -v b="$plain_c" 'BEGIN { print (b > 0 ? a / b : 0) }')" \
      "$(awk -v c="$cells" -v a="$xlsx_c" -v b="$plain_c" \
        'BEGIN { printf "%.0f", (a > b ? c / (a - b) : 0) }')"
    rm -rf "$work"/export* "$books" "$work/report.prn"
  done
done
echo "goals: cpu_ratio of csv at most 2 (the export costs at most the plain run's CPU again);"
echo "xlsx cells_per_s (cells over the CPU the workbook added) at least 1,000,000; peak_MB at"
echo "most 64 with the export on"
