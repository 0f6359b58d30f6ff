/*
 * Keeps the settings that steer a report's run, viewer and printing, together with the document's
 * own information, and publishes a part of them as named properties. Clear resets some fields,
 * Assign copies between two objects of the same type, and RegisterReportOptionsProps ties property
 * names to accessors. The document information reaches further than plain storage: setting a
 * connection name searches the registry and calls the report's handler, and CheckPassword may ask
 * the user through one process-wide query. That query has to be installed before a protected
 * document is checked.
 */
#include "report/model/document/ReportOptions.h"

#include "platform/os/Registry.h"
#include "platform/rtl/DateTime.h"
#include "report/model/document/LibraryStartup.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportUtils.h"
#include "report/model/base/StringTable.h"

TESSOR_IMPLEMENT_CLASS(TfrxEngineOptions, TPersistent)
TESSOR_IMPLEMENT_CLASS(TfrxPreviewOptions, TPersistent)
TESSOR_IMPLEMENT_CLASS(TfrxPrintOptions, TPersistent)
TESSOR_IMPLEMENT_CLASS(TfrxReportOptions, TPersistent)

// ---------------------------------------------------------------------------------------------
// Engine options

TfrxEngineOptions::TfrxEngineOptions() { Clear(); }

void TfrxEngineOptions::Clear() {
  FConvertNulls = true;
  FIgnoreDevByZero = false;
  FDoublePass = false;
}

void TfrxEngineOptions::Assign(TPersistent* Source) {
  // The cast gives null for a null Source as well as for another class, so either leaves this
  // object unchanged. The other Assign methods here use the same guard.
  auto* src = dynamic_cast<TfrxEngineOptions*>(Source);
  if (!src) return;
  FConvertNulls = src->FConvertNulls;
  FDoublePass = src->FDoublePass;
  FMaxMemSize = src->FMaxMemSize;
  FPrintIfEmpty = src->FPrintIfEmpty;
  // Copies the enum, not the Boolean SilentMode: simReThrow reads as false there and would arrive
  // as simMessageBoxes.
  FSilentMode = src->FSilentMode;
  FTempDir = src->FTempDir;
  FUseFileCache = src->FUseFileCache;
  FIgnoreDevByZero = src->FIgnoreDevByZero;
}

// ---------------------------------------------------------------------------------------------
// Preview options

TfrxPreviewButtons TfrxPreviewOptions::DefaultButtons() {
  TfrxPreviewButtons b;
  // Walks the enum by ordinal, so the result depends on the declaration order: pbPrint is 0 and
  // pbExportQuick 11, which gives twelve buttons. pbNoClose, pbNoFullScreen and pbNoEmail lie past
  // the end and stay out.
  for (Integer i = pbPrint; i <= pbExportQuick; ++i) b.Include(TfrxPreviewButton(i));
  return b;
}

// The buttons are set here because their field has no initial value in the class and Clear does
// not touch them.
TfrxPreviewOptions::TfrxPreviewOptions() : FButtons(DefaultButtons()) { Clear(); }

void TfrxPreviewOptions::Clear() {
  FOutlineExpand = true;
  FOutlineVisible = false;
  FOutlineWidth = 120;
  FPagesInCache = 50;
  FThumbnailVisible = false;
}

void TfrxPreviewOptions::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TfrxPreviewOptions*>(Source);
  if (!src) return;
  FAllowEdit = src->FAllowEdit;
  FButtons = src->FButtons;
  FDoubleBuffered = src->FDoubleBuffered;
  FMaximized = src->FMaximized;
  FMDIChild = src->FMDIChild;
  FModal = src->FModal;
  FOutlineExpand = src->FOutlineExpand;
  FOutlineVisible = src->FOutlineVisible;
  FOutlineWidth = src->FOutlineWidth;
  FPagesInCache = src->FPagesInCache;
  FShowCaptions = src->FShowCaptions;
  FThumbnailVisible = src->FThumbnailVisible;
  FZoom = src->FZoom;
  FZoomMode = src->FZoomMode;
  FPictureCacheInFile = src->FPictureCacheInFile;
  FRTLPreview = src->FRTLPreview;
}

