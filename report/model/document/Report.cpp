// The report document: construction, clearing, loading and saving, the data page, the settings
// store, the printer choice and the designer entry points.
#include "report/model/document/Report.h"

#include "platform/classes/Filer.h"
#include "platform/classes/IniFiles.h"
#include "platform/os/Registry.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "report/model/document/DataSets.h"
#include "report/model/document/EngineInterfaces.h"
#include "report/model/base/ExpressionCache.h"
#include "report/model/document/LibraryStartup.h"
#include "report/model/document/ReportOptions.h"
#include "report/model/document/ReportPages.h"
#include "report/model/document/ReportPlugins.h"
#include "report/model/document/ReportServices.h"
#include "report/model/document/ReportStyles.h"
#include "report/model/document/ReportVariables.h"
#include "report/model/base/StringTable.h"
#include "report/model/document/Views.h"
#include "report/model/base/XmlDocument.h"
#include "report/model/document/XmlSerializer.h"
#include "report/script/ScriptProgram.h"

// Holds a report's owned parts together and moves the whole document to and from streams. A load
// passes the stream through an optional decompressor, an optional decrypter and then the component
// reader, after which the host's own settings are put back; a save writes plain content, encrypts
// it and packs it last. The constructor ends in Clear, the same default state LoadFromFile starts
// from, so the owned collections must exist before Clear runs. Data sets and the viewer are only
// borrowed, and Notification drops their pointers when they are destroyed. Load messages gather in
// FErrors until ShowErrors presents them.
TESSOR_IMPLEMENT_CLASS(TfrxReport, TfrxComponent)

namespace {

// The stored form of a password: every UTF-16 code unit moved by Delta, wrapping, no carry.
// This is the document format's old convention, kept so that files stay readable both ways;
// it hides nothing.
String ShiftPassword(const String& Password, int Delta) {
  String s = Password;
  // The sum is made as an int and cut back to 16 bits, so a shift by -10 is undone exactly by one
  // of 10: 97 becomes 87 and returns to 97, while 5 becomes 65531 and returns to 5.
  for (Char& c : s) c = Char(uint16_t(c) + Delta);
  return s;
}

// A plug-in of the class a unit registered; none when no class is registered.
template <class T>
std::unique_ptr<T> CreatePlugin(TClass Ref) {
  // Callers read a null result as "this stage is off" and go on with the plain stream.
  if (!Ref) return nullptr;
  // The cast is unchecked: the registered class must derive from T. The caller owns the new
  // object.
  return std::unique_ptr<T>(static_cast<T*>(CreateObject(Ref)));
}

// The registered compressor over Source, if any: a compressed document is read from its
// unpacked copy from now on, any other from where it starts.
std::unique_ptr<TfrxCustomCompressor> OpenCompressed(TfrxReport* Report, TStream*& Source) {
  // Source is the caller's own pointer and may be redirected here to a stream obtained from the
  // compressor, so the returned object must be kept until reading has ended.
  auto compressor = CreatePlugin<TfrxCustomCompressor>(CompressorClassRef);
  if (!compressor) return nullptr;
  compressor->Report = Report;
  compressor->IsFR3File = true;
  compressor->CreateStream();
  // The attempt to unpack may move the position even when it reports false. A document that starts
  // at offset 120 must be read from 120 again, not from 0.
  const Int64 start = Source->Position();
  if (compressor->Decompress(Source)) {
    Source = compressor->Stream();
    Source->SetPosition(0);
  } else {
    Source->SetPosition(start);
  }
  return compressor;
}

// The registered crypter over Source, if any: an encrypted document is read from its
// decrypted copy from now on (Decrypted tells), any other from where it starts.
std::unique_ptr<TfrxCustomCrypter> OpenEncrypted(TStream*& Source, const AnsiString& Key,
                                                 bool& Decrypted) {
  auto crypter = CreatePlugin<TfrxCustomCrypter>(CrypterClassRef);
  if (!crypter) return nullptr;
  crypter->CreateStream();
  const Int64 start = Source->Position();
  // Decrypted is only ever set to true here, so the caller must pass it in as false.
  if (crypter->Decrypt(Source, Key)) {
    Decrypted = true;
    Source = crypter->Stream();
    Source->SetPosition(0);
  } else {
    Source->SetPosition(start);
  }
  return crypter;
}

// What the host set up and a document must not change, saved before a load and put back
// after it; of the engine and preview options, the few a document carries stay as loaded.
class THostSettings {
 public:
  // Takes the snapshot, so it must be built before the document is read; the option objects are
  // copied because the load writes into the report's own ones.
  explicit THostSettings(TfrxReport* Report)
      : FIniFile(Report->IniFile()),
        FViewer(Report->Preview()),
        FOldStyleProgress(Report->OldStyleProgress()),
        FShowProgress(Report->ShowProgress()),
        FStoreInDFM(Report->StoreInDFM()) {
    FEngine.Assign(Report->EngineOptions());
    FPreview.Assign(Report->PreviewOptions());
  }

