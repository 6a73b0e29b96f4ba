#!/usr/bin/env bash
# The worked examples of whole runs (books, keystrokes, exact printer bytes) kept beside the
# project, when they are there: an extra check of the built programs, never one the suite needs.
#
# usage: tests/worked_examples.sh EXAMPLES_DIR BIN_DIR
#   Exit status 0 passed, 1 failed, 77 skipped (no examples beside the project, or no python3).
set -euo pipefail

examples=${1:?usage: worked_examples.sh EXAMPLES_DIR BIN_DIR}
bin_dir=${2:?usage: worked_examples.sh EXAMPLES_DIR BIN_DIR}
[ -f "$examples/run.py" ] || { echo "SKIP: no worked examples in $examples"; exit 77; }
command -v python3 >/dev/null || { echo "SKIP: python3 not installed"; exit 77; }
exec python3 "$examples/run.py" --bin-dir "$bin_dir"
