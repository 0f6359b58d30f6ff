/*
 * Groups grid rows into a tree whose branches can be contracted and expanded. A node is a ctNode
 * graphic in column 0: its boolean means contracted, its index is the span, and the nesting depth
 * is a counter in the cell properties of the covered rows. Lookups take display rows, while
 * adding, removing, expanding and contracting take real rows, so loops over the display convert
 * before calling them. FNumNodes lets the indent and parent lookups stop early and must follow
 * each change.
 */
#include "grid/core/StringGrid.h"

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

// Raises the level of each covered row by one: span 3 at display row 4 touches rows 4, 5 and 6,
// and a node added inside an existing one reaches level 2.
void TRavUvuzovOvaz::AddNode(Integer ARow, Integer Span) {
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
  for (Integer r = d; r < std::min(d + std::max(Span, 1), RowCount()); ++r) {
    TCellProperties* p = CellProperties(0, r);
    p->SetNodeLevel(p->NodeLevel() + 1);
  }
  ++FNumNodes;
  if (Col() == 0 && ColCount() > 1) FocusCell(1, Row());
  Invalidate();
}

// The end is exclusive: row 4 with span 3 gives 7, cut off at RowCount().
Integer TRavUvuzovOvaz::NodeEnd(Integer D) {
  TCellGraphic* g = NodeGraphic(D);
  if (!g) return D + 1;
  if (g->CellIndex() > 0) return std::min(D + g->CellIndex(), RowCount());
  // A node without span covers the rows up to the next node row.
  Integer e = D + 1;
  while (e < RowCount() && !IsNode(e)) ++e;
  return e;
}

// Expanding first brings the hidden rows back so their levels are lowered too. The graphic goes
// last, because NodeEnd needs it.
void TRavUvuzovOvaz::RemoveNode(Integer ARow) {
  ExpandNode(ARow);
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

// Walks upwards to the nearest node that covers ARow. For a node row only a lower level counts,
// and without one the row itself is returned.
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
  const Integer d = DisplRowIndex(ARow);
  TCellGraphic* g = NodeGraphic(d);
  if (!g || !g->CellBoolean()) return;
  g->SetCellBoolean(false);
  const Integer span = g->CellIndex();
  BeginUpdate();
  // The rows the node hid follow its real row.
  if (span > 1)
    UnHideRows(ARow + 1, ARow + span - 1);
  else
    UnHideRows(ARow + 1, ARow + 1);
  EndUpdate();
  CalcFooter(-1);
}

void TRavUvuzovOvaz::ContractNode(Integer ARow) {
  const Integer d = DisplRowIndex(ARow);
  TCellGraphic* g = NodeGraphic(d);
  if (!g || g->CellBoolean()) return;
  const Integer end = NodeEnd(d);
  // Nodes inside are shown expanded again when their parent opens.
  for (Integer r = d + 1; r < end; ++r)
    if (TCellGraphic* inner = NodeGraphic(r); inner && inner->CellBoolean()) ExpandNode(RealRowIndex(r));
  // Computed again, because expanding inner nodes can bring back rows and move the end.
  const Integer end2 = NodeEnd(d);
  g->SetCellBoolean(true);
  if (end2 > d + 1) HideRows(RealRowIndex(d + 1), RealRowIndex(end2 - 1));
  CalcFooter(-1);
}

void TRavUvuzovOvaz::ExpandAll() {
  BeginUpdate();
  for (Integer r = FixedRows(); r < RowCount(); ++r)
    if (GetNodeState(r)) ExpandNode(RealRowIndex(r));
  EndUpdate();
}

// Starts from a fully expanded tree, then goes bottom up, so hiding rows does not shift those
// still to be visited. Only level 1 nodes are contracted.
void TRavUvuzovOvaz::ContractAll() {
  BeginUpdate();
  ExpandAll();
  for (Integer r = RowCount() - 1; r >= FixedRows(); --r)
    if (IsNode(r) && GetNodeLevel(r) == 1) ContractNode(RealRowIndex(r));
  EndUpdate();
}
