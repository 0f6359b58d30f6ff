// The report's outline as the document's bookmarks: counts, numbering in the order written,
// destinations on the exported pages, and items of pages left out.
#include <fstream>
#include <regex>

#include "tests/report/export/PdfFixtures.h"

using namespace PdfFixtures;

namespace {

// Three pages; outline: "Chapter 1" (page 1, top 100) with "Part 1" (page 1, top 200) and
// "Part 2" (page 2, top 50); "Chapter 2" (page 3, top 300).
struct TOutlinedReport : TInvoiceReport {
  TOutlinedReport() {
    Page->SetTopMargin(0);
    TfrxPreviewPages* pages = Pages();
    pages->Initialize();
    pages->AddSourcePage(Page);
    pages->BeginPass();
    TfrxCustomOutline* o = pages->Outline();
    pages->AddPage(Page);
    pages->AddObject(Header);
    o->LevelRoot();
    o->AddItem(u"فصل ۱", 100);
    o->AddItem(u"Part 1", 200);
    o->LevelUp();
    pages->AddPage(Page);
    pages->AddObject(Header);
    o->AddItem(u"Part 2", 50);
    o->LevelRoot();
    pages->AddPage(Page);
    pages->AddObject(Header);
    o->AddItem(u"Chapter 2", 300);
    o->LevelRoot();
    pages->Finish();
  }

  std::string Export(const String& PageNumbers) {
    TfrxPDFExport f(nullptr);
    f.SetOutline(true);
    f.SetPageNumbers(PageNumbers);
    return ExportToBytes(Report.get(), f);
  }
};

struct TOutlineItem {
  Integer Number;
  std::string Text;
};

// Object number and dictionary text of every outline item, in file order.
std::vector<TOutlineItem> Items(const std::string& Pdf) {
  std::vector<TOutlineItem> out;
  const std::regex item("(\\d+) 0 obj\r\n<<\r\n/Title ");
  for (std::sregex_iterator it(Pdf.begin(), Pdf.end(), item), end; it != end; ++it) {
    const size_t at = size_t(it->position(0));
    std::string text = Pdf.substr(at, Pdf.find("endobj", at) - at);
    // The information dictionary has a title too, but no parent.
    if (text.find("/Parent ") != std::string::npos) out.push_back({std::stoi((*it)[1]), text});
  }
  return out;
}

std::vector<std::string> PageObjects(const std::string& Pdf) {
  std::smatch m;
  std::vector<std::string> out;
  if (!std::regex_search(Pdf, m, std::regex("/Kids \\[([^\\]]*)\\]"))) return out;
  const std::string kids = m[1];
  const std::regex ref("(\\d+) 0 R");
  for (std::sregex_iterator it(kids.begin(), kids.end(), ref), end; it != end; ++it) out.push_back((*it)[1]);
  return out;
}

}  // namespace

TEST(PdfOutline, ItemsAreNumberedInTheOrderWrittenAndCountTheirChildren) {
  TOutlinedReport r;
  const std::string pdf = r.Export(String());
  const auto items = Items(pdf);
  ASSERT_EQ(items.size(), 4u);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(pdf, m, std::regex("(\\d+) 0 obj\r\n<<\r\n/Type /Outlines\r\n/Count 2\r\n")));
  const Integer root = std::stoi(m[1]);
  for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].Number, root + 1 + Integer(i));
  EXPECT_NE(pdf.find("/First " + std::to_string(root + 1) + " 0 R\r\n/Last " + std::to_string(root + 4) + " 0 R"),
            std::string::npos);
  const auto pages = PageObjects(pdf);
  ASSERT_EQ(pages.size(), 3u);
  // Chapter 1: two children, open; its destination 100 px below the top of page 1.
  EXPECT_NE(items[0].Text.find("/Count 2\r\n"), std::string::npos);
  EXPECT_NE(items[0].Text.find("/Dest [" + pages[0] + " 0 R /XYZ 0 767 0]"), std::string::npos) << items[0].Text;
  EXPECT_NE(items[0].Text.find("/Next " + std::to_string(root + 4) + " 0 R"), std::string::npos);
  EXPECT_NE(items[1].Text.find("/Parent " + std::to_string(root + 1) + " 0 R"), std::string::npos);
  EXPECT_NE(items[2].Text.find("/Prev " + std::to_string(root + 2) + " 0 R"), std::string::npos);
  EXPECT_NE(items[2].Text.find("/Dest [" + pages[1] + " 0 R"), std::string::npos);
  EXPECT_NE(items[3].Text.find("/Parent " + std::to_string(root) + " 0 R"), std::string::npos);
  EXPECT_NE(pdf.find("/PageMode /UseOutlines\r\n/Outlines " + std::to_string(root) + " 0 R\r\n"), std::string::npos);
  // The titles are text strings.
  EXPECT_NE(items[0].Text.find("/Title <FEFF064106350644002006F1>"), std::string::npos);
}

TEST(PdfOutline, ItemsOfPagesLeftOutAreDroppedWithTheirChildren) {
  TOutlinedReport r;
  // Only page 2: Part 2 is there, but its chapter is on page 1, so nothing is left; the
  // catalogue then names no outline.
  std::string pdf = r.Export(u"2");
  EXPECT_TRUE(Items(pdf).empty());
  EXPECT_EQ(pdf.find("/Outlines"), std::string::npos);
  EXPECT_NE(pdf.find("/PageMode /UseNone\r\n"), std::string::npos);
  // Pages 3 and 1: the chapters point at the exported pages in the order they were written.
  pdf = r.Export(u"3,1");
  const auto items = Items(pdf);
  ASSERT_EQ(items.size(), 3u);  // Chapter 1, Part 1, Chapter 2
  const auto pages = PageObjects(pdf);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_NE(items[0].Text.find("/Dest [" + pages[0] + " 0 R"), std::string::npos);
  EXPECT_NE(items[2].Text.find("/Dest [" + pages[1] + " 0 R /XYZ 0 617 0]"), std::string::npos) << items[2].Text;
}

TEST(PdfOutline, OutsideToolsReadTheBookmarks) {
  REQUIRE_TOOLS("qpdf");
  TOutlinedReport r;
  TestSupport::TempDir dir;
  const std::string path = (dir / "outline.pdf").string();
  std::ofstream(path, std::ios::binary) << r.Export(String());
  int code = -1;
  const std::string json = RunTool("qpdf --json --json-key=outlines '" + path + "' 2>&1", &code);
  EXPECT_EQ(code, 0) << json;
  EXPECT_NE(json.find("Part 2"), std::string::npos) << json;
  EXPECT_NE(json.find("Chapter 2"), std::string::npos);
}
