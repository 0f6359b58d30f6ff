#include "grid/core/editing/RichInplaceEditor.h"

#include <algorithm>
#include <cstdint>

#include "drawing/RichText.h"
#include "drawing/RichTextWriter.h"
#include "grid/core/model/StringGrid.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"

TESSOR_IMPLEMENT_CLASS(TDidOduvOrez, TRichEdit)

namespace {

// A half-point of RTF offset is 10 twips.
constexpr LONG kTwipsPerHalfPoint = 10;

bool SameLooks(const CHARFORMATW& A, const CHARFORMATW& B) {
  return A.dwEffects == B.dwEffects && A.yHeight == B.yHeight && A.yOffset == B.yOffset &&
         A.crTextColor == B.crTextColor && String(A.szFaceName) == String(B.szFaceName);
}

}  // namespace

TDidOduvOrez::TDidOduvOrez(TComponent* AOwner) : TRichEdit(AOwner), FGrid(dynamic_cast<TRavUvuzovOvaz*>(AOwner)) {
  SetVisible(false);
  SetBorderStyle(bsNone);
}

void TDidOduvOrez::CreateWnd() {
  TRichEdit::CreateWnd();
  Perform(EM_SETEVENTMASK, 0, LPARAM(ENM_REQUESTRESIZE | ENM_CHANGE | ENM_SELCHANGE));
}

void TDidOduvOrez::SelectionChange() {
  // The editor's own walks over the text (reading or writing its formats) are no user's moves.
  if (FInternalSelection == 0) TRichEdit::SelectionChange();
}

