// Tree rows of the string grid: node rows in column 0 that cover a span of rows below them,
// contracted (the span's rows hidden) and expanded again, with their levels and spans; the row
// insertions and removals that keep nodes, spans, levels and hidden rows in step; summary rows;
// and expandable cells, whose glyph switches their row between two heights. Expanded once
// inside TRavUvuzovOvaz.
#pragma once

#include <functional>
#include <vector>

#include "platform/classes/Object.h"

using TExpandClickEvent = std::function<void(TObject* Sender, Integer ACol, Integer ARow, bool Expanded)>;

#define TESSOR_GRID_TREE_API                                                                 \
 public:                                                                                     \
  /* Real row. */                                                                            \
  void AddNode(Integer ARow, Integer Span);                                                  \
  void RemoveNode(Integer ARow);                                                             \
  void RemoveAllNodes();                                                                     \
  /* Display rows. */                                                                        \
  bool IsNode(Integer ARow);                                                                 \
  bool IsSummary(Integer ARow);                                                              \
  bool GetNodeState(Integer ARow);                                                           \
  void SetNodeState(Integer ARow, bool Value);                                               \
  Integer GetNodeLevel(Integer ARow);                                                        \
  Integer GetNodeSpan(Integer ARow);                                                         \
  void SetNodeSpan(Integer ARow, Integer Span);                                              \
  /* A span of 0 (up to the next node row) stays open; a counted span stays at least 1. */  \
  void UpdateNodeSpan(Integer ARow, Integer Delta);                                          \
  Integer GetSubNodeCount(Integer ARow);                                                     \
  void UpdateSubNodeCount(Integer ARow, Integer Delta);                                      \
  Integer GetNodeSpanType(Integer ARow);                                                     \
  Integer GetParentRow(Integer ARow);                                                        \
  /* Real rows. */                                                                           \
  void ExpandNode(Integer ARow);                                                             \
  void ContractNode(Integer ARow);                                                           \
  void ExpandAll();                                                                          \
  void ContractAll();                                                                        \
  Integer NumNodes() const { return FNumNodes; }                                             \
  bool HasNodes() override { return FNumNodes > 0; }                                         \
  Integer GetRowIndent(Integer ARow) override;                                               \
  /* Real rows: a row inside the nodes that cover ARow (InsertAt 0: before it, 1: after  */ \
  /* it; at a node row with 0 the node's texts move into the new row below it), and the */ \
  /* removal of such a row. Raise EVurAzurError "Invalid row accessed" outside the grid. */ \
  void InsertChildRow(Integer ARow, Integer InsertAt);                                       \
  void RemoveChildRow(Integer ARow);                                                         \
  /* Display row. */                                                                         \
  void RemoveNormalRow(Integer ARow);                                                        \
  /* Real row. */                                                                            \
  void MarkSummaryRow(Integer ARow);                                                         \
  /* Expandable cells (real column, display row). AddExpand raises EInvalidGridOperation  */ \
  /* "Grid index out of range" outside the grid. */                                         \
  void AddExpand(Integer ACol, Integer ARow, Integer ExpandedHeight);                        \
  void RemoveExpand(Integer ACol, Integer ARow);                                             \
  bool HasExpand(Integer ACol, Integer ARow);                                                \
  bool ToggleExpand(Integer ACol, Integer ARow);                                             \
  bool GetExpandState(Integer ACol, Integer ARow);                                           \
  Integer GetExpandHeight(Integer ACol, Integer ARow, bool Expanded);                        \
  /* The glyph's hit square; empty without an expand glyph. */                              \
  TRect GetCellExpandRect(Integer ACol, Integer ARow);                                       \
  /* Fires OnExpandClick, then gives the row the height of that state. */                    \
  virtual void DoExpandClick(Integer ACol, Integer ARow, bool Expanded);                     \
  TExpandClickEvent OnExpandClick;                                                           \
                                                                                             \
 private:                                                                                    \
  TCellGraphic* NodeGraphic(Integer ARow);                                                   \
  TCellGraphic* ExpandGraphic(Integer ACol, Integer ARow);                                   \
  /* The first node row below display row D, or RowCount. */                                \
  Integer NextNodeRow(Integer D);                                                            \
  /* The end (exclusive, real rows) of the node at display row D. */                        \
  Integer NodeRealEnd(Integer D);                                                            \
  /* The end (exclusive, display rows) of the node at display row D. */                     \
  Integer NodeEnd(Integer D);                                                                \
  /* The nodes whose rows include display row D (D itself when a node), innermost first. */ \
  std::vector<Integer> CoveringNodes(Integer D);                                             \
  /* ExpandNode without CellNode.ExpandOne (for the grid's own walks). */                   \
  void OpenNode(Integer ARow);                                                               \
  /* Expands the contracted nodes that hide the real row. */                                \
  void RevealRow(Integer ARow);                                                              \
  Integer FNumNodes = 0;                                                                     \
                                                                                             \
 public:
