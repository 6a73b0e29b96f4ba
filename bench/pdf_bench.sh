#!/usr/bin/env bash
# The cost of the PDF printer: each report run twice, the printer a plain file and then
# pdf:FILE, and the plain file rendered alone by `tvbooks pdf`.
#
# usage: bench/pdf_bench.sh [BIN_DIR] [WORK_DIR] [N ...]
#   BIN_DIR   folder holding spread12, spread3, transprt and tvbooks (default build/bin)
#   WORK_DIR  scratch folder (default a fresh temporary folder), deleted afterwards
#   N         sizes of the generated charts for spread12 in both type sizes (default 10000)
#
# Reports: the demo books' reports (spread12 full size and condensed, spread3, transprt), then
# spread12 on N generated accounts in both type sizes. For each: the report's lines, CPU
# seconds (user + sys) of the plain run and of the PDF run, their ratio, the PDF run's report
# lines a second, and the rendering alone (tvbooks pdf of the plain file) in lines a second.
# Never fails on time; the goals are printed beside the figures.
set -euo pipefail

program=spread12
chart_sizes=("${@:3}")
if [ ${#chart_sizes[@]} -eq 0 ]; then chart_sizes=(10000); fi
source "$(dirname "$0")/lib.sh" "${1:-}" "${2:-}" "${chart_sizes[@]}"
for tool in spread3 transprt; do
  [ -x "$bin_dir/$tool" ] || { echo "missing $bin_dir/$tool" >&2; exit 2; }
done

# Start-up answers of the demo and generated books (gate-off pause, description pause, system
# ID, year, session date), then each report's own answers.
startup=$'\r\r''AB'$'\r''86'$'\r''12'$'\r''31'$'\r\r'
spread12_full="$startup"'1'$'\r''A'$'\r''Y'$'\r\r'
spread12_condensed="$startup"'1'$'\r''A'$'\r''N'$'\r\r'
spread3_keys="$startup"'1'$'\r''1'$'\r''A'$'\r''Y'$'\r\r'
transprt_keys="$startup"'1'$'\r''7'$'\r''1'$'\r''Y'$'\r''N'$'\r\r''E'$'\r'

# CPU seconds (user + sys) of "$@" in folder $1, its standard output dropped; fails on a
# status other than 0.
cpu() {
  local dir=$1 keys=$2
  shift 2
  (cd "$dir" && printf '%s' "$keys" | /usr/bin/time -f '%U %S %x' -o "$work/time.txt" "$@" >/dev/null) ||
    { echo "failed: $*" >&2; exit 1; }
  awk '{ printf "%.3f\n", $1 + $2 }' "$work/time.txt"
}

printf '%-26s %9s %8s %8s %7s %12s %14s\n' report lines plain_s pdf_s ratio pdf_lines/s \
  render_lines/s
measure() {
  local name=$1 dir=$2 prog=$3 keys=$4
  rm -f "$dir/plain.prn" "$dir/report.pdf"
  local plain pdf render lines
  plain=$(cpu "$dir" "$keys" "$bin_dir/$prog" --screen none --printer plain.prn)
  pdf=$(cpu "$dir" "$keys" "$bin_dir/$prog" --screen none --printer pdf:report.pdf)
  render=$(cpu "$dir" "" "$bin_dir/tvbooks" pdf plain.prn render.pdf)
  lines=$(tr -cd '\n' <"$dir/plain.prn" | wc -c)
  awk -v name="$name" -v l="$lines" -v p="$plain" -v q="$pdf" -v r="$render" \
    'function rate(n, t) { return t >= 0.01 ? sprintf("%12.0f", n / t) : sprintf("%12s", "-") }
     BEGIN { ratio = p >= 0.01 ? sprintf("%7.2f", q / p) : sprintf("%7s", "-")
             printf "%-26s %9d %8.2f %8.2f %s %s   %s\n", name, l, p, q, ratio, rate(l, q), rate(l, r) }'
  rm -f "$dir/plain.prn" "$dir/report.pdf" "$dir/render.pdf"
}

demo="$work/demo"
"$bin_dir/tvbooks" demo "$demo" >/dev/null
measure "demo spread12 full size" "$demo" spread12 "$spread12_full"
measure "demo spread12 condensed" "$demo" spread12 "$spread12_condensed"
measure "demo spread3" "$demo" spread3 "$spread3_keys"
measure "demo transprt" "$demo" transprt "$transprt_keys"
for n in "${sizes[@]}"; do
  books="$work/books-$n"
  "$bin_dir/tvbooks" master "$n" "$books" >/dev/null
  measure "spread12 $n full size" "$books" spread12 "$spread12_full"
  measure "spread12 $n condensed" "$books" spread12 "$spread12_condensed"
  rm -rf "$books"
done
echo "goals: at least 100,000 report lines a second; a 10,000-account report's PDF run in under"
echo "3 times the plain run (ratio); - when a run took less than the timer's 0.01 s"
