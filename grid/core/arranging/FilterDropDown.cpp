// The filter lists of a header row: filling a column's list, opening it under the header cell,
// and turning a choice (pick list) or the checked entries (check list) into the column's filter.
//
// An entry is a text that is both shown and the condition, or name=condition ("name"=condition
// for a name holding an "=", its quotes doubled). An automatic list holds the column's distinct
// texts; a text that the filter matcher would read as an expression (blanks, operators,
// wildcards, quotes) is quoted, so choosing it keeps exactly the rows with that text.
#include <algorithm>
#include <type_traits>

#include "grid/core/arranging/FilterDropDown.h"
#include "grid/core/model/GridGuards.h"
#include "grid/core/model/StringGrid.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/window/WindowFunctions.h"

TESSOR_IMPLEMENT_CLASS(TDropList, TCustomListBox)
TESSOR_IMPLEMENT_CLASS(TDropCheckList, TCheckListBox)

namespace {

// Whether the message ends the list without a choice: Escape, the loss of the focus, or a
// cancel-mode message while the pointer is outside the list.
bool CancelsDropList(TWinControl* L, const TMessage& M) {
  switch (M.Msg) {
    case WM_KEYDOWN: return M.WParam == VK_ESCAPE;
    case WM_KILLFOCUS: return true;
    case CM_CANCELMODE: {
      if (reinterpret_cast<TControl*>(M.LParam) == L) return false;  // the list takes the focus
      TPoint p;
      GetCursorPos(&p);
      const TPoint c = L->ScreenToClient(p);
      const TRect r = L->ClientRect();
      return !PtInRect(&r, c);
    }
    default: return false;
  }
}

// Text in double quotes, each quote of it doubled: the matcher reads it back as it is.
String QuotedFilterText(const String& Text) {
  String q = u"\"";
  for (Char c : Text) {
    q += c;
    if (c == u'"') q += c;
  }
  return q + u"\"";
}

// Shown part and condition of an entry: split at the first "=", or, for a shown text in double
// quotes (one that holds an "="), after its closing quote.
void SplitEntry(const String& Entry, String& Name, String& Condition) {
  if (!Entry.empty() && Entry[0] == u'"') {
    String name;
    for (size_t i = 1; i < Entry.size(); ++i) {
      if (Entry[i] != u'"') {
        name += Entry[i];
      } else if (i + 1 < Entry.size() && Entry[i + 1] == u'"') {
        name += Entry[++i];
      } else {
        if (i + 1 < Entry.size() && Entry[i + 1] == u'=') {
          Name = name;
          Condition = Entry.substr(i + 2);
          return;
        }
        break;
      }
    }
  }
  const size_t eq = Entry.find(u'=');
  Name = eq == String::npos ? Entry : Entry.substr(0, eq);
  Condition = eq == String::npos ? Entry : Entry.substr(eq + 1);
}

bool NeedsQuotes(const String& Text) {
  return Text.find_first_of(u" \t<>=!*?&|;^()\"") != String::npos;
}

}  // namespace

void TDropList::WndProc(TMessage& Message) {
  if (Visible() && CancelsDropList(this, Message)) {
    TCustomListBox::WndProc(Message);
    SetVisible(false);
    if (OnCancel) OnCancel(this);
    return;
  }
  const bool chosen = (Message.Msg == WM_CHAR && Message.WParam == 13) || Message.Msg == WM_LBUTTONUP;
  TCustomListBox::WndProc(Message);
  // The release picks the item under the pointer.
  if (Message.Msg == WM_LBUTTONUP) {
    const Integer i = ItemAtPos(TPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)), true);
    if (i >= 0) SetItemIndex(i);
  }
  if (chosen && Visible()) {
    SetVisible(false);
    if (OnSelect) OnSelect(this, ItemIndex());
  }
}

TDropCheckList::TDropCheckList(TComponent* AOwner) : TCheckListBox(AOwner) {
  OnClickCheck = [this](TObject*) {
    if (OnSelect) OnSelect(this, -1);
  };
}

void TDropCheckList::WndProc(TMessage& Message) {
  if (Visible() && CancelsDropList(this, Message)) {
    TCheckListBox::WndProc(Message);
    SetVisible(false);
    if (OnCancel) OnCancel(this);
    return;
  }
  TCheckListBox::WndProc(Message);
}

