/*
 * Supplies the base behaviour of the engine, outline, page store, viewer, export filter and
 * designer. Operations that need a real implementation all raise through one helper, while the
 * shared links between the objects work already: finding a band by name, stopping a run, making
 * the outline and entering filters in the registry. Two pieces of state live outside the objects.
 * The outline factory has to be installed before a page store is constructed, and a per-thread
 * flag carries the wish for no registration from CreateNoRegister into the filter's constructor.
 */
#include "report/model/document/EngineInterfaces.h"

#include "report/model/document/Bands.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportOptions.h"
#include "report/model/document/ReportRegistries.h"

TESSOR_IMPLEMENT_CLASS(TfrxCustomEngine, TPersistent)
TESSOR_IMPLEMENT_CLASS(TfrxCustomOutline, TPersistent)
TESSOR_IMPLEMENT_CLASS(TfrxCustomPreviewPages, TObject)
TESSOR_IMPLEMENT_CLASS(TfrxCustomPreview, TCustomControl)
TESSOR_IMPLEMENT_CLASS(TfrxCustomExportFilter, TComponent)
TESSOR_IMPLEMENT_CLASS(TfrxCustomDesigner, TComponent)

namespace {

// Being noreturn, it lets functions with a result consist of this call alone. Raising at the call,
// where a pure virtual would forbid creating the class, allows a descendant to supply just the
// operations it uses.
[[noreturn]] void Abstract() { throw EAbstractError(u"Abstract Error"); }

// The static inside the function is built at first use, so the factory can be installed even from
// another unit's static initialisation.
TfrxOutlineFactory& OutlineFactory() {
  static TfrxOutlineFactory factory;
  return factory;
}

// Set while CreateNoRegister makes a filter: its base constructor takes it and clears it.
thread_local bool NextFilterUnregistered = false;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Engine

TfrxCustomEngine::TfrxCustomEngine(TfrxReport* AReport)
    : FNotifyList(std::make_unique<TList>()), FReport(AReport) {}

// Frees the notify list. The report and the prepared pages are plain pointers and stay with their
// owners.
TfrxCustomEngine::~TfrxCustomEngine() = default;

// From here to Run, the bodies stand in for operations a descendant provides; calling one it has
// not overridden raises EAbstractError.
void TfrxCustomEngine::EndPage() { Abstract(); }
void TfrxCustomEngine::NewColumn() { Abstract(); }
void TfrxCustomEngine::NewPage() { Abstract(); }
void TfrxCustomEngine::ShowBand(TfrxBand*) { Abstract(); }
// A descendant that overrides only one of the two ShowBand forms hides the other for calls made
// through its own type.
void TfrxCustomEngine::ShowBand(TClass) { Abstract(); }
Extended TfrxCustomEngine::HeaderHeight() { Abstract(); }
Extended TfrxCustomEngine::FooterHeight() { Abstract(); }
Extended TfrxCustomEngine::FreeSpace() { Abstract(); }
Variant TfrxCustomEngine::GetAggregateValue(const String&, const String&, TfrxBand*, Integer) {
  Abstract();
}
bool TfrxCustomEngine::Run() { Abstract(); }

// Read from the report's options at each call, not copied, so a change there shows at once.
// Without a report it is false.
bool TfrxCustomEngine::DoublePass() const {
  return FReport && FReport->EngineOptions()->DoublePass();
}

// An object of that name which is not a band also ends up as nullptr through the cast. ShowBand is
// called in either case, so an override has to accept nullptr.
void TfrxCustomEngine::ShowBandByName(const String& BandName) {
  TfrxComponent* found = FReport ? FReport->FindObject(BandName) : nullptr;
  ShowBand(dynamic_cast<TfrxBand*>(found));
}

// Only sets a mark and returns; the running code has to look at Terminated to come to a halt.
void TfrxCustomEngine::StopReport() {
  if (FReport) FReport->SetTerminated(true);
}

// ---------------------------------------------------------------------------------------------
// Outline

TfrxCustomOutline::TfrxCustomOutline(TfrxCustomPreviewPages* APreviewPages)
    : FPreviewPages(APreviewPages) {}

// The public Count goes through this function, so an outline that does not override it raises
// there too.
Integer TfrxCustomOutline::GetCount() { Abstract(); }
void TfrxCustomOutline::AddItem(const String&, Integer) { Abstract(); }
void TfrxCustomOutline::LevelDown(Integer) { Abstract(); }
void TfrxCustomOutline::LevelRoot() { Abstract(); }
void TfrxCustomOutline::LevelUp() { Abstract(); }
void TfrxCustomOutline::GetItem(Integer, String&, Integer&, Integer&) { Abstract(); }
void TfrxCustomOutline::ShiftItems(TfrxXMLItem*, Integer) { Abstract(); }
TfrxXMLItem* TfrxCustomOutline::GetCurPosition() { Abstract(); }

// Looked up through the page store each time, so it follows SetEngine and is nullptr until an
// engine has been set.
TfrxCustomEngine* TfrxCustomOutline::Engine() const {
  return FPreviewPages ? FPreviewPages->Engine() : nullptr;
}

// Affects stores constructed afterwards; existing ones keep the outline they have. An empty
// function switches outlines off again.
void SetOutlineFactory(TfrxOutlineFactory Factory) { OutlineFactory() = std::move(Factory); }

// ---------------------------------------------------------------------------------------------
// Prepared pages

TfrxCustomPreviewPages::TfrxCustomPreviewPages(TfrxReport* AReport) : FReport(AReport) {
  // An empty factory tests false and leaves FOutline null. The factory receives a store whose
  // descendant part is not built yet: it may keep the pointer, but calling a virtual such as
  // GetCount at this point reaches the base version and raises EAbstractError.
  if (const TfrxOutlineFactory& factory = OutlineFactory()) FOutline = factory(this);
}

// Frees the outline, but neither the report nor the engine. The descendant's part is already gone
// by then, so an outline's destructor must not rely on the store's overrides.
TfrxCustomPreviewPages::~TfrxCustomPreviewPages() = default;

// The store's operations, down to Export, raise until a descendant provides them; Count and Page
// in the class forward to the first two.
Integer TfrxCustomPreviewPages::GetCount() { Abstract(); }
TfrxReportPage* TfrxCustomPreviewPages::GetPage(Integer) { Abstract(); }
TPoint TfrxCustomPreviewPages::GetPageSize(Integer) { Abstract(); }
void TfrxCustomPreviewPages::Clear() { Abstract(); }
void TfrxCustomPreviewPages::Initialize() { Abstract(); }
void TfrxCustomPreviewPages::AddObject(TfrxComponent*) { Abstract(); }
void TfrxCustomPreviewPages::AddAnchor(const String&) { Abstract(); }
Integer TfrxCustomPreviewPages::GetAnchorPage(const String&) {
  Abstract();
  // Not reached, since Abstract never returns.
  return 0;
}
void TfrxCustomPreviewPages::AddPage(TfrxReportPage*) { Abstract(); }
void TfrxCustomPreviewPages::AddSourcePage(TfrxReportPage*) { Abstract(); }
void TfrxCustomPreviewPages::AddToSourcePage(TfrxComponent*) { Abstract(); }
void TfrxCustomPreviewPages::BeginPass() { Abstract(); }
void TfrxCustomPreviewPages::ClearFirstPassPages() { Abstract(); }
void TfrxCustomPreviewPages::CutObjects(Integer) { Abstract(); }
void TfrxCustomPreviewPages::Finish() { Abstract(); }
void TfrxCustomPreviewPages::IncLogicalPageNumber() { Abstract(); }
void TfrxCustomPreviewPages::ResetLogicalPageNumber() { Abstract(); }
void TfrxCustomPreviewPages::PasteObjects(Extended, Extended) { Abstract(); }
void TfrxCustomPreviewPages::ShiftAnchors(Integer, Integer) { Abstract(); }
void TfrxCustomPreviewPages::AddPicture(TfrxPictureView*) { Abstract(); }
bool TfrxCustomPreviewPages::BandExists(TfrxBand*) { Abstract(); }
Integer TfrxCustomPreviewPages::GetCurPosition() { Abstract(); }
Integer TfrxCustomPreviewPages::GetAnchorCurPosition() { Abstract(); }
Extended TfrxCustomPreviewPages::GetLastY(Extended) { Abstract(); }
Integer TfrxCustomPreviewPages::GetLogicalPageNo() { Abstract(); }
Integer TfrxCustomPreviewPages::GetLogicalTotalPages() { Abstract(); }
void TfrxCustomPreviewPages::AddEmptyPage(Integer) { Abstract(); }
void TfrxCustomPreviewPages::DeletePage(Integer) { Abstract(); }
void TfrxCustomPreviewPages::ModifyPage(Integer, TfrxReportPage*) { Abstract(); }
void TfrxCustomPreviewPages::DrawPage(Integer, TCanvas*, Extended, Extended, Extended, Extended) {
  Abstract();
}
void TfrxCustomPreviewPages::ObjectOver(Integer, Integer, Integer, TMouseButton,
                                        TShiftState, Extended, Extended, Extended,
                                        bool, TCursor&, bool) {
  Abstract();
}
void TfrxCustomPreviewPages::AddFrom(TfrxReport*) { Abstract(); }
// Default arguments follow the type through which a call is made, so an override should repeat the
// same default for the partial-loading flag; otherwise the result would depend on the pointer's
// type.
void TfrxCustomPreviewPages::LoadFromStream(TStream*, bool) { Abstract(); }
void TfrxCustomPreviewPages::SaveToStream(TStream*) { Abstract(); }
bool TfrxCustomPreviewPages::LoadFromFile(const String&, bool) { Abstract(); }
void TfrxCustomPreviewPages::SaveToFile(const String&) { Abstract(); }
bool TfrxCustomPreviewPages::Print() { Abstract(); }
bool TfrxCustomPreviewPages::Export(TfrxCustomExportFilter*) { Abstract(); }

// ---------------------------------------------------------------------------------------------
// Viewer

TfrxCustomPreview::~TfrxCustomPreview() {
  // The report may have been given another viewer in the meantime, and clearing without the test
  // would detach that one. FReport is read here, so the report must outlive the viewer or be taken
  // away first with SetReport(nullptr).
  if (FReport && FReport->Preview() == this) FReport->SetPreview(nullptr);
}

void TfrxCustomPreview::Init() { Abstract(); }
void TfrxCustomPreview::Lock() { Abstract(); }
void TfrxCustomPreview::Unlock() { Abstract(); }
void TfrxCustomPreview::RefreshReport() { Abstract(); }
// None of the three progress calls has a silent default, so a viewer that receives progress has to
// override them all.
void TfrxCustomPreview::InternalOnProgressStart(TfrxReport*, TfrxProgressType, Integer) {
  Abstract();
}
void TfrxCustomPreview::InternalOnProgress(TfrxReport*, TfrxProgressType, Integer) { Abstract(); }
void TfrxCustomPreview::InternalOnProgressStop(TfrxReport*, TfrxProgressType, Integer) {
  Abstract();
}

// ---------------------------------------------------------------------------------------------
// Export filters

TfrxCustomExportFilter::TfrxCustomExportFilter(TComponent* AOwner) : TComponent(AOwner) {
  // The flag is taken and cleared at once, before any descendant's constructor body runs. A second
  // filter created inside such a body therefore registers as usual. Registration happens while
  // only the base part exists, so a virtual call made on the filter at that moment, such as
  // GetDescription, would reach the base version.
  FNoRegister = NextFilterUnregistered;
  NextFilterUnregistered = false;
  // Every filter placed on a form is offered by the preview's export menu.
  if (!FNoRegister) ExportFilterRegistry()->Register(this);
}

TfrxCustomExportFilter::~TfrxCustomExportFilter() {
  // FNoRegister has no setter and keeps its value from construction, so leaving the registry
  // matches entering it.
  if (!FNoRegister) ExportFilterRegistry()->Unregister(this);
}

// The flag is the only way to reach the constructor, because CreateObject takes just a class and
// an owner.
TfrxCustomExportFilter* TfrxCustomExportFilter::CreateNoRegister(TClass AClass) {
  // Checked before the flag is raised, so a refused class leaves nothing behind. The static_cast
  // below depends on this test as well.
  if (!AClass || !AClass->InheritsFrom(TfrxCustomExportFilter::StaticClass()))
    throw EInvalidCast(u"Invalid class typecast");
  // Raised just before creation and held per thread, so filters made on other threads at the same
  // time still register.
  NextFilterUnregistered = true;
  try {
    auto* filter = static_cast<TfrxCustomExportFilter*>(CreateObject(AClass, nullptr));
    NextFilterUnregistered = false;
    return filter;
  } catch (...) {
    // If creation failed before the base constructor took the flag, a leftover true would keep the
    // next ordinary filter on this thread out of the registry. The exception then goes on
    // unchanged to the caller.
    NextFilterUnregistered = false;
    throw;
  }
}

// The one step a filter has to supply; Start, Finish and the page hooks have harmless defaults in
// the class.
void TfrxCustomExportFilter::ExportObject(TfrxComponent*) { Abstract(); }

// ---------------------------------------------------------------------------------------------
// Designer

TfrxCustomDesigner::TfrxCustomDesigner(TComponent* AOwner, TfrxReport* AReport,
                                       bool APreviewDesigner)
    : TComponent(AOwner),
      FReport(AReport),
      FIsPreviewDesigner(APreviewDesigner),
      FObjects(std::make_unique<TList>()),
      FSelectedObjects(std::make_unique<TList>()) {}

// Frees the two list objects; the report and the current page are not owned.
TfrxCustomDesigner::~TfrxCustomDesigner() = default;

// Works one way: false clears the designer's own mark but leaves the report's, which may have been
// set for other reasons.
void TfrxCustomDesigner::SetModified(bool Value) {
  FModified = Value;
  if (Value && FReport) FReport->SetModified(true);
}

// The remaining designer operations raise in the same way; SetModified and SetPage are the
// virtuals with a working base.
TStrings* TfrxCustomDesigner::GetCode() { Abstract(); }
String TfrxCustomDesigner::InsertExpression(const String&) { Abstract(); }
void TfrxCustomDesigner::Lock() { Abstract(); }
void TfrxCustomDesigner::ReloadPages(Integer) { Abstract(); }
void TfrxCustomDesigner::ReloadReport() { Abstract(); }
void TfrxCustomDesigner::UpdateDataTree() { Abstract(); }
void TfrxCustomDesigner::UpdatePage() { Abstract(); }

// ---------------------------------------------------------------------------------------------
// Published properties

void RegisterEngineInterfaceProps() {
  RegisterClassProps<TfrxCustomEngine>([](TPropRegistrar<TfrxCustomEngine>& r) {
    using T = TfrxCustomEngine;
    r.Property(u"CurColumn", &T::CurColumn, &T::SetCurColumn).Default(0);
    r.Property(u"CurVColumn", &T::CurVColumn, &T::SetCurVColumn).Default(0);
    r.Property(u"CurX", &T::CurX, &T::SetCurX);
    r.Property(u"CurY", &T::CurY, &T::SetCurY);
    // Registered without a setter, as the value is worked out from the report's options.
    r.Property(u"DoublePass", &T::DoublePass).Default(false);
    r.Property(u"FinalPass", &T::FinalPass, &T::SetFinalPass).Default(false);
    // Reading goes through the virtual GetPageHeight, so an engine that overrides it may return
    // something other than the value last set.
    r.Property(u"PageHeight", &T::PageHeight, &T::SetPageHeight);
    r.Property(u"PageWidth", &T::PageWidth, &T::SetPageWidth);
    r.Property(u"StartDate", &T::StartDate, &T::SetStartDate).Type(DateTimeTypeInfo());
    r.Property(u"StartTime", &T::StartTime, &T::SetStartTime).Type(DateTimeTypeInfo());
    r.Property(u"TotalPages", &T::TotalPages, &T::SetTotalPages).Default(0);
    r.Property(u"SecondScriptCall", &T::SecondScriptCall, &T::SetSecondScriptCall)
        .Default(false);
  });
  RegisterClassProps<TfrxCustomExportFilter>([](TPropRegistrar<TfrxCustomExportFilter>& r) {
    using T = TfrxCustomExportFilter;
    r.Property(u"ExportNotPrintable", &T::ExportNotPrintable, &T::SetExportNotPrintable)
        .Default(false);
    r.Property(u"FileName", &T::FileName, &T::SetFileName);
    // The default of true agrees with the field's initial value; change both together.
    r.Property(u"ShowDialog", &T::ShowDialog, &T::SetShowDialog).Default(true);
    r.Property(u"UseFileCache", &T::UseFileCache, &T::SetUseFileCache);
    r.Property(u"DefaultPath", &T::DefaultPath, &T::SetDefaultPath);
    r.Property(u"ShowProgress", &T::ShowProgress, &T::SetShowProgress);
    r.Property(u"OverwritePrompt", &T::OverwritePrompt, &T::SetOverwritePrompt).Default(false);
    // Registered by the public member itself, as the event has no getter and setter pair.
    r.Event(u"OnBeginExport", &T::OnBeginExport);
    r.Property(u"CreationTime", &T::CreationTime, &T::SetCreationTime).Type(DateTimeTypeInfo());
    r.Property(u"DataOnly", &T::DataOnly, &T::SetDataOnly);
  });
}
