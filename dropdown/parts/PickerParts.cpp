/*
 * Passes changes of picker items on to their collection's owner, and lays a clickable face over an
 * editor's edit. A changed caption or image index goes through Changed to the collection's Update,
 * which raises OnChange. The face takes both its place and its drawing from the editor, so Place
 * has to run again when the editor's size changes, and the face's handlers first test the fields
 * that Detach clears.
 */
#include "dropdown/parts/PickerParts.h"

#include <algorithm>

#include "dropdown/edit/DropDownEdit.h"
#include "dropdown/parts/ItemSelector.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/Graphics.h"

TESSOR_IMPLEMENT_CLASS(TCaptionedPictureItem, TCollectionItem)
TESSOR_IMPLEMENT_CLASS(TCaptionedPictureItems, TOwnedCollection)
TESSOR_IMPLEMENT_CLASS(TPickerFace, TCustomControl)

TCaptionedPictureItem::TCaptionedPictureItem(TCollection* Collection)
    : TCollectionItem(Collection), FImage(std::make_unique<TPicture>()) {}

// Defined here, where TPicture is complete: the header only declares it, and unique_ptr needs the
// whole type to delete it.
TCaptionedPictureItem::~TCaptionedPictureItem() = default;

void TCaptionedPictureItem::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TCaptionedPictureItem*>(Source);
  // A source of another kind, or a null one, is left to the base class.
  if (!s) return TCollectionItem::Assign(Source);
  SetCaption(s->FCaption);
  SetImageIndex(s->FImageIndex);
  FImage->Assign(s->FImage.get());
  Enabled = s->Enabled;
}

void TCaptionedPictureItem::SetCaption(const String& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  Changed(false);
}

void TCaptionedPictureItem::SetImageIndex(Integer Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  Changed(false);
}

void TCaptionedPictureItem::SetImage(TPicture* Value) { FImage->Assign(Value); }

void TCaptionedPictureItems::Update(TCollectionItem* Item) {
  TOwnedCollection::Update(Item);
  if (OnChange) OnChange(this);
}

TPickerFace::TPickerFace(TAdvCustomDropDown* AEditor, TDrawFace ADraw)
    : TCustomControl(AEditor), FEditor(AEditor), FDraw(std::move(ADraw)) {
  SetParent(AEditor);
  Place();
}

void TPickerFace::Place() {
  if (!FEditor) return;
  // An editor 120 wide with a button of 17 gives right = 100 and a face 98 wide; in an editor too
  // small for it the size stops at 0.
  const Integer right = FEditor->Width() - FEditor->DropDownButtonWidth() - 3;
  SetBounds(2, 2, std::max(right - 2, 0), std::max(FEditor->Height() - 4, 0));
}

void TPickerFace::Paint() {
  if (!FDraw) return;
  // The editor draws in its own coordinates; the face shows the part it covers.
  TPoint old;
  SetWindowOrgEx(Canvas()->Handle(), Left(), Top(), &old);
  FDraw(Canvas(), BoundsRect());
  SetWindowOrgEx(Canvas()->Handle(), old.X, old.Y, nullptr);
}

void TPickerFace::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !FEditor) return;
  if (FEditor->CanFocus() && !FEditor->Focused()) FEditor->SetFocus();
  FEditor->TryShowDropDown();
}

TSelectorItem SelectorItemOf(const TCaptionedPictureItem& Item) {
  TSelectorItem s;
  s.Caption = Item.Caption();
  s.ImageIndex = Item.ImageIndex();
  s.Enabled = Item.Enabled;
  // Without a graphic s.Image stays unset.
  if (Item.Image()->Graphic() && !Item.Image()->Graphic()->Empty()) {
    s.Image = std::make_shared<TPicture>();
    s.Image->Assign(Item.Image());
  }
  return s;
}
