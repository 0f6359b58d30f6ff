#!/usr/bin/env bash
# The boundary check refuses each kind of violation planted in a small tree (and in a copy of
# the real one), and lets through what is allowed.
#
#   CheckBoundaryTest.sh <source folder>
set -uo pipefail

src=$(cd "${1:?source folder}" && pwd -P)
check="$src/scripts/check-boundary.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A tree that passes: a public header, an internal one, platform code and tests that may see
# the backends, a subsystem that uses only the public header, a benchmark peer on Qt; its
# libraries and their links are the real ones.
base() {
  local t="$1"
  mkdir -p "$t"/platform/graphics/internal "$t"/report/model "$t"/tests/platform/graphics \
           "$t"/tests/report/model "$t"/bench/peers
  cp "$src/CMakeLists.txt" "$t"/
  printf '%s\n' '#pragma once' '// Pixels stay behind a private implementation.' \
    'class TBitmap { struct TImpl; TImpl* FImpl; };' > "$t"/platform/graphics/Graphics.h
  printf '%s\n' '#pragma once' '#include <QImage>' '#include "platform/graphics/Graphics.h"' \
    'const QImage& BitmapPixels(TBitmap& B);' > "$t"/platform/graphics/internal/BitmapPixels.h
  printf '%s\n' '#include <QPainter>' '#include <hb.h>' '#include "platform/graphics/internal/BitmapPixels.h"' \
    > "$t"/platform/graphics/Bitmap.cpp
  printf '%s\n' '#include "platform/graphics/Graphics.h"' > "$t"/report/model/Picture.cpp
  printf '%s\n' '#include <QImage>' '#include "platform/graphics/internal/BitmapPixels.h"' \
    > "$t"/tests/platform/graphics/BitmapTest.cpp
  printf '%s\n' '#include "platform/graphics/Graphics.h"' > "$t"/tests/report/model/PictureTest.cpp
  printf '%s\n' '#include <QPainter>' > "$t"/bench/peers/QtPainterPeer.cpp
}

# expect <name> <pass|fail> <text the output must hold> <file> <line to append> [extra args]
expect() {
  local name="$1" want="$2" text="$3" file="$4" line="$5"
  shift 5
  local t="$work/$name"
  base "$t"
  if [ -n "$file" ]; then
    mkdir -p "$(dirname "$t/$file")"
    printf '%s\n' "$line" >> "$t/$file"
  fi
  local out rc
  out=$(bash "$check" --root "$t" "$@" 2>&1)
  rc=$?
  local ok=1
  if [ "$want" = pass ] && [ "$rc" -ne 0 ]; then ok=0; fi
  if [ "$want" = fail ] && [ "$rc" -ne 1 ]; then ok=0; fi
  if [ -n "$text" ] && ! grep -qF -- "$text" <<<"$out"; then ok=0; fi
  if [ "$ok" = 1 ]; then
    echo "ok   $name"
  else
    echo "FAIL $name (wanted $want, exit $rc)"
    sed 's/^/     /' <<<"$out"
    failures=$((failures + 1))
  fi
}

expect clean-tree pass "boundary check passed" "" ""
expect qt-include-in-report fail "report/model/Picture.cpp:2:#include <QImage>" \
  report/model/Picture.cpp '#include <QImage>'
expect harfbuzz-include-in-app fail "app/Shaping.cpp:1:" app/Shaping.cpp '#include <hb-ot.h>'
expect freetype-include-in-report-test fail "tests/report/model/PictureTest.cpp" \
  tests/report/model/PictureTest.cpp '#include <ft2build.h>'
expect internal-include-in-report fail "platform internal/ headers included outside platform/" \
  report/model/Picture.cpp '#include "platform/graphics/internal/BitmapPixels.h"'
expect internal-include-in-bench-peer fail "bench/peers/QtPainterPeer.cpp" \
  bench/peers/QtPainterPeer.cpp '#include "platform/text/internal/Shaper.h"'
expect qt-name-in-public-header fail "platform/graphics/Graphics.h:4:QImage& Pixels();" \
  platform/graphics/Graphics.h 'QImage& Pixels();'
expect qt-forward-declaration-in-public-header fail "backend names in public platform headers" \
  platform/graphics/Graphics.h 'class QPainter;'