  void Restore(TfrxReport* Report) {
    TfrxEngineOptions* engine = Report->EngineOptions();
    // The values to keep are read out before Assign overwrites them. With DoublePass false in the
    // host and true in the document, Assign makes it false and the setter below makes it true
    // again.
    const bool convertNulls = engine->ConvertNulls();
    const bool ignoreDevByZero = engine->IgnoreDevByZero();
    const bool doublePass = engine->DoublePass();
    engine->Assign(&FEngine);
    engine->SetConvertNulls(convertNulls);
    engine->SetIgnoreDevByZero(ignoreDevByZero);
    engine->SetDoublePass(doublePass);
    TfrxPreviewOptions* preview = Report->PreviewOptions();
    // The same keep, assign and put back order as for the engine options, here for the outline,
    // page cache and thumbnail settings.
    const bool outlineVisible = preview->OutlineVisible();
    const Integer outlineWidth = preview->OutlineWidth();
    const bool outlineExpand = preview->OutlineExpand();
    const Integer pagesInCache = preview->PagesInCache();
    const bool thumbnails = preview->ThumbnailVisible();
    preview->Assign(&FPreview);
    preview->SetOutlineVisible(outlineVisible);
    preview->SetOutlineWidth(outlineWidth);
    preview->SetOutlineExpand(outlineExpand);
    preview->SetPagesInCache(pagesInCache);
    preview->SetThumbnailVisible(thumbnails);
    Report->SetIniFile(FIniFile);
    // SetPreview also runs the viewer's Init, so it is called only when the load really changed
    // the viewer.
    if (Report->Preview() != FViewer) Report->SetPreview(FViewer);
    Report->SetOldStyleProgress(FOldStyleProgress);
    Report->SetShowProgress(FShowProgress);
    Report->SetStoreInDFM(FStoreInDFM);
  }

