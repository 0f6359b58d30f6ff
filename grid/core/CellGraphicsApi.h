// The grid's operations that put a graphic into a cell, change it, ask about it and take it
// away: pictures, bitmaps, icons, image-list images, progress bars and pies, range indicators,
// comments, shapes, ratings, error markers, rotated text, tri-state check boxes and radio
// buttons. Colours of a graphic are kept in its object slots (CellBitmap, CellIcon) as values.
// Expanded once inside TRavUvuzovOvaz.
#pragma once

#include <functional>

#include "grid/core/FilePicture.h"
#include "platform/classes/Interfaces.h"

// Declares the grid's cell graphic operations as one macro that becomes part of the class body,
// together with the hook through which a painter reports text heights. The operations share one
// graphic per cell: CreateCellGraphic replaces what was there, and the inline Remove and Has
// methods pass their kinds to RemoveGraphicOfKind and HasGraphicOfKind. A caller therefore adds a
// graphic first and then changes it through the matching setters. Coordinates differ between
// methods: many take real columns, some a display column or display row, as noted beside them, so
// an index must be converted before it passes from one group to the other.
class TRavUvuzovOvaz;

// Asks for the texts that stand for checked and unchecked in one cell of a data check box.
using TGetCheckEvent = std::function<void(TObject* Sender, Integer ACol, Integer ARow, String& Value)>;

// Page size and range of a cell scroll bar.
struct TScrollProp {
  // How much of the range one page covers. The grid keeps it in the graphic's CellAngle, a field
  // that other kinds use differently, so it has meaning only on a cell whose graphic is a
  // ctScrollbar.
  Integer PageSize = 0;
  // The full extent the bar scrolls over, kept in CellErrFrom, while the current position is held
  // apart in CellIndex. The position is not part of this record: it is read and set through
  // GetScrollPosition and SetScrollPosition. A default record has both values at 0.
  Integer Range = 0;
};

// The height in pixels of a cell's text as painted (ACol a real column), answered by the grid's
// painter; without one a cell scroll bar sizes its range by lines of the row's height.
using TGridTextHeightQuery = Integer (*)(TRavUvuzovOvaz* Grid, Integer ACol, Integer ARow);
// Installs the query. It takes no grid, so the query is not chosen per grid; the grid in question
// arrives as the first argument of each call. The type is a plain function pointer, so a lambda
// that captures something does not convert to it, and any state the answer needs has to be reached
// through the Grid argument. ACol is a real column, so a caller that holds a display column
// converts it first.
void SetGridTextHeightQuery(TGridTextHeightQuery Query);
// Returns the pointer itself rather than a height. There may be no query installed, and calling a
// null function pointer is undefined, so test the result before using it and fall back to counting
// lines when it is null.
TGridTextHeightQuery GridTextHeightQuery();