// ---------------------------------------------------------------------------------------------
// Print options

TfrxPrintOptions::TfrxPrintOptions() { Clear(); }

void TfrxPrintOptions::Clear() {
  FCopies = 1;
  FCollate = true;
  FPageNumbers.clear();
  FPagesOnSheet = 0;
  // FPrinter has no initial value in the class, so a new object gets it from this call. The text
  // is the string table's entry at this moment.
  FPrinter = ResourceTable()->Get(u"prDefault");
  FPrintMode = pmDefault;
  FPrintOnSheet = 0;
  FPrintPages = ppAll;
  FReverse = false;
  FShowDialog = true;
  FSplicingLine = 3;
  FDuplex = dmNone;
}

void TfrxPrintOptions::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TfrxPrintOptions*>(Source);
  if (!src) return;
  FCopies = src->FCopies;
  FCollate = src->FCollate;
  FPageNumbers = src->FPageNumbers;
  FPrinter = src->FPrinter;
  FPrintMode = src->FPrintMode;
  FPrintOnSheet = src->FPrintOnSheet;
  FPrintPages = src->FPrintPages;
  FReverse = src->FReverse;
  FShowDialog = src->FShowDialog;
  FSplicingLine = src->FSplicingLine;
}

// ---------------------------------------------------------------------------------------------
// Report options

namespace {
TfrxPasswordQuery& PasswordQuery() {
  // Built on first use, so SetPasswordQuery also works while static objects of other files are
  // being constructed. It starts empty.
  static TfrxPasswordQuery query;
  return query;
}
}  // namespace

void SetPasswordQuery(TfrxPasswordQuery Query) { PasswordQuery() = std::move(Query); }

TfrxReportOptions::TfrxReportOptions()
    : FDescription(std::make_unique<TStringList>()), FPicture(std::make_unique<TPicture>()) {
  FCreateDate = Now();
  // Copied rather than read from the clock again, so both dates of a new document are exactly
  // equal.
  FLastChange = FCreateDate;
}

TfrxReportOptions::~TfrxReportOptions() = default;

bool TfrxReportOptions::IsPictureStored() const { return FPicture->Graphic() != nullptr; }

void TfrxReportOptions::Clear() {
  if (!FInfo) {
    FAuthor.clear();
    FCompressed = false;
    FCreateDate = Now();
    FLastChange = FCreateDate;
    FDescription->Clear();
    // Drops the graphic but keeps the TPicture object, so a pointer obtained from Picture() stays
    // valid.
    FPicture->SetGraphic(nullptr);
    FVersionBuild.clear();
    FVersionMajor.clear();
    FVersionMinor.clear();
    FVersionRelease.clear();
  }
  FConnectionName.clear();
  FInitString.clear();
  FName.clear();
  FPassword.clear();
  // Forgets the accepted password, so the same one is asked for again after a Clear.
  // FHiddenPassword is left alone: a password the host presets before a Clear still counts
  // afterwards.
  FPrevPassword.clear();
}

void TfrxReportOptions::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TfrxReportOptions*>(Source);
  if (!src) return;
  FAuthor = src->FAuthor;
  FCompressed = src->FCompressed;
  // Written straight to the field, because SetConnectionName would call OnSetConnection in the
  // middle of the copy.
  FConnectionName = src->FConnectionName;
  FCreateDate = src->FCreateDate;
  // Each object owns its list and picture, so the contents are copied and not the pointers.
  // FPrevPassword is not copied: an acceptance does not travel with the password.
  FDescription->Assign(src->FDescription.get());
  FInitString = src->FInitString;
  FLastChange = src->FLastChange;
  FName = src->FName;
  FPassword = src->FPassword;
  FPicture->Assign(src->FPicture.get());
  FVersionBuild = src->FVersionBuild;
  FVersionMajor = src->FVersionMajor;
  FVersionMinor = src->FVersionMinor;
  FVersionRelease = src->FVersionRelease;
}

