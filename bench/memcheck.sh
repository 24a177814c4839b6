#!/bin/sh
# memcheck.sh: the program under valgrind memcheck against the simulator for a
# while (chart screen, results at 50 a second, a visit to the home screen with
# the master in standby and back), then ended with SIGTERM as the instrument's
# shutdown does. Prints the error summary and every invalid access and definite
# leak whose stack passes through our sources; exits 1 if there is any.
#   bench/memcheck.sh [build-folder] [seconds]
# Not part of CI: it takes minutes. The full log is kept with KEEP=<file>.
set -e
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
SECONDS_RUN="${2:-60}"
. bench/instrument-common.sh
SOURCES=$(pwd)

store_settings 2 0
start_simulator --log none --result-rate 50
start_program valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite \
    --errors-for-leak-kinds=definite --num-callers=40 --fullpath-after="$SOURCES/" \
    --log-file="$WORK/memcheck.log"
sleep $((SECONDS_RUN / 2))
sim_command "key power" >/dev/null
sleep $((SECONDS_RUN / 4))
sim_command "key power" >/dev/null
sleep $((SECONDS_RUN / 4))
kill -TERM "$PROGRAM_PID"
wait "$PROGRAM_PID" || true
PROGRAM_PID=
[ -n "$KEEP" ] && cp "$WORK/memcheck.log" "$KEEP"

python3 - "$WORK/memcheck.log" <<'PY'
import re, sys
# One record per error: the lines from its heading to the blank line after it.
# A leak is ours when the first frame past the allocator is in our sources; an
# invalid access is counted whatever its stack.
ours = re.compile(r"[(/](?:app|bus|detection|platform|resources|services|settings|tools|update|utilities)/[^:/]+:\d+\)")
allocator = re.compile(r"(?:at|by) 0x[0-9A-F]+: (?:malloc|calloc|realloc|operator new|operator new\[\])")
records, current = [], []
for line in open(sys.argv[1], errors="replace"):
    text = re.sub(r"^==\d+== ?", "", line.rstrip("\n"))
    if text == "":
        if current:
            records.append(current)
        current = []
    else:
        current.append(text)
if current:
    records.append(current)
def first_caller(record):
    frames = [l for l in record[1:] if re.match(r"\s*(at|by) 0x", l)]
    rest = [l for l in frames if not allocator.search(l)]
    return rest[0] if rest else ""
invalid = [r for r in records if r[0].startswith(("Invalid read", "Invalid write", "Invalid free", "Conditional jump", "Use of uninitialised", "Mismatched free"))]
definite = [r for r in records if "definitely lost" in r[0]]
our_leaks = [r for r in definite if ours.search(first_caller(r))]
for r in records:
    if r[0].startswith("LEAK SUMMARY"):
        print("\n".join(r))
    for l in r:
        if l.startswith("ERROR SUMMARY"):
            print(l)
print(f"invalid accesses or uses of undefined values: {len(invalid)}")
print(f"definite leak records: {len(definite)}, allocated by our code: {len(our_leaks)}")
for r in definite:
    print(f"  {r[0]}\n    allocated by: {first_caller(r).strip()}")
for r in invalid + our_leaks:
    print("\n".join(r) + "\n")
sys.exit(1 if invalid or our_leaks else 0)
PY