void TDidOduvOrez::SetSelOffset(LONG Twips) {
  CHARFORMATW cf;
  cf.dwMask = CFM_OFFSET;
  cf.yOffset = Twips;
  Perform(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
}

LONG TDidOduvOrez::SelOffset() {
  CHARFORMATW cf;
  cf.dwMask = CFM_OFFSET;
  Perform(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  return cf.yOffset;
}

String TDidOduvOrez::RichText() {
  HandleNeeded();
  TRestoreValue<Integer> internal(FInternalSelection, FInternalSelection + 1);
  const String text = Text();
  // Positions count a paragraph break as one character: CR LF read back as one.
  std::vector<String> paragraphs{String()};
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' || text[i] == u'\n') {
      if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      paragraphs.emplace_back();
    } else {
      paragraphs.back() += text[i];
    }
  }
  TFont* base = Font();
  TRichTextDocument doc;
  Integer pos = 0;
  for (const String& p : paragraphs) {
    TRichParagraph para;
    CHARFORMATW last;
    for (size_t i = 0; i < p.size(); ++i, ++pos) {
      Perform(EM_SETSEL, pos, pos + 1);
      CHARFORMATW cf;
      Perform(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
      if (!para.Runs.empty() && SameLooks(cf, last)) {
        para.Runs.back().Text += p[i];
        continue;
      }
      TRichTextRun run;
      run.Text = String(1, p[i]);
      const String face(cf.szFaceName);
      if (!face.empty() && face != base->Name()) run.FontName = face;
      const Integer size = Integer((cf.yHeight + 10) / 20);
      if (size > 0 && size != base->Size()) run.Size = size;
      if (cf.dwEffects & CFE_BOLD) run.Styles.Include(fsBold);
      if (cf.dwEffects & CFE_ITALIC) run.Styles.Include(fsItalic);
      if (cf.dwEffects & CFE_UNDERLINE) run.Styles.Include(fsUnderline);
      if (cf.dwEffects & CFE_STRIKEOUT) run.Styles.Include(fsStrikeOut);
      if (!(cf.dwEffects & CFE_AUTOCOLOR)) run.Color = TColor(cf.crTextColor);
      run.Offset = Integer(cf.yOffset / kTwipsPerHalfPoint);
      para.Runs.push_back(std::move(run));
      last = cf;
    }
    ++pos;  // the paragraph break
    doc.Paragraphs.push_back(std::move(para));
  }
  Perform(EM_SETSEL, 0, 0);
  return WriteRichText(doc);
}

void TDidOduvOrez::SetRichText(const String& Value) {
  HandleNeeded();
  TRestoreValue<Integer> internal(FInternalSelection, FInternalSelection + 1);
  const bool rtf = Value.rfind(u"{\\", 0) == 0;
  if (!rtf) {
    SetText(Value);
    return;
  }
  const TRichTextDocument doc = ParseRichText(Value);
  String plain;
  for (size_t i = 0; i < doc.Paragraphs.size(); ++i) {
    if (i) plain += u"\r\n";
    for (const TRichTextRun& r : doc.Paragraphs[i].Runs) plain += r.Text;
  }
  SetText(plain);
  Integer pos = 0;
  for (const TRichParagraph& p : doc.Paragraphs) {
    for (const TRichTextRun& r : p.Runs) {
      const Integer len = Integer(r.Text.size());
      Perform(EM_SETSEL, pos, pos + len);
      CHARFORMATW cf;
      cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_COLOR | CFM_OFFSET;
      if (r.Styles.Contains(fsBold)) cf.dwEffects |= CFE_BOLD;
      if (r.Styles.Contains(fsItalic)) cf.dwEffects |= CFE_ITALIC;
      if (r.Styles.Contains(fsUnderline)) cf.dwEffects |= CFE_UNDERLINE;
      if (r.Styles.Contains(fsStrikeOut)) cf.dwEffects |= CFE_STRIKEOUT;
      if (r.Color == clNone)
        cf.dwEffects |= CFE_AUTOCOLOR;
      else
        cf.crTextColor = COLORREF(ColorToRGB(r.Color));
      cf.yOffset = LONG(r.Offset) * kTwipsPerHalfPoint;
      if (r.Size > 0) {
        cf.dwMask |= CFM_SIZE;
        cf.yHeight = LONG(r.Size) * 20;
      }
      if (!r.FontName.empty()) {
        cf.dwMask |= CFM_FACE;
        const String face = r.FontName.substr(0, 31);
        std::copy(face.begin(), face.end(), cf.szFaceName);
      }
      Perform(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
      pos += len;
    }
    ++pos;
  }
  Perform(EM_SETSEL, 0, 0);
}

void TDidOduvOrez::RequestResize(const REQRESIZE& Request) {
  const Integer h = Request.rc.Bottom - Request.rc.Top;
  FReqWidth = Request.rc.Right - Request.rc.Left;
  FReqHeight = h;
  if (!FGrid || ComponentState().Contains(csDesigning)) return;
  // The in-place editor grows its row while typing, never past the grid's bottom edge.
  if (this != FGrid->FInplaceRichEdit || !FGrid->SizeWhileTyping()->Height() || FLocked) return;
  const Integer row = FGrid->Row();
  const TRect cell = FGrid->CellRect(FGrid->Col(), row);
  if (FGrid->RowHeights(row) < h + 5 && cell.Top + h + 5 < FGrid->Height()) {
    SetHeight(h + 9);
    FGrid->SetRowHeights(row, h + 10);
    if (FGrid->OnEndRowSize) FGrid->OnEndRowSize(FGrid, row);
  }
}

void TDidOduvOrez::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_NOTIFY) {
    auto* hdr = reinterpret_cast<NMHDR*>(Message.LParam);
    if (hdr && hdr->code == EN_REQUESTRESIZE) RequestResize(*reinterpret_cast<REQRESIZE*>(Message.LParam));
  } else if (Message.Msg == WM_KILLFOCUS && FGrid && this == FGrid->FInplaceRichEdit) {
    // An external editor's pop-up moved the focus: this one loss is not the user's. The flag
    // covers only it, or every later loss would be ignored too.
    if (FGrid->InvokedFocusChange()) {
      FGrid->SetInvokedFocusChange(false);
      return;
    }
    const HWND to = reinterpret_cast<HWND>(Message.WParam);
    if (to && FGrid->HandleAllocated() && to == FGrid->Handle() && FGrid->EditMode()) FGrid->HideInplaceEdit();
  }
  TRichEdit::Dispatch(Message);
}

