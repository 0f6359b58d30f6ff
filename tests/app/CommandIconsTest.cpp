// The commands' pictures: the table from command names to icons (page arrows follow the reading
// order), every icon the program carries loads at both sizes with its transparency, and in the
// invoice window every button the ribbon shows, every command of the application menu and the
// quick-access bar, and every item of the grid's and the export's menus has a picture.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "app/CommandIcons.h"
#include "app/MainWindow.h"
#include "app/Program.h"
#include "platform/graphics/Graphics.h"
#include "platform/ui/controls/Actions.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/common/Ribbon.h"
#include "tests/app/WindowTestSupport.h"

using namespace WindowTest;

namespace {

struct IconCase {
  const char16_t* Command;
  bool RightToLeft;
  const char16_t* Icon;
};

const IconCase IconCases[] = {
    {u"acNew", false, u"document-new"},
    {u"acNew", true, u"document-new"},
    {u"acOpen", true, u"document-open"},
    {u"acSave", true, u"document-save"},
    {u"acSaveAs", true, u"document-save-as"},
    {u"acPrint", true, u"document-print"},
    {u"acPreview", true, u"document-print-preview"},
    {u"acZoomIn", true, u"zoom-in"},
    {u"acZoomOut", true, u"zoom-out"},
    {u"EditCut2", true, u"edit-cut"},
    {u"mnuDelete", true, u"edit-delete"},
    {u"actPDF", true, u"x-office-document"},
    {u"actAbout", true, u"help-browser"},
    // Left to right the arrows keep their names; right to left the first page lies at the right.
    {u"acFirstPage", false, u"go-first"},
    {u"acPriorPage", false, u"go-previous"},
    {u"acNextPage", false, u"go-next"},
    {u"acLastPage", false, u"go-last"},
    {u"acFirstPage", true, u"go-last"},
    {u"acPriorPage", true, u"go-next"},
    {u"acNextPage", true, u"go-previous"},
    {u"acLastPage", true, u"go-first"},
    {u"acPageFirst", true, u"go-last"},
    {u"acPageLast", true, u"go-first"},
    // Switches show as check boxes; unknown names and case variants have no picture.
    {u"actAutoCorrect", true, u""},
    {u"actAutoMulti", false, u""},
    {u"acnew", false, u""},
    {u"", false, u""},
};

TEST(CommandIcons, EachCommandNamesItsIcon) {
  for (const IconCase& c : IconCases)
    EXPECT_EQ(U8(CommandIconName(c.Command, c.RightToLeft)), U8(c.Icon)) << U8(c.Command) << " rtl " << c.RightToLeft;
}

TEST(CommandIcons, TheListNamesEachIconOnce) {
  const auto& names = CommandIconNames();
  std::set<String> seen(names.begin(), names.end());
  EXPECT_EQ(seen.size(), names.size());
  for (const IconCase& c : IconCases)
    if (c.Icon[0]) {
      EXPECT_TRUE(seen.count(c.Icon)) << U8(c.Icon);
    }
}

// Draws image Index of List on black and on white: where the two differ the picture lets the
// background through (its soft edges at least), and it covers a good share of the square.
void ExpectAPicture(TCustomImageList* List, Integer Index, const String& Name) {
  const Integer n = List->Width();
  auto drawOn = [&](TColor Back) {
    auto b = std::make_unique<TBitmap>(n, n);
    b->SetPixelFormat(pf24bit);
    b->Canvas()->Brush()->SetColor(Back);
    b->Canvas()->FillRect(TRect(0, 0, n, n));
    List->Draw(b->Canvas(), 0, 0, Index);
    return b;
  };
  auto black = drawOn(clBlack), white = drawOn(clWhite);
  Integer seeThrough = 0, drawn = 0;
  for (Integer y = 0; y < n; ++y)
    for (Integer x = 0; x < n; ++x) {
      seeThrough += black->Canvas()->Pixels(x, y) != white->Canvas()->Pixels(x, y);
      drawn += white->Canvas()->Pixels(x, y) != clWhite;
    }
  EXPECT_GT(seeThrough, 0) << U8(Name) << " at " << n;
  EXPECT_GT(drawn, n * n / 5) << U8(Name) << " at " << n;
}

TEST(CommandIcons, EveryIconLoadsAtBothSizesWithItsTransparency) {
  for (Integer size : {SmallCommandIconSize, LargeCommandIconSize}) {
    TImageList list(size, size);
    for (const String& name : CommandIconNames()) {
      Integer index = AddCommandIcon(&list, name, size);
      ASSERT_GE(index, 0) << U8(name) << " at " << size;
      ExpectAPicture(&list, index, name);
    }
  }
}

TEST(CommandIcons, AMissingIconKeepsItsPlaceWithABlank) {
  TImageList list(16, 16);
  EXPECT_EQ(AddCommandIcon(&list, u"no-such-icon", 16), -1);
  EXPECT_EQ(AddCommandIcon(&list, u"document-new", 24), -1);  // no such size either
  EXPECT_EQ(list.Count(), 2);
  TBitmap back(16, 16);
  back.Canvas()->Brush()->SetColor(clFuchsia);
  back.Canvas()->FillRect(TRect(0, 0, 16, 16));
  list.Draw(back.Canvas(), 0, 0, 0);
  for (Integer y = 0; y < 16; ++y)
    for (Integer x = 0; x < 16; ++x) ASSERT_EQ(back.Canvas()->Pixels(x, y), clFuchsia) << x << "," << y;
  EXPECT_EQ(AddCommandIcon(&list, u"document-new", 16), 2);
}

class CommandIconsWindowTest : public WindowTestBase {
 protected:
  void SetUp() override {
    WindowTestBase::SetUp();
    TessorStartupArgument.clear();
    W.reset(new TfrmTessorMain(nullptr));
  }
  void TearDown() override {
    W.reset();
    WindowTestBase::TearDown();
  }
  // Whether Action has a picture in List.
  static bool HasImage(TBasicAction* Action, TCustomImageList* List) {
    auto* a = dynamic_cast<TCustomAction*>(Action);
    return a && List && a->ImageIndex() >= 0 && a->ImageIndex() < List->Count();
  }
  std::unique_ptr<TfrmTessorMain> W;
};

TEST_F(CommandIconsWindowTest, EveryButtonTheRibbonShowsHasAPicture) {
  TRibbon* r = W->rbn1;
  ASSERT_NE(r->Images(), nullptr);
  ASSERT_NE(r->LargeImages(), nullptr);
  EXPECT_EQ(r->Images()->Width(), SmallCommandIconSize);
  EXPECT_EQ(r->LargeImages()->Width(), LargeCommandIconSize);
  EXPECT_EQ(r->Images()->Count(), Integer(CommandIconNames().size()));
  EXPECT_EQ(r->LargeImages()->Count(), r->Images()->Count());
  Integer buttons = 0;
  for (Integer t = 0; t < r->TabCount(); ++t)
    for (Integer g = 0; g < r->Tabs(t)->GroupCount(); ++g)
      for (Integer i = 0; i < r->Tabs(t)->Groups(g)->Count(); ++i) {
        TRibbonItem* it = r->Tabs(t)->Groups(g)->Items(i);
        // Hosted boxes show themselves, switches a check box.
        if (it->Control() || it->IsCheckBox()) continue;
        ++buttons;
        TCustomImageList* list = it->Size() == risLarge ? r->LargeImages() : r->Images();
        EXPECT_TRUE(HasImage(it->Action(), list)) << U8(it->Action()->Name());
      }
  EXPECT_GE(buttons, 25);
  for (Integer i = 0; i < r->QuickAccessCount(); ++i)
    EXPECT_TRUE(HasImage(r->QuickAccessItems(i)->Action(), r->Images())) << i;
  EXPECT_TRUE(HasImage(r->HelpAction(), r->Images()));
  EXPECT_TRUE(HasImage(r->OptionAction(), r->Images()));
  // The application menu's commands.
  for (const char16_t* n : {u"acNew", u"acOpen", u"acSave", u"acSaveAs", u"acExit"})
    EXPECT_TRUE(HasImage(W->Action(n), r->Images())) << U8(n);
  // The window reads right to left: the first page's arrow is the theme's "last".
  const auto& names = CommandIconNames();
  EXPECT_EQ(U8(names.at(size_t(W->Action(u"acPageFirst")->ImageIndex()))), "go-last");
}

TEST_F(CommandIconsWindowTest, EveryItemOfTheGridsAndTheExportMenuHasAPicture) {
  for (const char16_t* menuName : {u"AdvPopupMenu1", u"mnuExport"}) {
    auto* menu = dynamic_cast<TPopupMenu*>(W->FindComponent(menuName));
    ASSERT_NE(menu, nullptr) << U8(menuName);
    ASSERT_NE(menu->Images(), nullptr);
    // The grid's menu opens as the right-to-left grid context menu is laid out, no letters
    // underlined by the platform.
    if (String(menuName) == u"AdvPopupMenu1") {
      EXPECT_EQ(menu->Alignment(), paRight);
      EXPECT_EQ(menu->AutoHotkeys(), maManual);
    }
    TMenuItem* items = menu->Items();
    ASSERT_GT(items->Count(), 0);
    for (Integer i = 0; i < items->Count(); ++i) {
      TMenuItem* it = items->Items(i);
      EXPECT_GE(it->ImageIndex(), 0) << U8(it->Name());
      EXPECT_LT(it->ImageIndex(), menu->Images()->Count()) << U8(it->Name());
    }
  }
  // Commands added after the window was built get theirs on another call, and the lists are
  // not made twice (the page commands are made in code, so one stands in for a late one).
  auto* late = dynamic_cast<TAction*>(W->FindComponent(u"acNextPage"));
  ASSERT_NE(late, nullptr);
  late->SetImageIndex(-1);
  Integer lists = 0;
  for (Integer i = 0; i < W->ComponentCount(); ++i) lists += dynamic_cast<TCustomImageList*>(W->Components(i)) != nullptr;
  AttachCommandIcons(W.get(), W->rbn1, true);
  Integer after = 0;
  for (Integer i = 0; i < W->ComponentCount(); ++i) after += dynamic_cast<TCustomImageList*>(W->Components(i)) != nullptr;
  EXPECT_EQ(after, lists);
  EXPECT_EQ(U8(CommandIconNames().at(size_t(late->ImageIndex()))), "go-previous");
}

}  // namespace
