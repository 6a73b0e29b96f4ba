#!/usr/bin/env bash
# Throughput and memory of spread3 on generated books, against the plain cost of the same I/O.
# usage: bench/spread3_bench.sh [BIN_DIR] [WORK_DIR] [N ...] (see bench/spreadsheet_bench.sh)
exec "$(dirname "$0")/spreadsheet_bench.sh" spread3 "$@"
