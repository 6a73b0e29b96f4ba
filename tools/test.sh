#!/usr/bin/env bash
# Builds everything and runs every test, with warnings as errors.
#   tools/test.sh              RelWithDebInfo, in build/
#   tools/test.sh --release    Release (-O3), in build-release/: the build users and packagers make
#   tools/test.sh --sanitize   under AddressSanitizer and UndefinedBehaviorSanitizer, in
#                              build-sanitize/
#   tools/test.sh --tsan       under ThreadSanitizer (the sorted pass's reader), in build-tsan/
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
  *)
    echo "usage: tools/test.sh [--release | --sanitize | --tsan]" >&2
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
