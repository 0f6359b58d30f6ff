// The ribbon, built as the invoice window builds it (four Persian tabs, groups of actions,
// check and radio actions, hosted boxes, the application menu with recent files and an option
// item, the quick-access bar and the help button), driven by clicks and keys: tabs switch and
// show their controls, buttons run their actions, the application menu reports the recent file
// chosen, and Alt shows key tips that choose tabs and commands; buttons, the quick-access bar,
// the help button and the application menu show their actions' pictures. Its pictures go to the
// test output folder to look at.
#include <gtest/gtest.h>

#include "platform/graphics/Graphics.h"
#include "platform/ui/controls/Actions.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/common/Ribbon.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

using namespace UiTest;

TPoint Centre(const TRect& R) { return TPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2); }

void SaveRibbonPng(TWinControl* Control, const std::string& Name, std::unique_ptr<TBitmap>* Keep = nullptr) {
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetPixelFormat(pf32bit);
  bmp->SetSize(Control->Width(), Control->Height());
  Control->PaintTo(bmp->Canvas(), 0, 0);
  TPngImage png;
  png.Assign(bmp.get());
  png.SaveToFile(FromUtf8(TestSupport::OutputPath("platform/ui/" + Name).string()));
  if (Keep) *Keep = std::move(bmp);
}

class ScopedRibbonMenuHook {
 public:
  explicit ScopedRibbonMenuHook(TMenuLoopHook Hook) : FOld(SetMenuLoopHook(std::move(Hook))) {}
  ~ScopedRibbonMenuHook() { SetMenuLoopHook(std::move(FOld)); }
  ScopedRibbonMenuHook(const ScopedRibbonMenuHook&) = delete;
  ScopedRibbonMenuHook& operator=(const ScopedRibbonMenuHook&) = delete;

 private:
  TMenuLoopHook FOld;
};

struct RibbonTest : public ::testing::Test {
  TForm* Form = nullptr;
  TRibbon* Ribbon = nullptr;
  TActionList* List = nullptr;
  TEdit *PriceUnit = nullptr, *Top = nullptr, *Zoom = nullptr;
  std::vector<String> Log;
  std::map<String, TAction*> A;

  TAction* Act(const String& Name, const String& Caption, TShortCut Sc = 0) {
    auto* a = new TAction(Form);
    a->SetName(Name);
    a->SetCaption(Caption);
    a->SetShortCut(Sc);
    a->SetActionList(List);
    a->OnExecute = [this, Name](TObject*) { Log.push_back(Name); };
    A[Name] = a;
    return a;
  }
  TEdit* Box(const String& Name, Integer Width) {
    auto* e = new TEdit(Form);
    e->SetName(Name);
    e->SetWidth(Width);
    return e;
  }

