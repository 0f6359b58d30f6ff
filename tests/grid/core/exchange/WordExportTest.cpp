// The grid as a word-processor table: what an outside reader (python3-docx) finds in a new
// document and in one the grid appended to at a bookmark or at the end (its other parts kept),
// a running word processor used and left running, and the cursor and the server's state after
// failures.
#include <cstdio>
#include <map>

#include "platform/os/WordServer.h"
#include "platform/os/ZipReader.h"
#include "tests/grid/core/GridTestSupport.h"

using namespace GridTest;
namespace fs = std::filesystem;

namespace {

using TestSupport::RunCommand;

// A grid that records its export notifications and the cursor shown at each.
class TWordRecordingGrid : public TRavUvuzovOvaz {
 public:
  using TRavUvuzovOvaz::TRavUvuzovOvaz;
  // Each call adds one "State:Row" note, such as "5:1", and samples the cursor in the same call,
  // so with a Screen the two lists run in step, entry for entry.
  void ExportNotification(Integer State, Integer Row) override {
    Notes.push_back(IntToStr(State) + u":" + IntToStr(Row));
    if (Screen) Cursors.push_back(Screen->Cursor());
  }
  std::vector<String> Notes;
  std::vector<TCursor> Cursors;
};

// Owns its grid from construction to destruction. The grid has four columns and three rows, the
// first row fixed, and column 2 hidden, so an export should give 3 x 3 cells.
struct TWordGrid {
  TWordRecordingGrid* G = new TWordRecordingGrid(nullptr);
  TWordGrid() {
    G->SetFixedRows(1);
    G->SetFixedCols(0);
    G->SetColCount(4);
    G->SetRowCount(3);
    const char16_t* Texts[3][4] = {{u"ردیف", u"شرح", u"Hidden", u"مبلغ"},
                                   {u"۱", u"دفتر ۱۰۰ برگ", u"x", u"120,000"},
                                   {u"۲", u"Pen & ink", u"y", u"۸۵٬۰۰۰"}};
    // Texts is indexed row first, while SetCells takes the column first.
    for (Integer r = 0; r < 3; ++r)
      for (Integer c = 0; c < 4; ++c) G->SetCells(c, r, Texts[r][c]);
    // Set while all four columns still show, so index 3 means the last column. In the exported
    // table that column is the third: the alignments of (3, 1) and (3, 2) appear in WordGridTable
    // at "cell 2 3" and "cell 3 3".
    G->SetAlignments(0, 1, taCenter);
    G->SetAlignments(3, 1, taRightJustify);
    G->SetAlignments(3, 2, taRightJustify);
    // Hidden last, so the indexes above match the columns of Texts. None of "Hidden", "x" and "y"
    // may turn up in WordGridTable.
    G->HideColumn(2);
  }
  ~TWordGrid() { TObject::Free(G); }
  TWordRecordingGrid* operator->() const { return G; }
};

// The table TWordGrid gives, as the reader prints it.
const char* const WordGridTable =
    "table 3 x 3\n"
    "cell 1 1 align=- shown=- bidi=1 rtl=1 ردیف\n"
    "cell 1 2 align=- shown=- bidi=1 rtl=1 شرح\n"
    "cell 1 3 align=- shown=- bidi=1 rtl=1 مبلغ\n"
    "cell 2 1 align=1 shown=1 bidi=1 rtl=1 ۱\n"
    "cell 2 2 align=- shown=- bidi=1 rtl=1 دفتر ۱۰۰ برگ\n"
    "cell 2 3 align=2 shown=2 bidi=0 rtl=0 120,000\n"
    "cell 3 1 align=- shown=- bidi=1 rtl=1 ۲\n"
    "cell 3 2 align=- shown=- bidi=0 rtl=0 Pen & ink\n"
    "cell 3 3 align=0 shown=2 bidi=1 rtl=1 ۸۵٬۰۰۰\n";
const char* const WordEmptyPara = "para style=Normal align=- shown=- bidi=0 rtl=0 \n";

// Runs the reader script on the file and returns what it prints. A nonzero exit code fails the
// test with that output shown, but the text is still returned, so the caller's comparison runs
// too.
std::string ReadDocument(const fs::path& File) {
  int Code = 0;
  const std::string Out = RunCommand(
      "/usr/bin/python3 " + TestSupport::SourcePath("tests/platform/os/read_document.py").string() + " '" +
          File.string() + "'",
      &Code);
  EXPECT_EQ(Code, 0) << Out;
  return Out;
}

// Maps the name of each part in the package to its bytes, so two packages compare equal whatever
// order their parts are stored in.
std::map<std::string, std::string> PackageParts(const fs::path& File) {
  const TZipReader Zip = TZipReader::FromFile(UTF8Decode(File.string()));
  std::map<std::string, std::string> Out;
  for (Integer i = 0; i < Zip.Count(); ++i) Out[Zip.Name(i)] = Zip.Read(i);
  return Out;
}

String PathText(const fs::path& p) { return UTF8Decode(p.string()); }

// Gives the message of the Exception that Fn throws, or "no error" when it returns normally.
// Callers search for a part of the expected message, so a call that wrongly succeeds fails their
// check. Exceptions of other types pass through.
std::string WordErrorOf(const std::function<void()>& Fn) {
  try {
    Fn();
  } catch (const Exception& E) {
    return U8(E.Message());
  }
  return "no error";
}

// Gives each test a word server and a known cursor. The cursor is set to crCross, neither the
// default nor the hourglass, so finding crCross after an export shows that the earlier cursor was
// put back and not merely reset.
class WordExport : public ::testing::Test {
 protected:
  void SetUp() override {
    InitWordServer();
    ASSERT_NE(Screen, nullptr);
    FSaved = Screen->Cursor();
    Screen->SetCursor(crCross);
  }
  void TearDown() override {
    Screen->SetCursor(FSaved);
    DoneWordServer();
  }
  TCursor FSaved = crDefault;
};

}  // namespace

