// Tree rows of the string grid: node rows in column 0 that cover a span of rows below them,
// contracted (the span's rows hidden) and expanded again, with their levels and spans. Expanded
// once inside TRavUvuzovOvaz.
#pragma once

#define TESSOR_GRID_TREE_API                                                                 \
 public:                                                                                     \
  /* Real row. */                                                                            \
  void AddNode(Integer ARow, Integer Span);                                                  \
  void RemoveNode(Integer ARow);                                                             \
  void RemoveAllNodes();                                                                     \
  /* Display rows. */                                                                        \
  bool IsNode(Integer ARow);                                                                 \
  bool GetNodeState(Integer ARow);                                                           \
  void SetNodeState(Integer ARow, bool Value);                                               \
  Integer GetNodeLevel(Integer ARow);                                                        \
  Integer GetNodeSpan(Integer ARow);                                                         \
  void SetNodeSpan(Integer ARow, Integer Span);                                              \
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
                                                                                             \
 private:                                                                                    \
  TCellGraphic* NodeGraphic(Integer ARow);                                                   \
  /* The end (exclusive, display rows) of the node at display row D. */                     \
  Integer NodeEnd(Integer D);                                                                \
  Integer FNumNodes = 0;                                                                     \
                                                                                             \
 public:
