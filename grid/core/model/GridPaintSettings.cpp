/*
 * Joins the grid and its look settings to a painter installed from outside, and falls back to
 * plain drawing when there is none. The settings objects copy themselves in Assign and end in
 * Changed; for those built on TGridLookSettings this repaints the grid and then raises OnChange.
 * CreatePaintSettings builds them together with the fonts and the footer panel, and must run
 * before painting or the look queries use them. A cell's looks are layered from grid defaults
 * through the cell's own properties to the application's event, which comes last. The registration
 * functions at the end publish the properties for streaming.
 */
#include "grid/core/model/GridPaintSettings.h"

#include <algorithm>

#include "grid/core/model/StringGrid.h"
#include "drawing/GridNumbers.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/Forms.h"

// The second name is the base class. TGridProgressAppearance descends from TPersistent directly,
// so it has no grid pointer from TGridLookSettings and reaches the grid only through the OnChange
// handler that CreatePaintSettings attaches.
TESSOR_IMPLEMENT_CLASS(TGridLookSettings, TPersistent)
TESSOR_IMPLEMENT_CLASS(TControlLook, TGridLookSettings)
TESSOR_IMPLEMENT_CLASS(TCellNode, TGridLookSettings)
TESSOR_IMPLEMENT_CLASS(TFilterDropDown, TGridLookSettings)
TESSOR_IMPLEMENT_CLASS(TBackGround, TGridLookSettings)
TESSOR_IMPLEMENT_CLASS(TGridProgressAppearance, TPersistent)
TESSOR_IMPLEMENT_CLASS(TFooterPanel, TCustomPanel)

namespace {
// One painter serves all grids of the process. It is borrowed and not deleted here, and it is null
// until SetGridPainter is called, so every use has to test it.
TGridPainter* GPainter = nullptr;

// Copies the image into the bitmap already owned and never replaces the object, so pointers handed
// out earlier stay valid and the caller keeps Value. A null Value is passed on as a null Assign.
// Own itself must exist, which the constructors see to.
void CopyBitmap(std::unique_ptr<TBitmap>& Own, TBitmap* Value) {
  if (Value)
    Own->Assign(Value);
  else
    Own->Assign(nullptr);
}
}  // namespace

// Takes effect at the next drawing; existing grids are not repainted here. The painter must
// outlive the grids that draw with it, or be reset to null first.
void SetGridPainter(TGridPainter* Painter) { GPainter = Painter; }
TGridPainter* GridPainter() { return GPainter; }

namespace {
// A function installed from outside keeps this unit independent of the code behind it. The theme
// adapter, interface query and band maker below follow the same pattern: null until set, and the
// last one installed wins.
TGridLookSetter GLookSetter = nullptr;
}
void SetGridLookSetter(TGridLookSetter Setter) { GLookSetter = Setter; }

namespace {
TGridThemeAdapter GThemeAdapter = nullptr;
}
void SetGridThemeAdapter(TGridThemeAdapter Adapter) { GThemeAdapter = Adapter; }
TGridThemeAdapter GridThemeAdapter() { return GThemeAdapter; }

void TGridProperties::SetAutoThemeAdapt(bool Value) {
  // An equal value does nothing at all, so an adapter installed after the option was switched on
  // is not called until the value changes again.
  if (FAutoThemeAdapt == Value) return;
  // Stored before the adapter runs, so an adapter that reads the option back finds the new value.
  FAutoThemeAdapt = Value;
  // A cast down to the grid class without a check. It holds only because this object is the base
  // part of a TRavUvuzovOvaz; on a TGridProperties created by itself the calls below would be
  // undefined.
  auto* g = static_cast<TRavUvuzovOvaz*>(this);
  // The search bar's buttons follow the theme with the grid.
  g->SearchFooter()->SetAutoThemeAdapt(Value);
  // Called for switching off as well as on, with the value telling the adapter which of the two it
  // is.
  if (GThemeAdapter) GThemeAdapter(g, Value);
}
TGridLookSetter GridLookSetter() { return GLookSetter; }

namespace {
TGridInterfaceQuery GInterfaceQuery = nullptr;
}
void SetGridInterfaceQuery(TGridInterfaceQuery Query) { GInterfaceQuery = Query; }

namespace {
TDropDownBandMaker GDropDownBandMaker = nullptr;
}
// The maker is read only in the constructor of TControlLook, so it has to be installed before a
// grid is created. Installing it later does not give existing grids their bands.
void SetDropDownBandMaker(TDropDownBandMaker Maker) { GDropDownBandMaker = Maker; }
TGridInterfaceQuery GridInterfaceQuery() { return GInterfaceQuery; }

void TGridLookSettings::Changed() {
  // A settings object created without a grid, for instance as a temporary for Assign, only raises
  // its event.
  if (FGrid) FGrid->Invalidate();
  if (OnChange) OnChange(this);
}

// ---- TControlLook

TControlLook::TControlLook(TRavUvuzovOvaz* AGrid)
    : TGridLookSettings(AGrid),
      FCheckedGlyph(std::make_unique<TBitmap>()),
      FUnCheckedGlyph(std::make_unique<TBitmap>()),
      FRadioOnGlyph(std::make_unique<TBitmap>()),
      FRadioOffGlyph(std::make_unique<TBitmap>()) {
  // If no maker is installed at this moment, both bands stay null for good, because the setters
  // below copy into an existing band and never create one.
  if (GDropDownBandMaker) {
    // The flag picks the band: false for the header, true for the footer.
    FDropDownHeader = GDropDownBandMaker(this, false);
    FDropDownFooter = GDropDownBandMaker(this, true);
  }
}
TControlLook::~TControlLook() = default;

// Copies the contents into the existing band. With no band or a null Value the call is ignored. It
// does not call Changed itself; Assign does so once at its end.
void TControlLook::SetDropDownHeader(TPersistent* Value) {
  if (FDropDownHeader && Value) FDropDownHeader->Assign(Value);
}

void TControlLook::SetDropDownFooter(TPersistent* Value) {
  if (FDropDownFooter && Value) FDropDownFooter->Assign(Value);
}

