/*
 * Checks that an object can be asked at run time for an interface by its IID, and that string
 * lists can be created from registered names. The first test passes a TPainter to Supports; its
 * QueryInterface answers for one IID and leaves the rest to the base class. The second calls
 * InitClassesUnit before it looks up a class by name.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/classes/Interfaces.h"
#include "platform/classes/Lists.h"
#include "platform/classes/TypInfo.h"
#include "tests/support/TestSupport.h"

namespace {

struct ICellPainter : IInterface {
  static constexpr TGUID IID{0x0712BE3F, 0x5C9A, 0x4771, {0xBF, 0x71, 0x4C, 0x98, 0x7C, 0xDC, 0x39, 0xB3}};
  virtual String Paint() = 0;
};

struct IOther : IInterface {
  static constexpr TGUID IID{0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};
};

class TPainter : public TInterfacedPersistent, public ICellPainter {
 public:
  void* QueryInterface(const TGUID& IID) override {
    // The cast picks the ICellPainter part, which can lie at another address than the object
    // because TPainter has two bases.
    if (IID == ICellPainter::IID) return static_cast<ICellPainter*>(this);
    return TInterfacedPersistent::QueryInterface(IID);
  }
  String Paint() override { return u"painted"; }
};

TEST(Interfaces, SupportsFindsWhatAnObjectOffers) {
  auto painter = std::make_unique<TPainter>();
  TObject* obj = painter.get();
  ICellPainter* p = nullptr;
  ASSERT_TRUE(Supports(obj, p));
  EXPECT_EQ(p->Paint(), u"painted");
  EXPECT_TRUE(Supports(obj, IInterface::IID));
  // Starts non-null so that the check below proves a failed Supports clears it.
  IOther* o = reinterpret_cast<IOther*>(1);
  EXPECT_FALSE(Supports(obj, o));
  EXPECT_EQ(o, nullptr);

  TStringList plain;  // no interfaces at all
  EXPECT_FALSE(Supports(&plain, IInterface::IID));
  EXPECT_FALSE(Supports(nullptr, ICellPainter::IID));
}

TEST(WideStrings, ScriptsCreateThemByName) {
  InitClassesUnit();
  ASSERT_EQ(GetClass(u"TWideStringList"), TStringList::StaticClass());
  EXPECT_EQ(GetClass(u"twidestrings"), TStrings::StaticClass());
  std::unique_ptr<TObject> list(CreateObject(FindClass(u"TWideStringList")));
  auto* strings = dynamic_cast<TWideStrings*>(list.get());
  ASSERT_NE(strings, nullptr);
  strings->Add(u"سطر");
  EXPECT_EQ(strings->Count(), 1);
  // The name already stands for TStringList, so it can't be given to TList as well.
  EXPECT_THROW(RegisterClassAlias(TList::StaticClass(), u"TWideStringList"), EFilerError);
}

}  // namespace
