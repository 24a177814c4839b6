#!/bin/sh
# Packs a staged root file system of the device build as the controller's
# Debian package (build tool, not installed), and checks it:
#   - Depends are the Debian 12 packages whose libraries the programs link,
#     found by dpkg-shlibdeps in the armhf sysroot (its package records come
#     from scripts/device/record-sysroot-packages.sh);
#   - dpkg-deb --info/--contents show the expected control files and files;
#   - lintian reports no errors (its warnings are printed);
#   - the package installs with dpkg --root into a scratch root that holds the
#     sysroot's packages, so every dependency is met from Debian 12.
# Usage: scripts/device/make-deb.sh <staging folder> <sysroot> <output folder> <version>
# Writes <output folder>/detector-ui_<version>_armhf.deb and prints its path last.
set -e
STAGE="$1"
SYSROOT="$2"
OUT="$3"
VERSION="$4"
if [ ! -d "$STAGE" ] || [ ! -f "$SYSROOT/var/lib/dpkg/status" ] || [ -z "$VERSION" ]; then
  echo "usage: $0 <staging folder> <sysroot with package records> <output folder> <version>" >&2
  exit 2
fi
cd "$(dirname "$0")"
HERE="$(pwd)"
cd - >/dev/null
PACKAGE=detector-ui
ARCH=armhf
DEB="$OUT/${PACKAGE}_${VERSION}_${ARCH}.deb"
WORK="$OUT/deb"
ROOT="$WORK/$PACKAGE"
fail() { echo "deb: $*" >&2; exit 1; }

rm -rf "$WORK"
mkdir -p "$ROOT/DEBIAN" "$ROOT/usr/share/doc/$PACKAGE"
cp -a "$STAGE/." "$ROOT/"

# Documentation every Debian package carries.
cp "$HERE/debian/copyright" "$ROOT/usr/share/doc/$PACKAGE/copyright"
sed "s/@VERSION@/$VERSION/" "$HERE/debian/changelog" | gzip -9n >"$ROOT/usr/share/doc/$PACKAGE/changelog.gz"

# Maintainer scripts and the files under /etc the administrator may change.
for script in postinst prerm postrm; do
  install -m 0755 "$HERE/debian/$script" "$ROOT/DEBIAN/$script"
done
(cd "$ROOT" && find etc -type f | sort | sed 's,^,/,') >"$ROOT/DEBIAN/conffiles"

# Depends from the programs' ELF dependencies, looked up in the sysroot.
binaries="$(find "$ROOT/usr" -type f -exec sh -c 'head -c 4 "$1" | grep -q ELF' sh {} \; -print)"
[ -n "$binaries" ] || fail "no programs in $STAGE"
# dpkg-shlibdeps reads the source package's name from debian/control.
mkdir -p "$WORK/debian"
printf 'Source: %s\n\nPackage: %s\nArchitecture: %s\n' $PACKAGE $PACKAGE $ARCH >"$WORK/debian/control"
shlibs="$(cd "$WORK" && CC=arm-linux-gnueabihf-gcc dpkg-architecture -a$ARCH -c \
  dpkg-shlibdeps -O -S"$SYSROOT" $binaries 2>"$WORK/shlibdeps.log")" \
  || { cat "$WORK/shlibdeps.log" >&2; fail "dpkg-shlibdeps failed"; }
depends="$(echo "$shlibs" | sed -n 's/^shlibs:Depends=//p')"
[ -n "$depends" ] || { cat "$WORK/shlibdeps.log" >&2; fail "no Depends found"; }

sed -e "s/@VERSION@/$VERSION/" -e "s/@ARCH@/$ARCH/" -e "s/@DEPENDS@/$depends/" \
  -e "s/@SIZE@/$(du -sk --exclude=DEBIAN "$ROOT" | cut -f1)/" \
  "$HERE/debian/control" >"$ROOT/DEBIAN/control"

dpkg-deb --root-owner-group -Zxz --build "$ROOT" "$DEB" >/dev/null

# The package as a device's dpkg sees it.
[ "$(dpkg-deb --field "$DEB" Package Version Architecture)" = "$(printf 'Package: %s\nVersion: %s\nArchitecture: %s' $PACKAGE "$VERSION" $ARCH)" ] \
  || fail "control names another package, version or architecture"
dpkg-deb --field "$DEB" Depends | grep -q "libqt5core5a" || fail "Depends names no Qt library"
for member in conffiles postinst prerm postrm; do
  dpkg-deb --info "$DEB" $member >/dev/null 2>&1 || fail "control archive lacks $member"
done
contents="$(dpkg-deb --contents "$DEB" | awk '{print $NF}')"
for f in ./usr/bin/detector_ui ./usr/bin/detector-ui.sh ./etc/init.d/detector-ui ./etc/default/detector-ui \
         ./usr/bin/agent ./usr/bin/screen_refresh_tool ./usr/bin/web_view_tool \
         ./usr/bin/cert_generate_tool ./usr/bin/cert_info_tool ./usr/bin/pubkey_export_tool \
         ./usr/bin/signal_demo_parent ./usr/bin/signal_demo_child ./usr/bin/key_event_dump \
         ./usr/share/doc/$PACKAGE/copyright; do
  echo "$contents" | grep -qx "$f" || fail "package lacks $f"
done
for f in /etc/default/detector-ui /etc/init.d/detector-ui; do
  dpkg-deb --ctrl-tarfile "$DEB" | tar -xOf - ./conffiles | grep -qx "$f" || fail "$f is not a conffile"
done

# Debian's package checker: errors fail, warnings are shown.
lintian --fail-on error --tag-display-limit 0 "$DEB" >"$WORK/lintian.log" 2>&1 \
  || { cat "$WORK/lintian.log" >&2; fail "lintian reports errors"; }
sed 's/^/lintian: /' "$WORK/lintian.log"

# Installed with dpkg into a scratch root that knows the sysroot's packages:
# every Depends must be met. The maintainer scripts run outside the scratch
# root (chrootless) and leave the start links to a real installation.
SCRATCH="$WORK/scratch"
mkdir -p "$SCRATCH/var/lib/dpkg/info" "$SCRATCH/var/lib/dpkg/updates"
cp "$SYSROOT/var/lib/dpkg/status" "$SCRATCH/var/lib/dpkg/status"
: >"$SCRATCH/var/lib/dpkg/available"
dpkg --root="$SCRATCH" --add-architecture $ARCH
dpkg --root="$SCRATCH" --force-script-chrootless --log=/dev/null --install "$DEB" >"$WORK/install.log" 2>&1 \
  || { cat "$WORK/install.log" >&2; fail "dpkg cannot install the package"; }
[ "$(dpkg-query --root="$SCRATCH" -W -f='${Status}' $PACKAGE)" = "install ok installed" ] \
  || fail "package not configured in the scratch root"
[ -x "$SCRATCH/usr/bin/detector_ui" ] && [ -f "$SCRATCH/etc/default/detector-ui" ] \
  || fail "installed files missing in the scratch root"
echo "deb: installs into a root with Debian 12's packages; Depends: $depends"
echo "$DEB"
