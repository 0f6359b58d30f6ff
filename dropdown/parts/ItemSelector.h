// TCustomItemSelector: the list inside the pickers' popups. It shows its items as equal cells,
// Columns per row, each with a caption (mini-HTML) and a colour box or image-list image, and
// highlights the hot and the selected item with a TItemAppearance. The pickers drive it through
// the selection, hot-item and lookup operations; a press on an item selects it. Right to left,
// the cells run from the right edge.
// SelectorCellSize and LayoutSelectorCells are the layout rules, kept apart for the tests.
// TAdvCustomItemSelector is the scrolling window around the list: the list grows to hold all
// its cells and the wrapper scrolls it, by its bar and the mouse wheel, and keeps the selected
// (or hot) item in view when the pickers move it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "dropdown/parts/ItemAppearance.h"
#include "platform/graphics/Graphics.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/controls/Forms.h"

TESSOR_ENUM(TSelectorType, stImage, stColor)
TESSOR_ENUM(TItemLayout, ilCaptionLeft, ilCaptionRight, ilCaptionTop, ilCaptionBottom)

using TSelectorDrawItemEvent = std::function<void(TObject* Sender, TCanvas* Canvas, TRect R, Integer Index)>;
using TItemSizeEvent = std::function<void(TObject* Sender, TPoint& ASize)>;

struct TSelectorItem {
  String Caption;  // mini-HTML allowed
  Integer ImageIndex = -1;
  bool Enabled = true;
  TColor Color = clNone;
  String Hint;
  TRect Rect;  // the cell, set by the layout
  // The item's own picture, shown instead of its image-list image when it is not empty.
  std::shared_ptr<TPicture> Image;
};

// One cell's size from the largest picture and the largest measured caption (the caption gets
// 4 more width when it has any).
TPoint SelectorCellSize(TItemLayout Layout, TPoint Picture, TPoint Caption);
// Count cells of CellSize, Columns per row from Origin (the margin); PanelSize gets the size
// that holds them with the margin on every side. RightToLeft mirrors the cells in that size.
std::vector<TRect> LayoutSelectorCells(Integer Count, TPoint CellSize, Integer Columns, TPoint Origin,
                                       bool RightToLeft, TPoint& PanelSize);

class TAdvCustomItemSelector;

class TCustomItemSelector : public TCustomControl {
  TESSOR_CLASS(TCustomItemSelector, TCustomControl)
 public:
  // Only the scrolling wrapper makes the list: any other owner is refused ("Invalid parent").
  explicit TCustomItemSelector(TComponent* AOwner);
  ~TCustomItemSelector() override;

  // ---- Items: after changing them, call UpdateLayout.
  std::vector<TSelectorItem>& Items() { return FItems; }
  Integer ItemCount() const { return static_cast<Integer>(FItems.size()); }
  void UpdateLayout();

  // ---- Settings (each but ItemLayout lays the cells out again)
  TSelectorType SelectorType() const { return FSelectorType; }
  void SetSelectorType(TSelectorType Value);
  TItemLayout ItemLayout() const { return FItemLayout; }
  void SetItemLayout(TItemLayout Value) { FItemLayout = Value; }
  Integer Columns() const { return FColumns; }
  void SetColumns(Integer Value);  // values below 1 are ignored
  Integer ColorBoxWidth() const { return FColorBoxWidth; }
  void SetColorBoxWidth(Integer Value);
  Integer ColorBoxHeight() const { return FColorBoxHeight; }
  void SetColorBoxHeight(Integer Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TItemAppearance* ItemAppearance() const { return FItemAppearance.get(); }

  // ---- Selection and hot item
  Integer ItemIndex() const { return FItemIndex; }
  void SetItemIndex(Integer Value);  // a disabled item is refused
  Integer ItemHot() const { return FItemHot; }
  void SetItemHot(Integer Value);
  void SelectFirst();
  void SelectLast();
  void SelectNext();
  void SelectPrevious();
  void HotNext();
  void HotPrevious();
  // Selects the first item whose plain, trimmed, upper-cased caption begins with Text.
  bool LookupItem(const String& Text);

  TRect GetItemRect(Integer Index) const;  // (-1, -1, -1, -1) outside the items
  Integer ItemAtPos(TPoint P) const;       // -1 over no item
  TPoint GetItemSize();
  // How many cells the control shows at its height; 0 before the first layout.
  Integer GetVisibleItemCount() const;

  TNotifyEvent OnItemSelect;
  TSelectorDrawItemEvent OnDrawItem;
  TItemSizeEvent OnItemSize;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void CMMouseLeave(TMessage& Message) override;
  void DrawItem(Integer Index, TCanvas* Canvas);
  TRect GetItemArea();

 private:
  TPoint PictureSize(const TSelectorItem& Item) const;
  void DrawItemBackground(Integer Index, TCanvas* Canvas, const TRect& R);
  void DrawItemContent(const TSelectorItem& Item, TCanvas* Canvas, TRect R);
  void DrawPicture(const TSelectorItem& Item, TCanvas* Canvas, TPoint At, TPoint Size);
  void StepSelection(Integer Delta);
  void StepHot(Integer Delta);

  // The scrolling wrapper that made this list, when one did: its drawing and sizing events
  // stand in for the list's own.
  TAdvCustomItemSelector* FAdvItemSelector = nullptr;
  std::vector<TSelectorItem> FItems;
  Integer FItemIndex = -1, FItemHot = -1;
  Integer FOffSetX = 2, FOffSetY = 2;          // margin around the cells
  Integer FItemOffSetX = 4, FItemOffSetY = 4;  // padding inside a cell
  Integer FCaptionGap = 4;
  TSelectorType FSelectorType = stImage;
  TItemLayout FItemLayout = ilCaptionRight;
  Integer FColumns = 1;
  Integer FColorBoxWidth = 14, FColorBoxHeight = 14;
  TCustomImageList* FImages = nullptr;
  std::unique_ptr<TItemAppearance> FItemAppearance;
};

class TAdvCustomItemSelector : public TScrollingWinControl {
  TESSOR_CLASS(TAdvCustomItemSelector, TScrollingWinControl)
 public:
  explicit TAdvCustomItemSelector(TComponent* AOwner);
  ~TAdvCustomItemSelector() override;

