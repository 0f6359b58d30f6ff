// TCollection and TCollectionItem: membership, order, IDs, notifications, Assign.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/classes/Collections.h"
#include "platform/rtl/Formatting.h"

namespace {

class TNamedItem : public TCollectionItem {
  TESSOR_CLASS(TNamedItem, TCollectionItem)
 public:
  explicit TNamedItem(TCollection* Collection) : TCollectionItem(Collection) {}
  String Name;
  void SetName(const String& Value) {
    Name = Value;
    Changed(false);
  }
  void Assign(TPersistent* Source) override {
    if (auto* src = dynamic_cast<TNamedItem*>(Source)) {
      Name = src->Name;
      return;
    }
    TCollectionItem::Assign(Source);
  }

 protected:
  String GetDisplayName() const override { return Name.empty() ? TCollectionItem::GetDisplayName() : Name; }
};
TESSOR_IMPLEMENT_CLASS(TNamedItem, TCollectionItem)

class TOtherItem : public TCollectionItem {
  TESSOR_CLASS(TOtherItem, TCollectionItem)
 public:
  explicit TOtherItem(TCollection* Collection) : TCollectionItem(Collection) {}
};
TESSOR_IMPLEMENT_CLASS(TOtherItem, TCollectionItem)

// Records Update and Notify calls as text: "U*" for the whole collection, "U<name>", "+", "x",
// "-" for added, extracting, deleting.
class TLoggingCollection : public TCollection {
  TESSOR_CLASS(TLoggingCollection, TCollection)
 public:
  TLoggingCollection() : TCollection(TNamedItem::StaticClass()) {}
  std::string Log;
  TNamedItem* Item(Integer I) const { return static_cast<TNamedItem*>(Items(I)); }
  TNamedItem* AddNamed(const String& Name) {
    auto* item = static_cast<TNamedItem*>(Add());
    item->Name = Name;
    return item;
  }
  std::string Names() const {
    std::string s;
    for (Integer i = 0; i < Count(); ++i) s += (i ? "," : "") + ToUtf8(Item(i)->Name);
    return s;
  }

 protected:
  void Update(TCollectionItem* Item) override {
    Log += Item ? "U" + ToUtf8(static_cast<TNamedItem*>(Item)->Name) + " " : "U* ";
  }
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override {
    Log += Action == cnAdded ? "+ " : Action == cnExtracting ? "x " : "- ";
    if (Action == cnAdded) AddedClass = Item->ClassName();
  }

