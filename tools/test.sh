#!/usr/bin/env bash
# Builds everything and runs every test, with warnings as errors.
#   tools/test.sh              RelWithDebInfo, in build/
#   tools/test.sh --release    Release (-O3), in build-release/: the build users and packagers make
#   tools/test.sh --sanitize   under AddressSanitizer and UndefinedBehaviorSanitizer, in
#                              build-sanitize/
#   tools/test.sh --tsan       under ThreadSanitizer (the sorted pass's reader), in build-tsan/
#   tools/test.sh --thread-safety
#                              built with clang and its thread-safety analysis, warnings as
#                              errors (what each mutex guards), in build-thread-safety/; runs
#                              the ledger's tests, where the locks are
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
  "")
    build=build
    flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
    ;;
  --release)
    build=build-release
    flags=(-DCMAKE_BUILD_TYPE=Release)
    ;;
  --sanitize)
    build=build-sanitize
    flags=(-DCMAKE_BUILD_TYPE=Debug -DTV_SANITIZE=ON -DTV_BENCHMARKS=OFF)
    ;;
  --tsan)
    build=build-tsan
    # Optimized: ThreadSanitizer slows every memory access, and the large runs are long.
    flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTV_SANITIZE_THREAD=ON -DTV_BENCHMARKS=OFF)
    ;;
  --thread-safety)
    # A check of the code rather than another run of the suite: everything is built with the
    # analysis, and the ledger's tests (the sorted pass's reader and its locks) run.
    tools/install-deps.sh clang
    CC=clang CXX=clang++ cmake -S . -B build-thread-safety -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DTV_THREAD_SAFETY=ON -DTV_WERROR=ON -DTV_BUILD_TESTS=ON -DTV_BENCHMARKS=OFF >/dev/null
    cmake --build build-thread-safety -j"$(nproc 2>/dev/null || echo 2)"
    build-thread-safety/bin/ledger_test
    exit 0
    ;;
  *)
    echo "usage: tools/test.sh [--release | --sanitize | --tsan | --thread-safety]" >&2
    exit 2
    ;;
esac
tools/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
# Tests forced on: a folder configured earlier without them (a build for installing) must not
# leave old test binaries to pass; and a run that finds no test fails.
cmake -S . -B "$build" "${flags[@]}" -DTV_BUILD_TESTS=ON -DTV_WERROR=ON >/dev/null
cmake --build "$build" -j"$jobs"
ctest --test-dir "$build" --output-on-failure --no-tests=error -j"$jobs"
