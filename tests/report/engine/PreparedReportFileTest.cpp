// Prepared-report files: saved and read back page for page, paged-out pages written in full,
// partial loading, and crafted files that must neither crash nor make objects they may not.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/graphics/Graphics.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/CodePages.h"
#include "platform/ui/controls/DialogTexts.h"
#include "platform/ui/controls/Forms.h"
#include "report/engine/PictureCache.h"
#include "report/model/document/DialogPage.h"
#include "report/model/base/XmlDocument.h"
#include "tests/report/engine/StoreFixtures.h"
#include "tests/support/TestSupport.h"

using namespace StoreFixtures;

namespace {

// Writing leaves the stream at its end, so it is rewound before the load. The stream is local and
// dies on return, so pages read here must not need it later. Errors from the load pass through to
// the caller, which the crafted-file tests count on.
void LoadText(TfrxPreviewPages* Pages, const std::string& Text, bool Partial = false) {
  TMemoryStream stream;
  stream.WriteBuffer(Text.data(), Int64(Text.size()));
  stream.SetPosition(0);
  Pages->LoadFromStream(&stream, Partial);
}

// Changes the first match only, in a copy. A missing match throws, because otherwise a changed
// fixture format would turn a crafted case back into the good file and the test would check
// nothing.
std::string Replace(std::string Text, const std::string& What, const std::string& By) {
  size_t at = Text.find(What);
  if (at == std::string::npos) throw std::runtime_error("fixture text not found: " + What);
  return Text.replace(at, What.size(), By);
}

}  // namespace

TEST(PreparedReportFile, SavedReportReadsBackPageForPage) {
  TStoreReport r;
  // Quotes and Persian letters in the name test both the XML escaping and the UTF-8 conversion on
  // the way out and back.
  r.Report->ReportOptions()->SetName(u"گزارش \"1\"");
  r.Report->PreviewOptions()->SetOutlineVisible(true);
  PrepareRows(r, 3, 4);
  const std::string expected = DumpAll(r.Pages());
  const std::string text = SaveToText(r.Pages());
  // Searching backwards from position 0 can match only at position 0, so this checks that the text
  // starts with the header.
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?><preparedreport>",
                       0),
            0u);
  // A report without pictures still writes an empty cache element; the crafted case with a bad
  // picture replaces exactly this text.
  EXPECT_NE(text.find("<picturecache/>"), std::string::npos);

  TStoreReport other;
  LoadText(other.Pages(), text);
  EXPECT_EQ(other.Pages()->Count(), 3);
  EXPECT_EQ(DumpAll(other.Pages()), expected);
  EXPECT_EQ(other.Pages()->GetPageSize(2).X, r.Pages()->GetPageSize(2).X);
  EXPECT_EQ(Utf8(other.Report->ReportOptions()->Name()), "گزارش \"1\"");
  EXPECT_TRUE(other.Report->PreviewOptions()->OutlineVisible());
  // The current page is counted from 0 and the logical page number from 1, so index 2 gives 3.
  other.Pages()->SetCurPage(2);
  EXPECT_EQ(other.Pages()->GetLogicalPageNo(), 3);
  // Saving the loaded report again gives the same file.
  EXPECT_EQ(SaveToText(other.Pages()), text);
}

TEST(PreparedReportFile, PicturesOutlineAndAnchorsComeBack) {
  TStoreReport r;
  PrepareWithPictures(r);
  // The same picture printed twice in a row is stored once per change.
  EXPECT_EQ(r.Pages()->PictureCache()->Count(), 3);
  const std::string expected = DumpAll(r.Pages());
  // Both picture widths are looked for in the expected dump first, so the comparison after loading
  // cannot pass on two dumps that both lack pictures.
  EXPECT_NE(expected.find("picture 20x7"), std::string::npos);
  EXPECT_NE(expected.find("picture 10x7"), std::string::npos);
  const std::string text = SaveToText(r.Pages());

  TStoreReport other;
  LoadText(other.Pages(), text);
  EXPECT_EQ(DumpAll(other.Pages()), expected);
  EXPECT_EQ(other.Pages()->GetAnchorPage(u"end"), 1);
  other.Pages()->Outline()->LevelRoot();
  String title;
  Integer page = -1, top = -1;
  other.Pages()->Outline()->GetItem(0, title, page, top);
  EXPECT_EQ(Utf8(title), "سطرها");
}

