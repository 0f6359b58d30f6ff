// The options window of the picture exports: filled from the filter's settings, the quality
// field only for JPEG and the black-and-white box not for GIF, answers copied back only on OK,
// text that is no number refused, the file asked for afterwards.
#include <filesystem>

#include "platform/ui/dialogs/CommonDialogs.h"
#include "report/export/ImageExport.h"
#include "report/export/ImageOptionsDialog.h"
#include "report/model/base/StringTable.h"
#include "tests/report/export/PdfFixtures.h"

using namespace PdfFixtures;

namespace {

// Installs a modal hook and a file-dialog hook for the life of the object.
struct TDrivenImageDialog {
  // SetModalHook and SetCommonDialogHook hand back the hook they replace; both are kept so the
  // destructor can put them back.
  TModalHook OldModal;
  TCommonDialogHook OldCommon;
  // Counted before the cast in the hook, so a modal form of another type would raise it too. The
  // same goes for FileAsked, which counts every common dialog.
  Integer Shown = 0;
  Integer FileAsked = 0;
  TDrivenImageDialog(std::function<void(TfrxIMGExportDialog*)> Answer, std::function<bool(TSaveDialog*)> File) {
    // The hook captures this, so the object has to stay at its address for as long as the hook is
    // installed.
    OldModal = SetModalHook([this, Answer](TCustomForm* Form) {
      ++Shown;
      if (auto* d = dynamic_cast<TfrxIMGExportDialog*>(Form)) Answer(d);
    });
    OldCommon = SetCommonDialogHook([this, File](TCommonDialog* D) {
      ++FileAsked;
      auto* s = dynamic_cast<TSaveDialog*>(D);
      // A dialog that is not a save dialog gets false, which is the same answer as a cancel.
      return s && File(s);
    });
  }
  ~TDrivenImageDialog() {
    SetModalHook(OldModal);
    SetCommonDialogHook(OldCommon);
  }
};

// Every test calls this first, so the three initialisers must bear being run again in one process.
void EnsureDialogUnits() {
  EnsureUnits();
  InitImageExportUnit();
  InitImageExportDialogUnit();
}

}  // namespace

TEST(ImageOptionsDialog, ShowsTheSettingsAndTakesTheAnswersOnOk) {
  EnsureDialogUnits();
  TInvoiceReport r;
  r.Report->SetFileName(u"/home/u/فاکتور.fr3");
  TfrxJPEGExport f(nullptr);
  f.SetReport(r.Report.get());
  // 75 and 150 differ from the filter's own 90 and 96, so finding them in the fields proves they
  // came from this filter.
  f.SetJPEGQuality(75);
  f.SetResolution(150);
  TestSupport::TempDir dir;
  const String target = UTF8Decode((dir / "out.jpg").string());
  TDrivenImageDialog driven(
      [](TfrxIMGExportDialog* d) {
        EXPECT_EQ(d->Caption(), u"جزئیات صدور");
        EXPECT_EQ(d->ResolutionL->Caption(), u"(dpi) وضوح");
        EXPECT_EQ(d->QualityE->Text(), u"75");
        EXPECT_TRUE(d->QualityE->Enabled());
        EXPECT_EQ(d->ResolutionE->Text(), u"150");
        // The form's own defaults give way to the filter's settings.
        EXPECT_FALSE(d->CropCB->Checked());
        EXPECT_TRUE(d->SeparateCB->Checked());
        EXPECT_TRUE(d->SeparateCB->Visible());
        EXPECT_TRUE(d->MonoCB->Enabled());
        // Each answer differs from what the window showed (75 to 100, 150 to 192, both boxes
        // flipped), so a value that was not copied back would show up below.
        d->QualityE->SetText(u"100");
        d->ResolutionE->SetText(u"192");
        d->CropCB->SetChecked(true);
        d->SeparateCB->SetChecked(false);
        d->PageNumbersE->SetText(u"1-2");
        // The radio button decides whether the typed range counts; choosing the current page
        // instead leaves the filter's range empty, as OkThenCancelInTheFileDialogCancels checks.
        d->PageNumbersRB->SetChecked(true);
        d->SetModalResult(mrOk);
      },
      [&](TSaveDialog* s) {
        EXPECT_EQ(s->Filter(), u"تصویر Jpeg (*.jpg)|*.jpg");
        // The folder is dropped and the extension swapped: /home/u/فاکتور.fr3 is offered as
        // فاکتور.jpg.
        EXPECT_EQ(s->FileName(), u"فاکتور.jpg");
        s->SetAnswer({target});
        return true;
      });
  EXPECT_EQ(f.ShowModal(), mrOk);
  EXPECT_EQ(driven.Shown, 1);
  EXPECT_EQ(driven.FileAsked, 1);
  EXPECT_EQ(f.JPEGQuality(), 100);
  EXPECT_EQ(f.Resolution(), 192);
  EXPECT_TRUE(f.CropImages());
  EXPECT_FALSE(f.SeparateFiles());
  EXPECT_EQ(f.PageNumbers(), u"1-2");
  EXPECT_EQ(f.FileName(), target);
}

