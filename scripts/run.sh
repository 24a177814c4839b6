#!/bin/sh
# Installs what is needed, builds, and runs detector_ui on a workstation
# against the instrument simulator, which plays the other processors of the
# bus on a pseudo-terminal linked at the device root's dev/ttyO1.
# Without a display the program runs on Qt's offscreen platform.
# Ctrl-C ends both.
set -e
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
ROOT="$(pwd)/build/device-root"
if [ -z "$QT_QPA_PLATFORM" ] && [ -z "$DISPLAY" ]; then
  export QT_QPA_PLATFORM=offscreen
fi

build/sim/instrument_sim --root "$ROOT" --log file --no-stdin &
SIM=$!
UI=
stop() {
  [ -n "$UI" ] && kill "$UI" 2>/dev/null || true
  kill "$SIM" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap 'stop; exit 0' INT TERM
trap stop EXIT

# The simulator links the line once it is ready.
i=0
while [ ! -e "$ROOT/dev/ttyO1" ] && [ $i -lt 100 ]; do
  sleep 0.1
  i=$((i + 1))
done
echo "bus log: $ROOT/sim/bus.log; simulator control: $ROOT/sim/control.sock"
build/app/detector_ui &
UI=$!
wait "$UI"
