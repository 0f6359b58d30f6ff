// The drop-down edit on a form, headless: opening and closing by every key and by clicks with
// the events in order, the reopen guard on the replaceable tick source, activation moving to
// the popup's own windows, the drop shadow per window, band buttons pressed with the keyboard,
// band heights, typed digits, and the calculator, track bar and memo editors.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "dropdown/edit/DropDownEdit.h"
#include "dropdown/kinds/CalculatorDropDown.h"
#include "dropdown/kinds/ColorPickerDropDown.h"
#include "dropdown/kinds/DetailDropDown.h"
#include "dropdown/kinds/ImagePickerDropDown.h"
#include "dropdown/kinds/MemoDropDown.h"
#include "dropdown/kinds/MultiColumnDropDown.h"
#include "dropdown/kinds/TrackBarDropDown.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/common/RangeControls.h"
#include "platform/ui/standard/MemoControl.h"
#include "platform/ui/standard/StandardControls.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/window/WindowFunctions.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TestSupport.h"
#include "tests/support/UserInput.h"

namespace {

// A form holding one drop-down of type T, shown and active, with every event written down.
template <class T>
struct Host {
  std::unique_ptr<TForm> Form;
  T* Edit = nullptr;
  std::vector<std::string> Events;
  Host() {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(100, 100, 400, 300);
    Edit = new T(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(20, 20, 200, 22);
    Edit->OnBeforeDropDown = [this](TObject*) { Events.push_back("BeforeDropDown"); };
    Edit->OnDropDown = [this](TObject*, bool&) { Events.push_back("DropDown"); };
    Edit->OnBeforeDropUp = [this](TObject*) { Events.push_back("BeforeDropUp"); };
    Edit->OnDropUp = [this](TObject*, bool Cancelled) { Events.push_back(Cancelled ? "DropUp cancelled" : "DropUp"); };
    TestInput::ShowAndActivate(Form.get());
    Edit->SetFocus();
    TestInput::Pump();
  }
  ~Host() {
    if (Edit->DroppedDown()) Edit->HideDropDown(true);
  }
  void Key(Word Vk) { Edit->Perform(WM_KEYDOWN, Vk, 0); }
  void SysKey(Word Vk) { Edit->Perform(WM_SYSKEYDOWN, Vk, 0); }
  void Chars(const String& Text) {
    for (Char c : Text) Edit->Perform(WM_CHAR, c, 0);
  }
  bool Open() const { return Edit->DroppedDown() && Edit->DropDownForm()->Visible(); }
};

// A tick source the test moves by hand.
struct ManualTicks {
  Cardinal Now = 1000000;
  ManualTicks() { SetTickSource([this] { return Now; }); }
  ~ManualTicks() { SetTickSource(nullptr); }
};

using Events = std::vector<std::string>;

// Below the edit the popup starts at the edit's own left edge and overlaps its bottom line,
// reading left to right and right to left.
TEST(DropDownPopup, OpensAtTheEditsOuterCorner) {
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    Host<TAdvCustomDropDown> h;
    if (rtl) {
      h.Form->SetBiDiMode(bdRightToLeft);
      h.Edit->SetBiDiMode(bdRightToLeft);
      TestInput::Pump();
    }
    h.Edit->DropPosition = dpDown;
    h.Key(VK_F4);
    ASSERT_TRUE(h.Open());
    const TPoint corner = h.Form->ClientToScreen(TPoint(h.Edit->Left(), h.Edit->Top()));
    RECT popup;
    GetWindowRect(h.Edit->DropDownForm()->Handle(), &popup);
    EXPECT_EQ(popup.Left, corner.X);
    EXPECT_EQ(popup.Top, corner.Y + h.Edit->Height() - 1);
  }
}

// With ReturnIsTab, Enter in the edit is a Tab: the focus moves on, the key handlers hear the
// Tab, and no Enter reaches the value.
TEST(DropDownKeys, ReturnIsTabMovesTheFocusOn) {
  Host<TAdvCustomDropDown> h;
  auto* next = new TEdit(h.Form.get());
  next->SetParent(h.Form.get());
  next->SetBounds(20, 60, 100, 22);
  h.Edit->ReturnIsTab = true;
  h.Edit->SetText(u"abc");
  std::vector<Word> downs;
  h.Edit->OnKeyDown = [&](TObject*, Word& Key, TShiftState) { downs.push_back(Key); };
  h.Edit->SetFocus();
  TestInput::Pump();
  TestInput::PressKey(VK_RETURN);
  TestInput::Pump();
  EXPECT_TRUE(next->Focused());
  EXPECT_EQ(h.Edit->Text(), u"abc");
  ASSERT_FALSE(downs.empty());
  EXPECT_EQ(downs.front(), VK_TAB) << "the key handlers hear the Enter as a Tab";
  EXPECT_EQ(std::count(downs.begin(), downs.end(), Word(VK_RETURN)), 0);
}

// Shift+Home with a prefix selects the whole value with the caret at its start, wherever the
// caret was: Shift with the arrows then moves that start, the value's end stays anchored.
TEST(DropDownKeys, ShiftHomeWithAPrefixAnchorsTheSelectionAtTheValuesEnd) {
  struct Case {
    const char* Name;
    Integer Caret;  // in the value, before Shift+Home
    Word Then;
    Integer SelStart, SelLength;  // in the whole text, after the arrow
  };
  // The text is "IR 12345": the prefix takes 3 characters, the value ends at 8.
  const Case cases[] = {
      {"from the end, Shift+Right", 5, VK_RIGHT, 4, 4},
      {"from the middle, Shift+Right", 2, VK_RIGHT, 4, 4},
      {"from the start, Shift+Right", 0, VK_RIGHT, 4, 4},
      {"from the end, Shift+End", 5, VK_END, 8, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Host<TAdvCustomDropDown> h;
    h.Edit->Value().SetPrefix(u"IR ");
    h.Edit->SetText(u"12345");
    ASSERT_EQ(h.Edit->GetText(), u"12345");
    ASSERT_EQ(h.Edit->Text(), u"IR 12345");
    h.Edit->SetFocus();
    TestInput::Pump();
    h.Edit->SetSelStart(3 + c.Caret);
    h.Edit->SetSelLength(0);
    TestInput::PressKey(VK_HOME, TShiftState{ssShift});
    EXPECT_EQ(h.Edit->SelStart(), 3);
    EXPECT_EQ(h.Edit->SelLength(), 5);
    TestInput::PressKey(c.Then, TShiftState{ssShift});
    EXPECT_EQ(h.Edit->SelStart(), c.SelStart);
    EXPECT_EQ(h.Edit->SelLength(), c.SelLength);
  }
}

TEST(DropDownKeys, F4OpensAndClosesKeepingTheValue) {
  Host<TAdvCustomDropDown> h;
  h.Key(VK_F4);
  EXPECT_TRUE(h.Open());
  h.Key(VK_F4);
  EXPECT_FALSE(h.Open());
  EXPECT_EQ(h.Events, (Events{"BeforeDropDown", "DropDown", "BeforeDropUp", "DropUp"}));
}

TEST(DropDownKeys, AltDownOpensAndAltUpCloses) {
  Host<TAdvCustomDropDown> h;
  h.SysKey(VK_DOWN);
  EXPECT_TRUE(h.Open());
  h.SysKey(VK_UP);
  EXPECT_FALSE(h.Open());
  EXPECT_EQ(h.Events, (Events{"BeforeDropDown", "DropDown", "BeforeDropUp", "DropUp"}));
}

TEST(DropDownKeys, EnterClosesKeepingAndEscClosesRestoring) {
  Host<TAdvCustomDropDown> h;
  h.Edit->SetText(u"old");
  h.Key(VK_F4);
  h.Edit->SetEditText(u"new");
  h.Key(VK_RETURN);
  EXPECT_FALSE(h.Open());
  EXPECT_EQ(h.Edit->Text(), u"new");
  h.Key(VK_F4);
  h.Edit->SetEditText(u"newer");
  h.Key(VK_ESCAPE);
  EXPECT_FALSE(h.Open());
  EXPECT_EQ(h.Edit->Text(), u"new");
  EXPECT_EQ(h.Events, (Events{"BeforeDropDown", "DropDown", "BeforeDropUp", "DropUp", "BeforeDropDown", "DropDown",
                              "BeforeDropUp", "DropUp cancelled"}));
}

// Alt+Up handed on by the popup's control closes the popup and then reaches the edit's key
// handlers like any key.
TEST(DropDownKeys, AnAltUpFromThePopupClosesAndGoesOn) {
  Host<TAdvCustomDropDown> h;
  std::vector<Word> keys;
  h.Edit->OnKeyDown = [&](TObject*, Word& Key, TShiftState) { keys.push_back(Key); };
  h.Key(VK_F4);
  ASSERT_TRUE(h.Open());
  INPUT alt{};
  alt.type = INPUT_KEYBOARD;
  alt.ki.wVk = VK_MENU;
  SendInput(1, &alt);
  TestInput::Pump(1);
  ASSERT_LT(GetKeyState(VK_MENU), 0) << "Alt is held";
  keys.clear();
  Word up = VK_UP;
  h.Edit->DropDownControlKeyDown(up, TShiftState{ssAlt});
  alt.ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(1, &alt);
  TestInput::Pump(1);
  EXPECT_FALSE(h.Open());
  EXPECT_EQ(keys, std::vector<Word>{VK_UP});
}

TEST(DropDownKeys, KeysFromThePopupReachTheEdit) {
  Host<TAdvCustomDropDown> h;
  h.Key(VK_F4);
  ASSERT_TRUE(h.Open());
  Char c = u'x';
  h.Edit->DropDownFormKeyPress(c);
  EXPECT_EQ(h.Edit->Text(), u"x");
  Word esc = VK_ESCAPE;
  h.Edit->DropDownControlKeyDown(esc, TShiftState());
  EXPECT_FALSE(h.Open());
  EXPECT_EQ(h.Events.back(), "DropUp cancelled");
}

TEST(DropDownKeys, RefusedOpeningLeavesThePopupClosed) {
  Host<TAdvCustomDropDown> h;
  h.Edit->OnDropDown = [&](TObject*, bool& Allow) {
    h.Events.push_back("DropDown");
    Allow = false;
  };
  h.Key(VK_F4);
  EXPECT_FALSE(h.Open());
  EXPECT_FALSE(h.Edit->DroppedDown());
  EXPECT_EQ(h.Events, (Events{"BeforeDropDown", "DropDown"}));
}

TEST(DropDownKeys, PickOnlyEditTakesNoTypingButOpens) {
  Host<TAdvCustomDropDown> h;
  h.Edit->SetEditorEnabled(false);
  h.Chars(u"abc");
  EXPECT_EQ(h.Edit->Text(), u"");
  h.Key(VK_F4);
  EXPECT_TRUE(h.Open());
  h.Key(VK_RETURN);
  EXPECT_FALSE(h.Open());
}

TEST(DropDownClicks, ButtonClickOpensAndReopenWaitsForTheGuard) {
  ManualTicks ticks;
  Host<TAdvCustomDropDown> h;
  h.Edit->TryShowDropDown();
  ASSERT_TRUE(h.Open());
  // The press on the button deactivates the popup: it closes, cancelled by default.
  h.Edit->DropDownForm()->Perform(WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_FALSE(h.Open());
  EXPECT_EQ(h.Events.back(), "DropUp cancelled");
  ticks.Now += 100;
  h.Edit->TryShowDropDown();  // the click that follows the press
  EXPECT_FALSE(h.Open());
  ticks.Now += 200;
  h.Edit->TryShowDropDown();
  EXPECT_TRUE(h.Open());
}

TEST(DropDownClicks, ClickOnAPickOnlyEditOpens) {
  Host<TAdvCustomDropDown> h;
  h.Edit->SetEditorEnabled(false);
  TestInput::ClickAt(h.Edit, TPoint(20, 10));
  TestInput::Pump();
  EXPECT_TRUE(h.Open());
}

TEST(DropDownClicks, ADoubleClickOnAPickOnlyEditIsTwoPresses) {
  ManualTicks ticks;
  Host<TAdvCustomDropDown> h;
  Integer doubles = 0;
  h.Edit->OnDblClick = [&](TObject*) { ++doubles; };
  h.Edit->SetEditorEnabled(false);
  // The second press of a double click is a press: it opens the popup the first one closed.
  h.Edit->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 10));
  h.Edit->Perform(WM_LBUTTONUP, 0, MAKELPARAM(20, 10));
  EXPECT_TRUE(h.Open());
  EXPECT_EQ(doubles, 0);
  h.Key(VK_ESCAPE);
  // An editable edit hears a double click (it selects a word).
  h.Edit->SetEditorEnabled(true);
  h.Edit->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 10));
  h.Edit->Perform(WM_LBUTTONUP, 0, MAKELPARAM(20, 10));
  EXPECT_FALSE(h.Open());
  EXPECT_EQ(doubles, 1);
}

