#!/usr/bin/env python3
"""The boundary check refuses each kind of violation planted in a small tree (and in the real
one), and lets through what is allowed. Violations are planted through the check's overlay, so
each tree is listed and read once.

    CheckBoundaryTest.py <source folder>
"""
import json
import os
import shutil
import sys
import tempfile

src = os.path.realpath(sys.argv[1])
sys.path.insert(0, os.path.join(src, "scripts"))
import check_boundary  # noqa: E402

work = tempfile.mkdtemp()
failures = 0


def write(path, *lines):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


# A tree that passes: a public header, an internal one, platform code and tests that may see the
# backends, a subsystem that uses only the public header, a benchmark peer on Qt; its libraries
# and their links are the real ones.
small = os.path.join(work, "small")
shutil.copy(os.path.join(src, "CMakeLists.txt"), os.path.join(work, "CMakeLists.txt"))
write(os.path.join(small, "platform/graphics/Graphics.h"), "#pragma once",
      "// Pixels stay behind a private implementation.", "class TBitmap { struct TImpl; TImpl* FImpl; };")
write(os.path.join(small, "platform/graphics/internal/BitmapPixels.h"), "#pragma once", "#include <QImage>",
      '#include "platform/graphics/Graphics.h"', "const QImage& BitmapPixels(TBitmap& B);")
write(os.path.join(small, "platform/graphics/Bitmap.cpp"), "#include <QPainter>", "#include <hb.h>",
      '#include "platform/graphics/internal/BitmapPixels.h"')
write(os.path.join(small, "report/model/document/Picture.cpp"), '#include "platform/graphics/Graphics.h"')
write(os.path.join(small, "tests/platform/graphics/BitmapTest.cpp"), "#include <QImage>",
      '#include "platform/graphics/internal/BitmapPixels.h"')
write(os.path.join(small, "tests/report/model/PictureTest.cpp"), '#include "platform/graphics/Graphics.h"')
write(os.path.join(small, "bench/peers/QtPainterPeer.cpp"), "#include <QPainter>")
shutil.copy(os.path.join(src, "CMakeLists.txt"), os.path.join(small, "CMakeLists.txt"))
trees = {}


def expect(name, want, text, overlay=None, root=small, build=None):
    global failures
    tree = trees.setdefault(root, check_boundary.Tree(root))
    status, out = check_boundary.check(root, build, overlay or {}, tree)
    ok = (status == 0) if want == "pass" else (status == 1)
    if text and text not in out:
        ok = False
    if ok:
        print("ok   " + name)
    else:
        print("FAIL %s (wanted %s, exit %d)" % (name, want, status))
        print("\n".join("     " + line for line in out.split("\n")))
        failures += 1


def lines(*text):
    return "\n".join(text)


expect("clean-tree", "pass", "boundary check passed")
expect("qt-include-in-report", "fail", "report/model/document/Picture.cpp:2:#include <QImage>",
       {"report/model/document/Picture.cpp": "#include <QImage>"})
expect("harfbuzz-include-in-app", "fail", "app/Shaping.cpp:1:", {"app/Shaping.cpp": "#include <hb-ot.h>"})
expect("freetype-include-in-report-test", "fail", "tests/report/model/PictureTest.cpp",
       {"tests/report/model/PictureTest.cpp": "#include <ft2build.h>"})
expect("internal-include-in-report", "fail", "platform internal/ headers included outside platform/",
       {"report/model/document/Picture.cpp": '#include "platform/graphics/internal/BitmapPixels.h"'})
expect("internal-include-in-bench-peer", "fail", "bench/peers/QtPainterPeer.cpp",
       {"bench/peers/QtPainterPeer.cpp": '#include "platform/text/internal/Shaper.h"'})
expect("qt-name-in-public-header", "fail", "platform/graphics/Graphics.h:4:QImage& Pixels();",
       {"platform/graphics/Graphics.h": "QImage& Pixels();"})
expect("qt-forward-declaration-in-public-header", "fail", "backend names in public platform headers",
       {"platform/graphics/Graphics.h": "class QPainter;"})
