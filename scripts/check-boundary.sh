#!/usr/bin/env bash
# The backend boundary (Qt, HarfBuzz, FriBidi, FreeType, fontconfig, libxml2, mdbtools, freexl):
#  - only platform/, its tests and the benchmark peers (bench/peers/) include backend headers;
#  - only platform/ and its tests include a platform internal/ header;
#  - a public platform header (one not under an internal/ folder) includes neither, and names
#    no backend type, not even in a comment.
# The layers: a file of a library includes only headers of its own library and of the libraries
# it links, directly or through others, as CMakeLists.txt links them (platform/rtl below
# platform/classes ... below drawing/ below grid/ below report/ below app/). Every library sees
# the whole source root, so without this only discipline would keep a lower layer from reaching
# up. Tests and benchmarks may include anything.
# With a build folder it also checks, from its compile_commands.json, that nothing outside
# platform/ and those tests is compiled with a backend's include path.
#
#   check-boundary.sh [--root DIR] [--build DIR]
#
# DIR defaults to the repository holding this script. In a git checkout the files git knows
# (tracked or not ignored) are checked; elsewhere every file under DIR.
set -euo pipefail

root="$(dirname "$0")/.."
build=""
while [ $# -gt 0 ]; do
  case "$1" in
    --root) root="$2"; shift 2 ;;
    --build) build="$2"; shift 2 ;;
    *) echo "usage: check-boundary.sh [--root DIR] [--build DIR]" >&2; exit 2 ;;
  esac
done
cd "$root"

sources() {
  if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$(pwd -P)" ]; then
    git ls-files --cached --others --exclude-standard -- '*.h' '*.hpp' '*.cpp' '*.cc'
  else
    find . -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \) | sed 's|^\./||'
  fi | sort -u | while IFS= read -r f; do [ -f "$f" ] && printf '%s\n' "$f"; done
}

backend_include='#\s*include\s*[<"](Q[A-Za-z]+|Qt[A-Za-z]*/|hb[-.]|harfbuzz|fribidi|ft2build|freetype|fontconfig|libxml/|mdbtools|mdbsql|freexl)'
internal_include='#\s*include\s*[<"][^">]*platform/([^">]*/)?internal/'
backend_name='\b(Q[A-Z]\w*|Qt::|Qt[A-Z]\w*|qreal|qu?int(8|16|32|64)?|qsizetype|hb_\w+|HB_[A-Z0-9_]+|FT_\w+|Fc[A-Z]\w*|FriBidi\w*|fribidi_\w+|FRIBIDI_\w+)\b|\bq[A-Z][a-z]\w*\s*\('

files=$(sources)
failed=0
# Lines matching $1 in the files listed on stdin, as file:line:text.
scan() { sed '/^$/d' | xargs -r -d '\n' grep -HnE "$1" || true; }
report() {
  echo "$1"
  printf '%s\n' "$2" | sed 's/^/  /'
  failed=1
}

outside=$(printf '%s\n' "$files" | grep -vE '^(platform|tests/platform|bench/peers)/' || true)
bad=$(printf '%s\n' "$outside" | scan "$backend_include")
[ -z "$bad" ] || report "backend headers included outside platform/:" "$bad"

outside=$(printf '%s\n' "$files" | grep -vE '^(platform|tests/platform)/' || true)
bad=$(printf '%s\n' "$outside" | scan "$internal_include")
[ -z "$bad" ] || report "platform internal/ headers included outside platform/:" "$bad"

public=$(printf '%s\n' "$files" | grep -E '^platform/.*\.(h|hpp)$' | grep -vE '(^|/)internal/' || true)
bad=$(printf '%s\n' "$public" | scan "$backend_include|$internal_include")
[ -z "$bad" ] || report "public platform headers including backend or internal/ headers:" "$bad"
bad=$(printf '%s\n' "$public" | scan "$backend_name")
[ -z "$bad" ] || report "backend names in public platform headers:" "$bad"

if [ ! -f CMakeLists.txt ]; then
  echo "no CMakeLists.txt in $(pwd): the layers cannot be checked" >&2
  exit 2
