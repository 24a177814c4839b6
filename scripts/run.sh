#!/bin/sh
# Installs what is needed, builds, and runs detector_ui on a workstation:
# offscreen, against a pseudo-terminal linked at the device root's dev/ttyO1
# with nothing on the other end. Ctrl-C ends it.
set -e
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
ROOT="$(pwd)/build/device-root"
mkdir -p "$ROOT/dev" "$ROOT/media/mmcblk0p4/Settings"
exec python3 - "$ROOT/dev/ttyO1" "$(pwd)/build/app/detector_ui" <<'PY'
import os, pty, signal, subprocess, sys
link, program = sys.argv[1], sys.argv[2]
master, slave = pty.openpty()
if os.path.lexists(link):
    os.remove(link)
os.symlink(os.ttyname(slave), link)
env = dict(os.environ, QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen"))
child = subprocess.Popen([program], env=env)
signal.signal(signal.SIGINT, lambda *_: child.terminate())
signal.signal(signal.SIGTERM, lambda *_: child.terminate())
status = child.wait()
os.remove(link)
sys.exit(0 if status in (0, -signal.SIGTERM) else status)
PY
