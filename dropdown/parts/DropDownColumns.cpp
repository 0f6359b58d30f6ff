/*
 * Stores the columns and rows of the list drop-downs and measures how wide a column and how high a
 * row must be. Edits to a row's texts and updates of either collection end in the OnContentChanged
 * hook, which tells the owner that what it derived from them may be out of date. The sizing
 * functions keep no state and draw nothing: callers pass in the images and a way to measure text.
 */
#include "dropdown/parts/DropDownColumns.h"

#include <algorithm>

#include "platform/classes/TypInfo.h"

namespace DropDownLists {

TESSOR_IMPLEMENT_CLASS(TDropDownColumn, TCollectionItem)
TESSOR_IMPLEMENT_CLASS(TDropDownColumns, TOwnedCollection)
TESSOR_IMPLEMENT_CLASS(TDropDownItem, TCollectionItem)
TESSOR_IMPLEMENT_CLASS(TDropDownItems, TOwnedCollection)

TDropDownColumn::TDropDownColumn(TCollection* Collection)
    : TCollectionItem(Collection), FFont(std::make_unique<TFont>()) {}

TDropDownColumn::~TDropDownColumn() = default;

// Writes the fields directly and does not raise the collection's hook itself. The font is copied
// into the column's own font object.
void TDropDownColumn::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TDropDownColumn*>(Source);
  if (!s) return TCollectionItem::Assign(Source);
  Width = s->Width, AutoSize = s->AutoSize, Header = s->Header, Alignment = s->Alignment;
  Color = s->Color, ColumnType = s->ColumnType, Wordwrap = s->Wordwrap, Ellipsis = s->Ellipsis;
  FFont->Assign(s->FFont.get());
}

TDropDownColumns::TDropDownColumns(TPersistent* AOwner) : TOwnedCollection(AOwner, TDropDownColumn::StaticClass()) {}

void TDropDownColumns::Update(TCollectionItem* Item) {
  TOwnedCollection::Update(Item);
  if (OnContentChanged) OnContentChanged();
}

TDropDownItem::TDropDownItem(TCollection* Collection)
    : TCollectionItem(Collection), FText(std::make_unique<TStringList>()) {
  // A changed cell text changes what the lookup finds.
  FText->OnChange = [this](TObject*) {
    // The this-> is needed because the constructor's parameter hides the Collection method. For an
    // item outside a TDropDownItems the cast gives null and nobody is told.
    if (auto* items = dynamic_cast<TDropDownItems*>(this->Collection())) items->ContentChanged();
  };
}

// The handler captures this, so it is detached before the text list is destroyed.
TDropDownItem::~TDropDownItem() { FText->OnChange = nullptr; }

void TDropDownItem::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TDropDownItem*>(Source);
  if (!s) return TCollectionItem::Assign(Source);
  // Set before the texts, because assigning those can raise the hook, whose receiver then finds
  // the new image index.
  ImageIndex = s->ImageIndex;
  // The texts too: a copied list of rows without them would lose what it shows.
  FText->Assign(s->FText.get());
}

TDropDownItems::TDropDownItems(TPersistent* AOwner, TClass AItemClass) : TOwnedCollection(AOwner, AItemClass) {}

// Rows without a cell at Column are skipped, so an empty Value matches an empty cell but not a row
// that is too short. A negative Column gives -1.
Integer TDropDownItems::IndexInColumn(Integer Column, const String& Value) const {
  for (Integer i = 0; i < Count(); ++i) {
    const TDropDownItem* item = Item(i);
    if (item->HasCell(Column) && item->Cell(Column) == Value) return i;
  }
  return -1;
}

void TDropDownItems::Update(TCollectionItem* Item) {
  TOwnedCollection::Update(Item);
  ContentChanged();
}

// One change to the rows may pass through both Notify and Update, so the hook has to bear repeated
// calls.
void TDropDownItems::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  TOwnedCollection::Notify(Item, Action);
  ContentChanged();
}

// The defaults repeat the initial values in the header, such as 80 for Width and -1 for
// ImageIndex; change both together.
void RegisterDropDownColumns() {
  RegisterClassProps<TDropDownColumn>([](TPropRegistrar<TDropDownColumn>& r) {
    using C = TDropDownColumn;
    r.Property(u"Alignment", &C::Alignment, &C::Alignment).Default(taLeftJustify);
    r.Property(u"AutoSize", &C::AutoSize, &C::AutoSize).Default(false);
    r.Property(u"Color", &C::Color, &C::Color).Type(ColorTypeInfo()).Default(TColor(0xFFFFFF));
    r.Property(u"ColumnType", &C::ColumnType, &C::ColumnType).Default(ctText);
    r.Property(u"Ellipsis", &C::Ellipsis, &C::Ellipsis).Default(false);
    r.Property(u"Font", &C::Font, &C::SetFont);
    r.Property(u"Header", &C::Header, &C::Header);
    r.Property(u"Width", &C::Width, &C::Width).Default(80);
    r.Property(u"Wordwrap", &C::Wordwrap, &C::Wordwrap).Default(false);
  });
  RegisterClassProps<TDropDownItem>([](TPropRegistrar<TDropDownItem>& r) {
    using I = TDropDownItem;
    r.Property(u"ImageIndex", &I::ImageIndex, &I::ImageIndex).Default(-1);
    r.Property(u"Text", &I::Text, &I::SetText);
  });
}

Integer ColumnContentWidth(const TDropDownItems* Items, const TDropDownColumn* Column, Integer Index,
                           TCustomImageList* Images, const std::function<Integer(const String&)>& TextWidth) {
  Integer widest = 0, image = -1;
  for (Integer r = 0; r < Items->Count(); ++r) {
    const TDropDownItem* item = Items->Item(r);
    // A cell with index -1 clears the image carried over from earlier rows. In a text column image
    // stays -1 throughout.
    if (Column->ColumnType == ctImage && item->HasCell(Index)) image = item->ImageIndex;
    const String text = item->Cell(Index);
    // Image and text widths add up: an image of 16 and a text of 30 need 16 + 4 + 30 + 6 = 56.
    const Integer w = (Images && image >= 0 ? Images->Width() + 4 : 0) + (text.empty() ? 0 : TextWidth(text) + 6);
    widest = std::max(widest, w);
  }
  return widest;
}

Integer RowContentHeight(const TDropDownItem* Item, const TDropDownColumns* Columns, Integer ColumnCount,
                         TCustomImageList* Images, const std::function<Integer(Integer, const String&)>& WrappedHeight) {
  Integer height = 24;
  for (Integer i = 0; i < std::min(ColumnCount, Columns->Count()); ++i) {
    const TDropDownColumn* column = Columns->Item(i);
    if (!column->Wordwrap) continue;
    // Unlike the widths, the larger part counts here: an image of 32 gives 38, a text of 40 gives
    // 46, and the row gets max(24, 38, 46) = 46.
    Integer part = Images && column->ColumnType == ctImage && Item->ImageIndex >= 0 ? Images->Height() + 6 : 0;
    const String text = Item->Cell(i);
    if (!text.empty()) part = std::max(part, WrappedHeight(i, text) + 6);
    height = std::max(height, part);
  }
  return height;
}

}  // namespace DropDownLists