void TfrxReportOptions::SetConnectionName(const String& Value) {
  FConnectionName = Value;
  // The name is kept even when the search is skipped. A name set before the report or its handler
  // is attached is not looked up later unless it is set again.
  if (Value.empty() || !FReport || !FReport->OnSetConnection) return;
  const struct {
    HKEY Root;
    String Key;
  } places[] = {{HKEY_LOCAL_MACHINE, ConnectionsRegistryKey},
                {HKEY_CURRENT_USER, ConnectionsRegistryKey},
                {HKEY_LOCAL_MACHINE, ConnectionsRegistryKey + u"FIB"},
                {HKEY_CURRENT_USER, ConnectionsRegistryKey + u"FIB"}};
  // Visits the places in order and does not stop at the first hit: with texts under the first and
  // the fourth, the handler is called twice and the fourth text comes last.
  for (const auto& place : places) {
    // Lives outside the inner block so that it outlasts reg. The handler is tested again before
    // each call because an earlier call may have removed it.
    String text;
    {
      TRegistry reg(KEY_READ);
      reg.SetRootKey(place.Root);
      if (!reg.OpenKeyReadOnly(place.Key)) continue;
      text = reg.ReadString(Value);
    }
    // The handler runs with the key closed.
    if (!text.empty() && FReport->OnSetConnection) FReport->OnSetConnection(text);
  }
}

