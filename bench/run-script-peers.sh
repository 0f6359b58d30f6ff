#!/bin/bash
# Runs the script engine's benchmark beside Debian's embeddable interpreters (lua5.4, mujs,
# duktape) on the same programs and prints the times and the ratios (our time over the peer's:
# below 1 means faster). The peers are needed for this benchmark only; they are installed here
# when missing, not by the project's setup.
#
# Every side is timed the same way: the workload alone, from its start to its end inside the
# running program, the first run after the program is compiled or loaded, median of RUNS rounds
# (each a fresh compile or process), and every run must leave the right result.
#   ours:  the program is compiled, then one Execute is timed in processor time
#          (bench_ScriptBench, one compile per repetition, the median of its repetitions).
# The sides take turns round by round.
#   peers: the script reads its interpreter's clock around the workload and prints the time:
#          Lua's os.clock (processor time); the JavaScript peers have no processor clock, so
#          their finest wall clock (performance.now in duktape, Date.now in mujs).
#
#   bench/run-script-peers.sh [build-dir]     (default: build-bench)
#   RUNS=3 bench/run-script-peers.sh          (fewer runs per measure, for a quick look)
#   ONLY=fib,join bench/run-script-peers.sh   (some workloads: fib, loop, text, join, sort,
#                                             copypos)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build-bench}
RUNS=${RUNS:-5}
ONLY=${ONLY:-fib,loop,text,join,sort,copypos}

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

declare -A label=([fib]=Fib27 [loop]=Loop10M [text]=Text1MB [join]=Join10K [sort]=Sort100K
                  [copypos]=CopyPos200K)
filter=""
for k in ${ONLY//,/ }; do filter+="${filter:+|}${label[$k]}"; done
BENCH="$BUILD/bench_ScriptBench" FILTER="^RunProgram/($filter)_" RUNS=$RUNS ONLY=$ONLY \
  /usr/bin/python3 - <<'PY'
import json, os, statistics, subprocess, sys

RUNS = int(os.environ["RUNS"])
ONLY = os.environ["ONLY"].split(",")
# The value each program prints: fib(27), the sum of i mod 7 below ten million, the text's
# length, the length of the numbers 1 to 10000 each with a comma, the middle value of the sorted
# array, the sum of the places the pieces were found at.
EXPECTED = {"fib": "196418", "loop": "29999994", "text": "1000000", "join": "48894",
            "sort": "1070470491", "copypos": "2050000"}
PEERS = {"lua": ("lua5.4", "lua"), "mujs": ("mujs", "js"), "duk": ("duk", "js")}

def workload_ms(cmd, expected):
    """Runs a peer's program: checks the result it prints first, returns the time it prints."""
    p = subprocess.run(cmd, capture_output=True)
    if p.returncode != 0:
        sys.exit("%s failed: %s" % (" ".join(cmd), p.stderr.decode(errors="replace").strip()))
    out = p.stdout.decode().split()
    if len(out) != 2 or out[0] != expected:
        sys.exit("%s printed %r, not %s and a time" % (" ".join(cmd), out, expected))
    return float(out[1])

def ours_ms():
    """One run of our benchmark: the median of its repetitions (each a compile and one run)."""
    p = subprocess.run([os.environ["BENCH"], "--benchmark_format=json",
                        "--benchmark_filter=" + os.environ["FILTER"]], capture_output=True)
    if p.returncode != 0:
        sys.exit("bench_ScriptBench failed: %s" % p.stderr.decode(errors="replace").strip())
    got = {}
    for b in json.loads(p.stdout)["benchmarks"]:
        if b.get("error_occurred"):
            sys.exit("%s: %s" % (b["name"], b.get("error_message", "failed")))
        if b.get("aggregate_name") != "median":
            continue
        scale = {"ms": 1.0, "us": 1e-3, "ns": 1e-6, "s": 1e3}[b.get("time_unit", "ns")]
        got[b["run_name"].split("/")[1]] = b["cpu_time"] * scale
    return got

# The sides take turns, one run each, so that a change in the machine's load meets them all.
runs = {}
for r in range(RUNS):
    for name, t in ours_ms().items():
        runs.setdefault(name, []).append(t)
    for k in ONLY:
        for who, (exe, ext) in PEERS.items():
            cmd = [exe, "bench/scripts/%s.%s" % (k, ext)]
            runs.setdefault((who, k), []).append(workload_ms(cmd, EXPECTED[k]))
med = {key: max(statistics.median(v), 0.001) for key, v in runs.items()}
peers = {key: v for key, v in med.items() if isinstance(key, tuple)}
ours = {key: v for key, v in med.items() if not isinstance(key, tuple)}

kinds = {"fib": "Fib27", "loop": "Loop10M", "text": "Text1MB", "join": "Join10K",
         "sort": "Sort100K", "copypos": "CopyPos200K"}
dialects = ["ZoraduZivede", "RppIvuzor", "RuzuzUvorov", "JScript"]
print("ms of the workload alone, first run after compiling or loading, median of %d rounds"
      % RUNS)
print("(ours and lua5.4: processor time; mujs, duktape: wall clock, their only clock)")
print("%-22s %10s   %-22s %-22s %-22s" % ("program", "ours ms", "lua5.4 ms (ratio)",
                                          "mujs ms (ratio)", "duktape ms (ratio)"))
for k, label in kinds.items():
    if k not in ONLY:
        continue
    for d in dialects:
        t = ours.get(label + "_" + d)
        if t is None:
            continue
        cols = ["%9.1f (%6.2fx)" % (peers[w, k], t / peers[w, k]) for w in ("lua", "mujs", "duk")]
        print("%-22s %10.1f   %-22s %-22s %-22s" % (label + " " + d, t, *cols))
PY
