/*
 * Brings up and takes down the state the whole report library shares. InitReportLibrary creates
 * the global objects first, then installs cursors, registers published properties and classes,
 * fills the registries and starts the drawing and script units. DoneReportLibrary undoes this and
 * leaves the global pointers null, so code that tests them keeps working after shutdown. One flag
 * pairs the two calls, and the class list and the cursor table each serve both directions, so an
 * entry added there is installed and removed without further edits. Two small numeric helpers
 * follow at the end.
 */
#include "report/model/document/LibraryStartup.h"

#include <cmath>
#include <vector>

#include "platform/classes/TypInfo.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/window/WindowFunctions.h"
#include "report/model/document/Bands.h"
#include "report/model/document/DataSets.h"
#include "report/model/document/DialogPage.h"
#include "report/model/document/EngineInterfaces.h"
#include "report/model/document/DotMatrix.h"
#include "report/model/document/LineView.h"
#include "report/model/base/MemoText.h"
#include "report/model/document/MemoViews.h"
#include "report/model/document/PictureView.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportComponents.h"
#include "report/model/document/ReportOptions.h"
#include "report/model/document/ReportPages.h"
#include "report/model/document/ReportRegistries.h"
#include "report/model/document/ReportStyles.h"
#include "report/model/document/ReportVariables.h"
#include "report/model/document/ScriptClasses.h"
#include "report/model/document/ShapeView.h"
#include "report/model/base/StringTable.h"
#include "report/model/document/Views.h"

TESSOR_IMPLEMENT_CLASS(TfrxFR2Events, TObject)

TCriticalSection* ReportLoadLock = nullptr;
TfrxGlobalDataSetList* GlobalDataSetList = nullptr;
TfrxVariables* GlobalVariables = nullptr;
TfrxFR2Events* CompatibilityEvents = nullptr;
TClass CompressorClassRef = nullptr;
TClass CrypterClassRef = nullptr;
TClass DesignerClassRef = nullptr;
String ConnectionsRegistryKey;

namespace {
// Set as the last step of InitReportLibrary and cleared as the first of DoneReportLibrary, so
// either call made out of turn returns at once.
bool Initialized = false;

// The report object classes stored reports name, in their order. Classes that other units of
// the model define join this list where they stand.
const std::vector<TClass>& ReportClasses() {
  // Built on the first call rather than during static initialisation, so the StaticClass calls do
  // not depend on the order in which units are initialised. Registration and unregistration walk
  // this same list.
  static const std::vector<TClass> list{
      TfrxChild::StaticClass(),         TfrxColumnFooter::StaticClass(),
      TfrxColumnHeader::StaticClass(),  TfrxCustomMemoView::StaticClass(),
      TfrxMasterData::StaticClass(),    TfrxDetailData::StaticClass(),
      TfrxSubdetailData::StaticClass(), TfrxDataBand4::StaticClass(),
      TfrxDataBand5::StaticClass(),     TfrxDataBand6::StaticClass(),
      TfrxDialogPage::StaticClass(),    TfrxFooter::StaticClass(),
      TfrxFrame::StaticClass(),         TfrxGroupFooter::StaticClass(),
      TfrxGroupHeader::StaticClass(),   TfrxHeader::StaticClass(),
      TfrxHighlight::StaticClass(),     TfrxLineView::StaticClass(),
      TfrxMemoView::StaticClass(),      TfrxOverlay::StaticClass(),
      TfrxPageFooter::StaticClass(),    TfrxPageHeader::StaticClass(),
      TfrxPictureView::StaticClass(),   TfrxReport::StaticClass(),
      TfrxReportPage::StaticClass(),    TfrxReportSummary::StaticClass(),
      TfrxReportTitle::StaticClass(),   TfrxShapeView::StaticClass(),
      TfrxSubreport::StaticClass(),     TfrxSysMemoView::StaticClass(),
      TfrxStyleItem::StaticClass(),     TfrxNullBand::StaticClass(),
      TfrxCustomLineView::StaticClass(), TfrxDataPage::StaticClass(),
  };
  return list;
}

void RegisterReportClasses() {
  for (TClass c : ReportClasses()) RegisterClass(c);
}


// Pairs each cursor id with the name of its resource.
const struct {
  Integer Id;
  const Char* Name;
} ReportCursors[] = {{crHand, u"frxHAND"}, {crZoom, u"frxZOOM"}, {crFormat, u"frxFORMAT"}};

}  // namespace

void InstallReportCursors() {
  if (!Screen) return;
  // LoadCursor gives null when the resource is missing; the slot of that id is then left as it
  // was.
  for (const auto& c : ReportCursors)
    if (HCURSOR cursor = LoadCursor(HInstance, c.Name)) Screen->SetCursors(c.Id, cursor);
}

void RemoveReportCursors() {
  if (!Screen) return;
  // The ids are reset whether or not their cursor could be loaded before.
  for (const auto& c : ReportCursors) Screen->SetCursors(c.Id, nullptr);
}

void InitReportLibrary() {
  if (Initialized) return;
  // The lock, the data set list and the variables exist before any registration step runs, so
  // those steps may use them.
  ReportLoadLock = new TCriticalSection();
  GlobalDataSetList = new TfrxGlobalDataSetList();
  GlobalVariables = new TfrxVariables();
  InstallReportCursors();
  ConnectionsRegistryKey = u"\\Software\\Dizu Vuzarir\\Connections";
  RegisterReportComponentProps();
  RegisterViewProps();
  RegisterShapeProps();
  RegisterPictureProps();
  RegisterMemoProps();
  RegisterLineProps();
  RegisterBandProps();
  RegisterPageProps();
  RegisterDialogPageProps();
  RegisterReportOptionsProps();
  RegisterStyleProps();
  RegisterReportProps();
  RegisterDataSetProps();
  RegisterEngineInterfaceProps();
  RegisterVariablesProps();
  RegisterReportClasses();
  InitReportRegistries();
  InitDrawTextUnit();
  InitDotMatrixUnit();
  ResourceTable()->UpdateFSResources();
  CompatibilityEvents = new TfrxFR2Events();
  InitReportScriptClasses();
  Initialized = true;
}

void DoneReportLibrary() {
  if (!Initialized) return;
  // Cleared before the teardown, which also lets a later InitReportLibrary build everything
  // afresh.
  Initialized = false;
  DoneReportScriptClasses();
  RemoveReportCursors();
  // FreeAndNil leaves null behind: a TReportLoadLock made after this point takes no lock instead
  // of entering a freed one.
  FreeAndNil(ReportLoadLock);
  FreeAndNil(GlobalVariables);
  FreeAndNil(GlobalDataSetList);
  FreeAndNil(CompatibilityEvents);
  ConnectionsRegistryKey.clear();
  // These units are closed in the reverse of the order in which InitReportLibrary opened them,
  // with the registries they followed closed last.
  DoneDotMatrixUnit();
  DoneDrawTextUnit();
  DoneReportRegistries();
  for (TClass c : ReportClasses()) UnRegisterClass(c);
}

// Scales, rounds to a whole number and scales back: 0.123456789 becomes 12345678.9, then 12345679,
// then 0.12345679. The handling of halves comes from nearbyint under the default rounding mode.
Extended RoundToEightPlaces(Extended x) { return std::nearbyint(x * 100000000.0L) / 100000000.0L; }

// The slack keeps decimal texts such as 1.0001 against 1 from counting as more than 0.0001
// apart through their binary representation.
bool FloatsDiffer(Extended a, Extended b) { return std::fabs(a - b) > 0.0001L + 1e-12L; }
