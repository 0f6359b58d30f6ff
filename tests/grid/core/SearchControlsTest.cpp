// The search bar's small controls: the graphic button (toggle, groups, drop-down part, derived
// disabled glyph) and the self-drawn check box (clicks, Space, accelerator, read-only).
#include <vector>

#include "grid/core/SearchControls.h"
#include "platform/graphics/Graphics.h"
#include "tests/support/DesktopThemeCalls.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TestSupport.h"
#include "platform/ui/Panels.h"
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

// A shown form whose panel is the parent of the controls under test. The form owns the panel and
// the buttons made here, so the destructor frees them together, and a test must not free the form
// itself.
struct TPanelForm {
  TForm* Form;
  TPanel* Panel;
  TPanelForm() {
    Form = new TForm(nullptr);
    Form->SetBounds(40, 40, 400, 200);
    Panel = new TPanel(Form);
    Panel->SetParent(Form);
    Panel->SetBounds(0, 0, 380, 160);
    ShowAndActivate(Form);
  }
  ~TPanelForm() { TObject::Free(Form); }
  TVurAzurButton* Button(Integer Left, Integer Group = 0) {
    auto* b = new TVurAzurButton(Form);
    b->SetParent(Panel);
    b->SetBounds(Left, 10, 60, 23);
    b->SetGroupIndex(Group);
    return b;
  }
  // A click on a windowless button goes to its parent's window at the button's place.
  void Click(TControl* C, Integer X = 5, Integer Y = 5) {
    // X and Y count from the control's corner and are shifted into panel coordinates: a button at
    // (70, 10) with the default offsets is clicked at (75, 15).
    const LPARAM at = MAKELPARAM(C->Left() + X, C->Top() + Y);
    SendMessage(Panel->Handle(), WM_MOUSEMOVE, 0, at);
    SendMessage(Panel->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessage(Panel->Handle(), WM_LBUTTONUP, 0, at);
    Pump(1);
  }
};

}  // namespace

TEST(SearchButton, DownRules) {
  TPanelForm f;
  TVurAzurButton* plain = f.Button(0);
  plain->SetDown(true);
  EXPECT_FALSE(plain->Down());  // no group, no toggle: never down

  TVurAzurButton* toggle = f.Button(70);
  // The check style toggles without any group: the first click puts it down, the second lifts it,
  // and OnClick fires both times.
  toggle->SetStyle(tasCheck);
  Integer clicks = 0;
  toggle->OnClick = [&](TObject*) { ++clicks; };
  f.Click(toggle);
  EXPECT_TRUE(toggle->Down());
  f.Click(toggle);
  EXPECT_FALSE(toggle->Down());
  EXPECT_EQ(clicks, 2);

  TVurAzurButton* a = f.Button(140, 1);
  TVurAzurButton* b = f.Button(210, 1);
  f.Click(a);
  EXPECT_TRUE(a->Down());
  f.Click(a);  // a grouped button stays down without AllowAllUp
  EXPECT_TRUE(a->Down());
  f.Click(b);  // another of the group takes over
  EXPECT_TRUE(b->Down());
  EXPECT_FALSE(a->Down());
  // With AllowAllUp set, a click on the button that is down may lift it, leaving the whole group
  // up.
  b->SetAllowAllUp(true);
  f.Click(b);
  EXPECT_FALSE(b->Down());
}

TEST(SearchButton, DropDownPartFiresNoClick) {
  TPanelForm f;
  TVurAzurButton* b = f.Button(0);
  b->SetDropDownButton(true);
  Integer clicks = 0, drops = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  b->OnDropDown = [&](TObject*) { ++drops; };
  // The button is 60 wide, so this lands at x = 55, in the drop-down part; the later click at x =
  // 5 lands on the face.
  f.Click(b, b->Width() - 5);
  EXPECT_EQ(drops, 1);
  EXPECT_EQ(clicks, 0);
  f.Click(b, 5);
  EXPECT_EQ(clicks, 1);
}

namespace {

// Notes where it would open instead of running the menu.
class TNotedMenu : public TPopupMenu {
 public:
  using TPopupMenu::TPopupMenu;
  // The base method would run the menu and wait for a choice, which would stall the test.
  void Popup(Integer X, Integer Y) override { At.push_back(TPoint(X, Y)); }
  std::vector<TPoint> At;
};

}  // namespace

TEST(SearchButton, TheDropDownPartOpensItsMenuUnderTheButton) {
  TPanelForm f;
  TVurAzurButton* b = f.Button(30);
  b->SetDropDownButton(true);
  auto* menu = new TNotedMenu(f.Form);
  b->SetDropDownMenu(menu);
  Integer clicks = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  f.Click(b, b->Width() - 4);
  ASSERT_EQ(menu->At.size(), 1u);
  // The menu is placed in screen coordinates at the button's bottom left corner: (0, 23) in the
  // button's own, as it is 23 high.
  EXPECT_EQ(menu->At[0], b->ClientToScreen(TPoint(0, b->Height())));
  EXPECT_EQ(clicks, 0);
  f.Click(b, 5);  // the face clicks, no menu
  EXPECT_EQ(menu->At.size(), 1u);
  EXPECT_EQ(clicks, 1);
  // The menu is freed ahead of the form that owns it, to show that the button forgets it. A stale
  // pointer would be used by the click that follows.
  TObject::Free(menu);
  EXPECT_EQ(b->DropDownMenu(), nullptr);
  f.Click(b, b->Width() - 4);  // nothing left to open
}