TEST_F(WordExport, SaveToDOCWritesTheShownColumnsAsATable) {
  REQUIRE_DOCX_READER();
  TestSupport::TempDir Dir;
  TWordGrid g;
  g->SaveToDOC(PathText(Dir / "grid.docx"), true);
  EXPECT_EQ(ReadDocument(Dir / "grid.docx"), std::string(WordGridTable) + WordEmptyPara + WordEmptyPara + "header \npictures 0\n");
  // Rows announced one by one under the hourglass; the server started for it has quit.
  EXPECT_EQ(g->Notes, (std::vector<String>{u"0:0", u"5:0", u"5:1", u"5:2", u"2:-1"}));
  // An empty list would pass this loop, but the check of Notes has already shown five
  // notifications, and each one also recorded a cursor because SetUp requires a Screen.
  for (const TCursor C : g->Cursors) EXPECT_EQ(C, crHourGlass);
  EXPECT_EQ(Screen->Cursor(), crCross);
  EXPECT_TRUE(VarIsEmpty(GetActiveWordApplication()));
}

TEST_F(WordExport, AppendToDocAddsTheTableAtTheBookmarkOrTheEndKeepingTheOtherParts) {
  REQUIRE_DOCX_READER();
  const fs::path Letter = TestSupport::SourcePath("tests/platform/os/fixtures/letter.docx");
  const std::string Kept =
      "para style=Heading 1 align=- shown=- bidi=0 rtl=0 فاکتور فروش\n"
      "para style=Normal align=- shown=- bidi=0 rtl=0 خریدار: علی رضایی\n"
      "para style=Normal align=- shown=- bidi=0 rtl=0 Items follow:\n";
  const std::string Thanks = "para style=Normal align=- shown=- bidi=0 rtl=0 با تشکر\n";
  // The letter reads: empty paragraph, Kept, empty paragraph, Thanks. The table brings one empty
  // paragraph after it. At "Items" both go in straight after Kept, which leaves two empty
  // paragraphs before Thanks; with an empty or unknown bookmark they follow Thanks.
  struct TCase {
    const char16_t* Bookmark;
    std::string Expected;
  } Cases[] = {
      {u"Items", WordEmptyPara + Kept + WordGridTable + WordEmptyPara + WordEmptyPara + Thanks},
      {u"", WordEmptyPara + Kept + WordEmptyPara + Thanks + WordGridTable + WordEmptyPara},
      {u"NoSuchMark", WordEmptyPara + Kept + WordEmptyPara + Thanks + WordGridTable + WordEmptyPara},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(U8(C.Bookmark));
    TestSupport::TempDir Dir;
    // The grid changes the file in place, so each case works on its own copy and Letter stays as
    // the reference for the comparison of parts.
    fs::copy_file(Letter, Dir / "letter.docx");
    TWordGrid g;
    g->AppendToDoc(PathText(Dir / "letter.docx"), C.Bookmark);
    // The string view makes this compare the characters; two plain pointers would compare
    // addresses.
    if (C.Bookmark == std::u16string_view(u"Items")) {
      // Left in the build tree to look at.
      const fs::path Look = TestSupport::OutputPath("word/appended.docx");
      fs::create_directories(Look.parent_path());
      fs::copy_file(Dir / "letter.docx", Look, fs::copy_options::overwrite_existing);
    }
    EXPECT_EQ(ReadDocument(Dir / "letter.docx"), C.Expected + "header سربرگ شرکت\npictures 1\n");
    const auto Before = PackageParts(Letter), After = PackageParts(Dir / "letter.docx");
    // With equal counts, finding every old name again also proves that no part was added.
    ASSERT_EQ(Before.size(), After.size());
    for (const auto& [Name, Data] : Before) {
      // This part holds the body text and has to change; the reader's output above checks it
      // instead.
      if (Name != "word/document.xml") {
        EXPECT_TRUE(After.count(Name) && After.at(Name) == Data) << Name;
      }
    }
  }
}

