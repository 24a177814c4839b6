#!/bin/sh
# The instrument's own build: cross-compiles everything for the controller
# (ARM Cortex-A8, armhf), runs the unit tests under qemu's user-mode
# emulation, and stages and packs the files of the device's root file system.
#   build-armhf-sysroot/   Debian 12 armhf libraries and headers (made once, re-used)
#   build-armhf-qemu/      qemu-arm 8 or later for the test run (fetched once)
#   build-armhf/           the cross build, its test run, rootfs/ (staging)
#   build-armhf/detector_ui-armhf-rootfs.tar.gz   the staged files, to unpack at /
#   build-armhf/detector-ui_<version>_armhf.deb   the same as a Debian package
# Not part of scripts/test.sh. ARM_JOBS sets the build's parallel jobs (default 2).
# RELEASE_UPDATE_KEY names the maker's Ed25519 public key (PEM) that the unit
# trusts for update packages; without it the unit refuses every package.
# No private key is ever staged.
set -e
cd "$(dirname "$0")/.."
SRC="$(pwd)"
SYSROOT="$SRC/build-armhf-sysroot"
BUILD="$SRC/build-armhf"
STAGE="$BUILD/rootfs"
TARBALL="$BUILD/detector_ui-armhf-rootfs.tar.gz"
JOBS="${ARM_JOBS:-2}"
START=$(date +%s)
step() { echo "== $* ($(($(date +%s) - START)) s)"; }

# 1. Host tools: the cross compiler, the emulator, the sysroot maker, the
#    host's Qt code generators, dbus-daemon for the agent's test.
step "host packages"
. scripts/packages.sh
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
install_packages $CROSS_TOOL_PACKAGES

# Tests that start other ARM programs (the utilities) need the kernel to hand
# ARM executables to qemu; QEMU_LD_PREFIX and QEMU_CPU reach those children.
if [ ! -e /proc/sys/fs/binfmt_misc/register ]; then
  $SUDO mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc 2>/dev/null || true
fi
$SUDO update-binfmts --enable qemu-arm >/dev/null 2>&1 || true
if grep -q '^enabled' /proc/sys/fs/binfmt_misc/qemu-arm 2>/dev/null; then
  BINFMT=yes
else
  BINFMT=no
  echo "binfmt_misc cannot run ARM programs here: tests that start ARM programs are left out"
fi

# 2. The sysroot (re-used when it holds the same package list).
step "sysroot"
nice -n 10 scripts/make-armhf-sysroot.sh "$SYSROOT"

# The test programs' QProcess forks with clone(CLONE_PIDFD), which qemu
# emulates from version 8 on; Debian 12 ships 7.2. The static qemu-arm of
# bookworm-backports is unpacked beside the sysroot (never installed). The
# programs those tests start run under the host's qemu through binfmt_misc.
step "emulator"
QEMU_DIR="$SRC/build-armhf-qemu"
QEMU="$QEMU_DIR/qemu-arm"
host_qemu_major=$(qemu-arm-static --version | sed -n '1s/.*version \([0-9]*\).*/\1/p')
if [ "${host_qemu_major:-0}" -ge 8 ]; then
  QEMU=/usr/bin/qemu-arm-static
elif [ ! -x "$QEMU" ]; then
  apt_dir="$QEMU_DIR/apt"
  rm -rf "$QEMU_DIR"
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/deb"
  echo "deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm-backports main" \
    >"$apt_dir/sources.list"
  {
    echo "Dir::Etc::SourceList \"$apt_dir/sources.list\";"
    echo "Dir::Etc::SourceParts \"/nonexistent\";"
    echo "Dir::State::Lists \"$apt_dir/lists\";"
    echo "Dir::State::status \"/dev/null\";"
    echo "Dir::Cache \"$apt_dir/cache\";"
    echo "APT::Architecture \"amd64\";"
    echo "APT::Sandbox::User \"$(id -un)\";"
  } >"$apt_dir/apt.conf"
  APT_CONFIG="$apt_dir/apt.conf" apt-get update -q >/dev/null
  (cd "$apt_dir/deb" && APT_CONFIG="$apt_dir/apt.conf" apt-get download -q qemu-user >/dev/null)
  dpkg-deb -x "$apt_dir"/deb/qemu-user_*.deb "$apt_dir/unpacked"
  cp "$apt_dir/unpacked/usr/bin/qemu-arm" "$QEMU.partial"
  mv "$QEMU.partial" "$QEMU"
  rm -rf "$apt_dir"