expect("harfbuzz-name-in-public-header", "fail", "platform/text/TextEngine.h:1:",
       {"platform/text/TextEngine.h": "hb_font_t* Font();"})
expect("freetype-name-in-public-header", "fail", "FT_Face", {"platform/text/FontData.h": "FT_Face Face;"})
expect("fontconfig-name-in-public-header", "fail", "FcPattern", {"platform/text/FontData.h": "FcPattern* P;"})
expect("fribidi-name-in-public-header", "fail", "FriBidiLevel", {"platform/text/Bidi.h": "FriBidiLevel L;"})
expect("qt-include-in-public-header", "fail", "public platform headers including backend or internal/ headers",
       {"platform/ui/controls/MessageBoxes.h": "#include <QString>"})
expect("internal-include-in-public-header", "fail", "platform/ui/controls/MessageBoxes.h:1:",
       {"platform/ui/controls/MessageBoxes.h": '#include "platform/graphics/internal/BitmapPixels.h"'})
expect("qt-name-in-internal-header", "pass", "boundary check passed",
       {"platform/graphics/internal/DcQt.h": "QPainter* DcPainter(HDC DC);"})
expect("qt-include-in-platform-test", "pass", "boundary check passed",
       {"tests/platform/graphics/BitmapTest.cpp": "#include <QPainter>"})
expect("plain-words-in-public-header", "pass", "boundary check passed",
       {"platform/graphics/Graphics.h": "// Qt's AlignRight means the left edge on a right-to-left painter."})

# Every library the build links that is not ours: one header of each, refused in app/ and in
# report/, taken in platform/ where it belongs there; a backend the check learns of without a
# header here fails this test.
header_of = {"Qt": "QPainter", "HarfBuzz": "hb-subset.h", "FriBidi": "fribidi.h", "FreeType": "ft2build.h",
             "fontconfig": "fontconfig/fontconfig.h", "libxml2": "libxml/tree.h", "mdbtools": "mdbsql.h",
             "freexl": "freexl.h", "chmlib": "chm_lib.h", "CUPS": "cups/cups.h", "libjpeg": "jpeglib.h",
             "zlib": "zlib.h", "Google Test": "gtest/gtest.h", "Google Benchmark": "benchmark/benchmark.h",
             "giflib": "gif_lib.h", "libxlsxwriter": "xlsxwriter.h"}
unknown = sorted(b.name for b in check_boundary.BACKENDS if b.name not in header_of)
if unknown:
    print("FAIL backends without a planted header: " + ", ".join(unknown))
    failures += 1
for backend in check_boundary.BACKENDS:
    header = header_of.get(backend.name)
    if not header:
        continue
    for planted in ("app/Planted.cpp", "report/export/Planted.cpp"):
        expect("%s-include-in-%s" % (backend.name, planted.split("/")[0]), "fail",
               "%s:1:#include <%s> (%s: only in" % (planted, header, backend.name),
               {planted: "#include <%s>" % header})
    if "platform/" in backend.places:
        expect("%s-include-in-platform" % backend.name, "pass", "boundary check passed",
               {"platform/graphics/Bitmap.cpp": "#include <%s>" % header})
# The places outside platform/ that BACKENDS names, and their edges.
expect("zlib-include-in-report-model", "pass", "boundary check passed",
       {"report/model/document/Picture.cpp": "#include <zlib.h>",
        "tests/report/model/base/CompressionTest.cpp": "#include <zlib.h>"})
expect("zlib-include-in-report-export", "fail", "report/export/PdfDocument.cpp:1:#include <zlib.h>",
       {"report/export/PdfDocument.cpp": "#include <zlib.h>"})
expect("zlib-include-in-report-engine-test", "fail", "tests/report/engine/PagesTest.cpp:1:",
       {"tests/report/engine/PagesTest.cpp": "#include <zlib.h>"})
