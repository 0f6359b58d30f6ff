// Drag and drop between windows, within the program and with other programs: TDataObject (the
// dragged data in several formats: text, a list of files, named formats of bytes), TDropTarget
// (a window's handling of drags over it, registered with RegisterDragDrop), TDropSource and
// DoDragDrop (starting a drag).
//
// Points are screen coordinates. Effects are the DROPEFFECT_ flags; key states the MK_ flags
// (MK_LBUTTON, MK_SHIFT, MK_CONTROL, MK_ALT) at the moment of the event.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/ui/Messages.h"
#include "platform/ui/WindowFunctions.h"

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

// Format names of the data object. Other names are formats of the program's own (as "Rich Text
// Format" or a grid's cells) or media types of other programs ("text/html").
extern const Char* const DragFormatText;   // Unicode text
extern const Char* const DragFormatFiles;  // a list of file paths

class TDataObject {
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
// allowed effects.
HRESULT DoDragDrop(TDataObject* Data, TDropSource* Source, DWORD OkEffects, DWORD* Effect);