fi
"$QEMU" --version | head -n 1

# 3. Configure and build.
step "configure"
cmake -S . -B "$BUILD" -DCMAKE_TOOLCHAIN_FILE="$SRC/cmake/toolchain-armhf.cmake" \
  -DDETECTOR_ARMHF_SYSROOT="$SYSROOT" -DDETECTOR_ARMHF_QEMU="$QEMU" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDETECTOR_DEVICE_BUILD=ON -DDETECTOR_BUILD_BENCH=OFF -DDETECTOR_BUILD_FUZZ=OFF \
  -DDETECTOR_BUILD_TESTS=ON >/dev/null
step "build (-j$JOBS)"
nice -n 10 cmake --build "$BUILD" -j"$JOBS"

# 4. Unit tests, each ARM test program under qemu-arm (CMAKE_CROSSCOMPILING_EMULATOR).
#    Left out of this run only, by their labels:
#    - fuzz: this build has no fuzz targets (clang and sanitizers);
#    - host-only: tests that need the device root's stand-ins, which a device
#      build does not use (it asks udev for the SD card and runs the real "date");
#    - starts-programs, without binfmt_misc: tests that start ARM programs of
#      their own.
step "tests under qemu-arm"
export QEMU_LD_PREFIX="$SYSROOT" QEMU_CPU=cortex-a8
# A device build sets the clock with the platform's "date" found on PATH:
# during the tests a stand-in comes first, so the workstation's clock is never set.
mkdir -p "$BUILD/test-path"
printf '#!/bin/sh\necho "$*" >>"%s"\n' "$BUILD/test-path/date.log" >"$BUILD/test-path/date"
chmod +x "$BUILD/test-path/date"
EXCLUDE="fuzz|host-only"
[ "$BINFMT" = yes ] || EXCLUDE="$EXCLUDE|starts-programs"
PATH="$BUILD/test-path:$PATH" \
  ctest --test-dir "$BUILD" --output-on-failure -j"$JOBS" -LE "^($EXCLUDE)\$"

# 5. Stage the device's files (/usr/bin, /etc/init.d, /etc/default) and pack them.
step "stage and pack"
rm -rf "$STAGE"
DESTDIR="$STAGE" cmake --install "$BUILD" --prefix /usr --strip >/dev/null
if [ -n "$RELEASE_UPDATE_KEY" ]; then
  openssl pkey -pubin -in "$RELEASE_UPDATE_KEY" -noout
  install -D -m 644 "$RELEASE_UPDATE_KEY" "$STAGE/etc/detector-ui/update-keys/release.pem"
else
  echo "******************************************************************" >&2
  echo "* WARNING: no RELEASE_UPDATE_KEY given: this image trusts no key *" >&2
  echo "* and refuses every SD-card update package.                      *" >&2
  echo "******************************************************************" >&2
fi
if find "$STAGE" -name '*.key' | grep -q .; then
  echo "a private key was staged" >&2
  exit 1
fi
scripts/device/check-rootfs.sh "$STAGE"
tar --owner=0 --group=0 --numeric-owner -czf "$TARBALL" -C "$STAGE" .
tar -tzvf "$TARBALL"

# 6. The same files as a Debian package, checked and installed into a scratch root.
step "Debian package"
VERSION="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/CMakeCache.txt")"
scripts/device/make-deb.sh "$STAGE" "$SYSROOT" "$BUILD" "$VERSION"
DEB="$BUILD/detector-ui_${VERSION}_armhf.deb"
dpkg-deb --info "$DEB"
dpkg-deb --contents "$DEB"
step "done"
echo "device image: $TARBALL"
echo "device package: $DEB"
