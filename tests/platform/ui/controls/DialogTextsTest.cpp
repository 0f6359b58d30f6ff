// The platform's words in a Persian (right-to-left) application: message box buttons, captions
// and icons, the backend's dialog texts, file names kept left to right; and the display check
// that runs before the backend starts.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/Graphics.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/dialogs/CommonDialogs.h"
#include "platform/ui/controls/DialogTexts.h"
#include "platform/ui/window/DisplayCheck.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

using namespace UiTest;

// Opens real message boxes and dialogs under both reading directions and checks the words, button
// order and icons they show. ShowBox installs ShowMessageBoxWindow as the handler, lets a modal
// hook read and paint the live box, then closes it so that the blocking call returns with the
// findings. The reading direction belongs to the shared Application, so the fixture remembers it
// before a test and puts it back afterwards. The display check at the end needs no fixture,
// because MissingDisplayReason takes the platform and both display settings as arguments.
class DialogTextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StrayBoxes().clear();
    FOldMode = Application->BiDiMode();
  }
  // Runs even when an ASSERT or a skip leaves the test body early, so a right-to-left mode does
  // not leak into the next test.
  void TearDown() override {
    Application->SetBiDiMode(FOldMode);
    Pump(1);
  }
  TBiDiMode FOldMode = bdLeftToRight;
};

// What a shown box holds, read from inside its modal loop.
struct TShownBox {
  String Caption;
  std::vector<String> Buttons;  // left to right as drawn
  bool ButtonsFit = true;       // every caption fits its button
  bool HasIcon = false;
  TColor IconPixel = clNone;    // the colour of the icon's disc or triangle, clear of its mark
  // Owned by the result, so the picture outlives the box and Keep can still save it.
  std::unique_ptr<TBitmap> Shot;
};

// Show has to open its box through the message dialog handler. It blocks in the modal loop while
// the hook fills seen; if no box opens, seen keeps its defaults and Shot stays null.
TShownBox ShowBox(const std::function<void()>& Show) {
  TShownBox seen;
  TMessageDlgHandler old = SetMessageDlgHandler(ShowMessageBoxWindow);
  {
    ScopedModalHook hook([&](TCustomForm* box) {
      seen.Caption = box->Caption();
      std::vector<TButton*> buttons;
      TControl* icon = nullptr;
      for (Integer i = 0; i < box->ControlCount(); ++i) {
        TControl* c = box->Controls(i);
        // Whatever is neither a button nor a label is taken for the icon, so a further kind of
        // control in the box would be mistaken for it.
        if (auto* b = dynamic_cast<TButton*>(c)) buttons.push_back(b);
        else if (!dynamic_cast<TLabel*>(c)) icon = c;
      }
      // Sorted by position, because the order of the controls in the box need not be the order on
      // screen, and a right-to-left box mirrors them.
      std::sort(buttons.begin(), buttons.end(), [](TButton* a, TButton* b) { return a->Left() < b->Left(); });
      seen.Shot = std::make_unique<TBitmap>();
      seen.Shot->SetPixelFormat(pf32bit);
      seen.Shot->SetSize(box->ClientWidth(), box->ClientHeight());
      box->PaintTo(seen.Shot->Canvas(), 0, 0);
      for (TButton* b : buttons) {
        seen.Buttons.push_back(b->Caption());
        // The & only marks the accelerator and takes no room, so "&Yes" is measured as "Yes". With
        // the 8 pixels of margin, a text 40 pixels wide needs a button of at least 48.
        const String text = StringReplace(b->Caption(), u"&", u"", {rfReplaceAll});
        if (seen.Shot->Canvas()->TextWidth(text) + 8 > b->Width()) seen.ButtonsFit = false;
      }
      if (icon) {
        seen.HasIcon = true;
        // The box was painted at 0, 0, so the icon's Left and Top are also its place in the
        // picture.
        seen.IconPixel = seen.Shot->Canvas()->Pixels(icon->Left() + 10, icon->Top() + 26);
      }
      // Comes last: closing ends the modal loop and lets Show return, and the controls must be
      // read before that.
      box->Close();
    });
    Show();
  }
  SetMessageDlgHandler(std::move(old));
  return seen;
}

// Saves the picture for a person to look at; no test compares it. A box that never showed has no
// picture and is passed over.
void Keep(const TShownBox& Box, const std::string& Name) {
  if (!Box.Shot) return;
  TPngImage png;
  png.Assign(Box.Shot.get());
  png.SaveToFile(FromUtf8(TestSupport::OutputPath("platform/ui/" + Name).string()));
}

