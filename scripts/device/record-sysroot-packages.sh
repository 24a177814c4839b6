#!/bin/sh
# Records the packages unpacked into the armhf sysroot as if dpkg had
# installed them (build tool, not installed; run by mmdebstrap as an extract
# hook while the downloaded .deb files are still in the sysroot's apt cache):
#   var/lib/dpkg/status         every package "install ok installed", so that
#                               dpkg --root can install the controller's
#                               package against it and check its Depends;
#   DEBIAN/symbols, DEBIAN/shlibs   the shared libraries' dependency
#                               information, where dpkg-shlibdeps -S<sysroot>
#                               looks for it.
# Usage: scripts/device/record-sysroot-packages.sh <sysroot>
set -e
ROOT="$1"
[ -d "$ROOT/var/cache/apt/archives" ] || { echo "usage: $0 <sysroot>" >&2; exit 2; }
DB="$ROOT/var/lib/dpkg"
mkdir -p "$DB/info" "$DB/updates" "$ROOT/DEBIAN"
: >"$DB/status"
: >"$ROOT/DEBIAN/symbols"
: >"$ROOT/DEBIAN/shlibs"
echo armhf >"$DB/arch"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
count=0
for deb in "$ROOT"/var/cache/apt/archives/*.deb; do
  rm -rf "$work/control"
  dpkg-deb -e "$deb" "$work/control"
  # The status entry is the package's control file with its state added.
  sed '/^Package:/a Status: install ok installed' "$work/control/control" >>"$DB/status"
  echo >>"$DB/status"
  for info in symbols shlibs; do
    [ -f "$work/control/$info" ] && cat "$work/control/$info" >>"$ROOT/DEBIAN/$info"
  done
  count=$((count + 1))
done
[ "$count" -gt 0 ] || { echo "no packages in $ROOT/var/cache/apt/archives" >&2; exit 1; }
echo "armhf sysroot: $count packages recorded"
