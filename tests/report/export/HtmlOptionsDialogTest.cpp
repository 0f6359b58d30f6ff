// The options window of the HTML export: filled from the filter's settings, the picture format
// shown and kept as it is (PNG included), answers copied back on OK, the file asked for
// afterwards, and the slave export's forced settings.
#include "platform/rtl/Strings.h"
#include "platform/ui/dialogs/CommonDialogs.h"
#include "report/export/HtmlExport.h"
#include "report/export/HtmlOptionsDialog.h"
#include "report/model/base/StringTable.h"
#include "tests/report/export/PdfFixtures.h"

using namespace PdfFixtures;

namespace {

// Runs the HTML export's ShowModal against scripted windows and checks both what the window shows
// and what comes back to the filter. While it lives, the driver replaces the modal hook and the
// common dialog hook, so one lambda answers the options window, another the save dialog, and both
// calls are counted. The hook tests set up the filter first, then build the driver, then call
// ShowModal. Expectations inside a lambda see the controls as the filter filled them; those after
// the call see the filter with the answers copied back. The last test needs no hooks: it shows the
// form itself and paints it into a bitmap.
struct THtmlDialogDriven {
  TModalHook OldModal;
  TCommonDialogHook OldCommon;
  Integer Shown = 0;
  Integer FileAsked = 0;
  THtmlDialogDriven(std::function<void(TfrxHTMLExportDialog*)> Answer, std::function<bool(TSaveDialog*)> File) {
    // The hook captures this, so the driver must stay where it was built until its destructor puts
    // the old hook back.
    OldModal = SetModalHook([this, Answer](TCustomForm* Form) {
      // Counted before the cast, so a modal form of another type counts too, and Shown == 0 means
      // that no window came up at all.
      ++Shown;
      if (auto* d = dynamic_cast<TfrxHTMLExportDialog*>(Form)) Answer(d);
    });
    OldCommon = SetCommonDialogHook([this, File](TCommonDialog* D) {
      ++FileAsked;
      auto* s = dynamic_cast<TSaveDialog*>(D);
      // A common dialog that is not a save dialog gets false, the same answer as a cancelled one.
      return s && File(s);
    });
  }
  ~THtmlDialogDriven() {
    // The earlier hooks are put back rather than cleared, so drivers built one after another in a
    // loop each start from the same state.
    SetModalHook(OldModal);
    SetCommonDialogHook(OldCommon);
  }
};

}  // namespace

TEST(HtmlOptionsDialog, ExportingToAStreamShowsNoWindow) {
  TInvoiceReport r;
  InitHtmlExportUnit();
  TfrxHTMLExport f(nullptr);
  f.SetReport(r.Report.get());
  TMemoryStream s;
  f.SetStream(&s);
  THtmlDialogDriven driven([](TfrxHTMLExportDialog*) {}, [](TSaveDialog*) { return true; });
  EXPECT_EQ(f.ShowModal(), mrOk);
  EXPECT_EQ(driven.Shown, 0);
}

TEST(HtmlOptionsDialog, ShowsAndKeepsEachPictureFormat) {
  TInvoiceReport r;
  InitHtmlExportUnit();
  for (TfrxPictureType t : {gpPNG, gpJPG, gpBMP, gpGIF}) {
    TfrxHTMLExport f(nullptr);
    f.SetReport(r.Report.get());
    f.SetPictureType(t);
    f.SetFileName(u"/tmp/out.html");
    String shown;
    // Declared after the string it captures by reference, so the hook is gone before the string
    // is.
    THtmlDialogDriven driven(
        [&](TfrxHTMLExportDialog* d) {
          // Only reads the item the window chose by itself; as nothing is changed, the type
          // checked after the call has made the round trip from filter to window and back.
          shown = d->PicturesCB->Items()->Strings(d->PicturesCB->ItemIndex());
          d->SetModalResult(mrOk);
        },
        [](TSaveDialog*) { return true; });
    EXPECT_EQ(f.ShowModal(), mrOk);
    EXPECT_EQ(shown, PictureTypeExtension(t) == u"jpg" ? String(u"JPEG") : UpperCase(PictureTypeExtension(t)));
    EXPECT_EQ(f.PictureType(), t);
    EXPECT_TRUE(f.ExportPictures());
  }
}

TEST(HtmlOptionsDialog, ShowsTheSettingsAndTakesTheAnswersOnOk) {
  TInvoiceReport r;
  InitHtmlExportUnit();
  TfrxHTMLExport f(nullptr);
  f.SetReport(r.Report.get());
  f.SetMultipage(true);
  f.SetExportStyles(false);
  TestSupport::TempDir dir;
  const String target = UTF8Decode((dir / "out.html").string());
  THtmlDialogDriven driven(
      [](TfrxHTMLExportDialog* d) {
        EXPECT_EQ(d->Caption(), ResourceStringById(8200));
        EXPECT_EQ(d->PicsSameCB->Caption(), u"همه در یک پوشه");
        EXPECT_EQ(d->PicturesCB->Items()->Strings(0), ResourceStringById(8313));
        EXPECT_TRUE(d->MultipageCB->Checked());
        EXPECT_FALSE(d->StylesCB->Checked());
        // The test never set this one, so it shows the value a new filter starts with.
        EXPECT_TRUE(d->FixedWidthCB->Checked());
        d->NavigatorCB->SetChecked(true);
        d->StylesCB->SetChecked(true);
        // Item 0 is the "none" entry, so the formats start at 1 and index 3 has to come back as
        // gpGIF.
        d->PicturesCB->SetItemIndex(3);
        d->PageNumbersE->SetText(u"1-2");
        d->PageNumbersRB->SetChecked(true);
        d->SetModalResult(mrOk);
      },
      [&](TSaveDialog* s) {
        EXPECT_EQ(s->Filter(), u"پرونده HTML (*.html)|*.html");
        // The answer becomes the dialog's file name, and returning true accepts it; FileName()
        // must then equal the target.
        s->SetAnswer({target});
        return true;
      });
  EXPECT_EQ(f.ShowModal(), mrOk);
  EXPECT_EQ(driven.FileAsked, 1);
  EXPECT_EQ(f.FileName(), target);
  EXPECT_TRUE(f.Navigator());
  EXPECT_TRUE(f.ExportStyles());
  EXPECT_EQ(f.PictureType(), gpGIF);
  EXPECT_EQ(f.PageNumbers(), u"1-2");
}

TEST(HtmlOptionsDialog, NoPicturesAndCancelledFileDialog) {
  TInvoiceReport r;
  InitHtmlExportUnit();
  TfrxHTMLExport f(nullptr);
  f.SetReport(r.Report.get());
  THtmlDialogDriven driven(
      [](TfrxHTMLExportDialog* d) {
        d->PicturesCB->SetItemIndex(0);
        d->SetModalResult(mrOk);
      },
      [](TSaveDialog*) { return false; });
  // Cancelling the save dialog cancels the whole call, yet the window's answers are already in the
  // filter, as the next check shows.
  EXPECT_EQ(f.ShowModal(), mrCancel);
  EXPECT_FALSE(f.ExportPictures());
  EXPECT_EQ(f.PictureType(), gpPNG);
}

// The "none" item turns pictures off and the type to PNG, whatever type was set before.
TEST(HtmlOptionsDialog, ChoosingNoPicturesSetsThePictureTypeToPng) {
  TInvoiceReport r;
  InitHtmlExportUnit();
  for (TfrxPictureType before : {gpGIF, gpBMP, gpJPG, gpPNG}) {
    // The passes share their expectations, so the trace tells which starting type failed.
    SCOPED_TRACE(ToUtf8(PictureTypeExtension(before)));
    TfrxHTMLExport f(nullptr);
    f.SetReport(r.Report.get());
    f.SetPictureType(before);
    f.SetFileName(u"/tmp/out.html");
    THtmlDialogDriven driven(
        [](TfrxHTMLExportDialog* d) {
          d->PicturesCB->SetItemIndex(0);
          d->SetModalResult(mrOk);
        },
        [](TSaveDialog*) { return true; });
    EXPECT_EQ(f.ShowModal(), mrOk);
    EXPECT_FALSE(f.ExportPictures());
    EXPECT_EQ(f.PictureType(), gpPNG);
  }
}

TEST(HtmlOptionsDialog, SlaveExportForcesOneFolderAndNoFrames) {
  TInvoiceReport r;
  InitHtmlExportUnit();
  TfrxHTMLExport f(nullptr);
  f.SetReport(r.Report.get());
  f.SetSlaveExport(true);
  // Both are switched on first, so that finding them off afterwards proves the slave export forced
  // them.
  f.SetNavigator(true);
  f.SetMultipage(true);
  THtmlDialogDriven driven(
      [](TfrxHTMLExportDialog* d) {
        EXPECT_FALSE(d->OpenCB->Visible());
        EXPECT_FALSE(d->MultipageCB->Enabled());
        EXPECT_FALSE(d->NavigatorCB->Checked());
        EXPECT_TRUE(d->PicsSameCB->Checked());
        d->SetModalResult(mrOk);
      },
      [](TSaveDialog*) { return true; });
  EXPECT_EQ(f.ShowModal(), mrOk);
  // The save dialog's lambda would have accepted; the count shows that it was not asked.
  EXPECT_EQ(driven.FileAsked, 0);
  EXPECT_FALSE(f.Navigator());
  EXPECT_FALSE(f.Multipage());
  EXPECT_TRUE(f.PicsInSameFolder());
}

TEST(HtmlOptionsDialog, IsPaintedForALook) {
  TInvoiceReport r;
  InitHtmlExportDialogUnit();
  TfrxHTMLExportDialog d(nullptr);
  d.Show();
  // Handles the messages that showing the form has queued before the form is painted.
  Application->ProcessMessages();
  std::filesystem::create_directories(TestSupport::OutputPath("html"));
  TBitmap bmp;
  bmp.SetPixelFormat(pf24bit);
  bmp.SetSize(d.Width(), d.Height());
  d.PaintTo(bmp.Canvas(), 0, 0);
  SavePng(&bmp, TestSupport::OutputPath("html/dialog.png").string());
  Integer dark = 0;
  // Looks at every second pixel both ways and at the low byte of its colour, which is red in a
  // TColor. More than 60 dark samples mean that text or frames were drawn, where an empty light
  // form would give none.
  for (Integer y = 0; y < bmp.Height(); y += 2)
    for (Integer x = 0; x < bmp.Width(); x += 2) dark += (bmp.Canvas()->Pixels(x, y) & 0xFF) < 100;
  EXPECT_GT(dark, 60);
}
