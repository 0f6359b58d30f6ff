/*
 * Carries text, rich text, grid columns and grid cells through OLE drag and drop at both ends, and
 * also receives files and URLs. When a drag comes in, DragEnter lists its formats through
 * TEnumFormats and keeps the verdict, which DragOver and Drop rely on; Drop then reads the data
 * again and passes it to the handlers. When a drag goes out, the start functions wrap the data in
 * a TSourceDataObject, which copies it into a global memory block when asked. Both ends share the
 * registered format numbers and the rich-text switch, so the formats must be registered before
 * either compares them.
 */
#include "grid/core/model/DragAndDrop.h"

#include <cstring>
#include <limits>

#include "platform/rtl/CodePages.h"
#include "platform/ui/window/Clipboard.h"

namespace {

// Off until switched on. It governs both ends: whether rich text is accepted and dropped, and
// whether a source offers it.
bool GRTFDragDrop = false;
// Zero means not registered yet. HasFormat and QueryGetData refuse zero, so an unregistered format
// can't match by accident.
CLIPFORMAT GRtf = 0, GCol = 0, GCells = 0, GUrl = 0;

// Reads the lowest byte first: 05 01 00 00 gives 261. The caller must have made sure that four
// bytes exist from At on. The cast to Byte keeps a char above 127 from being sign-extended.
Integer ReadInt32(const std::string& Bytes, size_t At) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v |= uint32_t(Byte(Bytes[At + i])) << (8 * i);
  return Integer(v);
}

// The counterpart of ReadInt32. Going through an unsigned value makes -1 come out as four FF
// bytes.
void PutInt32(Byte* At, Integer Value) {
  for (size_t i = 0; i < 4; ++i) At[i] = Byte(uint32_t(Value) >> (8 * i));
}

// Rich text as 8-bit bytes: a character outside ASCII becomes its RTF Unicode escape, so that
// Persian letters the ANSI code page lacks (as U+06CC) are not turned into others.
std::string RtfBytes(const String& Rtf) {
  std::string out;
  out.reserve(Rtf.size());
  for (Char c : Rtf) {
    if (c < 0x80)
      out.push_back(char(c));
    else
      out += "\\u" + std::to_string(int16_t(c)) + "?";
  }
  return out;
}

// A new block of the bytes, movable, zeroed and shareable.
HGLOBAL NewBlock(size_t Size) { return GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, Size); }

}  // namespace

void SetRTFDragDropEnabled(bool Value) { GRTFDragDrop = Value; }
bool RTFDragDropEnabled() { return GRTFDragDrop; }

// These return the current numbers, which are 0 before RegisterDropFormats has run.
CLIPFORMAT CF_RTF() { return GRtf; }
CLIPFORMAT CF_GRIDCOL() { return GCol; }
CLIPFORMAT CF_GRIDCELLS() { return GCells; }
CLIPFORMAT CF_URL() { return GUrl; }

// Registration needs no open clipboard: a busy clipboard must not leave the formats unknown.
void RegisterDropFormats() {
  // Windows gives the same number for the same name in every process, so repeated calls do no harm
  // and source and target agree on the formats.
  GRtf = CLIPFORMAT(RegisterClipboardFormat(u"Rich Text Format"));
  GCol = CLIPFORMAT(RegisterClipboardFormat(u"Grid Column"));
  GCells = CLIPFORMAT(RegisterClipboardFormat(u"TRavUvuzovOvaz Cells"));
  GUrl = CLIPFORMAT(RegisterClipboardFormat(u"UniformResourceLocator"));
}

// ---- Reading a dragged object ---------------------------------------------------------------

TEnumFormats::TEnumFormats(IDataObject* ADataObject) : FFiles(std::make_unique<TStringList>()) {
  // Registered before any lookup, so that the comparisons in HasFormat have real numbers to work
  // with.
  RegisterDropFormats();
  SetDataObject(ADataObject);
}

TEnumFormats::~TEnumFormats() = default;