  void SetUp() override {
    StrayBoxes().clear();
    Form = new TForm(Application);
    Form->SetBorderStyle(bsSingle);
    Form->SetBiDiMode(bdRightToLeft);
    Form->Font()->SetName(u"Tahoma");
    Form->Font()->SetSize(8);
    Form->SetClientWidth(780);  // the test screen is 800 wide
    Form->SetClientHeight(300);
    List = new TActionList(Form);
    Ribbon = new TRibbon(Form);
    Ribbon->SetParent(Form);
    Ribbon->SetAlign(alTop);
    Ribbon->SetCaption(u"تسور");
    Ribbon->SetApplicationMenuCaption(u"آخرین پرونده ها");

    TRibbonTab* home = Ribbon->AddTab(u"خانه");
    TRibbonGroup* edit = home->AddGroup(u"ویرایش");
    for (auto [n, c] : std::vector<std::pair<String, String>>{{u"EditCut1", u"برش"}, {u"EditCopy1", u"رونوشت"},
                                                              {u"EditPaste1", u"چسباندن"}, {u"EditSelectAll1", u"انتخاب همه"},
                                                              {u"EditUndo1", u"بر گشت"}, {u"EditDelete1", u"حذف"}})
      edit->AddAction(Act(n, c), risSmall);
    TRibbonGroup* file = home->AddGroup(u"پرونده");
    file->AddAction(Act(u"acNew", u"جديد", 16462));
    file->AddAction(Act(u"acOpen", u"فراخواني", 16463));
    file->AddAction(Act(u"acSave", u"ذخيره", 16467));
    file->AddAction(Act(u"acSaveAs", u"ذخيره در ..."));
    home->AddGroup(u"خرید")->AddAction(Act(u"actBank", u"انبار"));

    TRibbonTab* print = Ribbon->AddTab(u"چاپ");
    TRibbonGroup* pg = print->AddGroup(u"چاپ");
    pg->AddAction(Act(u"acPreview", u"پيش نمايش"));
    pg->AddAction(Act(u"acPrint", u"چاپ", 16464));
    TRibbonGroup* size = print->AddGroup(u"اندازه صفحه");
    for (auto n : {u"actPageA4", u"actPageA5"}) {
      TAction* a = Act(n, String(n).substr(7));
      a->SetGroupIndex(1);
      a->SetAutoCheck(true);
      size->AddAction(a);
    }
    A[u"actPageA4"]->SetChecked(true);
    TRibbonGroup* exp = print->AddGroup(u"صادر کردن");
    for (auto n : {u"XLS", u"RTF", u"GIF", u"BMP", u"JPG", u"HTML", u"PDF"}) exp->AddAction(Act(String(u"act") + n, n), risSmall);

    TRibbonTab* settings = Ribbon->AddTab(u"تنظیمات");
    TRibbonGroup* sg = settings->AddGroup(u"تنظیمات");
    for (auto [n, c] : std::vector<std::pair<String, String>>{{u"actAutoCorrect", u"تصحیح خودکار"},
                                                              {u"actShowPeresent", u"نمایش درصد در تسور"},
                                                              {u"actAutoMulti", u"ضرب خودکار ردیفها"}}) {
      TAction* a = Act(n, c);
      a->SetAutoCheck(true);
      a->SetChecked(true);
      sg->AddAction(a, risSmall);
    }
    PriceUnit = Box(u"cmbPriceUnit", 90);
    settings->AddGroup(u"پیش فرض")->AddControl(PriceUnit, u"واحد پول");
    TRibbonGroup* margins = settings->AddGroup(u"حاشیه ها");
    Top = Box(u"spnTop", 50);
    margins->AddControl(Top, u"بالا");
    margins->AddControl(Box(u"spnBotton", 50), u"پایین");
    margins->AddControl(Box(u"spnLeft", 50), u"چپ");

    TRibbonTab* view = Ribbon->AddTab(u"نمایش");
    TRibbonGroup* vg = view->AddGroup(u"اندازه نمایش");
    for (auto [n, c] : std::vector<std::pair<String, String>>{{u"acExitPreview", u"بازگشت"}, {u"acZoomOut", u"كوچكنمايي"},
                                                              {u"acSWidth", u"پهناي صفحه"}, {u"acSHeight", u"تمام صفحه"},
                                                              {u"acZoomIn", u"بزرگنمايي"}})
      vg->AddAction(Act(n, c));
    Zoom = Box(u"cbb1", 70);
    vg->AddControl(Zoom, u"");

    for (auto n : {u"acNew", u"acOpen", u"acSave", u"acSaveAs"}) Ribbon->AddApplicationMenuAction(A[n]);
    Ribbon->AddApplicationMenuAction(Act(u"acExit", u"خروج"));
    Ribbon->SetOptionAction(Act(u"actAbout", u"درباره نرم افزار"));
    Ribbon->SetHelpAction(A[u"actAbout"]);
    for (auto n : {u"acNew", u"acOpen", u"acSave", u"acPreview", u"acPrint"}) Ribbon->AddQuickAccessAction(A[n]);
    ShowAndActivate(Form);
    Pump();
  }
  void TearDown() override {
    Form->Free();
    Pump(1);
    EXPECT_TRUE(StrayBoxes().empty());
  }
  TRibbonItem* Item(Integer Tab, Integer Group, Integer Index) { return Ribbon->Tabs(Tab)->Groups(Group)->Items(Index); }
};

