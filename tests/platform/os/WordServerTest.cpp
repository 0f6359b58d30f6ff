// The word-processor automation server reached by name: documents it writes as read by an
// outside reader (python3-docx) and by LibreOffice, documents it opens and appends to with
// their other parts kept byte for byte, the positions of typing and tables in a document read
// from a file, refused calls, and the document reader under damaged input.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>

#include "platform/classes/Streams.h"
#include "platform/os/WordDocument.h"
#include "platform/os/WordServer.h"
#include "platform/os/ZipReader.h"
#include "platform/os/ZipWriter.h"
#include "platform/rtl/CodePages.h"
#include "tests/platform/os/DocxFixtures.h"
#include "tests/support/FuzzInputs.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using TestSupport::RunCommand;

// The server is reachable by name only between these calls. A test that ends it early has to start
// it again, so that TearDown finds it running.
class WordServer : public ::testing::Test {
 protected:
  void SetUp() override { InitWordServer(); }
  void TearDown() override { DoneWordServer(); }
};

// What python3-docx finds, one fact per line.
std::string ReadDocument(const fs::path& File) {
  // A failing script is reported with its output, but the text is returned all the same, so the
  // caller's comparison still runs. The path goes into the shell command between single quotes and
  // must not contain one.
  int Code = 0;
  const std::string Out = RunCommand(
      "/usr/bin/python3 " + TestSupport::SourcePath("tests/platform/os/read_document.py").string() + " '" +
          File.string() + "'",
      &Code);
  EXPECT_EQ(Code, 0) << Out;
  return Out;
}

// When nothing is thrown the result is a text that holds none of the fragments the tests look for,
// so a call that wrongly succeeds fails its check. Exceptions of other types pass through.
std::string WordErrorOf(const std::function<void()>& Fn) {
  try {
    Fn();
  } catch (const Exception& E) {
    return UTF8Encode(E.Message());
  }
  return "no error";
}

// Maps each part's name to its unpacked bytes. Two packages compare equal here even if their
// entries differ in order or compression.
std::map<std::string, std::string> PackageParts(const fs::path& File) {
  const TZipReader Zip = TZipReader::FromFile(FromUtf8(File.string()));
  std::map<std::string, std::string> Out;
  for (Integer i = 0; i < Zip.Count(); ++i) Out[Zip.Name(i)] = Zip.Read(i);
  return Out;
}

fs::path LetterFixture() { return TestSupport::SourcePath("tests/platform/os/fixtures/letter.docx"); }

String PathText(const fs::path& P) { return FromUtf8(P.string()); }

using docx_fixtures::DefaultRels;
using docx_fixtures::DocxPackage;
using docx_fixtures::DocxPackageWith;

// The 8 is the length of the opening body tag, which must be there and carry no attributes. The
// closing tag is searched from the end, so everything between the outermost pair is returned, the
// section properties included.
std::string DocxBodyOf(const TWordDocument& D) {
  const std::string X = D.DocumentXml();
  const size_t From = X.find("<w:body>") + 8;
  return X.substr(From, X.rfind("</w:body>") - From);
}

// Fills a table the way the grid does: text after, then the alignment.
void FillWordCell(const Variant& Table, Integer Row, Integer Col, const String& Text, Integer Align) {
  // Row and Col count from 1. A negative Align leaves the paragraph without an alignment of its
  // own, which the reader script prints as a dash.
  const Variant R = OleGet(OleGet(Table, u"Cell", {Row, Col}), u"Range");
  OleGet(R, u"InsertAfter", {Text});
  if (Align >= 0) OleSet(OleGet(R, u"ParagraphFormat"), u"Alignment", Align);
}

}  // namespace

