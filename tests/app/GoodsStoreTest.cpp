#include <gtest/gtest.h>

#include <fstream>

#include "app/GoodsStore.h"
#include "app/PersianText.h"
#include "tests/support/TestSupport.h"

namespace {

using Bytes = std::string;

using TestSupport::PathText;

Currency Money(Int64 whole) { return Currency{whole * 10000}; }

// The goods of tests/app/fixtures/Data.zvdf, laid out by hand from the record format.
std::vector<TDataMem> GoldenGoods() {
  return {{1001, u"كاغذ A4", Money(250000), 40, 0},
          {4294967295u, u"خودكار آبي", Money(15000), 32767, 0},
          {7, u"دفتر", Money(42000), -5, 0}};
}

void ExpectSameGoods(const std::vector<TDataMem>& a, const std::vector<TDataMem>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(a[i].Code, b[i].Code);
    EXPECT_EQ(ToUtf8(a[i].Name), ToUtf8(b[i].Name));
    EXPECT_EQ(a[i].Price.Value, b[i].Price.Value);
    EXPECT_EQ(a[i].CountEx, b[i].CountEx);
    EXPECT_EQ(a[i].Count, b[i].Count);
  }
}

TEST(GoodsFile, WritesTheGoldenBytesWithoutOrders) {
  TestSupport::TempDir dir;
  auto goods = GoldenGoods();
  goods[0].Count = 3;  // order quantities are never stored
  SaveStore(PathText(dir / "Data.zvdf"), goods);
  EXPECT_EQ(TestSupport::ReadFile(dir / "Data.zvdf"), TestSupport::ReadFile(TestSupport::SourcePath("tests/app/fixtures/Data.zvdf")));
}

TEST(GoodsFile, ReadsRecordsIgnoringInsignificantBytes) {
  struct Case {
    const char* Fixture;
    Integer Partial;
  } cases[] = {{"tests/app/fixtures/Data.zvdf", 0},
               // junk in the gaps and the order field, then 20 bytes of a cut-off record
               {"tests/app/fixtures/Data-junk-and-partial.zvdf", 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Fixture);
    std::vector<TDataMem> goods;
    EXPECT_EQ(LoadStore(PathText(TestSupport::SourcePath(c.Fixture)), goods), c.Partial);
    ExpectSameGoods(goods, GoldenGoods());
  }
}

TEST(GoodsFile, FirstItemCreatesFolderAndFile) {
  TestSupport::TempDir dir;
  const String name = PathText(dir / "a" / "b" / "Data.zvdf");
  std::vector<TDataMem> goods;
  EXPECT_EQ(LoadStore(name, goods), 0);
  EXPECT_TRUE(goods.empty());
  goods.push_back({12, u"یک نام بسیار بلند برای یک کالا", Money(5), 3, 0});
  SaveStore(name, goods);
  EXPECT_EQ(std::filesystem::file_size(dir / "a" / "b" / "Data.zvdf"), 48u);
  std::vector<TDataMem> back;
  LoadStore(name, back);
  ASSERT_EQ(back.size(), 1u);
  // Cut to the field's 20 code-page bytes; FARSI YEH comes back as YEH.
  EXPECT_EQ(ToUtf8(back[0].Name), ToUtf8(u"يک نام بسيار بلند بر"));
}

TEST(GoodsFile, ANameLengthBeyondTheFieldKeepsItsTwentyBytes) {
  Bytes b = TestSupport::ReadFile(TestSupport::SourcePath("tests/app/fixtures/Data.zvdf"));
  b[4] = char(0xFF);
  b.replace(5, 20, "abcdefghijklmnopqrst");
  TestSupport::TempDir dir;
  std::ofstream(dir / "Data.zvdf", std::ios::binary) << b;
  std::vector<TDataMem> goods;
  EXPECT_EQ(LoadStore(PathText(dir / "Data.zvdf"), goods), 0);
  ASSERT_EQ(goods.size(), 3u);
  EXPECT_EQ(goods[0].Name, u"abcdefghijklmnopqrst");
  EXPECT_EQ(goods[0].Price.Value, GoldenGoods()[0].Price.Value);
  EXPECT_EQ(ToUtf8(goods[1].Name), ToUtf8(GoldenGoods()[1].Name));
}

