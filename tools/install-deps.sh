#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
set -euo pipefail
packages=(cmake make g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev libncurses-dev libcairo2-dev
  libfreetype-dev fonts-dejavu-core poppler-utils tmux python3 time)
# The exported workbook is written with libxlsxwriter; the tests read it back with openpyxl,
# and recalculate and print it with LibreOffice's headless Calc.
packages+=(libxlsxwriter-dev python3-openpyxl libreoffice-calc-nogui)
# dpkg-shlibdeps computes the Debian package's dependencies (tools/package.sh).
packages+=(dpkg-dev)
# What one build mode needs besides (clang for the thread-safety analysis), named by its caller.
packages+=("$@")
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
fi
