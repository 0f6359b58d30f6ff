#!/usr/bin/env python3
"""The backend boundary and the layers, checked on the sources (and a build's compile commands).

The backend boundary: every library the build links that is not ours (BACKENDS below) is a
backend, and the check knows each by its link names, its headers and its names:
 - only platform/ and its tests include a backend's headers, except where BACKENDS names another
   place with the reason (Qt in the benchmark peers, zlib in the report model, the test and
   benchmark frameworks in tests/ and bench/ only);
 - only platform/ and the places named link a backend (the tessor_library calls of
   CMakeLists.txt), and every library linked is one the check knows;
 - only platform/ and its tests include a platform internal/ header;
 - a public platform header (one not under an internal/ folder) includes neither, and names no
   backend type, not even in a comment.
The C and C++ standard libraries and the system's own interfaces (POSIX, iconv, the dynamic
loader) are no backends.
The layers: a file of a library includes only headers of its own library and of the libraries
it links, directly or through others, as CMakeLists.txt links them (platform/rtl below
platform/classes ... below drawing/ below grid/ below report/ below app/). Every library sees the
whole source root, so without this only discipline would keep a lower layer from reaching up.
Tests and benchmarks may include anything.
Rooms: a library whose folder is split into topic folders lists them, lowest first, in a
tessor_rooms(<target> <room>...) call of CMakeLists.txt; a file of one room includes only headers
of its own room and of the rooms before it, and every file of the library lies in a room.
With a build folder it also checks, from its compile_commands.json, that nothing outside
platform/ and those tests is compiled with a backend's include path.

    check_boundary.py [--root DIR] [--build DIR]

DIR defaults to the repository holding this script. In a git checkout the files git knows
(tracked or not ignored) are checked; elsewhere every file under DIR. check() is the same check
for a caller in this process (the tests plant violations through its overlay).
"""
import json
import os
import re
import subprocess
import sys

PLATFORM = ("platform/", "tests/platform/")


class Backend:
    """A library the build links that is not ours. Links: its link names in CMakeLists.txt;
    Headers: the start of its headers' paths; Names: its types and functions, which a public
    platform header may not name; Places: the folders whose files may include its headers (and
    whose libraries may link it), each outside platform/ with the reason."""

    def __init__(self, name, links, headers, names=None, places=None):
        self.name = name
        self.links = re.compile(r"(%s)$" % links)
        self.headers = headers
        self.names = names
        self.places = dict(places) if places is not None else {p: "" for p in PLATFORM}

    def allowed(self, path):
        return path.startswith(tuple(self.places))

    def where(self):
        return ", ".join(self.places)


