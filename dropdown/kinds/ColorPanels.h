// The colour panels of the colour picker's popup: TAdvCustomColorSelectorPanel (their base,
// with OnShouldHide), TAdvColorCubePanel (127 hexagonal cells of web colours arranged as a
// hexagon), TAdvColorSpectrumPanel (a 128 x 128 spectrum picture to pick any colour from, with
// an eyedropper cursor) and TCustomColorSelector (a grid of colour boxes, by default the
// 60-colour palette whose shade rows are framed as columns), with TColorBoxItem, TItemPos and
// TColorBoxAppearance. Also the drawn pictures: SpectrumColorAt, EyedropperCursor.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "dropdown/edit/DropDownEdit.h"
#include "platform/ui/controls/Controls.h"

class TAdvCustomColorSelectorPanel : public TCustomControl {
  TESSOR_CLASS(TAdvCustomColorSelectorPanel, TCustomControl)
 public:
  explicit TAdvCustomColorSelectorPanel(TComponent* AOwner);
  TNotifyEvent OnShouldHide;

 protected:
  void ShouldHide();
};

// ---- The cube --------------------------------------------------------------------------------

struct TCubeCell {
  Integer X = 0, Y = 0;
  TColor Color = clNone;
};

class TAdvColorCubePanel : public TAdvCustomColorSelectorPanel {
  TESSOR_CLASS(TAdvColorCubePanel, TAdvCustomColorSelectorPanel)
 public:
  static constexpr Integer CellCount = 127;
  explicit TAdvColorCubePanel(TComponent* AOwner);

  TColor SelectedColor() const { return FSelectedColor; }
  // Selects the first cell of exactly that colour (none when no cell has it); no repaint.
  void SetSelectedColor(TColor Value);
  Integer SelectedIndex() const { return FSelectedIndex; }
  Integer HotIndex() const { return FHotIndex; }
  bool ShowRGBHint() const { return FShowRGBHint; }
  void SetShowRGBHint(bool Value);
  TNotifyEvent OnSelect;

  void InitCubeCells();
  void ResetHot();
  // Cells are numbered 1 to 127.
  const TCubeCell& Cell(Integer Index) const { return FCubeCells[size_t(Index)]; }
  // The first cell whose centre lies within the cell's half width of P; -1 when none.
  Integer CellAtPoint(TPoint P) const;
  // The hint a cell shows.
  static String CellHint(TColor Color);

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

 private:
  void SelectColor(TColor Color, Integer Index);
  void DrawCubeCell(TCanvas* Canvas, Integer Index);
  void SetCubeSize();
  std::vector<TCubeCell> FCubeCells;
  TPoint FCubeSize = TPoint(6, 3);
  TColor FSelectedColor = clNone;
  Integer FSelectedIndex = -1;
  Integer FHotIndex = -1;
  bool FShowRGBHint = true;
};

// ---- The spectrum ----------------------------------------------------------------------------

// The spectrum picture's colour at (X, Y) of 128 x 128: the hue runs across from red through
// yellow, green, cyan, blue and magenta back to red; each column runs from white at the top
// through the pure hue in the middle row to black at the bottom.
TColor SpectrumColorAt(Integer X, Integer Y);
// The eyedropper's picture, 32 x 32: 'X' black, 'o' white, ' ' clear.
char EyedropperPixel(Integer X, Integer Y);
// The eyedropper pointer (32 x 32, tip at the lower left, hot spot (1, 30)), registered once in
// the screen's cursor table.
TCursor EyedropperCursor();
constexpr TCursor crEyedropper = 54;

class TAdvColorSpectrumPanel : public TAdvCustomColorSelectorPanel {
  TESSOR_CLASS(TAdvColorSpectrumPanel, TAdvCustomColorSelectorPanel)
 public:
  static constexpr Integer SpectrumSize = 128;
  explicit TAdvColorSpectrumPanel(TComponent* AOwner);
  ~TAdvColorSpectrumPanel() override;

  TColor SelectedColor() const { return FSelectedColor; }
  void SetSelectedColor(TColor Value) { FSelectedColor = Value; }
  TColor HotColor() const { return FHotColor; }
  void LayoutPanel();
  // Where the picture lies in the panel, and the two swatches below it.
  TRect SpectrumRect() const;
  TRect SelectedRect() const { return FSelectedRect; }
  TRect HotRect() const { return FHotRect; }
  TNotifyEvent OnSelect;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