TEST_F(WordServer, WritesATableThatAReaderFinds) {
  REQUIRE_DOCX_READER();
  REQUIRE_TOOLS("unzip", "xmllint");
  TestSupport::TempDir Dir;
  const Variant App = CreateAutomationObject(u"word.application");
  const Variant Doc = OleGet(OleGet(App, u"Documents"), u"Add");
  OleSet(Doc, u"ShowSpellingErrors", false);
  const Variant Sel = OleGet(App, u"Selection");
  OleGet(Sel, u"TypeText", {u"فهرست کالا"});
  // The odd capitals are accepted: member names are matched without regard to case, and other
  // tests write TypeParagraph.
  OleGet(Sel, u"TypeParaGraph");
  // The range from 0 to 0 is the very start of the document, so the table goes in front of the
  // title typed before it. The reader's listing shows that order.
  const Variant Table = OleGet(OleGet(Doc, u"Tables"), u"Add", {OleGet(Doc, u"Range", {0, 0}), 2, 3});
  FillWordCell(Table, 1, 1, u"ردیف", 2);
  FillWordCell(Table, 1, 2, u"شرح کالا", 1);
  FillWordCell(Table, 1, 3, u"Price & <tax>", -1);
  FillWordCell(Table, 2, 1, u"۱", 2);
  // The line break splits the cell into two paragraphs. The alignment is set after the text and
  // must reach both, so the listing has two centred lines for cell 2 2.
  FillWordCell(Table, 2, 2, u"کاغذ A4\r\nبسته ۵۰۰ برگی", 1);
  FillWordCell(Table, 2, 3, u"12,500", 0);
  OleGet(Doc, u"SaveAs", {PathText(Dir / "out.docx")});
  OleGet(App, u"Quit");
  // Left in the build tree to look at.
  const fs::path Look = TestSupport::OutputPath("word/table.docx");
  fs::create_directories(Look.parent_path());
  fs::copy_file(Dir / "out.docx", Look, fs::copy_options::overwrite_existing);

  // In a right-to-left paragraph the stored left and right change sides. Cell 1 1 was given
  // alignment 2, so 0 is stored and 2 is what shows; cell 2 3 holds left-to-right text, so its 0
  // is stored and shown alike.
  EXPECT_EQ(ReadDocument(Dir / "out.docx"),
            "table 2 x 3\n"
            "cell 1 1 align=0 shown=2 bidi=1 rtl=1 ردیف\n"
            "cell 1 2 align=1 shown=1 bidi=1 rtl=1 شرح کالا\n"
            "cell 1 3 align=- shown=- bidi=0 rtl=0 Price & <tax>\n"
            "cell 2 1 align=0 shown=2 bidi=1 rtl=1 ۱\n"
            "cell 2 2 align=1 shown=1 bidi=1 rtl=0 کاغذ A4\n"
            "cell 2 2 align=1 shown=1 bidi=1 rtl=1 بسته ۵۰۰ برگی\n"
            "cell 2 3 align=0 shown=0 bidi=0 rtl=0 12,500\n"
            "para style=Normal align=- shown=- bidi=1 rtl=1 فهرست کالا\n"
            "para style=Normal align=- shown=- bidi=0 rtl=0 \n"
            "header \n"
            "pictures 0\n");
  // The container is sound and every part well-formed.
  int Code = 0;
  const std::string Test = RunCommand("unzip -t '" + (Dir / "out.docx").string() + "'", &Code);
  EXPECT_EQ(Code, 0) << Test;
  for (const auto& [Name, Data] : PackageParts(Dir / "out.docx")) {
    // The parts take turns in one scratch file, because xmllint is given a file to read. The
    // relationship parts are XML as well, so no part needs an exception.
    const fs::path Part = Dir / "part.xml";
    FILE* F = fopen(Part.c_str(), "wb");
    fwrite(Data.data(), 1, Data.size(), F);
    fclose(F);
    const std::string Out = RunCommand("xmllint --noout '" + Part.string() + "'", &Code);
    EXPECT_EQ(Code, 0) << Name << "\n" << Out;
    if (Name == "word/settings.xml") {
      // This comes from setting ShowSpellingErrors to False on the document above.
      EXPECT_NE(Data.find("<w:hideSpellingErrors/>"), std::string::npos);
    }
  }
}

TEST_F(WordServer, LibreOfficeReadsTheCellsInOrder) {
  REQUIRE_TOOLS("soffice");
  TestSupport::TempDir Dir;
  const Variant App = CreateWordApplication();
  const Variant Doc = OleGet(OleGet(App, u"Documents"), u"Add");
  const Variant Table = OleGet(OleGet(Doc, u"Tables"), u"Add", {OleGet(Doc, u"Range", {0, 0}), 3, 2});
  const String Texts[] = {u"کد", u"نام", u"101", u"مداد مشکی", u"102", u"Eraser"};
  // The texts run row by row through two columns: i = 3 gives 3 / 2 + 1 = 2 and 3 % 2 + 1 = 2, so
  // the fourth text lands in row 2, column 2.
  for (Integer i = 0; i < 6; ++i) FillWordCell(Table, i / 2 + 1, i % 2 + 1, Texts[i], 2);
  OleGet(Doc, u"SaveAs", {PathText(Dir / "cells.docx")});
  int Code = 0;
  // The command changes into the temporary directory first, so that the converted file is written
  // there and can be found below.
  const std::string Out = RunCommand("cd '" + Dir.path().string() + "' && " + TestSupport::OfficeCommand() +
                                         " --convert-to 'txt:Text (encoded):UTF8' cells.docx",
                                     &Code);
  ASSERT_EQ(Code, 0) << Out;
  std::string Text = TestSupport::ReadFile(Dir / "cells.txt");
  // A byte order mark may lead the converted text; it is three bytes long in UTF-8.
  if (Text.substr(0, 3) == "\xEF\xBB\xBF") Text.erase(0, 3);
  size_t At = 0;
  for (const String& T : Texts) {
    const size_t Found = Text.find(UTF8Encode(T), At);
    ASSERT_NE(Found, std::string::npos) << UTF8Encode(T) << " after " << At << " in\n" << Text;
    // The next search starts behind this find, so the texts must appear in the order of the cells
    // and not merely somewhere in the file.
    At = Found + 1;
  }
}

// Where LibreOffice draws right, left and centred cells of right-to-left and left-to-right
// text: the Latin mark at the end of each cell's text is found by pdftotext.
TEST_F(WordServer, AlignedCellsShowWhereTheyWereAligned) {
  REQUIRE_TOOLS("soffice", "pdftotext");
  TestSupport::TempDir Dir;
  const Variant App = CreateWordApplication();
  const Variant Doc = OleGet(OleGet(App, u"Documents"), u"Add");
  const Variant Table = OleGet(OleGet(Doc, u"Tables"), u"Add", {OleGet(Doc, u"Range", {0, 0}), 5, 1});
  FillWordCell(Table, 1, 1, u"راست QR", 2);
  FillWordCell(Table, 2, 1, u"چپ QL", 0);
  FillWordCell(Table, 3, 1, u"وسط QC", 1);
  FillWordCell(Table, 4, 1, u"Right QE", 2);
  FillWordCell(Table, 5, 1, u"Left QF", 0);
  OleGet(Doc, u"SaveAs", {PathText(Dir / "align.docx")});
  int Code = 0;
  const std::string Out = RunCommand("cd '" + Dir.path().string() + "' && " + TestSupport::OfficeCommand() +
                                          " --convert-to pdf align.docx && pdftotext -bbox align.pdf",
                                      &Code);
  ASSERT_EQ(Code, 0) << Out;
  const std::string Boxes = TestSupport::ReadFile(Dir / "align.html");
  // Finds the word's closing tag and goes back to the nearest xMin, which belongs to the same word
  // element. The 6 skips the attribute name and its opening quote, and stod stops at the closing
  // quote: xMin="72.5" gives 72.5. A missing word is reported and counts as 0.
  auto Left = [&](const std::string& Word) {
    const size_t At = Boxes.find(">" + Word + "</word>");
    EXPECT_NE(At, std::string::npos) << Word << "\n" << Boxes;
    if (At == std::string::npos) return 0.0;
    const size_t X = Boxes.rfind("xMin=\"", At);
    return std::stod(Boxes.substr(X + 6));
  };
  const double R = Left("QR"), L = Left("QL"), C = Left("QC"), E = Left("QE"), F = Left("QF");
  // A cell is about 450 points wide; each text about 40.
  EXPECT_GT(R, C + 100);
  EXPECT_GT(C, L + 100);
  // The left-to-right cells are measured against the same centre as the right-to-left ones, so
  // both directions must land on the side that was asked for.
  EXPECT_GT(E, C + 100);
  EXPECT_LT(F, C - 100);
}

TEST_F(WordServer, AppendsAtABookmarkOrAtTheEndKeepingTheOtherParts) {
  REQUIRE_DOCX_READER();
  // What the fixture holds before any change, split at the places where a table can go in. The
  // cases build their expected listings from these pieces.
  const std::string Kept =
      "para style=Heading 1 align=- shown=- bidi=0 rtl=0 فاکتور فروش\n"
      "para style=Normal align=- shown=- bidi=0 rtl=0 خریدار: علی رضایی\n"
      "para style=Normal align=- shown=- bidi=0 rtl=0 Items follow:\n";
  const std::string Table =
      "table 1 x 2\n"
      "cell 1 1 align=0 shown=2 bidi=1 rtl=1 جمع\n"
      "cell 1 2 align=- shown=- bidi=0 rtl=0 1500\n";
  const std::string Tail =
      "para style=Normal align=- shown=- bidi=0 rtl=0 \n"
      "para style=Normal align=- shown=- bidi=0 rtl=0 با تشکر\n";
  struct TCase {
    const char* Bookmark;
    std::string Expected;
  } Cases[] = {
      // After the paragraph the bookmark ends; the paragraph typed at the start leads.
      {"items", "para style=Normal align=- shown=- bidi=0 rtl=0 \n" + Kept + Table +
                    "para style=Normal align=- shown=- bidi=0 rtl=0 \n" + Tail},
      // Before the paragraph the bookmark starts.
      {"Top", "para style=Normal align=- shown=- bidi=0 rtl=0 \n" + Table + Kept + Tail},
      // No such bookmark: at the end, before the paragraph added there.
      {"Missing", "para style=Normal align=- shown=- bidi=0 rtl=0 \n" + Kept + Tail + Table +
                      "para style=Normal align=- shown=- bidi=0 rtl=0 \n"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Bookmark);
    TestSupport::TempDir Dir;
    // SaveAs writes over the file that was opened, so each case works on a fresh copy and the
    // fixture stays as the yardstick for the comparison below.
    fs::copy_file(LetterFixture(), Dir / "letter.docx");
    const Variant App = CreateWordApplication();
    const Variant Doc = OleGet(OleGet(App, u"Documents"), u"Open", {PathText(Dir / "letter.docx")});
    OleSet(Doc, u"ShowSpellingErrors", false);
    const Variant Sel = OleGet(App, u"Selection");
    // Typing an empty text adds nothing; the mark typed next is what puts the empty paragraph at
    // the head of each expected listing.
    OleGet(Sel, u"TypeText", {u""});
    OleGet(Sel, u"TypeParagraph");
    Variant Range;
    const String Name = FromUtf8(C.Bookmark);
    if (OleGet(OleGet(Doc, u"Bookmarks"), u"Exists", {Name}).AsBoolean()) {
      Range = OleGet(Doc, u"Goto", {WordGoToBookmark, Variant(), Variant(), Name});
    } else {
      // The paragraph has to be added before the selection goes to the last line. The range taken
      // from there then lies in the new paragraph, and the table goes in front of it.
      OleGet(OleGet(Doc, u"Paragraphs"), u"Add");
      OleGet(Sel, u"Goto", {WordGoToLine, WordGoToLast});
      // Start and end are the same position, so the range is empty and only marks a place.
      const Integer End = OleGet(Sel, u"End").AsInteger();
      Range = OleGet(Doc, u"Range", {End, End});
    }
    const Variant T = OleGet(OleGet(Doc, u"Tables"), u"Add", {Range, 1, 2});
    FillWordCell(T, 1, 1, u"جمع", 2);
    FillWordCell(T, 1, 2, u"1500", -1);
    OleGet(Doc, u"SaveAs", {PathText(Dir / "letter.docx")});
    OleGet(App, u"Quit");

    const std::string Got = ReadDocument(Dir / "letter.docx");
    // The picture stays in its paragraph.
    EXPECT_EQ(Got, C.Expected + "header سربرگ شرکت\npictures 1\n");
    const auto Before = PackageParts(LetterFixture()), After = PackageParts(Dir / "letter.docx");
    // Equal counts, together with every old name being found again, mean that no part was added or
    // lost.
    ASSERT_EQ(Before.size(), After.size());
    for (const auto& [Part, Data] : Before) {
      // Only the main part may differ. The settings part is compared too, although
      // ShowSpellingErrors was set on this document.
      if (Part == "word/document.xml") continue;
      ASSERT_TRUE(After.count(Part)) << Part;
      EXPECT_TRUE(After.at(Part) == Data) << Part << " changed";
    }
  }
}