BACKENDS = [
    Backend("Qt", r"Qt6::\w+", r"Q[A-Za-z]+|Qt[A-Za-z]*/",
            r"Q[A-Z]\w*|Qt::|Qt[A-Z]\w*|qreal|qu?int(8|16|32|64)?|qsizetype",
            {"platform/": "", "tests/platform/": "",
             "bench/peers/": "a benchmark runs Qt's own writer, painter or widget beside ours"}),
    Backend("HarfBuzz", r"PkgConfig::HARFBUZZ(_SUBSET)?", r"hb[-.]|harfbuzz", r"hb_\w+|HB_[A-Z0-9_]+"),
    Backend("FriBidi", r"PkgConfig::FRIBIDI", r"fribidi", r"FriBidi\w*|fribidi_\w+|FRIBIDI_\w+"),
    Backend("FreeType", r"PkgConfig::FREETYPE", r"ft2build|freetype", r"FT_\w+"),
    Backend("fontconfig", r"PkgConfig::FONTCONFIG", r"fontconfig", r"Fc[A-Z]\w*"),
    Backend("libxml2", r"PkgConfig::LIBXML2", r"libxml/", r"xml[A-Z]\w*|XML_[A-Z0-9_]+"),
    Backend("mdbtools", r"Opened::MdbSql", r"mdbtools|mdbsql", r"Mdb[A-Z]\w*|mdb_\w+|MDB_[A-Z0-9_]+"),
    Backend("freexl", r"Opened::FreeXl", r"freexl", r"freexl_\w+|FREEXL_\w+|FreeXL\w*"),
    Backend("chmlib", r"Opened::Chm", r"chm_lib|lzx\.h", r"chmFile|chmUnitInfo|chm_\w+|CHM_[A-Z0-9_]+"),
    Backend("CUPS", r"Opened::Cups|Cups::Cups", r"cups/", r"cups_\w+|ipp_\w+|http_t|CUPS_[A-Z0-9_]+"),
    Backend("libjpeg", r"JPEG::JPEG", r"jpeglib|jerror|jconfig|jmorecfg",
            r"jpeg_\w+|j_(de)?compress_ptr|JSAMP\w+|JDIMENSION|JPEG_[A-Z0-9_]+"),
    Backend("zlib", r"ZLIB::ZLIB", r"zlib\.h|zconf\.h", r"z_stream\w*|gzFile|Bytef|uLongf|Z_[A-Z_]+",
            {"platform/": "", "tests/platform/": "",
             "report/model/": "report_model links zlib for its compression (Compression.h) and stream checksum",
             "tests/report/model/": "the compression tests read and write streams with zlib itself"}),
    Backend("Google Test", r"GTest::\w+", r"gtest/|gmock/", places={"tests/": "the test framework"}),
    Backend("Google Benchmark", r"benchmark::\w+", r"benchmark/", places={"bench/": "the benchmark framework"}),
    Backend("giflib", r"GIF::GIF", r"gif_lib", places={"bench/peers/": "a peer of the GIF encoder's benchmark"}),
    Backend("libxlsxwriter", r"PkgConfig::XLSXWRITER", r"xlsxwriter",
            places={"bench/peers/": "a peer of the spreadsheet export's benchmark"}),
]
INCLUDE_OF = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')
BACKEND_INCLUDE = re.compile(r'#\s*include\s*[<"](%s)' % "|".join(b.headers for b in BACKENDS))
INTERNAL_INCLUDE = re.compile(r'#\s*include\s*[<"][^">]*platform/([^">]*/)?internal/')
BACKEND_NAME = re.compile(r'\b(%s)\b|\bq[A-Z][a-z]\w*\s*\(' % "|".join(b.names for b in BACKENDS if b.names),
                          re.ASCII)


def backend_of_header(path):
    """The backend whose header Path is, or None."""
    return next((b for b in BACKENDS if re.match(r"(%s)" % b.headers, path)), None)


def backend_of_link(word):
    """The backend a link name of CMakeLists.txt stands for, or None."""
    return next((b for b in BACKENDS if b.links.match(word)), None)
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')
SOURCE = re.compile(r'\.(h|hpp|cpp|cc)$')


class Tree:
    """The source files under a root, read once; Overlay adds lines to files (new or not)."""

    def __init__(self, root):
        self.root = os.path.realpath(root)
        self._names = None
        self._texts = {}

    def names(self):
        if self._names is None:
            self._names = sorted(set(self._list()))
        return self._names

    def _list(self):
        try:
            top = subprocess.run(["git", "rev-parse", "--show-toplevel"], cwd=self.root, capture_output=True,
                                 text=True).stdout.strip()
        except OSError:
            top = ""
        if top and os.path.realpath(top) == self.root:
            out = subprocess.run(["git", "ls-files", "--cached", "--others", "--exclude-standard", "--",
                                  "*.h", "*.hpp", "*.cpp", "*.cc"], cwd=self.root, capture_output=True,
                                 text=True, check=True).stdout
            return [n for n in out.split("\n") if n and os.path.isfile(os.path.join(self.root, n))]
        found = []
        for folder, dirs, files in os.walk(self.root):
            dirs.sort()
            for f in files:
                if SOURCE.search(f):
                    found.append(os.path.relpath(os.path.join(folder, f), self.root))
        return found

    def lines(self, name):
        text = self._texts.get(name)
        if text is None:
            try:
                with open(os.path.join(self.root, name), errors="replace") as f:
                    text = f.read().split("\n")
            except OSError:
                text = []
            if text and text[-1] == "":
                text.pop()
            self._texts[name] = text
        return text


def _scan(tree, overlay, names, pattern):
    hits = []
    for name in names:
        for n, line in enumerate(_lines(tree, overlay, name), 1):
            if pattern.search(line):
                hits.append("%s:%d:%s" % (name, n, line))
    return hits


def _lines(tree, overlay, name):
    extra = overlay.get(name)
    return tree.lines(name) + extra.split("\n") if extra is not None else tree.lines(name)


