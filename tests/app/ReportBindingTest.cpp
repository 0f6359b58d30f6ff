// The invoice reaching its report layouts: the value callback's rules, one by one and in their
// order, the preview of the items with its data set, margins and status text, the viewer's
// zoom, page and search commands, and the PDF export and printing, checked in the files they
// write.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "app/CalendarControls.h"
#include "app/MainWindow.h"
#include "app/Program.h"
#include "grid/core/model/StringGrid.h"
#include "platform/graphics/Graphics.h"
#include "platform/print/TestPrinters.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "platform/ui/controls/Actions.h"
#include "platform/ui/lists/ListControls.h"
#include "platform/ui/standard/MemoControl.h"
#include "platform/ui/common/Ribbon.h"
#include "report/engine/PictureCache.h"
#include "report/engine/PreparedPages.h"
#include "tests/support/HostilePictures.h"
#include "platform/ui/common/SpinControls.h"
#include "platform/ui/common/StatusBars.h"
#include "platform/ui/standard/StandardControls.h"
#include "platform/ui/common/TabSets.h"
#include "report/engine/PreparedPages.h"
#include "report/engine/PreviewControl.h"
#include "report/engine/PrintDialog.h"
#include "report/engine/PrinterLayer.h"
#include "report/engine/SearchDialog.h"
#include "report/export/HtmlExport.h"
#include "report/export/HtmlOptionsDialog.h"
#include "report/export/ImageExport.h"
#include "report/export/ImageOptionsDialog.h"
#include "report/export/RtfExport.h"
#include "report/export/RtfOptionsDialog.h"
#include "report/export/PdfExportFilter.h"
#include "report/export/PdfOptionsDialog.h"
#include "report/export/XlsExport.h"
#include "report/export/XlsOptionsDialog.h"
#include "report/model/document/DataSets.h"
#include "report/model/document/EngineInterfaces.h"
#include "report/model/document/MemoViews.h"
#include "report/model/document/PictureView.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportPages.h"
#include "tests/app/WindowTestSupport.h"

using namespace WindowTest;
namespace fs = std::filesystem;

namespace {

// Every memo text of the prepared pages, in page order.
std::vector<String> PreparedTexts(TfrxReport* Report) {
  std::vector<String> texts;
  TfrxCustomPreviewPages* pages = Report->PreviewPages();
  std::function<void(TfrxComponent*)> walk = [&](TfrxComponent* c) {
    if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(c)) texts.push_back(memo->Text());
    for (Integer i = 0; i < c->Objects()->Count(); ++i) walk(c->Objects()->Items(i));
  };
  for (Integer p = 0; p < pages->Count(); ++p)
    if (TfrxReportPage* page = pages->GetPage(p)) walk(page);
  return texts;
}

// What a tool printed (its errors left out).
std::string ToolOutput(const std::string& Command) {
  return TestSupport::RunCommand(Command, nullptr, /*WithErrors=*/false);
}

// Text as the file's text layer may give it back: Arabic letters in their presentation forms
// (the printer's PDF writer maps glyphs to those) taken back to the letters, and the
// direction marks pdftotext adds left out.
String PlainLetters(const String& Text) {
  struct Run {
    Char First;
    Char Base;
    int Forms;
  };
  static const Run runs[] = {
      {0xFE80, 0x0621, 1}, {0xFE81, 0x0622, 2}, {0xFE83, 0x0623, 2}, {0xFE85, 0x0624, 2}, {0xFE87, 0x0625, 2},
      {0xFE89, 0x0626, 4}, {0xFE8D, 0x0627, 2}, {0xFE8F, 0x0628, 4}, {0xFE93, 0x0629, 2}, {0xFE95, 0x062A, 4},
      {0xFE99, 0x062B, 4}, {0xFE9D, 0x062C, 4}, {0xFEA1, 0x062D, 4}, {0xFEA5, 0x062E, 4}, {0xFEA9, 0x062F, 2},
      {0xFEAB, 0x0630, 2}, {0xFEAD, 0x0631, 2}, {0xFEAF, 0x0632, 2}, {0xFEB1, 0x0633, 4}, {0xFEB5, 0x0634, 4},
      {0xFEB9, 0x0635, 4}, {0xFEBD, 0x0636, 4}, {0xFEC1, 0x0637, 4}, {0xFEC5, 0x0638, 4}, {0xFEC9, 0x0639, 4},
      {0xFECD, 0x063A, 4}, {0xFED1, 0x0641, 4}, {0xFED5, 0x0642, 4}, {0xFED9, 0x0643, 4}, {0xFEDD, 0x0644, 4},
      {0xFEE1, 0x0645, 4}, {0xFEE5, 0x0646, 4}, {0xFEE9, 0x0647, 4}, {0xFEED, 0x0648, 2}, {0xFEEF, 0x0649, 2},
      {0xFEF1, 0x064A, 4}, {0xFB56, 0x067E, 4}, {0xFB7A, 0x0686, 4}, {0xFB8A, 0x0698, 2}, {0xFB8E, 0x06A9, 4},
      {0xFB92, 0x06AF, 4}, {0xFBFC, 0x06CC, 4},
  };
  static const Char lamAlef[] = {0x0622, 0x0623, 0x0625, 0x0627};
  String out;
  for (Char c : Text) {
    if ((c >= 0x202A && c <= 0x202E) || c == 0x200E || c == 0x200F || (c >= 0x2066 && c <= 0x2069)) continue;
    if (c >= 0xFEF5 && c <= 0xFEFC) {
      out += Char(0x0644);
      out += lamAlef[(c - 0xFEF5) / 2];
      continue;
    }
    Char base = c;
    for (const Run& r : runs)
      if (c >= r.First && c < r.First + r.Forms) base = r.Base;
    out += base;
  }
  return out;
}

// What pdftotext reads of a file, and its page sizes in points from pdfinfo.
struct TPdfText {
  std::string Text;
  int Pages = 0;
  double Width = 0, Height = 0;
};

TPdfText ReadPdf(const fs::path& File) {
  TPdfText r;
  r.Text = U8(PlainLetters(FromUtf8(ToolOutput("pdftotext -enc UTF-8 '" + File.string() + "' - 2>/dev/null"))));
  const std::string info = ToolOutput("pdfinfo '" + File.string() + "' 2>/dev/null");
  if (size_t at = info.find("Pages:"); at != std::string::npos) r.Pages = std::atoi(info.c_str() + at + 6);
  if (size_t at = info.find("Page size:"); at != std::string::npos)
    std::sscanf(info.c_str() + at + 10, " %lf x %lf", &r.Width, &r.Height);
  return r;
}

