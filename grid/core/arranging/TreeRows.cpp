// Nodes keep their span in real rows (the rows a contracted node inside hides are part of it),
// so ends, parents and levels are worked out from real rows and hold however the nodes inside
// are contracted.
#include <algorithm>

#include "grid/core/model/GridGuards.h"
#include "grid/core/model/StringGrid.h"

TCellGraphic* TRavUvuzovOvaz::NodeGraphic(Integer ARow) {
  if (ARow < 0 || ARow >= RowCount()) return nullptr;
  // The stored graphic: column 0 may show a row check box in its place.
  auto* g = dynamic_cast<TCellGraphic*>(GraphicObjects(0, ARow));
  return g && g->CellType() == ctNode ? g : nullptr;
}

bool TRavUvuzovOvaz::IsNode(Integer ARow) { return NodeGraphic(ARow) != nullptr; }

Integer TRavUvuzovOvaz::GetRowIndent(Integer ARow) {
  if (FNumNodes == 0 || ARow < 0 || ARow >= RowCount()) return 0;
  TCellProperties* p = FindCellProperties(0, ARow);
  return p ? p->NodeLevel() * CellNode()->NodeIndent() : 0;
}

void TRavUvuzovOvaz::AddNode(Integer ARow, Integer Span) {
  // The display index of a hidden row is the next shown row's.
  if (IsHiddenRow(ARow)) return;
  const Integer d = DisplRowIndex(ARow);
  if (d < 0 || d >= RowCount()) return;
  TCellGraphic* g = CreateCellGraphic(0, d);
  g->SetCellType(ctNode);
  g->SetCellBoolean(false);
  g->SetCellIndex(Span);
  g->SetCellErrFrom(0);
  g->SetCellAngle(d);
  g->SetCellVar(Variant(-1));
  g->SetCellHAlign(haBeforeText);
  g->SetCellVAlign(vaCenter);
  // A node without span reaches the next node row.
  const Integer end = Span > 0 ? std::min(d + Span, RowCount()) : NextNodeRow(d);
  for (Integer r = d; r < end; ++r) {
    TCellProperties* p = CellProperties(0, r);
    p->SetNodeLevel(p->NodeLevel() + 1);
  }
  ++FNumNodes;
  if (Col() == 0 && ColCount() > 1) FocusCell(1, Row());
  Invalidate();
}

Integer TRavUvuzovOvaz::NextNodeRow(Integer D) {
  Integer e = D + 1;
  while (e < RowCount() && !IsNode(e)) ++e;
  return e;
}

Integer TRavUvuzovOvaz::NodeRealEnd(Integer D) {
  TCellGraphic* g = NodeGraphic(D);
  if (!g) return RealRowIndex(D) + 1;
  if (g->CellIndex() > 0) return std::min(RealRowIndex(D) + g->CellIndex(), TotalRowCount());
  // A node without span covers the rows up to the next node row.
  const Integer n = NextNodeRow(D);
  return n < RowCount() ? RealRowIndex(n) : TotalRowCount();
}

Integer TRavUvuzovOvaz::NodeEnd(Integer D) {
  TCellGraphic* g = NodeGraphic(D);
  if (!g || g->CellBoolean()) return D + 1;
  return std::min(DisplRowIndex(NodeRealEnd(D)), RowCount());
}

std::vector<Integer> TRavUvuzovOvaz::CoveringNodes(Integer D) {
  std::vector<Integer> out;
  if (FNumNodes == 0) return out;
  // A node in the header rows is the header's expand-all glyph, no node of rows.
  for (Integer r = std::min(D, RowCount() - 1); r >= FixedRows(); --r)
    if (IsNode(r) && NodeEnd(r) > D) out.push_back(r);
  return out;
}