TEST_F(RibbonTest, TabsSwitchOnAClickAndShowTheirControls) {
  Integer changes = 0;
  Ribbon->OnTabChange = [&](TObject*) { ++changes; };
  EXPECT_EQ(Ribbon->TabIndex(), 0);
  EXPECT_FALSE(PriceUnit->Visible());
  Ribbon->Layout();
  // Right to left: the first tab is right of the second, the application button rightmost.
  EXPECT_GT(Ribbon->Tabs(0)->BoundsRect().Left, Ribbon->Tabs(1)->BoundsRect().Left);
  EXPECT_GT(Ribbon->ApplicationButtonRect().Left, Ribbon->Tabs(0)->BoundsRect().Left);
  EXPECT_LT(Ribbon->HelpButtonRect().Right, Ribbon->Tabs(3)->BoundsRect().Left);
  ClickAt(Ribbon, Centre(Ribbon->Tabs(2)->BoundsRect()));
  EXPECT_EQ(Ribbon->TabIndex(), 2);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(PriceUnit->Visible());
  EXPECT_TRUE(Top->Visible());
  // The hosted box sits inside its group, its caption on the reading side.
  TRect g = Ribbon->Tabs(2)->Groups(1)->BoundsRect();
  EXPECT_GE(PriceUnit->Left(), g.Left);
  EXPECT_LE(PriceUnit->Left() + PriceUnit->Width(), g.Right);
  EXPECT_LT(PriceUnit->Left(), Item(2, 1, 0)->BoundsRect().Right - 40);
  ClickAt(Ribbon, Centre(Ribbon->Tabs(3)->BoundsRect()));
  EXPECT_FALSE(PriceUnit->Visible());
  EXPECT_TRUE(Zoom->Visible());
  EXPECT_TRUE(Item(0, 1, 0)->BoundsRect().IsEmpty());  // items of hidden tabs have no place
}

TEST_F(RibbonTest, ButtonsRunTheirActionsAndShowTheirState) {
  ClickAt(Ribbon, Centre(Item(0, 1, 2)->BoundsRect()));  // acSave
  A[u"acNew"]->SetEnabled(false);
  ClickAt(Ribbon, Centre(Item(0, 1, 0)->BoundsRect()));  // disabled: nothing
  EXPECT_EQ(Log, std::vector<String>{u"acSave"});
  // Radio pair and check boxes.
  ClickAt(Ribbon, Centre(Ribbon->Tabs(1)->BoundsRect()));
  ClickAt(Ribbon, Centre(Item(1, 1, 1)->BoundsRect()));
  EXPECT_TRUE(A[u"actPageA5"]->Checked());
  EXPECT_FALSE(A[u"actPageA4"]->Checked());
  ClickAt(Ribbon, Centre(Ribbon->Tabs(2)->BoundsRect()));
  EXPECT_TRUE(Item(2, 0, 1)->IsCheckBox());
  ClickAt(Ribbon, Centre(Item(2, 0, 1)->BoundsRect()));
  EXPECT_FALSE(A[u"actShowPeresent"]->Checked());
  // Quick-access bar and the help button.
  Log.clear();
  ClickAt(Ribbon, Centre(Ribbon->QuickAccessItems(4)->BoundsRect()));
  ClickAt(Ribbon, Centre(Ribbon->HelpButtonRect()));
  EXPECT_EQ(Log, (std::vector<String>{u"acPrint", u"actAbout"}));
  // A caption change shows at once (the action tells the ribbon).
  A[u"acPrint"]->SetCaption(u"چاپ تسور");
  EXPECT_EQ(Ribbon->QuickAccessItems(4)->Caption(), u"چاپ تسور");
  // An action that goes leaves an empty, harmless button.
  A[u"acOpen"]->Free();
  ClickAt(Ribbon, Centre(Ribbon->QuickAccessItems(1)->BoundsRect()));
  EXPECT_EQ(Log.size(), 2u);
}

TEST_F(RibbonTest, TheApplicationMenuListsCommandsRecentFilesAndTheOptionItem) {
  for (auto f : {u"/home/u/a.zvt", u"/home/u/b.zvt", u"/home/u/c.zvt"}) Ribbon->RecentItems()->Add(f);
  String chosen;
  Integer chosenIndex = -1;
  Ribbon->OnRecentItemClick = [&](TObject*, const String& F, Integer I) {
    chosen = F;
    chosenIndex = I;
  };
  std::vector<String> captions;
  TRect menuRect;
  {
    ScopedRibbonMenuHook hook([&](TMenuWindow* w) {
      for (Integer i = 0; i < w->ParentItem()->Count(); ++i) captions.push_back(w->ParentItem()->Items(i)->Caption());
      GetWindowRect(w->Handle(), &menuRect);
      // Down to the second recent file (newest first): five commands, a line, the heading.
      for (Integer i = 0; i < 8; ++i) PressKey(VK_DOWN);
      PressKey(VK_RETURN);
    });
    ClickAt(Ribbon, Centre(Ribbon->ApplicationButtonRect()));
  }
  Pump();
  EXPECT_EQ(captions, (std::vector<String>{u"جديد", u"فراخواني", u"ذخيره", u"ذخيره در ...", u"خروج", u"-",
                                           u"آخرین پرونده ها", u"&1  /home/u/c.zvt", u"&2  /home/u/b.zvt",
                                           u"&3  /home/u/a.zvt", u"-", u"درباره نرم افزار"}));
  EXPECT_EQ(chosen, u"/home/u/b.zvt");
  EXPECT_EQ(chosenIndex, 1);
  // Right to left: the menu hangs from the button's right edge.
  TPoint br = Ribbon->ClientToScreen(TPoint(Ribbon->ApplicationButtonRect().Right, Ribbon->ApplicationButtonRect().Bottom));
  EXPECT_EQ(menuRect.Right, br.X);
  EXPECT_EQ(menuRect.Top, br.Y);
  // Choosing a command runs its action.
  Log.clear();
  {
    ScopedRibbonMenuHook hook([&](TMenuWindow*) {
      PressKey(VK_DOWN);
      PressKey(VK_RETURN);
    });
    Ribbon->ShowApplicationMenu();
  }
  Pump();
  EXPECT_EQ(Log, std::vector<String>{u"acNew"});
}

TEST_F(RibbonTest, AltShowsKeyTipsThatChooseTabsAndCommands) {
  PressKey(VK_MENU);
  EXPECT_EQ(Ribbon->KeyTipLevel(), rktTabs);
  TypeText(u"چ");  // the print tab
  EXPECT_EQ(Ribbon->TabIndex(), 1);
  EXPECT_EQ(Ribbon->KeyTipLevel(), rktItems);
  std::unique_ptr<TBitmap> shot;
  SaveRibbonPng(Form, "ribbon-keytips-rtl.png");
  TypeText(u"2");  // its second command
  EXPECT_EQ(Ribbon->KeyTipLevel(), rktNone);
  EXPECT_EQ(Log, std::vector<String>{u"acPrint"});
  // Escape goes back a level, then out; the keys meanwhile type nothing anywhere.
  PressKey(VK_MENU);
  TypeText(u"ت");
  EXPECT_EQ(Ribbon->TabIndex(), 2);
  PressKey(VK_ESCAPE);
  EXPECT_EQ(Ribbon->KeyTipLevel(), rktTabs);
  PressKey(VK_ESCAPE);
  EXPECT_EQ(Ribbon->KeyTipLevel(), rktNone);
  // A key tip of a hosted box focuses it.
  PressKey(VK_MENU);
  TypeText(u"ت");
  TypeText(u"4");
  EXPECT_TRUE(PriceUnit->Focused());
  TypeText(u"ریال");
  EXPECT_EQ(PriceUnit->Text(), u"ریال");
  // Alt with another key is no key-tip press; a quick-access tip runs its command.
  PressKey('N', TShiftState{ssAlt});
  EXPECT_EQ(Ribbon->KeyTipLevel(), rktNone);
  Log.clear();
  PressKey(VK_MENU);
  TypeText(u"3");
  EXPECT_EQ(Log, std::vector<String>{u"acSave"});
}

