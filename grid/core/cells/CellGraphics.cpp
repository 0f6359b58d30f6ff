/*
 * Keeps one cell's graphic as a kind plus a small set of general fields that the kinds share, so
 * the meaning of a field such as CellIndex or CellAngle depends on the kind. The kind setters
 * stamp the type, mostly with the alignment, and then fill the fields that kind uses. Those that
 * bring an object go through SetObjects, which first releases what was held and records whether
 * the new one is owned. GetPictureSize later reads back what the picture setters stored.
 */
#include "grid/core/cells/CellGraphics.h"

#include <algorithm>

#include "grid/core/cells/FilePicture.h"
#include "grid/core/cells/IntegerList.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Math.h"

TESSOR_IMPLEMENT_CLASS(TCellGraphic, TPersistent)

TCellGraphic::~TCellGraphic() { ClearObjects(); }

void TCellGraphic::ClearObjects() {
  if (FCellCreated) {
    TObject::Free(FCellBitmap);
    // Both slots may hold the same object, which must be freed only once.
    if (FCellIcon != FCellBitmap) TObject::Free(FCellIcon);
  }
  // Resetting the pointers and the flag lets a later call, such as the destructor's, find nothing
  // to free.
  FCellBitmap = FCellIcon = nullptr;
  FCellCreated = false;
}

void TCellGraphic::SetObjects(TObject* Bitmap, TObject* Icon, bool Created) {
  // Without this return, handing in the owned objects again would free them and then store the
  // dead pointers.
  if (Bitmap == FCellBitmap && Icon == FCellIcon && Created == FCellCreated) return;
  ClearObjects();
  FCellBitmap = Bitmap;
  FCellIcon = Icon;
  FCellCreated = Created;
}

// The typed state (CellVar) and a tri-state box's state stay the target's own.
void TCellGraphic::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TCellGraphic*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  if (s == this) return;
  // The objects and the ownership flag are left out: with both copied, two graphics would free the
  // same object.
  FCellType = s->FCellType;
  FCellVAlign = s->FCellVAlign;
  FCellHAlign = s->FCellHAlign;
  FCellIndex = s->FCellIndex;
  FCellTransparent = s->FCellTransparent;
  FCellBoolean = s->FCellBoolean;
  FCellAngle = s->FCellAngle;
  FCellValue = s->FCellValue;
  FCellErrFrom = s->FCellErrFrom;
  FCellErrLen = s->FCellErrLen;
  FCellText = s->FCellText;
}

// ---- The kinds

namespace {

// Sets only these three, so values from an earlier kind stay in the other fields unless the caller
// overwrites them.
void PlaceGraphic(TCellGraphic* g, TCellType Kind, TCellHAlign hal, TCellVAlign val) {
  g->SetCellType(Kind);
  g->SetCellHAlign(hal);
  g->SetCellVAlign(val);
}

}  // namespace

void TCellGraphic::SetInterfacedCell(TObject* AObject) {
  FCellType = ctInterface;
  SetObjects(AObject, nullptr, false);
}

void TCellGraphic::SetBitmap(TObject* ABmp, bool Transparent, TCellHAlign hal, TCellVAlign val) {
  PlaceGraphic(this, ctBitmap, hal, val);
  SetObjects(ABmp, nullptr, false);
  FCellTransparent = Transparent;
}

void TCellGraphic::SetButton(Integer bw, Integer bh, const String& Caption, TCellHAlign hal, TCellVAlign val) {
  PlaceGraphic(this, ctButton, hal, val);
  // A button 80 wide and 25 high gives 25 * 65536 + 80 = 1638480. The mask keeps a width beyond 16
  // bits, or a negative one, from spilling into the height.
  FCellIndex = Integer((uint32_t(bh) << 16) | (uint32_t(bw) & 0xFFFF));
  FCellBoolean = false;
  FCellText = Caption;
}

void TCellGraphic::SetBitButton(Integer bw, Integer bh, const String& Caption, TObject* Glyph, TCellHAlign hal,
                                TCellVAlign val) {
  SetButton(bw, bh, Caption, hal, val);
  // Must follow SetButton, which stamps ctButton.
  FCellType = ctBitButton;
  SetObjects(Glyph, nullptr, false);
}