// ---------------------------------------------------------------------------------------------
// The grid's side

void TRavUvuzovOvaz::DoGetColumnFilter(Integer ACol, TStringList* List) {
  List->Clear();
  if (FDropDown.Auto && ACol >= 0 && ACol < TotalColCount() &&
      (ACol >= TBaseGrid::FixedCols() || FDropDown.Columns == fdAll)) {
    std::vector<String> texts;
    // FilterIncremental (or narrowing while typing): the values of the rows shown now only.
    const bool incremental = FFilterIncremental || !FLastFilter.empty();
    const Integer footers = RowCount() - 1 - LastNormalRow();
    const Integer last = (incremental ? RowCount() : TotalRowCount()) - footers - 1;
    for (Integer r = FixedRows(); r <= last; ++r) {
      // Rows hidden by earlier filters count too (real rows), unless narrowing while typing.
      const Integer real = incremental ? DisplayToRealRow(r) : r;
      if (!IsHiddenRow(real)) {
        const Integer d = DisplRowIndex(real);
        if (IsNode(d) || IsSummary(d)) continue;  // group rows hold no value of the column
      }
      texts.push_back(Trim(AllCells(ACol, real)));
    }
    std::sort(texts.begin(), texts.end(), [](const String& a, const String& b) { return AnsiCompareStr(a, b) < 0; });
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    if (!FDropDown.Clear.empty()) List->Add(FDropDown.Clear);
    for (const String& t : texts) {
      // The empty text is chosen by two double quotes, the matcher's "empty cell".
      if (t.empty()) List->Add(u"=\"\"");
      else if (t.find(u'=') != String::npos) List->Add(QuotedFilterText(t) + u"=" + QuotedFilterText(t));
      else if (NeedsQuotes(t)) List->Add(t + u"=" + QuotedFilterText(t));
      else List->Add(t);
    }
  }
  if (OnGetColumnFilter) OnGetColumnFilter(this, ACol, List);
}

bool TRavUvuzovOvaz::OpenFilterDropDown(Integer ACol) {
  if (ACol < 0 || ACol >= TotalColCount() || IsHiddenColumn(ACol)) return false;
  TStringList* list = FDropDown.List.get();
  DoGetColumnFilter(ACol, list);
  if (list->Count() == 0) return false;
  if (EditorMode()) HideInplaceEdit();
  CloseFilterDropDown();
  FDropDown.Col = ACol;
  // Each list is made on first use, a hidden child of the grid.
  auto made = [this](auto*& L, auto OnSelect) {
    using TList = std::remove_reference_t<decltype(*L)>;
    if (!L) {
      L = new TList(this);
      L->SetVisible(false);
      L->SetParent(this);
      L->OnSelect = OnSelect;
      L->OnCancel = [this](TObject*) { FDropDown.Col = -1; };
    }
    return L;
  };
  TCustomListBox* box =
      FDropDown.Check
          ? static_cast<TCustomListBox*>(made(FDropDown.DropCheckList, [this](TObject*, Integer i) { FilterDropCheckListDone(i); }))
          : made(FDropDown.DropList, [this](TObject*, Integer i) { FilterDropListSelect(i); });
  box->Items()->Clear();
  if (FDropDown.Check) FDropDown.DropCheckList->ClearChecks();
  for (Integer i = 0; i < list->Count(); ++i) {
    String name, cond;
    SplitEntry(list->Strings(i), name, cond);
    box->Items()->Add(name);
    if (!FDropDown.Check) continue;
    // Entries equal to a condition of the column start checked.
    for (Integer k = 0; k < FFilter->Count(); ++k)
      if (FFilter->Items(k)->Column() == ACol && FFilter->Items(k)->Condition() == cond && !cond.empty())
        FDropDown.DropCheckList->SetChecked(i, true);
  }
  TFilterDropDown* look = FFilterDropDown.get();
  box->SetColor(look->Color());
  box->Font()->Assign(look->Font());
  box->SetBiDiMode(BiDiMode());
  const TRect cell = CellRect(RealToDisplayCol(ACol), FilterDropDownRow());
  Integer w = look->Width(), h = look->Height();
  if (look->AutoSize()) {
    const Integer edgeX = GetSystemMetrics(SM_CXEDGE), edgeY = GetSystemMetrics(SM_CYEDGE);
    h = box->ItemHeight() * list->Count() + 2 * edgeY;
    Integer widest = 0;
    TCanvas* c = Canvas();
    c->Font()->Assign(look->Font());
    for (Integer i = 0; i < box->Items()->Count(); ++i) widest = std::max(widest, c->TextWidth(box->Items()->Strings(i)));
    w = widest + 8 + 2 * edgeX + (FDropDown.Check ? 17 : 0);
  }
  if (look->ColumnWidth()) w = cell.Width();
  // It hangs from the glyph, 16 pixels in from the cell's far edge and below its top; a list
  // that would leave the grid ends at the column's far edge instead (all mirrored right to left).
  Integer left;
  if (UseRightToLeftAlignment()) {
    left = cell.Left + 16 - w;
    if (left < 0) left = cell.Left;
  } else {
    left = cell.Right - 16;
    if (left + w > ClientWidth()) left = cell.Right - w;
  }
  left = std::clamp(left, 0, std::max(ClientWidth() - w, 0));
  const Integer top = cell.Top + 16;
  h = std::max(std::min(h, ClientHeight() - top), box->ItemHeight() + 4);
  box->SetBounds(left, top, w, h);
  box->SetItemIndex(0);
  box->SetVisible(true);
  box->BringToFront();
  if (box->CanFocus()) box->SetFocus();
  return true;
}