void TEnumFormats::SetDataObject(IDataObject* Value) {
  FEnumerator.reset();
  FDataObject = Value;
  FValid = false;
  FCount = 0;
  // A null object is allowed and simply leaves a reader in which no format is found.
  if (!FDataObject) return;
  if (FDataObject->EnumFormatEtc(DATADIR_GET, FEnumerator) != S_OK || !FEnumerator) {
    FEnumerator.reset();
    // Raises EAssertionFailed, which DragEnter and Drop catch to refuse the drag.
    Assert(false, u"Cannot get the format enumerator");
  }
  Reset();
}

// Puts the enumerator before its first entry, so no format is current until Next succeeds.
bool TEnumFormats::Reset() {
  FValid = false;
  FCount = 0;
  return FEnumerator && FEnumerator->Reset() == S_OK;
}

bool TEnumFormats::Next() {
  ++FCount;
  ULONG fetched = 0;
  // Short-circuits without an enumerator. Success needs both S_OK and exactly one entry fetched;
  // that entry then stays in FFormatEtc as the current format.
  FValid = FEnumerator && FEnumerator->Next(1, &FFormatEtc, &fetched) == S_OK && fetched == 1;
  return FValid;
}

// On success the enumerator stays on the format found, and reading the data depends on that. A
// search for another format in between would change what gets read.
bool TEnumFormats::HasFormat(CLIPFORMAT ClipFormat) {
  if (ClipFormat == 0 || !Reset()) return false;
  // A bound on what a misbehaving enumerator may list.
  while (FCount < 4096 && Next())
    if (FFormatEtc.cfFormat == ClipFormat) return true;
  // The loop may have stopped at its bound with a valid but different entry current; it must not
  // be taken for a match.
  FValid = false;
  return false;
}

// Returns a handle the caller must free, or null. The current format has to offer the medium asked
// for.
HGLOBAL TEnumFormats::Handle(DWORD Tymed) {
  if (!FValid || !FDataObject || (FFormatEtc.tymed & Tymed) != Tymed) return nullptr;
  FORMATETC f = FFormatEtc;
  f.tymed = Tymed;
  STGMEDIUM m;
  if (FDataObject->GetData(f, m) != S_OK) return nullptr;
  // A medium with its own release object does not belong to the receiver, so its handle can't be
  // passed on for the caller to free; it is released here.
  if (m.tymed != TYMED_HGLOBAL || m.pUnkForRelease) {
    ReleaseStgMedium(&m);
    return nullptr;
  }
  return m.hGlobal;
}

bool TEnumFormats::ReadFormat(CLIPFORMAT ClipFormat, std::string& Bytes) {
  Bytes.clear();
  if (!HasFormat(ClipFormat)) return false;
  HGLOBAL h = GlobalHandle();
  if (!h) return false;
  const void* p = GlobalLock(h);
  if (p) {
    // GlobalSize may report more than the source asked for, so the readers rely on a length prefix
    // or a closing zero, not on the block's size.
    Bytes.assign(static_cast<const char*>(p), GlobalSize(h));
    GlobalUnlock(h);
  }
  // Freed even when the lock failed, because the handle belongs to this object either way.
  GlobalFree(h);
  return p != nullptr;
}

// The result -1 stands for no column, the same value TSourceDataObject uses for it.
Integer TEnumFormats::Col() {
  std::string b;
  if (!ReadFormat(CF_GRIDCOL(), b) || b.size() < 4) return -1;
  return ReadInt32(b, 0);
}

// The block holds a 4-byte length, 4 bytes that are skipped, then the data; a length of 100 needs
// at least 108 bytes. A length of 0 gives an empty stream, while a missing or damaged block gives
// null.
std::unique_ptr<TMemoryStream> TEnumFormats::Stream() {
  std::string b;
  if (!ReadFormat(CF_GRIDCELLS(), b) || b.size() < 8) return nullptr;
  const Integer n = ReadInt32(b, 0);
  // The size was tested against 8 first, so the subtraction can't wrap around.
  if (n < 0 || size_t(n) > b.size() - 8) return nullptr;
  auto ms = std::make_unique<TMemoryStream>();
  if (n > 0) ms->Write(b.data() + 8, n);
  // Writing left the position at the end; the receiver expects to read from the start.
  ms->SetPosition(0);
  return ms;
}

