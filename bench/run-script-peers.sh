#!/bin/bash
# Runs the script engine's benchmark beside Debian's embeddable interpreters (lua5.4, mujs,
# duktape) on the same programs in one run and prints the times and the ratios (our time over
# the peer's: below 1 means faster). The peers are needed for this benchmark only; they are
# installed here when missing, not by the project's setup.
#
#   bench/run-script-peers.sh [build-dir]     (default: build-bench)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build-bench}

missing=()
command -v lua5.4 >/dev/null || missing+=(lua5.4)
command -v mujs >/dev/null || missing+=(mujs)
command -v duk >/dev/null || missing+=(duktape)
if ((${#missing[@]})); then
  echo "Installing the benchmark's peers: ${missing[*]}"
  apt-get install -y "${missing[@]}" >/dev/null
fi

if [ ! -x "$BUILD/bench_ScriptBench" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSOR_BUILD_TESTS=OFF \
        -DTESSOR_BUILD_BENCH=ON >/dev/null
  cmake --build "$BUILD" -j4 --target bench_ScriptBench >/dev/null
fi

best() {  # best of three runs of a program that prints its own milliseconds
  local b=""
  for _ in 1 2 3; do
    local t
    t=$("$@" | tail -1)
    if [ -z "$b" ] || awk "BEGIN{exit !($t < $b)}"; then b=$t; fi
  done
  echo "$b"
}

declare -A peer
for k in fib loop text; do
  peer[lua,$k]=$(best lua5.4 bench/scripts/$k.lua)
  peer[mujs,$k]=$(best mujs bench/scripts/$k.js)
  peer[duk,$k]=$(best duk bench/scripts/$k.js)
done

json=$("$BUILD/bench_ScriptBench" --benchmark_format=json --benchmark_min_time=0.5 2>/dev/null)

PEERS="lua=${peer[lua,fib]},${peer[lua,loop]},${peer[lua,text]};mujs=${peer[mujs,fib]},${peer[mujs,loop]},${peer[mujs,text]};duk=${peer[duk,fib]},${peer[duk,loop]},${peer[duk,text]}" \
python3 - "$json" <<'PY'
import json, os, sys
data = json.loads(sys.argv[1])
ours = {}
for b in data["benchmarks"]:
    name = b["name"].split("/")[-1]
    ours[name] = b["cpu_time"] if b.get("time_unit") == "ms" else b["cpu_time"] / 1e6
peers = {}
for part in os.environ["PEERS"].split(";"):
    who, vals = part.split("=")
    peers[who] = dict(zip(["fib", "loop", "text"], map(float, vals.split(","))))
kinds = {"fib": "Fib27", "loop": "LoopMod7", "text": "Text100k"}
dialects = ["ZoraduZivede", "RppIvuzor", "RuzuzUvorov", "JScript"]
print("%-22s %10s   %-26s %-26s %-26s" % ("program", "ours ms", "lua5.4 ms (ratio)", "mujs ms (ratio)", "duktape ms (ratio)"))
for k, label in kinds.items():
    for d in dialects:
        t = ours.get(label + "_" + d)
        if t is None:
            continue
        cols = []
        for who in ["lua", "mujs", "duk"]:
            p = peers[who][k]
            cols.append("%8.1f (%6.2fx)" % (p, t / p if p > 0 else float("inf")))
        print("%-22s %10.1f   %-26s %-26s %-26s" % (label + " " + d, t, *cols))
c = [b for b in data["benchmarks"] if b["name"].startswith("BM_Compile5000Lines")]
if c:
    print("compile of a %d-line script: %.1f ms" % (int(c[0].get("lines", 0)), c[0]["cpu_time"]))
PY