void TControlLook::Assign(TPersistent* Source) {
  // The cast gives null both for a null Source and for an object of another class. In either case
  // the look stays as it is and no change is reported.
  auto* s = dynamic_cast<TControlLook*>(Source);
  if (!s) return;
  // The fields are written directly and not through their setters, so one Changed at the end
  // covers the whole copy. A field added to the class has to be added to this list as well.
  FCheckSize = s->FCheckSize, FControlStyle = s->FControlStyle, FColor = s->FColor, FRadioSize = s->FRadioSize;
  FFlatButton = s->FFlatButton, FProgressMarginY = s->FProgressMarginY, FProgressMarginX = s->FProgressMarginX;
  FProgressXP = s->FProgressXP, FDropDownAlwaysVisible = s->FDropDownAlwaysVisible;
  FSpinButtonsAlwaysVisible = s->FSpinButtonsAlwaysVisible, FNoDisabledCheckRadioLook = s->FNoDisabledCheckRadioLook;
  FNoDisabledButtonLook = s->FNoDisabledButtonLook, FCommentColor = s->FCommentColor;
  FProgressBorderColor = s->FProgressBorderColor, FFixedDropDownButton = s->FFixedDropDownButton;
  FCheckAlwaysActive = s->FCheckAlwaysActive, FRadioAlwaysActive = s->FRadioAlwaysActive;
  FDropDownCount = s->FDropDownCount;
  // The images are copied by content, so the two looks keep separate bitmaps and either can be
  // destroyed first.
  FCheckedGlyph->Assign(s->FCheckedGlyph.get());
  FUnCheckedGlyph->Assign(s->FUnCheckedGlyph.get());
  FRadioOnGlyph->Assign(s->FRadioOnGlyph.get());
  FRadioOffGlyph->Assign(s->FRadioOffGlyph.get());
  AssignFixedGradient(s);
  // The source's band is null when it was created without a band maker; the setter then leaves
  // this object's own band untouched.
  SetDropDownHeader(s->DropDownHeader());
  SetDropDownFooter(s->DropDownFooter());
  Changed();
}

// The comma operator fixes the order: the image is copied first, and the repaint asked for by
// Changed then finds the new one.
void TControlLook::SetCheckedGlyph(TBitmap* Value) { CopyBitmap(FCheckedGlyph, Value), Changed(); }
void TControlLook::SetUnCheckedGlyph(TBitmap* Value) { CopyBitmap(FUnCheckedGlyph, Value), Changed(); }
void TControlLook::SetRadioOnGlyph(TBitmap* Value) { CopyBitmap(FRadioOnGlyph, Value), Changed(); }
void TControlLook::SetRadioOffGlyph(TBitmap* Value) { CopyBitmap(FRadioOffGlyph, Value), Changed(); }

// ---- TCellNode

TCellNode::TCellNode(TRavUvuzovOvaz* AGrid)
    : TGridLookSettings(AGrid), FExpandGlyph(std::make_unique<TBitmap>()), FContractGlyph(std::make_unique<TBitmap>()) {}
TCellNode::~TCellNode() = default;

// Same scheme as TControlLook: another class is ignored, plain fields and then images are copied,
// and one change is reported.
void TCellNode::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TCellNode*>(Source);
  if (!s) return;
  FColor = s->FColor, FNodeType = s->FNodeType, FNodeColor = s->FNodeColor, FExpandOne = s->FExpandOne;
  FShowTree = s->FShowTree, FShowTreeFull = s->FShowTreeFull, FNodeIndent = s->FNodeIndent;
  FTreeColor = s->FTreeColor;
  FExpandGlyph->Assign(s->FExpandGlyph.get());
  FContractGlyph->Assign(s->FContractGlyph.get());
  Changed();
}

// A null Value goes through CopyBitmap as well and still counts as a change, so the grid repaints.
void TCellNode::SetExpandGlyph(TBitmap* Value) { CopyBitmap(FExpandGlyph, Value), Changed(); }
void TCellNode::SetContractGlyph(TBitmap* Value) { CopyBitmap(FContractGlyph, Value), Changed(); }

// ---- TFilterDropDown

TFilterDropDown::TFilterDropDown(TRavUvuzovOvaz* AGrid)
    : TGridLookSettings(AGrid),
      FGlyph(std::make_unique<TBitmap>()),
      FGlyphActive(std::make_unique<TBitmap>()),
      FFont(std::make_unique<TFont>()) {}
TFilterDropDown::~TFilterDropDown() = default;

// Copies into the font object owned here, so the pointer handed out by the getter does not change
// and the caller keeps its own font.
void TFilterDropDown::SetFont(TFont* Value) { FFont->Assign(Value), Changed(); }

void TFilterDropDown::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TFilterDropDown*>(Source);
  if (!s) return;
  FColor = s->FColor;
  FColumnWidth = s->FColumnWidth;
  FHeight = s->FHeight;
  FWidth = s->FWidth;
  // Font and glyphs are owned objects, so they are copied by content. Copying the pointers would
  // not even compile with unique_ptr.
  FFont->Assign(s->FFont.get());
  FGlyph->Assign(s->FGlyph.get());
  FGlyphActive->Assign(s->FGlyphActive.get());
  Changed();
}

void TFilterDropDown::SetGlyph(TBitmap* Value) { CopyBitmap(FGlyph, Value), Changed(); }
void TFilterDropDown::SetGlyphActive(TBitmap* Value) { CopyBitmap(FGlyphActive, Value), Changed(); }

// ---- TBackGround

TBackGround::TBackGround(TRavUvuzovOvaz* AGrid) : TGridLookSettings(AGrid), FBitmap(std::make_unique<TBitmap>()) {}
TBackGround::~TBackGround() = default;

// Colours, position and mode are copied before the image, but only the closing Changed makes the
// grid repaint, so no half-copied background is announced.
void TBackGround::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TBackGround*>(Source);
  if (!s) return;
  FTop = s->FTop, FLeft = s->FLeft, FDisplay = s->FDisplay, FCells = s->FCells;
  FColorTo = s->FColorTo, FColor = s->FColor;
  FBitmap->Assign(s->FBitmap.get());
  Changed();
}

void TBackGround::SetBitmap(TBitmap* Value) { CopyBitmap(FBitmap, Value), Changed(); }

// ---- TGridProgressAppearance

