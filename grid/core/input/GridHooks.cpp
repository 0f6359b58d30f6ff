// The grid's change notifiers, sizing with the owner form, anchor hints, the hover of fixed
// cells and the small virtual hooks (password cells, automatic column sizes, wide hints, the
// cell scroll bar, the fixed drop-down and the filter).
#include <algorithm>

#include "drawing/GridText.h"
#include "drawing/HintInfo.h"
#include "grid/core/editing/EditLink.h"
#include "grid/core/editing/EditorControls.h"
#include "grid/core/exchange/MoveFeedback.h"
#include "grid/core/model/StringGrid.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/common/TabSets.h"

// Connects the grid with what surrounds it: change notifiers, the owner form's size, the combo
// list, hints and the pointer's hover. Pointers to outside components are held without ownership,
// and Notification drops them when a component is freed. HooksMouseMove updates the hot button,
// the lit fixed cell and the current link, repainting just what changed, and HooksMouseLeave
// forgets them; CellAnchorHint shares the link fields so that a hint stays while its link is under
// the pointer. HookOwnerForm must be undone by UnhookOwnerForm while the form still lives. The Do
// methods ask an event and otherwise keep a default.
TESSOR_IMPLEMENT_CLASS(TGridChangeNotifier, TComponent)

// ---- Change notifiers

void TRavUvuzovOvaz::RegisterNotifier(TGridChangeNotifier* ANotifier) {
  // Null and a notifier already listed are ignored, so each one is told once per change.
  if (!ANotifier || std::find(FNotifierList.begin(), FNotifierList.end(), ANotifier) != FNotifierList.end()) return;
  FNotifierList.push_back(ANotifier);
  // The list holds no ownership: a notifier freed first must leave it.
  ANotifier->FreeNotification(this);
}

// Undoes both halves of RegisterNotifier. Null or an unlisted notifier does nothing, since null is
// not let into the list.
void TRavUvuzovOvaz::UnRegisterNotifier(TGridChangeNotifier* ANotifier) {
  auto it = std::find(FNotifierList.begin(), FNotifierList.end(), ANotifier);
  if (it == FNotifierList.end()) return;
  FNotifierList.erase(it);
  ANotifier->RemoveFreeNotification(this);
}

void TRavUvuzovOvaz::NotifyCellsChanged(TRect R) {
  // A notifier may register or unregister others (or itself) while it is told.
  const std::vector<TGridChangeNotifier*> list = FNotifierList;
  // The copy keeps the loop valid, and the second search compares addresses without touching the
  // object: a notifier removed during the loop, perhaps already freed, is skipped. One added
  // during the loop is first told at the next change.
  for (TGridChangeNotifier* n : list)
    if (std::find(FNotifierList.begin(), FNotifierList.end(), n) != FNotifierList.end()) n->CellsChanged(R);
}

// Runs when a component the grid asked about is being freed. Any new field that points to an
// outside component without owning it needs a line here, or it would be left dangling.
void TRavUvuzovOvaz::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove) {
    if (AComponent == FFixedDropDownMenu) FFixedDropDownMenu = nullptr;
    if (FEditLink && AComponent == static_cast<TComponent*>(FEditLink)) FEditLink = nullptr;
    CellControlRemoved(AComponent);
    if (GridImages() && static_cast<TComponent*>(GridImages()) == AComponent) SetGridImages(nullptr);
    if (PictureContainer() && static_cast<TComponent*>(PictureContainer()) == AComponent) SetPictureContainer(nullptr);
    auto it = std::find(FNotifierList.begin(), FNotifierList.end(), AComponent);
    if (it != FNotifierList.end()) FNotifierList.erase(it);
    // With the form forgotten, UnhookOwnerForm has nothing to restore and returns at once.
    if (AComponent == FOwnerForm) FOwnerForm = nullptr;
    // The sync settings are left alone while the grid itself is being destroyed.
    if (!FDestroying && FSyncGrid && FSyncGrid->Grid() && static_cast<TComponent*>(FSyncGrid->Grid()) == AComponent)
      FSyncGrid->SetGrid(nullptr);
  }
  TBaseGrid::Notification(AComponent, Operation);
}

void TRavUvuzovOvaz::SetFixedDropDownMenu(TPopupMenu* Value) {
  if (FFixedDropDownMenu == Value) return;
  FFixedDropDownMenu = Value;
  // Asks to be told when the menu is freed; Notification then sets the field back to null.
  if (Value) Value->FreeNotification(this);
}

