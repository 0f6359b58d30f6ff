/*
 * Keeps the texts in two lists: a sorted name list that ignores case, and a value list whose
 * positions the names carry as their objects. Loads from XML, files or plain lines all end in
 * AddW, so a later table overrides an earlier one name by name, and an XML load then passes the
 * script messages on through the installed setter. Image lists are cut from compressed strips when
 * first asked for. ResourceTable creates the shared table, frxrcClassInitialize fills it with the
 * built-in texts and frxResFinalize destroys it.
 */
#include "report/model/base/StringTable.h"

#include <cstdint>

#include "platform/classes/Resources.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/window/Help.h"
#include "platform/ui/window/Libraries.h"
#include "report/model/base/WideStrings.h"
#include "report/model/base/XmlDocument.h"
#include "report/model/base/Compression.h"

TESSOR_IMPLEMENT_CLASS(TfrxResources, TObject)

const Char* const frxScriptMessageNames[frxScriptMessageCount] = {
    u"SLangNotFound",   u"SInvalidLanguage",  u"SIdRedeclared",   u"SUnknownType",
    u"SIncompatibleTypes", u"SIdUndeclared",  u"SClassRequired",  u"SIndexRequired",
    u"SStringError",    u"SClassError",       u"SArrayRequired",  u"SVarRequired",
    u"SNotEnoughParams", u"STooManyParams",   u"SLeftCantAssigned", u"SForError",
    u"SEventError"};