TEST_F(DialogTextsTest, PersianBoxesShowPersianButtonsAndTheirIcon) {
  Application->SetBiDiMode(bdRightToLeft);
  struct Case {
    const char* Name;
    UINT Flags;
    std::vector<String> Buttons;  // left to right: a right-to-left box puts the first on the right
    TColor Icon;                  // clNone: no icon
  };
  const Case cases[] = {
      {"ok-error", MB_OK | MB_ICONERROR, {u"تایید"}, TColor(0x2020C8)},
      {"okcancel-information", MB_OKCANCEL | MB_ICONINFORMATION, {u"انصراف", u"تایید"}, TColor(0xC07020)},
      {"yesnocancel-question", MB_YESNOCANCEL | MB_ICONQUESTION, {u"انصراف", u"خیر", u"بله"}, TColor(0xC07020)},
      {"yesno-warning", MB_YESNO | MB_ICONWARNING, {u"خیر", u"بله"}, TColor(0x00C0F0)},
      {"abortretryignore", MB_ABORTRETRYIGNORE | MB_ICONERROR, {u"نادیده گرفتن", u"تلاش دوباره", u"قطع"},
       TColor(0x2020C8)},
      // Boxes lay their buttons out in the order of TMsgDlgBtn: Cancel before Retry.
      {"retrycancel", MB_RETRYCANCEL, {u"تلاش دوباره", u"انصراف"}, clNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The reading flags are added to each row here, so the table lists only what differs: the
    // button group and the icon.
    TShownBox box = ShowBox([&] { MessageBox(u"پیام آزمایشی", u"تسور", c.Flags | MB_RTLREADING | MB_RIGHT); });
    EXPECT_EQ(box.Caption, u"تسور");
    EXPECT_EQ(box.Buttons, c.Buttons);
    EXPECT_TRUE(box.ButtonsFit);
    EXPECT_EQ(box.HasIcon, c.Icon != clNone);
    if (c.Icon != clNone) {
      EXPECT_EQ(box.IconPixel, c.Icon);
    }
    Keep(box, std::string("message-box-fa-") + c.Name + ".png");
  }
}

TEST_F(DialogTextsTest, MessageDlgCaptionsFollowTheApplicationsLanguage) {
  struct Case {
    TMsgDlgType Type;
    String English, Persian;
  };
  const Case cases[] = {{mtWarning, u"Warning", u"هشدار"},
                        {mtError, u"Error", u"خطا"},
                        {mtInformation, u"Information", u"اطلاع"},
                        {mtConfirmation, u"Confirm", u"تایید"}};
  for (const Case& c : cases) {
    // Set again on each round, because the previous row left the application right to left.
    Application->SetBiDiMode(bdLeftToRight);
    TShownBox english = ShowBox([&] { MessageDlg(u"x", c.Type, {mbYes, mbNo}, 0); });
    EXPECT_EQ(english.Caption, c.English);
    EXPECT_EQ(english.Buttons, (std::vector<String>{u"&Yes", u"&No"}));
    Application->SetBiDiMode(bdRightToLeft);
    // The same two buttons as in the English box. Yes still comes first in reading order, which
    // puts it on the right, so the list sorted from the left starts with No.
    TShownBox persian = ShowBox([&] { MessageDlg(u"x", c.Type, {mbYes, mbNo}, 0); });
    EXPECT_EQ(persian.Caption, c.Persian);
    EXPECT_EQ(persian.Buttons, (std::vector<String>{u"خیر", u"بله"}));
  }
}

TEST_F(DialogTextsTest, EveryButtonHasAPersianCaption) {
  for (Integer b = mbYes; b <= mbHelp; ++b) {
    // Counts on TDialogText listing the button texts from Yes on in the order of TMsgDlgBtn, with
    // mbYes as zero. An entry added to only one of the two enumerations would shift every caption
    // after it.
    const String english = DialogText(TDialogText(Integer(TDialogText::Yes) + b), false);
    const String persian = DialogText(TDialogText(Integer(TDialogText::Yes) + b), true);
    EXPECT_FALSE(persian.empty());
    EXPECT_NE(persian, english);
    // The Persian captions carry no accelerator mark, unlike the English "&Yes".
    EXPECT_EQ(persian.find(u'&'), String::npos);
  }
  EXPECT_EQ(DialogText(TDialogText::Yes, true), u"بله");
  EXPECT_EQ(DialogText(TDialogText::No, true), u"خیر");
  EXPECT_EQ(DialogText(TDialogText::Cancel, true), u"انصراف");
  EXPECT_EQ(DialogText(TDialogText::OK, true), u"تایید");
}

TEST_F(DialogTextsTest, FileNamesStayLeftToRightInsidePersianText) {
  // U+2066 opens a left-to-right isolate and U+2069 closes it. Without them the slashes, digits
  // and dots of a path could be reordered by the Persian text around it.
  EXPECT_EQ(IsolateLeftToRight(u"/home/ali/1.ZVT"), u"\u2066/home/ali/1.ZVT\u2069");
  Application->SetBiDiMode(bdRightToLeft);
  EXPECT_EQ(DialogTextWithName(TDialogText::IsFolder, u"/tmp/a"),
            u"\u2066/tmp/a\u2069\nاین یک پوشه است. یک پرونده انتخاب کنید.");
  Application->SetBiDiMode(bdLeftToRight);
  // In a left-to-right application the name goes in bare, without the isolate characters.
  EXPECT_EQ(DialogTextWithName(TDialogText::IsFolder, u"/tmp/a"), u"/tmp/a\nThis is a folder. Choose a file.");
}

TEST_F(DialogTextsTest, TheBackendsDialogsSpeakPersianInAPersianApplication) {
  // Taken before the switch, so the end of the test can tell that the translation was removed
  // again.
  const QString lookIn = QCoreApplication::translate("QFileDialog", "Look in:");
  const Qt::LayoutDirection direction = QGuiApplication::layoutDirection();
  Application->SetBiDiMode(bdRightToLeft);
  if (!BackendSpeaksPersian()) {
    // A build server must have the package, so there its absence is a failure; on another machine
    // the test is only skipped.
    if (std::getenv("CI")) FAIL() << "the backend's Persian translation (qt6-translations-l10n) is missing";
    GTEST_SKIP() << "the backend's Persian translation (qt6-translations-l10n) is not installed";
  }
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QString::fromUtf16(u"جستجو در:"));
  EXPECT_TRUE(QCoreApplication::translate("QFileDialog", "Files of type:").contains(QString::fromUtf16(u"از نوع")));
  // Where the backend's translation has nothing, ours answers.
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Computer"), QString::fromUtf16(u"رایانه"));
  EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms"),
            QString::fromUtf16(u"پوشه"));
  // Our windows keep the backend's layout direction.
  EXPECT_EQ(QGuiApplication::layoutDirection(), direction);
  Application->SetBiDiMode(bdLeftToRight);
  EXPECT_FALSE(BackendSpeaksPersian());
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), lookIn);
}