TEST_F(WordExport, ARunningWordProcessorIsUsedAndLeftRunning) {
  REQUIRE_DOCX_READER();
  TestSupport::TempDir Dir;
  // Started before the export, so that SaveToDOC finds a running server with one open document
  // holding a typed paragraph.
  const Variant Word = CreateWordApplication();
  OleGet(OleGet(Word, u"Documents"), u"Add");
  OleGet(OleGet(Word, u"Selection"), u"TypeText", {u"یادداشت"});
  TWordGrid g;
  // Without CreateNewDocument the active document takes the table, at its start.
  g->SaveToDOC(PathText(Dir / "active.docx"), false);
  // The same dispatch pointer means the server was neither replaced nor ended, and a count of 1
  // means no second document was opened.
  EXPECT_EQ(GetActiveWordApplication().AsDispatch(), Word.AsDispatch());
  EXPECT_EQ(OleGet(OleGet(Word, u"Documents"), u"Count").AsInteger(), 1);
  EXPECT_EQ(ReadDocument(Dir / "active.docx"),
            std::string(WordGridTable) + "para style=Normal align=- shown=- bidi=1 rtl=1 یادداشت\n" + WordEmptyPara +
                "header \npictures 0\n");
  // The export leaves this server running, so the test has to end it.
  OleGet(Word, u"Quit");
}

TEST_F(WordExport, FailuresRestoreTheCursorAndQuitTheServerTheyStarted) {
  TestSupport::TempDir Dir;
  TWordGrid g;
  // No server.
  DoneWordServer();
  EXPECT_EQ(WordErrorOf([&] { g->SaveToDOC(PathText(Dir / "a.docx"), true); }), "Word OLE server not found");
  EXPECT_EQ(Screen->Cursor(), crCross);
  // The remaining failures need a server that can be started, so that each check for an empty
  // active application shows it was also quit.
  InitWordServer();
  // A document that is not there, and a place no file can be saved.
  EXPECT_NE(WordErrorOf([&] { g->AppendToDoc(PathText(Dir / "missing.docx"), u"X"); }).find("could not be opened"),
            std::string::npos);
  EXPECT_EQ(Screen->Cursor(), crCross);
  EXPECT_TRUE(VarIsEmpty(GetActiveWordApplication()));
  EXPECT_NE(WordErrorOf([&] { g->SaveToDOC(PathText(Dir / "no" / "dir" / "a.docx"), true); }).find("could not be saved"),
            std::string::npos);
  EXPECT_EQ(Screen->Cursor(), crCross);
  EXPECT_TRUE(VarIsEmpty(GetActiveWordApplication()));
  EXPECT_FALSE(fs::exists(Dir / "a.docx"));
  // More columns than a table can have: no file is written, an opened one stays as it was.
  g->SetColCount(70);
  // 70 columns exceed the limit of 63 even with the hidden one taken off.
  EXPECT_NE(WordErrorOf([&] { g->SaveToDOC(PathText(Dir / "wide.docx"), true); }).find("1 to 63 columns"), std::string::npos);
  EXPECT_TRUE(VarIsEmpty(GetActiveWordApplication()));
  EXPECT_FALSE(fs::exists(Dir / "wide.docx"));
  const fs::path Letter = TestSupport::SourcePath("tests/platform/os/fixtures/letter.docx");
  fs::copy_file(Letter, Dir / "letter.docx");
  EXPECT_NE(WordErrorOf([&] { g->AppendToDoc(PathText(Dir / "letter.docx"), u"Items"); }).find("1 to 63 columns"),
            std::string::npos);
  // Compared byte for byte with the fixture, so even a rewrite with the same content would show.
  EXPECT_EQ(TestSupport::ReadFile(Dir / "letter.docx"), TestSupport::ReadFile(Letter));
  EXPECT_EQ(Screen->Cursor(), crCross);
  EXPECT_TRUE(VarIsEmpty(GetActiveWordApplication()));
}

// Without a word processor both exports fail with the grid's own error, which callers catch
// like the grid's other failures.
TEST_F(WordExport, NoServerIsTheGridsOwnError) {
  TestSupport::TempDir Dir;
  TWordGrid g;
  DoneWordServer();
  struct Case {
    const char* Name;
    std::function<void()> Export;
  } cases[] = {
      {"save", [&] { g->SaveToDOC(PathText(Dir / "a.docx"), true); }},
      {"append", [&] { g->AppendToDoc(PathText(Dir / "a.docx"), u"X"); }},
  };
  // The append case names a file that does not exist, yet expects the server message, so the
  // missing server must be noticed before the missing document.
  for (const Case& c : cases) {
    try {
      // Returning normally reaches ADD_FAILURE. An exception of another type is not caught here
      // and fails the test as well.
      c.Export();
      ADD_FAILURE() << c.Name;
    } catch (const EVurAzurError& E) {
      EXPECT_EQ(U8(E.Message()), "Word OLE server not found") << c.Name;
    }
  }
  // Puts back what SetUp had set up, so TearDown finds the state it expects.
  InitWordServer();
}
