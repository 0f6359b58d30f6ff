// The search bar's small controls: the graphic button (toggle, groups, drop-down part, derived
// disabled glyph) and the self-drawn check box (clicks, Space, accelerator, read-only).
#include <vector>

#include "grid/core/SearchControls.h"
#include "platform/ui/Panels.h"
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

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
  f.Click(b, b->Width() - 5);
  EXPECT_EQ(drops, 1);
  EXPECT_EQ(clicks, 0);
  f.Click(b, 5);
  EXPECT_EQ(clicks, 1);
}

TEST(SearchButton, DisabledGlyphIsAGreyCopy) {
  TPanelForm f;
  TVurAzurButton* b = f.Button(0);
  TBitmap g;
  g.SetPixelFormat(pf24bit);
  g.SetSize(4, 4);
  const TColor colours[] = {clRed, clBlack, clWhite, TColor(RGB(10, 200, 90))};
  for (Integer y = 0; y < 4; ++y)
    for (Integer x = 0; x < 4; ++x) g.Canvas()->SetPixels(x, y, colours[(x + y) % 4]);
  b->SetGlyph(&g);
  TBitmap* d = b->GlyphDisabled();
  ASSERT_EQ(d->Width(), 4);
  for (Integer y = 0; y < 4; ++y)
    for (Integer x = 0; x < 4; ++x) {
      const COLORREF c = ColorToRGB(d->Canvas()->Pixels(x, y));
      EXPECT_EQ(GetRValue(c), GetGValue(c));
      EXPECT_EQ(GetGValue(c), GetBValue(c));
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
  PressKeys(VK_RETURN, TShiftState{ssCtrl});
  EXPECT_EQ(ret, 1);
  EXPECT_EQ(ctrlRet, 1);
  EXPECT_EQ(e->Text(), u"ab");
}