 private:
  TfrxEngineOptions FEngine;
  TfrxPreviewOptions FPreview;
  String FIniFile;
  TfrxCustomPreview* FViewer;
  bool FOldStyleProgress;
  bool FShowProgress;
  bool FStoreInDFM;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction and destruction

// A report's script stops where a bare script does.
static_assert(frxDefaultScriptMaxSteps == fsDefaultMaxSteps &&
              frxDefaultScriptMaxMilliseconds == fsDefaultMaxMilliseconds);

TfrxReport::TfrxReport(TComponent* AOwner) : TfrxComponent(AOwner) {
  // Names are unique across the report: renames look them up here.
  KeepNameIndex();
  FDataSets = std::make_unique<TfrxReportDataSets>(this);
  FVariables = std::make_unique<TfrxVariables>();
  FScript = std::make_unique<TfsScript>(nullptr);
  FScript->ExtendedCharset = true;
  // Built when the script is first compiled or asked for its items: a form makes its reports
  // as it loads, long before one of them runs, if ever.
  FScript->AddRTTILater();
  // These are starting limits; SetScriptRunLimits and SetScriptMemoryLimit replace them later.
  FScript->SetRunLimits(frxDefaultScriptMaxSteps, frxDefaultScriptMaxMilliseconds);
  FScript->SetMemoryLimit(frxDefaultScriptMaxMemory);
  FTimer = NewReportTimer();
  FTimer->SetInterval(50);
  FTimer->SetEnabled(false);
  // The handler captures this, which is why the destructor disables the timer and clears OnTimer
  // before it frees anything the handler could use.
  FTimer->OnTimer = [this](TObject* Sender) { OnTimerTick(Sender); };
  FEngineOptions = std::make_unique<TfrxEngineOptions>();
  FPreviewOptions = std::make_unique<TfrxPreviewOptions>();
  FPrintOptions = std::make_unique<TfrxPrintOptions>();
  FReportOptions = std::make_unique<TfrxReportOptions>();
  FReportOptions->SetReport(this);
  FIniFile = u"\\Software\\Dizu Vuzarir";
  FScriptText = std::make_unique<TStringList>();
  FFakeScriptText = std::make_unique<TStringList>();
  // The cache keeps working on this script object, so the script is created before it and
  // destroyed after it.
  FExpressionCache = std::make_unique<TfrxExpressionCache>(FScript.get());
  FErrors = std::make_unique<TStringList>();
  // Duplicates are only checked in a sorted list, so dupIgnore needs this line. The same message
  // added twice is then shown once, and messages appear in sorted order rather than in the order
  // they arose.
  FErrors->SetSorted(true);
  FErrors->SetDuplicates(dupIgnore);
  FStyles = std::make_unique<TfrxStyles>(this);
  FSysVariables = std::make_unique<TStringList>();
  FEnabledDataSets = std::make_unique<TfrxReportDataSets>(this);
  FShowProgress = true;
  FStoreInDFM = true;
  // With no factory registered FEngine or FPreviewPages stays null, so each is tested before the
  // two are linked to each other.
  if (const TfrxEngineFactory& engine = EngineFactory()) FEngine = engine(this);
  if (const TfrxPreviewPagesFactory& pages = PreviewPagesFactory()) FPreviewPages = pages(this);
  if (FEngine) FEngine->SetPreviewPages(FPreviewPages.get());
  if (FPreviewPages) FPreviewPages->SetEngine(FEngine.get());
  FDrillState = std::make_unique<TStringList>();
  // Must come last: Clear uses the collections and option objects without testing them for null.
  Clear();
}

TfrxReport::~TfrxReport() {
  // The children go first, while the lists they may refer to still exist.
  TfrxComponent::Clear();
  FTimer->SetEnabled(false);
  FTimer->OnTimer = nullptr;
  if (FPreviewForm) {
    // The member is emptied before the window is closed, so code that runs during Close finds no
    // form in the report; the window lets go of the report first for the same reason.
    TfrxPreviewWindow* form = FPreviewForm;
    FPreviewForm = nullptr;
    form->DetachReport();
    form->Close();
  }
  // Makes the viewer forget the report and its pages while both still exist; FPreviewPages is
  // freed further down.
  SetPreview(nullptr);
  FParentReportObject.reset();
  FProgress.reset();
  FDataSets.reset();
  FEngineOptions.reset();
  FPreviewOptions.reset();
  FPrintOptions.reset();
  FReportOptions.reset();
  // The cached wrappers refer to the script's items: they go first.
  FExpressionCache.reset();
  FLocalValue = nullptr;
  FSelfVariable = nullptr;
  FScript.reset();
  FScriptText.reset();
  FFakeScriptText.reset();
  FVariables.reset();
  FEngine.reset();
  FPreviewPages.reset();
  FErrors.reset();
  FStyles.reset();
  FSysVariables.reset();
  FEnabledDataSets.reset();
  FTimer.reset();
  FDrillState.reset();
}

String TfrxReport::GetDescription() const { return ResourceTable()->Get(u"obReport"); }

void TfrxReport::Clear() {
  TfrxComponent::Clear();
  FDataSets->Clear();
  FVariables->Clear();
  FEngineOptions->Clear();
  FPreviewOptions->Clear();
  FPrintOptions->Clear();
  FReportOptions->Clear();
  FStyles->Clear();
  // The data set is not owned, so only the pointer is dropped.
  FDataSet = nullptr;
  FDataSetName.clear();
  FDotMatrixReport = false;
  SetParentReport(String());
  FScriptLanguage = u"ZoraduZivede";
  // Leaves the shortest script body, a begin and an end with an empty line between them, instead
  // of an empty text.
  FScriptText->Clear();
  FScriptText->Add(u"begin");
  FScriptText->Add(String());
  FScriptText->Add(u"end.");
  // The list is emptied and refilled with its nine built-in names, so names added since are gone
  // after a Clear.
  FSysVariables->Clear();
  for (const Char* name : {u"Date", u"Time", u"Page", u"Page#", u"TotalPages", u"TotalPages#",
                           u"Line", u"Line#", u"CopyName#"})
    FSysVariables->Add(name);
  FOnRunDialogs.clear();
  FOnStartReport.clear();
  FOnStopReport.clear();
}

// ---------------------------------------------------------------------------------------------
// Properties

TfrxPage* TfrxReport::Pages(Integer Index) const {
  // Gives null when the child at Index is not a page, so callers that walk all children must test
  // the result.
  return dynamic_cast<TfrxPage*>(Objects()->Items(Index));
}

TStrings* TfrxReport::ScriptText() const {
  // A form description written without the report's content carries no script either.
  if (!FStoreInDFM && ComponentState().Contains(csWriting)) return FFakeScriptText.get();
  return FScriptText.get();
}

// Writing goes to FScriptText at all times, even in the state where ScriptText hands out the other
// list.
void TfrxReport::SetScriptText(TStrings* Value) { FScriptText->Assign(Value); }

// This setter and the three below copy the contents into the object the report owns; Value stays
// the caller's.
void TfrxReport::SetEngineOptions(TfrxEngineOptions* Value) { FEngineOptions->Assign(Value); }
void TfrxReport::SetPreviewOptions(TfrxPreviewOptions* Value) { FPreviewOptions->Assign(Value); }
void TfrxReport::SetPrintOptions(TfrxPrintOptions* Value) { FPrintOptions->Assign(Value); }
void TfrxReport::SetReportOptions(TfrxReportOptions* Value) { FReportOptions->Assign(Value); }

void TfrxReport::SetStyles(TfrxStyles* Value) {
  // A null Value means "no styles" and does not reach Assign or Apply.
  if (!Value) {
    FStyles->Clear();
    return;
  }
  FStyles->Assign(Value);
  // Assign only changes the list of styles; Apply then carries it over to the report, so it has to
  // come second.
  FStyles->Apply();
}

void TfrxReport::SetDataSet(TfrxDataSet* Value) {
  FDataSet = Value;
  // The name is kept beside the pointer so that DataSetName can still answer after the data set is
  // destroyed and Notification has emptied FDataSet.
  FDataSetName = Value ? Value->UserName() : String();
  // Asks the data set to announce its destruction; without this Notification would not hear of it
  // and FDataSet would dangle.
  if (Value) Value->FreeNotification(this);
}

// A live data set answers with its current name, so a rename shows at once; the stored name serves
// only while there is no data set.
String TfrxReport::DataSetName() const { return FDataSet ? FDataSet->UserName() : FDataSetName; }

void TfrxReport::SetDataSetName(const String& Value) {
  FDataSetName = Value;
  // The lookup may find nothing. FDataSet is then null while the name stays stored, so the
  // reference is not lost from the document.
  FDataSet = FindDataSet(FDataSet, Value);
  if (FDataSet) FDataSet->FreeNotification(this);
}

void TfrxReport::SetScriptRunLimits(Int64 MaxSteps, Cardinal MaxMilliseconds) {
  FScript->SetRunLimits(MaxSteps, MaxMilliseconds);
}

void TfrxReport::SetScriptMemoryLimit(Int64 MaxBytes) { FScript->SetMemoryLimit(MaxBytes); }

// ---------------------------------------------------------------------------------------------
// Data sets

String TfrxReport::GetAlias(TfrxDataSet* DataSet) {
  // Three outcomes: an empty string for no data set, the user name for one in the report's list,
  // and a "not included" text from the resources for any other. The last is meant for display, not
  // for a lookup by GetDataset.
  if (!DataSet) return String();
  if (FDataSets->Find(DataSet)) return DataSet->UserName();
  return ResourceTable()->Get(u"clDSNotIncl");
}

TfrxDataSet* TfrxReport::GetDataset(const String& Alias) {
  TfrxDataSetItem* item = FDataSets->Find(Alias);
  // Null covers both an unknown alias and an item whose data set is not there.
  return item ? item->DataSet() : nullptr;
}

void TfrxReport::GetDataSetList(TStrings* List, bool OnlyDB) {
  List->Clear();
  for (Integer i = 0; i < FDataSets->Count(); ++i) {
    TfrxDataSet* ds = FDataSets->Items(i)->DataSet();
    // Items without a data set are skipped, so the resulting list can be shorter than FDataSets
    // and its indexes do not match. OnlyDB also leaves out user data sets.
    if (!ds || (OnlyDB && ds->Is<TfrxUserDataSet>())) continue;
    List->AddObject(ds->UserName(), ds);
  }
}

void TfrxReport::GetActiveDataSetList(TStrings* List) {
  // The engine option picks the source: the global list, or the data sets enabled for this report
  // alone.
  if (FEngineOptions->UseGlobalDataSetList()) {
    GetGlobalDataSetList(List);
    return;
  }
  List->Clear();
  for (Integer i = 0; i < FEnabledDataSets->Count(); ++i) {
    TfrxDataSet* ds = FEnabledDataSets->Items(i)->DataSet();
    if (ds) List->AddObject(ds->UserName(), ds);
  }
}

// ---------------------------------------------------------------------------------------------
// Loading and saving

void TfrxReport::ShowErrors() {
  ShowErrorBySilentMode(this, ResourceTable()->Get(u"clErrors") + u"\r\n" + FErrors->Text());
}

void TfrxReport::LoadFromStream(TStream* Stream) {
  FErrors->Clear();
  // This pointer moves along the stages: the caller's stream, then perhaps the unpacked one, then
  // perhaps the decrypted one. The reader sees only the last.
  TStream* source = Stream;
  std::unique_ptr<TfrxCustomCompressor> compressor;
  // A failure here is shown and ends the load before the report's content has been touched.
  try {
    compressor = OpenCompressed(this, source);
  } catch (const Exception&) {
    FErrors->Add(ResourceTable()->Get(u"clDecompressError"));
    ShowErrors();
    return;
  }
  // The hidden password is the key handed to the crypter below; it is put in place before the
  // stream is opened and cleared again before the document is read.
  FReportOptions->SetPassword(FReportOptions->HiddenPassword());
  bool decrypted = false;
  std::unique_ptr<TfrxCustomCrypter> crypter;
  try {
    crypter = OpenEncrypted(source, AnsiOf(FReportOptions->Password()), decrypted);
  } catch (const Exception&) {
    FErrors->Add(ResourceTable()->Get(u"clDecryptError"));
    ShowErrors();
    return;
  }

  // Taken after both stages have succeeded and before the reader can change any setting. The
  // restore step below must run on each path from here on, including the one that rethrows.
  THostSettings host(this);
  auto restore = [&] {
    CheckDataPage();
    host.Restore(this);
    // The document's password comes stored shifted unless a crypter handled it.
    if (!decrypted) FReportOptions->SetPassword(ShiftPassword(FReportOptions->Password(), 10));
  };

  // Set ahead of the read and taken back when the read fails with an Exception.
  FStreamLoaded = true;
  // Borrowed for the duration of the read only, and emptied on both the normal and the rethrowing
  // path, since the stream may belong to a plug-in that is about to be freed.
  FLoadStream = source;
  // The password now is the one the document stores (none when it stores none); the preset one
  // served only as the key of a crypter.
  FReportOptions->SetPassword(String());
  try {
    bool handled = false;
    // A registered handler may read the document itself by returning true; otherwise the normal
    // component reader takes the stream.
    if (CompatibilityEvents && CompatibilityEvents->OnLoad)
      handled = CompatibilityEvents->OnLoad(this, source);
    if (!handled) TfrxComponent::LoadFromStream(source);
  } catch (const Exception& e) {
    FStreamLoaded = false;
    // Decrypting with a wrong key yields bytes that do not parse as XML, so after a decryption
    // that parser error is reported as a wrong password. The errors of a document that was not
    // encrypted keep their own text.
    if (decrypted && dynamic_cast<const TfrxInvalidXMLException*>(&e))
      FErrors->Add(ResourceTable()->Get(u"Invalid password"));
    else
      FErrors->Add(e.Message());
  } catch (...) {
    // Anything not derived from Exception is passed on to the caller, but only after the host's
    // settings are back in place.
    FLoadStream = nullptr;
    restore();
    throw;
  }
  FLoadStream = nullptr;
  // The plug-ins are freed only now, because source may point into their streams; it must not be
  // used after this. The crypter goes first, as it may have read from the compressor's stream.
  crypter.reset();
  compressor.reset();
  // Runs before the checks below, so CheckPassword meets the password in its plain form: a stored
  // 87 is 97 again by then.
  restore();

  // With Info set the loaded content is dropped again. Otherwise the tests run from left to right,
  // so CheckPassword is reached only for a document that is not being reloaded, not in thread-safe
  // mode and not decrypted. When it answers false the report is cleared and collected errors are
  // not shown.
  if (FReportOptions->Info()) {
    Clear();
  } else if (FReloading || FEngineOptions->EnableThreadSafe() || decrypted ||
             FReportOptions->CheckPassword()) {
    if (FErrors->Count() > 0) ShowErrors();
  } else {
    Clear();
  }
}

void TfrxReport::SaveToStream(TStream* Stream, bool SaveChildren, bool SaveDefaultValues,
                              bool UseGetAncestor) {
  std::unique_ptr<TfrxCustomCompressor> compressor;
  std::unique_ptr<TfrxCustomCrypter> crypter;
  // Where the plain content is written: the crypter's stream if there is one, else the
  // compressor's, else Stream itself.
  TStream* target = Stream;
  if (FReportOptions->Compressed() && CompressorClassRef) {
    compressor = CreatePlugin<TfrxCustomCompressor>(CompressorClassRef);
    compressor->Report = this;
    compressor->IsFR3File = true;
    compressor->CreateStream();
    target = compressor->Stream();
  }
  // Comes after the compressor so that it overrides target. With both active the path is crypter,
  // compressor, Stream; encrypting after packing would not match the order in which LoadFromStream
  // undoes them.
  if (!FReportOptions->Password().empty() && CrypterClassRef) {
    crypter = CreatePlugin<TfrxCustomCrypter>(CrypterClassRef);
    crypter->CreateStream();
    target = crypter->Stream();
  }

  // A copy, because the option is changed for the time of the write. The scope guard puts it back
  // even if writing throws.
  const String password = FReportOptions->Password();
  FReportOptions->SetPrevPassword(password);
  TScopeExit restorePassword([&] { FReportOptions->SetPassword(password); });
  // Without a crypter the password is stored shifted by -10, which the load reverses with 10: 107
  // is written as 97 and read back as 107. With a crypter it is written as it is, and the load
  // leaves it alone.
  if (!crypter) FReportOptions->SetPassword(ShiftPassword(password, -10));
  // The viewer is the host's, not the document's: it is not stored.
  TRestoreValue<TfrxCustomPreview*> viewer(FPreview, nullptr);
  TfrxComponent::SaveToStream(target, SaveChildren, SaveDefaultValues, UseGetAncestor);

  if (crypter) {
    // Writing left the position at the end, so the stream is rewound before Crypt reads it. The
    // result goes to the compressor when there is one.
    crypter->Stream()->SetPosition(0);
    crypter->Crypt(compressor ? compressor->Stream() : Stream, UTF8Encode(password));
  }
  // Must follow the encryption, which is what fills the compressor's stream when both are in use.
  if (compressor) {
    compressor->Stream()->SetPosition(0);
    compressor->Compress(Stream);
  }
}

bool TfrxReport::LoadFromFile(const String& AFileName, bool ExceptionIfNotFound) {
  // Happens even when the file turns out to be missing, so a failed call leaves an empty report
  // and not the previous one.
  Clear();
  FFileName.clear();
  const bool exists = FileExists(AFileName);
  if (exists || ExceptionIfNotFound) {
    // For a missing file with ExceptionIfNotFound set, it is this open that raises the exception.
    // FFileName is set only once the open has succeeded.
    TFileStream stream(AFileName, fmOpenRead | fmShareDenyWrite);
    FFileName = AFileName;
    LoadFromStream(&stream);
  }
  // Tells whether the file was there, not whether it loaded well; read errors are in FErrors.
  return exists;
}

void TfrxReport::SaveToFile(const String& AFileName) {
  // A template named by an absolute path is stored relative to the file's folder.
  const bool absolute = (FParentReport.size() >= 2 && FParentReport[1] == u':') ||
                        (!FParentReport.empty() && FParentReport[0] == u'/');
  // Changes the member itself, so the report keeps the relative path after the save. Saving to
  // /reports/out/ with the template /reports/base/t.fr3 stores ../base/t.fr3.
  if (absolute)
    FParentReport = ExtractRelativePath(ExtractFilePath(ExpandFileName(AFileName)), FParentReport);
  // The old file is replaced only by a complete new one.
  TSafeFileStream stream(AFileName);
  // Children are included, while values equal to their defaults are left out.
  SaveToStream(&stream, true, false, false);
  // Reached only when the save did not throw; without the commit the old file stays in place.
  stream.Commit();
}

void TfrxReport::CheckDataPage() {
  TListOf<TfrxComponent>* all = AllObjects();
  // One data page anywhere in the tree is enough, so calling this again after a load adds nothing.
  for (Integer i = 0; i < all->Count(); ++i)
    if (all->Items(i)->Is<TfrxDataPage>()) return;
  auto* page = new TfrxDataPage(this);
  // The name may be taken by another object, and names are unique in a report; the new page then
  // gets a generated one. Finding the page itself under that name is no clash.
  if (!FindObject(u"Data") || FindObject(u"Data") == page)
    page->SetName(u"Data");
  else
    page->CreateUniqueName();
  // Relies on the new page having been added as the last child: with three children before it, it
  // moves from index 3 to 0 and the others shift up by one.
  Objects()->Move(Objects()->Count() - 1, 0);
  Integer left = 60;
  all = AllObjects();
  // The components are collected first because SetParent changes the tree that AllObjects walks.
  std::vector<TfrxDialogComponent*> components;
  for (Integer i = 0; i < all->Count(); ++i)
    if (auto* c = dynamic_cast<TfrxDialogComponent*>(all->Items(i))) components.push_back(c);
  // Lays the components out in one row at the top of the page, 64 apart: the first at left 60, the
  // next at 124, then 188.
  for (TfrxDialogComponent* c : components) {
    c->SetParent(page);
    c->SetTop(20);
    c->SetLeft(left);
    left += 64;
  }
}

// ---------------------------------------------------------------------------------------------
// Settings store, folders, printer, designer

TCustomIniFile* TfrxReport::GetIniFile() {
  // The prefix decides the kind of store, and the comparison is case-sensitive: the constructor's
  // default name goes to the registry, while a name without the exact prefix is taken as a file.
  // The caller must free the returned object.
  if (FIniFile.rfind(u"\\Software\\", 0) == 0) return new TRegistryIniFile(FIniFile);
  return new TIniFile(FIniFile);
}

String TfrxReport::GetApplicationFolder() {
  // While designing, the current directory stands in for the program's folder. Both branches end
  // in a path delimiter, so a file name can be appended directly.
  if (ComponentState().Contains(csDesigning) || IsDesigning())
    return IncludeTrailingPathDelimiter(GetCurrentDir());
  return ExtractFilePath(ExeFileName());
}

void TfrxReport::SelectPrinter() {
  const TfrxPrinterList& printers = InstalledPrinters();
  // Either callback may be unset, and then the printer choice is left alone.
  if (!printers.IndexOf || !printers.SetPrinterIndex) return;
  const Integer index = printers.IndexOf(FPrintOptions->Printer());
  // A stored printer that is not installed here gives -1 and leaves the current printer selected.
  if (index != -1) printers.SetPrinterIndex(index);
}

// No designer class is registered in this program: the entry points stay inert.
void TfrxReport::DesignReport(bool, bool) {}
void TfrxReport::DesignReport(TObject*, TObject*) {}
void TfrxReport::DesignReportInPanel(TComponent*) {}
bool TfrxReport::DesignPreviewPage() { return false; }

// ---------------------------------------------------------------------------------------------
// Viewer, notifications, form data

void TfrxReport::SetPreview(TfrxCustomPreview* Value) {
  // On going from a viewer to none, the viewer is unlinked first so that it keeps no pointer to
  // the report or its pages. The destructor depends on this.
  if (FPreview && FPreview != Value && !Value) {
    FPreview->SetReport(nullptr);
    FPreview->SetPreviewPages(nullptr);
    FPreviewForm = nullptr;
  }
  FPreview = Value;
  if (Value) {
    // Lets Notification empty FPreview if the viewer is destroyed before the report.
    static_cast<TComponent*>(Value)->FreeNotification(this);
    Value->SetReport(this);
    Value->SetPreviewPages(FPreviewPages.get());
    // Last, so that the viewer already has its report and pages when it initialises.
    Value->Init();
  }
}

void TfrxReport::Notification(TComponent* AComponent, TOperation Operation) {
  TfrxComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The component may be half destroyed: only its address is compared.
  const void* gone = AComponent;
  // Either list may be null, since notifications can arrive while the report is being built or
  // torn down.
  for (TfrxReportDataSets* sets : {FDataSets.get(), FEnabledDataSets.get()}) {
    if (!sets) continue;
    // Walks backwards because freeing an item takes it out of its collection, which would make a
    // forward loop skip the next one.
    for (Integer i = sets->Count() - 1; i >= 0; --i)
      if (static_cast<const void*>(static_cast<TComponent*>(sets->Items(i)->DataSet())) == gone)
        TObject::Free(sets->Items(i));
  }
  // Only the pointer goes; FDataSetName stays, so the report still names the data set it expects.
  if (FDataSet && static_cast<const void*>(static_cast<TComponent*>(FDataSet)) == gone)
    FDataSet = nullptr;
  if (FSelfValue && static_cast<const void*>(static_cast<TComponent*>(FSelfValue)) == gone)
    FSelfValue = nullptr;
  if (FPreview && static_cast<const void*>(static_cast<TComponent*>(FPreview)) == gone)
    FPreview = nullptr;
}

void TfrxReport::DefineProperties(TFiler* Filer) {
  TfrxComponent::DefineProperties(Filer);
  // None is written from a report that keeps its content out of form descriptions.
  const bool store = FStoreInDFM || !dynamic_cast<TWriter*>(Filer);
  // For a reader store is true, so a document's collections are read whatever StoreInDFM says.
  // When writing, an empty collection leaves no entry.
  Filer->DefineProperty(
      u"Datasets", [this](TReader* r) { ReadCollectionFromXML(FDataSets.get(), r, this); },
      [this](TWriter* w) { WriteCollectionAsXML(FDataSets.get(), w, this); },
      store && FDataSets->Count() > 0);
  Filer->DefineProperty(
      u"Variables", [this](TReader* r) { ReadCollectionFromXML(FVariables.get(), r, this); },
      [this](TWriter* w) { WriteCollectionAsXML(FVariables.get(), w, this); },
      store && FVariables->Count() > 0);
  Filer->DefineProperty(
      u"Style", [this](TReader* r) { ReadCollectionFromXML(FStyles.get(), r, this); },
      [this](TWriter* w) { WriteCollectionAsXML(FStyles.get(), w, this); },
      store && FStyles->Count() > 0);
}

void TfrxReport::ReadState(TReader* Reader) {
  // A copy of the caller's handler, taken before the hook replaces it. While the state is read, a
  // missing ancestor is looked up by name in this report first, and the earlier handler is asked
  // only if that finds nothing. The guard puts it back afterwards, also after an exception.
  TAncestorNotFoundEvent Outer = Reader->OnAncestorNotFound;
  TRestoreValue<TAncestorNotFoundEvent> Hook(
      Reader->OnAncestorNotFound,
      [this, Outer](TReader* R, const String& Name, TClass Class, TComponent*& Component) {
        Component = FindObject(Name);
        if (!Component && Outer) Outer(R, Name, Class, Component);
      });
  TfrxComponent::ReadState(Reader);
}

void RegisterReportProps() {
  RegisterClassProps<TfrxReport>([](TPropRegistrar<TfrxReport>& r) {
    using T = TfrxReport;
    // First: a template is read into the report before anything of the report's own.
    r.Property(u"ParentReport", &T::ParentReport, &T::SetParentReport);
    r.Property(u"Version", &T::Version, &T::SetVersion);
    r.Property(u"DataSet", &T::DataSet, &T::SetDataSet);
    r.Property(u"DataSetName", &T::DataSetName, &T::SetDataSetName);
    // A value equal to its declared default is not written, so the default has to match what a new
    // or cleared report holds; here Clear sets false.
    r.Property(u"DotMatrixReport", &T::DotMatrixReport, &T::SetDotMatrixReport).Default(false);
    r.Property(u"EngineOptions", &T::EngineOptions, &T::SetEngineOptions);
    r.Property(u"IniFile", &T::IniFile, &T::SetIniFile);
    r.Property(u"OldStyleProgress", &T::OldStyleProgress, &T::SetOldStyleProgress)
        .Default(false);
    r.Property(u"Preview", &T::Preview, &T::SetPreview);
    r.Property(u"PreviewOptions", &T::PreviewOptions, &T::SetPreviewOptions);
    r.Property(u"PrintOptions", &T::PrintOptions, &T::SetPrintOptions);
    r.Property(u"ReportOptions", &T::ReportOptions, &T::SetReportOptions);
    r.Property(u"ScriptLanguage", &T::ScriptLanguage, &T::SetScriptLanguage);
    r.Property(u"ScriptText", &T::ScriptText, &T::SetScriptText);
    // Matches the true set in the constructor, as does the default of StoreInDFM; changing one
    // without the other would make an unwritten value load wrongly.
    r.Property(u"ShowProgress", &T::ShowProgress, &T::SetShowProgress).Default(true);
    r.Property(u"StoreInDFM", &T::StoreInDFM, &T::SetStoreInDFM).Default(true);
    r.Property(u"OnReportPrint", &T::OnReportPrint, &T::SetOnReportPrint);
    r.Property(u"OnRunDialogs", &T::OnRunDialogs, &T::SetOnRunDialogs);
    r.Property(u"OnStartReport", &T::OnStartReport, &T::SetOnStartReport);
    r.Property(u"OnStopReport", &T::OnStopReport, &T::SetOnStopReport);
  });
}