void TRavUvuzovOvaz::RevealRow(Integer ARow) {
  // The shown row just above a row a node hides is that contracted node.
  while (IsHiddenRow(ARow)) {
    const Integer above = DisplRowIndex(ARow) - 1;
    TCellGraphic* g = NodeGraphic(above);
    if (!g || !g->CellBoolean()) return;
    if (ARow >= NodeRealEnd(above)) return;  // hidden by a filter
    OpenNode(RealRowIndex(above));
  }
}

void TRavUvuzovOvaz::RemoveNode(Integer ARow) {
  // The display index of a hidden row is the next shown row's.
  if (IsHiddenRow(ARow)) return;
  OpenNode(ARow);
  const Integer d = DisplRowIndex(ARow);
  if (!NodeGraphic(d)) return;
  for (Integer r = d; r < NodeEnd(d); ++r)
    if (TCellProperties* p = FindCellProperties(0, r)) p->SetNodeLevel(std::max(0, p->NodeLevel() - 1));
  RemoveGraphicOfKind(0, d, {ctNode});
  FNumNodes = std::max(0, FNumNodes - 1);
}

void TRavUvuzovOvaz::RemoveAllNodes() {
  for (Integer r = 0; r < RowCount(); ++r)
    if (IsNode(r)) RemoveNode(RealRowIndex(r));
  Invalidate();
}

bool TRavUvuzovOvaz::GetNodeState(Integer ARow) {
  TCellGraphic* g = NodeGraphic(ARow);
  return g && g->CellBoolean();
}

void TRavUvuzovOvaz::SetNodeState(Integer ARow, bool Value) {
  if (!IsNode(ARow)) return;
  if (Value)
    ContractNode(RealRowIndex(ARow));
  else
    ExpandNode(RealRowIndex(ARow));
}

Integer TRavUvuzovOvaz::GetNodeLevel(Integer ARow) {
  if (!IsNode(ARow)) return -1;
  TCellProperties* p = FindCellProperties(0, ARow);
  return p ? p->NodeLevel() : 0;
}

Integer TRavUvuzovOvaz::GetNodeSpan(Integer ARow) {
  TCellGraphic* g = NodeGraphic(ARow);
  return g ? g->CellIndex() : -1;
}

void TRavUvuzovOvaz::SetNodeSpan(Integer ARow, Integer Span) {
  if (TCellGraphic* g = NodeGraphic(ARow)) g->SetCellIndex(Span);
}

Integer TRavUvuzovOvaz::GetNodeSpanType(Integer ARow) {
  if (IsNode(ARow)) return 0;
  if (ARow >= RowCount() - FixedFooters() - 1) return 1;
  TCellProperties* p = FindCellProperties(0, ARow);
  TCellProperties* n = FindCellProperties(0, ARow + 1);
  const Integer level = p ? p->NodeLevel() : 0;
  return n && n->NodeLevel() >= level ? 2 : 1;
}

Integer TRavUvuzovOvaz::GetParentRow(Integer ARow) {
  if (FNumNodes == 0) return -1;
  Integer result = -1, level = 65535;
  if (IsNode(ARow)) result = ARow, level = GetNodeLevel(ARow);
  for (Integer r = ARow; r >= FixedRows(); --r) {
    if (!IsNode(r) || GetNodeLevel(r) >= level) continue;
    if (ARow < NodeEnd(r)) return r;
  }
  return result;
}

void TRavUvuzovOvaz::ExpandNode(Integer ARow) {
  if (IsHiddenRow(ARow)) return;
  if (CellNode()->ExpandOne() && IsNode(DisplRowIndex(ARow))) {
    // The other open nodes shut first; the ones that hold this node stay open.
    for (Integer r = FixedRows(); r < RowCount() - FixedFooters(); ++r) {
      const Integer self = DisplRowIndex(ARow);
      TCellGraphic* g = NodeGraphic(r);
      if (!g || g->CellBoolean() || r == self || (r < self && NodeEnd(r) > self)) continue;
      ContractNode(RealRowIndex(r));
    }
  }
  OpenNode(ARow);
}