void TGridProgressAppearance::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TGridProgressAppearance*>(Source);
  if (!s) return;
  FCompleteColor = s->FCompleteColor, FCompleteFontColor = s->FCompleteFontColor;
  FUnCompleteColor = s->FUnCompleteColor, FUnCompleteFontColor = s->FUnCompleteFontColor;
  FLevel0Color = s->FLevel0Color, FLevel0ColorTo = s->FLevel0ColorTo;
  FLevel1Color = s->FLevel1Color, FLevel1ColorTo = s->FLevel1ColorTo;
  FLevel2Color = s->FLevel2Color, FLevel2ColorTo = s->FLevel2ColorTo;
  FLevel3Color = s->FLevel3Color, FLevel3ColorTo = s->FLevel3ColorTo;
  FLevel1Perc = s->FLevel1Perc, FLevel2Perc = s->FLevel2Perc;
  FBorderColor = s->FBorderColor, FShowBorder = s->FShowBorder, FStacked = s->FStacked;
  FShowPercentage = s->FShowPercentage, FCompletionSmooth = s->FCompletionSmooth;
  FShowGradient = s->FShowGradient, FSteps = s->FSteps, FStyle = s->FStyle;
  // With no grid pointer in this class, the repaint comes from the OnChange handler attached in
  // CreatePaintSettings. An object created elsewhere needs its own handler.
  Changed();
}

// ---- TFooterPanel

TFooterPanel::TFooterPanel(TComponent* AOwner) : TCustomPanel(AOwner) {
  SetBevelOuter(bvNone);
  SetBorderWidth(0);
  // At height 0 the panel, docked at the bottom, takes no room from the cells until CreateWnd
  // gives it a size.
  SetHeight(0);
  SetAlign(alBottom);
}

// Runs whenever the window handle is created, possibly more than once in the panel's life. Each
// time the size and hint setting are read afresh from the grid's FloatingFooter, which is the
// place where they are kept.
void TFooterPanel::CreateWnd() {
  TCustomPanel::CreateWnd();
  // The constructor does not receive the grid; SetGrid supplies it afterwards. Without it the
  // panel keeps its height of 0.
  if (!FGrid) return;
  // With the footer's height at 22, a visible footer makes the panel 21 high, and a hidden one
  // makes it 0.
  SetHeight(FGrid->FloatingFooter()->Visible() ? FGrid->FloatingFooter()->PanelHeight() : 0);
  SetShowHint(FGrid->FloatingFooter()->ShowHint());
  // Last, so the handler finds a panel that has its window, height and hint setting. It is called
  // again when the handle is created anew, so the handler must bear being repeated.
  if (FGrid->OnCreatedFloatingFooter) FGrid->OnCreatedFloatingFooter(FGrid);
}

void TFooterPanel::Paint() {
  if (FGrid && GridPainter())
    GridPainter()->PaintFooter(this);
  else
    TCustomPanel::Paint();
}

// Turns a click on the panel into a click on the grid's last row, because the panel covers that
// row and the grid does not see the mouse there.
void TFooterPanel::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomPanel::MouseUp(Button, Shift, X, Y);
  if (!FGrid || !GridPainter()) return;
  Integer c = GridPainter()->FooterColumnAt(this, X);
  // A position over no column comes back negative and counts as the last column. In a grid of 5
  // columns, a click to the right of them all is reported as column 4.
  if (c < 0) c = FGrid->ColCount() - 1;
  // The general event comes before the cell event. Button is not looked at, so both are raised for
  // whichever button was released.
  if (FGrid->OnClick) FGrid->OnClick(FGrid);
  // The footer stands for the last row: with 10 rows it is reported as row 9. The row is passed
  // before the column.
  if (FGrid->OnClickCell) FGrid->OnClickCell(FGrid, FGrid->RowCount() - 1, c);
}

// Decides whether a hint appears over the footer and lets the application supply its text for each
// column. Without a grid or a painter the columns are unknown, so the ordinary panel behaviour
// applies.
void TFooterPanel::CMHintShow(TMessage& Message) {
  if (!FGrid || !GridPainter()) {
    TCustomPanel::CMHintShow(Message);
    return;
  }
  auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
  const bool show = FGrid->FloatingFooter()->ShowHint();
  // A missing info gives -1, and the c >= 0 test on the next line then also keeps info->HintStr
  // from being read through a null pointer.
  const Integer c = info ? GridPainter()->FooterColumnAt(this, info->CursorPos.X) : -1;
  // The handler is asked even while ShowHint is off; it changes the text in place, and the result
  // below decides whether that text is shown.
  if (FGrid->OnGridHint && c >= 0) FGrid->OnGridHint(FGrid, FGrid->RowCount() - 1, c, info->HintStr);
  // Remembers the column the hint belongs to, for MouseMove to compare with. Despite the X in its
  // name it holds a column index and not a pixel position; -1 means that no hint is up.
  LastHintX = show ? c : -1;
  // For this message 0 lets the hint appear and any other result suppresses it.
  Message.Result = show ? 0 : 1;
}

void TFooterPanel::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TCustomPanel::MouseMove(Shift, X, Y);
  if (!FGrid || !GridPainter() || !FGrid->FloatingFooter()->ShowHint()) return;
  const Integer c = GridPainter()->FooterColumnAt(this, X);
  // Nothing to do while no hint is up or the mouse is still in the hint's column. With a hint up
  // for column 2, moving within column 2 keeps it, and entering column 3 goes on to cancel it.
  if (LastHintX == -1 || c == LastHintX) return;
  // The hint shown belongs to the old column. Cancelling it lets the application ask again through
  // CMHintShow, this time at the new position.
  Application->CancelHint();
  LastHintX = c;
}

void TFooterPanel::CMMouseLeave(TMessage& Message) {
  TCustomPanel::CMMouseLeave(Message);
  // Forgets the column, so that when the mouse comes back a hint which is long gone does not cause
  // another cancel.
  LastHintX = -1;
}

// ---- The grid's painting members

