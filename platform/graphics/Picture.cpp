// TGraphic, the picture-format registry and TPicture.
#include <algorithm>

#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/graphics/internal/GraphicsInternal.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Strings.h"

TESSOR_IMPLEMENT_CLASS(TGraphic, TPersistent)
TESSOR_IMPLEMENT_CLASS(TPicture, TPersistent)

// ---- TGraphic ------------------------------------------------------------------------------

void TGraphic::SetModified(bool Value) {
  // Setting true runs the full change path, so OnChange fires even when the flag was already set;
  // setting false only clears the flag and notifies no one.
  if (Value) Changed();
  else FModified = false;
}

void TGraphic::Changed() {
  // Set before the handler runs, so a handler that looks at the flag already sees the change.
  FModified = true;
  if (OnChange) OnChange(this);
}

void TGraphic::SetTransparentImpl(bool Value) {
  // An equal value must stop here, or a no-op assignment would mark the graphic modified and fire
  // OnChange.
  if (Value == FTransparent) return;
  FTransparent = Value;
  Changed();
}

void TGraphic::LoadFromFile(const String& FileName) {
  // Other readers may share the file while it is open, writers may not; the stream closes when
  // this scope ends, also on an exception.
  TFileStream fs(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&fs);
}

void TGraphic::SaveToFile(const String& FileName) {
  // Written in memory first, so a failing encoder leaves no half file behind.
  TMemoryStream ms;
  SaveToStream(&ms);
  ms.SaveToFile(FileName);
}

void TGraphic::ReadData(TStream* Stream) { LoadFromStream(Stream); }
void TGraphic::WriteData(TStream* Stream) { SaveToStream(Stream); }

void TGraphic::DefineProperties(TFiler* Filer) {
  Filer->DefineBinaryProperty(
      u"Data", [this](TStream* s) { ReadData(s); }, [this](TStream* s) { WriteData(s); }, !Empty());
}

// ---- Registry ------------------------------------------------------------------------------

namespace {

std::vector<TFileFormat>& Formats() {
  // Built on the first call, so a registration made during static initialization works whatever
  // order the source files are initialized in.
  static std::vector<TFileFormat> formats;
  return formats;
}

// Drops one leading dot and lower-cases, so ".PNG", "PNG" and "png" compare equal. Registration
// and lookup both go through here and must keep doing so.
String NormalExt(const String& Ext) {
  String e = Ext;
  if (!e.empty() && e[0] == u'.') e.erase(0, 1);
  return AnsiLowerCase(e);
}

// Descending from TGraphic is not enough: a class without Create cannot be instantiated and is
// refused too.
bool IsGraphicClass(TClass C) { return C && C->InheritsFrom(TGraphic::StaticClass()) && C->Create; }

}  // namespace

void RegisterFileFormat(const String& Extension, const String& Description, TGraphicClass AClass) {
  if (!IsGraphicClass(AClass)) throw EInvalidGraphic(u"Not a picture class");
  String ext = NormalExt(Extension);
  if (ext.empty()) throw EInvalidGraphic(u"Picture file extension is empty");
  auto& f = Formats();
  // Only the pair of extension and class counts as a duplicate, and its first description stays.
  // The same extension with another class becomes a further entry.
  bool known = std::any_of(f.begin(), f.end(), [&](const TFileFormat& x) {
    return x.Extension == ext && x.GraphicClass == AClass;
  });
  if (!known) f.push_back({ext, Description, AClass});
  RegisterClass(AClass);
}

void UnregisterGraphicClass(TGraphicClass AClass) {
  std::erase_if(Formats(), [&](const TFileFormat& x) { return x.GraphicClass == AClass; });
}

const std::vector<TFileFormat>& GraphicFileFormats() { return Formats(); }

// An entry may name several extensions ("tif;*.gif;*.png"); the latest registration wins.
TGraphicClass GraphicClassForExtension(const String& Extension) {
  String ext = NormalExt(Extension);
  if (ext.empty()) return nullptr;
  const auto& f = Formats();
  // For "tif;*.gif" the first pass takes "tif" and moves start to 4, the second strips "*.gif" to
  // "gif", and start becomes 10, past the size of 9, which ends the loop. Empty pieces match
  // nothing because ext is not empty here.
  for (auto it = f.rbegin(); it != f.rend(); ++it) {
    String list = it->Extension;
    size_t start = 0;
    while (start <= list.size()) {
      size_t end = list.find(u';', start);
      if (end == String::npos) end = list.size();
      String one = list.substr(start, end - start);
      while (!one.empty() && (one[0] == u'*' || one[0] == u'.' || one[0] == u' ')) one.erase(0, 1);
      if (one == ext) return it->GraphicClass;
      start = end + 1;
    }
  }
  return nullptr;
}

TGraphicClass GraphicClassByName(const String& ClassName) {
  for (const TFileFormat& f : Formats())
    if (SameText(f.GraphicClass->Name, ClassName)) return f.GraphicClass;
  // Reached for a name that no format entry carries; the class found must still pass the graphic
  // check, since the lookup is not limited to pictures.
  TClass c = GetClass(ClassName);
  return IsGraphicClass(c) ? c : nullptr;
}

String GraphicExtension(TGraphicClass AClass) {
  for (const TFileFormat& f : Formats())
    if (f.GraphicClass == AClass) return f.Extension;
  return String();
}

