// TItemAppearance: the hot and selected colours, mirror halves, borders and font of the cells
// of an item selector (the list inside the pickers' popups), with its selection-colour styles.
// SelectorVisibleItemCount: how many cells a selector of a height shows.
#pragma once

#include <memory>

#include "dropdown/edit/DropDownEdit.h"

class TItemAppearance : public TPersistent {
  TESSOR_CLASS(TItemAppearance, TPersistent)
 public:
  TItemAppearance();
  ~TItemAppearance() override;
  void Assign(TPersistent* Source) override;

  TSelectionColorStyle ColorStyle() const { return FColorStyle; }
  // Loads the style's colours (scCustom keeps them).
  void SetColorStyle(TSelectionColorStyle Value);
  TFont* Font() const { return FFont.get(); }

  TColor ColorMirrorHotTo = clNone, BorderColor = clNone, ColorMirrorHot = clNone, ColorSelectedTo = clNone;
  TColor ColorSelected = clNone, EdgeColor = clNone, ColorHotTo = clNone, BorderColorBottom = clNone;
  TColor ColorHot = clNone, BorderColorTop = clNone, ColorMirrorSelectedTo = clNone, ColorMirrorSelected = clNone;
  TColor ColorSelectedText = TColor(0), ColorHotText = TColor(0);
  TColor BorderColorHot = clNone, BorderColorSelected = clNone;
  TNotifyEvent OnChange;

 private:
  TSelectionColorStyle FColorStyle = scCustom;
  std::unique_ptr<TFont> FFont;
};

// Rows that fit in Height (less 20 for a horizontal scroll bar) times Columns; 0 before the
// first layout (no cell height yet) and without items.
Integer SelectorVisibleItemCount(Integer Height, bool HorizontalScrollBar, Integer CellHeight, Integer Columns,
                                 Integer ItemCount);
