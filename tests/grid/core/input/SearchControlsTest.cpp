// The search bar's small controls: the graphic button (toggle, groups, drop-down part, derived
// disabled glyph) and the self-drawn check box (clicks, Space, accelerator, read-only).
#include <vector>

#include "grid/core/input/SearchControls.h"
#include "platform/graphics/Graphics.h"
#include "tests/support/DesktopThemeCalls.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TestSupport.h"
#include "platform/ui/standard/Panels.h"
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

// The hot look follows the pointer after a release: a press dragged off the button and let go
// there leaves it plain; a press that came back onto it leaves it hot.
TEST(SearchButton, TheHotLookFollowsThePointerAfterARelease) {
  TPanelForm f;
  TVurAzurButton* b = f.Button(10);
  std::vector<String> log;
  b->OnMouseEnter = [&](TObject*) { log.push_back(u"enter"); };
  b->OnMouseLeave = [&](TObject*) { log.push_back(u"leave"); };
  const HWND panel = f.Panel->Handle();
  auto at = [&](Integer X, Integer Y) {
    const TPoint sp = f.Panel->ClientToScreen(TPoint(X, Y));
    SetCursorPos(sp.X, sp.Y);
    return MAKELPARAM(X, Y);
  };
  SendMessage(panel, WM_MOUSEMOVE, 0, at(20, 20));
  ASSERT_TRUE(b->MouseInControl());
  SendMessage(panel, WM_LBUTTONDOWN, MK_LBUTTON, at(20, 20));
  SendMessage(panel, WM_MOUSEMOVE, MK_LBUTTON, at(200, 100));
  SendMessage(panel, WM_LBUTTONUP, 0, at(200, 100));
  Pump(1);
  EXPECT_FALSE(b->MouseInControl());
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), u"leave");
  // Pressed outside, released over the button: hot.
  SendMessage(panel, WM_LBUTTONDOWN, MK_LBUTTON, at(20, 20));
  SendMessage(panel, WM_MOUSEMOVE, MK_LBUTTON, at(200, 100));
  SendMessage(panel, WM_MOUSEMOVE, MK_LBUTTON, at(25, 15));
  SendMessage(panel, WM_LBUTTONUP, 0, at(25, 15));
  Pump(1);
  EXPECT_TRUE(b->MouseInControl());
  // Disabled under the pointer it is plain; enabled again there it is hot without a move.
  b->SetEnabled(false);
  EXPECT_FALSE(b->MouseInControl());
  b->SetEnabled(true);
  EXPECT_TRUE(b->MouseInControl());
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

namespace {

// Notes where it would open instead of running the menu.
class TNotedMenu : public TPopupMenu {
 public:
  using TPopupMenu::TPopupMenu;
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
  EXPECT_EQ(menu->At[0], b->ClientToScreen(TPoint(0, b->Height())));
  EXPECT_EQ(clicks, 0);
  f.Click(b, 5);  // the face clicks, no menu
  EXPECT_EQ(menu->At.size(), 1u);
  EXPECT_EQ(clicks, 1);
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
  auto shot = [&] { return ControlPicture(c); };
  auto differ = [](TBitmap* A, TBitmap* B) {
    return GoldenImage::Compare(GoldenImage::PictureOf(A), GoldenImage::PictureOf(B), 0).Pixels;
  };
  TDesktopThemeCalls desktop;
  std::vector<std::unique_ptr<TBitmap>> themed;
  {
    TInstalledThemeCalls installed(&desktop);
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
      c->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(500, 8));  // off the box: not pressed, nothing toggles
      SendMessage(c->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(500, 8));
      c->Perform(CM_MOUSELEAVE, 0, 0);
      c->SetEnabled(false);
      themed.push_back(shot());  // disabled
    }
    c->SetEnabled(true);
    c->SetState(cbUnchecked);
  }
  // Twelve different pictures.
  for (size_t i = 0; i < themed.size(); ++i)
    for (size_t j = i + 1; j < themed.size(); ++j) EXPECT_GT(differ(themed[i].get(), themed[j].get()), 0) << i << " " << j;
  auto sheet = std::make_unique<TBitmap>();
  sheet->SetPixelFormat(pf32bit);
  sheet->SetSize(c->Width() * 4, c->Height() * 4);
  for (size_t i = 0; i < themed.size(); ++i)
    sheet->Canvas()->Draw(Integer(i % 4) * c->Width(), Integer(i / 4) * c->Height(), themed[i].get());
  auto classic = shot();  // no table
  sheet->Canvas()->Draw(0, 3 * c->Height(), classic.get());
  GoldenImage::SaveBitmapPng(sheet.get(), TestSupport::OutputPath("grid/core/search-check-box-states.png"));
  EXPECT_GT(differ(classic.get(), themed[0].get()), 0);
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