void TCellGraphic::SetPicture(TObject* APicture, bool Transparent, TStretchMode StretchMode, Integer Padding,
                              TCellHAlign hal, TCellVAlign val) {
  PlaceGraphic(this, ctPicture, hal, val);
  SetObjects(APicture, nullptr, false);
  FCellTransparent = Transparent;
  // GetPictureSize switches on this value and takes the padding from CellIndex.
  FCellAngle = StretchMode;
  FCellIndex = Padding;
}

void TCellGraphic::SetFilePicture(TObject* APicture, bool Transparent, TStretchMode StretchMode, Integer Padding,
                                  TCellHAlign hal, TCellVAlign val) {
  SetPicture(APicture, Transparent, StretchMode, Padding, hal, val);
  FCellType = ctFilePicture;
}

TPoint TCellGraphic::GetPictureSize(Integer cw, Integer rh, bool HasText) const {
  (void)HasText;
  if (FCellType != ctPicture && FCellType != ctFilePicture) return {0, 0};
  Integer w = 0, h = 0;
  // The object may be a file picture, a TPicture wrapping a graphic, or a bare graphic; with none
  // of these the natural size stays 0 by 0.
  if (auto* fp = dynamic_cast<TFilePicture*>(FCellBitmap)) {
    w = fp->Width(), h = fp->Height();
  } else {
    TGraphic* gr = nullptr;
    if (auto* p = dynamic_cast<TPicture*>(FCellBitmap))
      gr = p->Graphic();
    else
      gr = dynamic_cast<TGraphic*>(FCellBitmap);
    if (gr) w = gr->Width(), h = gr->Height();
  }
  cw -= FCellIndex;
  rh -= FCellIndex;
  // The ratios by which the picture would fill the area; a picture without a size keeps it.
  auto fit = [&](bool ShrinkOnly) {
    double rx = w <= 0 ? 1.0 : double(cw) / w, ry = h <= 0 ? 1.0 : double(rh) / h;
    if (ShrinkOnly) rx = std::min(rx, 1.0), ry = std::min(ry, 1.0);
    // The smaller ratio decides, so the other side cannot overflow. A 200 by 100 picture in a 100
    // by 100 area has ratios 0.5 and 1, and becomes 100 by 50.
    if (rx < ry) {
      h = Integer(Round(h * rx));
      w = cw;
    } else {
      w = Integer(Round(w * ry));
      h = rh;
    }
  };
  switch (FCellAngle) {
    case Stretch: w = cw, h = rh; break;
    case Shrink:
      // One side too large is enough for both to take the area's size; proportions are not kept.
      if (w > cw || h > rh) w = cw, h = rh;
      break;
    case StretchWithAspectRatio: fit(false); break;
    case ShrinkWithAspectRatio:
      // The test is needed although the ratios are capped at 1: fit sets one side to the area's,
      // so a 50 by 50 picture in a 100 by 100 area would come out 50 by 100.
      if (w > cw || h > rh) fit(true);
      break;
    // Without stretching the natural size is returned, even when it exceeds the area.
    default: break;
  }
  return {w, h};
}

void TCellGraphic::SetCheckBox(bool Value, bool Data, bool Flat, TCellHAlign hal, TCellVAlign val) {
  PlaceGraphic(this, Data ? ctDataCheckBox : ctCheckBox, hal, val);
  FCellAngle = 0;
  FCellBoolean = Value;
  // For the box kinds CellTransparent holds the flat look.
  FCellTransparent = Flat;
}

void TCellGraphic::SetCheckBox(TCheckBoxState Value, bool Flat, TCellHAlign hal, TCellVAlign val) {
  PlaceGraphic(this, ctTriStateCheckBox, hal, val);
  // The three-way state has its own field; CellBoolean is cleared so that no earlier checked value
  // lingers there.
  FCellCheckBoxState = Value;
  FCellBoolean = false;
  FCellTransparent = Flat;
}

void TCellGraphic::SetRadioButton(bool Value, bool Flat, TCellHAlign hal, TCellVAlign val) {
  PlaceGraphic(this, ctRadioButton, hal, val);
  FCellAngle = 0;
  FCellBoolean = Value;
  FCellTransparent = Flat;
}

