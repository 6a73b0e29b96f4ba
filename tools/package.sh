#!/usr/bin/env bash
# Installs a built tree the way users and packagers do, and checks what comes out:
#   1. cmake --install into a DESTDIR: spread12, spread3, transprt and tvbooks in usr/bin, their
#      man pages gzip -9n'd in usr/share/man/man1, and the installed spread12 answers --version;
#   2. cpack -G DEB: the Debian package (name, version, maintainer, computed dependencies),
#      installed on this machine with apt-get; spread12 from the PATH answers --version with the
#      package's version; then the package is removed again;
#   3. lintian on the package: no error and no warning (lintian is installed when missing).
# Needs root or sudo for steps 2 and 3.
#
# usage: tools/package.sh BUILD_DIR     (a configured and built tree, e.g. build-release)
set -euo pipefail
build=$(cd "${1:?usage: tools/package.sh BUILD_DIR}" && pwd)
programs=(spread12 spread3 transprt tvbooks)
package=tallyvane-reports
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# apt reads the package as its own unprivileged user.
chmod 755 "$work"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A man page as Debian keeps it: gzip with no file name and no time stamp in the header (flags
# byte and the four bytes of the time all zero).
check_man_page() {
  gzip -t "$1" || fail "$1 is not a sound gzip file"
  [ "$(od -An -tx1 -j3 -N5 "$1" | tr -d ' \n')" = "0000000000" ] ||
    fail "$1 was not compressed with gzip -n"
}

echo "== cmake --install into a DESTDIR"
root="$work/root"
DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
for p in "${programs[@]}"; do
  [ -x "$root/usr/bin/$p" ] || fail "usr/bin/$p not installed"
  check_man_page "$root/usr/share/man/man1/$p.1.gz"
done
"$root/usr/bin/spread12" --version

echo "== cpack -G DEB"
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >/dev/null)
debs=("$work"/deb/*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb"
deb=${debs[0]}
echo "$(basename "$deb")"
for field in Package Version Maintainer Depends; do
  value=$(dpkg-deb -f "$deb" "$field")
  [ -n "$value" ] || fail "the package has no $field field"
  echo "  $field: $value"
done
[ "$(dpkg-deb -f "$deb" Package)" = "$package" ] || fail "the package is not named $package"
version=$(dpkg-deb -f "$deb" Version)
mkdir "$work/unpacked"
dpkg-deb -x "$deb" "$work/unpacked"
for p in "${programs[@]}"; do
  [ -x "$work/unpacked/usr/bin/$p" ] || fail "the package lacks usr/bin/$p"
  check_man_page "$work/unpacked/usr/share/man/man1/$p.1.gz"
done

for doc in copyright changelog.gz; do
  [ -f "$work/unpacked/usr/share/doc/$package/$doc" ] || fail "the package lacks usr/share/doc/$package/$doc"
done
# sed, not head: head would leave dpkg-deb writing into a closed pipe (status 141 under pipefail).
summary=$(dpkg-deb -f "$deb" Description | sed -n 1p)
[ "${#summary}" -lt 80 ] || fail "the package's synopsis is ${#summary} characters long"

echo "== apt-get install ./$(basename "$deb")"
# Another apt run on the machine may hold the lock for a while.
apt_get=($sudo apt-get -y -q -o DPkg::Lock::Timeout=600)
DEBIAN_FRONTEND=noninteractive "${apt_get[@]}" install "$deb" >/dev/null
installed=$(command -v spread12) || fail "spread12 is not on the PATH after the install"
[ "$installed" = /usr/bin/spread12 ] || fail "spread12 is found at $installed, not /usr/bin"
shown=$(spread12 --version)
echo "$shown"
case "$shown" in
  *"release $version"*) ;;
  *) fail "spread12 --version does not name the package's version $version" ;;
esac
DEBIAN_FRONTEND=noninteractive "${apt_get[@]}" remove "$package" >/dev/null
[ ! -e /usr/bin/spread12 ] || fail "spread12 is still installed after apt-get remove"
echo "package installed, run and removed"

echo "== lintian"
if ! command -v lintian >/dev/null; then
  $sudo apt-get update -q >/dev/null
  DEBIAN_FRONTEND=noninteractive "${apt_get[@]}" install lintian >/dev/null
fi
# Run as root it says so on standard error; only its findings count.
lintian --fail-on error,warning "$deb" 2>/dev/null || fail "lintian found errors or warnings"
echo "lintian: no error or warning"
