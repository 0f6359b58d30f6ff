// Small controls of the preview: TfrxScrollWin (a control that keeps its own scroll ranges,
// pages and positions and leaves the drawing to descendants), TfrxCustomComboBox and
// TfrxComboBox (a flat drop-down box with its own one-pixel frame and drop button, read-only on
// request, with a list wider than itself), TfrxTBPanel (a borderless panel that holds a control
// in a tool bar), and their colour and font helpers.
#pragma once

#include "platform/ui/controls/Controls.h"
#include "platform/ui/standard/Panels.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/lists/ListControls.h"

// C1 mixed into C2: A is a percentage of C1 below 100 and a per-mille value from 100 on.
TColor BlendColors(TColor C1, TColor C2, Integer A);
// The height of a line of Font on the screen (tmHeight).
Integer ScreenFontHeight(TFont* Font);
Word MinWord(Word A, Word B);

class TfrxScrollWin : public TCustomControl {
  TESSOR_CLASS(TfrxScrollWin, TCustomControl)
 public:
  explicit TfrxScrollWin(TComponent* AOwner);

  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  Integer HorzPage() const { return FHorzPage; }
  void SetHorzPage(Integer Value);
  Integer HorzPosition() const { return FHorzPosition; }
  // Kept within 0 .. range - page; a change moves the bar and calls HorzPositionChanged.
  void SetHorzPosition(Integer Value);
  Integer HorzRange() const { return FHorzRange; }
  void SetHorzRange(Integer Value);
  Integer VertPage() const { return FVertPage; }
  void SetVertPage(Integer Value);
  Integer VertPosition() const { return FVertPosition; }
  void SetVertPosition(Integer Value);
  Integer VertRange() const { return FVertRange; }
  void SetVertRange(Integer Value);

  Integer FLargeChange = 10;
  Integer FSmallChange = 1;
  Integer LargeChange() const { return FLargeChange; }
  void SetLargeChange(Integer Value) { FLargeChange = Value; }
  Integer SmallChange() const { return FSmallChange; }
  void SetSmallChange(Integer Value) { FSmallChange = Value; }

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Paint() override;
  void WndProc(TMessage& Message) override;
  virtual void HorzPositionChanged() {}
  virtual void VertPositionChanged() {}

 private:
  void UpdateBar(Integer Bar, Integer Range, Integer Page, Integer Position);
  void ScrollMessage(Integer Bar, TMessage& Message);

  TBorderStyle FBorderStyle = bsNone;
  Integer FHorzPage = 0;
  Integer FHorzPosition = 0;
  Integer FHorzRange = 0;
  Integer FVertPage = 0;
  Integer FVertPosition = 0;
  Integer FVertRange = 0;
};

TESSOR_ENUM(TfrxDropButtonState, dbsNormal, dbsHot, dbsPressed)

class TfrxCustomComboBox : public TCustomComboBox {
  TESSOR_CLASS(TfrxCustomComboBox, TCustomComboBox)
 public:
  explicit TfrxCustomComboBox(TComponent* AOwner);

  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  Integer ButtonWidth() const { return FButtonWidth; }
  // Height of the open list: DropDownCount items (or fewer) and its frame.
  Integer ListHeight();
  // Drawn highlighted: dropped down, focused or under the mouse.
  bool IsActive();
  bool MouseInControl() const { return msMouseInControl; }

  bool FUpDropdown = false;
  bool FSolidBorder = false;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void WndProc(TMessage& Message) override;
  void KeyPress(Char& Key) override;
  virtual void PaintImageArea(HDC DC, Integer ItemIndex, const TRect& R);
  void PaintBorder(HDC DC, bool Highlighted);
  void PaintDropButton(HDC DC, TfrxDropButtonState State);
  void PaintArrow(HDC DC, Integer X, TColor Color, Integer Y);
  void PaintDisabled(HDC DC);
  void PaintFrame();

 private:
  Integer FButtonWidth = 11;
  bool msMouseInControl = false;
  bool FReadOnly = false;
  Integer FEditOffset = 0;
};

class TfrxComboBox : public TfrxCustomComboBox {
  TESSOR_CLASS(TfrxComboBox, TfrxCustomComboBox)
 public:
  using TfrxCustomComboBox::TfrxCustomComboBox;
};

class TfrxTBPanel : public TPanel {
  TESSOR_CLASS(TfrxTBPanel, TPanel)
 public:
  explicit TfrxTBPanel(TComponent* AOwner);
  void SetParent(TWinControl* AParent) override;
};

// Registers the controls by name and their published properties.
void InitScrollWindowUnit();