expect("test-and-benchmark-frameworks-in-their-folders", "pass", "boundary check passed",
       {"tests/report/model/PictureTest.cpp": "#include <gtest/gtest.h>",
        "bench/StartupBench.cpp": "#include <benchmark/benchmark.h>",
        "bench/peers/GifPeer.cpp": lines("#include <gif_lib.h>", "#include <xlsxwriter.h>")})
expect("test-framework-in-platform", "fail", "platform/rtl/Planted.cpp:1:#include <gtest/gtest.h>",
       {"platform/rtl/Planted.cpp": "#include <gtest/gtest.h>"})
expect("benchmark-framework-in-tests", "fail", "tests/support/Planted.cpp:1:",
       {"tests/support/Planted.cpp": "#include <benchmark/benchmark.h>"})
expect("gif-peer-outside-the-peers", "fail", "bench/GifBench.cpp:1:#include <gif_lib.h>",
       {"bench/GifBench.cpp": "#include <gif_lib.h>"})
expect("cups-include-in-a-comment-of-app", "fail", "app/Printing.cpp:1:",
       {"app/Printing.cpp": "// #include <cups/cups.h> would do"})
expect("own-header-named-like-a-backend", "pass", "boundary check passed",
       {"app/Program.cpp": '#include "platform/graphics/JpegImage.h"'})
for name, text in [("libxml2", "xmlDocPtr Doc;"), ("mdbtools", "MdbHandle* Db;"), ("freexl", "int freexl_open();"),
                   ("chmlib", "chmFile* File;"), ("CUPS", "cups_dest_t* Dest;"),
                   ("libjpeg", "jpeg_decompress_struct* J;"), ("zlib", "z_stream Stream;")]:
    expect("%s-name-in-public-header" % name, "fail", "platform/graphics/Graphics.h:4:" + text,
           {"platform/graphics/Graphics.h": text})

# What the build links: a backend linked by a library outside its places, or a library the check
# does not know, is refused; each in a tree whose CMakeLists.txt is the real one plus that link.
with open(os.path.join(src, "CMakeLists.txt")) as f:
    real_cmake = f.read()
for name, extra, want, text in [
        ("jpeg-linked-by-app", "target_link_libraries(app_core PRIVATE JPEG::JPEG)", "fail",
         "app_core (app/) links JPEG::JPEG (libjpeg: only in platform/, tests/platform/)"),
        ("zlib-linked-by-report-export", "target_link_libraries(report_export PRIVATE ZLIB::ZLIB)", "fail",
         "report_export (report/export/) links ZLIB::ZLIB (zlib: only in"),
        ("cups-linked-by-an-app-test", "tessor_test(test_app_printing tests/app/printing app_core Cups::Cups)", "fail",
         "test_app_printing (tests/app/printing/) links Cups::Cups"),
        ("unknown-library-linked", "target_link_libraries(chrome PRIVATE PkgConfig::GTK3)", "fail",
         "chrome links PkgConfig::GTK3, which is no library of ours and no backend the boundary check knows"),
        ("qt-linked-by-a-platform-test", "tessor_test(test_platform_more tests/platform/more platform_ui Qt6::Gui)",
         "pass", "boundary check passed")]:
    tree = os.path.join(work, "links-" + name)
    write(os.path.join(tree, "CMakeLists.txt"), real_cmake, extra)
    expect(name, want, text, root=tree)

# The layers: only headers of the file's own library and of those below it.
expect("rtl-including-report", "fail",
       'platform/rtl/Clock.cpp:1:#include "report/model/document/Report.h" (report_model is not below platform_rtl)',
       {"platform/rtl/Clock.cpp": '#include "report/model/document/Report.h"'})
expect("os-including-graphics", "fail", "platform/os/Registry.cpp:1:",
       {"platform/os/Registry.cpp": '#include "platform/graphics/Graphics.h"'})
expect("classes-header-including-ui", "fail", "platform/classes/Lists.h:1:",
       {"platform/classes/Lists.h": '#include "platform/ui/controls/Forms.h"'})