// Builds description|mask pairs, the combined one first. With bmp "Bitmap" and png "PNG" the
// result is "All (*.bmp;*.png)|*.bmp;*.png|Bitmap (*.bmp)|*.bmp|PNG (*.png)|*.png". A null AClass
// takes every entry. Only the first extension of an entry gets "*." here, which is why the later
// ones in a list carry their own.
String GraphicFilter(TGraphicClass AClass) {
  String all, each;
  for (const TFileFormat& f : Formats()) {
    if (AClass && !f.GraphicClass->InheritsFrom(AClass)) continue;
    String mask = u"*." + f.Extension;
    if (!all.empty()) all += u';';
    all += mask;
    each += u'|' + f.Description + u" (" + mask + u")|" + mask;
  }
  if (all.empty()) return String();
  return u"All (" + all + u")|" + all + each;
}

std::unique_ptr<TGraphic> CreateGraphic(TGraphicClass AClass) {
  if (!IsGraphicClass(AClass)) throw EInvalidGraphic(u"Not a picture class");
  std::unique_ptr<TObject> o(CreateObject(AClass));
  auto* g = dynamic_cast<TGraphic*>(o.get());
  if (!g) throw EInvalidGraphic(u"Not a picture class");
  // Ownership moves only after the cast has succeeded; until then o frees the object on a throw.
  o.release();
  return std::unique_ptr<TGraphic>(g);
}

// ---- TPicture ------------------------------------------------------------------------------

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Changed(TObject*) {
  if (OnChange) OnChange(this);
}

// Takes ownership and destroys the previous graphic, so pointers obtained from it earlier become
// invalid. Callers finish loading or copying first: a failure then leaves the old graphic in
// place, and listeners get a single notification.
void TPicture::Adopt(std::unique_ptr<TGraphic> G) {
  FGraphic = std::move(G);
  if (FGraphic) FGraphic->OnChange = [this](TObject* s) { Changed(s); };
  Changed(this);
}

void TPicture::SetGraphic(TGraphic* Value) {
  if (Value == FGraphic.get()) return;
  if (!Value) {
    Adopt(nullptr);
    return;
  }
  // The caller keeps Value; the picture holds its own copy, of the same class.
  std::unique_ptr<TGraphic> g = CreateGraphic(Value->ClassType());
  g->Assign(Value);
  Adopt(std::move(g));
}

void TPicture::SetBitmap(TBitmap* Value) { SetGraphic(Value); }

TBitmap* TPicture::Bitmap() {
  // A picture holding another kind of graphic, or none, loses it here and gets an empty bitmap,
  // with a change notification. Asking for the bitmap is therefore not a read-only act.
  if (!dynamic_cast<TBitmap*>(FGraphic.get())) Adopt(std::make_unique<TBitmap>());
  return static_cast<TBitmap*>(FGraphic.get());
}

void TPicture::Assign(TPersistent* Source) {
  if (!Source) {
    SetGraphic(nullptr);
  } else if (auto* p = dynamic_cast<TPicture*>(Source)) {
    if (p != this) SetGraphic(p->Graphic());
  } else if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    SetGraphic(g);
  } else {
    inherited::Assign(Source);
  }
}

void TPicture::AssignTo(TPersistent* Dest) {
  if (auto* g = dynamic_cast<TGraphic*>(Dest); g && FGraphic) {
    g->Assign(FGraphic.get());
    return;
  }
  inherited::AssignTo(Dest);
}

void TPicture::LoadFromFile(const String& FileName) {
  String ext = ExtractFileExt(FileName);
  TGraphicClass cls = GraphicClassForExtension(ext);
  // The class is chosen by the extension alone, not by the content, so a name without an extension
  // ends here too.
  if (!cls) throw EInvalidGraphic(u"پسوند پروندهٔ تصویر شناخته نیست: " + ext);
  std::unique_ptr<TGraphic> g = CreateGraphic(cls);
  g->LoadFromFile(FileName);
  Adopt(std::move(g));
}

void TPicture::SaveToFile(const String& FileName) {
  // The graphic writes its own format whatever extension FileName has; without a graphic no file
  // is created.
  if (FGraphic) FGraphic->SaveToFile(FileName);
}

void TPicture::DefineProperties(TFiler* Filer) {
  Filer->DefineBinaryProperty(
      u"Data", [this](TStream* s) { ReadData(s); }, [this](TStream* s) { WriteData(s); }, FGraphic != nullptr);
}

void TPicture::ReadData(TStream* Stream) {
  // A short string naming the class, then the graphic's own stored form.
  Byte len = 0;
  Stream->ReadBuffer(&len, 1);
  std::string name(len, '\0');
  if (len) Stream->ReadBuffer(name.data(), len);
  // A zero length byte is how WriteData stores a picture without a graphic, so reading it clears
  // this one.
  if (name.empty()) {
    Adopt(nullptr);
    return;
  }
  String className = FromAscii(name);
  TGraphicClass cls = GraphicClassByName(className);
  if (!cls) throw EInvalidGraphic(u"Unknown picture class " + className);
  std::unique_ptr<TGraphic> g = CreateGraphic(cls);
  g->ReadData(Stream);
  Adopt(std::move(g));
}

void TPicture::WriteData(TStream* Stream) {
  std::string name = FGraphic ? ToUtf8(FGraphic->ClassName()) : std::string();
  // One byte holds the length, so the name is capped at 255 bytes. A seven-letter class name is
  // stored as the byte 7, the seven letters and then the graphic's data, in the order ReadData
  // expects.
  Byte len = Byte(std::min<size_t>(name.size(), 255));
  Stream->WriteBuffer(&len, 1);
  if (len) Stream->WriteBuffer(name.data(), len);
  if (FGraphic) FGraphic->WriteData(Stream);
}
