#!/bin/sh
# Makes the armhf sysroot of the cross build from Debian 12's armhf packages:
# the libraries and headers the program, the utilities and the tests link,
# unpacked (never installed) into a folder. The host's dpkg database and /usr
# are not touched: Qwt's packages are not multi-arch, so an armhf Qwt on the
# host would remove the host's.
# Usage: scripts/make-armhf-sysroot.sh [folder]   (default: build-armhf-sysroot)
# A folder made from the same package list is re-used as it is.
set -e
cd "$(dirname "$0")/.."
DEST="${1:-build-armhf-sysroot}"
SUITE=bookworm
MIRROR=http://deb.debian.org/debian
SECURITY=http://deb.debian.org/debian-security
KEYRING=/usr/share/keyrings/debian-archive-keyring.gpg

# What the build links, with the C and C++ libraries; apt adds the dependencies.
. scripts/packages.sh
PACKAGES="$SYSROOT_BASE_PACKAGES $LIBRARY_PACKAGES"
# The stamp changes with the way the folder is made, too.
STAMP_TEXT="$SUITE with package records: $(echo $PACKAGES)"
STAMP="$DEST/.detector-sysroot"
if [ -f "$STAMP" ] && [ "$(cat "$STAMP")" = "$STAMP_TEXT" ]; then
  echo "armhf sysroot: re-using $DEST"
  exit 0
fi

if ! command -v mmdebstrap >/dev/null; then
  echo "mmdebstrap is missing (apt-get install mmdebstrap)" >&2
  exit 1
fi

# Unpacked into a fresh folder beside the final one, renamed when complete, so
# that an interrupted run never leaves a folder that looks finished.
rm -rf "$DEST.partial"
echo "armhf sysroot: downloading and unpacking into $DEST (takes a few minutes)"
mmdebstrap --quiet --variant=extract --arch=armhf \
  --include="$(echo $PACKAGES | tr ' ' ',')" \
  --extract-hook="'$(pwd)/scripts/device/record-sysroot-packages.sh' \"\$1\"" \
  "$SUITE" "$DEST.partial" \
  "deb [signed-by=$KEYRING] $MIRROR $SUITE main" \
  "deb [signed-by=$KEYRING] $MIRROR $SUITE-updates main" \
  "deb [signed-by=$KEYRING] $SECURITY $SUITE-security main"

# Absolute links (libfoo.so -> /lib/...) would resolve against the host's
# root when the linker or the emulator follows them: make them relative.
find "$DEST.partial" -type l | while read -r link; do
  target="$(readlink "$link")"
  case "$target" in
    /*)
      dir="$(dirname "$link")"
      ln -sfn "$(realpath -m --relative-to="$dir" "$DEST.partial$target")" "$link"
      ;;
  esac
done

# Nothing of apt's state is needed to build against it (dpkg's record of the
# packages stays, for the controller's package). The emulator looks
# up every absolute path in the sysroot first: device nodes and /tmp there
# would hide the host's (pseudo-terminals, temporary folders).
rm -rf "$DEST.partial/dev" "$DEST.partial/tmp" "$DEST.partial/var/cache" \
  "$DEST.partial/var/log" "$DEST.partial/var/lib/apt"
echo "$STAMP_TEXT" >"$DEST.partial/.detector-sysroot"
rm -rf "$DEST"
mv "$DEST.partial" "$DEST"
echo "armhf sysroot: ready in $DEST ($(du -sh "$DEST" | cut -f1))"