void TRavUvuzovOvaz::OpenNode(Integer ARow) {
  if (IsHiddenRow(ARow)) return;
  const Integer d = DisplRowIndex(ARow);
  TCellGraphic* g = NodeGraphic(d);
  if (!g || !g->CellBoolean()) return;
  g->SetCellBoolean(false);
  // Only the rows the node covers come back: a span of 1 covers the node row alone.
  const Integer end = NodeRealEnd(d);
  if (end > ARow + 1) {
    const Integer top = TopRow();
    // The rows come back above or below the cursor: it goes back to its own row, wherever that
    // is now.
    const Integer current = RealRowIndex(Row());
    const bool rowSelect = Options().Contains(goRowSelect);
    const bool disjunct = FMouseActions->DisjunctRowSelect();
    // Controls over cells follow each change; without them the grid paints once at the end.
    const bool lock = FNumCellControls == 0;
    if (lock) BeginUpdate();
    // Putting the cursor back picks no row.
    if (disjunct) FMouseActions->SetDisjunctRowSelect(false);
    TScopeExit restore([&] {
      if (disjunct) FMouseActions->SetDisjunctRowSelect(true);
      if (lock) EndUpdate();
    });
    TGridOptions o = Options();
    if (rowSelect) {
      o.Exclude(goRowSelect);
      SetOptions(o);
    }
    UnHideRows(ARow + 1, end - 1);
    if (rowSelect) {
      o.Include(goRowSelect);
      SetOptions(o);
    }
    if (!IsHiddenRow(current) && (rowSelect || DisplRowIndex(current) != Row())) SetRowEx(DisplRowIndex(current));
    if (rowSelect) SetTopRow(std::min(top, RowCount() - 1));
    if (!lock) CellControlsUpdate(false);
  }
  CalcFooter(-1);
}

void TRavUvuzovOvaz::ContractNode(Integer ARow) {
  if (IsHiddenRow(ARow)) return;
  const Integer d = DisplRowIndex(ARow);
  TCellGraphic* g = NodeGraphic(d);
  if (!g || g->CellBoolean()) return;
  const Integer end = NodeEnd(d);
  // Nodes inside are shown expanded again when their parent opens.
  for (Integer r = d + 1; r < end; ++r)
    if (TCellGraphic* inner = NodeGraphic(r); inner && inner->CellBoolean()) OpenNode(RealRowIndex(r));
  const Integer end2 = NodeEnd(d);
  g->SetCellBoolean(true);
  if (end2 > d + 1) {
    // The cursor stays with its own row; from a row the node hides it goes to the node row.
    const bool cursorShown = !FSelHidden && Row() >= 0 && Row() < RowCount();
    const Integer current = cursorShown ? RealRowIndex(Row()) : -1;
    HideRows(RealRowIndex(d + 1), RealRowIndex(end2 - 1));
    if (cursorShown && !FSelHidden) {
      const Integer to = IsHiddenRow(current) ? d : DisplRowIndex(current);
      if (to != Row() && to >= 0 && to < RowCount()) SetRowEx(to);
    }
  }
  // Controls over the rows hidden go with them, the ones below move up with theirs.
  if (FNumCellControls > 0) CellControlsUpdate(false);
  CalcFooter(-1);
}

void TRavUvuzovOvaz::ExpandAll() {
  auto updates = HoldUpdates(this);
  for (Integer r = FixedRows(); r < RowCount(); ++r)
    if (GetNodeState(r)) OpenNode(RealRowIndex(r));
}

void TRavUvuzovOvaz::ContractAll() {
  {
    auto updates = HoldUpdates(this);
    ExpandAll();
    for (Integer r = RowCount() - 1; r >= FixedRows(); --r)
      if (IsNode(r) && GetNodeLevel(r) == 1) ContractNode(RealRowIndex(r));
  }
  // Controls over the rows now hidden go with them, the ones below move up with theirs.
  CellControlsUpdate(false);
  CalcFooter(-1);
}

// ---------------------------------------------------------------------------------------------
// Spans, sub-node counts, summary rows

