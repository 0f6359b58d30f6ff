#!/bin/bash
# Runs the script engine's benchmark beside Debian's embeddable interpreters (lua5.4, mujs,
# duktape) on the same programs and prints the times and the ratios (our time over the peer's:
# below 1 means faster). The peers are needed for this benchmark only; they are installed here
# when missing, not by the project's setup.
#
# Every side is timed the same way: CPU time of the workload alone, start-up left out, median of
# five runs, and every run must print the right result.
#   ours:  the program is compiled once, then each Execute is timed (bench_ScriptBench).
#   peers: the CPU time (user + system) of the interpreter running the program, less the median
#          CPU time of the same interpreter running an empty program.
#
#   bench/run-script-peers.sh [build-dir]     (default: build-bench)
#   RUNS=3 bench/run-script-peers.sh          (fewer runs per measure, for a quick look)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build-bench}
RUNS=${RUNS:-5}

missing=()
command -v lua5.4 >/dev/null || missing+=(lua5.4)
command -v mujs >/dev/null || missing+=(mujs)
command -v duk >/dev/null || missing+=(duktape)
if ((${#missing[@]})); then
  echo "Installing the benchmark's peers: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" = 0 ] || SUDO=sudo
  $SUDO apt-get install -y "${missing[@]}" >/dev/null
fi

if [ ! -x "$BUILD/bench_ScriptBench" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSOR_BUILD_TESTS=OFF \
        -DTESSOR_BUILD_BENCH=ON >/dev/null
  cmake --build "$BUILD" -j2 --target bench_ScriptBench >/dev/null
fi

json=$("$BUILD/bench_ScriptBench" --benchmark_format=json --benchmark_repetitions="$RUNS" \
       --benchmark_filter='^RunProgram/' 2>/dev/null)

RUNS=$RUNS python3 - "$json" <<'PY'
import json, os, resource, statistics, subprocess, sys

RUNS = int(os.environ["RUNS"])
# The value each program prints: fib(27), the sum of i mod 7 below ten million, the text's length.
EXPECTED = {"fib": "196418", "loop": "29999994", "text": "1000000"}
PEERS = {"lua": ("lua5.4", "lua"), "mujs": ("mujs", "js"), "duk": ("duk", "js")}

def cpu_ms(cmd, expected=None):
    """CPU time (user + system) of one run of a program in ms; checks what it printed."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    p = subprocess.run(cmd, capture_output=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)  # the child is reaped: counted here
    if p.returncode != 0:
        sys.exit("%s failed: %s" % (" ".join(cmd), p.stderr.decode(errors="replace").strip()))
    if expected is not None and p.stdout.decode().strip() != expected:
        sys.exit("%s printed %r, not %s" % (" ".join(cmd), p.stdout.decode().strip(), expected))
    return ((after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)) * 1000.0

peers = {}
for who, (exe, ext) in PEERS.items():
    start = statistics.median(cpu_ms([exe, "bench/scripts/empty." + ext]) for _ in range(RUNS))
    for k in EXPECTED:
        cmd = [exe, "bench/scripts/%s.%s" % (k, ext)]
        runs = [cpu_ms(cmd, EXPECTED[k]) - start for _ in range(RUNS)]
        peers[who, k] = max(statistics.median(runs), 0.001)

data = json.loads(sys.argv[1])
ours = {}
for b in data["benchmarks"]:
    if b.get("error_occurred"):
        sys.exit("%s: %s" % (b["name"], b.get("error_message", "failed")))
    if b.get("aggregate_name") != "median":
        continue
    name = b["run_name"].split("/")[1]
    scale = {"ms": 1.0, "us": 1e-3, "ns": 1e-6, "s": 1e3}[b.get("time_unit", "ns")]
    ours[name] = b["cpu_time"] * scale

kinds = {"fib": "Fib27", "loop": "Loop10M", "text": "Text1MB"}
dialects = ["ZoraduZivede", "RppIvuzor", "RuzuzUvorov", "JScript"]
print("CPU ms, start-up excluded, median of %d runs" % RUNS)
print("%-22s %10s   %-22s %-22s %-22s" % ("program", "ours ms", "lua5.4 ms (ratio)",
                                          "mujs ms (ratio)", "duktape ms (ratio)"))
for k, label in kinds.items():
    for d in dialects:
        t = ours.get(label + "_" + d)
        if t is None:
            continue
        cols = ["%9.1f (%6.2fx)" % (peers[w, k], t / peers[w, k]) for w in ("lua", "mujs", "duk")]
        print("%-22s %10.1f   %-22s %-22s %-22s" % (label + " " + d, t, *cols))
PY
