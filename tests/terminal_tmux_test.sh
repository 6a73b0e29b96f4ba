#!/usr/bin/env bash
# Terminal-mode check of spread12 in a real 80x25 terminal (tmux): on fresh demo books it
# answers the start-up questions the way an operator would, then looks at the function menu as
# tmux draws it: " PROGRAM FUNCTION MENU " must stand at row 2, column 27, in reverse video
# (black on light grey, or the terminal's reverse attribute without colours), then exits at the
# menu and expects exit status 0.
#
# usage: tests/terminal_tmux_test.sh BIN_DIR
#   BIN_DIR holds spread12 and tvbooks. Exit status 0 passed, 1 failed, 77 skipped (no tmux or
#   python3).
set -euo pipefail

bin_dir=$(cd "${1:?usage: terminal_tmux_test.sh BIN_DIR}" && pwd)
command -v tmux >/dev/null || { echo "SKIP: tmux not installed"; exit 77; }
command -v python3 >/dev/null || { echo "SKIP: python3 not installed"; exit 77; }

work=$(mktemp -d)
socket="tvtest$$"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$bin_dir/tvbooks" demo "$work/books" >/dev/null

fail() {
  echo "FAIL: $*"
  echo "--- screen:"
  tmux -L "$socket" capture-pane -p -t tv 2>/dev/null || true
  exit 1
}

# Waits (up to 20 s, so that a hung program fails instead of blocking) until the pane shows
# `text`.
wait_for() {
  local text=$1
  for _ in $(seq 1 200); do
    if tmux -L "$socket" capture-pane -p -t tv 2>/dev/null | grep -qF -- "$text"; then return 0; fi
    sleep 0.1
  done
  fail "the screen never showed: $text"
}

answer() {  # waits for the prompt, then types the answer and Enter
  wait_for "$1"
  if [ -n "$2" ]; then tmux -L "$socket" send-keys -t tv -l -- "$2"; fi
  tmux -L "$socket" send-keys -t tv Enter
}

tmux -L "$socket" -f /dev/null new-session -d -s tv -x 80 -y 25 \
  "cd '$work/books' && '$bin_dir/spread12' --printer '$work/PRINTER.PRN'; echo \"exit status \$?\"; sleep 30"

answer "Press \`return' to continue" ""
answer "Press return to continue" ""
answer "Enter 2 char. system ID code" "AB"
answer "Enter the system year, 2 digit YY" "86"
answer "A session date is required now:" "3"
sleep 0.3
tmux -L "$socket" send-keys -t tv -l -- "7"
tmux -L "$socket" send-keys -t tv Enter
sleep 0.3
tmux -L "$socket" send-keys -t tv Enter
wait_for "PROGRAM FUNCTION MENU"
sleep 0.3

tmux -L "$socket" capture-pane -p -e -t tv >"$work/menu.ansi"
python3 - "$work/menu.ansi" <<'PY' || fail "the menu title is not in reverse video at row 2, column 27"
import re, sys

title = " PROGRAM FUNCTION MENU "
rows = open(sys.argv[1], encoding="utf-8", errors="replace").read().split("\n")
row = rows[1]  # screen row 2
cells = []  # (character, reverse?, fg, bg)
reverse, fg, bg = False, None, None
i = 0
while i < len(row):
    m = re.match(r"\x1b\[([0-9;]*)m", row[i:])
    if m:
        params = [int(p) if p else 0 for p in m.group(1).split(";")]
        for p in params:
            if p == 0:
                reverse, fg, bg = False, None, None
            elif p == 7:
                reverse = True
            elif p == 27:
                reverse = False
            elif 30 <= p <= 37 or p == 39:
                fg = None if p == 39 else p
            elif 40 <= p <= 47 or p == 49:
                bg = None if p == 49 else p
        i += len(m.group(0))
        continue
    if row[i] == "\x1b":  # another escape sequence: skip it
        m = re.match(r"\x1b\[[0-9;?]*[A-Za-z]", row[i:])
        i += len(m.group(0)) if m else 1
        continue
    cells.append((row[i], reverse, fg, bg))
    i += 1

text = "".join(c[0] for c in cells)
start = 26  # column 27
if text[start:start + len(title)] != title:
    sys.exit("row 2 reads %r" % text)
for ch, rev, f, b in cells[start:start + len(title)]:
    if not (rev or (f == 30 and b == 47)):
        sys.exit("character %r is not reverse video" % ch)
ch, rev, f, b = cells[start - 1]
if rev or b == 47:
    sys.exit("reverse video starts before column 27")
PY

answer "Enter your menu selection" "E"
wait_for "exit status"
status=$(tmux -L "$socket" capture-pane -p -t tv | sed -n 's/^exit status \([0-9]*\)$/\1/p' | tail -1)
[ "$status" = "0" ] || fail "spread12 ended with status '$status'"
echo "PASS: terminal mode shows the function menu title in reverse video at row 2, column 27"
