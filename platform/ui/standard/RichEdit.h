// TCustomRichEdit and TRichEdit: the rich-text edit, a window of the "RICHEDIT50W" class. Its
// characters carry their own formats, set and read for the selection with EM_SETCHARFORMAT and
// EM_GETCHARFORMAT (CHARFORMATW: effects, height, vertical offset, colour, face). With
// ENM_REQUESTRESIZE in its event mask it tells its parent the size its content needs
// (WM_NOTIFY EN_REQUESTRESIZE) whenever the content changes, and at once on EM_REQUESTRESIZE.
// Positions count a paragraph break as one character, as the rich edit does.
#pragma once

#include "platform/graphics/Colors.h"
#include "platform/ui/standard/MemoControl.h"

constexpr UINT EM_GETCHARFORMAT = WM_USER + 58;  // wParam: SCF_SELECTION or 0 (default); lParam: CHARFORMATW*
constexpr UINT EM_GETEVENTMASK = WM_USER + 59;
constexpr UINT EM_REQUESTRESIZE = WM_USER + 65;
constexpr UINT EM_SETCHARFORMAT = WM_USER + 68;  // wParam: SCF_*; lParam: CHARFORMATW*
constexpr UINT EM_SETEVENTMASK = WM_USER + 69;   // lParam: the new mask; Result: the old one

constexpr WPARAM SCF_DEFAULT = 0x0000;
constexpr WPARAM SCF_SELECTION = 0x0001;
constexpr WPARAM SCF_ALL = 0x0004;

constexpr DWORD ENM_CHANGE = 0x00000001;
constexpr DWORD ENM_REQUESTRESIZE = 0x00040000;
constexpr DWORD ENM_SELCHANGE = 0x00080000;
constexpr UINT EN_REQUESTRESIZE = 0x0701;
constexpr UINT EN_SELCHANGE = 0x0702;
constexpr WORD SEL_EMPTY = 0x0000;
constexpr WORD SEL_TEXT = 0x0001;

constexpr DWORD CFM_BOLD = 0x00000001;
constexpr DWORD CFM_ITALIC = 0x00000002;
constexpr DWORD CFM_UNDERLINE = 0x00000004;
constexpr DWORD CFM_STRIKEOUT = 0x00000008;
constexpr DWORD CFM_SIZE = 0x80000000;
constexpr DWORD CFM_COLOR = 0x40000000;
constexpr DWORD CFM_FACE = 0x20000000;
constexpr DWORD CFM_OFFSET = 0x10000000;
constexpr DWORD CFE_BOLD = CFM_BOLD;
constexpr DWORD CFE_ITALIC = CFM_ITALIC;
constexpr DWORD CFE_UNDERLINE = CFM_UNDERLINE;
constexpr DWORD CFE_STRIKEOUT = CFM_STRIKEOUT;
constexpr DWORD CFE_AUTOCOLOR = CFM_COLOR;

// Heights and offsets in twips (1/20 point); a positive offset raises the characters.
struct CHARFORMATW {
  UINT cbSize = sizeof(CHARFORMATW);
  DWORD dwMask = 0;
  DWORD dwEffects = 0;
  LONG yHeight = 0;
  LONG yOffset = 0;
  COLORREF crTextColor = 0;
  BYTE bCharSet = 0;
  BYTE bPitchAndFamily = 0;
  Char szFaceName[32] = {};
};
static_assert(sizeof(CHARFORMATW) == 92, "CHARFORMATW is 92 bytes");

// EN_REQUESTRESIZE: the rectangle the content needs (client coordinates of the edit).
struct REQRESIZE {
  NMHDR nmhdr;
  RECT rc;
};

// EN_SELCHANGE: the caret moved or the selection changed (cpMin..cpMax, equal for a caret).
struct CHARRANGE {
  LONG cpMin = 0;
  LONG cpMax = 0;
};
struct SELCHANGE {
  NMHDR nmhdr;
  CHARRANGE chrg;
  WORD seltyp = SEL_EMPTY;
};

class TCustomRichEdit : public TCustomMemo {
  TESSOR_CLASS(TCustomRichEdit, TCustomMemo)
 public:
  explicit TCustomRichEdit(TComponent* AOwner);
  // The format of the selection's characters (the caret's when nothing is selected).
  CHARFORMATW SelAttributes();
  // Applies the fields of Format's mask to the selection (or to everything with SCF_ALL).
  void SetSelAttributes(const CHARFORMATW& Format, WPARAM Scope = SCF_SELECTION);
  // The caret moved or the selection changed (with ENM_SELCHANGE in the event mask, which the
  // window starts with).
  TNotifyEvent OnSelectionChange;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;
  virtual void SelectionChange();
};

class TRichEdit : public TCustomRichEdit {
  TESSOR_CLASS(TRichEdit, TCustomRichEdit)
 public:
  explicit TRichEdit(TComponent* AOwner) : TCustomRichEdit(AOwner) {}
};

// Registers the "RICHEDIT50W" window class (start-up) and takes it back.
void InitRichEditControl();
void DoneRichEditControl();