bool Contains(const std::vector<String>& Texts, const String& Part) {
  for (const String& t : Texts)
    if (t.find(Part) != String::npos) return true;
  return false;
}

struct TItem {
  const char16_t *Description, *Quantity, *Price;
};

class ReportBindingTest : public WindowTestBase {
 protected:
  void SetUp() override {
    WindowTestBase::SetUp();
    TessorStartupArgument.clear();
    W.reset(new TfrmTessorMain(nullptr));
  }
  void TearDown() override {
    W.reset();
    WindowTestBase::TearDown();
  }
  void SetItems(const std::vector<TItem>& Items) {
    W->Gride1->SetRowCount(Integer(Items.size()) + 2);
    for (size_t i = 0; i < Items.size(); ++i) {
      W->Gride1->SetCells(1, Integer(i) + 1, Items[i].Description);
      W->Gride1->SetCells(2, Integer(i) + 1, Items[i].Quantity);
      W->Gride1->SetCells(3, Integer(i) + 1, Items[i].Price);
    }
    W->CalcAll();
  }
  void ManyItems(Integer Count) {
    std::vector<TItem> items;
    static std::vector<String> names;
    names.clear();
    for (Integer i = 0; i < Count; ++i) names.push_back(u"کالا " + IntToStr(i + 1));
    for (Integer i = 0; i < Count; ++i) items.push_back({names[size_t(i)].c_str(), u"1", u"100"});
    SetItems(items);
  }
  void ThreeItems() {
    SetItems({{u"کاغذ A4", u"1200", u"2500"}, {u"خودکار آبی", u"10", u"1200"}, {u"12b", u"4", u"45000"}});
  }
  // Preview, and the message loop running until the pages are prepared.
  TfrxReport* Preview() {
    W->acPreviewExecute(nullptr);
    TfrxReport* r = W->ChosenReport();
    for (int i = 0; i < 3000 && r->PreparationPending(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      Pump(1);
    }
    EXPECT_FALSE(r->PreparationPending());
    Pump();
    return r;
  }
  String Value(const String& Name) {
    Variant v = Unassigned();
    W->Report1GetValue(Name, v);
    return VarIsEmpty(v) ? String(u"<untouched>") : VarToStr(v);
  }
  String StatusPage() { return W->statButtom->Panels()->Items(0)->Text(); }

  std::unique_ptr<TfrmTessorMain> W;
};

// ---- The value callback ---------------------------------------------------------------------

TEST_F(ReportBindingTest, EveryRuleInItsOrderAndUnknownNamesGiveEmptyText) {
  ThreeItems();
  W->cmbTittle->SetText(u"تسور فروش");
  W->txtNumber->SetText(u"1024");
  W->txtDate->SetDate(u"1403/02/18");
  W->txtCustName->SetText(u"شرکت آلفا");
  W->txtComName->Lines()->SetText(u"فروشگاه نمونه\r\nشعبه دو");
  W->memNote->Lines()->SetText(u"تحویل فوری\r\nبا تشکر");
  W->seTakhfif->SetValue(10);
  W->seTakhfifChange(W->seTakhfif);
  W->txtRO4->SetText(u"5000");
  W->DataSet1->SetRangeEnd(reCount);
  W->DataSet1->SetRangeEndCount(3);
  W->DataSet1->First();
  const String words = W->lblSamAllStr->Caption();
  const String grand = W->lblSamAll->Caption();
  ASSERT_FALSE(grand.empty());

  struct Case {
    const char16_t* Name;
    String Expected;
  };
  const Case first[] = {
      // 1. cmb: the combo box's text.
      {u"cmbTittle", u"تسور فروش"},
      {u"cmbPriceUnit", W->cmbPriceUnit->Text()},
      // 2. C: the current record's cell, all digits with thousands separators.
      {u"C0", u"1"},
      {u"C1", u"کاغذ A4"},
      {u"C2", u"1,200"},
      {u"C3", u"2,500"},
      {u"C4", u"3,000,000"},
      {u"C5", u""},
      // 3. R: txtRO and the second character.
      {u"R1", u"319,200"},
      {u"R2", u"2,872,800"},
      {u"R4", u"5,000"},
      // 4. se: the percentage in brackets while percentages are shown.
      {u"seTakhfif", u"(%10)"},
      {u"seMalyat", u"(%0)"},
      // 5. S: the totals row.
      {u"S2", u"1,214"},
      {u"S4", u"3,192,000"},
      // 6, 7: the date and the grand total as the window shows it.
      {u"txtDate", u"1403/02/18"},
      {u"MN", grand},
      // 8. txt: an edit's text, a memo's lines joined.
      {u"txtNumber", u"1024"},
      {u"txtCustName", u"شرکت آلفا"},
      {u"txtComName", u"فروشگاه نمونه\r\nشعبه دو"},
      // 9. mem: the amount in words, then the note.
      {u"memNote", words + u"\r\nتحویل فوری\r\nبا تشکر"},
      // 10. Anything else is the report's: system variables, script names, other cases.
      {u"Page", u"<untouched>"},
      {u"TotalPages#", u"<untouched>"},
      {u"hi", u"<untouched>"},
      {u"c1", u"<untouched>"},
      {u"MNX", u"<untouched>"},
      {u"Memo55", u"<untouched>"},
      // A name a rule takes that names nothing prints nothing.
      {u"cmbNothing", u""},
      {u"C", u""},
      {u"Cx", u""},
      {u"C9", u""},
      {u"R", u""},
      {u"R7", u""},
      {u"seNothing", u""},
      {u"S", u""},
      {u"Sq", u""},
      {u"txtNothing", u""},
      {u"txtDateX", u""},
      {u"memNothing", u""},
      {u"memo", u""},
  };
  for (const Case& c : first) EXPECT_EQ(U8(Value(c.Name)), U8(c.Expected)) << U8(c.Name);

  // The next record: a description of digits and letters stays as it is.
  W->DataSet1->Next();
  EXPECT_EQ(Value(u"C1"), u"خودکار آبی");
  EXPECT_EQ(Value(u"C3"), u"1,200");
  W->DataSet1->Next();
  EXPECT_EQ(Value(u"C1"), u"12b");
  EXPECT_EQ(Value(u"C4"), u"180,000");

  // Percentages switched off: nothing after the amount.
  W->Action(u"actShowPeresent")->Execute();
  ASSERT_FALSE(W->Action(u"actShowPeresent")->Checked());
  EXPECT_EQ(Value(u"seTakhfif"), u"");
  EXPECT_EQ(Value(u"R1"), u"319,200");

  // More digits than money holds: the text as typed, never an error.
  W->Gride1->SetCells(5, 3, u"123456789012345678901234");
  EXPECT_EQ(Value(u"C5"), u"123456789012345678901234");
}

// ---- Preview --------------------------------------------------------------------------------

TEST_F(ReportBindingTest, PreviewOfThreeItemsFillsTheDataSetAndShowsThemOnPageThree) {
  ThreeItems();
  W->spnTop->SetValue(12);
  W->spnBotton->SetValue(8);
  W->spnLeft->SetValue(15);
  ShowAndActivate(W.get());
  TfrxReport* r = Preview();
  ASSERT_EQ(r, W->Report1);
  EXPECT_EQ(W->DataSet1->RangeEnd(), reCount);
  EXPECT_EQ(W->DataSet1->RangeEndCount(), 3);
  auto* page = dynamic_cast<TfrxReportPage*>(r->FindObject(u"Page1"));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->TopMargin(), 12);
  EXPECT_EQ(page->BottomMargin(), 8);
  EXPECT_EQ(page->LeftMargin(), 15);
  EXPECT_EQ(page->RightMargin(), 5);

