// The grid's operations that put a graphic into a cell, change it, ask about it and take it
// away: pictures, bitmaps, icons, image-list images, progress bars and pies, range indicators,
// comments, shapes, ratings, error markers, rotated text, tri-state check boxes and radio
// buttons. Colours of a graphic are kept in its object slots (CellBitmap, CellIcon) as values.
// Expanded once inside TRavUvuzovOvaz.
#pragma once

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
                                                                                                        \
 private:                                                                                               \
  void CheckGraphicCell(Integer ACol, Integer ARow);                                                     \
                                                                                                        \
 public:
