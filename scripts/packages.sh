# The Debian packages of this project, each listed once. Sourced by the
# scripts that install them and by the one that unpacks the ARM sysroot.

# What the program, the tests and the tools link (see
# cmake/DetectorDependencies.cmake and every CMakeLists.txt), and the fonts the
# widget tests draw with: installed on a workstation, unpacked (armhf) into
# the sysroot.
LIBRARY_PACKAGES="
  qtbase5-dev libqt5serialport5-dev libqt5svg5-dev libqwt-qt5-dev libqt5webkit5-dev
  libjson-c-dev libssl-dev libudev-dev libdbus-1-dev
  fonts-dejavu-core"

# The sysroot has no compiler to bring the C and C++ libraries along.
SYSROOT_BASE_PACKAGES="libc6-dev libstdc++-12-dev"

# The workstation's own build: compilers, Qt's code generators, the tools the
# tests, benchmarks and fuzz targets use.
HOST_TOOL_PACKAGES="
  cmake g++ make pkg-config python3 ccache qtbase5-dev-tools clang-format
  openssl dbus
  clang libclang-rt-14-dev libbenchmark-dev libfftw3-dev
  xvfb xauth xdotool tshark"

# The cross build: compiler, emulator, sysroot maker, package tools.
CROSS_TOOL_PACKAGES="
  cmake make pkg-config file qtbase5-dev-tools crossbuild-essential-armhf
  qemu-user-static binfmt-support mmdebstrap dbus dpkg-dev lintian"

# install_packages <package>...: installs those not installed yet; safe to run
# again.
install_packages() {
  if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi
  missing=""
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
  done
  if [ -n "$missing" ]; then
    DEBIAN_FRONTEND=noninteractive $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends $missing
  fi
}
