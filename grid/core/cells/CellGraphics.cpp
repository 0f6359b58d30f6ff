#include "grid/core/cells/CellGraphics.h"

TESSOR_IMPLEMENT_CLASS(TCellGraphic, TPersistent)

TCellGraphic::~TCellGraphic() { ClearObjects(); }

void TCellGraphic::ClearObjects() {
  if (FCellCreated) {
    TObject::Free(FCellBitmap);
    if (FCellIcon != FCellBitmap) TObject::Free(FCellIcon);
  }
  FCellBitmap = FCellIcon = nullptr;
  FCellCreated = false;
}

void TCellGraphic::SetObjects(TObject* Bitmap, TObject* Icon, bool Created) {
  if (Bitmap == FCellBitmap && Icon == FCellIcon && Created == FCellCreated) return;
  ClearObjects();
  FCellBitmap = Bitmap;
  FCellIcon = Icon;
  FCellCreated = Created;
}

void TCellGraphic::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TCellGraphic*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  if (s == this) return;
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
  FCellVar = s->FCellVar;
  FCellCheckBoxState = s->FCellCheckBoxState;
}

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
