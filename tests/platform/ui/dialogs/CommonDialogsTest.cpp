// Dialogs run to completion without a person: file, colour, font, print and find dialogs
// answered by the dialog hook (their checks and questions included), input boxes and real
// message boxes driven through the modal hook, nested; right-to-left layout when the
// application reads that way.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>

#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Files.h"
#include "platform/ui/dialogs/CommonDialogs.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

using namespace UiTest;
using TestSupport::TCapture;

// Answers file dialogs from a list; an empty list cancels.
class TFileAnswers {
 public:
  explicit TFileAnswers(std::deque<std::vector<String>> Answers)
      : FAnswers(std::move(Answers)), FOld(SetCommonDialogHook([this](TCommonDialog* d) { return Answer(d); })) {}
  ~TFileAnswers() { SetCommonDialogHook(std::move(FOld)); }
  Integer Calls = 0;

 private:
  bool Answer(TCommonDialog* Dialog) {
    ++Calls;
    auto* open = dynamic_cast<TOpenDialog*>(Dialog);
    if (!open || FAnswers.empty()) return false;
    open->SetAnswer(FAnswers.front());
    FAnswers.pop_front();
    return true;
  }
  std::deque<std::vector<String>> FAnswers;
  TCommonDialogHook FOld;
};

void Touch(const std::filesystem::path& P) { std::ofstream(P) << "x"; }
using TestSupport::PathText;

class CommonDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override { StrayBoxes().clear(); }
  void TearDown() override {
    Pump(1);
    EXPECT_TRUE(StrayBoxes().empty()) << "a message box nobody expected";
    Application->SetBiDiMode(bdLeftToRight);
  }
  TestSupport::TempDir Dir;
};

TEST_F(CommonDialogsTest, FileDialogsCheckTheAnswerAndAskAgain) {
  Touch(Dir / "old.fp3");
  Touch(Dir / "other.fp3");
  const String dir = PathText(Dir.path());
  struct Case {
    const char* Name;
    bool Save;
    TOpenOptions Options;
    String DefaultExt;
    std::deque<std::vector<String>> Answers;
    std::vector<TModalResult> BoxAnswers;  // to the questions asked, in order
    bool Result;
    String FileName;                       // relative to the folder
    Integer Boxes;
    Integer HookCalls;
  } cases[] = {
      {"open, file must exist", false, {ofFileMustExist}, u"", {{u"missing.fp3"}, {u"old.fp3"}}, {}, true, u"old.fp3", 1, 2},
      {"open, anything goes", false, {}, u"", {{u"missing.fp3"}}, {}, true, u"missing.fp3", 0, 1},
      {"open, create prompt refused", false, {ofCreatePrompt}, u"", {{u"new.fp3"}, {u"old.fp3"}}, {mrNo}, true, u"old.fp3", 1, 2},
      {"open, create prompt accepted", false, {ofCreatePrompt}, u"", {{u"new.fp3"}}, {mrYes}, true, u"new.fp3", 1, 1},
      {"open, path must exist", false, {ofPathMustExist}, u"", {{u"nofolder/a.fp3"}}, {}, false, u"", 1, 2},
      {"save, overwrite refused", true, {ofOverwritePrompt}, u"fp3", {{u"old.fp3"}, {u"new"}}, {mrNo}, true, u"new.fp3", 1, 2},
      {"save, overwrite accepted", true, {ofOverwritePrompt}, u".fp3", {{u"old"}}, {mrYes}, true, u"old.fp3", 1, 1},
      {"save, no prompt", true, {}, u"fp3", {{u"old.fp3"}}, {}, true, u"old.fp3", 0, 1},
      {"save, extension kept", true, {}, u"fp3", {{u"a.prn"}}, {}, true, u"a.prn", 0, 1},
      {"cancelled", true, {}, u"", {}, {}, false, u"", 0, 1},
      {"a folder is no file", true, {}, u"", {{u"."}, {u"b.txt"}}, {}, true, u"b.txt", 1, 2},
      // The same refused answer again ends the dialog instead of asking for ever.
      {"same refusal twice", false, {ofFileMustExist}, u"", {{u"x.fp3"}, {u"x.fp3"}, {u"old.fp3"}}, {}, false, u"", 2, 2},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TOpenDialog> d(c.Save ? new TSaveDialog(nullptr) : new TOpenDialog(nullptr));
    d->SetOptions(c.Options);
    d->SetDefaultExt(c.DefaultExt);
    d->SetInitialDir(dir);
    size_t asked = 0;
    TestSupport::TCapture capture;
    SetMessageDlgHandler([&](const TMessageDlgParams& p) {
      capture.Shown.push_back(p);
      if (p.Buttons.Contains(mbYes)) return asked < c.BoxAnswers.size() ? c.BoxAnswers[asked++] : mrNo;
      return mrOk;
    });
    TFileAnswers answers(c.Answers);
    EXPECT_EQ(d->Execute(), c.Result);
    EXPECT_EQ(answers.Calls, c.HookCalls);
    EXPECT_EQ(Integer(capture.Shown.size()), c.Boxes);
    EXPECT_EQ(asked, c.BoxAnswers.size());
    if (c.Result) {
      EXPECT_EQ(d->FileName(), PathText(Dir / ToUtf8(c.FileName)));
      ASSERT_EQ(d->Files()->Count(), 1);
      EXPECT_EQ(d->Files()->Strings(0), d->FileName());
    } else {
      EXPECT_EQ(d->Files()->Count(), 0);
    }
  }
}

