// Drag and drop between windows, within the program and with other programs: IDataObject and
// IEnumFORMATETC (dragged data asked for by clipboard format, handed out in global memory
// blocks), TDataObject (a data object holding text, a list of files and named formats of
// bytes; every drop delivers one), TDropTarget
// (a window's handling of drags over it, registered with RegisterDragDrop), TDropSource and
// DoDragDrop (starting a drag).
//
// Points are screen coordinates. Effects are the DROPEFFECT_ flags; key states the MK_ flags
// (MK_LBUTTON, MK_SHIFT, MK_CONTROL, MK_ALT) at the moment of the event.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/GlobalMemory.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/window/WindowFunctions.h"

constexpr DWORD DROPEFFECT_NONE = 0;
constexpr DWORD DROPEFFECT_COPY = 1;
constexpr DWORD DROPEFFECT_MOVE = 2;
constexpr DWORD DROPEFFECT_LINK = 4;
constexpr DWORD MK_ALT = 0x20;

constexpr HRESULT DRAGDROP_S_DROP = 0x00040100;
constexpr HRESULT DRAGDROP_S_CANCEL = 0x00040101;
constexpr HRESULT DRAGDROP_S_USEDEFAULTCURSORS = 0x00040102;
constexpr HRESULT DRAGDROP_E_NOTREGISTERED = static_cast<HRESULT>(0x80040100u);
constexpr HRESULT DRAGDROP_E_ALREADYREGISTERED = static_cast<HRESULT>(0x80040101u);
constexpr HRESULT DRAGDROP_E_INVALIDHWND = static_cast<HRESULT>(0x80040102u);
constexpr HRESULT DV_E_FORMATETC = static_cast<HRESULT>(0x80040064u);
constexpr HRESULT OLE_E_ADVISENOTSUPPORTED = static_cast<HRESULT>(0x80040003u);

// ---- Data by clipboard format
//
// What other programs see of a drag's formats: Unicode text (CF_UNICODETEXT, and CF_TEXT in the
// ANSI code page) as UTF-8 text; a file list (CF_HDROP: a DROPFILES block) as file URLs; "Rich
// Text Format" (8-bit RTF) as text/rtf; "UniformResourceLocator" marks a dropped web address
// (its text is the Unicode text); any other registered name travels under a private media type
// that carries the name, as on the clipboard.

using CLIPFORMAT = Word;
constexpr DWORD DVASPECT_CONTENT = 1;
constexpr DWORD TYMED_NULL = 0;
constexpr DWORD TYMED_HGLOBAL = 1;
constexpr DWORD DATADIR_GET = 1;
constexpr DWORD DATADIR_SET = 2;

struct FORMATETC {
  CLIPFORMAT cfFormat = 0;
  void* ptd = nullptr;  // target device: always none here
  DWORD dwAspect = DVASPECT_CONTENT;
  LONG lindex = -1;
  DWORD tymed = TYMED_HGLOBAL;
};

// The medium data comes in. A global block handed out by GetData belongs to the caller, who
// frees it with ReleaseStgMedium.
struct STGMEDIUM {
  DWORD tymed = TYMED_NULL;
  HGLOBAL hGlobal = nullptr;
  void* pUnkForRelease = nullptr;
};
void ReleaseStgMedium(STGMEDIUM* Medium);

// The layout of a CF_HDROP block: the names follow at pFiles, each ending in a zero character
// (UTF-16 when fWide, else 8-bit in the ANSI code page), the list ending in an empty name.
struct DROPFILES {
  DWORD pFiles;
  Integer ptX, ptY;
  Integer fNC;
  Integer fWide;
};
static_assert(sizeof(DROPFILES) == 20);

// Walks a list of formats; the caller owns what Clone gives.
class IEnumFORMATETC {
 public:
  virtual ~IEnumFORMATETC() = default;
  // Up to Count entries into Elements; S_FALSE when fewer were left.
  virtual HRESULT Next(ULONG Count, FORMATETC* Elements, ULONG* Fetched) = 0;
  virtual HRESULT Skip(ULONG Count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(std::unique_ptr<IEnumFORMATETC>& Enum) = 0;
};

class IDataObject {
 public:
  virtual ~IDataObject() = default;
  // Medium is cleared first; on success it holds a new block the caller frees.
  virtual HRESULT GetData(const FORMATETC& Format, STGMEDIUM& Medium) = 0;
  virtual HRESULT GetDataHere(const FORMATETC& Format, STGMEDIUM& Medium) = 0;
  virtual HRESULT QueryGetData(const FORMATETC& Format) = 0;
  virtual HRESULT GetCanonicalFormatEtc(const FORMATETC& In, FORMATETC& Out) = 0;
  virtual HRESULT SetData(const FORMATETC& Format, STGMEDIUM& Medium, bool Release) = 0;
  // The formats for reading (DATADIR_GET) or writing; the caller owns the enumerator.
  virtual HRESULT EnumFormatEtc(DWORD Direction, std::unique_ptr<IEnumFORMATETC>& Enum) = 0;
  virtual HRESULT DAdvise(const FORMATETC& Format, DWORD Flags, void* Sink, DWORD* Connection) = 0;
  virtual HRESULT DUnadvise(DWORD Connection) = 0;
  virtual HRESULT EnumDAdvise(void** Enum) = 0;
};

// Format names of the data object. Other names are formats of the program's own (as "Rich Text
// Format" or a grid's cells) or media types of other programs ("text/html").
extern const Char* const DragFormatText;   // Unicode text
extern const Char* const DragFormatFiles;  // a list of file paths

// A data object of given contents; as an IDataObject it serves CF_UNICODETEXT and CF_TEXT for
// its text, CF_HDROP for its files and the registered number of each named format.
class TDataObject : public IDataObject {
 public:
  void SetText(const String& Value);
  String Text() const;
  void SetFiles(const std::vector<String>& Paths);
  std::vector<String> Files() const;
  // Bytes in a named format.
  void SetData(const String& Format, const std::string& Bytes);
  // S_OK and the bytes, or DV_E_FORMATETC when the object has no such format.
  HRESULT GetData(const String& Format, std::string& Bytes) const;
  bool HasFormat(const String& Format) const;
  std::vector<String> Formats() const;
  void Clear() { FData.clear(); }

