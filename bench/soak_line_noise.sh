#!/bin/sh
# soak_line_noise.sh: the program on the chart screen, results at 50 a second,
# on a line with independent bit errors at the given rate for the given time;
# then the line is made clean and the master changes the volume. Reports the
# bits flipped and the frames the checksum could not catch, and fails when the
# program died or its store did not come level with the master.
#   bench/soak_line_noise.sh [build-folder] [seconds] [bit-error-rate]
# Not part of the test run: a minute of line time is too long for CI.
set -e
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
SECONDS_RUN="${2:-60}"
RATE="${3:-0.00001}"
. bench/instrument-common.sh

STORE="$ROOT/media/mmcblk0p4/Settings/QVX/VANTOR_2_4.conf"
store_settings 2 0
start_simulator --log none --result-rate 50
start_program
sleep 5
sim_command "ber $RATE" >/dev/null
sleep "$SECONDS_RUN"
status=$(sim_command status)
sim_command "ber 0" >/dev/null
kill -0 "$PROGRAM_PID" || { echo "the program died on the noisy line" >&2; tail -n 20 "$WORK/program.out" >&2; exit 1; }

# A clean line again: one change of the master's must reach the store.
sim_command "key volup" >/dev/null
master_volume() {
    # Byte 15 of the system data: volume in bits 0 to 6.
    sim_command system | python3 -c 'import sys; print(int(sys.stdin.read().split()[3 + 15], 16) & 127)'
}
stored_volume() {
    sed -n 's/^volume=//p' "$STORE"
}
level=no
for _ in $(seq 50); do
    if [ "$(stored_volume)" = "$(master_volume)" ]; then level=yes; break; fi
    sleep 0.2
done

echo "bit error rate $RATE for $SECONDS_RUN s at 50 results a second"
echo "$status" | sed 's/.* ber /ber /; s/ lose .*//'
echo "receiver debug lines: $(grep -c 'Exception in vantor bus msg receiver' "$WORK/program.out" || true)"
echo "store level with the master afterwards: $level (store $(stored_volume), master $(master_volume))"
[ "$level" = yes ]