// A hostile picture in the picture cache (a PNG of bit depth 0 with a colour key, an RLE bitmap
// or a JPEG declaring far more pixels than their data holds) is an error when its page is read,
// never a crash or a huge allocation.
TEST(PreparedReportFile, HostilePicturesInTheCacheGiveAnError) {
  TStoreReport r;
  PrepareWithPictures(r);
  const std::string text = SaveToText(r.Pages());
  auto picture = [](const char* Name) {
    return TestSupport::ReadFile(TestSupport::SourcePath(std::string("tests/platform/graphics/fixtures/") + Name));
  };
  std::string depth0 = picture("trns.png");
  // In a PNG the signature takes 8 bytes, the first chunk's length and type 8, and width and
  // height 8 more, so byte 24 is the bit depth.
  depth0[24] = 0;
  for (const std::string& bytes : {depth0, picture("rle-sparse.bmp"), picture("sparse.jpg")}) {
    std::string hex;
    // Each byte becomes two digits, high half first: 0x89 gives "89". The unsigned type matters,
    // as a negative char would index outside the digit string.
    for (unsigned char c : bytes) hex += {"0123456789ABCDEF"[c >> 4], "0123456789ABCDEF"[c & 15]};
    const size_t at = text.find("<item stream=\"");
    ASSERT_NE(at, std::string::npos);
    // The searched tag text is 14 characters long, so from is the first hex digit and to is the
    // closing quote. Only the first picture in the cache is swapped.
    const size_t from = at + 14, to = text.find('"', from);
    const std::string hostile = text.substr(0, from) + hex + text.substr(to);
    TStoreReport other;
    // Load and dump share one try, so an error from either counts. Only the library's Exception is
    // caught; a std::bad_alloc from a huge allocation would escape and fail the test.
    bool failed = false;
    try {
      LoadText(other.Pages(), hostile);
      DumpAll(other.Pages());
    } catch (const Exception&) {
      failed = true;
    }
    EXPECT_TRUE(failed) << bytes.size();
  }
}