  // The preview page, no tab of the tab set, the view tab of the ribbon; preview is off.
  EXPECT_EQ(W->Notebook1->PageIndex(), 3);
  EXPECT_EQ(W->tsMain->TabIndex(), -1);
  EXPECT_EQ(W->rbn1->TabIndex(), 3);
  EXPECT_FALSE(W->Action(u"acPreview")->Enabled());
  EXPECT_EQ(W->Preview1->Report(), r);
  ASSERT_EQ(W->Preview1->PageCount(), 1);
  EXPECT_EQ(U8(StatusPage()), U8(u"صفحه 1 از 1"));

  const std::vector<String> texts = PreparedTexts(r);
  for (const char16_t* part : {u"کاغذ A4", u"خودکار آبی", u"12b", u"1,200", u"3,000,000", u"180,000"})
    EXPECT_TRUE(Contains(texts, part)) << U8(part);
  EXPECT_TRUE(Contains(texts, W->lblSamAll->Caption()));
  SavePng(W.get(), "preview-three-items.png");

  W->acExitPreviewExecute(nullptr);
  EXPECT_TRUE(W->Action(u"acPreview")->Enabled());
  EXPECT_EQ(W->Notebook1->PageIndex(), 0);
  EXPECT_EQ(W->tsMain->TabIndex(), 0);
  EXPECT_EQ(W->rbn1->TabIndex(), 0);
  EXPECT_EQ(StatusPage(), u"");
}

TEST_F(ReportBindingTest, LeavingThePreviewByTheTabsTurnsPreviewOnAgain) {
  ThreeItems();
  Preview();
  ASSERT_FALSE(W->Action(u"acPreview")->Enabled());
  bool allow = true;
  W->tsMainChange(W->tsMain, 1, allow);
  EXPECT_EQ(W->Notebook1->PageIndex(), 1);
  EXPECT_TRUE(W->Action(u"acPreview")->Enabled());
  EXPECT_EQ(StatusPage(), u"");
}

TEST_F(ReportBindingTest, CommandsThatArriveWhileTheLayoutIsPreparedWait) {
  ThreeItems();
  // The preparation lets the message loop run: a click on print, PDF or preview may come in
  // halfway through it.
  Integer dialogs = 0, clicks = 0;
  ScopedModalHook hook([&](TCustomForm* f) {
    ++dialogs;
    f->SetModalResult(mrCancel);
  });
  auto served = W->Report1->OnGetValue;
  W->Report1->OnGetValue = [&](const String& Name, Variant& Value) {
    if (clicks++ == 0) {
      W->acPrintExecute(nullptr);
      W->actPDFExecute(nullptr);
      W->acPreviewExecute(nullptr);
    }
    served(Name, Value);
  };
  Preview();
  EXPECT_GT(clicks, 0);
  EXPECT_EQ(dialogs, 0);
  const std::vector<String> texts = PreparedTexts(W->Report1);
  for (const char16_t* part : {u"کاغذ A4", u"خودکار آبی", u"12b"}) EXPECT_TRUE(Contains(texts, part)) << U8(part);
  EXPECT_EQ(W->Notebook1->PageIndex(), 3);
}

TEST_F(ReportBindingTest, TheLogoOfTheSellerPageGoesToTheA4Layout) {
  ThreeItems();
  // A path that names no file: the preview goes on without the picture.
  W->txtimgArm->SetText(u"/nonexistent/logo.png");
  Preview();
  auto* logo = dynamic_cast<TfrxPictureView*>(W->Report1->FindObject(u"imgArm"));
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->FileLink(), u"/nonexistent/logo.png");
  EXPECT_EQ(W->Preview1->PageCount(), 1);
}

