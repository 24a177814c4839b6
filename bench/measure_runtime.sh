#!/bin/sh
# measure_runtime.sh: the program's CPU time per second of wall time and its
# peak resident memory, against the simulator, from /proc/<pid>/{stat,status}.
#   bench/measure_runtime.sh [build-folder] [chart|bargraph|spectral|home] [seconds]
# chart: results at 50 a second, the chart recorder at its 30 ms period (chart
#        time 0), started on the chart screen; the status bar clock running.
# bargraph, spectral: the same results, started on that screen.
# home:  the home screen, the master put in standby ("key power"): no results.
set -e
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
MODE="${2:-chart}"
SECONDS_MEASURED="${3:-60}"
. bench/instrument-common.sh

case "$MODE" in
chart) store_settings 2 0; start_simulator --log none --result-rate 50 ;;
bargraph) store_settings 0 0; start_simulator --log none --result-rate 50 ;;
spectral) store_settings 3 0; start_simulator --log none --result-rate 50 ;;
home) store_settings 1 0; start_simulator --log none ;;
*) echo "mode: chart, bargraph, spectral or home" >&2; exit 2 ;;
esac
start_program
sleep 5 # start-up and the first exchange with the master are not steady state
if [ "$MODE" = home ]; then
    sim_command "key power" >/dev/null
    sleep 2
fi
kill -0 "$PROGRAM_PID" || { cat "$WORK/program.out" >&2; exit 1; }

hz=$(getconf CLK_TCK)
before=$(cpu_ticks "$PROGRAM_PID")
start=$(date +%s.%N)
sleep "$SECONDS_MEASURED"
after=$(cpu_ticks "$PROGRAM_PID")
end=$(date +%s.%N)
hwm=$(status_kb "$PROGRAM_PID" VmHWM)
rss=$(status_kb "$PROGRAM_PID" VmRSS)

echo "mode $MODE, $(uptime | sed 's/.*load/load/')"
awk -v t="$((after - before))" -v hz="$hz" -v s="$start" -v e="$end" \
    'BEGIN { printf "CPU: %.2f%% of one core over %.1f s of wall time\n", 100 * t / hz / (e - s), e - s }'
echo "VmHWM: $((hwm / 1024)) MB ($hwm kB), VmRSS now: $((rss / 1024)) MB"