TEST(PreparedReportFile, PagedOutPagesAreWrittenInFullAndPartialLoadingReadsThemLater) {
  TStoreReport r;
  r.Report->EngineOptions()->SetUseFileCache(true);
  // With the file cache on, a memory limit of 0 makes the store page out what it has prepared, so
  // saving has to fetch those pages back.
  r.Report->EngineOptions()->SetMaxMemSize(0);
  PrepareRows(r, 5, 3);
  const std::string expected = DumpAll(r.Pages());
  const std::string text = SaveToText(r.Pages());
  EXPECT_NE(text.find("<page0 ld=\"0\">"), std::string::npos);
  // Both searches give the same position only if the first such page tag is followed directly by
  // an object, that is, if the page was not written empty. The check before rules out that both
  // found nothing.
  EXPECT_EQ(text.find("<page0 ld=\"0\"><b1"), text.find("<page0 ld=\"0\">"));
  // With three rows to a page, page 1 holds items 1 to 3, page 2 items 4 to 6 and page 3 starts
  // with item 7.
  EXPECT_NE(text.find("Item 7"), std::string::npos);  // on page 3, which was on disk

  const std::string path = TestSupport::OutputPath("report-engine/" "partial.fp3").string();
  {
    // The inner scope closes the file, so all of it is written out before it is opened for
    // reading.
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  TStoreReport other;
  {
    // The caller's stream may go once the load is done.
    TFileStream stream(UTF8Decode(path), fmOpenRead);
    other.Pages()->LoadFromStream(&stream, true);
  }
  // The load state is looked at before anything asks for a page, since the dump below makes the
  // store read the remaining ones.
  TfrxXMLItem* items = other.Pages()->XMLDoc()->Root()->FindItem(u"previewpages");
  EXPECT_TRUE(items->Items(1)->Loaded());
  EXPECT_FALSE(items->Items(3)->Loaded());
  EXPECT_EQ(DumpAll(other.Pages()), expected);
}

TEST(PreparedReportFile, FilesOnDisk) {
  TStoreReport r;
  PrepareRows(r, 2, 2);
  const String path = UTF8Decode(TestSupport::OutputPath("report-engine/" "saved.fp3").string());
  r.Pages()->SaveToFile(path);
  TStoreReport other;
  EXPECT_TRUE(other.Pages()->LoadFromFile(path));
  EXPECT_EQ(DumpAll(other.Pages()), DumpAll(r.Pages()));

  const String missing = path + u".missing";
  // By default a missing file is reported by the result alone; with true as the second argument
  // the same call raises the open error.
  EXPECT_FALSE(other.Pages()->LoadFromFile(missing));
  EXPECT_EQ(other.Pages()->Count(), 2);  // left as it was
  EXPECT_THROW(other.Pages()->LoadFromFile(missing, true), EFOpenError);

  // A file that is no prepared report: the error names it and says why; the pages stay.
  const auto damagedPath = TestSupport::OutputPath("report-engine/" "damaged.fp3");
  // The temporary stream is destroyed at the end of the statement, so the file is complete and
  // closed before the load opens it.
  std::ofstream(damagedPath, std::ios::binary) << "<?xml version=\"1.0\"?><TfrxReport/>";
  const String damaged = UTF8Decode(damagedPath.string());
  // A plain try is used because the message has to be compared as well as the exception type.
  try {
    other.Pages()->LoadFromFile(damaged);
    ADD_FAILURE() << "a damaged file was taken";
  } catch (const EfrxPreparedPagesError& E) {
    EXPECT_EQ(E.Message(), u"Cannot open the prepared report " + damaged +
                               u": The file holds no prepared report");
  }
  EXPECT_EQ(DumpAll(other.Pages()), DumpAll(r.Pages()));
}

// A Persian application says why a file opened in the preview is refused in Persian, with the
// file's name kept left to right.
TEST(PreparedReportFile, ABadFileIsRefusedInPersianNamingTheFile) {
  TStoreReport r;
  PrepareRows(r, 1, 1);
  const std::string good = SaveToText(r.Pages());
  struct TCase {
    const char* Name;
    std::string Text;
    String Reason;
  };
  // Each reason is the end of the message, after the file's name. The last case renames both the
  // opening and the closing tag, so the XML stays well formed and the refusal is about the unknown
  // source page.
  const TCase cases[] = {
      {"not xml", "garbage", u"ساختار پرونده درست نیست"},
      {"another root", "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?><TfrxReport/>",
       u"این پرونده گزارش آماده‌ای ندارد"},
      {"page of no source page", Replace(Replace(good, "<page0>", "<page7>"), "</page0>", "</page7>"),
       u"صفحه آماده 1 نام صفحه‌ای را که از آن ساخته شده است ندارد: " +
           IsolateLeftToRight(u"page7")},
  };
  // This mode belongs to the application object that other tests share, so it is put back after
  // the loop.
  Application->SetBiDiMode(bdRightToLeft);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A Persian file name inside a path with Latin letters mixes both directions, which is what
    // the isolation in the expected message has to handle. Each case overwrites the same file.
    const auto file = TestSupport::OutputPath("report-engine/" "بد.fp3");
    std::ofstream(file, std::ios::binary) << c.Text;
    const String path = UTF8Decode(file.string());
    TStoreReport other;
    try {
      other.Pages()->LoadFromFile(path);
      ADD_FAILURE() << "a bad file was taken";
    } catch (const EfrxPreparedPagesError& E) {
      EXPECT_EQ(ToUtf8(E.Message()), ToUtf8(u"پرونده گزارش آماده " + IsolateLeftToRight(path) +
                                            u" باز نشد: " + c.Reason));
    }
  }
  Application->SetBiDiMode(bdLeftToRight);
}