void TRavUvuzovOvaz::CreatePaintSettings() {
  // Creates the owned fonts, bitmaps and settings. The accessors and look queries use these
  // without testing for null, so this belongs in the grid's construction, ahead of any painting.
  FFixedFont = std::make_unique<TFont>();
  FFixedFont->SetName(u"Tahoma");
  FFixedFont->SetStyle(TFontStyles{fsBold});
  FActiveCellFont = std::make_unique<TFont>();
  FActiveCellFont->SetStyle(TFontStyles{fsBold});
  FRowIndicator = std::make_unique<TBitmap>();
  // These four receive the grid, so their Changed can repaint it directly. The band maker must
  // already be installed when TControlLook is created.
  FControlLook = std::make_unique<TControlLook>(this);
  FCellNode = std::make_unique<TCellNode>(this);
  FFilterDropDown = std::make_unique<TFilterDropDown>(this);
  FBackGround = std::make_unique<TBackGround>(this);
  FProgressAppearance = std::make_unique<TGridProgressAppearance>();
  FImageCache = std::make_unique<THTMLPictureCache>();
  // The progress settings know no grid, so the repaint is wired by hand. The handler captures
  // this, which is sound because the grid owns the object and outlives it.
  FProgressAppearance->OnChange = [this](TObject*) { Invalidate(); };
  // Resolves the system colour to fixed RGB now, so a later change of the system's colours does
  // not move this gradient end by itself.
  FVIZGradientTo = static_cast<TColor>(ColorToRGB(clBtnFace));
  // The font handlers are attached only after name and style have been set above, so the initial
  // setup does not ask a grid still being built to repaint.
  FFixedFont->OnChange = [this](TObject*) { Invalidate(); };
  FActiveCellFont->OnChange = [this](TObject*) { Invalidate(); };
  // The grid is passed as the component owner and frees the panel, so FFooterPanel must not be
  // deleted separately.
  auto* panel = new TFooterPanel(this);
  // Set before the parent, because getting a parent can lead to the window being created, and
  // CreateWnd reads its size from the grid.
  panel->SetGrid(this);
  panel->SetParent(this);
  panel->SetVisible(false);
  FFooterPanel = panel;
}

// The indicator is a bare bitmap of the grid and not part of a settings object, so the repaint is
// asked for here and not by a Changed.
void TGridProperties::SetRowIndicator(TBitmap* Value) {
  CopyBitmap(FRowIndicator, Value);
  Invalidate();
}

// The one switch between the painter and the base grid's drawing. The painter replaces the base
// drawing entirely, and nothing of the base class runs before or after it for the cell.
void TRavUvuzovOvaz::DrawGridCell(TCanvas* Canvas, Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState) {
  if (GPainter)
    GPainter->DrawGridCell(this, Canvas, ACol, ARow, ARect, AState);
  else
    TBaseGrid::DrawGridCell(Canvas, ACol, ARow, ARect, AState);
}

bool TRavUvuzovOvaz::GetPaintBackground(Integer ACol, Integer ARow, TGridDrawState& AState, TColor& Back,
                                        TColor& ColorTo, TColor& MirrorColor, TColor& MirrorColorTo,
                                        TCellGradientDirection& GD) {
  // False leaves all the output arguments as the caller set them, so they may be used only after a
  // true result.
  if (!GPainter) return false;
  // A brush and a font the painter keeps for this (made once, not per cell).
  TBrush* brush = nullptr;
  TFont* font = nullptr;
  // Brush and font belong to the painter and are shared between calls. Whatever is needed from
  // them must be copied out before another call can overwrite them.
  GPainter->Scratch(brush, font);
  // Alignment, wrapping and font are computed along with the colours, but the caller did not ask
  // for them; these locals only receive them and are dropped.
  TAlignment ha = taLeftJustify;
  TVAlignment va = vtaTop;
  bool ww = WordWrap();
  GPainter->GetVisualProperties(this, ACol, ARow, AState, false, true, true, brush, ColorTo, MirrorColor,
                                MirrorColorTo, font, ha, va, ww, GD);
  // Takes the colour by value, so the result does not depend on the shared brush afterwards.
  Back = brush->Color();
  return true;
}

// Gives an inplace editor the same colour, font and alignment as the cell under it. ACol is a
// displayed column: the grid's own lookups below use the real column rc, while the painter is
// given ACol.
void TRavUvuzovOvaz::CellEditorLooks(Integer ACol, Integer ARow, TColor& AColor, TFont* AFont, TAlignment& HA) {
  TVAlignment va = FVAlignment;
  const Integer rc = DisplayToRealCol(ACol);
  // The grid's own font, alignment and colour go in first, so a cell outside the grid still leaves
  // with usable values at the early return.
  AFont->Assign(Font());
  HA = FDefaultAlignment;
  AColor = Color();
  if (!InGrid(rc, ARow)) return;
  GetCellAlignment(rc, ARow, HA, va);
  if (!GPainter) {
    // Without the painter: the cell's own settings, then the application's colour event.
    if (TCellProperties* p = FindCellProperties(rc, ARow)) {
      p->ApplyFont(AFont);
      if (p->BrushColor() != clNone) AColor = p->BrushColor();
    }
    // The colour event works on a brush, so a temporary one carries the colour in and the possibly
    // changed colour out again.
    TBrush own;
    own.SetColor(AColor);
    // This also applies the cell's own properties before the event. The empty draw state says
    // neither selected nor focused, since an editor should not take on selection colours.
    DoGetCellColor(rc, ARow, TGridDrawState(), &own, AFont);
    AColor = own.Color();
    return;
  }
  TBrush* brush = nullptr;
  TFont* font = nullptr;
  GPainter->Scratch(brush, font);
  // Left empty for the same reason as above: the editor gets the cell's ordinary looks even though
  // its cell is the current one.
  TGridDrawState state;
  TColor to = clNone, mirror = clNone, mirrorTo = clNone;
  bool ww = WordWrap();
  TCellGradientDirection gd = GradientVertical;
  GPainter->GetVisualProperties(this, ACol, ARow, state, false, false, true, brush, to, mirror, mirrorTo, font, HA,
                                va, ww, gd);
  // clNone means that the cell has no fill of its own. The grid's colour from above is kept then,
  // as an editor needs a real background colour.
  if (brush->Color() != clNone) AColor = brush->Color();
  // Copied and not handed out, because the scratch font changes with the next cell that is asked
  // for.
  AFont->Assign(font);
}

void TRavUvuzovOvaz::Paint() {
  TBaseGrid::Paint();
  // Runs when the cells are done, so what the painter adds here lies over them.
  if (GPainter) GPainter->AfterPaint(this);
}

// The answer is no unless DoIsPasswordCell sets the flag.
bool TRavUvuzovOvaz::IsPasswordCell(Integer ACol, Integer ARow) {
  bool p = false;
  DoIsPasswordCell(ACol, ARow, p);
  return p;
}

// The header in the sort row shows the indicator; a header merged over rows shows it when its
// block reaches down to that row.
bool TRavUvuzovOvaz::IsSortIndicatorCell(Integer ACol, Integer ARow) {
  // Sorting needs at least two normal rows to mean anything: with 1 fixed row, a grid of 2 rows
  // shows no indicator and one of 3 rows does.
  if (!FSortSettings->Show() || RowCount() <= FixedRows() + 1) return false;
  // The span counts the further rows a merged cell covers; a negative one is treated as 0. With
  // sort row 1, a header in row 0 with span 1 matches (0 + 1), and an unmerged header in row 0
  // does not.
  const Integer span = InGrid(ACol, ARow) ? std::max(CellSpan(ACol, ARow).Y, 0) : 0;
  return ARow + span == FSortSettings->Row();
}

// Without drop-down lists a column shows its filter glyph while it carries a condition.
bool TRavUvuzovOvaz::HasFilterList(Integer ACol) {
  // An assigned OnGetColumnFilter is enough for every column, because only the handler can tell
  // what a column offers.
  if (FFilter->HasFilter(ACol) || OnGetColumnFilter) return true;
  // Fixed columns are left out unless fdAll is chosen. The qualified call takes the base grid's
  // number of fixed columns even if the grid class has a FixedCols of its own.
  return FilterDropDownAuto() && (ACol >= TBaseGrid::FixedCols() || FilterDropDownColumns() == fdAll);
}
// A condition alone is not enough: while filtering is switched off the column keeps its condition
// but does not count as active.
bool TRavUvuzovOvaz::HasActiveFilter(Integer ACol) { return FFilterActive && FFilter->HasFilter(ACol); }

void TRavUvuzovOvaz::DoGetCellColor(Integer ACol, Integer ARow, TGridDrawState AState, TBrush* ABrush, TFont* AFont) {
  // ACol is real; the current column and the fixed ones are counted in shown columns.
  const Integer dc = RealToDisplayCol(ACol);
  // Marks the two headers that lead to the current cell. With 1 fixed row and 1 fixed column and
  // the current cell at column 3, row 5, these are column 0 in row 5 and column 3 in row 0. The
  // tests for more than 0 keep an index of -1 from matching when there is no header.
  if (FActiveCellShow && ((ARow == Row() && dc == FixedCols() - 1 && FixedCols() > 0) ||
                          (dc == Col() && ARow == FixedRows() - 1 && FixedRows() > 0))) {
    AFont->Assign(FActiveCellFont.get());
    ABrush->SetColor(FActiveCellColor);
  }
  // The cell's own looks come through the active cell's: its colour where no graphic of its
  // own paints the cell, its font settings always.
  if (TCellProperties* p = FindCellProperties(ACol, ARow)) {
    switch (GetCellType(ACol, ARow)) {
      case ctIcon: case ctNone: case ctImageList: case ctEmpty: case ctImages: case ctComment:
        // clNone means the cell has no colour of its own, and the active header colour set above
        // stays.
        if (p->BrushColor() != clNone) ABrush->SetColor(p->BrushColor());
        break;
      default: break;
    }
    // Outside the switch, so the cell's font settings apply to the other cell types too.
    p->ApplyFont(AFont);
  }
  // Last, so the application can override all of the above. The row is passed before the column,
  // the reverse of this method's own order.
  if (OnGetCellColor) OnGetCellColor(this, ARow, ACol, AState, ABrush, AFont);
}

void TRavUvuzovOvaz::DoGetCellPrintColor(Integer ACol, Integer ARow, TGridDrawState AState, TBrush* ABrush,
                                         TFont* AFont) {
  // Printing has no built-in colours at this point; brush and font pass through unchanged unless a
  // handler is set.
  if (OnGetCellPrintColor) OnGetCellPrintColor(this, ARow, ACol, AState, ABrush, AFont);
}

// Settles the alignment in layers, each overriding the one before: grid default, number alignment,
// the cell's own setting, and then DoGetAlignment with the application's event.
void TRavUvuzovOvaz::GetCellAlignment(Integer ACol, Integer ARow, TAlignment& HAlign, TVAlignment& VAlign) {
  HAlign = FDefaultAlignment;
  VAlign = FVAlignment;
  // Stays false while automatic number alignment is off, so a formula cell then follows its own
  // alignment setting like any other cell.
  bool formula = false;
  if (FAutoNumAlign) {
    // Numbers stand right; a formula by the value it calculates.
    String text = Cells(ACol, ARow);
    // The text is judged as it is displayed, so a value that is formatted for display is judged in
    // that form.
    GetDisplText(ACol, ARow, text);
    // Two spellings count as formulas: a text starting with =, and one starting with | and \, then
    // any one character, then =. The size test keeps text[3] within the string, so the second form
    // needs at least 4 characters.
    formula = (!text.empty() && text[0] == u'=') ||
              (text.size() > 3 && text[0] == u'|' && text[1] == u'\\' && text[3] == u'=');
    // Replaces the formula by its result, so a formula giving 12 is aligned like a typed 12.
    if (formula) GetCellCalcText(ACol, ARow, text);
    if (TextNumberKind(Trim(text)) != 2) HAlign = taRightJustify;
  }
  // A cell's own alignment beats the number rule, except for a formula, which keeps the alignment
  // found from its result.
  if (TCellProperties* p = FindCellProperties(ACol, ARow); p && !formula) {
    HAlign = p->Alignment();
  }
  DoGetAlignment(ACol, ARow, HAlign, VAlign);
}

void TRavUvuzovOvaz::DoGetAlignment(Integer ACol, Integer ARow, TAlignment& HAlign, TVAlignment& VAlign) {
  // Set before the event, so a handler can still move column 0 away from the centre.
  if (ACol == 0 && FMouseActions->HotmailRowSelect()) HAlign = taCenter;
  if (OnGetAlignment) OnGetAlignment(this, ARow, ACol, HAlign, VAlign);
}

void TRavUvuzovOvaz::DoGetWordWrap(Integer ACol, Integer ARow, bool& WordWrap) {
  // Unlike the colour, alignment and border events, this one takes the column first, so a handler
  // copied from one of those must swap its arguments.
  if (OnGetWordWrap) OnGetWordWrap(this, ACol, ARow, WordWrap);
}

void TRavUvuzovOvaz::DoGetCellBorder(Integer ACol, Integer ARow, TPen* APen, TCellBorders& Borders) {
  // Group headers are underlined and summary rows lined above, column 0 (the node glyphs) aside.
  const TGrouping& g = *FGrouping;
  // The range test comes before IsNode and IsSummary, so neither is asked about a row that does
  // not exist.
  if (ACol > 0 && ARow >= 0 && ARow < RowCount()) {
    if (g.HeaderUnderline() && IsNode(ARow)) {
      // Replaces the borders passed in and does not add to them. A header row takes this branch
      // first, so it never gets the summary line as well.
      Borders = TCellBorders{cbBottom};
      APen->SetColor(g.HeaderLineColor());
      APen->SetWidth(g.HeaderLineWidth());
    } else if (g.SummaryLine() && IsSummary(ARow)) {
      Borders = TCellBorders{cbTop};
      APen->SetColor(g.SummaryLineColor());
      APen->SetWidth(g.SummaryLineWidth());
    }
  }
  // The handler receives the pen and borders after the grouping lines are set, and can change or
  // remove them.
  if (OnGetCellBorder) OnGetCellBorder(this, ARow, ACol, APen, Borders);
}

// ---- Published properties

void RegisterGridPaintSettingsProps() {
  // Default names the value that need not be written to a form description; it does not set the
  // property. It must therefore equal the value a new object starts with, or a setting equal to
  // the declared default would be lost on loading.
  RegisterClassProps<TControlLook>([](TPropRegistrar<TControlLook>& r) {
    using C = TControlLook;
    r.Property(u"CheckSize", &C::CheckSize, &C::SetCheckSize).Default(15);
    // The type info marks the number as a colour. Without it the property would be published as a
    // plain number.
    r.Property(u"Color", &C::Color, &C::SetColor).Type(ColorTypeInfo()).Default(0);
    r.Property(u"CommentColor", &C::CommentColor, &C::SetCommentColor).Type(ColorTypeInfo()).Default(255);
    r.Property(u"ControlStyle", &C::ControlStyle, &C::SetControlStyle).Default(csTheme);
    r.Property(u"DropDownAlwaysVisible", &C::DropDownAlwaysVisible, &C::SetDropDownAlwaysVisible).Default(false);
    r.Property(u"FixedDropDownButton", &C::FixedDropDownButton, &C::SetFixedDropDownButton).Default(false);
    r.Property(u"FlatButton", &C::FlatButton, &C::SetFlatButton).Default(false);
    r.Property(u"NoDisabledButtonLook", &C::NoDisabledButtonLook, &C::SetNoDisabledButtonLook).Default(false);
    r.Property(u"NoDisabledCheckRadioLook", &C::NoDisabledCheckRadioLook, &C::SetNoDisabledCheckRadioLook)
        .Default(false);
    r.Property(u"ProgressBorderColor", &C::ProgressBorderColor, &C::SetProgressBorderColor)
        .Type(ColorTypeInfo())
        .Default(8421504);
    r.Property(u"ProgressMarginX", &C::ProgressMarginX, &C::SetProgressMarginX).Default(2);
    r.Property(u"ProgressMarginY", &C::ProgressMarginY, &C::SetProgressMarginY).Default(2);
    r.Property(u"ProgressXP", &C::ProgressXP, &C::SetProgressXP).Default(false);
    r.Property(u"RadioSize", &C::RadioSize, &C::SetRadioSize).Default(10);
    r.Property(u"SpinButtonsAlwaysVisible", &C::SpinButtonsAlwaysVisible, &C::SetSpinButtonsAlwaysVisible)
        .Default(false);
    r.Property(u"CheckAlwaysActive", &C::CheckAlwaysActive, &C::SetCheckAlwaysActive).Default(false);
    r.Property(u"RadioAlwaysActive", &C::RadioAlwaysActive, &C::SetRadioAlwaysActive).Default(false);
    r.Property(u"DropDownCount", &C::DropDownCount, &C::SetDropDownCount).Default(8);
    // The band exists only if a band maker was installed when the look was created. Stored skips
    // the property when there is nothing to write; the footer below does the same.
    r.Property(u"DropDownHeader", &C::DropDownHeader, &C::SetDropDownHeader)
        .Stored([](C* Look) { return Look->DropDownHeader() != nullptr; });
    r.Property(u"DropDownFooter", &C::DropDownFooter, &C::SetDropDownFooter)
        .Stored([](C* Look) { return Look->DropDownFooter() != nullptr; });
    // The fixed-cell gradient; the hover and pressed colours start as the reverse of their
    // declared defaults, so a form description always stores those four.
    struct TGradientProp {
      // A row of the table below: name, getter, setter and default. The member pointers let one
      // loop register all the colours, so a new gradient colour needs one more row and no further
      // call.
      const Char* Name;
      TColor (C::*Get)() const;
      void (C::*Set)(TColor);
      TColor Default;
    };
    const TGradientProp gradient[] = {
        {u"FixedGradientFrom", &C::FixedGradientFrom, &C::SetFixedGradientFrom, clNone},
        {u"FixedGradientTo", &C::FixedGradientTo, &C::SetFixedGradientTo, clNone},
        {u"FixedGradientMirrorFrom", &C::FixedGradientMirrorFrom, &C::SetFixedGradientMirrorFrom, clNone},
        {u"FixedGradientMirrorTo", &C::FixedGradientMirrorTo, &C::SetFixedGradientMirrorTo, clNone},
        {u"FixedGradientHoverFrom", &C::FixedGradientHoverFrom, &C::SetFixedGradientHoverFrom, 16777215},
        {u"FixedGradientHoverTo", &C::FixedGradientHoverTo, &C::SetFixedGradientHoverTo, 8421504},
        {u"FixedGradientHoverMirrorFrom", &C::FixedGradientHoverMirrorFrom, &C::SetFixedGradientHoverMirrorFrom,
         clNone},
        {u"FixedGradientHoverMirrorTo", &C::FixedGradientHoverMirrorTo, &C::SetFixedGradientHoverMirrorTo, clNone},
        {u"FixedGradientHoverBorder", &C::FixedGradientHoverBorder, &C::SetFixedGradientHoverBorder, 12632256},
        {u"FixedGradientDownFrom", &C::FixedGradientDownFrom, &C::SetFixedGradientDownFrom, 12632256},
        {u"FixedGradientDownTo", &C::FixedGradientDownTo, &C::SetFixedGradientDownTo, 8421504},
        {u"FixedGradientDownMirrorFrom", &C::FixedGradientDownMirrorFrom, &C::SetFixedGradientDownMirrorFrom, clNone},
        {u"FixedGradientDownMirrorTo", &C::FixedGradientDownMirrorTo, &C::SetFixedGradientDownMirrorTo, clNone},
        {u"FixedGradientDownBorder", &C::FixedGradientDownBorder, &C::SetFixedGradientDownBorder, 8421504},
    };
    for (const TGradientProp& g : gradient) r.Property(g.Name, g.Get, g.Set).Type(ColorTypeInfo()).Default(g.Default);
  });
  RegisterClassProps<TCellNode>([](TPropRegistrar<TCellNode>& r) {
    using C = TCellNode;
    r.Property(u"Color", &C::Color, &C::SetColor).Type(ColorTypeInfo()).Default(0xC0C0C0);
    r.Property(u"NodeType", &C::NodeType, &C::SetNodeType).Default(cnXP);
    r.Property(u"NodeColor", &C::NodeColor, &C::SetNodeColor).Type(ColorTypeInfo()).Default(0);
    r.Property(u"ExpandOne", &C::ExpandOne, &C::SetExpandOne).Default(false);
    r.Property(u"ShowTree", &C::ShowTree, &C::SetShowTree).Default(true);
    r.Property(u"ShowTreeFull", &C::ShowTreeFull, &C::SetShowTreeFull).Default(true);
    r.Property(u"NodeIndent", &C::NodeIndent, &C::SetNodeIndent).Default(12);
    r.Property(u"TreeColor", &C::TreeColor, &C::SetTreeColor).Type(ColorTypeInfo()).Default(0x808080);
  });
  // Position, mode and colours have defaults and are skipped while unchanged. Bitmap is an object
  // and has no default to compare with.
  RegisterClassProps<TBackGround>([](TPropRegistrar<TBackGround>& r) {
    using C = TBackGround;
    r.Property(u"Top", &C::Top, &C::SetTop).Default(0);
    r.Property(u"Left", &C::Left, &C::SetLeft).Default(0);
    r.Property(u"Display", &C::Display, &C::SetDisplay).Default(bdTile);
    r.Property(u"Cells", &C::Cells, &C::SetCells).Default(bcNormal);
    r.Property(u"ColorTo", &C::ColorTo, &C::SetColorTo).Type(ColorTypeInfo()).Default(clBtnFace);
    r.Property(u"Color", &C::Color, &C::SetColor).Type(ColorTypeInfo()).Default(clWindow);
    r.Property(u"Bitmap", &C::Bitmap, &C::SetBitmap);
  });
  RegisterClassProps<TGridProgressAppearance>([](TPropRegistrar<TGridProgressAppearance>& r) {
    using C = TGridProgressAppearance;
    // Colour numbers hold blue, green and red from the high byte down, so 0x0000FF is red and the
    // 0xFF0000 below is blue, the reverse of the usual web order.
    r.Property(u"CompleteColor", &C::CompleteColor, &C::SetCompleteColor).Type(ColorTypeInfo()).Default(0x0000FF);
    r.Property(u"CompleteFontColor", &C::CompleteFontColor, &C::SetCompleteFontColor)
        .Type(ColorTypeInfo())
        .Default(0xFF0000);
    r.Property(u"UnCompleteColor", &C::UnCompleteColor, &C::SetUnCompleteColor).Type(ColorTypeInfo()).Default(clNone);
    r.Property(u"UnCompleteFontColor", &C::UnCompleteFontColor, &C::SetUnCompleteFontColor)
        .Type(ColorTypeInfo())
        .Default(clWindowText);
    r.Property(u"Level0Color", &C::Level0Color, &C::SetLevel0Color).Type(ColorTypeInfo()).Default(0x00FF00);
    r.Property(u"Level0ColorTo", &C::Level0ColorTo, &C::SetLevel0ColorTo).Type(ColorTypeInfo()).Default(0xE1FFE1);
    r.Property(u"Level1Color", &C::Level1Color, &C::SetLevel1Color).Type(ColorTypeInfo()).Default(0x00FFFF);
    r.Property(u"Level1ColorTo", &C::Level1ColorTo, &C::SetLevel1ColorTo).Type(ColorTypeInfo()).Default(0xCAFFFF);
    r.Property(u"Level2Color", &C::Level2Color, &C::SetLevel2Color).Type(ColorTypeInfo()).Default(0x53A9FF);
    r.Property(u"Level2ColorTo", &C::Level2ColorTo, &C::SetLevel2ColorTo).Type(ColorTypeInfo()).Default(0xA8D3FF);
    r.Property(u"Level3Color", &C::Level3Color, &C::SetLevel3Color).Type(ColorTypeInfo()).Default(0x0000FF);
    r.Property(u"Level3ColorTo", &C::Level3ColorTo, &C::SetLevel3ColorTo).Type(ColorTypeInfo()).Default(0xCACAFF);
    r.Property(u"Level1Perc", &C::Level1Perc, &C::SetLevel1Perc).Default(70);
    r.Property(u"Level2Perc", &C::Level2Perc, &C::SetLevel2Perc).Default(90);
    r.Property(u"BorderColor", &C::BorderColor, &C::SetBorderColor).Type(ColorTypeInfo()).Default(0);
    r.Property(u"ShowBorder", &C::ShowBorder, &C::SetShowBorder).Default(false);
    r.Property(u"Stacked", &C::Stacked, &C::SetStacked).Default(false);
    r.Property(u"ShowPercentage", &C::ShowPercentage, &C::SetShowPercentage).Default(true);
    r.Property(u"CompletionSmooth", &C::CompletionSmooth, &C::SetCompletionSmooth).Default(true);
    r.Property(u"ShowGradient", &C::ShowGradient, &C::SetShowGradient).Default(true);
    r.Property(u"Steps", &C::Steps, &C::SetSteps).Default(11);
  });
  // Makes the classes known by name, so that loading a form description can find them.
  RegisterClasses({TControlLook::StaticClass(), TCellNode::StaticClass(), TFilterDropDown::StaticClass(),
                   TBackGround::StaticClass(), TGridProgressAppearance::StaticClass(), TFooterPanel::StaticClass()});
}