TEST_F(CommonDialogsTest, QuestionsNameTheFileAndFollowTheReadingOrder) {
  Touch(Dir / "فاکتور.fp3");
  Application->SetBiDiMode(bdRightToLeft);
  TSaveDialog d(nullptr);
  d.SetOptions({ofOverwritePrompt});
  d.SetInitialDir(PathText(Dir.path()));
  TCapture capture(mrYes);
  TFileAnswers answers(std::deque<std::vector<String>>{{u"فاکتور.fp3"}});
  ASSERT_TRUE(d.Execute());
  ASSERT_EQ(capture.Shown.size(), 1u);
  EXPECT_EQ(capture.Shown[0].DlgType, mtWarning);
  EXPECT_EQ(capture.Shown[0].Buttons, (TMsgDlgButtons{mbYes, mbNo}));
  // In Persian, the name kept left to right on its own line.
  EXPECT_EQ(capture.Shown[0].Text.substr(0, 1), u"\u2066");
  EXPECT_NE(capture.Shown[0].Text.find(u"فاکتور.fp3\u2069\nاین پرونده از پیش وجود دارد."), String::npos);
  EXPECT_TRUE(capture.Shown[0].RightToLeft);
}

TEST_F(CommonDialogsTest, MultipleFilesAndTheFilterChosen) {
  Touch(Dir / "a.png");
  Touch(Dir / "b.png");
  TOpenDialog d(nullptr);
  d.SetFilter(u"تصاویر (*.png;*.jpg)|*.png;*.jpg|All files|*.*");
  d.SetInitialDir(PathText(Dir.path()));
  d.SetOptions({ofAllowMultiSelect, ofFileMustExist});
  TCommonDialogHook old = SetCommonDialogHook([](TCommonDialog* dialog) {
    auto* open = dynamic_cast<TOpenDialog*>(dialog);
    open->SetAnswer({u"a.png", u"b.png"});
    open->SetFilterIndex(2);
    return true;
  });
  EXPECT_TRUE(d.Execute());
  SetCommonDialogHook(std::move(old));
  ASSERT_EQ(d.Files()->Count(), 2);
  EXPECT_EQ(d.Files()->Strings(1), PathText(Dir / "b.png"));
  EXPECT_EQ(d.FileName(), PathText(Dir / "a.png"));
  EXPECT_EQ(d.FilterIndex(), 2);
  // Without ofAllowMultiSelect only the first counts.
  d.SetOptions({});
  TFileAnswers answers(std::deque<std::vector<String>>{{u"a.png", u"b.png"}});
  EXPECT_TRUE(d.Execute());
  EXPECT_EQ(d.Files()->Count(), 1);
}

