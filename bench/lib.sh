# Shared set-up of the benchmark scripts: sourced after `program` is set.
# Reads "[BIN_DIR] [WORK_DIR] [N ...]" from the script's arguments into bin_dir, work and sizes,
# makes the scratch folder (deleted on exit, big files included), and checks the tools.

bin_dir=$(cd "${1:-build/bin}" && pwd)
work=${2:-}
shift $(($# > 2 ? 2 : $#)) || true
sizes=("$@")
if [ ${#sizes[@]} -eq 0 ]; then sizes=(10000 100000 1000000); fi

if [ -z "$work" ]; then work=$(mktemp -d); fi
mkdir -p "$work"
work=$(cd "$work" && pwd)
trap 'rm -rf "$work"' EXIT

for tool in "$program" tvbooks; do
  if [ ! -x "$bin_dir/$tool" ]; then
    echo "missing $bin_dir/$tool: build the targets $program and tvbooks first" >&2
    exit 2
  fi
done
if [ ! -x /usr/bin/time ]; then
  echo "missing /usr/bin/time (Debian package time)" >&2
  exit 2
fi