TEST_F(WordServer, ADocumentReadAndSavedUnchangedKeepsEveryPart) {
  TWordDocument D;
  D.LoadFromFile(PathText(LetterFixture()));
  TestSupport::TempDir Dir;
  D.SaveToFile(PathText(Dir / "same.docx"));
  // The main part is included here: without a change, it must come back byte for byte as it was
  // read.
  EXPECT_TRUE(PackageParts(LetterFixture()) == PackageParts(Dir / "same.docx"));
}

// Typing, paragraph marks and tables at positions of a document read from a file: runs go
// at a kept paragraph's start or end, never into its middle, and nothing kept is rewritten.
TEST_F(WordServer, ChangesToAKeptDocumentGoBetweenWhatWasRead) {
  // Positions count characters plus one for each paragraph mark, so "ab" takes 0 to 2 and the next
  // paragraph starts at 3. That is why text typed at 1 goes in at 2 and leaves P at 3.
  const std::string P1 = "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:t>ab</w:t></w:r></w:p>";
  // The name is escaped in the XML and found as m&1, so the lookup compares the unescaped name and
  // ignores case. In P1 + P2 it sits behind "c", at position 3 + 1 = 4.
  const std::string Mark = "<w:bookmarkStart w:id=\"0\" w:name=\"M&amp;1\"/><w:bookmarkEnd w:id=\"0\"/>";
  const std::string P2 = "<w:p><w:r><w:t>c</w:t></w:r>" + Mark + "<w:r><w:t>d</w:t></w:r></w:p>";
  const std::string Tbl = "<w:tbl><w:tr><w:tc><w:p><w:bookmarkStart w:id=\"1\" w:name=\"InCell\"/><w:r><w:t>x</w:t></w:r></w:p></w:tc></w:tr></w:tbl>";
  const std::string Sect = "<w:sectPr/>";
  const std::string Run = "<w:r><w:t xml:space=\"preserve\">Z</w:t></w:r>";
  const std::string NewTable = "<w:tbl>";
  // Change works on the loaded document and checks positions itself. Expected also shows the
  // paragraphs that come with a new table: one between it and a table just before it, and one
  // after it where it would otherwise end the body.
  struct TCase {
    const char* Name;
    std::string Body;
    std::function<void(TWordDocument&)> Change;
    std::string Expected;  // the body after, with "#" for the new table
  } Cases[] = {
      {"type at the start", P1 + Sect, [](TWordDocument& D) { Integer P = 0; D.InsertText(P, u"Z"); EXPECT_EQ(P, 1); },
       "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr>" + Run + "<w:r><w:t>ab</w:t></w:r></w:p>" + Sect},
      {"type inside counts as the end", P1, [](TWordDocument& D) { Integer P = 1; D.InsertText(P, u"Z"); EXPECT_EQ(P, 3); },
       "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:t>ab</w:t></w:r>" + Run + "</w:p>"},
      {"an empty paragraph opens", "<w:p w14:x=\"1\" />", [](TWordDocument& D) { Integer P = 0; D.InsertText(P, u"Z"); },
       "<w:p w14:x=\"1\" >" + Run + "</w:p>"},
      {"a mark at the start adds a paragraph before", P1, [](TWordDocument& D) { Integer P = 0; D.InsertParagraphMark(P); EXPECT_EQ(P, 1); },
       "<w:p></w:p>" + P1},
      {"a table at a bookmark inside a paragraph goes after it", P1 + P2 + Sect,
       [](TWordDocument& D) { Integer P = -1; ASSERT_TRUE(D.FindBookmark(u"m&1", P)); EXPECT_EQ(P, 4); D.AddTable(P, 1, 1); },
       P1 + P2 + "#<w:p></w:p>" + Sect},
      {"a table at a bookmark inside a table goes after that table", Tbl + P1,
       [](TWordDocument& D) { Integer P = -1; ASSERT_TRUE(D.FindBookmark(u"InCell", P)); EXPECT_EQ(P, 0); D.AddTable(P, 1, 1); },
       Tbl + "<w:p></w:p>#" + P1},
      {"an empty body gets a paragraph before its section", Sect,
       [](TWordDocument& D) { EXPECT_EQ(D.Length(), 0); Integer P = 0; D.InsertText(P, u"Z"); },
       "<w:p>" + Run + "</w:p>" + Sect},
      {"a paragraph added at the end stays before the section", P1 + Sect,
       [](TWordDocument& D) { EXPECT_EQ(D.AddParagraph(), 3); EXPECT_EQ(D.LastParagraphStart(), 3); },
       P1 + "<w:p></w:p>" + Sect},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TWordDocument D;
    D.LoadFromBytes(DocxPackage(C.Body));
    // Checked before the change, so that a later difference can only come from Change.
    EXPECT_EQ(DocxBodyOf(D), C.Body);
    C.Change(D);
    std::string Body = DocxBodyOf(D);
    // When a case keeps a table, that table leads the body. The search then starts behind it, so
    // only the new table is replaced.
    const size_t T = Body.find(NewTable, C.Body.find("<w:tbl>") == std::string::npos ? 0 : Tbl.size());
    // The 8 is the length of the closing table tag, so the whole new table shrinks to "#" and its
    // inner markup does not matter to the comparison.
    if (T != std::string::npos) Body.replace(T, Body.find("</w:tbl>", T) + 8 - T, "#");
    EXPECT_EQ(Body, C.Expected);
  }
}

