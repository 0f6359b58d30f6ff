// The report library's two windows on the report side: the inheritance question with its texts
// and choice, and the stored descriptions the window layer builds both windows from.
#include <gtest/gtest.h>

#include "platform/classes/FormText.h"
#include "platform/classes/Resources.h"
#include "platform/classes/Streams.h"
#include "report/model/base/ReportDialogs.h"
#include "report/model/base/StringTable.h"
#include "tests/report/model/ModelUnits.h"

namespace {

class ReportDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureModelUnits(); }
  void TearDown() override { SetInheritErrorWindow(nullptr); }

  // The description as text, read through the binary form (so it is well formed).
  static String Description(const String& Name) {
    const uint8_t* data = nullptr;
    size_t size = 0;
    EXPECT_TRUE(FindResource(Name, RT_FORMS, data, size));
    EXPECT_TRUE(FormResourceExists(Name));
    TMemoryStream binary;
    ObjectTextToBinary(FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size)),
                       &binary);
    binary.SetPosition(0);
    return ObjectBinaryToText(&binary);
  }
};

TEST_F(ReportDialogsTest, TheInheritanceQuestionShowsItsFourTexts) {
  TfrxInheritErrorForm form;
  EXPECT_EQ(form.Caption, ResourceStringById(6000));
  EXPECT_EQ(form.MessageL.Caption, ResourceStringById(6001));
  EXPECT_EQ(form.DeleteRB.Caption, ResourceStringById(6002));
  EXPECT_EQ(form.RenameRB.Caption, ResourceStringById(6003));
  // Real texts, not the numbers a table without them would give back.
  for (const String* text : {&form.Caption, &form.MessageL.Caption, &form.DeleteRB.Caption,
                             &form.RenameRB.Caption}) {
    EXPECT_FALSE(text->empty());
    EXPECT_EQ(text->find_first_not_of(u"0123456789"), 0u) << ToUtf8(*text);
  }
  EXPECT_EQ(form.OkB.Caption, ResourceStringById(1));
  EXPECT_EQ(form.CancelB.Caption, ResourceStringById(2));
  EXPECT_NE(form.OkB.Caption, u"1");
  EXPECT_TRUE(form.DeleteRB.Checked);
  EXPECT_FALSE(form.RenameRB.Checked);
}

TEST_F(ReportDialogsTest, TheQuestionAnswersThroughTheWindowLayer) {
  {
    // Nobody to ask: the answer is Cancel.
    TfrxInheritErrorForm form;
    EXPECT_EQ(form.ShowModal(), mrCancel);
  }
  TfrxInheritErrorForm* shown = nullptr;
  SetInheritErrorWindow([&](TfrxInheritErrorForm* Form) {
    shown = Form;
    Form->DeleteRB.Checked = false;
    Form->RenameRB.Checked = true;
    return mrOk;
  });
  TfrxInheritErrorForm form;
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(shown, &form);
  EXPECT_TRUE(form.RenameRB.Checked);
  // Any answer but OK counts as Cancel.
  SetInheritErrorWindow([](TfrxInheritErrorForm*) { return mrAbort; });
  EXPECT_EQ(form.ShowModal(), mrCancel);
}

TEST_F(ReportDialogsTest, StoredDescriptionsOfBothWindows) {
  const String question = Description(u"frxInheritErrorForm");
  for (const Char* part :
       {u"object frxInheritErrorForm: TfrxInheritErrorForm", u"BorderStyle = bsDialog",
        u"Caption = 'Error'", u"ClientHeight = 152", u"ClientWidth = 256",
        u"Position = poScreenCenter", u"Font.Height = -11", u"Font.Name = 'Tahoma'",
        u"object OkB: TButton", u"ModalResult = 1", u"object CancelB: TButton", u"ModalResult = 2",
        u"Caption = 'Delete duplicates'", u"Checked = True", u"Caption = 'Rename duplicates'",
        u"OnPaint = PaintBox1Paint", u"object ImageList1: TImageList"})
    EXPECT_NE(question.find(part), String::npos) << ToUtf8(part);
  // The long message as written (the text form of the binary splits long strings).
  const uint8_t* data = nullptr;
  size_t size = 0;
  ASSERT_TRUE(FindResource(u"frxInheritErrorForm", RT_FORMS, data, size));
  EXPECT_NE(std::string_view(reinterpret_cast<const char*>(data), size)
                .find("Caption = 'Base and inherited reports have duplicate objects. What "
                      "should we do?'"),
            std::string_view::npos);

  const String dialog = Description(u"frxDialogForm");
  for (const Char* part : {u"object frxDialogForm: TfrxDialogForm", u"Caption = ' '",
                           u"ClientHeight = 59", u"ClientWidth = 115", u"Color = clBtnFace",
                           u"KeyPreview = True", u"OnCloseQuery = FormCloseQuery",
                           u"PixelsPerInch = 96"})
    EXPECT_NE(dialog.find(part), String::npos) << ToUtf8(part);
}

TEST_F(ReportDialogsTest, ADialogPageOfAThreadSafeReportSkipsTheDescription) {
  TComponent page(nullptr);
  EXPECT_FALSE(DialogFormThreadSafe(nullptr));
  EXPECT_FALSE(DialogFormThreadSafe(&page));
  page.SetTag(318);
  EXPECT_TRUE(DialogFormThreadSafe(&page));
}

}  // namespace
