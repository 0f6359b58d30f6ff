// The options window of the PDF export: filled from the filter's settings, answers copied back
// only on OK, the file asked for afterwards, the outline switch following the report, and the
// page-range edit taking only what a range can hold.
#include "platform/ui/dialogs/CommonDialogs.h"
#include "report/export/PdfOptionsDialog.h"
#include "report/model/base/StringTable.h"
#include "tests/report/export/PdfFixtures.h"

using namespace PdfFixtures;

namespace {

// Installs a modal hook and a file-dialog hook for the life of the object.
struct TDriven {
  // The hooks found at construction are kept here and put back by the destructor, so a test that
  // leaves early through a failed ASSERT still restores them for the next one.
  TModalHook OldModal;
  TCommonDialogHook OldCommon;
  Integer Shown = 0;
  Integer FileAsked = 0;
  // Both hooks capture this and write to the counters, so the object has to stay where it was
  // built for as long as they are installed. Answer and File are captured by value and may be
  // temporaries.
  TDriven(std::function<void(TfrxPDFExportDialog*)> Answer, std::function<bool(TSaveDialog*)> File) {
    OldModal = SetModalHook([this, Answer](TCustomForm* Form) {
      // Each modal form is counted, whatever its class; Answer runs only for the export's own
      // window. The count can therefore reveal a window that Answer never saw.
      ++Shown;
      if (auto* d = dynamic_cast<TfrxPDFExportDialog*>(Form)) Answer(d);
    });
    OldCommon = SetCommonDialogHook([this, File](TCommonDialog* D) {
      // The request is counted before the dialog's type is looked at. Anything but a save dialog
      // then gets false, the same reply a test's File gives for a cancelled dialog.
      ++FileAsked;
      auto* s = dynamic_cast<TSaveDialog*>(D);
      return s && File(s);
    });
  }
  ~TDriven() {
    SetModalHook(OldModal);
    SetCommonDialogHook(OldCommon);
  }
};

}  // namespace

TEST(PdfOptionsDialog, ExportingToAStreamShowsNoWindow) {
  TInvoiceReport r;
  r.Report->ReportOptions()->SetName(u"فاکتور ۱۲");
  TfrxPDFExport f(nullptr);
  f.SetReport(r.Report.get());
  TMemoryStream s;
  f.SetStream(&s);
  // The answer does nothing because no window is expected: one that did come up would show in the
  // counter.
  TDriven driven([](TfrxPDFExportDialog*) {}, [](TSaveDialog*) { return true; });
  EXPECT_EQ(f.ShowModal(), mrOk);
  EXPECT_EQ(driven.Shown, 0);
  // The title comes from the report's name even though no window was there to offer it.
  EXPECT_EQ(f.Title(), u"فاکتور ۱۲");
}

TEST(PdfOptionsDialog, ShowsTheSettingsAndTakesTheAnswersOnOk) {
  TInvoiceReport r;
  // The outline is switched on in the report only, never on the filter, so the ticked box below
  // and the Outline setting after OK both stem from this line.
  r.Report->PreviewOptions()->SetOutlineVisible(true);
  TfrxPDFExport f(nullptr);
  f.SetReport(r.Report.get());
  // One flag out of four is set, so a box that ignored the flags, or copied one flag to all, would
  // be noticed.
  f.SetProtectionFlags(PDFEncBit(ePrint));
  f.SetHideMenubar(true);
  TestSupport::TempDir dir;
  const String target = UTF8Decode((dir / "out.pdf").string());
  TDriven driven(
      [](TfrxPDFExportDialog* d) {
        EXPECT_EQ(d->Caption(), ResourceStringById(8700));
        EXPECT_EQ(d->OwnPassL->Caption(), u"کلمه رمز مالک");
        // Only the granted permission is ticked, although the form ticks all four.
        EXPECT_TRUE(d->PrintCB->Checked());
        EXPECT_FALSE(d->ModCB->Checked());
        EXPECT_FALSE(d->CopyCB->Checked());
        EXPECT_FALSE(d->AnnotCB->Checked());
        EXPECT_TRUE(d->HideMenubarCB->Checked());
        EXPECT_TRUE(d->OutlineCB->Checked());
        EXPECT_TRUE(d->OutlineCB->Enabled());
        EXPECT_EQ(d->AuthorE->Text(), u"ViduZozora");
        d->UserPassE->SetText(u"گذرواژه");
        d->CopyCB->SetChecked(true);
        d->PageNumbersE->SetText(u"2-3");
        // The range is selected explicitly, so this test does not depend on typing in the edit
        // moving the radio buttons.
        d->PageNumbersRB->SetChecked(true);
        d->CompressedCB->SetChecked(false);
        d->TitleE->SetText(u"فاکتور");
        // The modal result stands for the button pressed; ShowModal acts on it once the hook
        // returns.
        d->SetModalResult(mrOk);
      },
      [&](TSaveDialog* s) {
        EXPECT_EQ(s->Filter(), u"پرونده Adobe PDF (*.pdf)|*.pdf");
        s->SetAnswer({target});
        return true;
      });
  EXPECT_EQ(f.ShowModal(), mrOk);
  EXPECT_EQ(driven.Shown, 1);
  EXPECT_EQ(f.UserPassword(), u"گذرواژه");
  // Print was ticked on opening and left alone, copy was ticked in the window: the flags are
  // rebuilt from the boxes and hold exactly these two.
  EXPECT_EQ(f.ProtectionFlags(), PDFEncBit(ePrint) | PDFEncBit(eCopy));
  EXPECT_EQ(f.PageNumbers(), u"2-3");
  // Choosing a page range also has to leave the current-page choice off, as the two exclude each
  // other.
  EXPECT_FALSE(f.CurPage());
  EXPECT_FALSE(f.Compressed());
  EXPECT_TRUE(f.Outline());
  EXPECT_EQ(f.Title(), u"فاکتور");
  EXPECT_EQ(f.FileName(), target);
}