TEST_F(WordServer, RefusedCallsSayWhy) {
  TestSupport::TempDir Dir;
  const Variant App = CreateWordApplication();
  const Variant Docs = OleGet(App, u"Documents");
  // Asked before anything is opened or added, while there is no document to give.
  EXPECT_NE(WordErrorOf([&] { OleGet(App, u"ActiveDocument"); }).find("No document is open"), std::string::npos);
  EXPECT_NE(WordErrorOf([&] { OleGet(Docs, u"Open", {PathText(Dir / "none.docx")}); }).find("could not be opened"),
            std::string::npos);
  {
    // A file that exists but is no archive must fail differently from the missing file above. It
    // is closed before the server opens it, so its text is on disk.
    FILE* F = fopen((Dir / "text.docx").c_str(), "wb");
    fputs("just text", F);
    fclose(F);
  }
  EXPECT_NE(WordErrorOf([&] { OleGet(Docs, u"Open", {PathText(Dir / "text.docx")}); }).find("no readable word-processing document"),
            std::string::npos);
  const Variant Doc = OleGet(Docs, u"Add");
  const Variant Tables = OleGet(Doc, u"Tables");
  const Variant At = OleGet(Doc, u"Range", {0, 0});
  EXPECT_NE(WordErrorOf([&] { OleGet(Tables, u"Add", {At, 0, 2}); }).find("1 to 1000000 rows"), std::string::npos);
  EXPECT_NE(WordErrorOf([&] { OleGet(Tables, u"Add", {At, 2, 64}); }).find("1 to 63 columns"), std::string::npos);
  EXPECT_NE(WordErrorOf([&] { OleGet(Tables, u"Add", {u"A1", 2, 2}); }).find("range of this document"), std::string::npos);
  EXPECT_NE(WordErrorOf([&] { OleGet(Doc, u"Goto", {WordGoToBookmark, Variant(), Variant(), u"Nope"}); })
                .find("no bookmark Nope"),
            std::string::npos);
  EXPECT_NE(WordErrorOf([&] { OleGet(Doc, u"SaveAs", {PathText(Dir / "no" / "such" / "x.docx")}); }).find("could not be saved"),
            std::string::npos);
  // A refused SaveAs must not create the missing folders on its way.
  EXPECT_FALSE(fs::exists(Dir / "no"));
  // The refused Add calls leave the document and the range At usable: the same range takes a table
  // here.
  const Variant Cell = OleGet(OleGet(Tables, u"Add", {At, 1, 1}), u"Cell", {1, 1});
  EXPECT_NE(WordErrorOf([&] { OleSet(OleGet(OleGet(Cell, u"Range"), u"ParagraphFormat"), u"Alignment", 7); })
                .find("80070057"),
            std::string::npos);
  OleGet(App, u"Quit");
  // Doc is still held, but after Quit its members refuse and name the reason.
  EXPECT_NE(WordErrorOf([&] { OleGet(Doc, u"Tables"); }).find("The application has quit"), std::string::npos);
}

