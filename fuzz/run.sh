#!/usr/bin/env bash
# Builds the fuzzers with clang 14 and runs them one at a time on one core.
#   fuzz/run.sh [SECONDS] [TARGET...]   default: 240 seconds each, every target
#   fuzz/run.sh --smoke                 every target for a few seconds (CI): proves that each
#                                       builds, starts and runs inputs, and that none fails
# Each fuzzer starts from the kept corpus (fuzz/corpus/<target>) and the seeds that
# fuzz/make_seeds.py writes from the demo books, works in build-fuzz/work/<target>, and leaves any crash, hang or
# broken rule in build-fuzz/artifacts/<target>/. The run ends with status 1, naming them, when a
# fuzzer found one or could not run. Afterwards, to keep a small set:
#   fuzz/run.sh --merge TARGET...
# merges the work corpus into fuzz/corpus/<target>: -merge=1 on edges keeps only the inputs that
# add coverage; the regression-* inputs (each once a crash, hang or broken rule) always stay.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-fuzz
smoke_seconds=5

max_len() {
  case "$1" in
    run_*|read_records) echo 8192 ;;
    *) echo 2048 ;;
  esac
}

# clang 14 and its libFuzzer runtime, besides what the project's build needs.
tools/install-deps.sh clang-14 libclang-rt-14-dev
cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build "$build" -j2 >/dev/null
# Every fuzzer the build made (fuzz/CMakeLists.txt names them).
all=()
for f in "$build"/*_fuzz; do
  t=$(basename "$f")
  all+=("${t%_fuzz}")
done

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

work=work
if [ "${1:-}" = "--smoke" ]; then
  seconds=$smoke_seconds
  set --
  # What a smoke run finds is not kept for a merge.
  work=smoke
  rm -rf "${build:?}/$work"
else
  seconds=${1:-240}
  shift || true
fi
# The seeds start from the demo books, written by the books tool built beside the fuzzers.
rm -rf "$build/demo-books"
"$build/tvbooks" demo "$build/demo-books" >/dev/null
python3 fuzz/make_seeds.py "$build/seeds" "$build/demo-books"
failed=()
for t in "${@:-${all[@]}}"; do
  mkdir -p "$build/$work/$t" "$build/artifacts/$t" "fuzz/corpus/$t"
  echo "== $t: $seconds s"
  status=0
  "$build/${t}_fuzz" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -close_fd_mask=3 -print_final_stats=1 -max_len="$(max_len "$t")" \
    -artifact_prefix="$build/artifacts/$t/" "$build/$work/$t" "fuzz/corpus/$t" "$build/seeds/$t" \
    2>&1 | tee "$build/$t.log" |
    grep -E "^#[0-9]+[[:space:]]+(INITED|DONE)|stat::|ERROR|SUMMARY|Test unit" ||
    status=${PIPESTATUS[0]}
  executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/$t.log")
  if [ "$status" -ne 0 ] || [ "${executed:-0}" -eq 0 ]; then
    failed+=("$t (status $status, ${executed:-no} inputs run; see $build/$t.log)")
  fi
done
if ((${#failed[@]})); then
  printf 'fuzz/run.sh: failed: %s\n' "${failed[@]}" >&2
  exit 1
fi