TEST_F(CommonDialogsTest, FiltersParse) {
  using P = std::vector<std::pair<String, String>>;
  struct Case {
    String Filter;
    P Expected;
  } cases[] = {
      {u"", {}},
      {u"Invoices (*.fp3)|*.fp3", {{u"Invoices (*.fp3)", u"*.fp3"}}},
      {u"A|*.a;*.b|B|*.b|", {{u"A", u"*.a;*.b"}, {u"B", u"*.b"}}},
      {u"پرونده Adobe PDF (*.pdf)|*.pdf", {{u"پرونده Adobe PDF (*.pdf)", u"*.pdf"}}},
      {u"Only a name", {{u"Only a name", u"*"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(TOpenDialog::ParseFilter(c.Filter), c.Expected) << ToUtf8(c.Filter);
  // Each filter's line names its patterns once, in the parentheses at its end, where the
  // dialog reads them; a description's own parentheses there never hide a pattern.
  struct LineCase {
    const char16_t *Description, *Patterns, *Line;
  } lines[] = {
      {u"پرونده Adobe PDF (*.pdf)", u"*.pdf", u"پرونده Adobe PDF (*.pdf)"},
      {u"تصاویر(bmp,jpg,png)", u"*.bmp;*.png;*.jpg", u"تصاویر (*.bmp *.png *.jpg)"},
      {u"فايل تسور ", u"*.ZVT", u"فايل تسور (*.ZVT)"},
      {u"All", u"*", u"All (*)"},
  };
  for (const LineCase& l : lines) {
    const String line = TOpenDialog::FilterLine(l.Description, l.Patterns);
    EXPECT_EQ(ToUtf8(line), ToUtf8(l.Line));
    // The patterns as the dialog takes them: the blank-separated words of the last parentheses.
    const size_t open = line.rfind(u'(');
    ASSERT_NE(open, String::npos);
    EXPECT_EQ(line.back(), u')');
    EXPECT_EQ(line.find(u'[', open), String::npos);
  }
  // The picture dialog starts with every registered picture format.
  TOpenPictureDialog pictures(nullptr);
  EXPECT_NE(pictures.Filter().find(u"*.bmp"), String::npos);
}

TEST_F(CommonDialogsTest, ColourFontAndPrintDialogsTakeTheHooksAnswer) {
  std::vector<String> order;
  TCommonDialogHook old = SetCommonDialogHook([&](TCommonDialog* d) {
    order.push_back(u"hook " + d->ClassName());
    if (auto* c = dynamic_cast<TColorDialog*>(d)) c->SetColor(clRed);
    if (auto* f = dynamic_cast<TFontDialog*>(d)) {
      f->Font()->SetName(u"B Nazanin");
      f->Font()->SetSize(14);
      f->Font()->SetStyle({fsBold});
    }
    if (auto* p = dynamic_cast<TPrintDialog*>(d)) {
      p->SetCopies(3);
      p->SetPrintRange(prPageNums);
      p->SetFromPage(2);
      p->SetToPage(4);
      return false;
    }
    return true;
  });
  TColorDialog colour(nullptr);
  colour.OnShow = [&](TObject*) { order.push_back(u"show"); };
  colour.OnClose = [&](TObject*) { order.push_back(u"close"); };
  EXPECT_TRUE(colour.Execute());
  EXPECT_EQ(colour.Color(), clRed);
  TFontDialog font(nullptr);
  EXPECT_TRUE(font.Execute());
  EXPECT_EQ(font.Font()->Name(), u"B Nazanin");
  EXPECT_EQ(font.Font()->Size(), 14);
  EXPECT_EQ(font.Font()->Style(), TFontStyles{fsBold});
  TPrintDialog print(nullptr);
  EXPECT_FALSE(print.Execute());
  EXPECT_EQ(print.Copies(), 3);
  EXPECT_EQ(print.PrintRange(), prPageNums);
  TPrinterSetupDialog setup(nullptr);
  EXPECT_TRUE(setup.Execute());
  SetCommonDialogHook(std::move(old));
  EXPECT_EQ(order, (std::vector<String>{u"show", u"hook TColorDialog", u"close", u"hook TFontDialog",
                                        u"hook TPrintDialog", u"hook TPrinterSetupDialog"}));

  // Without a hook the printer layer's handler answers; without one the settings stand.
  EXPECT_TRUE(print.Execute());
  TPrintDialogHandler oldPrint = SetPrintDialogHandler([](TCommonDialog* d) { return !dynamic_cast<TPrintDialog*>(d); });
  EXPECT_FALSE(print.Execute());
  EXPECT_TRUE(setup.Execute());
  SetPrintDialogHandler(std::move(oldPrint));
}

TEST_F(CommonDialogsTest, FindDialogFindsThroughTheHookAndThroughItsForm) {
  TFindDialog find(nullptr);
  std::vector<String> found;
  find.OnFind = [&](TObject*) {
    EXPECT_TRUE(find.Options().Contains(frFindNext));
    found.push_back(find.FindText());
  };
  {
    TCommonDialogHook old = SetCommonDialogHook([](TCommonDialog* d) {
      dynamic_cast<TFindDialog*>(d)->SetFindText(u"مالیات");
      return true;
    });
    EXPECT_TRUE(find.Execute());
    SetCommonDialogHook(std::move(old));
  }
  EXPECT_EQ(found, std::vector<String>{u"مالیات"});

  // The form: modeless, the text typed, "Find Next" twice, then Cancel hides it.
  Application->SetBiDiMode(bdRightToLeft);
  bool closed = false;
  find.OnClose = [&](TObject*) { closed = true; };
  EXPECT_TRUE(find.Execute());
  TForm* form = find.Form();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(form->BiDiMode(), bdRightToLeft);
  auto* edit = dynamic_cast<TEdit*>(form->FindComponent(u"FindEdit"));
  auto* next = dynamic_cast<TButton*>(form->FindComponent(u"FindNextButton"));
  auto* cancel = dynamic_cast<TButton*>(form->FindComponent(u"CancelButton"));
  ASSERT_TRUE(edit && next && cancel);
  EXPECT_EQ(edit->Text(), u"مالیات");
  // Mirrored: the buttons stand on the left.
  EXPECT_LT(next->Left(), edit->Left());
  ShowAndActivate(form);
  edit->SetFocus();
  edit->SelectAll();
  TypeText(u"عوارض");
  ClickAt(next, TPoint(5, 5));
  ClickAt(next, TPoint(5, 5));
  EXPECT_EQ(found, (std::vector<String>{u"مالیات", u"عوارض", u"عوارض"}));
  ClickAt(cancel, TPoint(5, 5));
  EXPECT_FALSE(form->Visible());
  EXPECT_TRUE(closed);
}

TEST_F(CommonDialogsTest, InputQueryAndInputBoxThroughTheirForm) {
  struct Case {
    const char* Name;
    bool RightToLeft;
    bool Confirm;
    String Typed;
    bool Result;
    String Value;
  } cases[] = {
      {"typed and confirmed", false, true, u"۱۲۳ تومان", true, u"۱۲۳ تومان"},
      {"cancelled keeps the value", false, false, u"x", false, u"پیش‌فرض"},
      {"right to left", true, true, u"فروشنده", true, u"فروشنده"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Application->SetBiDiMode(c.RightToLeft ? bdRightToLeft : bdLeftToRight);
    ScopedModalHook hook([&](TCustomForm* form) {
      EXPECT_EQ(form->Caption(), u"عنوان");
      EXPECT_EQ(form->BiDiMode(), c.RightToLeft ? bdRightToLeft : bdLeftToRight);
      auto* edit = dynamic_cast<TEdit*>(form->FindComponent(u"Edit"));
      auto* ok = dynamic_cast<TButton*>(form->FindComponent(u"OKButton"));
      auto* cancel = dynamic_cast<TButton*>(form->FindComponent(u"CancelButton"));
      ASSERT_TRUE(edit && ok && cancel);
      EXPECT_EQ(edit->Text(), u"پیش‌فرض");
      // OK comes first in the reading order.
      if (c.RightToLeft) EXPECT_GT(ok->Left(), cancel->Left());
      else EXPECT_LT(ok->Left(), cancel->Left());
      edit->SetFocus();
      Pump();
      edit->SelectAll();
      TypeText(c.Typed);
      PressKey(c.Confirm ? VK_RETURN : VK_ESCAPE);
    });
    String value = u"پیش‌فرض";
    EXPECT_EQ(InputQuery(u"عنوان", u"مبلغ:", value), c.Result);
    EXPECT_EQ(value, c.Value);
    EXPECT_EQ(InputBox(u"عنوان", u"مبلغ:", u"پیش‌فرض"), c.Value);
  }
}

TEST_F(CommonDialogsTest, ModalInsideModal) {
  // An input box whose hook opens a real message box, whose hook opens another input box;
  // each closes in turn and hands its answer out.
  TMessageDlgHandler oldBoxes = SetMessageDlgHandler(ShowMessageBoxWindow);
  std::vector<String> order;
  Integer depth = 0;
  ScopedModalHook hook([&](TCustomForm* form) {
    ++depth;
    auto* edit = dynamic_cast<TEdit*>(form->FindComponent(u"Edit"));
    if (depth == 1) {
      order.push_back(u"outer input");
      TModalResult r = MessageDlg(u"ادامه؟", mtConfirmation, {mbYes, mbNo}, 0);
      order.push_back(r == mrNo ? u"box said no" : u"box said other");
      edit->SetText(u"بیرونی");
      PressKey(VK_RETURN);
    } else if (!edit) {
      order.push_back(u"box");
      String inner;
      bool ok = InputQuery(u"درونی", u"؟", inner);
      order.push_back(ok && inner == u"درونی" ? u"inner answered" : u"inner other");
      // The box's No button: the one whose modal result is mrNo.
      for (Integer i = 0; i < form->ControlCount(); ++i)
        if (auto* b = dynamic_cast<TButton*>(form->Controls(i)); b && b->ModalResult() == mrNo) ClickAt(b, TPoint(5, 5));
    } else {
      order.push_back(u"inner input");
      edit->SetText(u"درونی");
      PressKey(VK_RETURN);
    }
  });
  String value;
  EXPECT_TRUE(InputQuery(u"بیرونی", u"؟", value));
  SetMessageDlgHandler(std::move(oldBoxes));
  EXPECT_EQ(value, u"بیرونی");
  EXPECT_EQ(order, (std::vector<String>{u"outer input", u"box", u"inner input", u"inner answered", u"box said no"}));
}

TEST_F(CommonDialogsTest, DialogsStreamFromFormDescriptionsWithTheirOptions) {
  Owned<TForm> f(new TForm(Application));
  f->ReadFormText(
      u"object F: TForm\n"
      u"  object dlgSave: TSaveDialog\n"
      u"    DefaultExt = 'fp3'\n"
      u"    Filter = 'فاکتور (*.fp3)|*.fp3'\n"
      u"    Options = [ofOverwritePrompt, ofHideReadOnly, ofPathMustExist, ofEnableSizing]\n"
      u"    Title = 'ذخیره'\n"
      u"  end\n"
      u"  object dlgColor: TColorDialog\n"
      u"    Color = clNavy\n"
      u"  end\n"
      u"  object dlgPrint: TPrintDialog\n"
      u"    Options = [poPageNums]\n"
      u"    PrintRange = prPageNums\n"
      u"  end\n"
      u"end\n");
  auto* save = dynamic_cast<TSaveDialog*>(f->FindComponent(u"dlgSave"));
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(save->DefaultExt(), u"fp3");
  EXPECT_EQ(save->Title(), u"ذخیره");
  EXPECT_EQ(save->Options(), (TOpenOptions{ofOverwritePrompt, ofHideReadOnly, ofPathMustExist, ofEnableSizing}));
  EXPECT_EQ(dynamic_cast<TColorDialog*>(f->FindComponent(u"dlgColor"))->Color(), clNavy);
  EXPECT_EQ(dynamic_cast<TPrintDialog*>(f->FindComponent(u"dlgPrint"))->PrintRange(), prPageNums);
  // The option sets count their members in the order scripts know them.
  EXPECT_EQ(GetEnumName(TypeInfoFor(static_cast<TOpenOption*>(nullptr)), 19), u"ofEnableSizing");
  EXPECT_EQ(GetEnumName(TypeInfoFor(static_cast<TFontDialogOption*>(nullptr)), 15), u"fdApplyButton");
  EXPECT_EQ(GetEnumName(TypeInfoFor(static_cast<TPrintDialogOption*>(nullptr)), 5), u"poDisablePrintToFile");
}

TEST_F(CommonDialogsTest, PersianMessageBoxRightToLeftLooksRight) {
  Application->SetBiDiMode(bdRightToLeft);
  TMessageDlgHandler oldBoxes = SetMessageDlgHandler(ShowMessageBoxWindow);
  std::unique_ptr<TBitmap> shot;
  TButton* yes = nullptr;
  TButton* no = nullptr;
  Integer width = 0;
  ScopedModalHook hook([&](TCustomForm* form) {
    EXPECT_EQ(form->BiDiMode(), bdRightToLeft);
    for (Integer i = 0; i < form->ControlCount(); ++i)
      if (auto* b = dynamic_cast<TButton*>(form->Controls(i))) (b->ModalResult() == mrYes ? yes : no) = b;
    width = form->ClientWidth();
    // Everything inside the box, the text clear of the icon.
    TControl* icon = nullptr;
    TControl* text = nullptr;
    for (Integer i = 0; i < form->ControlCount(); ++i) {
      TControl* c = form->Controls(i);
      EXPECT_GE(c->Left(), 0);
      EXPECT_LE(c->Left() + c->Width(), width);
      if (dynamic_cast<TLabel*>(c)) text = c;
      else if (!dynamic_cast<TButton*>(c)) icon = c;
    }
    ASSERT_TRUE(icon && text);
    EXPECT_LE(text->Left() + text->Width(), icon->Left());
    shot = std::make_unique<TBitmap>();
    shot->SetPixelFormat(pf32bit);
    shot->SetSize(form->ClientWidth(), form->ClientHeight());
    form->PaintTo(shot->Canvas(), 0, 0);
    ASSERT_TRUE(yes && no);
    EXPECT_GT(yes->Left(), no->Left());  // Yes comes first, on the right
    ClickAt(yes, TPoint(5, 5));
  });
  EXPECT_EQ(MessageDlg(u"تغییرات فاکتور ذخیره شود؟", mtConfirmation, {mbYes, mbNo, mbCancel}, 0), mrYes);
  SetMessageDlgHandler(std::move(oldBoxes));
  ASSERT_NE(shot, nullptr);
  TPngImage png;
  png.Assign(shot.get());
  png.SaveToFile(FromUtf8(TestSupport::OutputPath("platform/ui/message-dialog-rtl.png").string()));
  // The icon sits on the right: its blue disc colours a pixel near the right edge.
  bool iconRight = false;
  for (Integer x = width - 44; x < width - 12; ++x)
    if (shot->Canvas()->Pixels(x, 28) == TColor(0xC07020)) iconRight = true;
  EXPECT_TRUE(iconRight);
}

}  // namespace

// ---- The desktop's own dialogs, answered as a person would (no hook) ----------------------

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QTimer>
#include <QPixmap>
#include <QTreeView>
#include <QHeaderView>
#include <QLabel>
#include <QStyledItemDelegate>

#include <chrono>
#include <map>

namespace {

// Answers the modal dialog once it shows, as a person would. Answer returns false while the
// dialog is not ready for it (a file dialog still reading its folder), and is asked again on the
// next tick. A dialog left open too long, or shown again after its answer, is closed as a failure
// so that a fault ends the test instead of hanging it.
class TModalAnswer {
 public:
  explicit TModalAnswer(std::function<bool(QDialog*)> Answer) {
    QObject::connect(&FTimer, &QTimer::timeout, [this, Answer] {
      auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!d) return;
      if (FDone) {
        ADD_FAILURE() << "a dialog showed again after its answer";
        d->reject();
      } else if (++FTicks > 500) {
        ADD_FAILURE() << "the dialog never took its answer";
        d->reject();
        FDone = true;
      } else if (Answer(d)) {
        FDone = true;
      }
    });
    FTimer.start(20);
  }

 private:
  QTimer FTimer;
  int FTicks = 0;
  bool FDone = false;
};

// The same for an answer that needs no waiting.
std::function<bool(QDialog*)> Now(std::function<void(QDialog*)> Answer) {
  return [Answer](QDialog* d) {
    Answer(d);
    return true;
  };
}

TEST_F(CommonDialogsTest, TheDesktopsFileDialogTakesFilterNameAndExtension) {
  Touch(Dir / "old.fp3");
  Application->SetBiDiMode(bdRightToLeft);
  TSaveDialog d(nullptr);
  d.SetFilter(u"فاکتور (*.fp3)|*.fp3|همه|*.*");
  d.SetFilterIndex(2);
  d.SetDefaultExt(u"fp3");
  d.SetInitialDir(PathText(Dir.path()));
  d.SetOptions({ofOverwritePrompt});
  TCapture capture(mrYes);
  bool shown = false;
  const QString typed = QString::fromStdString((Dir / "old").string());
  TModalAnswer answer([&](QDialog* dialog) {
    auto* f = qobject_cast<QFileDialog*>(dialog);
    if (!f) {
      ADD_FAILURE() << "not a file dialog";
      dialog->reject();
      return true;
    }
    if (!shown) {
      shown = true;
      EXPECT_EQ(f->layoutDirection(), Qt::RightToLeft);
      EXPECT_EQ(f->acceptMode(), QFileDialog::AcceptSave);
      EXPECT_EQ(f->nameFilters().size(), 2);
      EXPECT_EQ(f->selectedNameFilter(), f->nameFilters()[1]);
      f->selectNameFilter(f->nameFilters()[0]);
    }
    // The dialog ignores a chosen file while its name box has the focus, so type the name
    // into the box, as a person does.
    if (auto* name = f->findChild<QLineEdit*>("fileNameEdit")) name->setText(typed);
    else f->selectFile(typed);
    if (f->selectedFiles() != QStringList{typed}) return false;
    dialog->accept();  // as the dialog's own button does
    return true;
  });
  EXPECT_TRUE(d.Execute());
  EXPECT_TRUE(shown);
  EXPECT_EQ(d.FileName(), PathText(Dir / "old.fp3"));
  EXPECT_EQ(d.FilterIndex(), 1);
  ASSERT_EQ(capture.Shown.size(), 1u);  // the file exists: asked before replacing it
}

TEST_F(CommonDialogsTest, ARightToLeftFileDialogListsSizesDatesAndTypesInPersian) {
  Touch(Dir / "sale.pdf");
  Touch(Dir / "notes");
  Touch(Dir / "1-logo.bmp");
  std::ofstream(Dir / "invoice-book.xlsx") << std::string(123456, 'x');
  std::filesystem::create_directory(Dir / "old");
  // 20 March 2024 is the first day of the solar year 1403.
  const auto when = std::filesystem::file_time_type::clock::now() -
                    (std::chrono::system_clock::now() - std::chrono::system_clock::from_time_t(1710936300));
  for (const char* name : {"sale.pdf", "notes", "1-logo.bmp", "invoice-book.xlsx", "old"})
    std::filesystem::last_write_time(Dir / name, when);
  // Twice right to left: the second time the backend brings back the columns' widths from its
  // settings, but not the dialog's size.
  for (const bool rtl : {true, true, false}) {
    SCOPED_TRACE(rtl);
    Application->SetBiDiMode(rtl ? bdRightToLeft : bdLeftToRight);
    TOpenDialog d(nullptr);
    d.SetFilter(u"همه|*");
    d.SetInitialDir(PathText(Dir.path()));
    std::map<QString, QStringList> rows;  // name: type, date
    QString shownName;                    // the name 1-logo.bmp as the list shows it
    std::vector<std::string> cut;         // texts wider than their column or label
    TModalAnswer answer([&](QDialog* dialog) {
      auto* view = dialog->findChild<QTreeView*>("treeView");
      if (!view || !view->model()) {
        ADD_FAILURE() << "no file list";
        dialog->reject();
        return true;
      }
      QAbstractItemModel* m = view->model();
      const QModelIndex root = view->rootIndex();
      if (m->rowCount(root) < 5) return false;  // still reading the folder
      const QFontMetrics fm(view->font());
      for (int r = 0; r < m->rowCount(root); ++r) {
        const QModelIndex name = m->index(r, 0, root);
        rows[name.data().toString()] = {m->index(r, 2, root).data().toString(), m->index(r, 3, root).data().toString(),
                                        m->index(r, 1, root).data().toString()};
        if (auto* d = qobject_cast<QStyledItemDelegate*>(view->itemDelegate()); d && name.data().toString() == "1-logo.bmp")
          shownName = d->displayText(name.data(), view->locale());
        // Sizes, types and dates whole in their columns (a cell keeps a few pixels of margin).
        for (int c = 1; c <= 3 && rtl; ++c) {
          const QString text = m->index(r, c, root).data().toString();
          if (fm.horizontalAdvance(text) + 8 > view->header()->sectionSize(c))
            cut.push_back("column " + std::to_string(c) + ": " + text.toStdString());
        }
      }
      // The columns side by side in the list.
      if (rtl && view->header()->length() > view->viewport()->width())
        cut.push_back("the columns pass the list by " +
                      std::to_string(view->header()->length() - view->viewport()->width()));
      // Each label of the dialog whole: no letter reaches the edge where its text starts (the
      // right one).
      for (const char* n : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
        auto* label = dialog->findChild<QLabel*>(n);
        if (!label || !rtl) continue;
        const QImage img = label->grab().toImage();
        const int edge = img.width() - 1;
        for (int y = 0; y < img.height(); ++y)
          if (qGray(img.pixel(edge, y)) < 128) {
            cut.push_back(std::string(n) + ": " + label->text().toStdString());
            break;
          }
      }
      if (rtl) {
        const auto file = TestSupport::OutputPath("platform/ui/file-dialog-rtl.png");
        dialog->grab().save(QString::fromStdString(file.string()));
      }
      dialog->reject();
      return true;
    });
    EXPECT_FALSE(d.Execute());
    EXPECT_EQ(cut, std::vector<std::string>());
    ASSERT_EQ(rows.size(), 5u);
    // Right to left, a name shows in an isolate of its own direction, so it reads as written;
    // the model's name, which the dialog hands back, stays bare.
    EXPECT_EQ(shownName, rtl ? QString(QChar(0x2068)) + "1-logo.bmp" + QChar(0x2069) : QString("1-logo.bmp"));
    if (rtl) {
      // The solar date and the size in Persian digits; the backend's own Persian words for the types.
      for (const auto& [name, cells] : rows) EXPECT_TRUE(cells[1].startsWith(QStringLiteral("۱۴۰۳/۱/۱"))) << name.toStdString() << " " << cells[1].toStdString();
      EXPECT_TRUE(rows["sale.pdf"][0].contains(QStringLiteral("پرونده"))) << rows["sale.pdf"][0].toStdString();
      EXPECT_TRUE(rows["sale.pdf"][0].contains(QStringLiteral("pdf"))) << rows["sale.pdf"][0].toStdString();
      EXPECT_EQ(rows["notes"][0], QStringLiteral("پرونده"));
      EXPECT_EQ(rows["old"][0], QStringLiteral("پوشه"));
      EXPECT_EQ(rows["sale.pdf"][2], QStringLiteral("۱ بایت"));
    } else {
      // Left to right the backend's own list is kept.
      for (const auto& [name, cells] : rows) EXPECT_FALSE(cells[1].contains(QStringLiteral("۱۴۰۳"))) << cells[1].toStdString();
    }
  }
}

TEST_F(CommonDialogsTest, TheDesktopsColourAndFontDialogs) {
  TColorDialog colour(nullptr);
  colour.SetColor(clNavy);
  {
    TModalAnswer answer(Now([](QDialog* dialog) {
      auto* c = qobject_cast<QColorDialog*>(dialog);
      if (!c) dialog->reject();
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(c->currentColor(), QColor(0, 0, 128));
      c->setCurrentColor(QColor(255, 0, 0));
      c->accept();
    }));
    EXPECT_TRUE(colour.Execute());
    EXPECT_EQ(colour.Color(), clRed);
  }
  {
    TModalAnswer answer(Now([](QDialog* dialog) { dialog->reject(); }));
    EXPECT_FALSE(colour.Execute());
    EXPECT_EQ(colour.Color(), clRed);
  }

  TFontDialog font(nullptr);
  font.Font()->SetName(u"Tahoma");
  font.Font()->SetSize(10);
  TModalAnswer answer(Now([](QDialog* dialog) {
    auto* f = qobject_cast<QFontDialog*>(dialog);
    if (!f) dialog->reject();
    ASSERT_NE(f, nullptr);
    QFont chosen = f->currentFont();
    chosen.setPointSize(16);
    f->setCurrentFont(chosen);
    f->accept();
  }));
  EXPECT_TRUE(font.Execute());
  EXPECT_EQ(font.Font()->Size(), 16);
  EXPECT_FALSE(font.Font()->Name().empty());
}

}  // namespace