 public:
  String AddedClass;  // class of the last added item, as Notify saw it
};
TESSOR_IMPLEMENT_CLASS(TLoggingCollection, TCollection)

TEST(Collection, AddInsertDeleteAndIndexes) {
  TLoggingCollection c;
  c.AddNamed(u"a");
  c.AddNamed(u"b");
  c.AddNamed(u"c");
  EXPECT_EQ(c.Count(), 3);
  EXPECT_EQ(c.Names(), "a,b,c");
  auto* inserted = static_cast<TNamedItem*>(c.Insert(1));
  inserted->Name = u"i";
  EXPECT_EQ(c.Names(), "a,i,b,c");
  EXPECT_EQ(inserted->Index(), 1);
  EXPECT_EQ(inserted->Collection(), &c);
  c.Insert(4)->SetIndex(0);  // at the end, then moved to the front
  EXPECT_EQ(c.Names(), ",a,i,b,c");
  c.Delete(0);
  c.Delete(1);
  EXPECT_EQ(c.Names(), "a,b,c");
  EXPECT_THROW(c.Delete(3), EListError);
  EXPECT_THROW(c.Items(-1), EListError);
  EXPECT_THROW(c.Insert(5), EListError);
  EXPECT_EQ(c.Count(), 3);

  // Moving an item.
  c.Item(2)->SetIndex(0);
  EXPECT_EQ(c.Names(), "c,a,b");
  EXPECT_THROW(c.Item(0)->SetIndex(3), EListError);
  EXPECT_EQ(c.Names(), "c,a,b");

  // Freeing an item takes it out of its collection.
  delete c.Item(1);
  EXPECT_EQ(c.Names(), "c,b");
  c.Clear();
  EXPECT_EQ(c.Count(), 0);
}

TEST(Collection, IdsAreUniqueAndNeverReused) {
  TLoggingCollection c;
  TCollectionItem* a = c.Add();
  TCollectionItem* b = c.Add();
  EXPECT_EQ(a->ID(), 0);
  EXPECT_EQ(b->ID(), 1);
  c.Delete(1);
  TCollectionItem* d = c.Add();
  EXPECT_EQ(d->ID(), 2);
  EXPECT_EQ(c.FindItemID(2), d);
  EXPECT_EQ(c.FindItemID(1), nullptr);
  EXPECT_EQ(c.FindItemID(0), a);
}

TEST(Collection, NotificationsAndUpdates) {
  TLoggingCollection c;
  c.AddNamed(u"a");
  EXPECT_EQ(c.Log, "+ U* ");
  // Add inserts the finished item: Notify sees its own class, not a half-built base.
  EXPECT_EQ(c.AddedClass, u"TNamedItem");
  c.Log.clear();
  c.Item(0)->SetName(u"b");  // one item changed
  EXPECT_EQ(c.Log, "Ub ");
  c.Log.clear();
  c.Add();
  c.Item(1)->SetIndex(0);  // moving changes all items
  EXPECT_EQ(c.Log, "+ U* U* ");
  c.Log.clear();
  c.Delete(0);
  EXPECT_EQ(c.Log, "- x U* ");
  c.Log.clear();

  // Inside an update no Update is called; the outermost EndUpdate calls it once.
  c.BeginUpdate();
  c.BeginUpdate();
  c.AddNamed(u"x");
  c.Item(0)->SetName(u"y");
  c.EndUpdate();
  EXPECT_EQ(c.Log, "+ ");
  c.EndUpdate();
  EXPECT_EQ(c.Log, "+ U* ");
  EXPECT_EQ(c.UpdateCount(), 0);
  c.EndUpdate();  // unbalanced: ignored
  EXPECT_EQ(c.UpdateCount(), 0);
  c.Log.clear();
  c.Clear();
  EXPECT_EQ(c.Log, "x x U* ");
}

TEST(Collection, ItemsMoveBetweenCollectionsOfTheirClass) {
  TLoggingCollection first, second;
  TNamedItem* item = first.AddNamed(u"m");
  second.AddNamed(u"s");
  second.AddNamed(u"t");
  item->SetCollection(&second);
  EXPECT_EQ(first.Count(), 0);
  EXPECT_EQ(second.Names(), "s,t,m");
  EXPECT_EQ(item->ID(), 2);  // a new ID in the new collection

  TCollection others(TOtherItem::StaticClass());
  EXPECT_THROW(item->SetCollection(&others), EListError);
  EXPECT_EQ(item->Collection(), &second);  // stays where it was
  EXPECT_EQ(second.Count(), 3);

  item->SetCollection(nullptr);  // now ours to free
  EXPECT_EQ(item->Collection(), nullptr);
  EXPECT_EQ(item->Index(), -1);
  EXPECT_EQ(second.Count(), 2);
  delete item;
}

TEST(Collection, AssignCopiesTheItems) {
  TLoggingCollection src, dst;
  src.AddNamed(u"a");
  src.AddNamed(u"b");
  dst.AddNamed(u"old");
  dst.Log.clear();
  dst.Assign(&src);
  EXPECT_EQ(dst.Names(), "a,b");
  EXPECT_NE(dst.Item(0), src.Item(0));
  EXPECT_EQ(dst.Log, "x + + U* ");  // a single Update at the end
  dst.Assign(&dst);
  EXPECT_EQ(dst.Names(), "a,b");
  // An item assigned through Items copies the value, not the identity.
  dst.SetItems(1, src.Item(0));
  EXPECT_EQ(dst.Names(), "a,a");
  TPersistent unrelated;
  EXPECT_THROW(dst.Assign(&unrelated), EConvertError);
}

TEST(Collection, OwnerAndNamePath) {
  TPersistent owner;
  TOwnedCollection owned(&owner, TNamedItem::StaticClass());
  EXPECT_EQ(owned.Owner(), &owner);
  TCollection plain(TNamedItem::StaticClass());
  EXPECT_EQ(plain.Owner(), nullptr);
  TCollectionItem* item = plain.Add();
  EXPECT_EQ(item->GetNamePath(), u"TCollection[0]");
  EXPECT_EQ(item->DisplayName(), u"TNamedItem");
  static_cast<TNamedItem*>(item)->Name = u"Named";
  EXPECT_EQ(item->DisplayName(), u"Named");

  TCollection none(nullptr);
  EXPECT_THROW(none.Add(), EInvalidOperation);
}

}  // namespace
