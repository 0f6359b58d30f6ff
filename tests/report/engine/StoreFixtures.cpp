/*
 * Builds a small report of one page with a header, a data band and a footer, and fills its
 * prepared-pages store by hand, without running the report engine. A run goes through Initialize,
 * AddSourcePage, BeginPass, then AddPage and AddObject, and ends with Finish. The source objects
 * are shared by the whole run: they are changed before each AddObject, which stores them as they
 * are at that moment. The dump functions turn pages read back into plain text, so tests can
 * compare whole pages as strings.
 */
#include "tests/report/engine/StoreFixtures.h"

#include <filesystem>
#include <sstream>

#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Formatting.h"
#include "platform/text/TextEngine.h"
#include "platform/ui/controls/Forms.h"
#include "report/engine/PreviewControl.h"
#include "report/engine/ProgressWindow.h"
#include "report/model/document/LibraryStartup.h"
#include "report/model/base/StringTable.h"
#include "report/script/Grammars.h"
#include "tests/report/support/ReportUnits.h"
#include "tests/support/TestSupport.h"

namespace StoreFixtures {

// The flag is set before the set-up calls, so a nested call returns at once and the units are set
// up one time per process.
void EnsureUnits() {
  static bool done = false;
  if (done) return;
  done = true;
  EnsureReportUnits();
  InitPreviewUnit();
}

// The units must be ready before the first report object is made. Only Report is held by a smart
// pointer: the page, bands and memos are created with an owner, which leads back to the report,
// and are freed with it.
TStoreReport::TStoreReport() {
  EnsureUnits();
  Report = std::make_unique<TfrxReport>(nullptr);
  Report->EngineOptions()->SetNewSilentMode(simSilent);
  Page = new TfrxReportPage(Report.get());
  Page->SetName(u"Page1");
  Header = new TfrxPageHeader(Page);
  Header->SetName(u"PageHeader1");
  Header->SetBounds(0, 20, 700, 40);
  Title = new TfrxMemoView(Header);
  Title->SetName(u"Title");
  Title->SetBounds(10, 5, 300, 20);
  Title->SetText(u"فاکتور فروش");
  Data = new TfrxMasterData(Page);
  Data->SetName(u"MasterData1");
  Data->SetBounds(0, 100, 700, 20);
  Name = new TfrxMemoView(Data);
  Name->SetName(u"Name");
  Name->SetBounds(10, 0, 200, 18);
  Amount = new TfrxMemoView(Data);
  Amount->SetName(u"Amount");
  Amount->SetBounds(300, 0, 100, 18);
  Footer = new TfrxPageFooter(Page);
  Footer->SetName(u"PageFooter1");
  Footer->SetBounds(0, 400, 700, 20);
  PageNo = new TfrxMemoView(Footer);
  PageNo->SetName(u"PageNo");
  PageNo->SetBounds(600, 0, 80, 18);
}

TStoreReport::~TStoreReport() = default;

// The cast is not checked at run time, so it relies on the report keeping a TfrxPreviewPages as
// its store.
TfrxPreviewPages* TStoreReport::Pages() const {
  return static_cast<TfrxPreviewPages*>(Report->PreviewPages());
}

// Rows are numbered through all pages: with three rows a page, the second page starts at Item 4.
// The source objects keep their last positions and texts afterwards, so a second run starts from
// those.
void PrepareRows(TStoreReport& R, Integer Pages, Integer RowsPerPage) {
  TfrxPreviewPages* pages = R.Pages();
  pages->Initialize();
  pages->AddSourcePage(R.Page);
  pages->BeginPass();
  Integer row = 0;
  for (Integer p = 0; p < Pages; ++p) {
    pages->AddPage(R.Page);
    R.Header->SetTop(0);
    pages->AddObject(R.Header);
    for (Integer k = 0; k < RowsPerPage; ++k) {
      ++row;
      R.Data->SetTop(40 + 20 * k);
      R.Name->SetText(u"Item " + IntToStr(row));
      R.Amount->SetText(FloatToStr(row * 1.5));
      pages->AddObject(R.Data);
    }
    R.Footer->SetTop(1000);
    R.PageNo->SetText(u"Page " + IntToStr(p + 1));
    pages->AddObject(R.Footer);
  }
  pages->Finish();
}

std::string SaveToText(TfrxPreviewPages* Pages) {
  TMemoryStream stream;
  Pages->SaveToStream(&stream);
  // Copied by length, not up to a zero byte, and before the stream that owns the memory goes.
  return std::string(static_cast<const char*>(stream.Memory()), size_t(stream.Size()));
}

// A run with a picture view on the data band: rows with pictures of two sizes.
void PrepareWithPictures(TStoreReport& R) {
  // The view has to be on the band before AddSourcePage, so that the source page includes it. Each
  // call adds another one to the report.
  auto* picture = new TfrxPictureView(R.Data);
  picture->SetName(u"Logo");
  picture->SetBounds(450, 0, 40, 18);
  TfrxPreviewPages* pages = R.Pages();
  pages->Initialize();
  pages->AddSourcePage(R.Page);
  pages->BeginPass();
  pages->AddPage(R.Page);
  for (Integer i = 0; i < 3; ++i) {
    // Widths go 10, 20, 10 at a height of 7, so the third row repeats the size of the first.
    TBitmap bitmap(10 + 10 * (i % 2), 7);
    picture->Picture()->Assign(&bitmap);
    picture->SetPictureChanged(true);
    R.Data->SetTop(20 * i);
    R.Name->SetText(u"Row " + IntToStr(i));
    pages->AddObject(R.Data);
  }
  pages->AddAnchor(u"end");
  pages->Outline()->LevelRoot();
  pages->Outline()->AddItem(u"سطرها", 0);
  pages->Finish();
}

std::string Utf8(const String& S) { return UTF8Encode(S); }

namespace {

// Writes one line for each object, parents before children, with two spaces of indent per level.
void DumpObject(std::ostringstream& out, TfrxComponent* c, int depth) {
  // A page read back from a file has no name of its own: only its objects' names count.
  out << std::string(size_t(depth) * 2, ' ') << Utf8(c->ClassName()) << ' '
      << (depth == 0 ? std::string() : Utf8(c->Name()))
      << ' ' << Utf8(FloatToStr(c->Left())) << ',' << Utf8(FloatToStr(c->Top())) << ' '
      << Utf8(FloatToStr(c->Width())) << 'x' << Utf8(FloatToStr(c->Height()));
  if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(c)) {
    // Line breaks at the end are cut from a local copy; the memo itself stays as it was.
    String text = memo->Text();
    while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r')) text.pop_back();
    out << " \"" << Utf8(text) << '"';
  }
  if (auto* picture = dynamic_cast<TfrxPictureView*>(c)) {
    TGraphic* g = picture->Picture()->Graphic();
    // A missing or empty graphic is written as 0x0.
    out << " picture " << (g && !g->Empty() ? g->Width() : 0) << 'x'
        << (g && !g->Empty() ? g->Height() : 0);
  }
  out << '\n';
  TListOf<TfrxComponent>* children = c->Objects();
  for (Integer i = 0; i < children->Count(); ++i) DumpObject(out, children->Items(i), depth + 1);
}

}  // namespace

std::string DumpPage(TfrxReportPage* Page) {
  std::ostringstream out;
  // A null page, as GetPage gives for an empty store, becomes text instead of being followed.
  if (!Page) return "(none)\n";
  DumpObject(out, Page, 0);
  return out.str();
}

// Each page is dumped before the next is asked for, so this works even with a cache of one page.
std::string DumpAll(TfrxPreviewPages* Pages) {
  std::string all;
  for (Integer i = 0; i < Pages->Count(); ++i) all += DumpPage(Pages->GetPage(i));
  return all;
}

// Paints the client area, saves it as a PNG under the test output folder and hands the bitmap to
// the caller, who can then check its pixels.
std::unique_ptr<TBitmap> FormPicture(TCustomForm* Form, const std::string& Name) {
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetPixelFormat(pf32bit);
  bmp->SetSize(Form->ClientWidth(), Form->ClientHeight());
  Form->PaintTo(bmp->Canvas(), 0, 0);
  TPngImage png;
  png.Assign(bmp.get());
  const auto file = TestSupport::OutputPath("report/engine/" + Name);
  std::filesystem::create_directories(file.parent_path());
  png.SaveToFile(FromUtf8(file.string()));
  return bmp;
}

}  // namespace StoreFixtures