expect("drawing-including-grid", "fail", "drawing/MarkupText.cpp:1:",
       {"drawing/MarkupText.cpp": '#include "grid/core/model/StringGrid.h"'})
expect("chrome-including-dropdown", "fail", "(dropdown is not below chrome)",
       {"chrome/Ribbon.cpp": '#include "dropdown/edit/DropDownEdit.h"'})
expect("grid-core-including-grid-paint", "fail", "grid/core/model/StringGrid.h:1:",
       {"grid/core/model/StringGrid.h": '#include "gridpaint/GridPainting.h"'})
expect("report-script-including-report-model", "fail", "(report_model is not below report_script)",
       {"report/script/Parser.cpp": '#include "report/model/document/Report.h"'})
expect("report-model-including-report-script", "pass", "boundary check passed",
       {"report/model/document/Picture.cpp": '#include "report/script/Parser.h"'})
expect("report-script-including-report-bindings", "fail", "(report_bindings is not below report_script)",
       {"report/script/Parser.cpp": '#include "report/bindings/FormsBindings.h"'})
expect("report-script-including-the-window-layer", "fail", "(platform_ui is not below report_script)",
       {"report/script/Parser.cpp": '#include "platform/ui/controls/Forms.h"'})
expect("report-bindings-including-script-and-window-layer", "pass", "boundary check passed",
       {"report/bindings/FormsBindings.cpp": lines('#include "report/script/Parser.h"',
                                                   '#include "platform/ui/controls/Forms.h"')})
expect("report-model-including-report-bindings", "pass", "boundary check passed",
       {"report/model/document/Picture.cpp": '#include "report/bindings/BindingSupport.h"'})
expect("grid-paint-including-dropdown-and-platform", "pass", "boundary check passed",
       {"gridpaint/Cells.cpp": lines('#include "dropdown/edit/DropDownEdit.h"', '#include "chrome/Ribbon.h"',
                                     '#include "platform/print/Printers.h"')})
expect("report-including-grid", "fail", "report/engine/Engine.cpp:1:",
       {"report/engine/Engine.cpp": "#include <grid/core/model/StringGrid.h>"})
expect("report-including-app", "fail", "report/model/document/Picture.cpp:2:",
       {"report/model/document/Picture.cpp": '#include "app/MainWindow.h"'})
expect("library-including-tests", "fail", "(tests/ is not below app_core)",
       {"app/Program.cpp": '#include "tests/support/TestSupport.h"'})
expect("app-including-every-layer", "pass", "boundary check passed",
       {"app/Program.cpp": lines('#include "report/export/PdfExport.h"', '#include "gridpaint/GridPainting.h"',
                                 '#include "drawing/MarkupText.h"',
                                 '#include "platform/rtl/Strings.h"')})
expect("test-including-app", "pass", "boundary check passed",
       {"tests/report/model/PictureTest.cpp": '#include "app/MainWindow.h"'})
expect("bench-including-app", "pass", "boundary check passed", {"bench/StartupBench.cpp": '#include "app/Program.h"'})

# Rooms, in a tree of their own whose library is split into three, lowest first.
rooms = os.path.join(work, "rooms")
write(os.path.join(rooms, "CMakeLists.txt"), "tessor_library(base base)", "tessor_library(grid grid base)",
      "tessor_library(top top grid)", "tessor_rooms(grid model input printing)")
write(os.path.join(rooms, "grid/model/Cells.h"), "#pragma once", '#include "base/Strings.h"')
write(os.path.join(rooms, "grid/input/Keys.cpp"), '#include "grid/model/Cells.h"', '#include "grid/input/Keys.h"')
write(os.path.join(rooms, "grid/printing/Print.cpp"), '#include "grid/input/Keys.h"', '#include "grid/model/Cells.h"')
write(os.path.join(rooms, "top/App.cpp"), '#include "grid/printing/Print.h"')
expect("rooms-in-order", "pass", "boundary check passed", root=rooms)
expect("room-including-a-later-room", "fail",
       'grid/model/Cells.h:3:#include "grid/printing/Print.h" (grid/printing/ is not below grid/model/)',
       {"grid/model/Cells.h": '#include "grid/printing/Print.h"'}, root=rooms)