fi
# Each library's folder and what it links, read from the tessor_library(<target> <folder>
# <links>...), add_library and target_link_libraries calls of CMakeLists.txt; names that are no
# library of this tree (Qt6::Gui, ZLIB::ZLIB ...) do not matter here.
layers=$(cat <<'EOF'
import re, sys
text = re.sub(r"#[^\n]*", "", open("CMakeLists.txt").read())
folder_of, links = {}, {}
for call, args in re.findall(r"\b(tessor_library|add_library|target_link_libraries)\s*\(([^)]*)\)", text):
    words = args.split()
    if not words or words[0].startswith("$"):
        continue
    target, rest = words[0], words[1:]
    if call == "tessor_library":
        folder_of[target] = rest[0].rstrip("/") + "/"
        rest = rest[1:]
    links.setdefault(target, set()).update(w for w in rest if w not in ("PUBLIC", "PRIVATE", "INTERFACE", "STATIC"))
def below(target):
    seen, todo = set(), [target]
    while todo:
        for t in links.get(todo.pop(), ()):
            if t not in seen:
                seen.add(t)
                todo.append(t)
    return seen
# A file belongs to the library of the longest folder holding it.
folders = sorted(folder_of.items(), key=lambda kv: -len(kv[1]))
def library(path):
    return next((t for t, f in folders if path.startswith(f)), None)
# Headers named from the source root; tests/ and bench/ are no library's to include.
roots = {f.split("/")[0] for f in folder_of.values()} | {"tests", "bench"}
include = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')
for f in sys.stdin.read().split("\n"):
    lib = library(f) if f else None
    if not lib:
        continue
    allowed = below(lib) | {lib}
    for n, line in enumerate(open(f, errors="replace"), 1):
        m = include.match(line)
        if not m or m.group(1).split("/")[0] not in roots:
            continue
        other = library(m.group(1))
        if other not in allowed:
            print("%s:%d:%s (%s is not below %s)" % (f, n, line.rstrip("\n"), other or m.group(1).split("/")[0] + "/", lib))
EOF
)
bad=$(printf '%s\n' "$files" | python3 -c "$layers")
[ -z "$bad" ] || report "headers included from a library that is not below the including one:" "$bad"

if [ -n "$build" ]; then
  db="$build/compile_commands.json"
  if [ ! -f "$db" ]; then
    echo "no $db"
    exit 2
  fi
  # Translation units of this tree outside platform/, its tests and bench/peers/, with the
  # backend include paths they are compiled with. A unity unit of the build compiles the files it
  # includes; a precompiled-header unit goes with its target's files.
  src=$(pwd -P)
  bad=$(python3 - "$db" "$src" <<'EOF'
import json, os, re, sys
db, src = sys.argv[1], sys.argv[2]
allowed = ("platform/", "tests/platform/", "bench/peers/")
backend = re.compile(r"(-I|-isystem\s*)\S*(qt6|QtCore|QtGui|harfbuzz|fribidi|freetype2|fontconfig)\b")
entries = json.load(open(db))
target_of = lambda e: (re.search(r"CMakeFiles/([^/]+)\.dir/", e.get("output", "") + " " + e["file"]) or [None, None])[1]
path_of = lambda e: os.path.realpath(os.path.join(e.get("directory", ""), e["file"]))
rel = lambda p: os.path.relpath(p, src)
def sources(entry):
    """The files an entry compiles: a unity unit's are the files it includes."""
    path = path_of(entry)
    if not re.search(r"/Unity/unity_[^/]*$", path):
        return [path]
    try:
        text = open(path, errors="replace").read()
    except OSError:
        return []
    return [os.path.realpath(os.path.join(os.path.dirname(path), f)) for f in re.findall(r'#\s*include\s*"([^"]+)"', text)]
def outside_files(entry):
    return [r for r in map(rel, sources(entry))
            if not r.startswith("..") and not r.startswith(allowed) and "cmake_pch" not in r]
# A target's precompiled-header unit is as allowed as the target's own sources.
outside = {target_of(e) for e in entries if outside_files(e)}
for entry in entries:
    if "cmake_pch" in path_of(entry):
        if target_of(entry) not in outside:
            continue
        names = [rel(path_of(entry))]
    else:
        names = outside_files(entry)
        if not names:
            continue
    command = entry.get("command") or " ".join(entry.get("arguments", []))
    found = sorted(set(m.group(0) for m in backend.finditer(command)))
    for name in names if found else []:
        print(name + ": " + " ".join(found))
EOF
)
  [ -z "$bad" ] || report "compiled with a backend's include path outside platform/:" "$bad"
fi

if [ "$failed" -ne 0 ]; then
  exit 1
fi
echo "boundary check passed"