  HRESULT GetData(const FORMATETC& Format, STGMEDIUM& Medium) override;
  HRESULT GetDataHere(const FORMATETC&, STGMEDIUM&) override { return DV_E_FORMATETC; }
  HRESULT QueryGetData(const FORMATETC& Format) override;
  HRESULT GetCanonicalFormatEtc(const FORMATETC& In, FORMATETC& Out) override;
  HRESULT SetData(const FORMATETC&, STGMEDIUM&, bool) override { return E_NOTIMPL; }
  HRESULT EnumFormatEtc(DWORD Direction, std::unique_ptr<IEnumFORMATETC>& Enum) override;
  HRESULT DAdvise(const FORMATETC&, DWORD, void*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT EnumDAdvise(void** Enum) override {
    if (Enum) *Enum = nullptr;
    return OLE_E_ADVISENOTSUPPORTED;
  }
  // The clipboard formats it serves, in a fixed order.
  std::vector<CLIPFORMAT> ClipFormats() const;

 private:
  std::map<String, std::string> FData;  // text and files held as UTF-8
};

class TDropTarget {
 public:
  virtual ~TDropTarget() = default;
  // Effect comes in as the effects the source allows and goes out as the one the target would
  // take (DROPEFFECT_NONE: not here).
  virtual HRESULT DragEnter(TDataObject* Data, DWORD KeyState, TPoint Pt, DWORD* Effect) = 0;
  virtual HRESULT DragOver(DWORD KeyState, TPoint Pt, DWORD* Effect) = 0;
  virtual HRESULT DragLeave() = 0;
  virtual HRESULT Drop(TDataObject* Data, DWORD KeyState, TPoint Pt, DWORD* Effect) = 0;
};

// The source is asked while the drag goes on; the defaults go on until the button is released
// and cancel on Escape.
class TDropSource {
 public:
  virtual ~TDropSource() = default;
  virtual HRESULT QueryContinueDrag(bool EscapePressed, DWORD KeyState);
  virtual HRESULT GiveFeedback(DWORD Effect);
};

// A window takes drops through Target (not owned; revoke before freeing it). One target per
// window.
HRESULT RegisterDragDrop(HWND Wnd, TDropTarget* Target);
HRESULT RevokeDragDrop(HWND Wnd);
// Drags Data until the user drops or cancels. *Effect: what the target did (DROPEFFECT_NONE
// when cancelled). Returns DRAGDROP_S_DROP or DRAGDROP_S_CANCEL; E_INVALIDARG without data or
// allowed effects. Source (may be null) is asked while the drag goes on, told the effect the
// pointer's target would take, and asked once more when the drag ends (the button released),
// unless it ended the drag itself.
HRESULT DoDragDrop(IDataObject* Data, TDropSource* Source, DWORD OkEffects, DWORD* Effect);

// A drag carried by the program itself instead of the desktop, for scripted runs: the runner
// gets the data as another program would receive it and the allowed effects, and answers the
// effect taken (DeliverDrag hands it to a window). An empty runner restores the desktop's drag;
// the previous runner is returned.
using TDragRunner = std::function<DWORD(TDataObject& Carried, DWORD OkEffects)>;
TDragRunner SetDragRunner(TDragRunner Runner);
// Delivers a drag of Data to the window as the desktop would: it enters and moves to ClientPt
// with KeyState held (the source of a drag in progress is asked and told as it goes), then the
// button is released over it and it drops there, or it leaves when the target takes nothing or
// Escape is pressed. The effect taken.
DWORD DeliverDrag(HWND Wnd, TDataObject& Data, DWORD OkEffects, TPoint ClientPt, DWORD KeyState,
                  bool EscapePressed = false);