TEST_F(DialogTextsTest, FileDialogsHavePersianTitlesAndQuestions) {
  Application->SetBiDiMode(bdRightToLeft);
  EXPECT_EQ(DialogText(TDialogText::OpenTitle), u"باز کردن");
  EXPECT_EQ(DialogText(TDialogText::SaveTitle), u"ذخیره با نام");
  // The find dialog's own form.
  TFindDialog find(nullptr);
  // The hook is taken out so that Execute builds the dialog's own form, and is put back before the
  // ASSERT below can leave the test.
  TCommonDialogHook old = SetCommonDialogHook(nullptr);
  find.Execute();
  SetCommonDialogHook(std::move(old));
  ASSERT_NE(find.Form(), nullptr);
  EXPECT_EQ(find.Form()->Caption(), u"جستجو");
  std::vector<String> captions;
  // Collected in the order of the form's control list, not sorted by position as in ShowBox.
  for (Integer i = 0; i < find.Form()->ControlCount(); ++i)
    if (auto* b = dynamic_cast<TButton*>(find.Form()->Controls(i))) captions.push_back(b->Caption());
  EXPECT_EQ(captions, (std::vector<String>{u"بعدی", u"انصراف"}));
  find.CloseDialog();
}

// With no platform named, either display will do. In a list such as "wayland;xcb" one usable entry
// is enough, so ":0" alone passes. What follows a colon is an option of the platform: "xcb:nograb"
// is judged as xcb, and a display of one blank counts as not set.
TEST(DisplayCheck, WindowsNeedADisplayOnlyWhereThePlatformDoes) {
  struct Case {
    const char16_t* Platform;
    const char16_t* Display;
    const char16_t* Wayland;
    bool Missing;
    const char16_t* Names;  // what the reason names
  };
  const Case cases[] = {
      {u"", u"", u"", true, u"DISPLAY and WAYLAND_DISPLAY are not set"},
      {u"", u":0", u"", false, u""},
      {u"", u"", u"wayland-0", false, u""},
      {u"xcb", u"", u"wayland-0", true, u"DISPLAY is not set"},
      {u"xcb", u":99", u"", false, u""},
      {u"wayland", u":0", u"", true, u"WAYLAND_DISPLAY is not set"},
      {u"wayland-egl", u"", u"w", false, u""},
      {u"wayland;xcb", u":0", u"", false, u""},
      {u"xcb:nograb", u" ", u"", true, u"DISPLAY is not set"},
      {u"offscreen", u"", u"", false, u""},
      {u"vnc:size=800x600", u"", u"", false, u""},
      {u"minimal", u"", u"", false, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(String(c.Platform)) + " / " + ToUtf8(String(c.Display)) + " / " + ToUtf8(String(c.Wayland)));
    const String reason = MissingDisplayReason(c.Platform, c.Display, c.Wayland);
    EXPECT_EQ(!reason.empty(), c.Missing) << ToUtf8(reason);
    if (c.Missing) {
      // Looked at only for rows that expect a reason, since searching for an empty name would
      // match any text.
      EXPECT_NE(reason.find(c.Names), String::npos) << ToUtf8(reason);
      EXPECT_EQ(reason.find(u'\n'), String::npos);  // one line
    }
  }
}

}  // namespace