// The button's link to an action: the whole state is copied when the action is assigned; later
// the caption, Down and the group follow the action only while the button still shows what the
// action showed; enabled and hint always follow; a click runs the action; the action list's
// image fills an empty glyph; a button released by its group unchecks its action.
TEST(SearchButton, AnActionDrivesCaptionStateGroupAndClick) {
  TPanelForm f;
  auto* list = new TActionList(f.Form);
  auto* images = new TImageList(f.Form);
  images->SetWidth(8);
  images->SetHeight(8);
  {
    TBitmap pic;
    pic.SetPixelFormat(pf32bit);
    pic.SetSize(8, 8);
    pic.Canvas()->Brush()->SetColor(clRed);
    pic.Canvas()->FillRect(TRect(0, 0, 8, 8));
    images->Add(&pic, nullptr);
  }
  list->SetImages(images);
  auto* find = new TAction(f.Form);
  find->SetActionList(list);
  find->SetCaption(u"جستجو");
  find->SetHint(u"بعدی");
  find->SetGroupIndex(3);
  find->SetChecked(true);
  find->SetImageIndex(0);
  Integer runs = 0;
  find->OnExecute = [&](TObject*) { ++runs; };
  TVurAzurButton* b = f.Button(0);
  b->SetAllowAllUp(true);
  b->SetAction(find);
  ASSERT_EQ(b->Action(), find);
  EXPECT_EQ(b->Caption(), u"جستجو");
  EXPECT_EQ(b->Hint(), u"بعدی");
  EXPECT_EQ(b->GroupIndex(), 3);
  EXPECT_TRUE(b->Down());
  EXPECT_FALSE(b->Glyph()->Empty());
  EXPECT_EQ(ColorToRGB(b->Glyph()->Canvas()->Pixels(2, 2)), ColorToRGB(clRed));
  // Followed while equal.
  find->SetCaption(u"پیدا کن");
  EXPECT_EQ(b->Caption(), u"پیدا کن");
  find->SetChecked(false);
  EXPECT_FALSE(b->Down());
  find->SetChecked(true);
  EXPECT_TRUE(b->Down());
  find->SetEnabled(false);
  EXPECT_FALSE(b->Enabled());
  find->SetEnabled(true);
  find->SetHint(u"ادامه");
  EXPECT_EQ(b->Hint(), u"ادامه");
  find->SetGroupIndex(4);
  EXPECT_EQ(b->GroupIndex(), 4);
  // A caption of the button's own stays.
  b->SetCaption(u"خودم");
  find->SetCaption(u"دیگر");
  EXPECT_EQ(b->Caption(), u"خودم");
  // A group of the button's own stays.
  b->SetGroupIndex(7);
  find->SetGroupIndex(5);
  EXPECT_EQ(b->GroupIndex(), 7);
  // Down follows while it matches the action's state: the button's own change does not reach
  // the action, and the two are in step again once the action comes to the button's state.
  b->SetDown(false);
  EXPECT_TRUE(find->Checked());
  find->SetChecked(false);
  EXPECT_FALSE(b->Down());
  find->SetChecked(true);
  EXPECT_TRUE(b->Down());
  // A click runs the action.
  f.Click(b);
  EXPECT_EQ(runs, 1);
  // A button of the same group pressed down releases this one, and its action is unchecked.
  b->SetGroupIndex(7);
  b->SetDown(true);
  EXPECT_TRUE(b->Down());
  find->SetChecked(true);
  TVurAzurButton* other = f.Button(70, 7);
  other->SetAllowAllUp(true);
  other->SetDown(true);
  EXPECT_FALSE(b->Down());
  EXPECT_FALSE(find->Checked());
  // The action freed: the button keeps what it shows.
  TObject::Free(find);
  EXPECT_EQ(b->Action(), nullptr);
  EXPECT_EQ(b->Caption(), u"خودم");
  f.Click(b);
  EXPECT_EQ(runs, 1);
}

namespace {

// A parent that paints stripes of its own: a transparent check box over it must show them.
class TStripedPanel : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;

 protected:
  void Paint() override {
    TCanvas* c = Canvas();
    c->Brush()->SetStyle(bsSolid);
    for (Integer x = 0; x < Width(); x += 8) {
      c->Brush()->SetColor((x / 8) % 2 ? TColor(0x00C0FF) : TColor(0xC06000));
      c->FillRect(TRect(x, 0, x + 8, Height()));
    }
  }
};

}  // namespace

// A transparent check box shows whatever its parent paints under it (not only the search bar's
// bands), in both reading orders, and an opaque one its own colour.
TEST(SearchCheckBox, TransparentShowsAnyParentsOwnPainting) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TPanelForm f;
    auto* striped = new TStripedPanel(f.Form);
    striped->SetParent(f.Panel);
    striped->SetBounds(20, 50, 300, 60);
    if (rtl) striped->SetBiDiMode(bdRightToLeft);
    auto* c = new TDedIzodiVor(f.Form);
    c->SetParent(striped);
    c->SetBounds(13, 20, 150, 20);
    c->SetColor(clWhite);
    c->SetCaption(u"حساس به حروف");
    c->SetTransparent(true);
    Pump();
    auto shot = [&] { return ControlPicture(c); };
    auto see = shot();
    GoldenImage::SaveBitmapPng(see.get(), TestSupport::OutputPath(rtl ? "grid/core/check-box-transparent-rtl.png"
                                                                       : "grid/core/check-box-transparent.png"));
    // The parent's stripes, at the parent's places: column x of the box is parent column x + 13.
    Integer matching = 0, white = 0;
    for (Integer x = 20; x < c->Width(); ++x) {
      const Integer px = x + c->Left();
      const TColor want = (px / 8) % 2 ? TColor(0x00C0FF) : TColor(0xC06000);
      const COLORREF got = ColorToRGB(see->Canvas()->Pixels(x, 1));
      matching += got == ColorToRGB(want);
      white += got == ColorToRGB(clWhite);
    }
    EXPECT_GT(matching, c->Width() - 20 - 4);
    EXPECT_EQ(white, 0);
    // Opaque: its own colour.
    c->SetTransparent(false);
    auto opaque = shot();
    EXPECT_EQ(ColorToRGB(opaque->Canvas()->Pixels(c->Width() / 2, 1)), ColorToRGB(clWhite));
  }
}

// The outline of a face: a plain face at rest has none of its own (only BorderColor's), a
// banded face hovered is outlined in the hot border colour or, without one, in its own colour.
TEST(SearchButton, AFaceIsOutlinedAsItsLookSays) {
  struct TCase {
    const char* Name;
    bool Hot;
    TPoint At;  // in the button
    TColor Want;
  };
  for (const TCase& k : {TCase{"PlainDownAtRest", false, TPoint(0, 11), clWhite},
                         TCase{"BandedHot", true, TPoint(30, 21), clWhite}}) {
    SCOPED_TRACE(k.Name);
    TPanelForm f;
    TVurAzurButton* b = f.Button(20, k.Hot ? 0 : 1);
    b->SetColor(clWhite);
    b->SetBorderDownColor(clRed);
    b->SetColorHot(clWhite);
    b->SetColorHotTo(clBlack);
    if (!k.Hot) b->SetDown(true);
    ASSERT_EQ(b->Down(), !k.Hot);
    if (k.Hot) {
      b->SetBorderDownColor(clNone);
      b->Perform(CM_MOUSEENTER, 0, 0);
      ASSERT_TRUE(b->MouseInControl());
    }
    auto pic = ControlPicture(f.Panel);
    EXPECT_EQ(ColorToRGB(pic->Canvas()->Pixels(b->Left() + k.At.X, b->Top() + k.At.Y)), ColorToRGB(k.Want));
  }
}

