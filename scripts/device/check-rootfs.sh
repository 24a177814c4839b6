#!/bin/sh
# Checks a staged root file system of the device build (build tool, not
# installed): the program, the utilities and the start scripts are there,
# every program is an ARM hard-float executable, no workstation tool or test
# program slipped in, and the start script sets up the framebuffer and touch.
# Usage: scripts/device/check-rootfs.sh <staging folder>
set -e
STAGE="$1"
[ -d "$STAGE" ] || { echo "usage: $0 <staging folder>" >&2; exit 2; }
fail=0
bad() { echo "rootfs: $*" >&2; fail=1; }

for f in usr/bin/detector_ui usr/bin/detector-ui.sh etc/init.d/detector-ui \
         usr/bin/agent usr/bin/screen_refresh_tool usr/bin/web_view_tool \
         usr/bin/cert_generate_tool usr/bin/cert_info_tool usr/bin/pubkey_export_tool \
         usr/bin/signal_demo_parent usr/bin/signal_demo_child usr/bin/key_event_dump; do
  [ -x "$STAGE/$f" ] || bad "missing $f"
done
[ -f "$STAGE/etc/default/detector-ui" ] || bad "missing etc/default/detector-ui"

find "$STAGE" -type f | while read -r f; do
  case "$(basename "$f")" in
    tst_* | instrument_sim* | *builder* | bench_* | fuzz_* | artwork_generator)
      echo "rootfs: workstation or test program $f" >&2
      exit 1 ;;
  esac
  if head -c 4 "$f" | grep -q 'ELF'; then
    file -b "$f" | grep -q 'ELF 32-bit LSB .*ARM, EABI5' \
      || { echo "rootfs: not an ARM executable: $f" >&2; exit 1; }
  fi
done || fail=1

# The start script, run with a stand-in for the program that prints its
# environment.
env_out="$(env -u QT_QPA_PLATFORM DETECTOR_UI_BIN=/usr/bin/env sh "$STAGE/usr/bin/detector-ui.sh" 2>&1)" || true
for want in "QT_QPA_PLATFORM=linuxfb:fb=/dev/fb0:mmsize=85x113" "QT_QPA_FB_HIDECURSOR=1" \
            "QT_QPA_EVDEV_TOUCHSCREEN_PARAMETERS=/dev/input/event0"; do
  echo "$env_out" | grep -qx "$want" || bad "start script does not set $want"
done
echo "$env_out" | grep -qx 'QT_QPA_GENERIC_PLUGINS=evdevtouch:/dev/input/event0' \
  || bad "start script loads no touch plugin"
# The program applies the touch calibration itself: nothing else may.
echo "$env_out" | grep -q '^TSLIB_' && bad "start script hands the calibration to tslib as well"

[ "$fail" -eq 0 ] && echo "rootfs: $(find "$STAGE" -type f | wc -l) files checked"
exit "$fail"
