// The options window of the RTF export: Persian texts, filled from the filter's settings,
// answers copied back on OK, the header and footer choice forcing the continuous option, the
// page list's keys, the file asked for afterwards and its Cancel, and the slave export.
#include "platform/ui/dialogs/CommonDialogs.h"
#include "report/export/RtfExport.h"
#include "report/export/RtfOptionsDialog.h"
#include "report/model/base/StringTable.h"
#include "tests/report/export/PdfFixtures.h"

using namespace PdfFixtures;

namespace {

struct TRtfDialogDriven {
  TModalHook OldModal;
  TCommonDialogHook OldCommon;
  Integer Shown = 0;
  Integer FileAsked = 0;
  // The hooks hold the address of this object, so it must stay where it was built until they are
  // taken out. Shown counts each modal form, but only the RTF window is answered. A common dialog
  // that isn't a save dialog gets false, the same as Cancel.
  TRtfDialogDriven(std::function<void(TfrxRTFExportDialog*)> Answer, std::function<bool(TSaveDialog*)> File) {
    OldModal = SetModalHook([this, Answer](TCustomForm* Form) {
      ++Shown;
      if (auto* d = dynamic_cast<TfrxRTFExportDialog*>(Form)) Answer(d);
    });
    OldCommon = SetCommonDialogHook([this, File](TCommonDialog* D) {
      ++FileAsked;
      auto* s = dynamic_cast<TSaveDialog*>(D);
      return s && File(s);
    });
  }
  ~TRtfDialogDriven() {
    // Puts back the hooks found at the start, so that later tests don't call into a destroyed
    // object.
    SetModalHook(OldModal);
    SetCommonDialogHook(OldCommon);
  }
};

// The program reads right to left; forms made meanwhile take it over.
struct TRightToLeftProgram {
  // Initialised before the constructor's body runs, so it holds the mode from before the change.
  TBiDiMode Old = Application->BiDiMode();
  TRightToLeftProgram() { Application->SetBiDiMode(bdRightToLeft); }
  ~TRightToLeftProgram() { Application->SetBiDiMode(Old); }
};

}  // namespace

TEST(RtfOptionsDialog, ExportingToAStreamShowsNoWindow) {
  TInvoiceReport r;
  InitRtfExportUnit();
  TfrxRTFExport f(nullptr);
  f.SetReport(r.Report.get());
  TMemoryStream s;
  f.SetStream(&s);
  TRtfDialogDriven driven([](TfrxRTFExportDialog*) {}, [](TSaveDialog*) { return true; });
  // A stream needs neither options nor a file name, so the answer is OK at once.
  EXPECT_EQ(f.ShowModal(), mrOk);
  EXPECT_EQ(driven.Shown, 0);
}

TEST(RtfOptionsDialog, ShowsTheSettingsInPersianAndTakesTheAnswers) {
  TInvoiceReport r;
  InitRtfExportUnit();
  TfrxRTFExport f(nullptr);
  f.SetReport(r.Report.get());
  // Both settings are chosen so that the window can only show them by reading the filter: page
  // breaks off, and none, the third entry of the list.
  f.SetExportPageBreaks(false);
  f.SetHeaderFooterMode(TfrxHeaderFooterMode::hfNone);
  TestSupport::TempDir dir;
  const String target = UTF8Decode((dir / "out.rtf").string());
  // Must come before the window is made, because a form takes over the reading direction at that
  // moment.
  TRightToLeftProgram rtl;
  TRtfDialogDriven driven(
      [](TfrxRTFExportDialog* d) {
        EXPECT_EQ(d->Caption(), u"RTF صدور به فرمت");
        EXPECT_EQ(d->PicturesCB->Caption(), u"تصاویر");
        EXPECT_EQ(d->WCB->Caption(), u"ویزی ویگ");
        EXPECT_EQ(d->ContinuousCB->Caption(), u"ادامه");
        EXPECT_EQ(d->HeadFootL->Caption(), u"سربرگ/پاورقی صفحه");
        EXPECT_EQ(d->OpenCB->Caption(), u"اجرا بعد از صدور");
        EXPECT_EQ(d->PageBreaksCB->Caption(), ResourceStringById(6));
        // Stops here if the list isn't complete, before the entries are read by index.
        ASSERT_EQ(d->PColontitulCB->Items()->Count(), 3);
        EXPECT_EQ(d->PColontitulCB->Items()->Strings(0), u"متن");
        EXPECT_EQ(d->PColontitulCB->Items()->Strings(1), u"سربرگ/پاورقی");
        EXPECT_EQ(d->PColontitulCB->Items()->Strings(2), u"هیچ");
        EXPECT_EQ(d->PColontitulCB->ItemIndex(), 2);
        EXPECT_FALSE(d->PageBreaksCB->Checked());
        EXPECT_TRUE(d->PicturesCB->Checked());
        EXPECT_FALSE(d->ContinuousCB->Checked());
        // Mirrored for right-to-left reading.
        EXPECT_TRUE(d->UseRightToLeftAlignment());
        // In a mirrored window what was on the left is on the right, so OK now lies to the right
        // of Cancel.
        EXPECT_GT(d->OkB->Left(), d->CancelB->Left());
        EXPECT_GT(d->AllRB->Left(), d->PageNumbersE->Left());
        // The page list takes digits, commas and dashes only; a digit picks the list.
        Char key = u'a';
        // The key is passed by reference, and setting it to 0 swallows it. The letter is refused,
        // the digit below comes back unchanged.
        d->PageNumbersEKeyPress(d->PageNumbersE, key);
        EXPECT_EQ(key, 0);
        key = u'3';
        d->PageNumbersEKeyPress(d->PageNumbersE, key);
        EXPECT_EQ(key, u'3');
        d->PageNumbersE->SetText(u"1-2");
        EXPECT_TRUE(d->PageNumbersRB->Checked());
        d->PicturesCB->SetChecked(false);
        d->PageBreaksCB->SetChecked(true);
        // Index 1 is the header and footer entry, checked as hfPrint after the window closes.
        d->PColontitulCB->SetItemIndex(1);
        d->SetModalResult(mrOk);
      },
      [&](TSaveDialog* s) {
        EXPECT_EQ(s->Filter(), u"پرونده RTF (*.rtf)|*.rtf");
        EXPECT_EQ(s->DefaultExt(), u".rtf");
        // Stands for the file the user would pick; it has to arrive in the filter's file name.
        s->SetAnswer({target});
        return true;
      });
  EXPECT_EQ(f.ShowModal(), mrOk);
  EXPECT_EQ(driven.FileAsked, 1);
  EXPECT_EQ(f.FileName(), target);
  EXPECT_FALSE(f.ExportPictures());
  EXPECT_TRUE(f.ExportPageBreaks());
  EXPECT_EQ(f.HeaderFooterMode(), TfrxHeaderFooterMode::hfPrint);
  // Headers and footers of their own force the continuous option.
  EXPECT_TRUE(f.SuppressPageHeadersFooters());
  EXPECT_EQ(f.PageNumbers(), u"1-2");
}

TEST(RtfOptionsDialog, CancellingTheFileDialogCancelsTheExport) {
  TInvoiceReport r;
  // Pages are prepared so that the refusal at the end comes from the Cancel and not from an empty
  // report.
  r.Prepare(1, 1);
  InitRtfExportUnit();
  TfrxRTFExport f(nullptr);
  f.SetReport(r.Report.get());
  TRtfDialogDriven driven(
      [](TfrxRTFExportDialog* d) {
        d->WCB->SetChecked(false);
        d->SetModalResult(mrOk);
      },
      [](TSaveDialog*) { return false; });
  EXPECT_EQ(f.ShowModal(), mrCancel);
  // The options chosen stay in the filter.
  EXPECT_FALSE(f.Wysiwyg());
  // Through the driver: nothing is exported.
  EXPECT_FALSE(static_cast<TfrxPreviewPages*>(r.Report->PreviewPages())->Export(&f));
}

TEST(RtfOptionsDialog, SlaveExportHidesOpening) {
  TInvoiceReport r;
  InitRtfExportUnit();
  TfrxRTFExport f(nullptr);
  f.SetReport(r.Report.get());
  f.SetSlaveExport(true);
  f.SetOpenAfterExport(true);
  TRtfDialogDriven driven(
      [](TfrxRTFExportDialog* d) {
        EXPECT_FALSE(d->OpenCB->Visible());
        // Checked although it is hidden, and on in the filter beforehand. The result must still be
        // off, so a slave export ignores both. It asks for no file either.
        d->OpenCB->SetChecked(true);
        d->SetModalResult(mrOk);
      },
      [](TSaveDialog*) { return true; });
  EXPECT_EQ(f.ShowModal(), mrOk);
  EXPECT_EQ(driven.FileAsked, 0);
  EXPECT_FALSE(f.OpenAfterExport());
}

TEST(RtfOptionsDialog, IsPaintedForALook) {
  TInvoiceReport r;
  InitRtfExportDialogUnit();
  TRightToLeftProgram rtl;
  TfrxRTFExportDialog d(nullptr);
  d.Show();
  // Lets the window handle its pending messages before it is painted into the bitmap.
  Application->ProcessMessages();
  std::filesystem::create_directories(TestSupport::OutputPath("rtf"));
  TBitmap bmp;
  bmp.SetPixelFormat(pf24bit);
  bmp.SetSize(d.Width(), d.Height());
  d.PaintTo(bmp.Canvas(), 0, 0);
  SavePng(&bmp, TestSupport::OutputPath("rtf/dialog.png").string());
  Integer dark = 0;
  for (Integer y = 0; y < bmp.Height(); y += 2)
    for (Integer x = 0; x < bmp.Width(); x += 2) dark += (bmp.Canvas()->Pixels(x, y) & 0xFF) < 100;
  EXPECT_GT(dark, 60);
}