// A TIFF logo shows (kept in the prepared pages as PNG: there is no TIFF writer); a damaged one
// leaves the page without it and the report's errors give the TIFF reader's reason, not a
// status code.
TEST_F(ReportBindingTest, ATiffLogoShowsAndADamagedOneSaysWhy) {
  ThreeItems();
  auto pictures = [](TfrxReport* R) { return static_cast<TfrxPreviewPages*>(R->PreviewPages())->PictureCache()->Count(); };
  W->txtimgArm->SetText(u"/nonexistent/logo.tif");
  const Integer without = pictures(Preview());
  W->acExitPreviewExecute(nullptr);
  const std::string sound = HostilePictures::PackBitsTiff(64);
  const auto file = Home->path() / "logo.tif";
  TestSupport::WriteFile(file, sound);
  W->txtimgArm->SetText(FromUtf8(file.string()));
  TfrxReport* r = Preview();
  EXPECT_EQ(r->Errors()->Text(), u"");
  EXPECT_EQ(pictures(r), without + 1);

  TestSupport::WriteFile(file, sound.substr(0, sound.size() - 40));
  W->acExitPreviewExecute(nullptr);
  r = Preview();
  const String errors = r->Errors()->Text();
  EXPECT_NE(errors.find(u"imgArm"), String::npos) << U8(errors);
  EXPECT_NE(errors.find(u"پرونده تصویر آسیب دیده یا نامعتبر است."), String::npos) << U8(errors);
  EXPECT_EQ(errors.find(u"Code:"), String::npos) << U8(errors);
  EXPECT_EQ(W->Preview1->PageCount(), 1);

  // A logo of more pixels than its data pays for is refused before it is decoded, and the
  // refusal names it and says why in Persian.
  for (const auto& [name, bytes] :
       {std::pair<const char*, std::string>{"logo.gif", HostilePictures::BlankGif(8192, 8192)},
        {"logo.png", HostilePictures::OneBitPngOfRunsPadded(8192, 256 << 10)}}) {
    SCOPED_TRACE(name);
    const auto big = Home->path() / name;
    TestSupport::WriteFile(big, bytes);
    W->txtimgArm->SetText(FromUtf8(big.string()));
    W->acExitPreviewExecute(nullptr);
    r = Preview();
    const String said = r->Errors()->Text();
    EXPECT_NE(said.find(u"تصویر «\u2066imgArm\u2069»"), String::npos) << U8(said);
    EXPECT_NE(said.find(u"بیش از اندازهٔ پرونده‌اش بزرگ یا پرکار است"),
              String::npos)
        << U8(said);
    EXPECT_EQ(said.find(u"pixels"), String::npos) << U8(said);
    EXPECT_EQ(W->Preview1->PageCount(), 1);
  }
}

