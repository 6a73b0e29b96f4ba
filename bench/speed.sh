#!/usr/bin/env bash
# The speed goals in one command: builds the programs as users do (Release, in build-bench/),
# then runs spread12 and spread3 on 10,000, 100,000 and 1,000,000 generated accounts (and
# 10,000,000 with --large) and transprt on 1,000,000 generated transactions, each against the
# I/O floor of the same run, printing wall and CPU seconds (each the best of three runs, the
# program and its floor in turn), their ratios and the peak memory.
#
# usage: bench/speed.sh [--large] [WORK_DIR]
#   --large   spread12 and spread3 once more at 10,000,000 accounts, and both again on sound
#             charts (keys that never repeat) of 3,000,000 and 10,000,000 accounts for the
#             memory goals (about 6 GB of books and 14 GB of report in WORK_DIR at a time;
#             some minutes each)
#   WORK_DIR  scratch folder for books and reports (default a fresh temporary folder); each
#             benchmark deletes what it wrote
# Never fails on time; the goals are printed beside the figures (README, Performance).
set -euo pipefail
cd "$(dirname "$0")/.."
sizes=(10000 100000 1000000)
if [ "${1:-}" = "--large" ]; then
  sizes+=(10000000)
  shift
fi
work=${1:-}

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTV_BUILD_TESTS=OFF -DTV_BENCHMARKS=OFF \
  >/dev/null
cmake --build build-bench -j"$(nproc 2>/dev/null || echo 2)" --target spread12 spread3 transprt \
  tvbooks >/dev/null
bin=build-bench/bin

scratch() {  # a folder of its own for each benchmark, under WORK_DIR when given
  if [ -n "$work" ]; then
    mkdir -p "$work/$1"
    echo "$work/$1"
  fi
}

echo "== spread12, all balances, full size"
bench/spread12_bench.sh "$bin" "$(scratch spread12)" "${sizes[@]}"
echo
echo "== spread3, all balances, window 1"
bench/spread3_bench.sh "$bin" "$(scratch spread3)" "${sizes[@]}"
echo
if [ ${#sizes[@]} -gt 3 ]; then
  echo "== spread12 and spread3 on sound charts (keys never repeat): peak memory"
  TV_BENCH_ROUNDS=1 TV_BENCH_KEYS=distinct bench/spread12_bench.sh "$bin" "$(scratch spread12)" \
    3000000 10000000
  TV_BENCH_ROUNDS=1 TV_BENCH_KEYS=distinct bench/spread3_bench.sh "$bin" "$(scratch spread3)" \
    3000000 10000000
  echo
fi
echo "== transprt, hard copy (CPU goal: at most 3 times the floor)"
bench/transprt_bench.sh "$bin" "$(scratch transprt)" 1000000