  // The list it scrolls; made with the wrapper and freed with it.
  TCustomItemSelector* SelectorPanel() const { return FItemSelectorPanel; }
  // ---- Items: after changing them, call UpdateSelectorPanel.
  std::vector<TSelectorItem>& Items() { return FItemSelectorPanel->Items(); }
  Integer ItemCount() const { return FItemSelectorPanel->ItemCount(); }
  void UpdateSelectorPanel();

  // ---- Settings, held by the list
  TSelectorType SelectorType() const { return FItemSelectorPanel->SelectorType(); }
  void SetSelectorType(TSelectorType Value) { FItemSelectorPanel->SetSelectorType(Value); }
  TItemLayout ItemLayout() const { return FItemSelectorPanel->ItemLayout(); }
  void SetItemLayout(TItemLayout Value) { FItemSelectorPanel->SetItemLayout(Value); }
  Integer Columns() const { return FItemSelectorPanel->Columns(); }
  void SetColumns(Integer Value) { FItemSelectorPanel->SetColumns(Value); }
  Integer ColorBoxWidth() const { return FItemSelectorPanel->ColorBoxWidth(); }
  void SetColorBoxWidth(Integer Value) { FItemSelectorPanel->SetColorBoxWidth(Value); }
  Integer ColorBoxHeight() const { return FItemSelectorPanel->ColorBoxHeight(); }
  void SetColorBoxHeight(Integer Value) { FItemSelectorPanel->SetColorBoxHeight(Value); }
  TCustomImageList* Images() const { return FItemSelectorPanel->Images(); }
  void SetImages(TCustomImageList* Value);
  TItemAppearance* ItemAppearance() const { return FItemSelectorPanel->ItemAppearance(); }
  void SetItemAppearance(TItemAppearance* Value) { ItemAppearance()->Assign(Value); }

  // ---- Selection and hot item; each step brings its item into view.
  Integer ItemIndex() const { return FItemSelectorPanel->ItemIndex(); }
  void SetItemIndex(Integer Value);
  Integer GetItemHot() const { return FItemSelectorPanel->ItemHot(); }
  void SelectFirst();
  void SelectLast();
  void SelectNext();
  void SelectPrevious();
  void HotNext();
  void HotPrevious();
  bool LookupItem(const String& Text) { return FItemSelectorPanel->LookupItem(Text); }

  // Scrolls the least that shows the item's cell whole (its top, for a cell taller than the
  // window); nothing while the vertical bar is hidden.
  void ScrollItemInView(Integer Index);
  // Cells the window shows at its height; 0 before the first layout.
  Integer GetVisibleItemCount() const;
  // The list's size, the size the pickers give their popups.
  TPoint GetSelectorSize() const;
  // Takes the list's size in each dimension a popup leaves open (its width or height below 1).
  void FitToPopup(Integer PopupWidth, Integer PopupHeight);
  // The width of a popup that shows this window: Given when above 0, else the whole list
  // inside Border on both sides; and the bar when the list is higher than Room, the height the
  // popup leaves it.
  Integer PopupWidth(Integer Given, Integer Room, Integer Border) const;

  // Sender is the wrapper.
  TNotifyEvent OnItemSelect;
  // Both with the list as Sender; a drawing handler paints a cell's content in place of the list.
  TSelectorDrawItemEvent OnDrawItem;
  TItemSizeEvent OnItemSize;

 protected:
  void Dispatch(TMessage& Message) override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void CreateSelectorPanel();
  void PanelItemSelect(TObject* Sender);
  // Runs a step of the list, then brings the selected (or hot) item into view.
  void Step(void (TCustomItemSelector::*Operation)(), bool Hot);
  bool WheelScroll(Integer Rows);
  TCustomItemSelector* FItemSelectorPanel = nullptr;  // owned as a component
};