// ---- Sizing with the owner form

void TRavUvuzovOvaz::HookOwnerForm(TComponent* AOwner) {
  // An owner that is no form, such as a data module or a panel, gets no hook, and neither does a
  // grid in the designer.
  auto* form = dynamic_cast<TCustomForm*>(AOwner);
  if (!form || ComponentState().Contains(csDesigning)) return;
  FOwnerForm = form;
  // The form's own handler is saved before it is replaced, and OwnerFormResize calls it. Hook
  // once: a second call would save the grid's own handler here, which would then call itself
  // without end.
  ResizeAssigned = form->OnResize;
  form->OnResize = [this](TObject* Sender) { OwnerFormResize(Sender); };
  PrevSizeX = form->Width();
  PrevSizeY = form->Height();
}

void TRavUvuzovOvaz::UnhookOwnerForm() {
  // A form that is being freed frees the grid after its own parts are gone: leave it alone.
  if (!FOwnerForm || FOwnerForm->ComponentState().Contains(csDestroying)) return;
  // The installed handler captures this grid, so it has to be off the form before the grid is
  // gone.
  FOwnerForm->OnResize = ResizeAssigned;
  FOwnerForm = nullptr;
}

// Gives the grid the same change in size as the form, then runs the form's own handler and finally
// stretches the chosen column to the new width.
void TRavUvuzovOvaz::OwnerFormResize(TObject* Sender) {
  if (ComponentState().Contains(csDesigning) || FDestroying) return;
  if (auto* form = dynamic_cast<TCustomForm*>(Sender)) {
    if (FSizeWithForm) {
      // If the form grows from 800 to 860, a grid 300 wide becomes 300 + 860 - 800 = 360.
      const Integer W = form->Width() + Width() - PrevSizeX;
      const Integer H = form->Height() + Height() - PrevSizeY;
      // When either side would vanish, the grid and the stored form size both stay. If the form
      // shrinks from 800 to 450, a width of 300 would become -50 and is skipped; back at 600 the
      // grid gets 300 + 600 - 800 = 100, so no growth is lost.
      if (W > 0 && H > 0) {
        SetBounds(Left(), Top(), W, H);
        PrevSizeX = form->Width();
        PrevSizeY = form->Height();
      }
    } else {
      // Switching SizeWithForm on later starts from the form's size then, not from its first.
      PrevSizeX = form->Width();
      PrevSizeY = form->Height();
    }
  }
  // Called after the grid has its new bounds, so the handler can read or correct them.
  if (ResizeAssigned) {
    try {
      ResizeAssigned(Sender);
    } catch (const Exception&) {
      // The form's own handler may fail; the grid's sizing stands.
    }
  }
  // Stretching comes last, because the form's handler may have changed the grid's size or columns.
  // A column past the last one is skipped.
  if (FColumnSize->Stretch() && FColumnSize->StretchColumn() < ColCount()) StretchColumn(FColumnSize->StretchColumn());
}

// ---- Combo item list

void TRavUvuzovOvaz::ClearComboString() { Combobox()->Items()->Clear(); }

void TRavUvuzovOvaz::AddComboString(const String& s) { Combobox()->Items()->Add(s); }

void TRavUvuzovOvaz::AddComboStringObject(const String& s, TObject* AObject) {
  Combobox()->Items()->AddObject(s, AObject);
}

// Returns false when the string is not listed. With FComboIdx = 3, removing item 1 makes it 2,
// while removing item 5 leaves it alone.
bool TRavUvuzovOvaz::RemoveComboString(const String& s) {
  TStrings* items = Combobox()->Items();
  const Integer i = items->IndexOf(s);
  if (i < 0) return false;
  items->Delete(i);
  // The pre-selected item keeps pointing at the same string (none when it was this one).
  if (FComboIdx == i)
    FComboIdx = -1;
  else if (FComboIdx > i)
    --FComboIdx;
  return true;
}

// An unknown string returns false and keeps the earlier pre-selection.
bool TRavUvuzovOvaz::SetComboSelectionString(const String& s) {
  const Integer i = Combobox()->Items()->IndexOf(s);
  if (i < 0) return false;
  FComboIdx = i;
  return true;
}

