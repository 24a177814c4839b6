#!/bin/sh
# Starts detector_ui full screen on the controller: Qt 5 on the Linux
# framebuffer, the touch panel as the only input, no pointer drawn.
# /etc/default/detector-ui (or the environment) may set the three below.
[ -r /etc/default/detector-ui ] && . /etc/default/detector-ui
FB_DEVICE="${FB_DEVICE:-/dev/fb0}"
TOUCH_DEVICE="${TOUCH_DEVICE:-/dev/input/event0}"
DETECTOR_UI_BIN="${DETECTOR_UI_BIN:-/usr/bin/detector_ui}"

# The forms are laid out for 72 dots an inch: a 240 x 320 panel of 85 x 113 mm
# gives Qt that figure whatever size the framebuffer driver reports.
export QT_QPA_PLATFORM="linuxfb:fb=$FB_DEVICE:mmsize=85x113"
export QT_QPA_FB_HIDECURSOR=1
# The framebuffer plugin would otherwise open every input device itself: the
# touch panel is loaded once, below.
export QT_QPA_FB_DISABLE_INPUT=1
# Qt's own touch input scales the panel's range onto the screen and nothing
# more: detector_ui applies the calibration in /etc/pointercal itself, from
# start-up on and at once after "Touch Calibration". A touch library that
# calibrates as well (tslib and its TSLIB_CALIBFILE) would apply it twice.
export QT_QPA_EVDEV_TOUCHSCREEN_PARAMETERS="$TOUCH_DEVICE"
export QT_QPA_GENERIC_PLUGINS="evdevtouch:$TOUCH_DEVICE"
unset TSLIB_CALIBFILE TSLIB_TSDEVICE
exec "$DETECTOR_UI_BIN" "$@"