TEST(ImageOptionsDialog, QualityOnlyForJpegBlackAndWhiteNotForGif) {
  EnsureDialogUnits();
  TInvoiceReport r;
  TfrxBMPExport bmp(nullptr);
  TfrxGIFExport gif(nullptr);
  // The list type is spelled out because &bmp and &gif are pointers to different classes, from
  // which a bare braced list could not deduce one element type.
  for (TfrxCustomImageExport* f : std::initializer_list<TfrxCustomImageExport*>{&bmp, &gif}) {
    f->SetReport(r.Report.get());
    const bool isGif = f == &gif;
    // Built inside the loop so that the counters start at zero for each filter and the hooks are
    // restored before the next one.
    TDrivenImageDialog driven(
        [isGif](TfrxIMGExportDialog* d) {
          EXPECT_FALSE(d->QualityE->Enabled());
          EXPECT_EQ(d->MonoCB->Enabled(), !isGif);
          d->SetModalResult(mrCancel);
        },
        [](TSaveDialog*) { return true; });
    EXPECT_EQ(f->ShowModal(), mrCancel);
    EXPECT_EQ(driven.FileAsked, 0);
  }
}

TEST(ImageOptionsDialog, ASlaveExportHidesSeparateFilesAndAsksNoFile) {
  EnsureDialogUnits();
  TInvoiceReport r;
  TfrxJPEGExport f(nullptr);
  f.SetReport(r.Report.get());
  f.SetSlaveExport(true);
  TDrivenImageDialog driven(
      [](TfrxIMGExportDialog* d) {
        EXPECT_FALSE(d->SeparateCB->Visible());
        // A filter starts with separate files on, as the first test sees, so the hidden box must
        // be cleared as well: its state is still copied back on OK.
        EXPECT_FALSE(d->SeparateCB->Checked());
        d->SetModalResult(mrOk);
      },
      [](TSaveDialog*) { return true; });
  EXPECT_EQ(f.ShowModal(), mrOk);
  EXPECT_EQ(driven.FileAsked, 0);
  EXPECT_FALSE(f.SeparateFiles());
}

TEST(ImageOptionsDialog, TextThatIsNoNumberChangesNothing) {
  EnsureDialogUnits();
  TInvoiceReport r;
  TfrxJPEGExport f(nullptr);
  f.SetReport(r.Report.get());
  TDrivenImageDialog driven(
      [](TfrxIMGExportDialog* d) {
        d->QualityE->SetText(u"80");
        // The Persian digits alone would be accepted; it is the letters after them that make the
        // conversion fail.
        d->ResolutionE->SetText(u"۹۶ dpi");
        d->CropCB->SetChecked(true);
        d->SetModalResult(mrOk);
      },
      [](TSaveDialog*) { return true; });
  EXPECT_THROW(f.ShowModal(), EConvertError);
  // The quality typed was a valid 80, yet the old 90 stays. Both numbers must therefore be
  // converted before the first setting is stored, or a bad resolution would leave the filter half
  // changed.
  EXPECT_EQ(f.JPEGQuality(), 90);
  EXPECT_EQ(f.Resolution(), 96);
  EXPECT_FALSE(f.CropImages());
  EXPECT_EQ(driven.FileAsked, 0);
}

TEST(ImageOptionsDialog, NumbersTypedInPersianDigitsAreTaken) {
  EnsureDialogUnits();
  TInvoiceReport r;
  TfrxJPEGExport f(nullptr);
  f.SetReport(r.Report.get());
  TDrivenImageDialog driven(
      [](TfrxIMGExportDialog* d) {
        // The two fields use different digit sets: the quality has the Persian forms (U+06F0
        // onwards), the resolution the Arabic ones (U+0660 onwards). Both have to be read.
        d->QualityE->SetText(u"۸۰");
        d->ResolutionE->SetText(u"١٥٠");
        d->SetModalResult(mrOk);
      },
      [](TSaveDialog*) { return true; });
  EXPECT_EQ(f.ShowModal(), mrOk);
  EXPECT_EQ(f.JPEGQuality(), 80);
  EXPECT_EQ(f.Resolution(), 150);
}

