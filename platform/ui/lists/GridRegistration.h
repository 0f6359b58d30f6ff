// Publishing the properties and events the grids share, for the registration of a grid class
// (a descendant in another unit publishes the same before its own):
//
//   RegisterClassProps<TMyGrid>([](TPropRegistrar<TMyGrid>& r) {
//     PublishDrawGridProps(r);
//     r.Property(...);
//   });
#pragma once

#include "platform/ui/controls/ControlRegistration.h"
#include "platform/ui/lists/Grids.h"

template <class G>
void PublishGridProps(TPropRegistrar<G>& r) {
  PublishControlProps(r, {cpAlign, cpAnchors, cpBiDiMode});
  r.Property(u"BorderStyle", &TCustomGrid::BorderStyle, &TCustomGrid::SetBorderStyle)
      .Type(BorderStyleTypeInfo())
      .Default(bsSingle);
  r.Property(u"Color", &TControl::Color, &TControl::SetColor).Type(ColorTypeInfo()).Default(clWindow);
  r.Property(u"ColCount", &TCustomGrid::ColCount, &TCustomGrid::SetColCount).Default(5);
  PublishControlProps(r, {cpConstraints, cpCtl3D});
  r.Property(u"DefaultColWidth", &TCustomGrid::DefaultColWidth, &TCustomGrid::SetDefaultColWidth).Default(64);
  r.Property(u"DefaultRowHeight", &TCustomGrid::DefaultRowHeight, &TCustomGrid::SetDefaultRowHeight).Default(24);
  r.Property(u"DefaultDrawing", &TCustomGrid::DefaultDrawing, &TCustomGrid::SetDefaultDrawing).Default(true);
  PublishControlProps(r, {cpEnabled, cpFont});
  r.Property(u"FixedCols", &TCustomGrid::FixedCols, &TCustomGrid::SetFixedCols).Default(1);
  r.Property(u"RowCount", &TCustomGrid::RowCount, &TCustomGrid::SetRowCount).Default(5);
  r.Property(u"FixedRows", &TCustomGrid::FixedRows, &TCustomGrid::SetFixedRows).Default(1);
  r.Property(u"GridLineWidth", &TCustomGrid::GridLineWidth, &TCustomGrid::SetGridLineWidth).Default(1);
  r.Property(u"Options", &TCustomGrid::Options, &TCustomGrid::SetOptions)
      .Default(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect});
  PublishControlProps(r, {cpParentBiDiMode, cpParentColor, cpParentCtl3D, cpParentFont, cpParentShowHint});
  r.Property(u"ScrollBars", &TCustomGrid::ScrollBars, &TCustomGrid::SetScrollBars).Default(ssBoth);
  PublishControlProps(r, {cpShowHint, cpTabOrder});
  r.Property(u"TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true);
  PublishControlProps(r, {cpVisible, cpOnClick, cpOnDblClick, cpOnEnter, cpOnExit, cpOnKeyDown, cpOnKeyPress,
                          cpOnKeyUp, cpOnMouseDown, cpOnMouseMove, cpOnMouseUp});
  r.Property(u"OnColumnMoved", &TCustomGrid::OnColumnMoved, &TCustomGrid::OnColumnMoved);
  r.Property(u"OnRowMoved", &TCustomGrid::OnRowMoved, &TCustomGrid::OnRowMoved);
  r.Property(u"OnGetEditMask", &TCustomGrid::OnGetEditMask, &TCustomGrid::OnGetEditMask);
  r.Property(u"OnSelectCell", &TCustomGrid::OnSelectCell, &TCustomGrid::OnSelectCell);
  r.Property(u"OnTopLeftChanged", &TCustomGrid::OnTopLeftChanged, &TCustomGrid::OnTopLeftChanged);
}

template <class G>
void PublishDrawGridProps(TPropRegistrar<G>& r) {
  PublishGridProps(r);
  r.Property(u"OnDrawCell", &TDrawGrid::OnDrawCell, &TDrawGrid::OnDrawCell);
  r.Property(u"OnGetEditText", &TDrawGrid::OnGetEditText, &TDrawGrid::OnGetEditText);
  r.Property(u"OnSetEditText", &TDrawGrid::OnSetEditText, &TDrawGrid::OnSetEditText);
}