TEST_F(ReportBindingTest, ZoomCommandsAndTheZoomBox) {
  ThreeItems();
  ShowAndActivate(W.get());
  Preview();
  TfrxPreview* p = W->Preview1;
  struct Case {
    Extended From;
    bool In;
    Extended To;
    const char16_t* Box;
  } cases[] = {
      {1, true, 1.1L, u"110 %"},     {1.1L, false, 1.0L, u"100 %"},  {3.9L, true, 4, u"400 %"},
      {4, true, 4, u"400 %"},        {5, true, 5, u"500 %"},         {0.3L, false, 0.25L, u"25 %"},
      {0.25L, false, 0.25L, u"25 %"}, {0.29L, true, 0.39L, u"39 %"},   {1.234L, true, 1.33L, u"133 %"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(double(c.From));
    p->SetZoom(c.From);
    if (c.In)
      W->acZoomInExecute(nullptr);
    else
      W->acZoomOutExecute(nullptr);
    EXPECT_NEAR(double(p->Zoom()), double(c.To), 1e-9);
    EXPECT_EQ(U8(W->cbb1->Text()), U8(c.Box));
  }
  // Zooming in from 3.9 twice stops at 4.
  p->SetZoom(3.9L);
  W->acZoomInExecute(nullptr);
  W->acZoomInExecute(nullptr);
  EXPECT_NEAR(double(p->Zoom()), 4.0, 1e-9);

  // The box: its first three characters as a percentage.
  struct BoxCase {
    const char16_t* Text;
    Extended Zoom;
  } box[] = {{u"150 %", 1.5L}, {u"25 %", 0.25L}, {u"400 %", 4}, {u"75 %", 0.75L}, {u"ab", 0.75L}, {u"", 0.75L}};
  for (const BoxCase& b : box) {
    W->cbb1->SetText(b.Text);
    W->cbb1Change(W->cbb1);
    EXPECT_NEAR(double(p->Zoom()), double(b.Zoom), 1e-9) << U8(b.Text);
  }
  W->cbb1->SetItemIndex(4);
  W->cbb1Click(W->cbb1);
  EXPECT_EQ(W->cbb1->Text(), u"120 %");
  EXPECT_NEAR(double(p->Zoom()), 1.2, 1e-9);
  ASSERT_EQ(W->cbb1->Items()->Count(), 9);

  // Page width and whole page: the mode, and the box showing the zoom they give.
  W->acSWidthExecute(nullptr);
  EXPECT_EQ(p->ZoomMode(), zmPageWidth);
  EXPECT_EQ(W->cbb1->Text(), IntToStr(Integer(std::floor(p->Zoom() * 100 + 1e-6L))) + u" %");
  W->acSHeightExecute(nullptr);
  EXPECT_EQ(p->ZoomMode(), zmWholePage);
  EXPECT_EQ(W->cbb1->Text(), IntToStr(Integer(std::floor(p->Zoom() * 100 + 1e-6L))) + u" %");
}

TEST_F(ReportBindingTest, PageCommandsMoveThroughThePagesAndTheStatusBarFollows) {
  ManyItems(130);
  ShowAndActivate(W.get());
  Preview();
  const Integer count = W->Preview1->PageCount();
  ASSERT_GE(count, 3);
  const String of = u" از " + IntToStr(count);
  EXPECT_EQ(StatusPage(), u"صفحه 1" + of);
  W->acPagePrvExecute(nullptr);
  EXPECT_EQ(W->Preview1->PageNo(), 1);
  W->acPageNextExecute(nullptr);
  EXPECT_EQ(W->Preview1->PageNo(), 2);
  EXPECT_EQ(StatusPage(), u"صفحه 2" + of);
  W->acPageLastExecute(nullptr);
  EXPECT_EQ(W->Preview1->PageNo(), count);
  EXPECT_EQ(StatusPage(), u"صفحه " + IntToStr(count) + of);
  W->acPageNextExecute(nullptr);
  EXPECT_EQ(W->Preview1->PageNo(), count);
  W->acPageFirstExecute(nullptr);
  EXPECT_EQ(W->Preview1->PageNo(), 1);
  EXPECT_EQ(StatusPage(), u"صفحه 1" + of);
  // Off the preview page the text goes.
  W->acExitPreviewExecute(nullptr);
  EXPECT_EQ(StatusPage(), u"");
  W->acPageNextExecute(nullptr);
  EXPECT_EQ(StatusPage(), u"");
}

// The preview's commands, as their state should be: Zoom is zoom in, zoom out, page width, whole
// page, the box, find and find next; Back and Forth are first/previous and next/last page.
struct TCommandsState {
  bool Zoom, Back, Forth;
};

void ExpectCommands(TfrmTessorMain* W, TCommandsState Want) {
  for (const char16_t* n : {u"acZoomIn", u"acZoomOut", u"acSWidth", u"acSHeight", u"acFind", u"acFindNext"})
    EXPECT_EQ(W->Action(n)->Enabled(), Want.Zoom) << U8(n);
  EXPECT_EQ(W->cbb1->Enabled(), Want.Zoom);
  EXPECT_EQ(W->edtPreviewPage->Enabled(), Want.Zoom);
  for (const char16_t* n : {u"acFirstPage", u"acPriorPage", u"acPageFirst", u"acPagePrv"})
    EXPECT_EQ(W->Action(n)->Enabled(), Want.Back) << U8(n);
  for (const char16_t* n : {u"acNextPage", u"acLastPage", u"acPageNext", u"acPageLast"})
    EXPECT_EQ(W->Action(n)->Enabled(), Want.Forth) << U8(n);
}

TEST_F(ReportBindingTest, TheViewTabPagesThePreviewAndItsCommandsWaitForIt) {
  ManyItems(130);
  ShowAndActivate(W.get());
  // The View tab's page group: the four commands, then the page number and the page count.
  TRibbonTab* view = W->rbn1->Tabs(3);
  ASSERT_EQ(view->GroupCount(), 2);
  TRibbonGroup* pages = view->Groups(1);
  EXPECT_EQ(U8(pages->Caption()), U8(u"صفحه ها"));
  ASSERT_EQ(pages->Count(), 6);
  const char16_t* names[] = {u"acFirstPage", u"acPriorPage", u"acNextPage", u"acLastPage"};
  const char16_t* captions[] = {u"صفحه اول", u"صفحه قبل", u"صفحه بعد", u"صفحه آخر"};
  for (Integer i = 0; i < 4; ++i) {
    EXPECT_EQ(pages->Items(i)->Action(), W->Action(names[i]));
    EXPECT_EQ(U8(W->Action(names[i])->Caption()), U8(captions[i]));
  }
  EXPECT_EQ(pages->Items(4)->Control(), W->edtPreviewPage);
  EXPECT_EQ(U8(pages->Items(4)->Caption()), U8(u"صفحه"));
  EXPECT_EQ(pages->Items(5)->Control(), W->lblPreviewPages);

  // Nothing to zoom or page before the preview shows.
  ExpectCommands(W.get(), {false, false, false});
  EXPECT_EQ(W->edtPreviewPage->Text(), u"");
  EXPECT_FALSE(pages->Items(2)->Click());
  Preview();
  const Integer count = W->Preview1->PageCount();
  ASSERT_GE(count, 3);
  ExpectCommands(W.get(), {true, false, true});
  EXPECT_EQ(W->edtPreviewPage->Text(), u"1");
  EXPECT_EQ(U8(W->lblPreviewPages->Caption()), U8(u"از " + IntToStr(count)));

  // The ribbon's buttons.
  W->rbn1->SetTabIndex(3);
  EXPECT_TRUE(pages->Items(2)->Click());
  EXPECT_EQ(W->Preview1->PageNo(), 2);
  EXPECT_EQ(W->edtPreviewPage->Text(), u"2");
  ExpectCommands(W.get(), {true, true, true});
  EXPECT_TRUE(pages->Items(3)->Click());
  EXPECT_EQ(W->Preview1->PageNo(), count);
  ExpectCommands(W.get(), {true, true, false});
  EXPECT_TRUE(pages->Items(1)->Click());
  EXPECT_EQ(W->Preview1->PageNo(), count - 1);
  EXPECT_TRUE(pages->Items(0)->Click());
  EXPECT_EQ(W->Preview1->PageNo(), 1);

  // A page number typed into the box, in either kind of digits, and Enter; the keys go back to
  // the pages. Text that is no page number, or Escape, leaves the page shown.
  struct Typed {
    const char16_t* Text;
    Word Key;
    Integer Page;
  } typed[] = {{u"۳", VK_RETURN, 3}, {u"2", VK_RETURN, 2}, {u"abc", VK_RETURN, 2}, {u"1", VK_ESCAPE, 2},
               {u"999", VK_RETURN, count}, {u"0", VK_RETURN, 1}};
  for (const Typed& t : typed) {
    SCOPED_TRACE(U8(t.Text));
    W->edtPreviewPage->SetFocus();
    W->edtPreviewPage->SelectAll();
    TypeText(t.Text);
    PressKey(t.Key);
    EXPECT_EQ(W->Preview1->PageNo(), t.Page);
    EXPECT_EQ(W->edtPreviewPage->Text(), IntToStr(t.Page));
    EXPECT_TRUE(W->Preview1->Workspace()->Focused());
  }
  // A number typed and left without Enter gives way to the page shown.
  W->edtPreviewPage->SetFocus();
  W->edtPreviewPage->SelectAll();
  TypeText(u"3");
  W->Preview1->Workspace()->SetFocus();
  Pump();
  EXPECT_EQ(W->edtPreviewPage->Text(), u"1");

  // Leaving the preview turns them off again.
  W->acExitPreviewExecute(nullptr);
  ExpectCommands(W.get(), {false, false, false});
  EXPECT_EQ(W->edtPreviewPage->Text(), u"");
  EXPECT_EQ(W->lblPreviewPages->Caption(), u"");
}

TEST_F(ReportBindingTest, TheKeysReachThePreviewOnceItShows) {
  ManyItems(130);
  ShowAndActivate(W.get());
  // The user was typing in the grid and previews from the ribbon: the keys that the grid had
  // go to the pages now.
  W->Gride1->SetFocus();
  Pump();
  Preview();
  const Integer count = W->Preview1->PageCount();
  ASSERT_GE(count, 3);
  struct Case {
    Word Key;
    TShiftState Shift;
    Integer Page;
  } cases[] = {{VK_NEXT, TShiftState{ssCtrl}, 2}, {VK_END, TShiftState(), count},
               {VK_PRIOR, TShiftState{ssCtrl}, count - 1}, {VK_HOME, TShiftState(), 1}};
  for (const Case& c : cases) {
    PressKey(c.Key, c.Shift);
    EXPECT_EQ(W->Preview1->PageNo(), c.Page) << c.Key;
    EXPECT_EQ(StatusPage(), u"صفحه " + IntToStr(c.Page) + u" از " + IntToStr(count));
  }
  // Page Down scrolls, and far enough down the next page is the current one.
  const Integer before = W->Preview1->Workspace()->VertPosition();
  PressKey(VK_NEXT);
  EXPECT_EQ(W->Preview1->Workspace()->VertPosition(), before + 300);
  for (int i = 0; i < 10 && W->Preview1->PageNo() == 1; ++i) PressKey(VK_NEXT);
  EXPECT_EQ(W->Preview1->PageNo(), 2);
  // Ctrl and the wheel zoom, and the zoom box says so.
  W->Preview1->Workspace()->Perform(WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, WHEEL_DELTA), 0);
  EXPECT_NEAR(double(W->Preview1->Zoom()), 1.1, 1e-9);
  EXPECT_EQ(W->cbb1->Text(), IntToStr(Integer(std::floor(W->Preview1->Zoom() * 100 + 1e-6L))) + u" %");
}

TEST_F(ReportBindingTest, FindAndFindNextSearchThePreview) {
  SetItems({{u"خودکار آبی", u"1", u"100"}, {u"کاغذ", u"1", u"100"}, {u"خودکار قرمز", u"1", u"100"}});
  ShowAndActivate(W.get());
  Preview();
  // Before a first search, search-next does nothing.
  W->acFindNextExecute(nullptr);
  EXPECT_FALSE(PreviewSearch().Found);
  {
    ScopedModalHook hook([](TCustomForm* f) {
      if (auto* d = dynamic_cast<TfrxSearchDialog*>(f)) {
        d->TextE()->SetText(u"خودکار");
        d->TopCB()->SetChecked(true);
        d->SetModalResult(mrOk);
      }
    });
    W->acFindExecute(nullptr);
  }
  ASSERT_TRUE(PreviewSearch().Found);
  const Integer first = PreviewSearch().FoundRect.Top;
  W->acFindNextExecute(nullptr);
  ASSERT_TRUE(PreviewSearch().Found);
  EXPECT_GT(PreviewSearch().FoundRect.Top, first);
}

// ---- Export and print -----------------------------------------------------------------------

class ReportOutputTest : public ReportBindingTest {
 protected:
  void SetUp() override {
    ReportBindingTest::SetUp();
    System = std::make_unique<TTestPrinterScope>(std::vector<TTestPrinter>{}, u"", S(Out.path()));
    InstalledPrinterList()->FillPrinters();
    InstalledPrinterList()->SetPrinterIndex(InstalledPrinterList()->IndexOf(PdfPrinterName));
  }
  void TearDown() override {
    W.reset();
    InstalledPrinterList()->Clear();
    System.reset();
    InstalledPrinterList()->FillPrinters();
    InstalledPrinterList()->SetPrinterIndex(0);
    ReportBindingTest::TearDown();
  }
  static String S(const fs::path& p) { return FromUtf8(p.string()); }
  // Runs the PDF command with its options dialog and file dialog confirmed.
  void ExportPdf(const fs::path& File) {
    ScopedFileDialogs files({S(File)});
    ScopedModalHook hook([](TCustomForm* f) {
      if (dynamic_cast<TfrxPDFExportDialog*>(f)) f->SetModalResult(mrOk);
    });
    W->actPDFExecute(nullptr);
  }
  void Keep(const fs::path& File, const std::string& Name) {
    const fs::path kept = TestSupport::OutputPath("app/" + Name);
    fs::create_directories(kept.parent_path());
    fs::copy_file(File, kept, fs::copy_options::overwrite_existing);
  }

  TestSupport::TempDir Out;
  std::unique_ptr<TTestPrinterScope> System;
};

TEST_F(ReportOutputTest, PdfExportHoldsThePersianTextsAndTheTotals) {
  REQUIRE_TOOLS("pdftotext", "pdfinfo");
  ThreeItems();
  W->txtCustName->SetText(u"شرکت آلفا");
  const fs::path file = Out / "invoice.pdf";
  ExportPdf(file);
  ASSERT_TRUE(fs::exists(file));
  Keep(file, "invoice-a4.pdf");
  const TPdfText pdf = ReadPdf(file);
  EXPECT_EQ(pdf.Pages, 1);
  EXPECT_NEAR(pdf.Width, 595.3, 1);
  EXPECT_NEAR(pdf.Height, 841.9, 1);
  for (const char16_t* part : {u"کاغذ", u"خودکار آبی", u"شرکت آلفا", u"12b", u"1,200", u"3,000,000", u"180,000"})
    EXPECT_NE(pdf.Text.find(U8(part)), std::string::npos) << U8(part) << "\n" << pdf.Text;
  EXPECT_NE(pdf.Text.find(U8(W->lblSamAll->Caption())), std::string::npos) << pdf.Text;
  // The command leaves the preview.
  EXPECT_EQ(W->Notebook1->PageIndex(), 0);
  EXPECT_TRUE(W->Action(u"acPreview")->Enabled());
  // The filter's settings from the window's description.
  TfrxPDFExport* f = W->frxPDFExport1;
  EXPECT_EQ(f->Author(), u"ViduZozora");
  EXPECT_EQ(f->Subject(), u"ViduZozora PDF export");
  EXPECT_TRUE(f->HTMLTags());
  EXPECT_FALSE(f->Outline());
  EXPECT_FALSE(f->Background());
  EXPECT_TRUE(f->UseFileCache());
  EXPECT_TRUE(f->ShowProgress());
  EXPECT_FALSE(f->OverwritePrompt());
  EXPECT_FALSE(f->DataOnly());
  EXPECT_EQ(f->ProtectionFlagSet(), (TfrxPDFEncBitSet{ePrint, eModify, eCopy, eAnnot}));
  const std::string info = ToolOutput("pdfinfo '" + file.string() + "' 2>/dev/null");
  EXPECT_NE(info.find("ViduZozora PDF export"), std::string::npos) << info;
}

TEST_F(ReportOutputTest, HtmlAndPageImageCommandsWriteTheirFiles) {
  REQUIRE_TOOLS("identify");
  ThreeItems();
  W->txtCustName->SetText(u"شرکت آلفا");
  auto run = [this](void (TfrmTessorMain::*Command)(TObject*), const fs::path& File) {
    ScopedFileDialogs files({S(File)});
    ScopedModalHook hook([](TCustomForm* f) {
      if (dynamic_cast<TfrxHTMLExportDialog*>(f) || dynamic_cast<TfrxIMGExportDialog*>(f)) f->SetModalResult(mrOk);
    });
    (W.get()->*Command)(nullptr);
    // Every command leaves the preview.
    EXPECT_EQ(W->Notebook1->PageIndex(), 0);
  };
  // HTML: one document in UTF-8 with the Persian texts in logical order.
  const fs::path html = Out / "invoice.html";
  run(&TfrmTessorMain::actHTMLExecute, html);
  ASSERT_TRUE(fs::exists(html));
  Keep(html, "invoice.html");
  const std::string doc = TestSupport::ReadFile(html);
  for (const char16_t* part : {u"خودکار آبی", u"شرکت آلفا", u"12b", u"3,000,000"})
    EXPECT_NE(doc.find(U8(part)), std::string::npos) << U8(part);
  EXPECT_TRUE(W->frxHTMLExport1->FixedWidth());
  EXPECT_EQ(W->frxHTMLExport1->PictureType(), gpPNG);
  EXPECT_FALSE(W->frxHTMLExport1->Print());
  // The page images: one A4 page each, at the filters' resolution.
  struct Case {
    void (TfrmTessorMain::*Command)(TObject*);
    const char* Extension;
    const char* Format;
  };
  for (const Case& c : {Case{&TfrmTessorMain::actJPGExecute, ".jpg", "JPEG"},
                        Case{&TfrmTessorMain::actGIFExecute, ".gif", "GIF"},
                        Case{&TfrmTessorMain::actBMPExecute, ".bmp", "BMP"}}) {
    const fs::path asked = Out / (std::string("page") + c.Extension);
    run(c.Command, asked);
    std::vector<fs::path> written;
    for (const auto& e : fs::directory_iterator(Out.path()))
      if (e.path().extension() == c.Extension) written.push_back(e.path());
    ASSERT_EQ(written.size(), 1u) << c.Extension;
    Keep(written.front(), std::string("invoice-page") + c.Extension);
    const std::string info = ToolOutput("identify -format '%m %w %h' '" + written.front().string() + "'");
    // (identify names a bitmap "BMP3" by its header version.)
    EXPECT_EQ(info.rfind(c.Format, 0), 0u) << info;
    int w = 0, h = 0;
    ASSERT_EQ(std::sscanf(info.c_str() + info.find(' '), "%d %d", &w, &h), 2) << info;
    // A4 at 96 dpi.
    EXPECT_NEAR(w, 794, 2) << c.Extension;
    EXPECT_NEAR(h, 1123, 2) << c.Extension;
  }
}

TEST_F(ReportOutputTest, TheSpreadsheetCommandWritesAWorkbook) {
  REQUIRE_TOOLS("unzip");
  ThreeItems();
  W->txtCustName->SetText(u"شرکت آلفا");
  // A typed ".xls" name gets the extension of the workbook actually written.
  const fs::path asked = Out / "invoice.xls";
  {
    ScopedFileDialogs files({S(asked)});
    ScopedModalHook hook([](TCustomForm* f) {
      if (dynamic_cast<TfrxXLSExportDialog*>(f)) f->SetModalResult(mrOk);
    });
    W->actXLSExecute(nullptr);
    ASSERT_EQ(files.Proposed.size(), 1u);
    EXPECT_EQ(ExtractFileExt(files.Proposed.front()), u".xlsx");
  }
  EXPECT_EQ(W->Notebook1->PageIndex(), 0);
  const fs::path book = Out / "invoice.xlsx";
  std::string listing;
  for (const auto& e : fs::directory_iterator(Out.path())) listing += e.path().filename().string() + "\n";
  ASSERT_TRUE(fs::exists(book)) << listing;
  EXPECT_FALSE(fs::exists(asked));
  Keep(book, "invoice.xlsx");
  const std::string strings = ToolOutput("unzip -p '" + book.string() + "' xl/sharedStrings.xml");
  for (const char16_t* part : {u"خودکار آبی", u"شرکت آلفا", u"12b"})
    EXPECT_NE(strings.find(U8(part)), std::string::npos) << U8(part) << "\n" << strings;
  // The filter's settings from the window's description.
  TfrxXLSExport* f = W->frxXLSExport1;
  EXPECT_TRUE(f->ExportEMF());
  EXPECT_FALSE(f->AsText());
  EXPECT_TRUE(f->Background());
  EXPECT_TRUE(f->FastExport());
  EXPECT_TRUE(f->PageBreaks());
  EXPECT_TRUE(f->EmptyLines());
  EXPECT_FALSE(f->SuppressPageHeadersFooters());
  EXPECT_TRUE(f->UseFileCache());
}

TEST_F(ReportOutputTest, TheRtfCommandWritesTheDocument) {
  ThreeItems();
  W->txtCustName->SetText(u"شرکت آلفا");
  const fs::path file = Out / "invoice.rtf";
  {
    ScopedFileDialogs files({S(file)});
    ScopedModalHook hook([](TCustomForm* f) {
      if (dynamic_cast<TfrxRTFExportDialog*>(f)) f->SetModalResult(mrOk);
    });
    W->actDOCExecute(nullptr);
    EXPECT_EQ(U8(files.Proposed.empty() ? String() : ExtractFileExt(files.Proposed.front())), ".rtf");
  }
  EXPECT_EQ(W->Notebook1->PageIndex(), 0);
  ASSERT_TRUE(fs::exists(file));
  Keep(file, "invoice.rtf");
  const std::string doc = TestSupport::ReadFile(file);
  EXPECT_EQ(doc.rfind("{\\rtf1\\ansi", 0), 0u);
  // The texts as unicode escapes, the digits as they are.
  auto escaped = [](const String& Text) {
    std::string s;
    for (Char c : Text) s += c < 128 ? std::string(1, char(c)) : "\\u" + std::to_string(int16_t(c)) + "\\'3f";
    return s;
  };
  for (const char16_t* part : {u"خودکار آبی", u"شرکت آلفا"})
    EXPECT_NE(doc.find(escaped(part)), std::string::npos) << U8(part);
  for (const char* part : {"12b", "3,000,000"}) EXPECT_NE(doc.find(part), std::string::npos) << part;
  TfrxRTFExport* f = W->frxRTFExport1;
  EXPECT_EQ(f->PictureType(), gpPNG);
  EXPECT_TRUE(f->Wysiwyg());
  EXPECT_EQ(f->Creator(), u"ViduZozora");
  EXPECT_EQ(f->HeaderFooterMode(), TfrxHeaderFooterMode::hfText);
  EXPECT_FALSE(f->SuppressPageHeadersFooters());
  EXPECT_FALSE(f->AutoSize());
  EXPECT_TRUE(f->ShowProgress());
}