bool TRavUvuzovOvaz::IsSummary(Integer ARow) {
  return ARow >= 0 && ARow < RowCount() && GetCellType(0, ARow) == ctSummary;
}

void TRavUvuzovOvaz::MarkSummaryRow(Integer ARow) {
  if (ARow < 0 || ARow >= TotalRowCount()) throw EVurAzurError(u"Invalid row accessed");
  // A hidden row has no display index of its own.
  if (IsHiddenRow(ARow)) return;
  const Integer d = DisplRowIndex(ARow);
  CreateCellGraphic(0, d)->SetCellType(ctSummary);
  RepaintCell(0, d);
}

void TRavUvuzovOvaz::UpdateNodeSpan(Integer ARow, Integer Delta) {
  TCellGraphic* g = NodeGraphic(ARow);
  if (g && g->CellIndex() > 0) g->SetCellIndex(std::max(1, g->CellIndex() + Delta));
}

Integer TRavUvuzovOvaz::GetSubNodeCount(Integer ARow) {
  TCellGraphic* g = NodeGraphic(ARow);
  return g ? g->CellErrFrom() : 0;
}

void TRavUvuzovOvaz::UpdateSubNodeCount(Integer ARow, Integer Delta) {
  if (TCellGraphic* g = NodeGraphic(ARow)) g->SetCellErrFrom(std::max(0, g->CellErrFrom() + Delta));
}

// ---------------------------------------------------------------------------------------------
// Row insertion and removal

void TRavUvuzovOvaz::InsertChildRow(Integer ARow, Integer InsertAt) {
  if (ARow < 0 || ARow >= TotalRowCount() || InsertAt < 0) throw EVurAzurError(u"Invalid row accessed");
  RevealRow(ARow);
  const Integer d = std::min(DisplRowIndex(ARow), RowCount() - 1);
  const bool atNode = InsertAt == 0 && IsNode(d);
  if (atNode) InsertAt = 1;
  const Integer at = std::min(d + InsertAt, RowCount());
  // The new row joins the nodes of the row it follows (or, inserted before a row, of that row).
  const Integer anchor = InsertAt == 0 ? d : at - 1;
  if (InsertAt > 0 && GetNodeState(anchor)) OpenNode(RealRowIndex(anchor));
  const std::vector<Integer> nodes = CoveringNodes(anchor);
  for (Integer n : nodes) {
    UpdateNodeSpan(n, 1);
    UpdateSubNodeCount(n, 1);
  }
  // Hidden rows after the insertion point move with the rows around them (InsertRows).
  InsertRows(at, 1, true);
  if (atNode) {
    // The node row's texts and the cells of columns 1 and up move into the new row; column 0
    // keeps the node. Blocks that would be cut apart are split first.
    for (const TBlock& b : BlocksCrossingRows(d, d))
      if (b.Col == 0 || b.Row != d || b.SpanY > 0) SplitCells(b.Col, b.Row);
    std::vector<TGridRowData>& rows = StorageRows();
    if (rows.size() < size_t(at) + 1) rows.resize(size_t(at) + 1);
    TGridRowData& src = rows[size_t(d)];
    TGridRowData& dst = rows[size_t(at)];
    dst.Cells = std::move(src.Cells);
    if (src.Objects.size() > 1) {
      dst.Objects.assign(src.Objects.size(), nullptr);
      for (size_t c = 1; c < src.Objects.size(); ++c) std::swap(dst.Objects[c], src.Objects[c]);
      src.Objects.resize(1);
    }
  }
  if (!nodes.empty()) CellProperties(0, at)->SetNodeLevel(Integer(nodes.size()));
  Invalidate();
}