TEST(ImageOptionsDialog, OkThenCancelInTheFileDialogCancels) {
  EnsureDialogUnits();
  TInvoiceReport r;
  TfrxGIFExport f(nullptr);
  f.SetReport(r.Report.get());
  f.SetOverwritePrompt(true);
  // A range already set in the filter makes the window open with the range button chosen and the
  // text filled in.
  f.SetPageNumbers(u"3");
  TDrivenImageDialog driven(
      [](TfrxIMGExportDialog* d) {
        EXPECT_TRUE(d->PageNumbersRB->Checked());
        EXPECT_EQ(d->PageNumbersE->Text(), u"3");
        d->CurPageRB->SetChecked(true);
        d->SetModalResult(mrOk);
      },
      [](TSaveDialog* s) {
        EXPECT_TRUE(s->Options().Contains(ofOverwritePrompt));
        return false;
      });
  EXPECT_EQ(f.ShowModal(), mrCancel);
  // The options were accepted before the file was asked for, so they stay in the filter although
  // ShowModal reports a cancel. Taking the current page also wiped the stored range "3".
  EXPECT_TRUE(f.CurPage());
  EXPECT_TRUE(f.PageNumbers().empty());
}

TEST(ImageOptionsDialog, TheFileIsNamedAfterTheReportWithoutItsFolder) {
  EnsureDialogUnits();
  TInvoiceReport r;
  // A Windows path, a Unix path and a bare name without extension must all give R.bmp, so both
  // kinds of separator count on whatever platform the test runs.
  for (const char16_t* stored : {u"C:\\Reports\\R.fr3", u"/srv/reports/R.fr3", u"R"}) {
    r.Report->SetFileName(stored);
    TfrxBMPExport f(nullptr);
    f.SetReport(r.Report.get());
    // Fresh for each name, so if the file dialog did not appear it would stay empty and fail the
    // comparison rather than repeat the previous result.
    String offered;
    TDrivenImageDialog driven([](TfrxIMGExportDialog* d) { d->SetModalResult(mrOk); },
                              [&](TSaveDialog* s) {
                                offered = s->FileName();
                                return false;
                              });
    EXPECT_EQ(f.ShowModal(), mrCancel);
    EXPECT_EQ(offered, u"R.bmp") << Utf8(stored);
  }
}

TEST(ImageOptionsDialog, PageRangeEditTakesDigitsCommasAndDashes) {
  EnsureDialogUnits();
  TfrxIMGExportDialog d(nullptr);
  for (Char key : {u'0', u'9', u',', u'-', Char(8)}) {
    // The handler takes the key by reference and swallows it by setting it to zero, so it gets a
    // copy and the original is left to compare with. Char(8) is backspace, which must pass or the
    // field could not be corrected.
    Char k = key;
    d.PageNumbersEKeyPress(&d, k);
    EXPECT_EQ(k, key);
  }
  // The Persian digit is refused here, unlike in the quality and resolution fields, where Persian
  // digits are converted.
  for (Char key : {u'a', u' ', u'۳'}) {
    Char k = key;
    d.PageNumbersEKeyPress(&d, k);
    EXPECT_EQ(k, Char(0)) << int(key);
  }
}

TEST(ImageOptionsDialog, IsPaintedForALook) {
  EnsureDialogUnits();
  // The reading direction belongs to the whole application, so it is put back at the end for the
  // tests that follow.
  const TBiDiMode old = Application->BiDiMode();
  for (const bool rtl : {false, true}) {
    Application->SetBiDiMode(rtl ? bdRightToLeft : bdLeftToRight);
    TfrxIMGExportDialog d(nullptr);
    if (rtl && d.UseRightToLeftAlignment()) {
      // Mirroring turns a left edge into area width minus left minus own width: a button 75 wide
      // at 102 in an area of 262 lands at 85.
      EXPECT_EQ(d.OkB->Left(), 262 - 102 - 75);
    }
    d.Show();
    Application->ProcessMessages();
    TBitmap bmp;
    bmp.SetPixelFormat(pf24bit);
    bmp.SetSize(d.Width(), d.Height());
    d.PaintTo(bmp.Canvas(), 0, 0);
    std::filesystem::create_directories(TestSupport::OutputPath("image"));
    SavePng(&bmp, TestSupport::OutputPath(rtl ? "image/dialog-rtl.png" : "image/dialog.png").string());
    // Samples every second pixel both ways, about a quarter of the picture, and counts those whose
    // low byte (red in a TColor) is under 100. More than 60 shows that text and lines were drawn;
    // whether they look right is left to the saved PNG.
    Integer dark = 0;
    for (Integer y = 0; y < bmp.Height(); y += 2)
      for (Integer x = 0; x < bmp.Width(); x += 2) dark += (bmp.Canvas()->Pixels(x, y) & 0xFF) < 100;
    EXPECT_GT(dark, 60);
  }
  Application->SetBiDiMode(old);
}