bool TfrxReportOptions::CheckPassword() {
  // Acceptance is remembered as a text, not as a flag: if "a" was accepted and the password is
  // then changed to "b", the user is asked again.
  if (FPassword.empty() || FPassword == FPrevPassword || FPassword == FHiddenPassword) return true;
  String entered;
  const TfrxPasswordQuery& query = PasswordQuery();
  // The order matters: calling an empty std::function throws, and the entered text counts only
  // once the query has returned true.
  if (query && query(entered) && entered == FPassword) {
    FPrevPassword = FPassword;
    return true;
  }
  if (FReport) {
    // Added before the message is shown, since that message is built from the whole list and so
    // includes errors collected earlier. Without a report, only the return value tells of the
    // refusal.
    FReport->Errors()->Add(ResourceTable()->Get(u"Invalid password"));
    ShowErrorBySilentMode(FReport, ResourceTable()->Get(u"clErrors") + u"\r\n" +
                                       FReport->Errors()->Text());
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Published properties

void RegisterReportOptionsProps() {
  // Each default declared in this function equals the value a new object has, such as 10 for
  // MaxMemSize. Change both together, or a value omitted from a file as the default would come
  // back different.
  RegisterClassProps<TfrxEngineOptions>([](TPropRegistrar<TfrxEngineOptions>& r) {
    using T = TfrxEngineOptions;
    r.Property(u"ConvertNulls", &T::ConvertNulls, &T::SetConvertNulls).Default(true);
    r.Property(u"DoublePass", &T::DoublePass, &T::SetDoublePass).Default(false);
    r.Property(u"MaxMemSize", &T::MaxMemSize, &T::SetMaxMemSize).Default(10);
    r.Property(u"PrintIfEmpty", &T::PrintIfEmpty, &T::SetPrintIfEmpty).Default(true);
    // Shares one field with NewSilentMode, which follows so that the full value wins when both are
    // applied in order: for simReThrow, false here first gives simMessageBoxes, then NewSilentMode
    // sets simReThrow.
    r.Property(u"SilentMode", &T::SilentMode, &T::SetSilentMode).Default(false);
    r.Property(u"NewSilentMode", &T::NewSilentMode, &T::SetNewSilentMode)
        .Default(simMessageBoxes);
    r.Property(u"TempDir", &T::TempDir, &T::SetTempDir);
    r.Property(u"UseFileCache", &T::UseFileCache, &T::SetUseFileCache).Default(false);
    r.Property(u"IgnoreDevByZero", &T::IgnoreDevByZero, &T::SetIgnoreDevByZero).Default(false);
  });
  RegisterClassProps<TfrxPreviewOptions>([](TPropRegistrar<TfrxPreviewOptions>& r) {
    using T = TfrxPreviewOptions;
    r.Property(u"AllowEdit", &T::AllowEdit, &T::SetAllowEdit).Default(true);
    r.Property(u"Buttons", &T::Buttons, &T::SetButtons).Default(T::DefaultButtons());
    r.Property(u"DoubleBuffered", &T::DoubleBuffered, &T::SetDoubleBuffered).Default(true);
    r.Property(u"Maximized", &T::Maximized, &T::SetMaximized).Default(true);
    r.Property(u"MDIChild", &T::MDIChild, &T::SetMDIChild).Default(false);
    r.Property(u"Modal", &T::Modal, &T::SetModal).Default(true);
    r.Property(u"OutlineExpand", &T::OutlineExpand, &T::SetOutlineExpand).Default(true);
    r.Property(u"OutlineVisible", &T::OutlineVisible, &T::SetOutlineVisible).Default(false);
    r.Property(u"OutlineWidth", &T::OutlineWidth, &T::SetOutlineWidth).Default(120);
    r.Property(u"PagesInCache", &T::PagesInCache, &T::SetPagesInCache).Default(50);
    r.Property(u"ShowCaptions", &T::ShowCaptions, &T::SetShowCaptions).Default(false);
    r.Property(u"ThumbnailVisible", &T::ThumbnailVisible, &T::SetThumbnailVisible).Default(false);
    r.Property(u"Zoom", &T::Zoom, &T::SetZoom);
    r.Property(u"ZoomMode", &T::ZoomMode, &T::SetZoomMode).Default(zmDefault);
    r.Property(u"PictureCacheInFile", &T::PictureCacheInFile, &T::SetPictureCacheInFile)
        .Default(false);
  });
  RegisterClassProps<TfrxPrintOptions>([](TPropRegistrar<TfrxPrintOptions>& r) {
    using T = TfrxPrintOptions;
    r.Property(u"Copies", &T::Copies, &T::SetCopies).Default(1);
    r.Property(u"Collate", &T::Collate, &T::SetCollate).Default(true);
    r.Property(u"PageNumbers", &T::PageNumbers, &T::SetPageNumbers);
    r.Property(u"Printer", &T::Printer, &T::SetPrinter);
    r.Property(u"PrintMode", &T::PrintMode, &T::SetPrintMode).Default(pmDefault);
    r.Property(u"PrintOnSheet", &T::PrintOnSheet, &T::SetPrintOnSheet).Default(0);
    r.Property(u"PrintPages", &T::PrintPages, &T::SetPrintPages).Default(ppAll);
    r.Property(u"Reverse", &T::Reverse, &T::SetReverse).Default(false);
    r.Property(u"ShowDialog", &T::ShowDialog, &T::SetShowDialog).Default(true);
    r.Property(u"SwapPageSize", &T::SwapPageSize, &T::SetSwapPageSize).Default(false);
  });
  RegisterClassProps<TfrxReportOptions>([](TPropRegistrar<TfrxReportOptions>& r) {
    using T = TfrxReportOptions;
    r.Property(u"Author", &T::Author, &T::SetAuthor);
    r.Property(u"Compressed", &T::Compressed, &T::SetCompressed).Default(false);
    // Goes through the setter, so applying this property runs the registry search when a report
    // with a handler is attached.
    r.Property(u"ConnectionName", &T::ConnectionName, &T::SetConnectionName);
    r.Property(u"CreateDate", &T::CreateDate, &T::SetCreateDate).Type(DateTimeTypeInfo());
    r.Property(u"LastChange", &T::LastChange, &T::SetLastChange).Type(DateTimeTypeInfo());
    r.Property(u"Description", &T::Description, &T::SetDescription);
    r.Property(u"InitString", &T::InitString, &T::SetInitString);
    r.Property(u"Name", &T::Name, &T::SetName);
    r.Property(u"Password", &T::Password, &T::SetPassword);
    r.Property(u"Picture", &T::Picture, &T::SetPicture).Stored(&T::IsPictureStored);
    r.Property(u"VersionBuild", &T::VersionBuild, &T::SetVersionBuild);
    r.Property(u"VersionMajor", &T::VersionMajor, &T::SetVersionMajor);
    r.Property(u"VersionMinor", &T::VersionMinor, &T::SetVersionMinor);
    r.Property(u"VersionRelease", &T::VersionRelease, &T::SetVersionRelease);
  });
}