void TCellGraphic::SetIcon(TObject* AIcon, TCellHAlign hal, TCellVAlign val) {
  PlaceGraphic(this, ctIcon, hal, val);
  // The main object slot is emptied too, which frees a list made by SetMultiImage.
  SetObjects(nullptr, AIcon, false);
}

void TCellGraphic::SetDataImage(Integer idx, TCellHAlign hal, TCellVAlign val) {
  PlaceGraphic(this, ctDataImage, hal, val);
  FCellIndex = idx;
}

void TCellGraphic::SetImageIdx(Integer idx, TCellHAlign hal, TCellVAlign val) {
  PlaceGraphic(this, ctImageList, hal, val);
  FCellIndex = idx;
}

TIntList* TCellGraphic::SetMultiImage(Integer Col, Integer Row, Integer dir, TCellHAlign hal, TCellVAlign val,
                                      const std::function<void(TObject*, Integer, Integer)>& Notifier) {
  PlaceGraphic(this, ctImages, hal, val);
  FCellBoolean = dir == 0;
  auto* list = new TIntList(Col, Row);
  list->OnChange = Notifier;
  // Ownership passes to the graphic here, so the caller must not free the returned list. The
  // pointer holds only until the objects are replaced or cleared, or the graphic dies; another
  // call makes a new list and frees this one.
  SetObjects(list, nullptr, true);
  return list;
}

// A C++ remainder takes the sign of the dividend, so a negative angle needs 360 added unless the
// remainder is 0: -30 becomes 330, while -360 becomes 0.
void TCellGraphic::SetAngle(Integer AAngle) {
  FCellType = ctRotated;
  // Whole turns come off: -30 is 330, 720 is 360, and 360 stays 360.
  if (AAngle < 0) AAngle = AAngle % 360 + (AAngle % 360 < 0 ? 360 : 0);
  // Shifting by one around the remainder maps whole turns to 360 instead of 0: 720 gives 719 % 360
  // + 1 = 360, and 450 gives 90.
  if (AAngle > 360) AAngle = (AAngle - 1) % 360 + 1;
  FCellAngle = AAngle;
}

// CellVar, the objects and the ownership flag are not registered. The defaults given match the
// initial values in the class and must change with them.
void RegisterCellGraphicProps() {
  RegisterClassProps<TCellGraphic>([](TPropRegistrar<TCellGraphic>& r) {
    r.Property(u"CellType", &TCellGraphic::CellType, &TCellGraphic::SetCellType).Default(ctNone);
    r.Property(u"CellVAlign", &TCellGraphic::CellVAlign, &TCellGraphic::SetCellVAlign).Default(vaTop);
    r.Property(u"CellHAlign", &TCellGraphic::CellHAlign, &TCellGraphic::SetCellHAlign).Default(haLeft);
    r.Property(u"CellIndex", &TCellGraphic::CellIndex, &TCellGraphic::SetCellIndex).Default(0);
    r.Property(u"CellTransparent", &TCellGraphic::CellTransparent, &TCellGraphic::SetCellTransparent).Default(false);
    r.Property(u"CellBoolean", &TCellGraphic::CellBoolean, &TCellGraphic::SetCellBoolean).Default(false);
    r.Property(u"CellCheckBoxState", &TCellGraphic::CellCheckBoxState, &TCellGraphic::SetCellCheckBoxState)
        .Default(cbUnchecked);
    r.Property(u"CellAngle", &TCellGraphic::CellAngle, &TCellGraphic::SetCellAngle).Default(0);
    r.Property(u"CellValue", &TCellGraphic::CellValue, &TCellGraphic::SetCellValue);
    r.Property(u"CellErrFrom", &TCellGraphic::CellErrFrom, &TCellGraphic::SetCellErrFrom).Default(0);
    r.Property(u"CellErrLen", &TCellGraphic::CellErrLen, &TCellGraphic::SetCellErrLen).Default(0);
    r.Property(u"CellText", &TCellGraphic::CellText, &TCellGraphic::SetCellText);
  });
}