// Adds the painting properties to the grid's own registrar, which the caller supplies. The
// settings classes themselves are registered separately by RegisterGridPaintSettingsProps.
void RegisterGridPaintProps(TPropRegistrar<TRavUvuzovOvaz>& r) {
  using G = TRavUvuzovOvaz;
  r.Property(u"ActiveCellShow", &G::ActiveCellShow, &G::SetActiveCellShow).Default(false);
  r.Property(u"ActiveCellColor", &G::ActiveCellColor, &G::SetActiveCellColor).Type(ColorTypeInfo()).Default(0x808080);
  r.Property(u"ActiveCellColorTo", &G::ActiveCellColorTo, &G::SetActiveCellColorTo)
      .Type(ColorTypeInfo())
      .Default(clNone);
  // Fonts and settings objects are published without a default; what they hold is compared
  // property by property within the object.
  r.Property(u"ActiveCellFont", &G::ActiveCellFont, &G::SetActiveCellFont);
  r.Property(u"BackGround", &G::BackGround, &G::SetBackGround);
  r.Property(u"AutoThemeAdapt", &G::AutoThemeAdapt, &G::SetAutoThemeAdapt).Default(false);
  r.Property(u"BorderColor", &G::BorderColor, &G::SetBorderColor).Type(ColorTypeInfo()).Default(12164479);
  r.Property(u"CellNode", &G::CellNode, &G::SetCellNode);
  r.Property(u"ControlLook", &G::ControlLook, &G::SetControlLook);
  r.Property(u"DisabledFontColor", &G::DisabledFontColor, &G::SetDisabledFontColor)
      .Type(ColorTypeInfo())
      .Default(0xC0C0C0);
  r.Property(u"EnableHTML", &G::EnableHTML, &G::SetEnableHTML).Default(true);
  r.Property(u"EnhTextSize", &G::EnhTextSize, &G::SetEnhTextSize).Default(false);
  r.Property(u"FilterDropDownRow", &G::FilterDropDownRow, &G::SetFilterDropDownRow).Default(0);
  r.Property(u"FixedFont", &G::FixedFont, &G::SetFixedFont);
  r.Property(u"Flat", &G::Flat, &G::SetFlat).Default(false);
  r.Property(u"GridImages", &G::GridImages, &G::SetGridImages);
  r.Property(u"HideFocusRect", &G::HideFocusRect, &G::SetHideFocusRect).Default(false);
  r.Property(u"Look", &G::Look, &G::SetLook).Default(glXP);
  r.Property(u"Multilinecells", &G::Multilinecells, &G::SetMultilinecells).Default(false);
  r.Property(u"NoImageAndText", &G::NoImageAndText, &G::SetNoImageAndText).Default(false);
  r.Property(u"ProgressAppearance", &G::ProgressAppearance, &G::SetProgressAppearance);
  r.Property(u"RowIndicator", &G::RowIndicator, &G::SetRowIndicator);
  r.Property(u"SelectionColor", &G::SelectionColor, &G::SetSelectionColor).Type(ColorTypeInfo()).Default(0xEACAB6);
  r.Property(u"SelectionColorTo", &G::SelectionColorTo, &G::SetSelectionColorTo)
      .Type(ColorTypeInfo())
      .Default(clNone);
  r.Property(u"SelectionColorMixer", &G::SelectionColorMixer, &G::SetSelectionColorMixer).Default(false);
  r.Property(u"SelectionColorMixerFactor", &G::SelectionColorMixerFactor, &G::SetSelectionColorMixerFactor)
      .Default(50);
  r.Property(u"SelectionMirrorColor", &G::SelectionMirrorColor, &G::SetSelectionMirrorColor)
      .Type(ColorTypeInfo())
      .Default(clNone);
  r.Property(u"SelectionMirrorColorTo", &G::SelectionMirrorColorTo, &G::SetSelectionMirrorColorTo)
      .Type(ColorTypeInfo())
      .Default(clNone);
  r.Property(u"SelectionRectangle", &G::SelectionRectangle, &G::SetSelectionRectangle).Default(false);
  r.Property(u"SelectionResizer", &G::SelectionResizer, &G::SetSelectionResizer).Default(false);
  r.Property(u"SelectionRTFKeep", &G::SelectionRTFKeep, &G::SetSelectionRTFKeep).Default(false);
  r.Property(u"SelectionTextColor", &G::SelectionTextColor, &G::SetSelectionTextColor)
      .Type(ColorTypeInfo())
      .Default(0);
  r.Property(u"ShowDesignHelper", &G::ShowDesignHelper, &G::SetShowDesignHelper).Default(true);
  r.Property(u"ShowSelection", &G::ShowSelection, &G::SetShowSelection).Default(true);
  r.Property(u"URLColor", &G::URLColor, &G::SetURLColor).Type(ColorTypeInfo()).Default(0xFF0000);
  r.Property(u"URLEdit", &G::URLEdit, &G::SetURLEdit).Default(false);
  r.Property(u"URLFull", &G::URLFull, &G::SetURLFull).Default(false);
  r.Property(u"URLShow", &G::URLShow, &G::SetURLShow).Default(false);
  r.Property(u"URLUnderlineOnHover", &G::URLUnderlineOnHover, &G::SetURLUnderlineOnHover).Default(false);
  r.Property(u"UseDisabledFont", &G::UseDisabledFont, &G::SetUseDisabledFont).Default(true);
  r.Property(u"VAlignment", &G::VAlignment, &G::SetVAlignment).Default(vtaTop);
  r.Property(u"XYOffsetTopLeftOnly", &G::XYOffsetTopLeftOnly, &G::SetXYOffsetTopLeftOnly).Default(false);
  r.Property(u"ZoomFactor", &G::ZoomFactor, &G::SetZoomFactor).Default(0);
  // The events are public data members without accessors, so the same member pointer serves for
  // both reading and writing.
  r.Property(u"OnGetCellColor", &G::OnGetCellColor, &G::OnGetCellColor);
  r.Property(u"OnGetCellGradient", &G::OnGetCellGradient, &G::OnGetCellGradient);
  r.Property(u"OnGetAlignment", &G::OnGetAlignment, &G::OnGetAlignment);
  r.Property(u"OnGetFloatFormat", &G::OnGetFloatFormat, &G::OnGetFloatFormat);
  r.Property(u"OnCustomCellDraw", &G::OnCustomCellDraw, &G::OnCustomCellDraw);
  r.Property(u"OnCustomCellBkgDraw", &G::OnCustomCellBkgDraw, &G::OnCustomCellBkgDraw);
  r.Property(u"OnFooterPaint", &G::OnFooterPaint, &G::OnFooterPaint);
  r.Property(u"OnPainted", &G::OnPainted, &G::OnPainted);
}