void TDidOduvOrez::KeyDown(Word& Key, TShiftState Shift) {
  TRichEdit::KeyDown(Key, Shift);
  if (!FGrid || this != FGrid->FInplaceRichEdit) return;
  if (Key == VK_ESCAPE) {
    Key = 0;
    // Nothing of the edit is stored: what is shown counts as what was loaded.
    FGrid->FRichLoaded = RichText();
    FGrid->EditorCancel(true);
    return;
  }
  if ((Key == VK_RETURN && !Shift.Contains(ssShift) && !Shift.Contains(ssCtrl)) || Key == VK_TAB) {
    if (FGrid->EditorStore(RichText())) FGrid->EditorLeave(Key, Shift, false);
    Key = 0;
    return;
  }
  // In a single-line grid, Up and Down belong to the grid's navigation.
  if ((Key == VK_UP || Key == VK_DOWN) && !FGrid->WordWrap() && !FGrid->Multilinecells()) {
    const Word k = Key;
    Key = 0;
    if (FGrid->CanFocus()) FGrid->SetFocus();
    FGrid->Perform(WM_KEYDOWN, k, 0);
  }
}

// ---------------------------------------------------------------------------------------------
// The grid's side

TDidOduvOrez* TRavUvuzovOvaz::InplaceRichEdit() {
  if (!FInplaceRichEdit) {
    FInplaceRichEdit = new TDidOduvOrez(this);
    FInplaceRichEdit->OnSelectionChange = [this](TObject* Sender) {
      if (OnRichEditSelectionChange) OnRichEditSelectionChange(Sender);
    };
    FInplaceRichEdit->SetParent(this);
  }
  return FInplaceRichEdit;
}

TDidOduvOrez* TRavUvuzovOvaz::RichEdit() {
  if (!FRichEdit) {
    FRichEdit = new TDidOduvOrez(this);
    FRichEdit->SetBounds(0, 0, 0, 0);
    FRichEdit->SetParent(this);
    // A measurer only: the grid under it keeps the mouse.
    if (HandleAllocated()) MakeWindowTransparent(FRichEdit->Handle());
  }
  return FRichEdit;
}

Integer TRavUvuzovOvaz::RichTextHeight(const String& Text, Integer Width) {
  if (!HandleAllocated()) return 0;
  TDidOduvOrez* r = RichEdit();
  r->Font()->Assign(Font());
  r->SetBounds(0, 0, std::max(Width, 1), 20);
  r->SetRichText(Text);
  r->Perform(EM_REQUESTRESIZE, 0, 0);
  return r->ReqHeight();
}

TWinControl* TRavUvuzovOvaz::OpenRichEditor(const TRect& Rect, TColor Color, Integer RealCol, Integer ARow) {
  TDidOduvOrez* e = InplaceRichEdit();
  // A new window at every show, so that changed styles take effect; the selection stays shown
  // while a toolbar of the application has the focus.
  e->SetHideSelection(false);
  if (e->HandleAllocated()) e->ReCreate();
  e->SetBiDiMode(BiDiMode());
  PlaceSpecialEditor(e, Rect, Color);
  // The text keeps two pixels off the cell's edges, as the cell paints it.
  const TRect format(2, 2, Rect.Right - Rect.Left - 2, Rect.Bottom - Rect.Top - 2);
  e->HandleNeeded();
  e->Perform(EM_SETRECT, 0, reinterpret_cast<LPARAM>(&format));
  DoGetEditorProp(RealCol, ARow);
  // Loading the cell is no typing: the row keeps its height.
  e->Lock();
  e->SetRichText(Cells(RealCol, ARow));
  FRichLoaded = e->RichText();
  e->Unlock();
  FocusSpecialEditor(e);
  // After the focus, which may select on its own.
  if (FNavigation->EditSelectAll())
    e->Perform(EM_SETSEL, 0, -1);
  else
    e->Perform(EM_SETSEL, WPARAM(INT32_MAX), LPARAM(INT32_MAX));  // the caret after the text
  SendStartChar(e);
  return e;
}

void TRavUvuzovOvaz::CloseRichEditor(Integer RealCol, Integer ARow, bool Store) {
  TDidOduvOrez* e = FInplaceRichEdit;
  if (!e) return;
  if (Store) {
    const String rtf = e->RichText();
    // Unchanged, the cell keeps its text as it was (plain text stays plain).
    if (rtf != FRichLoaded && rtf != Cells(RealCol, ARow)) StoreEditorValue(RealCol, ARow, rtf);
  }
  FRichLoaded.clear();
}
