#!/bin/sh
# Installs what is needed, builds, and runs detector_ui on a workstation
# against the instrument simulator, which plays the other processors of the
# bus on a pseudo-terminal linked at the device root's dev/ttyO1.
# With a display the program opens its 240 x 320 window there. Without one it
# runs on a virtual display (Xvfb) and a picture of the screen is written to
# build/screenshots/ every 3 seconds (latest.png is the newest).
# Ctrl-C ends everything this script started.
set -e
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
ROOT="$(pwd)/build/device-root"
SHOTS="$(pwd)/build/screenshots"

PIDS=
stop() {
  for pid in $PIDS; do
    kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
}
trap 'stop; exit 0' INT TERM
trap stop EXIT

if [ -z "$DISPLAY" ] && [ -z "$QT_QPA_PLATFORM" ]; then
  # A free display number, chosen by the server itself.
  FD_FILE="$(mktemp)"
  Xvfb -displayfd 1 -screen 0 240x320x24 -nolisten tcp >"$FD_FILE" 2>/dev/null &
  PIDS="$PIDS $!"
  i=0
  while [ ! -s "$FD_FILE" ] && [ $i -lt 100 ]; do
    sleep 0.1
    i=$((i + 1))
  done
  export DISPLAY=":$(head -n1 "$FD_FILE")"
  rm -f "$FD_FILE"
  export QT_QPA_PLATFORM=xcb
  # The panel is laid out for 72 dots an inch, as on the instrument.
  export QT_FONT_DPI=72
  build/sim/snapshots/screen_snapshots --out "$SHOTS" --every 3 &
  PIDS="$PIDS $!"
  echo "virtual display $DISPLAY; pictures of the screen: $SHOTS/latest.png"
fi

build/sim/instrument_sim --root "$ROOT" --log file --no-stdin &
PIDS="$PIDS $!"
# The simulator links the line once it is ready.
i=0
while [ ! -e "$ROOT/dev/ttyO1" ] && [ $i -lt 100 ]; do
  sleep 0.1
  i=$((i + 1))
done
if [ ! -e "$ROOT/dev/ttyO1" ]; then
  echo "run.sh: the simulator did not open the bus line $ROOT/dev/ttyO1 within 10 s; see its output above" >&2
  exit 1
fi
echo "bus log: $ROOT/sim/bus.log; simulator control: $ROOT/sim/control.sock"
build/app/detector_ui &
UI=$!
PIDS="$PIDS $UI"
wait "$UI"
