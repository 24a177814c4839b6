# Sourced by the whole-process measurements in bench/: the program against the
# simulator in a temporary device root, as the end-to-end tests run them.
# Needs BUILD (a host build folder with the tests built).

SIM="$BUILD/sim/instrument_sim"
PROGRAM="$BUILD/tests/e2e/e2e_detector_ui"
for binary in "$SIM" "$PROGRAM"; do
    [ -x "$binary" ] || { echo "missing $binary (build $BUILD with the tests)" >&2; exit 1; }
done

WORK=$(mktemp -d /tmp/detector-bench.XXXXXX)
ROOT="$WORK/root"
mkdir "$ROOT"
SIM_PID=
PROGRAM_PID=

cleanup() {
    for pid in $PROGRAM_PID $SIM_PID; do
        kill -TERM "$pid" 2>/dev/null || true
    done
    for pid in $PROGRAM_PID $SIM_PID; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

# store_settings <powerOnScreen> <chartTime>: the settings store the program reads at start.
store_settings() {
    mkdir -p "$ROOT/media/mmcblk0p4/Settings/QVX"
    printf '[userSettings]\npowerOnScreen=%s\nchartTime=%s\n' "$1" "$2" \
        > "$ROOT/media/mmcblk0p4/Settings/QVX/VANTOR_2_4.conf"
}

# start_simulator [options...]
start_simulator() {
    "$SIM" --root "$ROOT" --no-stdin "$@" >"$WORK/sim.out" 2>&1 &
    SIM_PID=$!
    for _ in $(seq 100); do
        [ -S "$ROOT/sim/control.sock" ] && [ -e "$ROOT/dev/ttyO1" ] && return 0
        sleep 0.1
    done
    echo "the simulator did not start" >&2
    cat "$WORK/sim.out" >&2
    exit 1
}

# start_program [wrapper...]: the program, run by the wrapper (e.g. valgrind) if given.
start_program() {
    QT_QPA_PLATFORM=offscreen "$@" "$PROGRAM" "$ROOT" >"$WORK/program.out" 2>&1 &
    PROGRAM_PID=$!
}

# sim_command <line>: one command on the simulator's control socket.
sim_command() {
    python3 - "$ROOT/sim/control.sock" "$1" <<'PY'
import socket, sys
s = socket.socket(socket.AF_UNIX)
s.connect(sys.argv[1])
s.sendall(sys.argv[2].encode() + b"\n")
answer = b""
while not answer.endswith(b"\n"):
    chunk = s.recv(4096)
    if not chunk:
        break
    answer += chunk
print(answer.decode().strip())
PY
}

# cpu_ticks <pid>: utime + stime in clock ticks.
cpu_ticks() {
    awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"
}

# status_kb <pid> <field>: a figure of /proc/<pid>/status in kB.
status_kb() {
    awk -v f="$2:" '$1 == f { print $2 }' "/proc/$1/status"
}