namespace {

std::unique_ptr<TfrxResources> GResources;
TfrxScriptMessageSetter GScriptMessageSetter;
// Belongs to the current GResources and is reset with it, so that a table created later gets the
// built-in texts again.
bool GPersianTableLoaded = false;

struct THelpTopic {
  const Char* ClassName;
  const Char* Page;
};

const THelpTopic HelpTopics[] = {
    {u"TfrxDesignerForm", u"Designer.htm"},
    {u"TfrxOptionsEditor", u"Designer_options.htm"},
    {u"TfrxReportEditorForm", u"Report_options.htm"},
    {u"TfrxPageEditorForm", u"Page_options.htm"},
    {u"TfrxCrossEditorForm", u"Cross_tab_reports.htm"},
    {u"TfrxChartEditorForm", u"Diagrams.htm"},
    {u"TfrxSyntaxMemo", u"Script.htm"},
    {u"TfrxDialogPage", u"Dialogue_forms.htm"},
    {u"TfrxDialogComponent", u"Data_access_components.htm"},
    {u"TfrxVarEditorForm", u"Variables.htm"},
    {u"TfrxHighlightEditorForm", u"Conditional_highlighting.htm"},
    {u"TfrxSysMemoEditorForm", u"Inserting_aggregate_function.htm"},
    {u"TfrxFormatEditorForm", u"Values_formatting.htm"},
    {u"TfrxGroupEditorForm", u"Report_with_groups.htm"},
    {u"TfrxPictureEditorForm", u"Picture_object.htm"},
    {u"TfrxMemoEditorForm", u"Text_object.htm"},
    {u"TfrxSQLEditorForm", u"TfrxADOQuery.htm"},
};

// The names list carries each text's position in the values list as its object.
TObject* IndexAsObject(Integer Index) { return reinterpret_cast<TObject*>(intptr_t(Index)); }
// Only for objects made by IndexAsObject: the pointer is a plain number and must never be
// dereferenced.
Integer ObjectAsIndex(TObject* Object) { return Integer(reinterpret_cast<intptr_t>(Object)); }

// Drops one mark only: "!!a" becomes "!a".
String StripExclamation(const String& S) { return !S.empty() && S[0] == u'!' ? S.substr(1) : S; }

// Picture strips are RCDATA resources holding a gzip-compressed bitmap file.
void LoadStrip(const String& Name, TBitmap* Strip) {
  TResourceStream resource(Name, RT_RCDATA);
  TMemoryStream bitmap;
  InflateGZipStream(&resource, &bitmap);
  // Inflating wrote the bitmap from the start of the stream and left the position behind it;
  // without the rewind there would be nothing to read.
  bitmap.SetPosition(0);
  Strip->LoadFromStream(&bitmap);
}

// Cuts Strip into cells of the list's size, row by row; with Disabled, every second cell (the
// one right of a normal cell) goes there.
void CutStrip(TBitmap* Strip, TImageList* List, TImageList* Disabled) {
  // An absent or empty strip adds nothing; the list may then still be empty, and its getter tries
  // the built-in strip on the next read.
  if (!Strip || Strip->Empty()) return;
  const Integer w = List->Width(), h = List->Height();
  auto addCell = [&](TImageList* Target, Integer X, Integer Y) {
    TBitmap cell(w, h);
    cell.Canvas()->CopyRect(TRect(0, 0, w, h), Strip->Canvas(), TRect(X, Y, X + w, Y + h));
    Target->AddMasked(&cell, cell.TransparentColor());
  };
  for (Integer y = 0; y < Strip->Height(); y += h) {
    for (Integer x = 0; x < Strip->Width(); x += w) {
      addCell(List, x, y);
      if (Disabled) {
        // Steps over the disabled cell in addition to the loop's own step. With 16-pixel cells, x
        // = 0 is normal and 16 disabled, then the loop goes on at 32. The check below keeps a row
        // that ends on a normal cell from reading beyond the strip.
        x += w;
        if (x < Strip->Width()) addCell(Disabled, x, y);
      }
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------

TfrxResources::TfrxResources()
    : FDisabledButtonImages(std::make_unique<TImageList>(16, 16)),
      FMainButtonImages(std::make_unique<TImageList>(16, 16)),
      FNames(std::make_unique<TStringList>()),
      FObjectImages(std::make_unique<TImageList>(16, 16)),
      FPreviewButtonImages(std::make_unique<TImageList>(16, 16)),
      FValues(std::make_unique<TfrxWideStrings>()),
      FWizardImages(std::make_unique<TImageList>(32, 32)),
      FLanguages(std::make_unique<TStringList>()) {
  // Case rule and sorting are set while the list is still empty, because Find searches by this
  // order.
  FNames->SetCaseSensitive(false);
  FNames->SetSorted(true);
  FLanguages->SetSorted(true);
  FindLanguages(ExtractFilePath(ExeFileName()), FLanguages.get());
}

TfrxResources::~TfrxResources() {
  if (FHelpLibrary) FreeLibrary(HMODULE(FHelpLibrary));
}

String TfrxResources::Get(const String& StrName) const {
  Integer i;
  // The name's own index says nothing about its text: sorting moves names as others are inserted,
  // while values stay where they were appended. The stored object links the two.
  if (FNames->Find(StrName, i)) return StripExclamation(FValues->Strings(ObjectAsIndex(FNames->Objects(i))));
  return StripExclamation(StrName);
}

void TfrxResources::AddW(const String& Ref, const String& Str) {
  Integer i;
  if (FNames->Find(Ref, i)) {
    // Only the text is replaced; the name's stored position stays right.
    FValues->SetStrings(ObjectAsIndex(FNames->Objects(i)), Str);
  } else {
    Integer index = FValues->Add(Str);
    FNames->AddObject(Ref, IndexAsObject(index));
  }
}

void TfrxResources::AddStrings(const String& Str) {
  TfrxWideStrings lines;
  lines.SetText(Str);
  for (Integer i = 0; i < lines.Count(); ++i) {
    String line = lines.Strings(i);
    Integer eq = Pos(u"=", line);
    // Pos counts from 1 and answers 0 when nothing is found, so this skips both a line without "="
    // and one with an empty name. Only the first "=" separates: "12=a=b" sets the text of 12 to
    // "a=b".
    if (eq <= 1) continue;
    String name = Copy(line, 1, eq - 1);
    String text = Copy(line, eq + 1, Integer(line.size()));
    if (!text.empty()) AddW(name, text);
  }
}

void TfrxResources::AddXML(const AnsiString& Str) {
  TMemoryStream stream;
  if (!Str.empty()) stream.WriteBuffer(Str.data(), Int64(Str.size()));
  stream.SetPosition(0);
  LoadFromStream(&stream);
}

void TfrxResources::LoadFromStream(TStream* Stream) {
  TfrxXMLDocument doc;
  doc.LoadFromStream(Stream);
  TfrxXMLItem* root = doc.Root();
  if (AnsiSameText(root->Name(), u"Resources")) {
    FCP = Cardinal(StrToInt(root->Prop(u"CodePage")));
    for (Integer i = 0; i < root->Count(); ++i) {
      TfrxXMLItem* item = root->Items(i);
      if (!AnsiSameText(item->Name(), u"StrRes")) continue;
      String text = XMLUnescapeText(item->Prop(u"Text"));
      if (doc.OldVersion()) {
        // Old documents hold UTF-8 bytes read as ANSI; bytes that are no UTF-8 stay ANSI text
        // rather than turning into replacement characters.
        AnsiString bytes = AnsiOf(text);
        if (IsValidUtf8(bytes)) text = UTF8Decode(bytes);
      }
      AddW(item->Prop(u"Name"), text);
    }
  }
  // Runs even when the root was not accepted; the setter then receives the texts the table already
  // held.
  UpdateFSResources();
}

void TfrxResources::LoadFromFile(const String& FileName) {
  if (!FileExists(FileName)) return;
  TFileStream stream(FileName, Word(fmOpenRead | fmShareDenyWrite));
  LoadFromStream(&stream);
}

// Both lists must be emptied together, since the names hold positions in the values. Script
// messages already handed to the setter are not withdrawn.
void TfrxResources::Clear() {
  FNames->Clear();
  FValues->Clear();
}

void TfrxResources::UpdateFSResources() {
  if (!GScriptMessageSetter) return;
  // A message the table lacks is passed with its own key as text, because Get falls back to the
  // name.
  for (const Char* name : frxScriptMessageNames) GScriptMessageSetter(name, Get(name));
}

String TfrxResources::HelpTopic(TObject* Sender) const {
  String page;
  if (Sender) {
    String className = Sender->ClassName();
    // Compares the exact class name, so a descendant of a listed class gets the help file without
    // a page. A TfrxDialogPage adds "::/Dialogue_forms.htm".
    for (const THelpTopic& topic : HelpTopics)
      if (AnsiSameText(className, topic.ClassName)) page += u"::/" + String(topic.Page);
  }
  return ExtractFilePath(ExeFileName()) + FHelpFile + page;
}

void TfrxResources::Help(TObject* Sender) {
  // A failed load leaves the handle 0 and is tried again on the next call; a library that loads
  // without the entry is kept and not asked again.
  if (!FHelpLibrary) {
    FHelpLibrary = uintptr_t(LoadLibrary(u"HHCtrl.OCX"));
    if (FHelpLibrary) FHtmlHelp = GetProcAddress(HMODULE(FHelpLibrary), "HtmlHelpW");
  }
  if (!FHtmlHelp) return;
  using THtmlHelp = HWND (*)(HWND, const Char*, UINT, uintptr_t);
  const String topic = HelpTopic(Sender);
  reinterpret_cast<THtmlHelp>(FHtmlHelp)(nullptr, topic.c_str(), HH_DISPLAY_TOPIC, 0);
}

TImageList* TfrxResources::DisabledButtonImages() {
  // One strip fills both button lists. Clearing them first means that, whichever list is asked
  // for, neither ends up with the same cells twice.
  if (FDisabledButtonImages->Count() == 0) {
    TBitmap strip;
    LoadStrip(u"DesgnButtons", &strip);
    SetButtonImages(&strip, true);
  }
  return FDisabledButtonImages.get();
}

TImageList* TfrxResources::MainButtonImages() {
  if (FMainButtonImages->Count() == 0) {
    TBitmap strip;
    LoadStrip(u"DesgnButtons", &strip);
    SetButtonImages(&strip, true);
  }
  return FMainButtonImages.get();
}

TImageList* TfrxResources::PreviewButtonImages() {
  // Images set beforehand keep the list from being empty, so they are used in place of the
  // built-in strip.
  if (FPreviewButtonImages->Count() == 0) {
    TBitmap strip;
    LoadStrip(u"PreviewButtons", &strip);
    SetPreviewButtonImages(&strip);
  }
  return FPreviewButtonImages.get();
}

TImageList* TfrxResources::ObjectImages() {
  if (FObjectImages->Count() == 0) {
    TBitmap strip;
    LoadStrip(u"ObjectButtons", &strip);
    SetObjectImages(&strip);
  }
  return FObjectImages.get();
}

TImageList* TfrxResources::WizardImages() {
  if (FWizardImages->Count() == 0) {
    TBitmap strip;
    LoadStrip(u"WizardButtons", &strip);
    SetWizardImages(&strip);
  }
  return FWizardImages.get();
}

void TfrxResources::SetButtonImages(TBitmap* Images, bool Clear) {
  if (Clear) {
    FMainButtonImages->Clear();
    FDisabledButtonImages->Clear();
  }
  // Without Clear the new cells are appended, and the images already in the lists keep their
  // indexes.
  CutStrip(Images, FMainButtonImages.get(), FDisabledButtonImages.get());
}

void TfrxResources::SetObjectImages(TBitmap* Images, bool Clear) {
  if (Clear) FObjectImages->Clear();
  CutStrip(Images, FObjectImages.get(), nullptr);
}

void TfrxResources::SetPreviewButtonImages(TBitmap* Images, bool Clear) {
  if (Clear) FPreviewButtonImages->Clear();
  CutStrip(Images, FPreviewButtonImages.get(), nullptr);
}

void TfrxResources::SetWizardImages(TBitmap* Images, bool Clear) {
  if (Clear) FWizardImages->Clear();
  CutStrip(Images, FWizardImages.get(), nullptr);
}

void TfrxResources::FindLanguages(const String& Folder, TStringList* List) {
  String folder = Folder;
  if (!folder.empty() && folder.back() != u'/') folder += u'/';
  TSearchRec rec;
  // With no match the list stays as it was, and there is no search to close.
  if (FindFirst(folder + u"*.frc", faAnyFile & ~faDirectory, rec) != 0) return;
  do {
    // Lower-casing comes first so that the extension is found however the file spells it:
    // "ENGLISH.FRC" turns into "English.frc" and then "English".
    String name = AnsiLowerCase(rec.Name);
    if (!name.empty()) name = AnsiUpperCase(name.substr(0, 1)) + name.substr(1);
    Integer p = Pos(u".frc", name);
    if (p > 0) Delete(name, p, 4);
    List->Add(name);
  } while (FindNext(rec) == 0);
  FindClose(rec);
}

// ---------------------------------------------------------------------------------------------

TfrxResources* ResourceTable() {
  // A call after frxResFinalize creates a new table, without the built-in texts until
  // frxrcClassInitialize runs again.
  if (!GResources) GResources = std::make_unique<TfrxResources>();
  return GResources.get();
}

// A number the table lacks comes back as its digits, 6000 as "6000".
String ResourceStringById(Integer ID) { return ResourceTable()->Get(IntToStr(ID)); }

void SetScriptMessageSetter(TfrxScriptMessageSetter Setter) {
  GScriptMessageSetter = std::move(Setter);
}

void frxrcClassInitialize() {
  if (GPersianTableLoaded) return;
  const uint8_t* data = nullptr;
  size_t size = 0;
  if (!FindResource(u"frxrcClass", u"STRINGS", data, size))
    throw EResNotFound(u"Resource frxrcClass not found");
  ResourceTable()->AddXML(AnsiString(reinterpret_cast<const char*>(data), size));
  // Set only after the load has succeeded: if it throws, the next call tries again.
  GPersianTableLoaded = true;
}

void frxResFinalize() {
  // Pointers obtained earlier from ResourceTable, and from the image and language lists it owns,
  // are invalid from here on.
  GResources.reset();
  GPersianTableLoaded = false;
}
