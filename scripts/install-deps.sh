#!/bin/sh
# Installs every Debian package the build, the tests and the tools need.
# Safe to run again: apt-get skips what is already there.
set -e
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
export DEBIAN_FRONTEND=noninteractive
PACKAGES="
  cmake g++ make pkg-config python3 ccache
  qtbase5-dev qtbase5-dev-tools libqt5serialport5-dev libqt5svg5-dev
  libqwt-qt5-dev libqt5webkit5-dev
  libjson-c-dev libssl-dev openssl libudev-dev libdbus-1-dev dbus
  fonts-dejavu-core
  clang libclang-rt-14-dev libbenchmark-dev libfftw3-dev
  xvfb xauth xdotool
"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends $missing
fi