Integer TRavUvuzovOvaz::GetComboCount() { return Combobox()->Items()->Count(); }

void TRavUvuzovOvaz::SetComboIndex(Integer ACol, Integer ARow, Integer Value) {
  // The combo list is shared by the cells, so the editor is set up for this cell before the list
  // is read. Value is not checked here and must be a valid index of that list.
  DoGetEditorProp(ACol, ARow);
  SetCells(ACol, ARow, Combobox()->Items()->Strings(Value));
}

Integer TRavUvuzovOvaz::GetComboIndex(Integer ACol, Integer ARow) {
  DoGetEditorProp(ACol, ARow);
  // Gives -1 when the cell's text is not in the list.
  return Combobox()->Items()->IndexOf(Cells(ACol, ARow));
}

// ---- Move arrows

TColor TRavUvuzovOvaz::GetArrowColor() const {
  // The up arrow's window speaks for all of them; before it exists, the stored colour answers.
  return FArrows[arrUp] ? FArrows[arrUp]->Color() : FArrowColor;
}

void TRavUvuzovOvaz::SetArrowColor(TColor Value) {
  // Stored even without arrow windows, so that GetArrowColor can return it then.
  FArrowColor = Value;
  for (TArrowWindow* a : FArrows)
    if (a) {
      a->SetColor(Value);
      a->Invalidate();
    }
}

// ---- Small hooks

void TRavUvuzovOvaz::DisableEditing() {
  // The options are changed in a copy and put back through SetOptions, so the setter takes part in
  // the change.
  TGridOptions o = Options();
  o.Exclude(goEditing);
  SetOptions(o);
}

// Without a handler IsPassword keeps the value the caller put in, so the caller must set it first.
void TRavUvuzovOvaz::DoIsPasswordCell(Integer ACol, Integer ARow, bool& IsPassword) {
  if (OnIsPasswordCell) OnIsPasswordCell(this, ARow, ACol, IsPassword);
}

// AWidth comes in as the proposed width, and a handler may replace it; otherwise it stands.
void TRavUvuzovOvaz::DoUpdateColumnSizeAuto(Integer ACol, Integer& AWidth) {
  if (OnUpdateColumnSize) OnUpdateColumnSize(this, ACol, AWidth);
}

// Collects the hint in three steps, each able to build on the one before. OnGridHint and
// OnGridWideHint get the row first, while OnOfficeHint gets the column first.
void TRavUvuzovOvaz::DoGridHint(Integer ACol, Integer ARow, String& HintStr) {
  if (OnGridHint) {
    OnGridHint(this, ARow, ACol, HintStr);
    // The rich hint carries the text as its notes.
    FOfficeHint->Notes()->SetText(HintStr);
  }
  if (OnGridWideHint) {
    String wide;
    OnGridWideHint(this, ARow, ACol, wide);
    // A wide text replaces the plain one in its escaped form; an empty one leaves HintStr alone.
    // The notes of the rich hint keep the plain text in both cases.
    if (!wide.empty()) EscapeWideText(wide, HintStr);
  }
  // Last, so that the handler sees the notes already filled and can still change them.
  if (OnOfficeHint) OnOfficeHint(this, ACol, ARow, FOfficeHint.get());
}

void TRavUvuzovOvaz::SetOfficeHint(TAdvHintInfo* Value) {
  // The contents are copied and the grid keeps its own object; null changes nothing.
  if (Value) FOfficeHint->Assign(Value);
}

// A handler's answer is final, even when it is false. Without one, the cell has a combo box if
// drop-downs are set to show at all times and its editor type is one of the two combo types.
bool TRavUvuzovOvaz::DoHasComboBox(Integer ACol, Integer ARow) {
  bool has = false;
  if (OnHasComboBox) {
    OnHasComboBox(this, ACol, ARow, has);
    return has;
  }
  if (!ControlLook()->DropDownAlwaysVisible()) return false;
  TEditorType e = DefaultEditor();
  DoGetEditorType(ACol, ARow, e);
  return e == edComboEdit || e == edComboList;
}

bool TRavUvuzovOvaz::DoHasSpinEdit(Integer ACol, Integer ARow) {
  // Fixed cells are ruled out before the event, so a handler is not asked about them, unlike in
  // DoHasComboBox.
  if (ACol < TBaseGrid::FixedCols() || ARow < TBaseGrid::FixedRows()) return false;
  bool has = false;
  if (OnHasSpinEdit) {
    OnHasSpinEdit(this, ACol, ARow, has);
    return has;
  }
  if (!ControlLook()->SpinButtonsAlwaysVisible()) return false;
  TEditorType e = DefaultEditor();
  DoGetEditorType(ACol, ARow, e);
  return e == edSpinEdit || e == edFloatSpinEdit || e == edTimeSpinEdit || e == edDateSpinEdit;
}

void TRavUvuzovOvaz::DoScrollCell(Integer ACol, Integer ARow, Integer ScrollPosition, Integer ScrollMin,
                                  Integer ScrollMax) {
  if (OnScrollCell) OnScrollCell(this, ACol, ARow, ScrollPosition, ScrollMin, ScrollMax);
}

bool TRavUvuzovOvaz::DoCanShowFixedDropDown(Integer ACol) {
  // Without a handler the drop-down may be shown.
  bool canShow = true;
  if (OnCanShowFixedDropDown) OnCanShowFixedDropDown(this, ACol, canShow);
  return canShow;
}

void TRavUvuzovOvaz::DoFilterDone() {
  if (OnFilterDone) OnFilterDone(this);
}

// ---- Hover of fixed cells

void TRavUvuzovOvaz::SetHoverFixedCells(THoverFixedCells Value) {
  if (FHoverFixedCells == Value) return;
  // The lit cell is cleared before the value changes. With hfNone neither HooksMouseMove nor
  // HooksMouseLeave touches the highlight, so a cell lit until then would stay lit.
  ResetFixedCellHighlight();
  FHoverFixedCells = Value;
}

// A corner cell, fixed in both directions, counts in all three hover modes. Negative positions
// mean that the pointer is on no cell.
bool TRavUvuzovOvaz::IsHoverFixedCell(Integer ACol, Integer ARow) {
  if (ACol < 0 || ARow < 0) return false;
  const bool inRows = ARow < TBaseGrid::FixedRows(), inCols = ACol < TBaseGrid::FixedCols();
  switch (FHoverFixedCells) {
    case hfAll: return inRows || inCols;
    case hfFixedRows: return inRows;
    case hfFixedColumns: return inCols;
    default: return false;
  }
}

void TRavUvuzovOvaz::ResetFixedCellHighlight() {
  // The hold ends here even when no cell is lit, so HooksMouseMove follows the pointer again.
  FNoMouseLeave = false;
  if (HoverFixedX < 0 && HoverFixedY < 0) return;
  const Integer c = HoverFixedX, r = HoverFixedY;
  // The fields are reset before the repaint, which would otherwise paint the cell lit again; the
  // old position is kept in c and r for it.
  HoverFixedX = HoverFixedY = -1;
  if (c < ColCount() && r < RowCount()) RepaintCell(c, r);
}

// ---- Anchor hints

String TRavUvuzovOvaz::AnchorHitAt(Integer ACol, Integer ARow, Integer X, Integer Y, String& Title, TRect& HitRect) {
  // Both outputs are emptied first, so a position off the grid leaves no values from an earlier
  // call. Callers must test the returned address before they use HitRect.
  Title.clear();
  HitRect = TRect();
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) return String();
  const String href = AnchorAt(ACol, ARow, X, Y, nullptr, nullptr, nullptr, nullptr, &Title, &HitRect);
  // Form controls in markup are no links.
  if (href == u"ctrl") {
    Title.clear();
    return String();
  }
  return href;
}

String TRavUvuzovOvaz::AnchorHintFor(Integer ACol, Integer ARow, const String& Anchor, const String& Title) {
  // A link's title is preferred to its address, and a handler can replace either; it gets the real
  // column, not the displayed one.
  String hint = Title.empty() ? Anchor : Title;
  if (OnAnchorHint) OnAnchorHint(this, ARow, DisplayToRealCol(ACol), hint);
  return hint;
}

// Returns false when anchor hints are off or no link is under the pointer, and then leaves HintStr
// and At untouched, so the caller can use another hint.
bool TRavUvuzovOvaz::CellAnchorHint(Integer ACol, Integer ARow, THintInfo& HintInfo, String& HintStr, TPoint& At) {
  if (!FAnchorHint) return false;
  String title;
  TRect hit;
  const String anchor = AnchorHitAt(ACol, ARow, HintInfo.CursorPos.X, HintInfo.CursorPos.Y, title, hit);
  if (anchor.empty()) return false;
  // The three fields tell HooksMouseMove which link the hint belongs to. While the pointer stays
  // on it, that method returns early and does not cancel the hint.
  FLastAnchorHint = AnchorHintFor(ACol, ARow, anchor, title);
  FLastAnchorCell = {ACol, ARow};
  FLastAnchor = anchor;
  HintStr = FLastAnchorHint;
  // The hint belongs to the link: leaving it asks again.
  if (hit.Width() > 0 && hit.Height() > 0) HintInfo.CursorRect = hit;
  // Places the hint 8 pixels right of the pointer and 16 above it: a pointer at (100, 50) gives
  // (108, 34).
  At = TPoint(HintInfo.CursorPos.X + 8, HintInfo.CursorPos.Y - 16);
  return true;
}

void TRavUvuzovOvaz::HooksMouseMove(Integer ACol, Integer ARow, Integer X, Integer Y) {
  if (ComponentState().Contains(csDesigning)) return;
  TrackHoverButton(ACol, ARow, X, Y);
  // The hovered fixed cell; the painting lights it.
  if (FHoverFixedCells != hfNone && !FNoMouseLeave) {
    const bool hover = IsHoverFixedCell(ACol, ARow);
    const Integer nc = hover ? ACol : -1, nr = hover ? ARow : -1;
    if (nc != HoverFixedX || nr != HoverFixedY) {
      const Integer oc = HoverFixedX, orow = HoverFixedY;
      // The fields change before both repaints, so the old cell is painted plain and the new one
      // lit. The old cell is range-tested because the grid may have shrunk since.
      HoverFixedX = nc;
      HoverFixedY = nr;
      if (oc >= 0 && orow >= 0 && oc < ColCount() && orow < RowCount()) RepaintCell(oc, orow);
      if (hover) RepaintCell(nc, nr);
    }
  }
  // The anchor hint follows the link under the pointer; off a link it goes.
  if (!FAnchorHint) return;
  String title;
  TRect hit;
  const String anchor = AnchorHitAt(ACol, ARow, X, Y, title, hit);
  if (anchor.empty()) {
    FLastAnchor.clear();
    FLastAnchorCell = {-1, -1};
    // The hint is cancelled just when an anchor hint was given out, so moving over plain cells
    // does not disturb other hints.
    if (!FLastAnchorHint.empty()) {
      FLastAnchorHint.clear();
      if (Application) Application->CancelHint();
    }
    return;
  }
  // The cell is compared too: the same address in a neighbouring cell counts as a new link.
  if (anchor == FLastAnchor && FLastAnchorCell.X == ACol && FLastAnchorCell.Y == ARow) return;
  FLastAnchor = anchor;
  FLastAnchorCell = {ACol, ARow};
  const String hint = AnchorHintFor(ACol, ARow, anchor, title);
  // A different text takes the old hint down and leaves FLastAnchorHint empty until CellAnchorHint
  // gives out the next one. Two links with the same hint text share the hint without a flicker.
  if (hint != FLastAnchorHint) {
    FLastAnchorHint.clear();
    if (Application) Application->CancelHint();
  }
}

// The cell button (or else the expand glyph) under the pointer shows hot; the cell it leaves is
// repainted plain.
void TRavUvuzovOvaz::TrackHoverButton(Integer ACol, Integer ARow, Integer X, Integer Y) {
  Integer hx = -1, hy = -1;
  if (ACol >= 0 && ARow >= 0 && ACol < ColCount() && ARow < RowCount()) {
    const Integer realCol = DisplayToRealCol(ACol);
    const TPoint p(X, Y);
    TRect r = HasButton(realCol, ARow) ? GetButtonRect(realCol, ARow) : TRect();
    // The button wins; the expand glyph is tried when the point is not on it. A cell with neither
    // ends up with an empty rectangle, which contains no point, so hx and hy stay -1.
    if (!PtInRect(&r, p)) r = HasExpand(realCol, ARow) ? GetCellExpandRect(realCol, ARow) : TRect();
    if (PtInRect(&r, p)) hx = realCol, hy = ARow;
  }
  SetHoverButton(hx, hy);
}

