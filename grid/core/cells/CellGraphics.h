// TCellGraphic: what a cell shows or hosts besides its text (a picture, a check box, a radio
// group, a button, a progress bar ...), kept as data in the cell's properties. At most one per
// cell. A graphic owns its main object only when it made it itself (CellCreated).
#pragma once

#include <functional>

#include "platform/classes/Object.h"
#include "platform/classes/TypInfo.h"
#include "platform/classes/Variants.h"
#include "platform/rtl/PlatformTypes.h"
// TCheckBoxState: a cell check box has the states of the check-box control.
#include "platform/ui/standard/ButtonControls.h"

TESSOR_ENUM(TCellType, ctBitmap, ctIcon, ctNone, ctImageList, ctCheckBox, ctDataCheckBox, ctRotated, ctDataImage,
            ctNode, ctRadio, ctEmpty, ctImages, ctPicture, ctFilePicture, ctValue, ctProgress, ctComment, ctButton,
            ctBitButton, ctVirtCheckBox, ctRowCheckBox, ctProgressPie, ctSummary, ctRangeIndicator, ctXPProgress,
            ctInterface, ctScrollbar, ctRadioButton, ctBalloon, ctShape, ctRating, ctTriStateCheckBox, ctExpand)
TESSOR_ENUM(TCellHAlign, haLeft, haRight, haCenter, haBeforeText, haAfterText, haFull)
TESSOR_ENUM(TCellVAlign, vaTop, vaBottom, vaCenter, vaUnderText, vaAboveText, vaFull)
TESSOR_ENUM(TStretchMode, noStretch, Stretch, StretchWithAspectRatio, Shrink, ShrinkWithAspectRatio)

class TIntList;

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

  // Each makes the graphic one kind and sets what that kind keeps; the objects handed in stay
  // the caller's.
  void SetInterfacedCell(TObject* AObject);
  void SetBitmap(TObject* ABmp, bool Transparent, TCellHAlign hal, TCellVAlign val);
  // The button's size packs into CellIndex: the width in the low 16 bits, the height above.
  void SetButton(Integer bw, Integer bh, const String& Caption, TCellHAlign hal, TCellVAlign val);
  void SetBitButton(Integer bw, Integer bh, const String& Caption, TObject* Glyph, TCellHAlign hal,
                    TCellVAlign val);
  // Padding in CellIndex, the stretch mode in CellAngle.
  void SetPicture(TObject* APicture, bool Transparent, TStretchMode StretchMode, Integer Padding, TCellHAlign hal,
                  TCellVAlign val);
  void SetFilePicture(TObject* APicture, bool Transparent, TStretchMode StretchMode, Integer Padding,
                      TCellHAlign hal, TCellVAlign val);
  // The size a picture (or file picture) is drawn at in an area of cw by rh, its padding taken
  // off once from each; (0, 0) for the other kinds. HasText changes nothing.
  TPoint GetPictureSize(Integer cw, Integer rh, bool HasText) const;
  // A check box whose state is the graphic's own, or (Data) the cell's text.
  void SetCheckBox(bool Value, bool Data, bool Flat, TCellHAlign hal, TCellVAlign val);
  void SetCheckBox(TCheckBoxState Value, bool Flat, TCellHAlign hal, TCellVAlign val);
  void SetRadioButton(bool Value, bool Flat, TCellHAlign hal, TCellVAlign val);
  void SetIcon(TObject* AIcon, TCellHAlign hal, TCellVAlign val);
  void SetDataImage(Integer idx, TCellHAlign hal, TCellVAlign val);
  void SetImageIdx(Integer idx, TCellHAlign hal, TCellVAlign val);
  // A list of image indexes made for the cell (owned), side by side when dir is 0, else stacked.
  TIntList* SetMultiImage(Integer Col, Integer Row, Integer dir, TCellHAlign hal, TCellVAlign val,
                          const std::function<void(TObject* Sender, Integer Col, Integer Row)>& Notifier);
  // Rotated text at the angle brought into 0..360 (360 stays 360).
  void SetAngle(Integer AAngle);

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