TEST(DropDownLabel, FollowsTheEditsVisibilityAndItsParentsFont) {
  Host<TAdvCustomDropDown> h;
  h.Edit->SetLabelCaption(u"نام:");
  TLabel* label = h.Edit->EditLabel();
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->Visible());
  h.Edit->SetVisible(false);
  EXPECT_FALSE(label->Visible());
  h.Edit->SetVisible(true);
  EXPECT_TRUE(label->Visible());
  ASSERT_TRUE(h.Edit->ParentFont());
  h.Form->Font()->SetSize(16);
  EXPECT_EQ(h.Edit->Font()->Size(), 16);
  EXPECT_EQ(label->Font()->Size(), 16);
}

TEST(DropDownHints, ClosingThePopupTakesItsHintAway) {
  Host<TAdvCustomDropDown> h;
  h.Edit->DropDownHeader()->SetCaption(u"سرتیتر");
  h.Key(VK_F4);
  ASSERT_TRUE(h.Open());
  TAdvHeader* header = h.Edit->DropDownForm()->Header();
  ASSERT_NE(header, nullptr);
  header->SetHint(u"راهنما");
  header->SetShowHint(true);
  const Integer savedPause = Application->HintPause();
  TScopeExit restore([&] { Application->SetHintPause(savedPause); });
  Application->SetHintPause(10);
  TestInput::MoveMouseTo(header, TPoint(20, 8));
  auto shown = [] { return Application->HintWindow() && IsWindowVisible(Application->HintWindow()->Handle()); };
  for (Integer i = 0; i < 300 && !shown(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    TestInput::Pump(1);
  }
  ASSERT_TRUE(shown());
  h.Key(VK_ESCAPE);
  EXPECT_FALSE(h.Open());
  EXPECT_FALSE(shown());
}

TEST(DropDownLoading, ValuesReadFromAStreamAreNoChange) {
  struct TLoadingEdit : TAdvCustomDropDown {
    using TAdvCustomDropDown::TAdvCustomDropDown;
    void StartLoading() { FComponentState.Include(csLoading); }
    void EndLoading() { Loaded(); }
  };
  Host<TLoadingEdit> h;
  h.Edit->SetEditType(etFloat);
  h.Edit->SetIsModified(false);
  h.Edit->StartLoading();
  // A precision read from a form description formats the value again.
  h.Edit->SetPrecision(3);
  h.Edit->SetIsModified(true);
  h.Edit->EndLoading();
  EXPECT_EQ(h.Edit->GetText(), u"0.000");
  EXPECT_FALSE(h.Edit->IsModified());
  h.Edit->SetIsModified(true);
  EXPECT_TRUE(h.Edit->IsModified());
}

TEST(DropDownActivation, OwnWindowsKeepThePopupOpen) {
  Host<TAdvCustomDropDown> h;
  h.Edit->DropDownHeader()->SetCaption(u"Header");
  h.Key(VK_F4);
  ASSERT_TRUE(h.Open());
  TAdvHeader* header = h.Edit->DropDownForm()->Header();
  ASSERT_NE(header, nullptr);
  h.Edit->DropDownForm()->Perform(WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(header->Handle()));
  EXPECT_TRUE(h.Open());
  h.Edit->DropDownForm()->BlockActivate = true;
  h.Edit->DropDownForm()->Perform(WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_TRUE(h.Open());
  h.Edit->DropDownForm()->BlockActivate = false;
  h.Edit->DropDownForm()->CancelOnDeActivate = false;
  h.Edit->DropDownForm()->Perform(WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_FALSE(h.Open());
  EXPECT_EQ(h.Events.back(), "DropUp");
}

TEST(DropDownShadow, EachPopupHasItsOwn) {
  Host<TAdvCustomDropDown> a;
  Host<TAdvCustomDropDown> b;
  b.Edit->DropDownShadow = false;
  a.Key(VK_F4);
  ASSERT_TRUE(a.Open());
  EXPECT_TRUE(GetClassLong(a.Edit->DropDownForm()->Handle(), GCL_STYLE) & CS_DROPSHADOW);
  a.Key(VK_F4);
  b.Key(VK_F4);
  ASSERT_TRUE(b.Open());
  EXPECT_FALSE(GetClassLong(b.Edit->DropDownForm()->Handle(), GCL_STYLE) & CS_DROPSHADOW);
  // Opening the second did not take the first one's shadow away.
  EXPECT_TRUE(GetClassLong(a.Edit->DropDownForm()->Handle(), GCL_STYLE) & CS_DROPSHADOW);
}

TEST(DropDownBands, FooterButtonsFireWhenPressedWithTheKeyboard) {
  Host<TAdvCustomDropDown> h;
  auto* keep = static_cast<TFooterButtons*>(h.Edit->DropDownFooter()->Buttons())->Add();
  keep->SetCaption(u"Apply");
  auto* cancel = static_cast<TFooterButtons*>(h.Edit->DropDownFooter()->Buttons())->Add();
  cancel->SetCaption(u"Cancel");
  cancel->SetModalResult(mrCancel);
  std::vector<Integer> clicked;
  h.Edit->OnDropDownFooterButtonClick = [&](TObject*, Integer Index) {
    clicked.push_back(Index);
    h.Events.push_back("FooterButton");
  };
  h.Key(VK_F4);
  TAdvFooter* footer = h.Edit->DropDownForm()->Footer();
  ASSERT_NE(footer, nullptr);
  ASSERT_EQ(footer->ButtonCount(), 2);
  footer->Buttons(0)->Perform(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_TRUE(h.Open());
  footer->Buttons(1)->Perform(WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_FALSE(h.Open());
  EXPECT_EQ(clicked, (std::vector<Integer>{0, 1}));
  EXPECT_EQ(h.Events, (Events{"BeforeDropDown", "DropDown", "FooterButton", "BeforeDropUp", "DropUp cancelled",
                              "FooterButton"}));
  EXPECT_THROW(footer->Buttons(2), EListError);
}

// Over the footer's size grip the whole application shows the sizing cursor (it stays while
// the popup is dragged larger); off the grip, out of the footer or with the popup closed the
// cursor shown before comes back.
TEST(DropDownBands, TheGripShowsTheSizingCursorOnTheScreen) {
  Host<TAdvCustomDropDown> h;
  h.Key(VK_F4);
  ASSERT_TRUE(h.Open());
  TAdvFooter* footer = h.Edit->DropDownForm()->Footer();
  ASSERT_NE(footer, nullptr);
  ASSERT_TRUE(footer->HasSizeGrip());
  const TPoint grip(footer->Width() - 5, footer->Height() - 4);
  const TPoint middle(footer->Width() / 2, footer->Height() / 2);
  struct Step {
    const char* Where;
    TPoint At;
    TCursor Shown;
  };
  const Step steps[] = {{"middle", middle, crDefault},
                        {"grip", grip, crSizeNWSE},
                        {"middle again", middle, crDefault},
                        {"grip again", grip, crSizeNWSE}};
  for (const Step& s : steps) {
    TestInput::MoveMouseTo(footer, s.At);
    TestInput::Pump();
    EXPECT_EQ(Screen->Cursor(), s.Shown) << s.Where;
  }
  h.Key(VK_ESCAPE);
  TestInput::Pump();
  EXPECT_FALSE(h.Open());
  EXPECT_EQ(Screen->Cursor(), crDefault) << "closed";
}

TEST(DropDownBands, ButtonsLineUpInBothAlignments) {
  const TRect area = BandButtonArea(TRect(0, 0, 200, 22), false, false);
  EXPECT_EQ(area, TRect(2, 2, 198, 19));
  const std::vector<TPoint> sizes{{30, 17}, {40, 17}, {20, 30}};
  const auto right = ArrangeBandButtons(area, sizes, BandButtons::baRight);
  EXPECT_EQ(right[0].X, 168);
  EXPECT_EQ(right[1].X, 128);
  EXPECT_EQ(right[2].X, 108);
  const auto left = ArrangeBandButtons(area, sizes, BandButtons::baLeft);
  EXPECT_EQ(left[0].X, 2);
  EXPECT_EQ(left[1].X, 32);
  EXPECT_EQ(left[2].X, 72);
  EXPECT_EQ(left[2].Y, 2);
  EXPECT_EQ(BandButtonArea(TRect(0, 0, 200, 22), true, true), TRect(2, 2, 186, 20));
}

// A header button lower than its band stands where the band's rule puts it, and the buttons of
// the open popup show a changed button colour at once (what the button's window shows is read).
TEST(DropDownBands, HeaderButtonsStandInPlaceAndShowAChangedColour) {
  Host<TAdvCustomDropDown> h;
  auto* item = static_cast<THeaderButtons*>(h.Edit->DropDownHeader()->Buttons())->Add();
  item->SetCaption(u"تأیید");
  item->SetHeight(13);
  const TColor before = TColor(0x40C040), after = TColor(0x2020E0);
  TAdvButtonAppearance* look = h.Edit->ButtonAppearance();
  look->SetColor(before);
  look->SetColorTo(clNone);
  look->SetColorHot(before);
  look->SetColorHotTo(clNone);
  look->SetBorderColor(before);
  look->SetBorderColorHot(before);
  h.Key(VK_F4);
  ASSERT_TRUE(h.Open());
  TAdvHeader* header = h.Edit->DropDownForm()->Header();
  ASSERT_NE(header, nullptr);
  ASSERT_EQ(header->ButtonCount(), 1);
  TAdvButton* b = header->Buttons(0);
  TestInput::Pump();
  // The band's area runs from 2 to its height - 3; a lower button's top is the larger of the
  // area's top and (area bottom - button height) div 2.
  const Integer areaBottom = header->Height() - 3;
  EXPECT_EQ(b->Height(), 13);
  EXPECT_EQ(b->Top(), std::max<Integer>(2, (areaBottom - 13) / 2));
  // What the popup shows of the button, read from its picture.
  auto shown = [&] {
    TBitmap out(h.Edit->DropDownForm()->Width(), h.Edit->DropDownForm()->Height());
    h.Edit->DropDownForm()->PaintTo(out.Canvas(), 0, 0);
    const TPoint p = b->ClientToParent(TPoint(3, b->Height() / 2), h.Edit->DropDownForm());
    return out.Canvas()->Pixels(p.X, p.Y);
  };
  EXPECT_EQ(shown(), before);
  {
    TBitmap out(h.Edit->DropDownForm()->Width(), h.Edit->DropDownForm()->Height());
    h.Edit->DropDownForm()->PaintTo(out.Canvas(), 0, 0);
    const TPoint top = b->ClientToParent(TPoint(3, 0), h.Edit->DropDownForm());
    EXPECT_EQ(out.Canvas()->Pixels(top.X, top.Y), before);
    EXPECT_NE(out.Canvas()->Pixels(top.X, top.Y - 1), before) << "the button starts a row higher";
  }
  TRect due;
  EXPECT_FALSE(GetUpdateRect(b->Handle(), &due, false));
  look->SetColor(after);
  look->SetColorHot(after);
  // The change leaves the button due to be painted again, and it then shows the new colour.
  ASSERT_TRUE(GetUpdateRect(b->Handle(), &due, false)) << "the button keeps the old colour on screen";
  EXPECT_EQ(due, b->ClientRect());
  TestInput::Pump();
  EXPECT_EQ(shown(), after);
}

TEST(DropDownBands, ChangedHeightAppliesAtOnce) {
  Host<TAdvCustomDropDown> h;
  h.Key(VK_F4);
  TAdvHeader* header = h.Edit->DropDownForm()->Header();
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->Height(), 22);
  h.Edit->DropDownHeader()->SetHeight(40);
  EXPECT_EQ(header->Height(), 40);
  h.Edit->DropDownHeader()->SetVisible(false);
  EXPECT_FALSE(header->Visible());
}

// The rows of a band's picture that hold dark (text) pixels, and how many pixels are Color.
struct BandInk {
  Integer First = -1, Last = -1, OfColor = 0;
};

BandInk PictureOfBand(TAdvBand* Band, TColor Color, const char* Name) {
  TestInput::Pump();
  TBitmap b(Band->Width(), Band->Height());
  Band->PaintTo(b.Canvas(), 0, 0);
  std::filesystem::create_directories(TestSupport::OutputPath("dropdown"));
  GoldenImage::SaveBitmapPng(&b, TestSupport::OutputPath(std::string("dropdown/") + Name + ".png"));
  BandInk ink;
  for (Integer y = 0; y < b.Height(); ++y)
    for (Integer x = 0; x < b.Width(); ++x) {
      const TColor p = b.Canvas()->Pixels(x, y);
      if (p == Color) ++ink.OfColor;
      if (GetRValue(p) + GetGValue(p) + GetBValue(p) < 200) {
        if (ink.First < 0) ink.First = y;
        ink.Last = y;
      }
    }
  return ink;
}

TEST(DropDownBands, CaptionsShowListImagesAndWrapTheirWords) {
  TCustomImageList images(16, 16);
  TBitmap red(16, 16);
  red.Canvas()->Brush()->SetColor(clRed);
  red.Canvas()->FillRect(TRect(0, 0, 16, 16));
  images.Add(&red, nullptr);
  Host<TAdvCustomDropDown> h;
  h.Edit->SetImages(&images);
  h.Edit->DropDownHeader()->SetCaption(u"<IMG src=\"idx:0\"> تصویر");
  h.Key(VK_F4);
  ASSERT_TRUE(h.Open());
  const BandInk image = PictureOfBand(h.Edit->DropDownForm()->Header(), clRed, "band-caption-image");
  EXPECT_GE(image.OfColor, 16 * 14) << "the list's image is drawn in the caption";
  h.Key(VK_ESCAPE);
  // Ten words in a narrow popup: the caption runs on over the lines of a high band.
  h.Edit->DropDownHeader()->SetCaption(u"یک دو سه چهار پنج شش هفت هشت نه ده");
  h.Edit->DropDownHeader()->SetHeight(44);
  h.Edit->SetDropDownWidth(90);
  h.Key(VK_F4);
  ASSERT_TRUE(h.Open());
  const BandInk words = PictureOfBand(h.Edit->DropDownForm()->Header(), clRed, "band-caption-wrapped");
  ASSERT_GE(words.First, 0);
  EXPECT_GT(words.Last - words.First, 24) << "more than one line of text";
}

TEST(DropDownTyping, PersianDigitsInAMoneyEditAreStoredAsAscii) {
  Host<TAdvCustomDropDown> h;
  h.Edit->SetEditType(etMoney);
  h.Edit->SetPrecision(2);
  h.Edit->SetEditText(u"");
  h.Chars(u"\u06F1\u06F2\u06F3\u06F4\u06F5");
  EXPECT_EQ(h.Edit->GetText(), u"12,345");
  h.Chars(u".\u0665");
  EXPECT_EQ(h.Edit->GetText(), u"12,345.5");
  EXPECT_EQ(h.Edit->GetFloatValue(), 12345.5L);
}

TEST(DropDownStyles, PresetsColourPopupBandsAndButtons) {
  Host<TAdvCustomDropDown> h;
  h.Edit->SetComponentStyle(tsOffice2010Blue);
  EXPECT_EQ(h.Edit->DropDownColorTo, TColor(0xF1EFED));
  EXPECT_EQ(h.Edit->DropDownHeader()->Color(), TColor(0xFDF6EF));
  EXPECT_EQ(h.Edit->ButtonAppearance()->ColorHot(), TColor(0x8AE3FD));
  const TColor before = h.Edit->DropDownColor;
  h.Edit->SetComponentStyle(tsCustom);
  EXPECT_EQ(h.Edit->GetComponentStyle(), tsCustom);
  EXPECT_EQ(h.Edit->DropDownColor, before);
  h.Edit->SetSelectionColorStyle(scWindows7);
  EXPECT_EQ(h.Edit->SelectionColor, TColor(0xFCEBDC));
  h.Edit->SetSelectionColorStyle(scCustom);
  EXPECT_EQ(h.Edit->SelectionColor, TColor(0xFCEBDC));
}

TEST(CalculatorDropDown, KeysClickedWithTheMouse) {
  Host<TAdvCalculatorDropdown> h;
  h.Key(VK_F4);
  ASSERT_TRUE(h.Open());
  TCustomButtonPanel* panel = h.Edit->ButtonPanel();
  auto click = [&](const char16_t* caption) {
    for (Integer i = 0; i < panel->ButtonCount(); ++i)
      if (const TCalcButtonItem& b = panel->Button(i); b.Caption == caption) {
        TestInput::ClickAt(panel, TPoint((b.Rect.Left + b.Rect.Right) / 2, (b.Rect.Top + b.Rect.Bottom) / 2));
        TestInput::Pump();
        return;
      }
    FAIL() << "no key";
  };
  for (const char16_t* k : {u"2", u"+", u"3", u"*", u"4", u"="}) click(k);
  EXPECT_EQ(h.Edit->GetText(), u"20.00");
}

TEST(CalculatorDropDown, TypedInThePopup) {
  Host<TAdvCalculatorDropdown> h;
  h.Key(VK_F4);
  for (Char c : String(u"\u06F7/0=")) h.Edit->DropDownFormKeyPress(c);
  EXPECT_EQ(h.Edit->GetText(), u"Error");
  Char enter = 13;
  h.Edit->DropDownFormKeyPress(enter);
  EXPECT_FALSE(h.Open());
}

// Typed into the edit with the popup closed, an operator reaches the calculator although the
// number filter would drop it; Enter completes the operation.
TEST(CalculatorDropDown, TypedIntoTheClosedEdit) {
  Host<TAdvCalculatorDropdown> h;
  h.Chars(u"2+3");
  EXPECT_EQ(h.Edit->GetText(), u"3.00");
  h.Key(VK_RETURN);
  h.Chars(u"\r");
  EXPECT_EQ(h.Edit->GetText(), u"5.00");
  EXPECT_FALSE(h.Open());
  h.Chars(u"*4\r");
  EXPECT_EQ(h.Edit->GetText(), u"20.00");
}

// A decimal point typed into the closed edit goes on after the separator it shows.
TEST(CalculatorDropDown, ATypedDecimalPointIsKept) {
  {
    Host<TAdvCalculatorDropdown> h;
    h.Chars(u"2.5+1\r");
    EXPECT_EQ(h.Edit->GetText(), u"3.50");
    h.Chars(u"2.5");
    EXPECT_EQ(h.Edit->GetText(), u"2.50");
  }
}

TEST(CalculatorDropDown, DeletingTheWholeNumberShowsZero) {
  Host<TAdvCalculatorDropdown> h;
  h.Edit->SetText(u"12.5");
  h.Edit->SelectAll();
  h.Key(VK_DELETE);
  EXPECT_EQ(h.Edit->GetText(), u"0.00");
  // One character deleted leaves the rest as it is.
  h.Edit->SetText(u"7");
  h.Edit->SetSelStart(0);
  h.Edit->SetSelLength(0);
  h.Key(VK_DELETE);
  EXPECT_EQ(h.Edit->GetText(), u".00");
}

TEST(TrackBarDropDown, BadTextAndZeroPageSizeAreSafe) {
  Host<TAdvTrackBarDropDown> h;
  h.Edit->SetPosition(4);
  EXPECT_NO_THROW(h.Edit->SetEditText(u"abc"));
  EXPECT_EQ(h.Edit->Position(), 4);
  EXPECT_EQ(TrackBarDragStep(4, 5, 2), 6);
  EXPECT_EQ(TrackBarDragStep(4, 1, 2), 4);
  EXPECT_EQ(TrackBarDragStep(4, 3, 0), 7);
  h.Edit->SetPosition(20);
  EXPECT_EQ(h.Edit->Position(), 10);
  h.Edit->SetPosition(0);
  h.Key(VK_UP);
  EXPECT_EQ(h.Edit->Position(), 0);
  h.Key(VK_DOWN);
  EXPECT_EQ(h.Edit->Position(), 1);
}

namespace {
TTrackBar* PopupTrackBar(TAdvTrackBarDropDown* Edit) {
  for (Integer i = 0; i < Edit->DropDownForm()->ControlCount(); ++i)
    if (auto* t = dynamic_cast<TTrackBar*>(Edit->DropDownForm()->Controls(i))) return t;
  return nullptr;
}
}  // namespace

// A key pressed on the open popup's track bar moves it one step, and the edit shows where.
TEST(TrackBarDropDown, OneKeyInThePopupIsOneStep) {
  struct Case {
    Word Key;
    Integer Start, Expected;
  } cases[] = {{VK_DOWN, 4, 5}, {VK_UP, 4, 3}, {VK_RIGHT, 4, 5}, {VK_LEFT, 4, 3}, {VK_DOWN, 10, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Key << " from " << c.Start);
    Host<TAdvTrackBarDropDown> h;
    h.Edit->SetPosition(c.Start);
    TestInput::PressKey(VK_F4);
    TestInput::Pump();
    ASSERT_TRUE(h.Open());
    TTrackBar* bar = PopupTrackBar(h.Edit);
    ASSERT_NE(bar, nullptr);
    bar->SetFocus();
    TestInput::Pump();
    TestInput::PressKey(c.Key);
    TestInput::Pump();
    EXPECT_EQ(h.Edit->Position(), c.Expected);
    EXPECT_EQ(bar->Position(), c.Expected);
    EXPECT_EQ(h.Edit->Text(), IntToStr(c.Expected));
  }
}

// One key is one step of Frequency, in the closed edit as in the open popup's track bar.
TEST(TrackBarDropDown, OneKeyIsOneFrequencyStepInTheEditAndInThePopup) {
  struct Case {
    bool InPopup;
    Word Key;
    Integer Expected;
  } cases[] = {
      {false, VK_DOWN, 12}, {false, VK_UP, 6},    {true, VK_DOWN, 12},
      {true, VK_UP, 6},     {true, VK_RIGHT, 12}, {true, VK_LEFT, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.InPopup ? "popup" : "edit") << " key " << c.Key);
    Host<TAdvTrackBarDropDown> h;
    h.Edit->SetFrequency(3);
    h.Edit->SetMax(30);
    h.Edit->SetPosition(9);
    if (c.InPopup) {
      TestInput::PressKey(VK_F4);
      TestInput::Pump();
      ASSERT_TRUE(h.Open());
      TTrackBar* bar = PopupTrackBar(h.Edit);
      ASSERT_NE(bar, nullptr);
      bar->SetFocus();
      TestInput::Pump();
    }
    TestInput::PressKey(c.Key);
    TestInput::Pump();
    EXPECT_EQ(h.Edit->Position(), c.Expected);
    EXPECT_EQ(h.Edit->Text(), IntToStr(c.Expected));
  }
}

// Esc in the open popup gives back what the edit held when the popup opened, typed or chosen
// there before, not an older value set by the program.
TEST(DropDownKeys, EscGivesBackTheValueTheEditHeldAtOpening) {
  {
    Host<TAdvCalculatorDropdown> h;
    h.Edit->SetText(u"5");
    h.Edit->SelectAll();
    h.Chars(u"12");
    const String typed = h.Edit->Text();
    ASSERT_EQ(h.Edit->GetFloatValue(), 12);
    h.Key(VK_F4);
    ASSERT_TRUE(h.Open());
    h.Key(VK_ESCAPE);
    EXPECT_FALSE(h.Open());
    EXPECT_EQ(h.Edit->Text(), typed);
    EXPECT_EQ(h.Edit->GetFloatValue(), 12);
  }
  {
    Host<TAdvTrackBarDropDown> h;
    TestInput::PressKey(VK_F4);
    TestInput::Pump();
    ASSERT_TRUE(h.Open());
    TTrackBar* bar = PopupTrackBar(h.Edit);
    ASSERT_NE(bar, nullptr);
    bar->SetFocus();
    TestInput::Pump();
    for (Integer i = 0; i < 3; ++i) TestInput::PressKey(VK_RIGHT);
    TestInput::PressKey(VK_RETURN);
    TestInput::Pump();
    ASSERT_FALSE(h.Open());
    ASSERT_EQ(h.Edit->Position(), 3);
    TestInput::PressKey(VK_F4);
    TestInput::Pump();
    ASSERT_TRUE(h.Open());
    TestInput::PressKey(VK_ESCAPE);
    TestInput::Pump();
    EXPECT_FALSE(h.Open());
    EXPECT_EQ(h.Edit->Position(), 3);
    EXPECT_EQ(h.Edit->Text(), u"3");
  }
}

TEST(MemoDropDown, TypingNeverFlattensAMultiLineValue) {
  Host<TAdvMemoDropDown> h;
  h.Edit->MemoText()->SetText(u"first\nsecond");
  EXPECT_EQ(h.Edit->Text(), u"first...");
  h.Chars(u"x");
  h.Key(VK_DELETE);
  EXPECT_EQ(h.Edit->MemoText()->Count(), 2);
  EXPECT_EQ(h.Edit->MemoText()->Strings(1), u"second");
  h.Edit->MemoText()->SetText(u"one");
  EXPECT_TRUE(h.Edit->WholeValueShown());
  h.Edit->SelectAll();
  h.Chars(u"x");
  EXPECT_EQ(h.Edit->MemoText()->Count(), 1);
  EXPECT_EQ(h.Edit->MemoText()->Strings(0), u"x");
}

TEST(MemoDropDown, EscGivesBackTheLinesItOpenedWith) {
  // A value of one line that fits, and one of several lines: Esc in the popup's memo leaves
  // the value and what the edit shows as they were.
  for (const char16_t* value : {u"one", u"first\nsecond"}) {
    Host<TAdvMemoDropDown> h;
    h.Edit->MemoText()->SetText(value);
    const String shown = h.Edit->Text(), lines = h.Edit->MemoText()->Text();
    h.Key(VK_F4);
    ASSERT_TRUE(h.Open());
    h.Edit->Memo()->SetFocus();
    TestInput::Pump();
    TestInput::TypeText(u"xyz");
    EXPECT_NE(h.Edit->Memo()->Lines()->Text(), lines);
    Word esc = VK_ESCAPE;
    h.Edit->DropDownControlKeyDown(esc, TShiftState());
    EXPECT_FALSE(h.Open());
    EXPECT_EQ(h.Edit->MemoText()->Text(), lines) << ToUtf8(value);
    EXPECT_EQ(h.Edit->Text(), shown) << ToUtf8(value);
    EXPECT_EQ(h.Events.back(), "DropUp cancelled");
  }
}

// Opened with F4, the popup's memo takes the keys typed next where its caret is: the lines it
// opened with stay, and a click elsewhere keeps them with the typed ones.
TEST(MemoDropDown, KeysTypedAfterOpeningAddToTheLines) {
  Host<TAdvMemoDropDown> h;
  h.Edit->MemoText()->SetText(u"one\ntwo");
  TestInput::PressKey(VK_F4);
  TestInput::Pump();
  ASSERT_TRUE(h.Open());
  ASSERT_TRUE(h.Edit->Memo()->Focused());
  EXPECT_EQ(h.Edit->Memo()->SelLength(), 0);
  TestInput::TypeText(u"xy");
  TestInput::PressKey(VK_RETURN);
  TestInput::TypeText(u"z");
  TestInput::Pump();
  EXPECT_TRUE(h.Open());
  h.Edit->DropDownForm()->Perform(WM_ACTIVATE, WA_INACTIVE, 0);
  TestInput::Pump();
  EXPECT_FALSE(h.Open());
  EXPECT_EQ(ToUtf8(h.Edit->MemoText()->Text()), "xy\r\nzone\r\ntwo\r\n");
}

// A bordered edit lays its text out from one pixel in at its leading edge to three pixels
// before the button; the memo's first line fits only in that width.
TEST(MemoDropDown, AFirstLineFitsOnlyInsideTheTextRectangle) {
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    Host<TAdvMemoDropDown> h;
    if (rtl) {
      h.Form->SetBiDiMode(bdRightToLeft);
      h.Edit->SetBiDiMode(bdRightToLeft);
      TestInput::Pump();
    }
    ASSERT_EQ(h.Edit->BorderStyle(), bsSingle);
    const Integer w = h.Edit->ClientWidth(), room = w - h.Edit->DropDownButtonWidth() - 3 - 1;
    TRect r;
    SendMessage(h.Edit->Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.Width(), room);
    EXPECT_EQ(rtl ? w - r.Right : r.Left, 1);
    TBitmap b;
    b.Canvas()->Font()->Assign(h.Edit->Font());
    // A line one pixel narrower than the text rectangle fits, and shows as it is.
    String fits, wide;
    for (Integer i = 0; i < 200 && fits.empty(); ++i)
      for (Integer l = 0; l < 40 && fits.empty(); ++l)
        for (const char16_t* tail : {u"", u".", u"j", u"t"}) {
          const String s = String(size_t(i), u'i') + String(size_t(l), u'l') + tail;
          if (fits.empty() && b.Canvas()->TextWidth(s) == room - 1) fits = s;
        }
    ASSERT_FALSE(fits.empty());
    h.Edit->MemoText()->SetText(fits);
    EXPECT_EQ(h.Edit->Text(), fits);
    while (b.Canvas()->TextWidth(wide) <= room) wide += u'i';
    // Wider than the text rectangle: it is shortened with an ellipsis.
    h.Edit->MemoText()->SetText(wide);
    EXPECT_NE(h.Edit->Text(), wide);
    EXPECT_LE(b.Canvas()->TextWidth(h.Edit->Text()), room);
  }
}

TEST(MemoDropDown, DisplayTextOfTheLines) {
  auto fits = [](const String& s) { return s.size() < 10; };
  auto shorten = [](const String& s) { return s.substr(0, 6) + u"\u2026"; };
  EXPECT_EQ(MemoDisplayText({}, fits, shorten).Text, u"");
  EXPECT_EQ(MemoDisplayText({u"one"}, fits, shorten).Text, u"one");
  EXPECT_TRUE(MemoDisplayText({u"one"}, fits, shorten).Whole);
  EXPECT_EQ(MemoDisplayText({u"one", u"two"}, fits, shorten).Text, u"one...");
  EXPECT_FALSE(MemoDisplayText({u"a long first line"}, fits, shorten).Whole);
}

// ---- Ctrl+letters: commands, never characters of the value

// Ctrl+A selects, typing replaces, Ctrl+Z brings the text back, a second Ctrl+Z the typing.
template <class T>
void CtrlLettersKeepTheText() {
  Host<T> h;
  h.Edit->SetText(u"keep me");
  TestInput::PressKey('A', TShiftState{ssCtrl});
  EXPECT_EQ(h.Edit->GetText(), u"keep me");
  EXPECT_EQ(h.Edit->SelStart(), 0);
  EXPECT_EQ(h.Edit->SelLength(), 7);
  TestInput::TypeText(u"new");
  EXPECT_EQ(h.Edit->GetText(), u"new");
  TestInput::PressKey('Z', TShiftState{ssCtrl});
  EXPECT_EQ(h.Edit->GetText(), u"keep me");
  TestInput::PressKey('Z', TShiftState{ssCtrl});
  EXPECT_EQ(h.Edit->GetText(), u"new");
  for (Word letter : {Word('B'), Word('J'), Word('Y')}) TestInput::PressKey(letter, TShiftState{ssCtrl});
  EXPECT_EQ(h.Edit->GetText(), u"new");
}

TEST(DropDownCtrlKeys, SelectAllAndUndoLeaveTheTextWhole) { CtrlLettersKeepTheText<TAdvCustomDropDown>(); }
TEST(DropDownCtrlKeys, SelectAllAndUndoInTheMultiColumnPicker) { CtrlLettersKeepTheText<TAdvMultiColumnDropDown>(); }

// Ctrl+C, Ctrl+X and Ctrl+V from the keyboard go through the control's clipboard events and
// the paste through the rule of the edit type.
struct ClipboardKeyCase {
  const char* Name;
  TDropDownEditType Type;
  const char16_t* Value;
  const char16_t* Clip;
  Word Key;
  const char16_t* Want;      // the value afterwards
  const char* WantEvent;     // the event that fired
};

TEST(DropDownCtrlKeys, ClipboardKeysGoThroughTheControl) {
  const ClipboardKeyCase cases[] = {
      {"copy", etString, u"abc", u"", 'C', u"abc", "copy abc"},
      {"cut", etString, u"abc", u"", 'X', u"", "cut abc"},
      {"paste text", etString, u"abc", u"xy", 'V', u"xy", "paste xy"},
      {"paste letters into a number", etNumeric, u"5", u"12a", 'V', u"5", "paste 12a"},
      {"paste digits into a number", etNumeric, u"5", u"12", 'V', u"12", "paste 12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Host<TAdvCustomDropDown> h;
    std::string event;
    auto note = [&](const char* what) {
      return [&event, what](TObject*, String& V, bool&) { event = std::string(what) + " " + ToUtf8(V); };
    };
    h.Edit->OnClipboardCopy = note("copy");
    h.Edit->OnClipboardCut = note("cut");
    h.Edit->OnClipboardPaste = note("paste");
    h.Edit->SetEditType(c.Type);
    h.Edit->SetText(c.Value);
    Clipboard()->SetAsText(c.Clip);
    h.Edit->SelectAll();
    TestInput::PressKey(c.Key, TShiftState{ssCtrl});
    EXPECT_EQ(h.Edit->GetText(), String(c.Want));
    EXPECT_EQ(event, c.WantEvent);
    if (c.Key == 'C' || c.Key == 'X') EXPECT_EQ(Clipboard()->AsText(), String(c.Value));
  }
}

TEST(DropDownCtrlKeys, TheCalculatorRefusesAPastedWord) {
  Host<TAdvCalculatorDropdown> h;
  h.Edit->SetText(u"7");
  const String shown = h.Edit->GetText();
  Clipboard()->SetAsText(u"abc");
  h.Edit->SelectAll();
  TestInput::PressKey('V', TShiftState{ssCtrl});
  EXPECT_EQ(h.Edit->GetText(), shown);
}

}  // namespace

// ---- Pictures to look at: each editor's popup in a few presets, left to right and mirrored.

namespace {

template <class T>
void ShootPopup(const char* Name, TVIZStyle Style, bool RightToLeft, const std::function<void(T*)>& Prepare) {
  Host<T> h;
  if (RightToLeft) {
    h.Form->SetBiDiMode(bdRightToLeft);
    h.Edit->SetBiDiMode(bdRightToLeft);
  }
  h.Edit->SetComponentStyle(Style);
  Prepare(h.Edit);
  h.Key(VK_F4);
  ASSERT_TRUE(h.Open());
  TestInput::Pump();
  TDropDownForm* f = h.Edit->DropDownForm();
  TBitmap b;
  b.SetPixelFormat(pf32bit);
  b.SetSize(std::max(f->Width(), h.Edit->Width()), f->Height() + 30);
  b.Canvas()->Brush()->SetColor(clWhite);
  b.Canvas()->FillRect(TRect(0, 0, b.Width(), b.Height()));
  h.Form->PaintTo(b.Canvas(), -h.Edit->Left(), -h.Edit->Top());
  f->PaintTo(b.Canvas(), 0, 28);
  // Something besides the white background was painted.
  EXPECT_NE(b.Canvas()->Pixels(f->Width() / 2, 28 + f->Height() / 2), clWhite) << Name;
  const std::string file = std::string("dropdown/") + Name + (RightToLeft ? "-rtl" : "-ltr") + ".png";
  std::filesystem::create_directories(TestSupport::OutputPath("dropdown"));
  GoldenImage::SaveBitmapPng(&b, TestSupport::OutputPath(file));
}

TEST(DropDownPictures, EditorsInPresets) {
  const struct {
    const char* Name;
    TVIZStyle Style;
  } styles[] = {{"luna", tsOffice2007Luna}, {"office2010blue", tsOffice2010Blue}, {"windows7", tsWindows7}};
  for (const auto& s : styles)
    for (bool rtl : {false, true}) {
      ShootPopup<TAdvCalculatorDropdown>((std::string("calculator-") + s.Name).c_str(), s.Style, rtl,
                                         [](TAdvCalculatorDropdown* c) { c->SetText(u"1234.5"); });
      ShootPopup<TAdvMemoDropDown>((std::string("memo-") + s.Name).c_str(), s.Style, rtl, [](TAdvMemoDropDown* m) {
        m->DropDownHeader()->SetVisible(true);
        m->DropDownHeader()->SetCaption(u"<b>یادداشت</b> فاکتور");
        m->DropDownFooter()->SetVisible(true);
        static_cast<TFooterButtons*>(m->DropDownFooter()->Buttons())->Add()->SetCaption(u"تأیید");
        m->MemoText()->SetText(u"سطر اول\nسطر دوم");
      });
      ShootPopup<TAdvTrackBarDropDown>((std::string("trackbar-") + s.Name).c_str(), s.Style, rtl,
                                       [](TAdvTrackBarDropDown* t) { t->SetPosition(3); });
    }
}

}  // namespace
