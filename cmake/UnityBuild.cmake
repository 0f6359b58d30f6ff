# Unity builds: each library and test program compiled a batch of files at a time, so the
# headers a batch shares are read, and their inline code compiled, once per batch instead of
# once per file. A test build is built cold in CI, so it is on there by default; while editing a
# few files and building often, -DTESSOR_UNITY=OFF recompiles only those files.
option(TESSOR_UNITY "Compile the libraries and test programs in batches of files" ${TESSOR_BUILD_TESTS})
set(TESSOR_UNITY_BATCH 8 CACHE STRING "Source files per unity batch")
set(CMAKE_UNITY_BUILD ${TESSOR_UNITY})
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${TESSOR_UNITY_BATCH})
# The files of a batch are included into one unit, so to g++ they are headers: a test fixture in
# an anonymous namespace would be reported as a base "whose type uses the anonymous namespace",
# which it is in a file of its own.
if(TESSOR_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-subobject-linkage)
endif()

# Files compiled on their own, outside the batches. Each defines in an anonymous namespace (or
# brings in with a using-directive) a name that another file of its library or test program
# defines too, so the two cannot share a unit. Most of them are copies of one helper: once
# there is one copy, the file can go back into its batch.
set(TESSOR_UNITY_SKIP
  # platform
  platform/rtl/CodePages.cpp              # TSingleByteCodePage (also in CodePageTables.cpp)
  platform/rtl/Val.cpp                    # IsBlank
  platform/classes/FilerComponents.cpp    # MaxNesting
  platform/classes/FormText.cpp           # MaxNesting, IsIdentStart, IsIdentChar
  platform/classes/TypInfoAccess.cpp      # IsOrdinalKind, IsStringKind
  platform/classes/Variants.cpp           # TextOf
  platform/graphics/DcDraw.cpp            # Live
  platform/graphics/DcText.cpp            # Live
  platform/gdiplus/GdiPlusGraphics.cpp    # LivePen, LiveBrush, LiveImage
  platform/gdiplus/GdiPlusImage.cpp       # LiveImage
  platform/gdiplus/TiffDecoder.cpp        # TEntry, and its TReader against the class library's
  platform/ui/standard/MemoWindowClass.cpp # DirectionOf
  # subsystems
  drawing/GdiPlusHelpers.cpp              # HookToken
  drawing/GdiPlusPictureContainer.cpp     # AsciiUpper
  drawing/HtmlPictures.cpp                # TPictureItem of two containers
  drawing/MiniHtml.cpp                    # AsciiUpper, AsciiUpperStr
  chrome/MenuAppearance.cpp               # TAntiAlias of the menus against the GDI+ support's
  report/model/ReportComponents.cpp       # BoolText
  report/bindings/DialogBindings.cpp        # binding helpers
  report/bindings/FormsBindings.cpp         # ReadClassProp, WriteClassProp
  report/bindings/GraphicsBindings.cpp      # ReadClassProp, WriteClassProp
  report/bindings/IniBindings.cpp           # ReadClassProp
  report/script/SystemFunctions.cpp       # MaxArrayElements
  report/engine/PageFlow.cpp              # IsA
  report/engine/PagePrinting.cpp          # RoundPx
  report/engine/PreviewControl.cpp        # RoundPx
  report/engine/PrinterLayer.cpp          # ObjectId
  report/engine/PrintDialog.cpp           # ObjectId, CurrentPrinter
  app/InvoiceFile.cpp                     # IsAllDigits
  app/MainWindow.cpp                      # Find
  # tests
  tests/app/InvoiceFileTest.cpp           # S
  tests/app/MainWindowTest.cpp            # Bytes
  tests/app/PreparedTexts.cpp             # the report's haLeft against the grid's
  tests/app/ReportBindingTest.cpp         # the report's haLeft against the grid's
  tests/app/SettingsStoreTest.cpp         # stand-ins named after platform classes
  tests/chrome/MenuStylerTest.cpp         # TAntiAlias of the menus against the GDI+ support's
  tests/report/export/PdfOutlineTest.cpp  # TItem
  tests/report/export/PdfSecurityTest.cpp # RunTool
  tests/report/export/PdfTextTest.cpp     # RunTool
)
list(TRANSFORM TESSOR_UNITY_SKIP PREPEND ${CMAKE_SOURCE_DIR}/)
set_source_files_properties(${TESSOR_UNITY_SKIP} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