TEST(SearchButton, ADoubleClickReportsOnlyOnAButtonThatIsDown) {
  TPanelForm f;
  TVurAzurButton* b = f.Button(0);
  b->SetStyle(tasCheck);
  Integer doubles = 0;
  b->OnDblClick = [&](TObject*) { ++doubles; };
  const LPARAM at = MAKELPARAM(b->Left() + 5, b->Top() + 5);
  // The double click message is sent alone, without the press and release that come before it in
  // real use. Those would toggle the button, and the test needs Down to be exactly what it set.
  SendMessage(f.Panel->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  EXPECT_EQ(doubles, 0);
  b->SetDown(true);
  SendMessage(f.Panel->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  EXPECT_EQ(doubles, 1);
}

// The check box in the visual style (a 14-pixel box in twelve states) where the table can draw
// it, and the classic frame where it cannot; the pictures go to the test output.
TEST(SearchCheckBox, ThemedInTwelveStatesElseClassic) {
  TPanelForm f;
  auto* c = new TDedIzodiVor(f.Form);
  c->SetParent(f.Panel);
  c->SetBounds(10, 60, 120, 20);
  c->SetCaption(u"\u062D\u0633\u0627\u0633 \u0628\u0647 \u062D\u0631\u0648\u0641");
  Pump();
  // Paints the check box into a bitmap of its own size, handling pending messages first so that
  // state changes have settled.
  auto shot = [&] {
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf32bit);
    b->SetSize(c->Width(), c->Height());
    Pump();
    c->PaintTo(b->Canvas(), 0, 0);
    return b;
  };
  auto differ = [](TBitmap* A, TBitmap* B) {
    return GoldenImage::Compare(GoldenImage::PictureOf(A), GoldenImage::PictureOf(B), 0).Pixels;
  };
  // Declared outside the block so that it outlives the installation that points to it; once the
  // block ends, the drawing falls back to the classic frame.
  TDesktopThemeCalls desktop;
  std::vector<std::unique_ptr<TBitmap>> themed;
  {
    TInstalledThemeCalls installed(&desktop);
    // Three states with four looks each fill themed in order, so picture i shows state i / 4 and
    // look i % 4: index 6 is checked and pressed.
    for (TCheckBoxState st : {cbUnchecked, cbChecked, cbGrayed}) {
      c->SetState(st);
      c->SetEnabled(true);
      themed.push_back(shot());  // normal
      c->Perform(CM_MOUSEENTER, 0, 0);
      EXPECT_TRUE(c->Hot());
      themed.push_back(shot());  // hot
      SendMessage(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 8));
      EXPECT_TRUE(c->Down());
      themed.push_back(shot());  // pressed
      // At x = 500 the pointer is far outside the 120 wide control, so the release does not toggle
      // it. The disabled picture that follows therefore still shows st.
      c->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(500, 8));  // off the box: not pressed, nothing toggles
      SendMessage(c->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(500, 8));
      c->Perform(CM_MOUSELEAVE, 0, 0);
      c->SetEnabled(false);
      themed.push_back(shot());  // disabled
    }
    // Back to unchecked and enabled, so that the classic picture taken later differs from
    // themed[0] by its drawing alone and not by its state.
    c->SetEnabled(true);
    c->SetState(cbUnchecked);
  }
  // Twelve different pictures.
  for (size_t i = 0; i < themed.size(); ++i)
    for (size_t j = i + 1; j < themed.size(); ++j) EXPECT_GT(differ(themed[i].get(), themed[j].get()), 0) << i << " " << j;
  auto sheet = std::make_unique<TBitmap>();
  sheet->SetPixelFormat(pf32bit);
  // Four columns by four rows: the themed pictures fill the first three rows, one row for each
  // state, and the classic one starts the fourth.
  sheet->SetSize(c->Width() * 4, c->Height() * 4);
  for (size_t i = 0; i < themed.size(); ++i)
    sheet->Canvas()->Draw(Integer(i % 4) * c->Width(), Integer(i / 4) * c->Height(), themed[i].get());
  auto classic = shot();  // no table
  sheet->Canvas()->Draw(0, 3 * c->Height(), classic.get());
  GoldenImage::SaveBitmapPng(sheet.get(), TestSupport::OutputPath("grid/core/search-check-box-states.png"));
  EXPECT_GT(differ(classic.get(), themed[0].get()), 0);
  // The table must be declared before its installation, since locals are destroyed in reverse
  // order and the installation has to end first. A table that offers nothing must give exactly the
  // classic picture, with no pixel different.
  TEmptyThemeCalls empty;
  TInstalledThemeCalls installed(&empty);
  EXPECT_EQ(differ(shot().get(), classic.get()), 0);
}

TEST(SearchButton, DisabledGlyphIsAGreyCopy) {
  TPanelForm f;
  TVurAzurButton* b = f.Button(0);
  TBitmap g;
  g.SetPixelFormat(pf24bit);
  g.SetSize(4, 4);
  const TColor colours[] = {clRed, clBlack, clWhite, TColor(RGB(10, 200, 90))};
  // The colours run along the diagonals, so each appears in every row; (2, 0) has index 2 and is
  // white, which the last check relies on.
  for (Integer y = 0; y < 4; ++y)
    for (Integer x = 0; x < 4; ++x) g.Canvas()->SetPixels(x, y, colours[(x + y) % 4]);
  b->SetGlyph(&g);
  TBitmap* d = b->GlyphDisabled();
  // An assertion rather than an expectation: the loops below read pixels by these dimensions.
  ASSERT_EQ(d->Width(), 4);
  for (Integer y = 0; y < 4; ++y)
    for (Integer x = 0; x < 4; ++x) {
      const COLORREF c = ColorToRGB(d->Canvas()->Pixels(x, y));
      EXPECT_EQ(GetRValue(c), GetGValue(c));
      EXPECT_EQ(GetGValue(c), GetBValue(c));
      // The grey is halved and raised by 96, so black gives 0 / 2 + 96 = 96 and white gives 127 +
      // 96 = 223. Nothing can fall outside that range.
      EXPECT_GE(GetRValue(c), 96);
      EXPECT_LE(GetRValue(c), 223);
    }
  // White: 255 / 2 + 96.
  EXPECT_EQ(GetRValue(ColorToRGB(d->Canvas()->Pixels(2, 0))), 223);
}

TEST(SearchButton, AcceleratorClicksAnEnabledButton) {
  TPanelForm f;
  TVurAzurButton* b = f.Button(0);
  b->SetCaption(u"Find &next");
  Integer clicks = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  // Sent to the form, which offers the character to its controls; 1 means one of them took it.
  // Once the button is disabled nobody does, and the result is 0.
  EXPECT_EQ(SendMessage(f.Form->Handle(), CM_DIALOGCHAR, u'n', 0), 1);
  EXPECT_EQ(clicks, 1);
  b->SetEnabled(false);
  EXPECT_EQ(SendMessage(f.Form->Handle(), CM_DIALOGCHAR, u'n', 0), 0);
  EXPECT_EQ(clicks, 1);
}

TEST(SearchCheckBox, ClicksSpaceAndAccelerator) {
  struct TCase {
    const char* Name;
    bool ReadOnly;
  };
  // Both cases go through the same three actions. The writable box goes checked, unchecked,
  // checked; the read-only one stays unchecked throughout, yet its clicks are still counted.
  for (const TCase& k : {TCase{"Writable", false}, TCase{"ReadOnly", true}}) {
    SCOPED_TRACE(k.Name);
    TPanelForm f;
    auto* c = new TDedIzodiVor(f.Form);
    EXPECT_EQ(c->Caption(), u"TDedIzodiVor");
    c->SetParent(f.Panel);
    c->SetBounds(10, 60, 120, 20);
    c->SetCaption(u"&Match case");
    c->SetTabStop(true);
    c->SetReadOnly(k.ReadOnly);
    Integer clicks = 0;
    c->OnClick = [&](TObject*) { ++clicks; };
    Pump();
    const LPARAM at = MAKELPARAM(5, 8);
    SendMessage(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessage(c->Handle(), WM_LBUTTONUP, 0, at);
    Pump(1);
    EXPECT_EQ(c->Checked(), !k.ReadOnly);
    EXPECT_EQ(clicks, 1);  // the click fires even when nothing changes
    // PressKeys reaches only the focused window, so the box needs the focus before Space is typed.
    c->SetFocus();
    Pump();
    PressKeys(VK_SPACE);
    EXPECT_FALSE(c->Checked());
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(SendMessage(f.Form->Handle(), CM_DIALOGCHAR, u'm', 0), 1);
    EXPECT_EQ(c->Checked(), !k.ReadOnly);
  }
}

TEST(SearchEdit, ReturnReportsInsteadOfBreakingTheLine) {
  TPanelForm f;
  auto* e = new TRetEdit(f.Form);
  e->SetParent(f.Panel);
  Integer ret = 0, ctrlRet = 0;
  e->OnReturn = [&](TObject*) { ++ret; };
  e->OnCtrlReturn = [&](TObject*) { ++ctrlRet; };
  e->SetFocus();
  Pump();
  TypeText(u"ab");
  PressKeys(VK_RETURN);
  // Ctrl with Return reports through OnCtrlReturn alone: ret stays at 1. The text must still be
  // "ab", so neither key left a line break behind.
  PressKeys(VK_RETURN, TShiftState{ssCtrl});
  EXPECT_EQ(ret, 1);
  EXPECT_EQ(ctrlRet, 1);
  EXPECT_EQ(e->Text(), u"ab");
}