TEST(PreparedReportFile, CraftedFilesAreRefusedWithoutHarm) {
  TStoreReport r;
  PrepareRows(r, 1, 1);
  const std::string good = SaveToText(r.Pages());
  // 400 opening tags followed by 400 closing ones nest properly, so the depth is the only thing
  // wrong with that case.
  std::string deep;
  for (int i = 0; i < 400; ++i) deep += "<b2 t=\"1\">";
  for (int i = 0; i < 400; ++i) deep += "</b2>";

  struct TCase {
    const char* Name;
    std::string Text;
    bool LoadFails;  // else the load passes and reading the page fails
  };
  // Cases marked false change what stands on a prepared page or what an alias names, for instance
  // page 9 in a file with one source page. These are checked only when the page is rebuilt, so the
  // load itself accepts them.
  const std::vector<TCase> cases = {
      {"not xml", "garbage", true},
      {"empty", "", true},
      {"another root", "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?><TfrxReport/>",
       true},
      {"page of no source page", Replace(good, "<page0>", "<page7>"), true},
      {"page name without number", Replace(good, "<page0>", "<pageX>"), true},
      {"negative page", Replace(good, "<page0>", "<page-1>"), true},
      {"picture not hexadecimal", Replace(good, "<picturecache/>",
                                          "<picturecache><item stream=\"ZZ\"/></picturecache>"),
       true},
      {"report object on a page", Replace(good, "<b3 t=\"1000\">", "<TfrxReport/><b3 t=\"1000\">"),
       false},
      {"class that is no component",
       Replace(good, "<b3 t=\"1000\">", "<TStringList/><b3 t=\"1000\">"), false},
      {"dialog page on a page",
       Replace(good, "<b3 t=\"1000\">", "<TfrxDialogPage/><b3 t=\"1000\">"), false},
      {"alias of a missing object",
       Replace(good, "name=\"Page0.Title\"", "name=\"Page0.Nothing\""), false},
      {"alias of a missing page", Replace(good, "name=\"Page0.Title\"", "name=\"Page9.Title\""),
       false},
      {"alias without a page", Replace(good, "name=\"Page0.Title\"", "name=\"x\""), false},
      {"objects nested too deeply", Replace(good, "<b3 t=\"1000\">", deep + "<b3 t=\"1000\">"),
       false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TStoreReport other;
    TfrxPreviewPages* pages = other.Pages();
    if (c.LoadFails) {
      // The refused text is first given to an empty store, which must stay empty, and then to a
      // filled one, which must stay as it was.
      EXPECT_THROW(LoadText(pages, c.Text), Exception);
      EXPECT_EQ(pages->Count(), 0);
      EXPECT_EQ(pages->SourcePageCount(), 0);
      // A store that held pages keeps them, with the report's preview settings.
      LoadText(pages, good);
      // The name is set after the good load, so a refused load that still applied the file's own
      // settings would show up as a changed name.
      other.Report->ReportOptions()->SetName(u"kept");
      const std::string held = DumpAll(pages);
      EXPECT_THROW(LoadText(pages, c.Text), Exception);
      EXPECT_EQ(DumpAll(pages), held);
      EXPECT_EQ(pages->SourcePageCount(), 1);
      EXPECT_EQ(other.Report->ReportOptions()->Name(), u"kept");
    } else {
      LoadText(pages, c.Text);
      // Asking for the page rebuilds its objects, and that is where the bad entry has to raise the
      // error.
      EXPECT_THROW(pages->GetPage(0), Exception);
    }
  }
}

TEST(PreparedReportFile, ObjectsThatMayNotStandOnAPageAreDroppedFromSourcePages) {
  TStoreReport r;
  PrepareRows(r, 1, 1);
  const std::string good = SaveToText(r.Pages());
  // The two forbidden objects go inside the source page, just before its footer. Here they are
  // skipped without an error, unlike the same classes on a prepared page, and the footer after
  // them must still be read.
  const std::string crafted =
      Replace(good, "<TfrxPageFooter Name=\"PageFooter1\"",
              "<TfrxReport Name=\"Inner\"/><TfrxDialogPage Name=\"Dlg\"/>"
              "<TfrxPageFooter Name=\"PageFooter1\"");
  TStoreReport other;
  LoadText(other.Pages(), crafted);
  TfrxReportPage* source = other.Pages()->SourcePages(0);
  EXPECT_EQ(source->FindObject(u"Inner"), nullptr);
  EXPECT_EQ(source->FindObject(u"Dlg"), nullptr);
  EXPECT_EQ(DumpAll(other.Pages()), DumpAll(r.Pages()));
}

TEST(PreparedReportFile, PagesStoredWholeKeepOnlyPageObjects) {
  TStoreReport r;
  PrepareRows(r, 1, 1);
  const std::string good = SaveToText(r.Pages());
  // The added page is stored with its own objects instead of referring to a source page, and
  // follows the existing one as index 1.
  const std::string crafted = Replace(
      good, "</previewpages>",
      "<TfrxReportPage PaperWidth=\"100\" PaperHeight=\"50\"><TfrxReport Name=\"R\"/>"
      "<TfrxDialogPage Name=\"D\"/><TfrxMemoView Name=\"M\" Left=\"5\" Text=\"kept\"/>"
      "</TfrxReportPage></previewpages>");
  TStoreReport other;
  LoadText(other.Pages(), crafted);
  ASSERT_EQ(other.Pages()->Count(), 2);
  // Paper sizes are in millimetres and the dump is in pixels at 96 per inch: 100 / 25.4 * 96
  // rounds to 378 and 50 / 25.4 * 96 to 189. The memo was given no width or height, hence 0x0.
  EXPECT_EQ(DumpPage(other.Pages()->GetPage(1)),
            "TfrxReportPage  0,0 378x189\n"
            "  TfrxMemoView M 5,0 0x0 \"kept\"\n");
}
