// TCustomItemSelector: the list inside the pickers' popups. It shows its items as equal cells,
// Columns per row, each with a caption (mini-HTML) and a colour box or image-list image, and
// highlights the hot and the selected item with a TItemAppearance. The pickers drive it through
// the selection, hot-item and lookup operations; a press on an item selects it. Right to left,
// the cells run from the right edge.
// SelectorCellSize and LayoutSelectorCells are the layout rules, kept apart for the tests.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "dropdown/ItemAppearance.h"
#include "platform/ui/Controls.h"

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
};

// One cell's size from the largest picture and the largest measured caption (the caption gets
// 4 more width when it has any).
TPoint SelectorCellSize(TItemLayout Layout, TPoint Picture, TPoint Caption);
// Count cells of CellSize, Columns per row from Origin (the margin); PanelSize gets the size
// that holds them with the margin on every side. RightToLeft mirrors the cells in that size.
std::vector<TRect> LayoutSelectorCells(Integer Count, TPoint CellSize, Integer Columns, TPoint Origin,
                                       bool RightToLeft, TPoint& PanelSize);

class TCustomItemSelector : public TCustomControl {
  TESSOR_CLASS(TCustomItemSelector, TCustomControl)
 public:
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
