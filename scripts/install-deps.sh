#!/bin/sh
# Installs every Debian package the build, the tests and the tools need.
# Safe to run again: what is already there is skipped.
set -e
. "$(dirname "$0")/packages.sh"
install_packages $LIBRARY_PACKAGES $HOST_TOOL_PACKAGES