void TRavUvuzovOvaz::CloseFilterDropDown() {
  for (TCustomListBox* b : {static_cast<TCustomListBox*>(FDropDown.DropList),
                            static_cast<TCustomListBox*>(FDropDown.DropCheckList)})
    if (b && b->Visible()) b->SetVisible(false);
  FDropDown.Col = -1;
}

void TRavUvuzovOvaz::FilterDropListSelect(Integer ItemIndex) {
  if (CanFocus()) SetFocus();
  const Integer col = FDropDown.Col;
  // The list is closed whatever comes of the choice.
  TScopeExit closed([this] { FDropDown.Col = -1; });
  if (col < 0 || col >= TotalColCount()) return;
  TStringList* list = FDropDown.List.get();
  DoGetColumnFilter(col, list);
  if (ItemIndex < 0 || ItemIndex >= list->Count()) return;
  String name, cond;
  SplitEntry(list->Strings(ItemIndex), name, cond);
  if (FDropDown.AutoUpdate) SetFilterActive(false);
  if (cond == FDropDown.Clear) cond.clear();
  if (OnFilterSelect) OnFilterSelect(this, col, ItemIndex, name, cond);
  if (!cond.empty()) FFilter->GetColFilter(col)->SetCondition(cond);
  else FFilter->RemoveColumnFilter(col);
  if (!FDropDown.AutoUpdate) return;
  SetFixedRowAlways(true);
  SetFilterActive(true);
  if (LastNormalRow() >= FixedRows())
    FocusCell(std::clamp(Col(), TBaseGrid::FixedCols(), ColCount() - 1), FixedRows());
  DoFilterDone();
}

void TRavUvuzovOvaz::FilterDropCheckListDone(Integer) {
  const Integer col = FDropDown.Col;
  TDropCheckList* box = FDropDown.DropCheckList;
  if (!box || col < 0 || col >= TotalColCount()) return;
  TStringList* list = FDropDown.List.get();
  DoGetColumnFilter(col, list);
  if (FDropDown.AutoUpdate) SetFilterActive(false);
  // The checked entries are the whole filter: conditions of other columns go.
  FFilter->Clear();
  const Integer n = std::min(list->Count(), box->Count());
  for (Integer i = 0; i < n; ++i) {
    if (!box->Checked(i)) continue;
    String name, cond;
    SplitEntry(list->Strings(i), name, cond);
    if (cond == FDropDown.Clear) cond.clear();
    if (OnFilterCheck) OnFilterCheck(this, col, i, name, cond, box);
    TFilterData* f = FFilter->Add();
    f->SetColumn(col);
    f->SetCondition(cond);
    f->SetOperation(FFilter->Count() == 1 ? foNONE : foOR);
  }
  SetFilterActive(true);
  box->Invalidate();
}