expect harfbuzz-name-in-public-header fail "platform/text/TextEngine.h:1:" \
  platform/text/TextEngine.h 'hb_font_t* Font();'
expect freetype-name-in-public-header fail "FT_Face" platform/text/FontData.h 'FT_Face Face;'
expect fontconfig-name-in-public-header fail "FcPattern" platform/text/FontData.h 'FcPattern* P;'
expect fribidi-name-in-public-header fail "FriBidiLevel" platform/text/Bidi.h 'FriBidiLevel L;'
expect qt-include-in-public-header fail "public platform headers including backend or internal/ headers" \
  platform/ui/Dialogs.h '#include <QString>'
expect internal-include-in-public-header fail "platform/ui/Dialogs.h:1:" \
  platform/ui/Dialogs.h '#include "platform/graphics/internal/BitmapPixels.h"'
expect qt-name-in-internal-header pass "boundary check passed" \
  platform/graphics/internal/DcQt.h 'QPainter* DcPainter(HDC DC);'
expect qt-include-in-platform-test pass "boundary check passed" \
  tests/platform/graphics/BitmapTest.cpp '#include <QPainter>'
expect plain-words-in-public-header pass "boundary check passed" \
  platform/graphics/Graphics.h "// Qt's AlignRight means the left edge on a right-to-left painter."

# The layers: only headers of the file's own library and of those below it.
expect rtl-including-report fail "platform/rtl/Clock.cpp:1:#include \"report/model/Report.h\" (report_model is not below platform_rtl)" \
  platform/rtl/Clock.cpp '#include "report/model/Report.h"'
expect os-including-graphics fail "platform/os/Registry.cpp:1:" \
  platform/os/Registry.cpp '#include "platform/graphics/Graphics.h"'
expect classes-header-including-ui fail "platform/classes/Lists.h:1:" \
  platform/classes/Lists.h '#include "platform/ui/Forms.h"'
expect drawing-including-grid fail "drawing/MarkupText.cpp:1:" \
  drawing/MarkupText.cpp '#include "grid/core/StringGrid.h"'
expect chrome-including-dropdown fail "(dropdown is not below chrome)" \
  chrome/Ribbon.cpp '#include "dropdown/DropDown.h"'
expect grid-core-including-grid-paint fail "grid/core/StringGrid.h:1:" \
  grid/core/StringGrid.h '#include "grid/paint/GridPainting.h"'
expect report-script-including-report-model fail "(report_model is not below report_script)" \
  report/script/Parser.cpp '#include "report/model/Report.h"'
expect report-including-grid fail "report/engine/Engine.cpp:1:" \
  report/engine/Engine.cpp '#include <grid/core/StringGrid.h>'
expect report-including-app fail "report/model/Picture.cpp:2:" \
  report/model/Picture.cpp '#include "app/MainWindow.h"'
expect library-including-tests fail "(tests/ is not below app_core)" \
  app/Program.cpp '#include "tests/support/TestSupport.h"'
expect report-model-including-report-script pass "boundary check passed" \
  report/model/Picture.cpp '#include "report/script/Parser.h"'
expect grid-paint-including-dropdown-and-platform pass "boundary check passed" \
  grid/paint/Cells.cpp "$(printf '%s\n' '#include "dropdown/DropDown.h"' '#include "chrome/Ribbon.h"' \
                                       '#include "platform/print/Printers.h"')"
expect app-including-every-layer pass "boundary check passed" \
  app/Program.cpp "$(printf '%s\n' '#include "report/export/PdfExport.h"' '#include "grid/paint/GridPainting.h"' \
                                     '#include "drawing/MarkupText.h"' '#include "platform/rtl/Strings.h"')"
expect test-including-app pass "boundary check passed" \
  tests/report/model/PictureTest.cpp '#include "app/MainWindow.h"'
expect bench-including-app pass "boundary check passed" bench/StartupBench.cpp '#include "app/Program.h"'