TEST(PdfOptionsDialog, CancelKeepsEverySetting) {
  TInvoiceReport r;
  TfrxPDFExport f(nullptr);
  f.SetReport(r.Report.get());
  f.SetFileName(u"/tmp/keep.pdf");
  // The box is changed before cancelling, so the test would fail if the window wrote to the filter
  // directly instead of on OK.
  TDriven driven(
      [](TfrxPDFExportDialog* d) {
        d->CompressedCB->SetChecked(false);
        d->SetModalResult(mrCancel);
      },
      [](TSaveDialog*) { return true; });
  EXPECT_EQ(f.ShowModal(), mrCancel);
  // The test never sets compression itself, so this is the filter's default surviving the unticked
  // box.
  EXPECT_TRUE(f.Compressed());
  // The file hook would have accepted; only the count shows that it was not reached after Cancel.
  EXPECT_EQ(driven.FileAsked, 0);
}

TEST(PdfOptionsDialog, OkThenCancelInTheFileDialogKeepsTheOptions) {
  TInvoiceReport r;
  TfrxPDFExport f(nullptr);
  f.SetReport(r.Report.get());
  TDriven driven(
      [](TfrxPDFExportDialog* d) {
        d->BackgrCB->SetChecked(true);
        d->SetModalResult(mrOk);
      },
      [](TSaveDialog*) { return false; });
  // Cancelling the file dialog cancels the whole call, but the options were already copied when OK
  // closed the window. The result alone therefore does not tell whether the settings changed.
  EXPECT_EQ(f.ShowModal(), mrCancel);
  EXPECT_EQ(driven.FileAsked, 1);
  EXPECT_TRUE(f.Background());
}

TEST(PdfOptionsDialog, OutlineFollowsTheReportsPreview) {
  TInvoiceReport r;
  r.Report->PreviewOptions()->SetOutlineVisible(false);
  TfrxPDFExport f(nullptr);
  f.SetReport(r.Report.get());
  // The filter asks for an outline that the report does not show; the report wins, and the box
  // cannot be used to overrule it.
  f.SetOutline(true);
  TDriven driven(
      [](TfrxPDFExportDialog* d) {
        EXPECT_FALSE(d->OutlineCB->Checked());
        EXPECT_FALSE(d->OutlineCB->Enabled());
        d->SetModalResult(mrCancel);
      },
      [](TSaveDialog*) { return true; });
  f.ShowModal();
  // The window was cancelled, yet the setting is off: it is adjusted to the report apart from the
  // answers taken on OK.
  EXPECT_FALSE(f.Outline());
}

TEST(PdfOptionsDialog, PageRangeEditTakesDigitsCommasAndDashes) {
  EnsureUnits();
  // The dialog is constructed directly here, not through the filter's ShowModal, so the test sets
  // up the units itself first.
  InitPdfExportDialogUnit();
  TfrxPDFExportDialog d(nullptr);
  for (Char key : {u'0', u'9', u',', u'-', Char(8)}) {
    // The handler takes the key by reference and refuses it by setting it to zero, so it gets a
    // copy and the original stays for comparison. Char(8) is Backspace, which must pass or typing
    // could not be corrected.
    Char k = key;
    d.PageNumbersEKeyPress(&d, k);
    EXPECT_EQ(k, key);
  }
  // The Persian digit three is refused along with letters, the space and the dot: only the ASCII
  // digits count as digits in a range.
  for (Char key : {u'a', u' ', u'۳', u'.'}) {
    Char k = key;
    d.PageNumbersEKeyPress(&d, k);
    EXPECT_EQ(k, Char(0)) << int(key);
  }
  EXPECT_TRUE(d.AllRB->Checked());
  // The handles of the form and the edit exist before the text is set; the change of text then
  // moves the choice from all pages to the page range.
  d.HandleNeeded();
  d.PageNumbersE->HandleNeeded();
  d.PageNumbersE->SetText(u"3");
  EXPECT_TRUE(d.PageNumbersRB->Checked());
}

TEST(PdfOptionsDialog, PagesArePaintedForALook) {
  EnsureUnits();
  InitPdfExportDialogUnit();
  TfrxPDFExportDialog d(nullptr);
  d.Show();
  Application->ProcessMessages();
  std::filesystem::create_directories(TestSupport::OutputPath("pdf"));
  for (Integer page = 0; page < d.PageControl1->PageCount(); ++page) {
    d.PageControl1->SetActivePageIndex(page);
    // Pending messages are handled after each page switch so that the bitmap shows the new page.
    Application->ProcessMessages();
    TBitmap bmp;
    bmp.SetPixelFormat(pf24bit);
    bmp.SetSize(d.Width(), d.Height());
    d.PaintTo(bmp.Canvas(), 0, 0);
    SavePng(&bmp, TestSupport::OutputPath("pdf/dialog-" + std::to_string(page + 1) + ".png").string());
    // The controls and their captions are painted, not only the form's face.
    Integer dark = 0;
    // Every second pixel in both directions is sampled, a quarter of the picture, and a low colour
    // byte (red) under 100 counts as dark. More than 60 hits thus stand for roughly 240 dark
    // pixels.
    for (Integer y = 0; y < bmp.Height(); y += 2)
      for (Integer x = 0; x < bmp.Width(); x += 2) dark += (bmp.Canvas()->Pixels(x, y) & 0xFF) < 100;
    EXPECT_GT(dark, 60) << "page " << page + 1;
  }
}

TEST(PdfOptionsDialog, RightToLeftFormsAreMirrored) {
  EnsureUnits();
  InitPdfExportDialogUnit();
  const TBiDiMode old = Application->BiDiMode();
  // The reading order is set before the dialog is constructed, and the inner block destroys the
  // dialog before the old order returns.
  Application->SetBiDiMode(bdRightToLeft);
  {
    TfrxPDFExportDialog d(nullptr);
    if (!d.UseRightToLeftAlignment()) {
      // GTEST_SKIP leaves the function at once, so the application-wide mode has to be restored
      // here as well as at the end.
      Application->SetBiDiMode(old);
      GTEST_SKIP() << "forms do not take the application's reading order";
    }
    // OK at 128 + 75 of a 292 pixel client area goes to the mirrored place.
    EXPECT_EQ(d.OkB->Left(), 292 - 128 - 75);
    d.Show();
    Application->ProcessMessages();
    d.PageControl1->SetActivePageIndex(2);
    Application->ProcessMessages();
    TBitmap bmp;
    bmp.SetPixelFormat(pf24bit);
    bmp.SetSize(d.Width(), d.Height());
    d.PaintTo(bmp.Canvas(), 0, 0);
    std::filesystem::create_directories(TestSupport::OutputPath("pdf"));
    SavePng(&bmp, TestSupport::OutputPath("pdf/dialog-rtl-3.png").string());
  }
  Application->SetBiDiMode(old);
}

// The fonts always go with the document (its text is their glyph numbers): the box shows so,
// ticked and out of reach, and the two stored embedding settings load and stay as they were, a
// password or not.
TEST(PdfOptionsDialog, TheEmbeddedFontsBoxIsTickedAndOutOfReach) {
  TInvoiceReport r;
  // Pages are prepared because this test goes on to write real files after the window closes.
  r.Prepare(1, 3);
  TfrxPDFExport f(nullptr);
  f.SetReport(r.Report.get());
  // The stored setting is made to disagree with the ticked box; if OK copied the box back, the
  // check after ShowModal would find true.
  f.SetEmbeddedFonts(false);
  TestSupport::TempDir dir;
  const String target = UTF8Decode((dir / "embedded.pdf").string());
  TDriven driven(
      [](TfrxPDFExportDialog* d) {
        EXPECT_TRUE(d->EmbeddedCB->Checked());
        EXPECT_FALSE(d->EmbeddedCB->Enabled());
        d->UserPassE->SetText(u"رمز");
        d->SetModalResult(mrOk);
      },
      [&](TSaveDialog* s) {
        s->SetAnswer({target});
        return true;
      });
  ASSERT_EQ(f.ShowModal(), mrOk);
  EXPECT_FALSE(f.EmbeddedFonts());
  for (const String& password : {String(u"رمز"), String()}) {
    f.SetUserPassword(password);
    const std::string pdf = ExportToBytes(r.Report.get(), f);
    EXPECT_FALSE(f.EmbeddedFonts());
    EXPECT_TRUE(f.EmbedFontsIfProtected());
    // FontFile2 holds a TrueType program and FontFile3 a compact or OpenType one, so either proves
    // embedding. PDF encryption covers strings and stream data but not dictionary keys, which is
    // why the search also works with a password set.
    EXPECT_TRUE(pdf.find("/FontFile2 ") != std::string::npos || pdf.find("/FontFile3 ") != std::string::npos);
  }
}