TEST(GoodsFile, LoadingAppendsAndAFailureChangesNothing) {
  const std::vector<TDataMem> kept = {{5, u"پیشین", Money(3), 2, 1}};
  std::vector<TDataMem> goods = kept;
  EXPECT_EQ(LoadStore(PathText(TestSupport::SourcePath("tests/app/fixtures/Data.zvdf")), goods), 0);
  std::vector<TDataMem> want = kept;
  for (const TDataMem& m : GoldenGoods()) want.push_back(m);
  ExpectSameGoods(goods, want);

  // A folder where the file should be cannot be read (permissions would not stop a superuser).
  TestSupport::TempDir dir;
  std::filesystem::create_directory(dir / "Data.zvdf");
  goods = kept;
  EXPECT_THROW(LoadStore(PathText(dir / "Data.zvdf"), goods), EFOpenError);
  ExpectSameGoods(goods, kept);
}

TEST(GoodsFile, SavingRaisesWhenTheFolderCannotBeMade) {
  TestSupport::TempDir dir;
  std::ofstream(dir / "file") << "x";  // a file where the folder should be
  EXPECT_THROW(SaveStore(PathText(dir / "file" / "sub" / "Data.zvdf"), GoldenGoods()), EFCreateError);
  EXPECT_EQ(TestSupport::ReadFile(dir / "file"), "x");
}

TEST(GoodsFile, AStockTheFileCannotHoldIsRefusedBeforeWriting) {
  TestSupport::TempDir dir;
  const String name = PathText(dir / "Data.zvdf");
  SaveStore(name, GoldenGoods());
  const Bytes before = TestSupport::ReadFile(dir / "Data.zvdf");
  for (Integer stock : {32768, -32769, 999999}) {
    auto goods = GoldenGoods();
    goods[1].CountEx = stock;
    EXPECT_THROW(CheckDataMem(goods[1]), ERangeError);
    EXPECT_THROW(SaveStore(name, goods), ERangeError);
    EXPECT_EQ(TestSupport::ReadFile(dir / "Data.zvdf"), before);
  }
}

TEST(GoodsFile, BuyingLowersStockAndRewritesTheFile) {
  TestSupport::TempDir dir;
  const String name = PathText(dir / "Data.zvdf");
  std::vector<TDataMem> goods = {{1, u"الف", Money(12500), 10, 2}, {2, u"ب", Money(800), 4, 1},
                                 {3, u"ج", Money(1), 7, 0}};
  EXPECT_EQ(StoreLineTotal(goods[0]), 25000);
  EXPECT_EQ(StoreLineTotal(goods[1]), 800);
  DoBuy(goods, name);
  EXPECT_EQ(goods[0].CountEx, 8);
  EXPECT_EQ(goods[1].CountEx, 3);
  EXPECT_EQ(goods[2].CountEx, 7);
  std::vector<TDataMem> back;
  LoadStore(name, back);
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[0].CountEx, 8);
  EXPECT_EQ(back[0].Count, 0);

  // A purchase the file cannot record changes neither the store nor the file.
  const Bytes before = TestSupport::ReadFile(dir / "Data.zvdf");
  std::vector<TDataMem> low = {{1, u"الف", Money(1), -32768, 1}};
  EXPECT_THROW(DoBuy(low, name), ERangeError);
  EXPECT_EQ(low[0].CountEx, -32768);
  EXPECT_EQ(TestSupport::ReadFile(dir / "Data.zvdf"), before);
}