// To be expanded inside the class body, whose base must declare UndoCellValue and CellTextChanged
// as virtual, since both are overrides here. TGrouping must be a complete type there, because
// inline code calls its Assign. Each line but the last needs its closing backslash, and notes
// inside must be block comments: a line comment would swallow all the lines joined after it. The
// access changes to private near the end and returns to public, so members written after the
// expansion are public. SetGrouping assigns into the object the grid holds, so pointers from
// Grouping stay valid.
#define TESSOR_GRID_GRAPHICS_API                                                                        \
 public:                                                                                                \
  /* A new graphic of kind ctNone replacing the cell's graphic (and what that one owned). */           \
  TCellGraphic* CreateCellGraphic(Integer ACol, Integer ARow);                                          \
  /* Removes the cell's graphic when it is of that kind. */                                             \
  void RemoveGraphicOfKind(Integer ACol, Integer ARow, std::initializer_list<TCellType> Kinds);         \
  bool HasGraphicOfKind(Integer ACol, Integer ARow, std::initializer_list<TCellType> Kinds);            \
  void AddPicture(Integer ACol, Integer ARow, TPicture* APicture, bool Transparent, TStretchMode Mode,  \
                  Integer Padding, TCellHAlign hal, TCellVAlign val);                                   \
  TPicture* CreatePicture(Integer ACol, Integer ARow, bool Transparent, TStretchMode Mode,              \
                          Integer Padding, TCellHAlign hal, TCellVAlign val);                           \
  TPicture* GetPicture(Integer ACol, Integer ARow);                                                      \
  bool HasPicture(Integer ACol, Integer ARow) { return GetPicture(ACol, ARow) != nullptr; }              \
  void RemovePicture(Integer ACol, Integer ARow) { RemoveGraphicOfKind(ACol, ARow, {ctPicture}); }       \
  void AddBitmap(Integer ACol, Integer ARow, TBitmap* ABmp, bool Transparent, TCellHAlign hal,          \
                 TCellVAlign val);                                                                      \
  TBitmap* CreateBitmap(Integer ACol, Integer ARow, bool Transparent, TCellHAlign hal, TCellVAlign val); \
  TBitmap* GetBitmap(Integer ACol, Integer ARow);                                                        \
  bool HasBitmap(Integer ACol, Integer ARow) { return GetBitmap(ACol, ARow) != nullptr; }                \
  void RemoveBitmap(Integer ACol, Integer ARow) { RemoveGraphicOfKind(ACol, ARow, {ctBitmap}); }         \
  void AddIcon(Integer ACol, Integer ARow, TIcon* AIcon, TCellHAlign hal, TCellVAlign val);             \
  TIcon* CreateIcon(Integer ACol, Integer ARow, TCellHAlign hal, TCellVAlign val);                      \
  void RemoveIcon(Integer ACol, Integer ARow) { RemoveGraphicOfKind(ACol, ARow, {ctIcon}); }             \
  void AddImageIdx(Integer ACol, Integer ARow, Integer Aidx, TCellHAlign hal, TCellVAlign val);          \
  bool GetImageIdx(Integer ACol, Integer ARow, Integer& idx);                                            \
  void SetImageIdx(Integer ACol, Integer ARow, Integer idx);                                             \
  void RemoveImageIdx(Integer ACol, Integer ARow) { RemoveGraphicOfKind(ACol, ARow, {ctImageList}); }    \
  void AddDataImage(Integer ACol, Integer ARow, Integer Aidx, TCellHAlign hal, TCellVAlign val);         \
  bool HasDataImage(Integer ACol, Integer ARow) { return HasGraphicOfKind(ACol, ARow, {ctDataImage}); }  \
  void RemoveDataImage(Integer ACol, Integer ARow);                                                      \
  /* Several images of GridImages; Dir 0 side by side, else stacked. The list repaints the cell. */     \
  void AddMultiImage(Integer ACol, Integer ARow, Integer Dir, TCellHAlign hal, TCellVAlign val);         \
  void RemoveMultiImage(Integer ACol, Integer ARow) { RemoveGraphicOfKind(ACol, ARow, {ctImages}); }     \
  TIntList* CellImages(Integer ACol, Integer ARow);                                                      \
  void AddProgress(Integer ACol, Integer ARow, TColor FGColor, TColor BKColor);                          \
  void AddProgressEx(Integer ACol, Integer ARow, TColor FGColor, TColor FGTextColor, TColor BKColor,     \
                     TColor BKTextColor);                                                               \
  void AddProgressFormatted(Integer ACol, Integer ARow, TColor FGColor, TColor FGTextColor,             \
                            TColor BKColor, TColor BKTextColor, const String& Fmt, Integer Min,         \
                            Integer Max);                                                               \
  bool HasProgress(Integer ACol, Integer ARow) { return HasGraphicOfKind(ACol, ARow, {ctProgress}); }    \
  void RemoveProgress(Integer ACol, Integer ARow) { RemoveGraphicOfKind(ACol, ARow, {ctProgress}); }     \
  void AddAdvProgress(Integer ACol, Integer ARow, Integer Min, Integer Max);                             \
  void RemoveAdvProgress(Integer ACol, Integer ARow) { RemoveGraphicOfKind(ACol, ARow, {ctXPProgress}); } \
  void AddProgressPie(Integer ACol, Integer ARow, TColor Color, Integer Value);                          \
  void SetProgressPie(Integer ACol, Integer ARow, Integer Value);                                        \
  void RemoveProgressPie(Integer ACol, Integer ARow) { RemoveGraphicOfKind(ACol, ARow, {ctProgressPie}); } \
  void AddRangeIndicator(Integer ACol, Integer ARow, Integer Range, TColor NegColor, TColor PosColor,    \
                         bool ShowValue);                                                               \
  void RemoveRangeIndicator(Integer ACol, Integer ARow) {                                                \
    RemoveGraphicOfKind(ACol, ARow, {ctRangeIndicator});                                                 \
  }                                                                                                     \
  void AddComment(Integer ACol, Integer ARow, const String& Comment);                                    \
  void AddColorComment(Integer ACol, Integer ARow, const String& Comment, TColor Color);                  \
  void SetComment(Integer ACol, Integer ARow, const String& Value);                                      \
  bool IsComment(Integer ACol, Integer ARow, String& Comment);                                           \
  String GetComment(Integer ACol, Integer ARow);                                                         \
  void RemoveComment(Integer ACol, Integer ARow) { RemoveGraphicOfKind(ACol, ARow, {ctComment}); }       \
  void RemoveAllComments();                                                                              \
  void AddShape(Integer ACol, Integer ARow, Integer Shape, TColor FillColor, TColor LineColor,           \
                TCellHAlign hal, TCellVAlign val);                                                      \
  void SetShapeColor(Integer ACol, Integer ARow, TColor FillColor);                                      \
  TColor GetShapeColor(Integer ACol, Integer ARow);                                                      \
  void RemoveShape(Integer ACol, Integer ARow) { RemoveGraphicOfKind(ACol, ARow, {ctShape}); }           \
  void AddRating(Integer ACol, Integer ARow, Integer Scale, TColor FillColor, TColor EmptyColor);        \
  bool HasRating(Integer ACol, Integer ARow) { return HasGraphicOfKind(ACol, ARow, {ctRating}); }        \
  void RemoveRating(Integer ACol, Integer ARow) { RemoveGraphicOfKind(ACol, ARow, {ctRating}); }         \
  void AddMarker(Integer ACol, Integer ARow, Integer ErrPos, Integer ErrLen);                             \
  void GetMarker(Integer ACol, Integer ARow, Integer& ErrPos, Integer& ErrLen);                           \
  void RemoveMarker(Integer ACol, Integer ARow);                                                         \
  void RemoveAllMarkers();                                                                               \
  void AddRotated(Integer ACol, Integer ARow, Integer AAngle, const String& s);                          \
  void SetRotated(Integer ACol, Integer ARow, Integer AAngle);                                            \
  bool IsRotated(Integer ACol, Integer ARow, Integer& aAngle);                                            \
  void RemoveRotated(Integer ACol, Integer ARow) { RemoveGraphicOfKind(ACol, ARow, {ctRotated}); }       \
  /* A three-state check box; raises "Invalid cell" outside the grid. */                              \
  void AddTriStateCheckBox(Integer ACol, Integer ARow, TCheckBoxState State);                            \
  bool SetTriStateCheckBoxState(Integer ACol, Integer ARow, TCheckBoxState State);                       \
  void AddRadioButton(Integer ACol, Integer ARow, bool State);                                           \
  void RemoveRadioButton(Integer ACol, Integer ARow) { RemoveGraphicOfKind(ACol, ARow, {ctRadioButton}); } \
  bool IsRadioButtonChecked(Integer ACol, Integer ARow);                                                 \
  bool SetRadioButtonState(Integer ACol, Integer ARow, bool State);                                      \
  void SetRadioButtonColumnIndex(Integer ACol, Integer Index);                                           \
  Integer GetRadioButtonColumnIndex(Integer ACol);                                                       \
  void AddRadioButtonColumn(Integer ACol);                                                               \
  void RemoveRadioButtonColumn(Integer ACol);                                                            \
  /* Checks the radio button and unchecks the column's others; CheckEdit asks CheckCanEdit. */          \
  virtual bool ToggleRadioButtonCell(Integer ACol, Integer ARow, bool CheckEdit);                        \
  /* ---- Check boxes (real columns; the texts of data check boxes through DoGetCheckTrue/False) */     \
  void AddCheckBox(Integer ACol, Integer ARow, bool State, bool Data);                                   \
  void AddCheckBox(Integer ACol, Integer ARow, TCheckBoxState State) { AddTriStateCheckBox(ACol, ARow, State); } \
  void AddCheckBoxColumn(Integer ACol, bool DefaultState = false, bool DataCheckBox = false);             \
  void RemoveCheckBoxColumn(Integer ACol);                                                               \
  void RemoveCheckBox(Integer ACol, Integer ARow);                                                       \
  bool HasCheckBox(Integer ACol, Integer ARow);                                                          \
  bool HasDataCheckBox(Integer ACol, Integer ARow);                                                      \
  /* ARow real while rows are hidden. */                                                                \
  bool GetCheckBoxState(Integer ACol, Integer ARow, bool& State);                                        \
  bool IsChecked(Integer ACol, Integer ARow);                                                            \
  bool SetCheckBoxState(Integer ACol, Integer ARow, bool State);                                         \
  bool SetCheckBoxState(Integer ACol, Integer ARow, TCheckBoxState State) {                              \
    return SetTriStateCheckBoxState(ACol, ARow, State);                                                  \
  }                                                                                                     \
  /* ARow a display row; fires DoCheckBoxChange when the state really changes. */                      \
  bool SetCheckBoxStateEx(Integer ACol, Integer ARow, bool State);                                       \
  void CheckAll(Integer ACol);                                                                           \
  void UnCheckAll(Integer ACol);                                                                         \
  bool ToggleCheckBox(Integer ACol, Integer ARow) { return ToggleCheckBoxCell(ACol, ARow, false); }      \
  /* ARow a display row. CheckEdit (a toggle by the user) lets CheckCanEdit refuse it. */              \
  virtual bool ToggleCheckBoxCell(Integer ACol, Integer ARow, bool CheckEdit = true);                    \
  virtual String DoGetCheckTrue(Integer ACol, Integer ARow);                                             \
  virtual String DoGetCheckFalse(Integer ACol, Integer ARow);                                            \
  virtual void DoCheckBoxChange(Integer ACol, Integer ARow, bool State);                                 \
  virtual void DoCanInsertRow(Integer ARow, bool& CanInsert);                                            \
  void UndoCellValue(Integer ACol, Integer ARow, const String& Value) override;                          \
  TGetCheckEvent OnGetCheckTrue;                                                                         \
  TGetCheckEvent OnGetCheckFalse;                                                                        \
  TCheckBoxClickEvent OnCheckBoxChange;                                                                  \
  TGrouping* Grouping() const { return FGrouping.get(); }                                                \
  void SetGrouping(TGrouping* Value) { FGrouping->Assign(Value); }                                       \
  /* ---- Buttons; the size is packed in CellIndex (width low, height high). */                         \
  void AddButton(Integer ACol, Integer ARow, Integer BW, Integer BH, const String& Caption,              \
                 TCellHAlign hal = haLeft, TCellVAlign val = vaTop);                                     \
  void AddBitButton(Integer ACol, Integer ARow, Integer BW, Integer BH, const String& Caption,           \
                    TBitmap* Glyph, TCellHAlign hal = haLeft, TCellVAlign val = vaTop);                  \
  TBitmap* CreateBitButton(Integer ACol, Integer ARow, Integer BW, Integer BH, const String& Caption,     \
                           TCellHAlign hal = haLeft, TCellVAlign val = vaTop);                           \
  /* These three take a display column. */                                                             \
  void SetButtonText(Integer ACol, Integer ARow, const String& Caption);                                 \
  String GetButtonText(Integer ACol, Integer ARow);                                                      \
  void PushButton(Integer ACol, Integer ARow, bool Push);                                                \
  bool HasButton(Integer ACol, Integer ARow) { return HasGraphicOfKind(ACol, ARow, {ctButton, ctBitButton}); } \
  void RemoveButton(Integer ACol, Integer ARow) { RemoveGraphicOfKind(ACol, ARow, {ctButton, ctBitButton}); } \
  void RemoveAllButtons();                                                                               \
  /* ---- Cell scroll bars: page size in CellAngle, range in CellErrFrom, position in CellIndex. */     \
  void AddScrollBar(Integer ACol, Integer ARow, bool AutoRange);                                         \
  bool HasScrollBar(Integer ACol, Integer ARow) { return HasGraphicOfKind(ACol, ARow, {ctScrollbar}); }   \
  bool HasAutoRangeScrollBar(Integer ACol, Integer ARow);                                                \
  void SetScrollPosition(Integer ACol, Integer ARow, Integer Pos);                                       \
  Integer GetScrollPosition(Integer ACol, Integer ARow);                                                 \
  void SetScrollProp(Integer ACol, Integer ARow, TScrollProp Prop);                                      \
  TScrollProp GetScrollProp(Integer ACol, Integer ARow);                                                 \
  void RemoveScrollBar(Integer ACol, Integer ARow) { RemoveGraphicOfKind(ACol, ARow, {ctScrollbar}); }   \
  void CellTextChanged(Integer ACol, Integer ARow) override;                                             \
  /* ---- Cells drawn by an object of the caller (not owned) through its cell-drawing interface. */     \
  void AddInterfacedCell(Integer ACol, Integer ARow, TInterfacedPersistent* AObject);                    \
  TInterfacedPersistent* GetInterfacedCell(Integer ACol, Integer ARow);                                  \
  void RemoveInterfacedCell(Integer ACol, Integer ARow) { RemoveGraphicOfKind(ACol, ARow, {ctInterface}); } \
  /* ---- Pictures read from their file at each painting. */                                           \
  void AddFilePicture(Integer ACol, Integer ARow, TFilePicture* AFilePicture, bool Transparent,          \
                      TStretchMode Mode, Integer Padding, TCellHAlign hal, TCellVAlign val);            \
  TFilePicture* CreateFilePicture(Integer ACol, Integer ARow, bool Transparent, TStretchMode Mode,       \
                                  Integer Padding, TCellHAlign hal, TCellVAlign val);                   \
  TFilePicture* GetFilePicture(Integer ACol, Integer ARow);                                              \
  void RemoveFilePicture(Integer ACol, Integer ARow) { RemoveGraphicOfKind(ACol, ARow, {ctFilePicture}); } \
                                                                                                        \
 private:                                                                                               \
  void CheckGraphicCell(Integer ACol, Integer ARow);                                                     \
  /* The graphic of a real row, from the hidden-row store when that row is hidden. */                  \
  TCellGraphic* RealRowGraphic(Integer ACol, Integer ARow);                                              \
  /* The kind of a cell's check box: column 0 of a row-select grid has its own. */                    \
  TCellType CheckKindOf(Integer ACol, TCellGraphic* g);                                                  \
  std::unique_ptr<TGrouping> FGrouping = std::make_unique<TGrouping>();                                  \
                                                                                                        \
 public:
