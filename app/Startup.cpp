#include "app/Startup.h"

#include <cstddef>
#include <iterator>

#include "app/MainWindow.h"
#include "app/SettingsStore.h"
#include "chrome/AdvPopupMenu.h"
#include "chrome/SplashScreen.h"
#include "drawing/GdiPlusUnit.h"
#include "drawing/HtmlPictures.h"
#include "dropdown/edit/DropDownUnits.h"
#include "grid/core/model/StringGrid.h"
#include "gridpaint/GridLooks.h"
#include "gridpaint/GridPainting.h"
#include "chrome/EllipsisLabel.h"
#include "chrome/ThemeApi.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/text/TextEngine.h"
#include "report/engine/MessageLoop.h"
#include "report/engine/PreparedPages.h"
#include "report/engine/ReportEngine.h"
#include "report/engine/PreviewControl.h"
#include "report/engine/ProgressWindow.h"
#include "report/model/document/DialogForms.h"
#include "report/export/ExportStrings.h"
#include "report/export/HtmlExport.h"
#include "report/export/ImageExport.h"
#include "report/export/XlsExport.h"
#include "report/export/PdfExportFilter.h"
#include "report/export/RtfExport.h"
#include "report/model/document/LibraryStartup.h"
#include "platform/os/WordServer.h"
#include "platform/ui/controls/Forms.h"
#include "report/model/base/StringTable.h"
#include "report/bindings/BindingModules.h"
#include "report/script/Grammars.h"
#include "report/script/ScriptProgram.h"

namespace {

// The string table cannot see the script library: it hands the script messages over through
// this setter, so it must be in place before the first table is loaded.
void InstallScriptMessageSetter() {
  SetScriptMessageSetter(
      [](const String& Key, const String& Text) { SetScriptMessageText(Key, Text); });
}
void RemoveScriptMessageSetter() { SetScriptMessageSetter(nullptr); }

struct TUnitStep {
  void (*Init)();
  void (*Done)();  // nullptr: nothing to undo
};

const TUnitStep StartupUnits[] = {
    {InitClassesUnit, DoneClassesUnit},
    {InitSettingsStoreUnit, nullptr},
    {InitializeTextEngine, nullptr},
    {InitGraphicsUnit, DoneGraphicsUnit},
    {RegisterHTMLPictureClasses, nullptr},
    {InitUiUnit, DoneUiUnit},
    {InitGdiPlusUnit, DoneGdiPlusUnit},
    {RegisterSplashScreenClasses, nullptr},
    {InitGridUnit, DoneGridUnit},
    // The word processor the grid writes its documents through.
    {InitWordServer, DoneWordServer},
    {InitGridPaintUnit, DoneGridPaintUnit},
    {InitGridLooksUnit, DoneGridLooksUnit},
    {InitThemeApiUnit, DoneThemeApiUnit},
    {RegisterEllipsLabel, nullptr},
    {InitAdvMenusUnit, DoneAdvMenusUnit},
    // Drop-down editors build on the grid looks and the chrome styles above.
    {InitDropDownUnit, DoneDropDownUnit},
    {InitCalculatorDropDownUnit, nullptr},
    {InitTimePickerDropDownUnit, nullptr},
    {InitColorPickerDropDownUnit, nullptr},
    {InitDetailDropDownUnit, nullptr},
    {InitImagePickerDropDownUnit, nullptr},
    {InitMultiColumnDropDownUnit, nullptr},
    {InitGridDropDownUnit, nullptr},
    {InstallScriptMessageSetter, RemoveScriptMessageSetter},
    // The dialect grammars; the system functions are the first binding module of every script.
    {InitScriptEngineUnit, nullptr},
    // The host libraries' binding modules; the report library enters its own among them.
    {InitScriptBindingsUnit, DoneScriptBindingsUnit},
    {frxrcClassInitialize, frxResFinalize},
    {InitExportStringsUnit, DoneExportStringsUnit},
    {InitReportLibrary, DoneReportLibrary},
    {InitDialogFormsUnit, DoneDialogFormsUnit},
    {InitPreparedPagesUnit, DonePreparedPagesUnit},
    {InitReportEngineUnit, DoneReportEngineUnit},
    {InitProgressWindowUnit, DoneProgressWindowUnit},
    {InitPreviewUnit, DonePreviewUnit},
    // Reports prepare from the message loop and let it run during long work.
    {InitMessageLoopUnit, DoneMessageLoopUnit},
    {InitPdfExportUnit, DonePdfExportUnit},
    {InitHtmlExportUnit, DoneHtmlExportUnit},
    {InitImageExportUnit, DoneImageExportUnit},
    {InitXlsExportUnit, DoneXlsExportUnit},
    {InitRtfExportUnit, DoneRtfExportUnit},
    // The application's own windows and controls.
    {InitTessorWindowsUnit, nullptr},
};

size_t Initialized = 0;  // how many steps of StartupUnits ran

}  // namespace

void InitializeUnits() {
  try {
    while (Initialized < std::size(StartupUnits)) {
      StartupUnits[Initialized].Init();
      ++Initialized;
    }
  } catch (...) {
    FinalizeUnits();
    throw;
  }
}

void FinalizeUnits() {
  while (Initialized > 0) {
    --Initialized;
    if (StartupUnits[Initialized].Done) StartupUnits[Initialized].Done();
  }
}