class Layers:
    """The libraries of CMakeLists.txt: folders, links and rooms."""

    def __init__(self, cmake_text):
        text = re.sub(r"#[^\n]*", "", cmake_text)
        self.folder_of, self.links, self.rooms = {}, {}, {}
        for call, args in re.findall(r"\b(tessor_library|tessor_rooms|add_library|target_link_libraries)\s*\(([^)]*)\)",
                                     text):
            words = args.split()
            if not words or words[0].startswith("$"):
                continue
            target, rest = words[0], words[1:]
            if call == "tessor_rooms":
                self.rooms[target] = rest
                continue
            if call == "tessor_library":
                self.folder_of[target] = rest[0].rstrip("/") + "/"
                rest = rest[1:]
            self.links.setdefault(target, set()).update(
                w for w in rest if w not in ("PUBLIC", "PRIVATE", "INTERFACE", "STATIC"))
        # Libraries not ours, by the targets linking them (test programs' folders are their
        # tessor_test folders): target -> (folder or None, link names).
        imported = re.compile(r"[A-Za-z0-9_]+::[A-Za-z0-9_]+")
        self.external = {}
        for target, words in self.links.items():
            found = {w for w in words if imported.fullmatch(w)}
            if found:
                self.external[target] = (self.folder_of.get(target), found)
        for args in re.findall(r"\btessor_test\s*\(([^)]*)\)", text):
            words = args.split()
            found = {w for w in words[2:] if imported.fullmatch(w)}
            if len(words) > 1 and found:
                self.external[words[0]] = (words[1].rstrip("/") + "/", found)
        # A file belongs to the library of the longest folder holding it.
        self.folders = sorted(self.folder_of.items(), key=lambda kv: -len(kv[1]))
        # Headers named from the source root; tests/ and bench/ are no library's to include.
        self.roots = {f.split("/")[0] for f in self.folder_of.values()} | {"tests", "bench"}
        self._below = {}

    def library(self, path):
        return next((t for t, f in self.folders if path.startswith(f)), None)

    def below(self, target):
        if target not in self._below:
            seen, todo = set(), [target]
            while todo:
                for t in self.links.get(todo.pop(), ()):
                    if t not in seen:
                        seen.add(t)
                        todo.append(t)
            self._below[target] = seen
        return self._below[target]

    def room(self, lib, path):
        """The room of a path inside a library with rooms: its place in the list and its folder."""
        rest = path[len(self.folder_of[lib]):]
        name = rest.split("/")[0] if "/" in rest else None
        order = self.rooms[lib]
        return (order.index(name), self.folder_of[lib] + name + "/") if name in order else (None, None)

    def violations(self, tree, overlay, names):
        out = []
        for f in names:
            lib = self.library(f)
            if not lib:
                continue
            allowed = self.below(lib) | {lib}
            own_room, own_folder = self.room(lib, f) if lib in self.rooms else (None, None)
            if lib in self.rooms and own_room is None:
                out.append("%s: outside the rooms of %s (%s)" % (f, lib, ", ".join(self.rooms[lib])))
            for n, line in enumerate(_lines(tree, overlay, f), 1):
                m = INCLUDE.match(line)
                if not m or m.group(1).split("/")[0] not in self.roots:
                    continue
                other = self.library(m.group(1))
                if other not in allowed:
                    out.append("%s:%d:%s (%s is not below %s)" % (f, n, line, other or m.group(1).split("/")[0] + "/", lib))
                elif other == lib and own_room is not None:
                    their_room, their_folder = self.room(lib, m.group(1))
                    if their_room is None or their_room > own_room:
                        out.append("%s:%d:%s (%s is not below %s)" % (f, n, line, their_folder or m.group(1), own_folder))
        return out


def _compile_command_violations(db, src):
    """Translation units of this tree outside platform/, its tests and bench/peers/, with the backend
    include paths they are compiled with. A unity unit of the build compiles the files it includes;
    a precompiled-header unit goes with its target's files."""
    allowed = ("platform/", "tests/platform/", "bench/peers/")
    backend = re.compile(r"(-I|-isystem\s*)\S*(qt6|QtCore|QtGui|harfbuzz|fribidi|freetype2|fontconfig|libxml2)\b")
    with open(db) as f:
        entries = json.load(f)

    def target_of(e):
        m = re.search(r"CMakeFiles/([^/]+)\.dir/", e.get("output", "") + " " + e["file"])
        return m.group(1) if m else None

    def path_of(e):
        return os.path.realpath(os.path.join(e.get("directory", ""), e["file"]))

    def rel(p):
        return os.path.relpath(p, src)

    def sources(entry):
        path = path_of(entry)
        if not re.search(r"/Unity/unity_[^/]*$", path):
            return [path]
        try:
            with open(path, errors="replace") as f:
                text = f.read()
        except OSError:
            return []
        return [os.path.realpath(os.path.join(os.path.dirname(path), f))
                for f in re.findall(r'#\s*include\s*"([^"]+)"', text)]

    def outside_files(entry):
        return [r for r in map(rel, sources(entry))
                if not r.startswith("..") and not r.startswith(allowed) and "cmake_pch" not in r]

    # A target's precompiled-header unit is as allowed as the target's own sources.
    outside = {target_of(e) for e in entries if outside_files(e)}
    bad = []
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
            bad.append(name + ": " + " ".join(found))
    return bad