TEST_F(ReportOutputTest, ThePdfFileDialogProposesTheInvoicesOwnName) {
  ThreeItems();
  W->txtDate->SetDate(u"1405/09/21");
  W->txtCustName->SetText(u"شرکت آلفا");
  auto proposed = [this] {
    ScopedFileDialogs files({u""});  // cancelled: nothing is written
    ScopedModalHook hook([](TCustomForm* f) {
      if (dynamic_cast<TfrxPDFExportDialog*>(f)) f->SetModalResult(mrOk);
    });
    W->actPDFExecute(nullptr);
    return files.Proposed.empty() ? String(u"(no dialog)") : files.Proposed.front();
  };
  // Untitled: after the date and the buyer, as the invoice's own save dialog proposes.
  EXPECT_EQ(U8(proposed()), U8(u"1405-09-21-شرکت آلفا.pdf"));
  W->txtCustName->SetText(u"");
  EXPECT_EQ(U8(proposed()), "1405-09-21.pdf");
  // Saved: beside the invoice's file, under its name.
  TTessorDocument d;
  d.Items = {{u"یک", u"1", u"1", u"1", u""}};
  const fs::path invoice = Out / "فاکتور آلفا.ZVT";
  (void)WriteTessorFile(S(invoice), d);
  {
    ScopedBoxes boxes({mrNo});  // the typed invoice is not saved first
    ASSERT_TRUE(W->OpenTessor(S(invoice)));
  }
  EXPECT_EQ(U8(proposed()), (Out / "فاکتور آلفا.pdf").string());
}

TEST_F(ReportOutputTest, WithA5ChosenTheA5InvoiceIsExported) {
  REQUIRE_TOOLS("pdftotext", "pdfinfo");
  ThreeItems();
  W->Action(u"actPageA5")->Execute();
  ASSERT_EQ(W->ChosenReport(), W->ReportA5);
  const fs::path file = Out / "a5.pdf";
  ExportPdf(file);
  Keep(file, "invoice-a5.pdf");
  const TPdfText pdf = ReadPdf(file);
  EXPECT_NEAR(pdf.Width, 411.0, 1);
  EXPECT_NEAR(pdf.Height, 595.3, 1);
  EXPECT_NE(pdf.Text.find(U8(u"خودکار آبی")), std::string::npos) << pdf.Text;
  // Chosen while the A4 invoice is previewed: the A5 one is exported all the same.
  W->Action(u"actPageA4")->Execute();
  Preview();
  W->Action(u"actPageA5")->Execute();
  const fs::path again = Out / "a5-again.pdf";
  ExportPdf(again);
  EXPECT_NEAR(ReadPdf(again).Width, 411.0, 1);
}

TEST_F(ReportOutputTest, ExportWithoutADialogStillGetsEveryPage) {
  REQUIRE_TOOLS("pdfinfo");
  // No dialog, so no message loop runs between the preview and the export.
  ManyItems(130);
  const fs::path file = Out / "quiet.pdf";
  W->frxPDFExport1->SetShowDialog(false);
  W->frxPDFExport1->SetFileName(S(file));
  W->actPDFExecute(nullptr);
  const TPdfText pdf = ReadPdf(file);
  EXPECT_GE(pdf.Pages, 3);
  EXPECT_EQ(pdf.Pages, W->Preview1->PageCount());
  // The viewer is usable again: a new preview lays its pages out.
  Preview();
  EXPECT_EQ(W->Preview1->PageCount(), pdf.Pages);
  EXPECT_FALSE(W->Preview1->Locked());
}

TEST_F(ReportOutputTest, PrintGoesThroughThePrintDialogToThePdfPrinter) {
  REQUIRE_TOOLS("pdftotext", "pdfinfo");
  ManyItems(130);
  W->Gride1->SetCells(1, 1, u"خودکار آبی");
  const fs::path file = Out / "printed.pdf";
  W->Report1->PrintOptions()->SetPrnOutFileName(S(file));
  Integer dialogs = 0;
  Integer pagesWhenAsked = 0;
  {
    ScopedModalHook hook([&](TCustomForm* f) {
      if (!dynamic_cast<TfrxPrintDialog*>(f)) return;
      ++dialogs;
      // The pages are all there before the dialog is confirmed.
      pagesWhenAsked = W->Report1->PreviewPages()->Count();
      f->SetModalResult(mrOk);
    });
    W->acPrintExecute(nullptr);
  }
  EXPECT_EQ(dialogs, 1);
  ASSERT_TRUE(fs::exists(file));
  Keep(file, "invoice-printed.pdf");
  const TPdfText pdf = ReadPdf(file);
  EXPECT_GE(pdf.Pages, 3);
  EXPECT_EQ(pagesWhenAsked, pdf.Pages);
  EXPECT_NE(pdf.Text.find(U8(u"خودکار آبی")), std::string::npos) << pdf.Text;
  // Print does not change the page shown, and preview is on again.
  EXPECT_EQ(W->Notebook1->PageIndex(), 0);
  EXPECT_TRUE(W->Action(u"acPreview")->Enabled());
  // The viewer is usable again: a new preview lays its pages out.
  EXPECT_FALSE(W->Preview1->Locked());
  Preview();
  EXPECT_EQ(W->Preview1->PageCount(), pdf.Pages);

  // A cancelled print dialog prints nothing.
  fs::remove(file);
  {
    ScopedModalHook hook([](TCustomForm* f) {
      if (dynamic_cast<TfrxPrintDialog*>(f)) f->SetModalResult(mrCancel);
    });
    W->acPrintExecute(nullptr);
  }
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(W->Action(u"acPreview")->Enabled());
}

}  // namespace
