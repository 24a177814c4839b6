#!/bin/sh
# measure_frame_cost.sh: instructions the program spends on each detection
# result, from the bytes' arrival (the bus's read handler) to the return of the
# last listener, counted by callgrind. Only the read handler and what it calls
# is collected; painting runs later from the event loop and is not counted.
#   bench/measure_frame_cost.sh [build-folder] [seconds]
# The counts start after a warm-up (start-up, the first exchange with the
# master and its one-off answers such as the zone and the head type).
# The program runs on the chart screen at its 30 ms period, results at 50 a
# second. Every frame that arrives in the window is counted (results and the
# rest alike), so the figure per result is an upper bound.
set -e
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
SECONDS_RUN="${2:-40}"
. bench/instrument-common.sh

store_settings 2 0
start_simulator --log none --result-rate 50
start_program valgrind --tool=callgrind --callgrind-out-file="$WORK/callgrind.out" \
    --toggle-collect='VantorBus::onReadyRead()'
sleep 30
callgrind_control --zero "$PROGRAM_PID" >/dev/null
sleep "$SECONDS_RUN"
kill -TERM "$PROGRAM_PID"
wait "$PROGRAM_PID" || true
PROGRAM_PID=

python3 - "$WORK/callgrind.out" <<'PY'
import re, sys
# Calls into each function and the collected instructions, from callgrind's
# own file (names are compressed as "(id) name" the first time, "(id)" later).
names, calls = {}, {}
total = 0
callee = None
for line in open(sys.argv[1], errors="replace"):
    m = re.match(r"(c?fn)=\((\d+)\)(?: (.*))?", line)
    if m:
        if m.group(3):
            names[m.group(2)] = m.group(3).strip()
        callee = m.group(2) if m.group(1) == "cfn" else None
        continue
    m = re.match(r"calls=(\d+)", line)
    if m and callee:
        name = names.get(callee, "")
        calls[name] = calls.get(name, 0) + int(m.group(1))
        continue
    m = re.match(r"summary: (\d+)", line) or re.match(r"totals: (\d+)", line)
    if m:
        total = int(m.group(1))
def called(fragment):
    return sum(n for name, n in calls.items() if fragment in name)
reads = called("VantorBus::onReadyRead()")
frames = called("VantorBus::onNewRawMsg(")
results = called("HarmonicsAnalyzer::ProcessResults(")
print(f"instructions collected in VantorBus::onReadyRead: {total}")
print(f"read handler calls: {reads}, frames: {frames}, result frames: {results}")
if results:
    print(f"instructions per result frame (all frames' cost / result frames): {total / results:.0f}")
if frames:
    print(f"instructions per frame of any kind: {total / frames:.0f}")
PY
if [ -n "$KEEP" ]; then cp "$WORK/callgrind.out" "$KEEP"; echo "profile kept in $KEEP"; fi