ANY_INCLUDE = re.compile(r'#\s*include\s*[<"]([^">]+)[">]')


def _backend_includes(tree, overlay, names):
    """Includes of a backend's headers outside its places (an include in a comment counts too)."""
    hits = []
    for name in names:
        for n, line in enumerate(_lines(tree, overlay, name), 1):
            for path in ANY_INCLUDE.findall(line):
                b = backend_of_header(path)
                if b and not b.allowed(name):
                    hits.append("%s:%d:%s (%s: only in %s)" % (name, n, line, b.name, b.where()))
    return hits


def _backend_links(layers):
    """Libraries not ours that a library of a folder outside their places links, and link names
    that are no library of ours and no backend the check knows."""
    hits = []
    for target, (folder, words) in sorted(layers.external.items()):
        for word in sorted(words):
            b = backend_of_link(word)
            if b is None:
                hits.append("%s links %s, which is no library of ours and no backend the boundary check knows "
                            "(BACKENDS in scripts/check_boundary.py)" % (target, word))
            elif folder and not b.allowed(folder):
                hits.append("%s (%s) links %s (%s: only in %s)" % (target, folder, word, b.name, b.where()))
    return hits


def check(root, build=None, overlay=None, tree=None):
    """Runs every check; returns (exit status, report). Overlay maps a file to lines added to it
    (a file it names need not exist); Tree is a Tree of Root kept between calls."""
    overlay = overlay or {}
    tree = tree or Tree(root)
    names = sorted(set(tree.names()) | set(overlay))
    report = []

    def section(title, hits):
        if hits:
            report.append(title)
            report.extend("  " + h for h in hits)

    section("backend headers included outside the places allowed them:", _backend_includes(tree, overlay, names))
    section("platform internal/ headers included outside platform/:",
            _scan(tree, overlay, [n for n in names if not re.match(r"(platform|tests/platform)/", n)],
                  INTERNAL_INCLUDE))
    public = [n for n in names if re.match(r"platform/.*\.(h|hpp)$", n) and not re.search(r"(^|/)internal/", n)]
    both = re.compile(BACKEND_INCLUDE.pattern + "|" + INTERNAL_INCLUDE.pattern)
    section("public platform headers including backend or internal/ headers:", _scan(tree, overlay, public, both))
    section("backend names in public platform headers:", _scan(tree, overlay, public, BACKEND_NAME))

    cmake = os.path.join(tree.root, "CMakeLists.txt")
    if not os.path.isfile(cmake):
        return 2, "no CMakeLists.txt in %s: the layers cannot be checked" % tree.root
    with open(cmake) as f:
        layers = Layers(f.read())
    section("libraries linked that are not ours, where they are not allowed or not known:", _backend_links(layers))
    section("headers included from a library that is not below the including one:",
            layers.violations(tree, overlay, names))

    if build:
        db = os.path.join(build, "compile_commands.json")
        if not os.path.isfile(db):
            return 2, "\n".join(report + ["no " + db])
        section("compiled with a backend's include path outside platform/:",
                _compile_command_violations(db, tree.root))

    if report:
        return 1, "\n".join(report)
    return 0, "boundary check passed"


def main(argv):
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    build = None
    args = list(argv)
    while args:
        if args[0] in ("--root", "--build") and len(args) > 1:
            if args[0] == "--root":
                root = args[1]
            else:
                build = args[1]
            args = args[2:]
        else:
            print("usage: check-boundary.sh [--root DIR] [--build DIR]", file=sys.stderr)
            return 2
    status, report = check(root, build)
    print(report, file=sys.stderr if status == 2 else sys.stdout)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