TEST_F(WordServer, ARunningApplicationIsFoundUntilItQuits) {
  EXPECT_TRUE(VarIsEmpty(GetActiveWordApplication()));
  const Variant First = CreateAutomationObject(WordProgID);
  // With two applications running, the one created last is found; when it quits, the search falls
  // back to First, which is still held.
  const Variant Second = CreateWordApplication();
  EXPECT_EQ(GetActiveWordApplication().AsDispatch(), Second.AsDispatch());
  OleGet(Second, u"Quit");
  EXPECT_EQ(GetActiveWordApplication().AsDispatch(), First.AsDispatch());
  {
    // One no one holds any more has gone.
    const Variant Third = CreateWordApplication();
    EXPECT_EQ(GetActiveWordApplication().AsDispatch(), Third.AsDispatch());
  }
  EXPECT_EQ(GetActiveWordApplication().AsDispatch(), First.AsDispatch());
  // Ending the server forgets First even though this test still holds it. The server is started
  // again afterwards for TearDown.
  DoneWordServer();
  EXPECT_TRUE(VarIsEmpty(GetActiveWordApplication()));
  InitWordServer();
}

// A few kilobytes of a packed file can hold millions of empty paragraphs: past the cap the
// document is refused before it takes their memory; at the cap it reads.
TEST_F(WordServer, ADocumentOfTooManyParagraphsIsRefused) {
  std::string Many;
  for (int i = 0; i < 100001; ++i) Many += "<w:p/>";
  const std::string Packed = DocxPackage(Many);
  // Shows that the size of the packed file gives no warning of what it unpacks to, so the reader
  // has to count paragraphs while it reads.
  EXPECT_LT(Packed.size(), 8000u);
  TWordDocument D;
  // Written out rather than as EXPECT_THROW because the message has to name the limit.
  try {
    D.LoadFromBytes(Packed);
    ADD_FAILURE() << "a document of 100001 paragraphs was read";
  } catch (const EWordDocumentError& E) {
    EXPECT_NE(ToUtf8(E.Message()).find("100000"), std::string::npos) << ToUtf8(E.Message());
  }
  // One empty paragraph is six characters long, so cutting six leaves exactly 100000, the most
  // that is read. D is used again here, so a refused load must not spoil the object for the next
  // one.
  Many.resize(Many.size() - 6);
  EXPECT_NO_THROW(D.LoadFromBytes(DocxPackage(Many)));
  // A fault before the cap is the one named.
  try {
    // With the broken paragraph in front, this document is over the cap as well: 1 + 100000. The
    // mismatched tag comes first and must be the error reported.
    D.LoadFromBytes(DocxPackage("<w:p></w:x>" + Many));
    ADD_FAILURE() << "a document with a mismatched end tag was read";
  } catch (const EWordDocumentError& E) {
    EXPECT_NE(ToUtf8(E.Message()).find("well-formed"), std::string::npos) << ToUtf8(E.Message());
  }
}

// Reserves the full length at once, so that building texts of several megabytes does not copy them
// over and over.
std::string Repeated(const std::string& S, size_t N) {
  std::string R;
  R.reserve(S.size() * N);
  for (size_t i = 0; i < N; ++i) R += S;
  return R;
}