# Include paths, from a build folder's compile commands: one entry per <target> <file> <flags>.
commands() {
  local dir="$1" sep=""
  shift
  mkdir -p "$dir"
  {
    echo "["
    while [ $# -gt 0 ]; do
      printf '%s{\n  "directory": "%s",\n  "command": "/usr/bin/c++ -I%s %s -c %s",\n  "file": "%s",\n  "output": "%s"\n}\n' \
        "$sep" "$dir" "$work" "$3" "$2" "$2" "CMakeFiles/$1.dir/$(basename "$2").o"
      sep=","
      shift 3
    done
    echo "]"
  } > "$dir/compile_commands.json"
}
# A unity unit of Target in the build folder Dir that includes Files; prints its path.
unity() {
  local dir="$1" target="$2"
  shift 2
  mkdir -p "$dir/CMakeFiles/$target.dir/Unity"
  printf '#include "%s"\n' "$@" > "$dir/CMakeFiles/$target.dir/Unity/unity_0_cxx.cxx"
  echo "$dir/CMakeFiles/$target.dir/Unity/unity_0_cxx.cxx"
}
qt=/usr/include/x86_64-linux-gnu/qt6
commands "$work/build-report" report_model "$work/include-path-in-report/report/model/Picture.cpp" "-isystem $qt/QtGui"
expect include-path-in-report fail "report/model/Picture.cpp: -isystem $qt" "" "" --build "$work/build-report"
commands "$work/build-platform" platform_graphics "$work/include-path-in-platform/platform/graphics/Bitmap.cpp" \
  "-I/usr/include/harfbuzz -isystem $qt/QtGui"
expect include-path-in-platform pass "boundary check passed" "" "" --build "$work/build-platform"
b="$work/build-unity-report"
commands "$b" report_model "$(unity "$b" report_model "$work/unity-unit-of-report/report/model/Picture.cpp")" "-isystem $qt/QtGui"
expect unity-unit-of-report fail "report/model/Picture.cpp: -isystem $qt" "" "" --build "$b"
b="$work/build-unity-platform"
commands "$b" platform_graphics "$(unity "$b" platform_graphics "$work/unity-unit-of-platform/platform/graphics/Bitmap.cpp")" \
  "-isystem $qt/QtGui" platform_graphics "$b/CMakeFiles/platform_graphics.dir/cmake_pch.hxx.cxx" "-isystem $qt/QtGui"
expect unity-and-pch-units-of-platform pass "boundary check passed" "" "" --build "$b"
b="$work/build-pch-report"
commands "$b" report_model "$work/pch-unit-of-report/report/model/Picture.cpp" "" \
  report_model "$b/CMakeFiles/report_model.dir/cmake_pch.hxx.cxx" "-isystem $qt/QtGui"
expect pch-unit-of-report fail "CMakeFiles/report_model.dir/cmake_pch.hxx.cxx: -isystem $qt" "" "" --build "$b"

# The real tree, copied, passes; with one planted violation it fails.
real="$work/real"
mkdir -p "$real"
(cd "$src" && find platform drawing grid chrome dropdown report app bench tests -type f \
   \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' \) -print0 2>/dev/null | xargs -0 cp --parents -t "$real")
cp "$src/CMakeLists.txt" "$real"/
if out=$(bash "$check" --root "$real" 2>&1); then
  echo "ok   real-tree"
else
  echo "FAIL real-tree"; sed 's/^/     /' <<<"$out"; failures=$((failures + 1))
fi
echo 'class QImage;' >> "$real/platform/graphics/Graphics.h"
if out=$(bash "$check" --root "$real" 2>&1); then
  echo "FAIL real-tree-with-planted-name (passed)"; failures=$((failures + 1))
elif grep -qF "platform/graphics/Graphics.h" <<<"$out"; then
  echo "ok   real-tree-with-planted-name"
else
  echo "FAIL real-tree-with-planted-name"; sed 's/^/     /' <<<"$out"; failures=$((failures + 1))
fi

echo '#include "grid/core/StringGrid.h"' >> "$real/drawing/MiniHtml.cpp"
if out=$(bash "$check" --root "$real" 2>&1); then
  echo "FAIL real-tree-with-planted-upward-include (passed)"; failures=$((failures + 1))
elif grep -qF "drawing/MiniHtml.cpp" <<<"$out"; then
  echo "ok   real-tree-with-planted-upward-include"
else
  echo "FAIL real-tree-with-planted-upward-include"; sed 's/^/     /' <<<"$out"; failures=$((failures + 1))
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "all cases passed"