expect("room-including-its-library-outside-the-rooms", "fail", "(grid/Old.h is not below grid/input/)",
       {"grid/input/Keys.cpp": '#include "grid/Old.h"'}, root=rooms)
expect("file-outside-the-rooms", "fail", "grid/Loose.cpp: outside the rooms of grid (model, input, printing)",
       {"grid/Loose.cpp": '#include "grid/model/Cells.h"'}, root=rooms)
expect("room-including-a-higher-library", "fail", "(top is not below grid)",
       {"grid/printing/Print.cpp": '#include "top/App.h"'}, root=rooms)


# Include paths, from a build folder's compile commands: one entry per (target, file, flags).
def commands(folder, *entries):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "compile_commands.json"), "w") as f:
        json.dump([{"directory": folder, "command": "/usr/bin/c++ -I%s %s -c %s" % (work, flags, path), "file": path,
                    "output": "CMakeFiles/%s.dir/%s.o" % (target, os.path.basename(path))}
                   for target, path, flags in entries], f, indent=1)


def unity(folder, target, *files):
    """A unity unit of Target in the build folder Folder that includes Files; its path."""
    unit = os.path.join(folder, "CMakeFiles", target + ".dir", "Unity", "unity_0_cxx.cxx")
    write(unit, *('#include "%s"' % f for f in files))
    return unit


qt = "/usr/include/x86_64-linux-gnu/qt6"
b = os.path.join(work, "build-report")
commands(b, ("report_model", os.path.join(small, "report/model/document/Picture.cpp"), "-isystem %s/QtGui" % qt))
expect("include-path-in-report", "fail", "report/model/document/Picture.cpp: -isystem " + qt, build=b)
b = os.path.join(work, "build-platform")
commands(b, ("platform_graphics", os.path.join(small, "platform/graphics/Bitmap.cpp"),
             "-I/usr/include/harfbuzz -isystem %s/QtGui" % qt))
expect("include-path-in-platform", "pass", "boundary check passed", build=b)
b = os.path.join(work, "build-unity-report")
commands(b, ("report_model", unity(b, "report_model", os.path.join(small, "report/model/document/Picture.cpp")),
             "-isystem %s/QtGui" % qt))
expect("unity-unit-of-report", "fail", "report/model/document/Picture.cpp: -isystem " + qt, build=b)
b = os.path.join(work, "build-unity-platform")
commands(b, ("platform_graphics", unity(b, "platform_graphics", os.path.join(small, "platform/graphics/Bitmap.cpp")),
             "-isystem %s/QtGui" % qt),
         ("platform_graphics", os.path.join(b, "CMakeFiles/platform_graphics.dir/cmake_pch.hxx.cxx"),
          "-isystem %s/QtGui" % qt))
expect("unity-and-pch-units-of-platform", "pass", "boundary check passed", build=b)
b = os.path.join(work, "build-pch-report")
commands(b, ("report_model", os.path.join(small, "report/model/document/Picture.cpp"), ""),
         ("report_model", os.path.join(b, "CMakeFiles/report_model.dir/cmake_pch.hxx.cxx"), "-isystem %s/QtGui" % qt))
expect("pch-unit-of-report", "fail", "CMakeFiles/report_model.dir/cmake_pch.hxx.cxx: -isystem " + qt, build=b)

# The real tree passes; with one planted violation it fails.
expect("real-tree", "pass", "boundary check passed", root=src)
expect("real-tree-with-planted-name", "fail", "platform/graphics/Graphics.h",
       {"platform/graphics/Graphics.h": "class QImage;"}, root=src)
expect("real-tree-with-planted-upward-include", "fail", "drawing/MiniHtml.cpp",
       {"drawing/MiniHtml.cpp": '#include "grid/core/model/StringGrid.h"'}, root=src)