TEST_F(RibbonTest, ButtonsShowTheirActionsPicturesAtTheirSize) {
  // Solid squares: red small pictures, green large ones.
  auto solid = [&](Integer Size, TColor Colour) {
    auto* l = new TImageList(Form);
    l->SetWidth(Size);
    l->SetHeight(Size);
    TBitmap b(Size, Size);
    b.Canvas()->Brush()->SetColor(Colour);
    b.Canvas()->FillRect(TRect(0, 0, Size, Size));
    l->Add(&b, nullptr);
    return l;
  };
  TImageList* small = solid(16, clRed);
  TImageList* large = solid(32, clLime);
  for (auto n : {u"acNew", u"EditCut1", u"actAbout"}) A[n]->SetImageIndex(0);
  Ribbon->SetImages(small);
  Ribbon->SetLargeImages(large);
  auto shoot = [&] {
    std::unique_ptr<TBitmap> shot;
    Ribbon->Repaint();
    SaveRibbonPng(Ribbon, "ribbon-pictures-rtl.png", &shot);
    return shot;
  };
  auto colourAt = [](TBitmap* B, TPoint P) { return B->Canvas()->Pixels(P.X, P.Y); };
  // A large button's picture under its top edge, a small one's at the reading side, centred.
  auto largeAt = [&](TRibbonItem* It) { return TPoint(Centre(It->BoundsRect()).X, It->BoundsRect().Top + 20); };
  auto smallAt = [&](TRibbonItem* It) {
    TRect r = It->BoundsRect();
    return TPoint(r.Right - 12, r.Top + 10 + (r.Height() - 16) / 2 - 2);
  };
  auto shot = shoot();
  EXPECT_EQ(colourAt(shot.get(), largeAt(Item(0, 1, 0))), clLime);  // acNew, large
  EXPECT_EQ(colourAt(shot.get(), smallAt(Item(0, 0, 0))), clRed);   // EditCut1, small
  EXPECT_NE(colourAt(shot.get(), smallAt(Item(0, 0, 1))), clRed);   // EditCopy1: its tile
  EXPECT_EQ(colourAt(shot.get(), Centre(Ribbon->QuickAccessItems(0)->BoundsRect())), clRed);
  EXPECT_EQ(colourAt(shot.get(), Centre(Ribbon->HelpButtonRect())), clRed);
  // Without large pictures a large button shows the small one.
  large->Free();
  EXPECT_EQ(Ribbon->LargeImages(), nullptr);
  shot = shoot();
  EXPECT_EQ(colourAt(shot.get(), largeAt(Item(0, 1, 0))), clRed);
  // The application menu shows the small pictures.
  TCustomImageList* menuImages = nullptr;
  {
    ScopedRibbonMenuHook hook([&](TMenuWindow* w) {
      menuImages = w->ParentItem()->GetParentMenu()->Images();
      PressKey(VK_ESCAPE);
    });
    Ribbon->ShowApplicationMenu();
  }
  Pump();
  EXPECT_EQ(menuImages, small);
}

TEST_F(RibbonTest, APersianRibbonLooksRight) {
  A[u"acSaveAs"]->SetEnabled(false);
  std::unique_ptr<TBitmap> home, settings;
  Ribbon->Repaint();
  SaveRibbonPng(Ribbon, "ribbon-home-rtl.png", &home);
  ClickAt(Ribbon, Centre(Ribbon->Tabs(2)->BoundsRect()));
  Ribbon->Repaint();
  SaveRibbonPng(Form, "ribbon-settings-rtl.png", &settings);
  ClickAt(Ribbon, Centre(Ribbon->Tabs(1)->BoundsRect()));
  SaveRibbonPng(Ribbon, "ribbon-print-rtl.png");
  // The application button (the accent colour) is at the right end of the tab row.
  auto accentAt = [&](Integer x, Integer y) {
    TColor c = home->Canvas()->Pixels(x, y);
    return GetBValue(c) > 150 && GetRValue(c) < 40;
  };
  TRect app = Ribbon->ApplicationButtonRect();
  EXPECT_GT(app.Left, Ribbon->Width() / 2);
  EXPECT_TRUE(accentAt(app.Left + 4, (app.Top + app.Bottom) / 2));
  EXPECT_FALSE(accentAt(10, (app.Top + app.Bottom) / 2));
}

}  // namespace