// A button that follows the system's style takes the colour set of the style's scheme again when
// the style or the system font changes; one that does not keeps its colours.
TEST(SearchButton, FollowsTheStyleWhenItChanges) {
  TPanelForm f;
  TVurAzurButton* b = f.Button(0);
  b->SetAutoThemeAdapt(true);
  const Integer look = b->Look();
  ASSERT_NE(look, 0);
  for (const UINT msg : {UINT(WM_THEMECHANGED), UINT(CM_SYSFONTCHANGED)}) {
    b->SetLook(look == 1 ? 3 : 1);
    b->Perform(msg, 0, 0);
    EXPECT_EQ(b->Look(), look);
  }
  b->SetAutoThemeAdapt(false);
  b->SetLook(look == 1 ? 3 : 1);
  b->Perform(WM_THEMECHANGED, 0, 0);
  EXPECT_NE(b->Look(), look);
}

// A press on the check box whose focus went elsewhere before the release neither toggles nor
// clicks.
TEST(SearchCheckBox, AReleaseAfterTheFocusWentDoesNothing) {
  TPanelForm f;
  auto* c = new TDedIzodiVor(f.Form);
  c->SetParent(f.Panel);
  c->SetBounds(10, 60, 120, 20);
  auto* other = new TEdit(f.Form);
  other->SetParent(f.Panel);
  other->SetBounds(10, 100, 80, 22);
  Integer clicks = 0;
  c->OnClick = [&](TObject*) { ++clicks; };
  Pump();
  const LPARAM at = MAKELPARAM(5, 8);
  SendMessage(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  ASSERT_TRUE(c->Focused());
  other->SetFocus();
  Pump();
  SendMessage(c->Handle(), WM_LBUTTONUP, 0, at);
  Pump(1);
  EXPECT_FALSE(c->Checked());
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(c->Down());
  // The next whole click counts.
  SendMessage(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessage(c->Handle(), WM_LBUTTONUP, 0, at);
  Pump(1);
  EXPECT_TRUE(c->Checked());
  EXPECT_EQ(clicks, 1);
}

// The caption of a box on the left starts 15 pixels from the control's left edge.
TEST(SearchCheckBox, TheCaptionBesideALeftBoxStartsFifteenPixelsIn) {
  TPanelForm f;
  auto* c = new TDedIzodiVor(f.Form);
  c->SetParent(f.Panel);
  c->SetBounds(10, 60, 120, 20);
  c->SetColor(clWhite);
  c->Font()->SetColor(clBlack);
  c->SetCaption(u"Hx");
  Pump();
  auto firstInk = [](TBitmap* B, Integer From) {
    for (Integer x = From; x < B->Width(); ++x)
      for (Integer y = 0; y < B->Height(); ++y)
        if (GetRValue(ColorToRGB(B->Canvas()->Pixels(x, y))) < 100) return x;
    return -1;
  };
  // Where the font's first stroke lies in a text drawn at 0.
  TBitmap ref;
  ref.SetPixelFormat(pf32bit);
  ref.SetSize(60, 20);
  ref.Canvas()->Brush()->SetColor(clWhite);
  ref.Canvas()->FillRect(TRect(0, 0, 60, 20));
  ref.Canvas()->Font()->Assign(c->Font());
  TRect r(0, 0, 60, 20);
  DrawText(ref.Canvas()->Handle(), u"Hx", 2, &r, DT_LEFT | DT_TOP | DT_SINGLELINE);
  const Integer bearing = firstInk(&ref, 0);
  ASSERT_GE(bearing, 0);
  auto pic = ControlPicture(c);
  EXPECT_EQ(firstInk(pic.get(), 15), 15 + bearing);
}

// A focused check box painted into a picture shows its focus rectangle, and the rectangle
// surrounds the caption where it is drawn: left-aligned beside a box on the left, right-aligned
// beside a box on the right.
TEST(SearchCheckBox, TheFocusRectangleSurroundsTheCaptionInAPicture) {
  for (const TAlignment align : {taLeftJustify, taRightJustify}) {
    SCOPED_TRACE(align == taLeftJustify ? "box on the left" : "box on the right");
    TPanelForm f;
    auto* c = new TDedIzodiVor(f.Form);
    c->SetParent(f.Panel);
    c->SetBounds(10, 60, 160, 24);
    c->SetColor(clWhite);
    c->Font()->SetColor(clBlack);
    c->SetAlignment(align);
    c->SetTabStop(true);
    c->SetCaption(u"Hx");
    c->SetFocus();
    Pump();
    ASSERT_TRUE(c->Focused());
    auto pic = ControlPicture(c);
    // Away from the box's 15 pixels.
    const Integer from = align == taLeftJustify ? 15 : 0, to = align == taLeftJustify ? c->Width() : c->Width() - 15;
    auto ink = [&](Integer x, Integer y) {
      const COLORREF p = ColorToRGB(pic->Canvas()->Pixels(x, y));
      return GetRValue(p) + GetGValue(p) + GetBValue(p) < 300;
    };
    // The rectangle's bottom edge: the lowest row of dots every other pixel.
    Integer edgeLeft = -1, edgeRight = -1;
    for (Integer y = c->Height() - 1; y >= 0 && edgeLeft < 0; --y) {
      std::vector<Integer> xs;
      for (Integer x = from; x < to; ++x)
        if (ink(x, y)) xs.push_back(x);
      bool dotted = xs.size() >= 6;
      for (size_t i = 1; dotted && i < xs.size(); ++i) dotted = xs[i] - xs[i - 1] == 2;
      if (dotted) edgeLeft = xs.front(), edgeRight = xs.back();
    }
    ASSERT_GE(edgeLeft, 0) << "no focus rectangle";
    // Every stroke of the caption lies inside it.
    Integer strokes = 0;
    for (Integer y = 0; y < c->Height(); ++y)
      for (Integer x = from; x < to; ++x)
        if (ink(x, y)) {
          ++strokes;
          EXPECT_GE(x, edgeLeft - 1) << x << "," << y;
          EXPECT_LE(x, edgeRight + 1) << x << "," << y;
        }
    EXPECT_GT(strokes, 20);
    if (align == taRightJustify) EXPECT_GT(edgeLeft, c->Width() / 2);
    else EXPECT_LT(edgeRight, c->Width() / 2);
  }
}

// A button without a caption draws its glyph at the top-left corner of the room inside its face,
// in both reading orders.
TEST(SearchButton, AGlyphWithoutACaptionStandsAtTheTopLeft) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TPanelForm f;
    if (rtl) f.Panel->SetBiDiMode(bdRightToLeft);
    TVurAzurButton* b = f.Button(40);
    b->SetBounds(40, 10, 40, 30);
    b->SetShowCaption(false);
    TBitmap g;
    g.SetPixelFormat(pf24bit);
    g.SetSize(8, 8);
    g.Canvas()->Brush()->SetColor(clRed);
    g.Canvas()->FillRect(TRect(0, 0, 8, 8));
    g.Canvas()->SetPixels(0, 7, clBlue);  // the transparent colour
    b->SetGlyph(&g);
    auto pic = ControlPicture(f.Panel);
    auto red = [&](Integer X, Integer Y) { return ColorToRGB(pic->Canvas()->Pixels(b->Left() + X, b->Top() + Y)) == ColorToRGB(clRed); };
    EXPECT_TRUE(red(2, 2));
    EXPECT_TRUE(red(9, 8));
    EXPECT_FALSE(red(20, 15));  // not centred
  }
}
