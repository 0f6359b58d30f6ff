// TCellGraphic: what a cell shows or hosts besides its text (a picture, a check box, a radio
// group, a button, a progress bar ...), kept as data in the cell's properties. At most one per
// cell. A graphic owns its main object only when it made it itself (CellCreated).
#pragma once

#include "platform/classes/Object.h"
#include "platform/classes/TypInfo.h"
#include "platform/classes/Variants.h"
// TCheckBoxState: a cell check box has the states of the check-box control.
#include "platform/ui/standard/ButtonControls.h"

TESSOR_ENUM(TCellType, ctBitmap, ctIcon, ctNone, ctImageList, ctCheckBox, ctDataCheckBox, ctRotated, ctDataImage,
            ctNode, ctRadio, ctEmpty, ctImages, ctPicture, ctFilePicture, ctValue, ctProgress, ctComment, ctButton,
            ctBitButton, ctVirtCheckBox, ctRowCheckBox, ctProgressPie, ctSummary, ctRangeIndicator, ctXPProgress,
            ctInterface, ctScrollbar, ctRadioButton, ctBalloon, ctShape, ctRating, ctTriStateCheckBox, ctExpand)
TESSOR_ENUM(TCellHAlign, haLeft, haRight, haCenter, haBeforeText, haAfterText, haFull)
TESSOR_ENUM(TCellVAlign, vaTop, vaBottom, vaCenter, vaUnderText, vaAboveText, vaFull)
TESSOR_ENUM(TStretchMode, noStretch, Stretch, StretchWithAspectRatio, Shrink, ShrinkWithAspectRatio)

class TCellGraphic : public TPersistent {
  TESSOR_CLASS(TCellGraphic, TPersistent)
 public:
  TCellGraphic() = default;
  ~TCellGraphic() override;
  // Copies the settings of another cell graphic. The main objects are not copied, and the
  // target keeps owning exactly what it owned before: it never takes over the source's objects.
  void Assign(TPersistent* Source) override;

  TCellType CellType() const { return FCellType; }
  void SetCellType(TCellType Value) { FCellType = Value; }
  TCellVAlign CellVAlign() const { return FCellVAlign; }
  void SetCellVAlign(TCellVAlign Value) { FCellVAlign = Value; }
  TCellHAlign CellHAlign() const { return FCellHAlign; }
  void SetCellHAlign(TCellHAlign Value) { FCellHAlign = Value; }
  Integer CellIndex() const { return FCellIndex; }
  void SetCellIndex(Integer Value) { FCellIndex = Value; }
  bool CellTransparent() const { return FCellTransparent; }
  void SetCellTransparent(bool Value) { FCellTransparent = Value; }
  bool CellCreated() const { return FCellCreated; }
  bool CellBoolean() const { return FCellBoolean; }
  void SetCellBoolean(bool Value) { FCellBoolean = Value; }
  TCheckBoxState CellCheckBoxState() const { return FCellCheckBoxState; }
  void SetCellCheckBoxState(TCheckBoxState Value) { FCellCheckBoxState = Value; }
  Integer CellAngle() const { return FCellAngle; }
  void SetCellAngle(Integer Value) { FCellAngle = Value; }
  double CellValue() const { return FCellValue; }
  void SetCellValue(double Value) { FCellValue = Value; }
  Integer CellErrFrom() const { return FCellErrFrom; }
  void SetCellErrFrom(Integer Value) { FCellErrFrom = Value; }
  Integer CellErrLen() const { return FCellErrLen; }
  void SetCellErrLen(Integer Value) { FCellErrLen = Value; }
  const String& CellText() const { return FCellText; }
  void SetCellText(const String& Value) { FCellText = Value; }
  const Variant& CellVar() const { return FCellVar; }
  void SetCellVar(const Variant& Value) { FCellVar = Value; }

  // The main object (a picture, a list of captions ...) and an icon. Owned when Created.
  TObject* CellBitmap() const { return FCellBitmap; }
  TObject* CellIcon() const { return FCellIcon; }
  void SetObjects(TObject* Bitmap, TObject* Icon, bool Created);
  // Frees what the graphic owns and forgets both objects.
  void ClearObjects();

 private:
  TCellType FCellType = ctNone;
  TObject* FCellBitmap = nullptr;
  TObject* FCellIcon = nullptr;
  TCellVAlign FCellVAlign = vaTop;
  TCellHAlign FCellHAlign = haLeft;
  Integer FCellIndex = 0;
  bool FCellTransparent = false;
  bool FCellCreated = false;
  bool FCellBoolean = false;
  Integer FCellAngle = 0;
  double FCellValue = 0;
  Integer FCellErrFrom = 0;
  Integer FCellErrLen = 0;
  String FCellText;
  Variant FCellVar;
  TCheckBoxState FCellCheckBoxState = cbUnchecked;
};

void RegisterCellGraphicProps();