String TEnumFormats::Text() {
  std::string b;
  String t;
  if (!ReadFormat(CF_UNICODETEXT, b)) return t;
  // Builds each character from two bytes, low one first: CC 06 gives U+06CC. An odd last byte is
  // ignored, and reading ends at the first zero character.
  for (size_t i = 0; i + 1 < b.size(); i += 2) {
    const Char c = Char(Byte(b[i]) | Byte(b[i + 1]) << 8);
    if (c == 0) break;
    t.push_back(c);
  }
  return t;
}

String TEnumFormats::RTF() {
  std::string b;
  if (!ReadFormat(CF_RTF(), b)) return String();
  // Without a zero byte, find returns npos, and the minimum falls back to the whole block.
  return FromAnsi(std::string_view(b.data(), std::min(b.size(), b.find('\0'))));
}

// Reads the current format, so it must follow a successful search for the file format with no
// other search in between, as in Drop.
bool TEnumFormats::ReadFiles() {
  FFiles->Clear();
  if (!FValid) return false;
  HGLOBAL h = GlobalHandle();
  if (!h) return false;
  std::string b;
  if (const void* p = GlobalLock(h)) {
    b.assign(static_cast<const char*>(p), GlobalSize(h));
    GlobalUnlock(h);
  }
  GlobalFree(h);
  if (b.size() < sizeof(DROPFILES)) return false;
  // The block starts with a DROPFILES structure: the offset of the names is at byte 0 and the flag
  // for wide characters at byte 16.
  const uint32_t at = uint32_t(ReadInt32(b, 0));
  const bool wide = ReadInt32(b, 16) != 0;
  if (at > b.size()) return false;
  size_t i = at;
  const size_t unit = wide ? 2 : 1;
  // Names follow one another, each closed by a zero, and an empty name ends the list: a, 0, b, 0,
  // 0 gives two files. A name cut off by the end of the block is dropped.
  while (i + unit <= b.size()) {
    String name;
    bool ended = false;
    for (; i + unit <= b.size(); i += unit) {
      const Char c = wide ? Char(Byte(b[i]) | Byte(b[i + 1]) << 8) : Char(Byte(b[i]));
      if (c == 0) {
        ended = true;
        i += unit;
        break;
      }
      name.push_back(c);
    }
    if (!ended || name.empty()) break;
    // The bytes are converted together as one name, because a character may take more than one
    // byte in an ANSI code page.
    if (!wide) {
      std::string bytes;
      for (Char c : name) bytes.push_back(char(c));
      name = FromAnsi(bytes);
    }
    FFiles->Add(name);
  }
  return FFiles->Count() > 0;
}

// ---- Drop target ----------------------------------------------------------------------------

DWORD DropEffectChoice(DWORD KeyState, DWORD Offered) {
  // Ctrl asks for a copy. Without it, an offer of copy and move together gives move, and an offer
  // without move gives copy.
  if (KeyState & MK_CONTROL) return DROPEFFECT_COPY;
  if (Offered & DROPEFFECT_MOVE) return DROPEFFECT_MOVE;
  return DROPEFFECT_COPY;
}

HRESULT TASGDropTarget::DragEnter(TDataObject* Data, DWORD KeyState, TPoint, DWORD* Effect) {
  FOk = false;
  FDropFormats = TDropFormats();
  // An object that cannot list its formats is refused, not raised into the drag's events.
  try {
    TEnumFormats ef(Data);
    if (ef.HasText()) FDropFormats.Include(dfText);
    if (ef.HasFile()) FDropFormats.Include(dfFile);
    if (ef.HasRTF()) FDropFormats.Include(dfRTF);
    if (ef.HasCol()) FDropFormats.Include(dfCol);
    if (ef.HasURL()) FDropFormats.Include(dfURL);
    if (ef.HasGridCells()) FDropFormats.Include(dfGridCells);
  } catch (const EAssertionFailed&) {
    FDropFormats = TDropFormats();
  }
  const TDropFormats& f = FDropFormats;
  // Rich text needs both the text setting and the rich-text switch, while grid cells are taken
  // whatever the settings say.
  FOk = (f.Contains(dfText) && FAcceptText) || (f.Contains(dfFile) && FAcceptFiles) ||
        (f.Contains(dfRTF) && GRTFDragDrop && FAcceptText) || (f.Contains(dfCol) && FAcceptCols) ||
        (f.Contains(dfURL) && FAcceptURLs) || f.Contains(dfGridCells);
  // Effect comes in as what the source offers and goes out as the one effect chosen.
  if (Effect) *Effect = FOk ? DropEffectChoice(KeyState, *Effect) : DROPEFFECT_NONE;
  DragMouseEnter();
  return S_OK;
}

HRESULT TASGDropTarget::DragOver(DWORD KeyState, TPoint Pt, DWORD* Effect) {
  DWORD e = FOk && Effect ? DropEffectChoice(KeyState, *Effect) : DROPEFFECT_NONE;
  bool allow = e != DROPEFFECT_NONE;
  // The handler may withdraw permission through allow, but setting it to true can't revive a
  // refused drag, since e is then already none.
  DragMouseMove(Pt, allow, FDropFormats);
  if (!allow) e = DROPEFFECT_NONE;
  if (Effect) *Effect = e;
  return S_OK;
}

HRESULT TASGDropTarget::DragLeave() {
  DragMouseLeave();
  return S_OK;
}

HRESULT TASGDropTarget::Drop(TDataObject* Data, DWORD KeyState, TPoint Pt, DWORD* Effect) {
  if (!FOk) {
    if (Effect) *Effect = DROPEFFECT_NONE;
    return S_OK;
  }
  // Kept before the handlers run, since the final choice is made from the source's offer.
  const DWORD offered = Effect ? *Effect : DROPEFFECT_COPY;
  try {
    TEnumFormats ef(Data);
    if (ef.HasCol()) {
      DropCol(Pt, ef.Col());
    } else {
      // A column excludes all else. Otherwise the first of grid cells, rich text and plain text
      // wins, so the same content is not dropped twice in different forms; files and URLs are
      // handled besides.
      if (ef.HasGridCells()) {
        std::unique_ptr<TMemoryStream> s = ef.Stream();
        if (s) DropStream(Pt, s.get());
      } else if (ef.HasRTF() && GRTFDragDrop) {
        DropRTF(Pt, ef.RTF());
      } else if (ef.HasText()) {
        DropText(Pt, ef.Text());
      }
      if (ef.HasFile() && ef.ReadFiles()) DropFiles(Pt, ef.Files());
      if (ef.HasURL()) DropURL(Pt, ef.Text());
    }
  } catch (const EAssertionFailed&) {
    // Reporting no effect tells the source that nothing was moved.
    if (Effect) *Effect = DROPEFFECT_NONE;
    return S_OK;
  }
  if (Effect) *Effect = DropEffectChoice(KeyState, offered);
  return S_OK;
}

// ---- Drop source ----------------------------------------------------------------------------

HRESULT TASGDropSource::QueryContinueDrag(bool EscapePressed, DWORD KeyState) {
  HRESULT hr = S_OK;
  // Escape is tested first, so it cancels even if the button was released at the same moment.
  if (EscapePressed) {
    DragDropStop();
    hr = DRAGDROP_S_CANCEL;
  } else if (!(KeyState & MK_LBUTTON)) {
    DragDropStop();
    hr = DRAGDROP_S_DROP;
  }
  // Called on each poll, including the one that ends the drag, where it comes after DragDropStop.
  QueryDrag();
  return hr;
}

HRESULT TASGDropSource::GiveFeedback(DWORD Effect) {
  // Remembers the latest feedback; RunDrag reads it once the drag is over.
  FNoAccept = Effect == DROPEFFECT_NONE;
  CurrentEffect(Effect);
  return DRAGDROP_S_USEDEFAULTCURSORS;
}

// ---- Data object ----------------------------------------------------------------------------

TSourceDataObject::TSourceDataObject(const String& stxt, const String& srtf, Integer sidx, TMemoryStream* ms)
    : textdata(stxt), rtfdata(srtf), scolidx(sidx), memstr(ms) {}

HRESULT TSourceDataObject::QueryGetData(const FORMATETC& Format) {
  if (Format.dwAspect != DVASPECT_CONTENT || Format.tymed != TYMED_HGLOBAL) return DV_E_FORMATETC;
  const CLIPFORMAT f = Format.cfFormat;
  if (f == 0) return DV_E_FORMATETC;
  if (!textdata.empty() && (f == CF_TEXT || f == CF_UNICODETEXT)) return S_OK;
  // Rich text only when there is some: an empty block would read as an empty document.
  if (!textdata.empty() && GRTFDragDrop && f == CF_RTF() && !rtfdata.empty()) return S_OK;
  if (memstr && f == CF_GRIDCELLS()) return S_OK;
  // Column 0 is a valid column, so only -1 means there is none to offer.
  if (scolidx != -1 && f == CF_GRIDCOL()) return S_OK;
  return DV_E_FORMATETC;
}

HRESULT TSourceDataObject::GetData(const FORMATETC& Format, STGMEDIUM& Medium) {
  Medium = STGMEDIUM();
  // Also protects the last branch below: what gets past the other formats can only be grid cells,
  // for which memstr is known to be set.
  if (QueryGetData(Format) != S_OK) return DV_E_FORMATETC;
  const CLIPFORMAT f = Format.cfFormat;
  std::string bytes;  // the block's content before any trailing zero
  size_t size = 0;
  if (f == CF_TEXT) {
    bytes = AnsiOf(textdata);
    // The block is zeroed on allocation, so asking for extra room is enough to close the text:
    // "abc" takes 4 bytes here and 8 as Unicode.
    size = bytes.size() + 1;
  } else if (f == CF_UNICODETEXT) {
    bytes.assign(reinterpret_cast<const char*>(textdata.data()), textdata.size() * sizeof(Char));
    size = bytes.size() + 2;
  } else if (f == CF_RTF()) {
    bytes = RtfBytes(rtfdata);
    size = bytes.size() + 1;
  } else if (f == CF_GRIDCOL()) {
    size = 4;
  } else {
    const Int64 n = memstr->Size();
    // Leaves room for the 8-byte header, so the length still fits an Integer.
    if (n < 0 || n > std::numeric_limits<Integer>::max() - 8) return DV_E_FORMATETC;
    size = size_t(n) + 8;
  }
  HGLOBAL h = NewBlock(size);
  if (!h) return DV_E_FORMATETC;
  auto* p = static_cast<Byte*>(GlobalLock(h));
  if (f == CF_GRIDCOL()) {
    PutInt32(p, scolidx);
  } else if (f == CF_GRIDCELLS()) {
    // Stores the stream's real length, because the block may be larger. The next four bytes stay
    // zero, and TEnumFormats::Stream skips them.
    PutInt32(p, Integer(size - 8));
    if (size > 8) std::memcpy(p + 8, memstr->Memory(), size - 8);
  } else if (!bytes.empty()) {
    std::memcpy(p, bytes.data(), bytes.size());
  }
  GlobalUnlock(h);
  Medium.tymed = TYMED_HGLOBAL;
  // Medium was cleared at the start, so it names no release object and the receiver becomes the
  // owner of the block.
  Medium.hGlobal = h;
  return S_OK;
}

HRESULT TSourceDataObject::GetDataHere(const FORMATETC&, STGMEDIUM&) { return DV_E_FORMATETC; }

HRESULT TSourceDataObject::GetCanonicalFormatEtc(const FORMATETC&, FORMATETC& Out) {
  // OLE expects a null target device here even when the call is not implemented.
  Out.ptd = nullptr;
  return E_NOTIMPL;
}

HRESULT TSourceDataObject::SetData(const FORMATETC&, STGMEDIUM&, bool) { return DV_E_FORMATETC; }

HRESULT TSourceDataObject::EnumFormatEtc(DWORD Direction, std::unique_ptr<IEnumFORMATETC>& Enum) {
  if (Direction != DATADIR_GET) return E_NOTIMPL;
  Enum = std::make_unique<TSourceEnumFormatEtc>(scolidx != -1, memstr != nullptr);
  return S_OK;
}

HRESULT TSourceDataObject::DAdvise(const FORMATETC&, DWORD, void*, DWORD*) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT TSourceDataObject::DUnadvise(DWORD) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT TSourceDataObject::EnumDAdvise(void** Enum) {
  if (Enum) *Enum = nullptr;
  return OLE_E_ADVISENOTSUPPORTED;
}

// ---- Format enumerator ----------------------------------------------------------------------

HRESULT TSourceEnumFormatEtc::Next(ULONG Count, FORMATETC* Elements, ULONG* Fetched) {
  CLIPFORMAT list[5] = {CF_TEXT, CF_UNICODETEXT, CF_RTF(), 0, 0};
  ULONG len = 3;
  // The optional formats follow the three fixed ones, so the count built here has to agree with
  // Length(), which Skip uses.
  if (FHasCol) list[len++] = CF_GRIDCOL();
  if (FHasGridCells) list[len++] = CF_GRIDCELLS();
  ULONG n = 0;
  // FIndex carries over between calls: with four formats, asking for 3 twice gives 3 with S_OK,
  // then 1 with S_FALSE.
  for (; n < Count && FIndex < len; ++n, ++FIndex) {
    Elements[n] = FORMATETC();
    Elements[n].cfFormat = list[FIndex];
  }
  if (Fetched) *Fetched = n;
  return n == Count ? S_OK : S_FALSE;
}

HRESULT TSourceEnumFormatEtc::Skip(ULONG Count) {
  // Compares with what is left instead of adding, so a huge Count can't overflow. With 4 formats
  // and the index at 3, skipping 2 stops at 4 and returns S_FALSE.
  if (Count > Length() - std::min(FIndex, Length())) {
    FIndex = Length();
    return S_FALSE;
  }
  FIndex += Count;
  return S_OK;
}

HRESULT TSourceEnumFormatEtc::Reset() {
  FIndex = 0;
  return S_OK;
}

HRESULT TSourceEnumFormatEtc::Clone(std::unique_ptr<IEnumFORMATETC>& Enum) {
  // The copy starts at the same position and then moves on its own.
  Enum = std::make_unique<TSourceEnumFormatEtc>(FHasCol, FHasGridCells, FIndex);
  return S_OK;
}

// ---- Starting a drag ------------------------------------------------------------------------

namespace {

HRESULT RunDrag(TASGDropSource* Source, TSourceDataObject& Data, DWORD OkEffects, DWORD& Effect) {
  Effect = DROPEFFECT_NONE;
  // Returns only when the drag has ended, so the data object can live on the caller's stack.
  HRESULT hr = DoDragDrop(&Data, Source, OkEffects, &Effect);
  // If the last feedback was that nothing accepts the data, the drag counts as cancelled, whatever
  // DoDragDrop returned. Source may be null here.
  if (Source && Source->NoAccept()) return DRAGDROP_S_CANCEL;
  return hr;
}

}  // namespace

// The drag registers the formats itself: it may come before anything was dropped here.
HRESULT StartTextDrag(TASGDropSource* Source, const String& Text, const String& RTF, DWORD& Effect, DWORD OkEffects,
                      TMemoryStream* Stream) {
  RegisterDropFormats();
  // The -1 keeps the column format from being offered with a text drag.
  TSourceDataObject data(Text, RTF, -1, Stream);
  return RunDrag(Source, data, OkEffects, Effect);
}

HRESULT StartColumnDrag(TASGDropSource* Source, Integer Column, DWORD OkEffects, DWORD& Effect) {
  RegisterDropFormats();
  // Without text or a stream, QueryGetData grants only the column format.
  TSourceDataObject data(String(), String(), Column, nullptr);
  return RunDrag(Source, data, OkEffects, Effect);
}