// Two programs sell from one store: each sale is made on the file as it is then, so both count,
// and what the other changed meanwhile stays.
TEST(GoodsFile, TwoProgramsSellingFromOneStoreBothCount) {
  TestSupport::TempDir dir;
  const String name = PathText(dir / "Data.zvdf");
  const std::vector<TDataMem> store = {{1, u"الف", Money(12500), 10, 0}, {2, u"ب", Money(800), 4, 0},
                                       {3, u"ج", Money(1), 7, 0}};
  SaveStore(name, store);
  std::vector<TDataMem> first, second;
  LoadStore(name, first);
  LoadStore(name, second);
  first[0].Count = 2;
  DoBuy(first, name);
  second[0].Count = 3;
  second[1].Count = 1;
  DoBuy(second, name);
  std::vector<TDataMem> back;
  LoadStore(name, back);
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[0].CountEx, 5);
  EXPECT_EQ(back[1].CountEx, 3);
  EXPECT_EQ(back[2].CountEx, 7);
  EXPECT_EQ(second[0].CountEx, 5) << "the list holds the saved store";

  // Goods another program added, moved or deleted meanwhile: the sale finds its own goods.
  std::vector<TDataMem> third;
  LoadStore(name, third);
  std::vector<TDataMem> changed = {back[2], {9, u"نو", Money(5), 1, 0}, back[0]};
  SaveStore(name, changed);
  third[0].Count = 1;  // الف, now the last record
  third[1].Count = 1;  // ب, deleted by the other program
  DoBuy(third, name);
  back.clear();
  LoadStore(name, back);
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[0].Name, u"ج");
  EXPECT_EQ(back[0].CountEx, 7);
  EXPECT_EQ(back[1].Name, u"نو");
  EXPECT_EQ(back[2].Name, u"الف");
  EXPECT_EQ(back[2].CountEx, 4);
}

TEST(GoodsFile, LineTotalsRoundDownAndRefuseOverflow) {
  EXPECT_EQ(StoreLineTotal({1, u"", Currency{5000}, 0, 3}), 1);  // 3 x 0.5
  EXPECT_EQ(StoreLineTotal({1, u"", Currency{5000}, 0, -3}), -2);  // down, not toward zero
  EXPECT_EQ(StoreLineTotal({1, u"", Currency{-5000}, 0, 4}), -2);
  EXPECT_EQ(StoreLineTotal({1, u"", Money(7), 0, 0}), 0);
  EXPECT_THROW(StoreLineTotal({1, u"", Currency{INT64_MAX}, 0, 30000}), EIntOverflow);
}

TEST(GoodsFile, DeleteAndSearch) {
  auto goods = GoldenGoods();
  DeleteStoreItem(goods, 1);
  ASSERT_EQ(goods.size(), 2u);
  EXPECT_EQ(goods[1].Code, 7u);
  EXPECT_THROW(DeleteStoreItem(goods, 2), EListError);
  EXPECT_THROW(DeleteStoreItem(goods, -1), EListError);

  const TDataMem item{4120, u"Pen A12", Money(1), 1, 0};
  const std::pair<const char16_t*, bool> searches[] = {
      {u"12", true}, {u"41", true}, {u"Pen", true}, {u"pen", false}, {u"", false}, {u"99", false}};
  for (const auto& [text, match] : searches) EXPECT_EQ(StoreItemMatches(item, text), match) << ToUtf8(text);
}

TEST(GoodsFile, LivesInTheUserDataFolder) {
  const String name = [] {
    TestSupport::ScopedEnv data("XDG_DATA_HOME", "/somewhere/data");
    return DefaultStoreFileName();
  }();
  EXPECT_EQ(ToUtf8(name), "/somewhere/data/QuorvinSoftware/Tessor2/Data.zvdf");
}

}  // namespace