# The report model's rooms: the base reaches neither the document nor the run, the document not
# the run; the run sees both below it.
expect("report-model-base-including-the-document", "fail",
       'report/model/base/StringTable.cpp:%d:#include "report/model/document/Report.h" '
       "(report/model/document/ is not below report/model/base/)" % (
           len(trees[src].lines("report/model/base/StringTable.cpp")) + 1),
       {"report/model/base/StringTable.cpp": '#include "report/model/document/Report.h"'}, root=src)
expect("report-model-base-header-including-the-run", "fail", "report/model/base/MemoText.h",
       {"report/model/base/MemoText.h": '#include "report/model/run/ReportRun.h"'}, root=src)
expect("report-model-document-including-the-run", "fail",
       "(report/model/run/ is not below report/model/document/)",
       {"report/model/document/Report.cpp": '#include "report/model/run/TemplateInheritance.h"'}, root=src)
expect("report-model-run-including-the-document-and-the-base", "pass", "boundary check passed",
       {"report/model/run/ReportRun.cpp": lines('#include "report/model/document/Report.h"',
                                                '#include "report/model/base/XmlDocument.h"')}, root=src)
expect("report-model-file-outside-its-rooms", "fail", "report/model/Report.cpp: outside the rooms of report_model",
       {"report/model/Report.cpp": ""}, root=src)

# The drop-down editors' rooms: the edit knows no kind (the unit that registers kinds stands
# among them), the shared parts no kind, a kind not the grid's wrappers.
expect("dropdown-edit-including-a-kind", "fail",
       "(dropdown/kinds/ is not below dropdown/edit/)",
       {"dropdown/edit/DropDownEdit.cpp": '#include "dropdown/kinds/MemoDropDown.h"'}, root=src)
expect("dropdown-edit-including-the-shared-parts", "fail", "dropdown/edit/DropDownEdit.h",
       {"dropdown/edit/DropDownEdit.h": '#include "dropdown/parts/ItemAppearance.h"'}, root=src)
expect("dropdown-parts-including-a-kind", "fail", "(dropdown/kinds/ is not below dropdown/parts/)",
       {"dropdown/parts/ItemSelector.h": '#include "dropdown/kinds/CalculatorDropDown.h"'}, root=src)
expect("dropdown-kind-including-the-grid-wrappers", "fail", "(dropdown/grid/ is not below dropdown/kinds/)",
       {"dropdown/kinds/GridDropDown.cpp": '#include "dropdown/grid/GridEditorWrappers.h"'}, root=src)
expect("dropdown-grid-wrappers-including-every-room", "pass", "boundary check passed",
       {"dropdown/grid/GridEditorWrappers.cpp": lines('#include "dropdown/kinds/MemoDropDown.h"',
                                                      '#include "dropdown/parts/ItemSelector.h"',
                                                      '#include "dropdown/edit/DropDownEdit.h"')}, root=src)

# Every room of the real tree refuses an include from the room after it (the last room, one
# from a library above its own).
with open(os.path.join(src, "CMakeLists.txt")) as f:
    layers = check_boundary.Layers(f.read())
for lib, order in sorted(layers.rooms.items()):
    folder = layers.folder_of[lib]
    above = next((other for other, f in sorted(layers.folder_of.items()) if lib in layers.below(other)), None)
    for i, name in enumerate(order):
        planted = folder + name + "/PlantedUpward.cpp"
        if i + 1 < len(order):
            target = folder + order[i + 1] + "/Above.h"
        elif above:
            target = layers.folder_of[above] + "Above.h"
        else:
            continue
        expect("real-room-%s-%s-including-above" % (lib, name), "fail", planted + ":1:",
               {planted: '#include "%s"' % target}, root=src)
    expect("real-rooms-of-%s-hold-every-file" % lib, "fail", "outside the rooms of " + lib,
           {folder + "Loose.cpp": ""}, root=src)

shutil.rmtree(work, ignore_errors=True)
if failures:
    print("%d case(s) failed" % failures)
    sys.exit(1)
print("all cases passed")
