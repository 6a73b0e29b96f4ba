#!/usr/bin/env bash
# Builds the fuzzers with clang 14 and runs them one at a time on one core.
#   fuzz/run.sh [SECONDS] [TARGET...]   default: 240 seconds each, every target
# Each fuzzer starts from the kept corpus (fuzz/corpus/<target>) and the seeds that
# fuzz/make_seeds.py writes from the demo books, works in build-fuzz/work/<target>, and leaves any crash, hang or
# broken rule in build-fuzz/artifacts/<target>/. Afterwards, to keep a small set:
#   fuzz/run.sh --merge TARGET...
# merges the work corpus into fuzz/corpus/<target>: -merge=1 on edges keeps only the inputs that
# add coverage; the regression-* inputs (each once a crash, hang or broken rule) always stay.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-fuzz
all=(read_records convert_numbers format_masks split_answers run_spread12 run_spread3 run_transprt)

max_len() {
  case "$1" in
    run_*|read_records) echo 8192 ;;
    *) echo 2048 ;;
  esac
}

cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build "$build" -j2 >/dev/null

if [ "${1:-}" = "--merge" ]; then
  shift
  for t in "${@:-${all[@]}}"; do
    # Edges only (no hit counts): the smallest set that keeps every line reached.
    merged="$build/merged/$t"
    rm -rf "$merged"
    mkdir -p "$merged" "fuzz/corpus/$t"
    "$build/${t}_fuzz" -merge=1 -use_counters=0 -close_fd_mask=3 -max_len="$(max_len "$t")" \
      "$merged" "fuzz/corpus/$t" "$build/work/$t"
    # The inputs that once failed stay whatever coverage they add.
    find "fuzz/corpus/$t" -type f ! -name 'regression-*' -delete
    cp "$merged"/* "fuzz/corpus/$t/"
  done
  exit 0
fi

seconds=${1:-240}
shift || true
# The seeds start from the demo books, written by the books tool (built without tests).
cmake -S . -B "$build/books-tool" -DTV_BUILD_TESTS=OFF -DTV_BENCHMARKS=OFF >/dev/null
cmake --build "$build/books-tool" -j2 --target tvbooks >/dev/null
rm -rf "$build/demo-books"
"$build/books-tool/bin/tvbooks" demo "$build/demo-books" >/dev/null
python3 fuzz/make_seeds.py "$build/seeds" "$build/demo-books"
for t in "${@:-${all[@]}}"; do
  mkdir -p "$build/work/$t" "$build/artifacts/$t" "fuzz/corpus/$t"
  echo "== $t: $seconds s"
  "$build/${t}_fuzz" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -close_fd_mask=3 -print_final_stats=1 -max_len="$(max_len "$t")" \
    -artifact_prefix="$build/artifacts/$t/" "$build/work/$t" "fuzz/corpus/$t" "$build/seeds/$t" \
    2>&1 | tee "$build/$t.log" | grep -E "^#[0-9]+ +(INITED|DONE)|stat::|ERROR|SUMMARY|Test unit" || true
done