void TRavUvuzovOvaz::RemoveChildRow(Integer ARow) {
  if (ARow < 0 || ARow >= TotalRowCount()) throw EVurAzurError(u"Invalid row accessed");
  RevealRow(ARow);
  // A row a filter hides has no display index of its own: removing there would hit another row.
  if (IsHiddenRow(ARow)) return;
  const Integer d = DisplRowIndex(ARow);
  // A node row goes with its node: its rows stay, one level up.
  if (IsNode(d)) RemoveNode(ARow);
  for (Integer n : CoveringNodes(d)) {
    OpenNode(RealRowIndex(n));
    UpdateNodeSpan(n, -1);
    UpdateSubNodeCount(n, -1);
  }
  FreeAndDeleteRows(d, 1);
}

void TRavUvuzovOvaz::RemoveNormalRow(Integer ARow) { RemoveRows(ARow, 1); }

// ---------------------------------------------------------------------------------------------
// Expandable cells

TCellGraphic* TRavUvuzovOvaz::ExpandGraphic(Integer ACol, Integer ARow) {
  if (!InGrid(ACol, ARow)) return nullptr;
  const TPoint b = BaseCell(ACol, ARow);
  TCellGraphic* g = GetCellGraphic(b.X, b.Y);
  return g && g->CellType() == ctExpand ? g : nullptr;
}

void TRavUvuzovOvaz::AddExpand(Integer ACol, Integer ARow, Integer ExpandedHeight) {
  if (!InGrid(ACol, ARow)) throw EInvalidGridOperation(u"Grid index out of range");
  const Integer collapsed = RowHeights(ARow);
  TCellGraphic* g = MakeCellGraphic(ACol, ARow, ctExpand);
  g->SetCellVar(Variant(false));
  g->SetCellAngle(ExpandedHeight);
  g->SetCellIndex(collapsed);
}

void TRavUvuzovOvaz::RemoveExpand(Integer ACol, Integer ARow) {
  if (ExpandGraphic(ACol, ARow)) RemoveCellGraphicOfType(ACol, ARow, ctExpand);
}

bool TRavUvuzovOvaz::HasExpand(Integer ACol, Integer ARow) { return ExpandGraphic(ACol, ARow) != nullptr; }

bool TRavUvuzovOvaz::GetExpandState(Integer ACol, Integer ARow) {
  TCellGraphic* g = ExpandGraphic(ACol, ARow);
  if (!g || VarIsEmpty(g->CellVar())) return false;
  try {
    return g->CellVar().AsBoolean();
  } catch (const Exception&) {
    return false;
  }
}

bool TRavUvuzovOvaz::ToggleExpand(Integer ACol, Integer ARow) {
  TCellGraphic* g = ExpandGraphic(ACol, ARow);
  if (!g) return false;
  const bool v = !GetExpandState(ACol, ARow);
  g->SetCellVar(Variant(v));
  const TPoint b = BaseCell(ACol, ARow);
  RepaintCell(b.X, b.Y);
  return v;
}

Integer TRavUvuzovOvaz::GetExpandHeight(Integer ACol, Integer ARow, bool Expanded) {
  TCellGraphic* g = ExpandGraphic(ACol, ARow);
  if (!g) return DefaultRowHeight();
  return Expanded ? g->CellAngle() : g->CellIndex();
}

TRect TRavUvuzovOvaz::GetCellExpandRect(Integer ACol, Integer ARow) {
  if (!HasExpand(ACol, ARow)) return TRect();
  const TPoint b = BaseCell(ACol, ARow);
  const TRect r = CellRect(RealToDisplayCol(b.X), b.Y);
  // The glyph sits at the cell's far edge: the left one when reading right to left.
  if (UseRightToLeftAlignment()) return TRect(r.Left + 2, r.Top + 2, r.Left + 13, r.Top + 13);
  return TRect(r.Right - 13, r.Top + 2, r.Right - 2, r.Top + 13);
}

void TRavUvuzovOvaz::DoExpandClick(Integer ACol, Integer ARow, bool Expanded) {
  if (OnExpandClick) OnExpandClick(this, ACol, ARow, Expanded);
  if (ARow < 0 || ARow >= RowCount()) return;
  const Integer h = GetExpandHeight(ACol, ARow, Expanded);
  if (h > 0) SetRowHeights(ARow, h);
}