 private:
  bool InSpectrum(Integer X, Integer Y) const;
  void DrawSwatch(TCanvas* Canvas, const TRect& R, TColor Color);
  std::unique_ptr<TBitmap> FSpectrumImage;
  Integer FImageLeft = 0, FImageTop = 10;
  TColor FHotColor = clNone;
  TColor FSelectedColor = clWhite;
  TRect FHotRect, FSelectedRect;
};

// ---- The colour boxes ------------------------------------------------------------------------

TESSOR_ENUM(TItemPos, ipStandAlone, ipTop, ipMiddle, ipBottom)

struct TColorBoxItem {
  TColor Color = clNone;
  TItemPos ColorBoxPos = ipStandAlone;
  bool Enabled = true;
  TRect Rect;  // set by the layout
};

class TColorBoxAppearance : public TPersistent {
  TESSOR_CLASS(TColorBoxAppearance, TPersistent)
 public:
  void Assign(TPersistent* Source) override;
  void LoadDefaults();
  TColor BorderColor = TColor(0xC5C5C5);
  TColor OuterBorderColorHot = TColor(0x3694F2);
  TColor InnerBorderColorHot = TColor(0x94E2FF);
  TColor OuterBorderColorSelected = TColor(0x0000FF);
  TColor InnerBorderColorSelected = TColor(0x94E2FF);
  TNotifyEvent OnChange;
};

class TCustomColorSelector : public TAdvCustomColorSelectorPanel {
  TESSOR_CLASS(TCustomColorSelector, TAdvCustomColorSelectorPanel)
 public:
  explicit TCustomColorSelector(TComponent* AOwner);
  ~TCustomColorSelector() override;

  // ---- Boxes: after changing them, call UpdateLayout.
  std::vector<TColorBoxItem>& Items() { return FItems; }
  Integer ItemCount() const { return Integer(FItems.size()); }
  // The six rows of ten theme colours (the boxes are cleared first).
  void LoadDiscretePalette();

  Integer ItemIndex() const { return FItemIndex; }
  void SetItemIndex(Integer Value);
  TColor SelectedColor() const { return FSelectedColor; }
  void SetSelectedColor(TColor Value);
  Integer ItemHot() const { return FItemHot; }
  void SetItemHot(Integer Value);
  Integer Columns() const { return FColumns; }
  void SetColumns(Integer Value);
  Integer ColumnGap() const { return FColumnGap; }
  void SetColumnGap(Integer Value);
  Integer ColorBoxWidth() const { return FColorBoxWidth; }
  void SetColorBoxWidth(Integer Value);
  Integer ColorBoxHeight() const { return FColorBoxHeight; }
  void SetColorBoxHeight(Integer Value);
  TColorBoxAppearance* ColorBoxAppearance() const { return FColorBoxAppearance.get(); }
  void SetColorBoxAppearance(TColorBoxAppearance* Value) { FColorBoxAppearance->Assign(Value); }
  TSelectionColorStyle ItemColorStyle() const { return FItemColorStyle; }
  void SetItemColorStyle(TSelectionColorStyle Value);
  TNotifyEvent OnItemSelect;

  // Keys 33 to 40 (PgUp ... Down) as the picker passes them on.
  void HandleKey(Word Key, bool EditorEnabled, bool DroppedDown);
  void SelectFirst();
  void SelectLast();
  void SelectNext();
  void SelectPrevious();
  void HotNext();
  void HotPrevious();
  Integer ItemAtPos(TPoint P) const;

  virtual void UpdateLayout();

 protected:
  virtual void DrawColorBox(Integer Index, TCanvas* Canvas);
  virtual TRect GetBoxArea();
  virtual TPoint GetColorBoxSize() { return TPoint(FColorBoxWidth, FColorBoxHeight); }
  virtual void InvalidateItem(Integer Index);
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void CMMouseLeave(TMessage& Message) override;

 private:
  std::vector<TColorBoxItem> FItems;
  std::unique_ptr<TColorBoxAppearance> FColorBoxAppearance;
  Integer FItemIndex = -1;
  Integer FItemHot = -1;
  TColor FSelectedColor = clNone;
  Integer FColumns = 10;
  Integer FColumnGap = 4;
  Integer FColorBoxWidth = 12, FColorBoxHeight = 12;
  Integer FOffSetX = 4, FOffSetY = 4;
  TSelectionColorStyle FItemColorStyle = scOffice2007;
};
