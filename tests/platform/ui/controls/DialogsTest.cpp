// Message boxes without windows: what reaches the handler, and the default answers.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/controls/MessageBoxes.h"
#include "tests/support/TestSupport.h"

namespace {

using TestSupport::TCapture;

// Calls MessageBox and MessageDlg with no window, and checks both what they hand to the message
// handler and what they return. A TCapture takes the handler's place while it lives, records each
// call in Shown, and answers the default button or the result it was made with. Two tables cover
// the flags and the button sets; the last test nests captures and then runs with none.
TEST(Dialogs, MessageBoxFlags) {
  struct Case {
    UINT Flags;
    TMsgDlgButtons Buttons;
    TMsgDlgType DlgType;
    TMsgDlgBtn Default;
    Integer Answer;  // what the default handler answers
    bool RightToLeft;
  } cases[] = {
      {MB_OK, {mbOK}, mtCustom, mbOK, IDOK, false},
      {MB_OKCANCEL | MB_ICONINFORMATION, {mbOK, mbCancel}, mtInformation, mbOK, IDOK, false},
      {MB_OKCANCEL | MB_DEFBUTTON2, {mbOK, mbCancel}, mtCustom, mbCancel, IDCANCEL, false},
      {MB_ABORTRETRYIGNORE | MB_ICONERROR | MB_DEFBUTTON3, {mbAbort, mbRetry, mbIgnore}, mtError, mbIgnore,
       IDIGNORE, false},
      {MB_YESNOCANCEL | MB_ICONQUESTION, {mbYes, mbNo, mbCancel}, mtConfirmation, mbYes, IDYES, false},
      {MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2 | MB_RTLREADING | MB_RIGHT, {mbYes, mbNo}, mtWarning, mbNo, IDNO,
       true},
      {MB_RETRYCANCEL | MB_ICONSTOP, {mbRetry, mbCancel}, mtError, mbRetry, IDRETRY, false},
      {MB_YESNO | MB_DEFBUTTON3, {mbYes, mbNo}, mtCustom, mbYes, IDYES, false},  // no third button
      {0x0F, {mbOK}, mtCustom, mbOK, IDOK, false},                                // unknown group
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Flags);
    // A new capture for each row, so the count of shown boxes starts from zero.
    TCapture capture;
    EXPECT_EQ(MessageBox(u"متن", u"عنوان", c.Flags), c.Answer);
    ASSERT_EQ(capture.Shown.size(), 1u);
    const TMessageDlgParams& p = capture.Shown[0];
    EXPECT_EQ(p.Text, u"متن");
    EXPECT_EQ(p.Caption, u"عنوان");
    EXPECT_EQ(p.Buttons, c.Buttons);
    EXPECT_EQ(p.DlgType, c.DlgType);
    EXPECT_EQ(p.DefaultButton, c.Default);
    EXPECT_EQ(p.RightToLeft, c.RightToLeft);
  }
}

TEST(Dialogs, MessageDlgCaptionsAndDefaultButtons) {
  struct Case {
    TMsgDlgType DlgType;
    TMsgDlgButtons Buttons;
    String Caption;
    // Differs from Buttons only in the last row, where an empty set is shown with a single OK.
    TMsgDlgButtons Shown;
    // OK is preferred to Yes and Retry to Cancel, whatever the order they are given in. Help is
    // passed over: {mbHelp, mbNoToAll} falls to mbNoToAll.
    TMsgDlgBtn Default;
  } cases[] = {
      {mtWarning, {mbYes, mbNo, mbCancel}, u"Warning", {mbYes, mbNo, mbCancel}, mbYes},
      {mtError, {mbOK}, u"Error", {mbOK}, mbOK},
      {mtInformation, {mbOK, mbCancel, mbYes}, u"Information", {mbOK, mbCancel, mbYes}, mbOK},
      {mtConfirmation, {mbRetry, mbCancel}, u"Confirm", {mbRetry, mbCancel}, mbRetry},
      {mtConfirmation, {mbHelp, mbNoToAll}, u"Confirm", {mbHelp, mbNoToAll}, mbNoToAll},
      {mtError, {}, u"Error", {mbOK}, mbOK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Caption));
    TCapture capture;
    // The capture has no answer of its own here, so the result is that of the default button. The
    // 7 is a help context that must arrive unchanged.
    EXPECT_EQ(MessageDlg(u"پیام", c.DlgType, c.Buttons, 7), ModalResultOfButton(c.Default));
    ASSERT_EQ(capture.Shown.size(), 1u);
    EXPECT_EQ(capture.Shown[0].Caption, c.Caption);
    EXPECT_EQ(capture.Shown[0].Buttons, c.Shown);
    EXPECT_EQ(capture.Shown[0].DefaultButton, c.Default);
    EXPECT_EQ(capture.Shown[0].HelpCtx, 7);
  }
}

TEST(Dialogs, HandlerAnswersAndReplacement) {
  {
    // Answers No to whatever is asked, even to ShowMessage, which offers only OK.
    TCapture capture(mrNo);
    EXPECT_EQ(MessageDlg(u"?", mtConfirmation, {mbYes, mbNo, mbCancel}, 0), mrNo);
    ShowMessage(u"سلام");
    ASSERT_EQ(capture.Shown.size(), 2u);
    EXPECT_EQ(capture.Shown[1].Text, u"سلام");
    EXPECT_EQ(capture.Shown[1].Buttons, TMsgDlgButtons{mbOK});
    EXPECT_EQ(capture.Shown[1].DlgType, mtCustom);
    // ShowMessage is given no caption, so the test asks only that one was filled in.
    EXPECT_FALSE(capture.Shown[1].Caption.empty());
    {
      TCapture inner(mrCancel);
      EXPECT_EQ(MessageBox(u"x", u"y", MB_OKCANCEL), IDCANCEL);
      // Still two: the inner capture took the last call, and the outer one did not see it.
      EXPECT_EQ(capture.Shown.size(), 2u);
    }
    EXPECT_EQ(MessageBox(u"x", u"y", MB_YESNO), IDNO);  // the outer handler is back
  }
  // The default handler answers the default button.
  EXPECT_EQ(MessageDlg(u"headless", mtConfirmation, {mbNo, mbCancel}, 0), mrNo);
  // Help has no result of its own, so a caller gets mrNone for it.
  EXPECT_EQ(ModalResultOfButton(mbHelp), mrNone);
}

}  // namespace