// Main parts of many megabytes, larger than the start the reader looks at first: past the cap
// they are refused whether the cap is reached at their start or only further on; under the
// cap they read whole, and a fault past their start is still found.
TEST_F(WordServer, LargeMainPartsAreReadWholeOrRefusedForWhatTheyHold) {
  const std::string Para = "<w:p><w:r><w:t>" + std::string(20, 'a') + "</w:t></w:r></w:p>";  // 53 bytes
  const std::string Document = "<?xml version=\"1.0\"?><w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">";
  // Length is checked only for a document that reads: 20 letters and a paragraph mark make 21
  // positions for each of the 90000 paragraphs, 1890000 in all.
  struct TCase {
    const char* What;
    std::string Main;
    const char* Error;  // a part of the refusal; empty: read
    Integer Length;
  } Cases[] = {
      {"a million empty paragraphs", Document + "<w:body>" + Repeated("<w:p/>", 1000000) + "</w:body></w:document>", "100000 paragraphs", 0},
      {"the cap reached past the start", Document + "<w:body>" + Repeated(Para, 100001) + "</w:body></w:document>", "100000 paragraphs", 0},
      {"under the cap", Document + "<w:body>" + Repeated(Para, 90000) + "</w:body></w:document>", "", 90000 * 21},
      {"under the cap, unclosed", Document + "<w:body>" + Repeated(Para, 90000) + "</w:body>", "well-formed", 0},
      {"under the cap, no body", Document + Repeated(Para, 90000) + "</w:document>", "no body", 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    // Guards the table itself: each main part must exceed 4 MiB for the case to mean anything. The
    // smallest, 90000 paragraphs of 53 bytes, comes to about 4.77 million bytes against 4194304.
    ASSERT_GT(C.Main.size(), size_t(4u << 20));
    const std::string Packed = DocxPackageWith(C.Main);
    TWordDocument D;
    // Stays empty when the load succeeds, so a document that should be refused but reads fails the
    // search for its message.
    std::string Error;
    try {
      D.LoadFromBytes(Packed);
    } catch (const EWordDocumentError& E) {
      Error = ToUtf8(E.Message());
    }
    if (*C.Error) {
      EXPECT_NE(Error.find(C.Error), std::string::npos) << Error;
    } else {
      EXPECT_EQ(Error, "");
      EXPECT_EQ(D.Length(), C.Length);
    }
  }
}

// Damaged archives and damaged main parts inside sound archives: every one is read or refused
// with the reader's error, and what is read takes a table and saves.
TEST_F(WordServer, FuzzedDocumentsAreReadOrRefusedCleanly) {
  const std::string Letter = TestSupport::ReadFile(LetterFixture());
  ASSERT_FALSE(Letter.empty());
  const TZipReader Zip{Letter};
  const std::string Main = Zip.Read("word/document.xml");
  FuzzInputs::TFuzzMutator Archives({Letter, DocxPackage("<w:p/>")}, 7);
  FuzzInputs::TFuzzMutator Texts({Main, "<w:document xmlns:w=\"" + std::string("http://schemas.openxmlformats.org/wordprocessingml/2006/main") +
                                            "\"><w:body><w:p><w:r><w:t>a&amp;b</w:t></w:r></w:p></w:body></w:document>"},
                                 11);
  Texts.SetTextShape({"<w:p>", "</w:p>"});
  FuzzInputs::TFuzzMutator Rels({DefaultRels()}, 13);
  Rels.SetTextShape({"<a>", "</a>"});
  const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
  int Read = 0, Refused = 0;
  // A bounded time, but enough of both kinds even on a busy machine.
  for (int i = 0; i < 20000 && (Read <= 10 || Refused <= 10 || std::chrono::steady_clock::now() < Until); ++i) {
    std::string Input;
    // The tests are tried in order, so the first divisor that fits decides: 21 gives noise, 15 a
    // damaged archive, 10 a damaged relationship part and 11 a damaged main part.
    if (i % 7 == 0) {
      // Plain noise, sometimes behind a zip signature.
      Input.resize(Archives.Random().Below(4096));
      for (char& Ch : Input) Ch = char(Archives.Random().Below(256));
      // Even rounds only: 14 gets the signature, 7 does not. With it the noise starts like an
      // archive and gets past a check of the first bytes.
      if (i % 2 == 0) Input.insert(0, "PK\x03\x04");
    } else if (i % 3 == 0) {
      Input = Archives.Next();
    } else if (i % 5 == 0) {
      // A damaged relationship part.
      Input = DocxPackageWith(Main, Rels.Next());
    } else {
      // A sound archive around a damaged main part.
      Input = DocxPackageWith(Texts.Next());
    }
    TWordDocument D;
    try {
      D.LoadFromBytes(Input);
    } catch (const EWordDocumentError&) {
      ++Refused;
      continue;
    }
    ++Read;
    // InsertText moves P past what it typed, so the paragraph mark goes in right behind the text.
    Integer P = 0;
    D.InsertText(P, u"سلام");
    D.InsertParagraphMark(P);
    // The position is asked for after the typing, which has shifted everything behind it.
    D.AddTable(D.LastParagraphStart(), 2, 2)->InsertAfter(1, 1, u"x");
    TMemoryStream Out;
    D.SaveToStream(&Out);
    // What was typed in stays well-formed: the result reads again.
    TWordDocument Again;
    // The view points into the memory of Out, which must stay alive and unchanged while the second
    // document loads.
    EXPECT_NO_THROW(Again.LoadFromBytes(std::string_view(static_cast<const char*>(Out.Memory()), size_t(Out.Size()))));
  }
  // Without these two counts the loop could pass with every input refused, or every one read, and
  // show nothing about the other path.
  EXPECT_GT(Read, 10);
  EXPECT_GT(Refused, 10);
}