// Takes the real column, as TrackHoverButton passes it, or -1, -1 for none. An unchanged target
// returns early, which keeps plain mouse moves from repainting.
void TRavUvuzovOvaz::SetHoverButton(Integer ACol, Integer ARow) {
  if (ACol == HoverButtonX && ARow == HoverButtonY) return;
  const Integer oc = HoverButtonX, orow = HoverButtonY;
  HoverButtonX = ACol;
  HoverButtonY = ARow;
  if (oc >= 0 && orow >= 0 && orow < RowCount()) RepaintCell(oc, orow);
  if (ACol >= 0 && ARow >= 0) RepaintCell(ACol, ARow);
}

// Resets what HooksMouseMove tracks, so coming back to the same link counts as new. The fixed
// cell's highlight survives while FNoMouseLeave holds it.
void TRavUvuzovOvaz::HooksMouseLeave() {
  SetHoverButton(-1, -1);
  if (FHoverFixedCells != hfNone && !FNoMouseLeave) ResetFixedCellHighlight();
  FLastAnchor.clear();
  FLastAnchorCell = {-1, -1};
  FLastAnchorHint.clear();
}

// ---- Published properties

void RegisterGridHookProps(TPropRegistrar<TRavUvuzovOvaz>& r) {
  using G = TRavUvuzovOvaz;
  // Properties whose change has effects are written through their setters: SetHoverFixedCells
  // clears the lit cell, SetFixedDropDownMenu asks for the free notice and SetOfficeHint copies.
  // Events have no such step and name the same member for reading and writing.
  r.Property(u"AnchorHint", &G::AnchorHint, &G::SetAnchorHint).Default(false);
  r.Property(u"ArrowColor", &G::GetArrowColor, &G::SetArrowColor).Type(ColorTypeInfo()).Default(0x00FF00);
  r.Property(u"FixedDropDownMenu", &G::FixedDropDownMenu, &G::SetFixedDropDownMenu);
  r.Property(u"HoverFixedCells", &G::HoverFixedCells, &G::SetHoverFixedCells).Default(hfNone);
  r.Property(u"SizeWithForm", &G::SizeWithForm, &G::SetSizeWithForm).Default(false);
  r.Property(u"AutoSize", &G::AutoSize, &G::SetAutoSize).Default(false);
  r.Property(u"OnAnchorHint", &G::OnAnchorHint, &G::OnAnchorHint);
  r.Property(u"OnCanShowFixedDropDown", &G::OnCanShowFixedDropDown, &G::OnCanShowFixedDropDown);
  r.Property(u"OnColorSelect", &G::OnColorSelect, &G::OnColorSelect);
  r.Property(u"OnColorSelected", &G::OnColorSelected, &G::OnColorSelected);
  r.Property(u"OnCustomStrToDate", &G::OnCustomStrToDate, &G::OnCustomStrToDate);
  r.Property(u"OnDropDownFooterButtonClick", &G::OnDropDownFooterButtonClick, &G::OnDropDownFooterButtonClick);
  r.Property(u"OnUnitChanged", &G::OnUnitChanged, &G::OnUnitChanged);
  r.Property(u"OnDropDownHeaderButtonClick", &G::OnDropDownHeaderButtonClick, &G::OnDropDownHeaderButtonClick);
  r.Property(u"OnFilterDone", &G::OnFilterDone, &G::OnFilterDone);
  r.Property(u"OnGridWideHint", &G::OnGridWideHint, &G::OnGridWideHint);
  r.Property(u"EditLink", &G::EditLink, &G::SetEditLink);
  r.Property(u"OnImageSelect", &G::OnImageSelect, &G::OnImageSelect);
  r.Property(u"OnImageSelected", &G::OnImageSelected, &G::OnImageSelected);
  r.Property(u"OnScrollCell", &G::OnScrollCell, &G::OnScrollCell);
  r.Property(u"OfficeHint", &G::OfficeHint, &G::SetOfficeHint);
  r.Property(u"OnOfficeHint", &G::OnOfficeHint, &G::OnOfficeHint);
  r.Property(u"OnGetCellCursor", &G::OnGetCellCursor, &G::OnGetCellCursor);
  r.Property(u"OnHasComboBox", &G::OnHasComboBox, &G::OnHasComboBox);
  r.Property(u"OnHasSpinEdit", &G::OnHasSpinEdit, &G::OnHasSpinEdit);
}