// Two store windows change one goods file: the dialog's add, edit and delete are made on the
// file as it is then, so neither undoes the other's sale or change.
TEST(GoodsFile, AddEditAndDeleteKeepAnotherWindowsChanges) {
  TestSupport::TempDir dir;
  const String name = PathText(dir / "Data.zvdf");
  // Names as the dialog shows them: Persian yeh, which the file stores as the Arabic one.
  SaveStore(name, {{1, u"کیف", Money(12500), 10, 0}, {2, u"دفتر", Money(800), 4, 0}, {3, u"مداد", Money(1), 7, 0}});
  auto load = [&] {
    std::vector<TDataMem> m;
    LoadStore(name, m);
    for (TDataMem& d : m) d.Name = PersianYeh(d.Name);
    return m;
  };
  std::vector<TDataMem> first = load(), second = load();

  // The second window sells; the first, still showing the old stock, changes the price.
  second[0].Count = 3;
  DoBuy(second, name);
  first[1].Count = 2;  // an order the first window has chosen
  TDataMem edited = first[0];
  edited.Price = Money(13000);
  EXPECT_EQ(ReplaceStoreItemInFile(first, name, 0, edited), 0);
  std::vector<TDataMem> back = load();
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[0].Price.Value, Money(13000).Value);
  EXPECT_EQ(back[0].CountEx, 7) << "the other window's sale kept";
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[1].Count, 2) << "the order stays on its goods";
  EXPECT_EQ(first[0].CountEx, 7);

  // A stock the edit sets itself is taken as typed.
  second = load();
  second[1].Count = 1;
  DoBuy(second, name);
  edited = first[1];
  edited.CountEx = 20;
  ReplaceStoreItemInFile(first, name, 1, edited);
  EXPECT_EQ(load()[1].CountEx, 20);

  // The second window adds goods; the first deletes goods it still lists, then adds its own.
  second = load();
  AddStoreItemToFile(second, name, {9, u"نو", Money(5), 1, 0});
  DeleteStoreItemFromFile(first, name, 2);
  EXPECT_EQ(AddStoreItemToFile(first, name, {10, u"سبد", Money(6), 2, 0}), 3);
  back = load();
  ASSERT_EQ(back.size(), 4u);
  EXPECT_EQ(back[0].Name, u"کیف");
  EXPECT_EQ(back[1].Name, u"دفتر");
  EXPECT_EQ(back[2].Name, u"نو");
  EXPECT_EQ(back[3].Name, u"سبد");
  EXPECT_EQ(first.size(), 4u);

  // Goods the other window deleted: deleting them again changes nothing, editing adds them back.
  second = load();
  std::vector<TDataMem> third = load();
  DeleteStoreItemFromFile(second, name, 2);
  DeleteStoreItemFromFile(third, name, 2);
  EXPECT_EQ(load().size(), 3u);
  third = load();
  third.push_back({9, u"نو", Money(5), 1, 0});  // as still listed by a window that missed the delete
  edited = third[3];
  edited.Price = Money(50);
  EXPECT_EQ(ReplaceStoreItemInFile(third, name, 3, edited), 3);
  back = load();
  ASSERT_EQ(back.size(), 4u);
  EXPECT_EQ(back[3].Name, u"نو");
  EXPECT_EQ(back[3].Price.Value, Money(50).Value);

  // A stock the file cannot hold is refused and nothing is written.
  const std::string before = TestSupport::ReadFile(dir / "Data.zvdf");
  edited = back[0];
  edited.CountEx = 40000;
  EXPECT_THROW(ReplaceStoreItemInFile(back, name, 0, edited), ERangeError);
  EXPECT_THROW(AddStoreItemToFile(back, name, edited), ERangeError);
  EXPECT_EQ(TestSupport::ReadFile(dir / "Data.zvdf"), before);
}

// A sale from the dialog's list, whose names show Persian yeh where the file stores the Arabic
// one, lowers the stock of its goods.
TEST(GoodsFile, ASaleFindsGoodsWhoseNamesTheDialogShowsWithPersianYeh) {
  TestSupport::TempDir dir;
  const String name = PathText(dir / "Data.zvdf");
  SaveStore(name, {{1, u"کیف", Money(12500), 10, 0}, {2, u"صندلی", Money(800), 4, 0}});
  std::vector<TDataMem> shown;
  LoadStore(name, shown);
  for (TDataMem& d : shown) d.Name = PersianYeh(d.Name);
  std::vector<TDataMem> raw;
  LoadStore(name, raw);
  ASSERT_NE(raw[0].Name, shown[0].Name) << "the file keeps the Arabic yeh";
  shown[0].Count = 2;
  shown[1].Count = 1;
  DoBuy(shown, name);
  std::vector<TDataMem> back;
  LoadStore(name, back);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].CountEx, 8);
  EXPECT_EQ(back[1].CountEx, 3);
}
