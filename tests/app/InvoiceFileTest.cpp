/*
 * Tests that invoices are written to and read from .ZVT files without loss, and that failures are
 * told apart and worded. A file is a run of 265-byte records: a header, a summary, then one per
 * item, with length-prefixed fields of 70, 70, 40, 40 and 40 bytes. The tests mostly start from
 * one golden document, change a value or some raw bytes, pass it through WriteTessorFile and
 * ReadTessorFile in a temporary directory, and compare fields, bytes or the returned list of cut
 * values. The later tests make opening or saving fail and feed the exception to the functions that
 * name the problem and build the message.
 */
#include <cstring>
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "app/InvoiceFile.h"
#include "platform/classes/Lists.h"
#include "platform/classes/Streams.h"
#include "tests/support/TestSupport.h"

namespace {

using Bytes = std::string;

using TestSupport::WriteFile;

using TestSupport::PathText;

// The invoice of the golden file tests/app/fixtures/three-items.ZVT, which was laid out by
// hand from the record format.
TTessorDocument GoldenDocument() {
  // Takhfif and Malyat are percentages, and the totals agree with quantity times price, as in 5 *
  // 250000 = 1250000. The texts use Arabic yeh and kaf because the code page turns FARSI YEH into
  // YEH; a Persian yeh here would not compare equal after a save and an open.
  TTessorDocument d;
  d.CustName = u"شركت نمونه";
  d.CustBCode = u"411111111111";
  d.CustAdr = u"تهران، خيابان آزادي، پلاك 12";
  d.CustPCode = u"1234567890";
  d.CustTell = u"021-88888888";
  d.Number = u"1024";
  d.Date = u"1405/09/21";
  d.Takhfif = u"10";
  d.Malyat = u"9";
  d.Levies = u"500";
  d.Note = u"تحويل در محل\r\nبا تشكر";
  // The second item has empty remarks, so the golden comparison covers an empty item field too.
  d.Items = {{u"كاغذ A4", u"5", u"250000", u"1250000", u"بسته 500 برگي"},
             {u"خودكار آبي", u"20", u"15000", u"300000", u""},
             {u"دفتر 100 برگ", u"3", u"42000", u"126000", u"جلد سخت"}};
  return d;
}

// Compares as UTF-8 so that a failure prints readable text. TakhfifAmount and MalyatAmount are not
// compared here; tests that need them check them separately. A differing item count ends this
// helper through ASSERT_EQ, which keeps the loop from indexing past the shorter list, but the
// calling test goes on.
void ExpectSameDocument(const TTessorDocument& a, const TTessorDocument& b) {
  EXPECT_EQ(ToUtf8(a.CustName), ToUtf8(b.CustName));
  EXPECT_EQ(ToUtf8(a.CustBCode), ToUtf8(b.CustBCode));
  EXPECT_EQ(ToUtf8(a.CustAdr), ToUtf8(b.CustAdr));
  EXPECT_EQ(ToUtf8(a.CustPCode), ToUtf8(b.CustPCode));
  EXPECT_EQ(ToUtf8(a.CustTell), ToUtf8(b.CustTell));
  EXPECT_EQ(ToUtf8(a.Number), ToUtf8(b.Number));
  EXPECT_EQ(ToUtf8(a.Date), ToUtf8(b.Date));
  EXPECT_EQ(ToUtf8(a.Takhfif), ToUtf8(b.Takhfif));
  EXPECT_EQ(ToUtf8(a.Malyat), ToUtf8(b.Malyat));
  EXPECT_EQ(ToUtf8(a.Levies), ToUtf8(b.Levies));
  EXPECT_EQ(ToUtf8(a.Note), ToUtf8(b.Note));
  ASSERT_EQ(a.Items.size(), b.Items.size());
  for (size_t i = 0; i < a.Items.size(); ++i) {
    EXPECT_EQ(ToUtf8(a.Items[i].Description), ToUtf8(b.Items[i].Description));
    EXPECT_EQ(ToUtf8(a.Items[i].Quantity), ToUtf8(b.Items[i].Quantity));
    EXPECT_EQ(ToUtf8(a.Items[i].Price), ToUtf8(b.Items[i].Price));
    EXPECT_EQ(ToUtf8(a.Items[i].Total), ToUtf8(b.Items[i].Total));
    EXPECT_EQ(ToUtf8(a.Items[i].Remarks), ToUtf8(b.Items[i].Remarks));
  }
}

// A lambda, so the path is worked out when a test asks for it and not during static
// initialization.
const auto GoldenPath = [] { return TestSupport::SourcePath("tests/app/fixtures/three-items.ZVT"); };

// Checks the writer against bytes it did not produce itself, so a mistake that writer and reader
// share cannot cancel out.
TEST(TessorFile, WritesTheGoldenBytes) {
  TestSupport::TempDir dir;
  EXPECT_TRUE(WriteTessorFile(PathText(dir / "x.ZVT"), GoldenDocument()).empty());
  const Bytes written = TestSupport::ReadFile(dir / "x.ZVT");
  EXPECT_EQ(written.size(), 1325u);  // 5 records of 265 bytes
  EXPECT_EQ(written, TestSupport::ReadFile(GoldenPath()));
  // Only F2 of the summary keeps its 20 blanks.
  EXPECT_EQ(written.substr(265 + 71, 21), Bytes(1, '\x14') + Bytes(20, ' '));
  // One directory entry means that a successful save leaves no temporary or backup file beside the
  // invoice.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// The counterpart for the reader: the fixture's bytes must give back the document, independently
// of the writer.
TEST(TessorFile, ReadsTheGoldenFileFieldForField) {
  TTessorDocument d;
  ReadTessorFile(PathText(GoldenPath()), d);
  ExpectSameDocument(d, GoldenDocument());
}

TEST(TessorFile, BlankRecord) {
  TTessorRecord r;
  // Filled with a nonzero pattern first, so a byte that BlankTessorRecord fails to set shows up in
  // the comparison.
  std::memset(&r, 0x5A, sizeof r);
  BlankTessorRecord(r);
  const Bytes b(reinterpret_cast<const char*>(&r), sizeof r);
  Bytes want;
  // A 70-byte field becomes the length 20, 20 blanks and 50 zero bytes; a 40-byte field the length
  // 10, 10 blanks and 30 zero bytes. With the length bytes that is 2 * 71 + 3 * 41 = 265, the
  // whole record.
  for (size_t cap : {70u, 70u, 40u, 40u, 40u}) {
    const size_t n = cap == 70 ? 20 : 10;
    want += char(n) + Bytes(n, ' ') + Bytes(cap - n, '\0');
  }
  EXPECT_EQ(b, want);
}

// A text with n separators gives n + 1 pieces, empty ones included: "a,,b," has three commas and
// gives "a", "", "b", "". An empty text still gives one empty piece.
TEST(TessorFile, SplitByChar) {
  struct Case {
    const char16_t* Text;
    std::vector<String> Pieces;
  } cases[] = {{u"a,b", {u"a", u"b"}},         {u"", {u""}},
               {u",", {u"", u""}},             {u"a,,b,", {u"a", u"", u"b", u""}},
               {u"no separator", {u"no separator"}}};
  for (const auto& c : cases) {
    TStringList list;
    // An entry added beforehand shows that the pieces are appended and the list is not cleared;
    // hence the + 1 in the count and in the indexes below.
    list.Add(u"kept");
    SplitByChar(c.Text, u',', &list);
    ASSERT_EQ(list.Count(), Integer(c.Pieces.size() + 1)) << ToUtf8(c.Text);
    EXPECT_EQ(list.Strings(0), u"kept");
    for (size_t i = 0; i < c.Pieces.size(); ++i) EXPECT_EQ(list.Strings(Integer(i + 1)), c.Pieces[i]);
  }
}

// What a document becomes after a save and an open into a window that held Prior.
struct RoundTripCase {
  const char* Name;
  // Changes a fresh copy of the golden document before it is saved, so cases do not affect one
  // another.
  std::function<void(TTessorDocument&)> Edit;
  // Gets the document read back into Prior(), not the one that was saved.
  std::function<void(const TTessorDocument& Read)> Check;
};

// Holds marks in the three values that share a field with another one or stand in it. After a
// read, a mark still there means the reader left the value alone, while an empty string means it
// read an empty value.
TTessorDocument Prior() {
  TTessorDocument p;
  p.CustBCode = u"prior code";
  p.CustPCode = u"prior post";
  p.CustTell = u"prior tel";
  return p;
}

// Name and economic code share one 70-byte field joined by a comma, post code and telephone one
// 40-byte field. The reader splits each at its first comma, so a comma in the first part shifts
// text into the second, and a cut before the comma leaves no second part at all.
TEST(TessorFile, EdgeCasesSurviveASaveAndOpen) {
  const String name80(80, u'ن');
  const RoundTripCase cases[] = {
      {"80-character name is cut to 70 bytes and takes the economic code with it",
       [&](TTessorDocument& d) { d.CustName = name80; },
       [&](const TTessorDocument& r) {
         // 80 Persian letters are 80 bytes in the code page, so the first 70 fill the field and
         // the separating comma is lost with the code. Without a comma the reader does not touch
         // CustBCode.
         EXPECT_EQ(r.CustName, name80.substr(0, 70));
         EXPECT_EQ(r.CustBCode, u"prior code");
       }},
      {"a comma in the name moves the rest of it into the economic code",
       [](TTessorDocument& d) { d.CustName = u"علي,رضا"; },
       [](const TTessorDocument& r) {
         EXPECT_EQ(ToUtf8(r.CustName), ToUtf8(u"علي"));
         // The field holds the name with its own comma, then the separator and the code. The split
         // takes the first comma, so the separator itself ends up inside the economic code.
         EXPECT_EQ(ToUtf8(r.CustBCode), ToUtf8(u"رضا,411111111111"));
       }},
      {"commas in the economic code and the telephone survive",
       [](TTessorDocument& d) { d.CustBCode = u"1,2"; d.CustTell = u"021-1,021-2,"; },
       [](const TTessorDocument& r) {
         EXPECT_EQ(ToUtf8(r.CustName), ToUtf8(GoldenDocument().CustName));
         EXPECT_EQ(r.CustBCode, u"1,2");
         EXPECT_EQ(r.CustPCode, u"1234567890");
         // The stored text is "1234567890,021-1,021-2,". Everything after its first comma is the
         // telephone, including the trailing comma.
         EXPECT_EQ(r.CustTell, u"021-1,021-2,");
       }},
      {"a comma in the post code moves the rest of it into the telephone",
       [](TTessorDocument& d) { d.CustPCode = u"12,34"; },
       [](const TTessorDocument& r) {
         // Stored as "12,34,021-88888888", which splits after "12".
         EXPECT_EQ(r.CustPCode, u"12");
         EXPECT_EQ(r.CustTell, u"34,021-88888888");
       }},
      {"a note longer than 40 bytes is cut to 40",
       [](TTessorDocument& d) { d.Note = String(45, u'x'); },
       [](const TTessorDocument& r) { EXPECT_EQ(r.Note, String(40, u'x')); }},
      {"levies that are not all digits end the note",
       [](TTessorDocument& d) { d.Levies = u"12a"; },
       [](const TTessorDocument& r) {
         // The reader joins levies that are not a number to the note with a blank and then reports
         // the levies as 0, so the text is not lost.
         EXPECT_EQ(ToUtf8(r.Note), ToUtf8(GoldenDocument().Note + u" 12a"));
         EXPECT_EQ(r.Levies, u"0");
       }},
      {"empty levies read as 0 and leave the note alone",
       [](TTessorDocument& d) { d.Levies = u""; },
       [](const TTessorDocument& r) {
         EXPECT_EQ(ToUtf8(r.Note), ToUtf8(GoldenDocument().Note));
         EXPECT_EQ(r.Levies, u"0");
       }},
      {"no items", [](TTessorDocument& d) { d.Items.clear(); },
       [](const TTessorDocument& r) { EXPECT_TRUE(r.Items.empty()); }},
      {"the date keeps 10 characters",
       [](TTessorDocument& d) { d.Date = u"1405/09/21 extra"; },
       [](const TTessorDocument& r) { EXPECT_EQ(r.Date, u"1405/09/21"); }},
      {"characters outside the code page become '?'; FARSI YEH becomes YEH",
       [](TTessorDocument& d) { d.CustAdr = u"中 ی"; },
       [](const TTessorDocument& r) { EXPECT_EQ(ToUtf8(r.CustAdr), ToUtf8(u"? ي")); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TestSupport::TempDir dir;
    TTessorDocument d = GoldenDocument();
    c.Edit(d);
    (void)WriteTessorFile(PathText(dir / "a.ZVT"), d);
    // Two records come before the items, so the case without items still gives 530 bytes. The size
    // depends on the item count and not on how long the values are.
    EXPECT_EQ(TestSupport::ReadFile(dir / "a.ZVT").size(), 265u * (2 + d.Items.size()));
    TTessorDocument r = Prior();
    ReadTessorFile(PathText(dir / "a.ZVT"), r);
    c.Check(r);
  }
}

// Blanks around the number and a leading plus are accepted, and the result is the plain number: "
// 7 " gives "7" and "0100" gives "100". The limit is on the value, not the digit count, so "101"
// reads as "0" while "0100" passes.
TEST(TessorFile, PercentagesReadAsWholeNumbersFrom0To100) {
  // What is not such a number reads as 0 instead of failing the open.
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"100", u"100"}, {u"101", u"0"},  {u"150", u"0"},  {u"0", u"0"},   {u" 7 ", u"7"},
      {u"+5", u"5"},    {u"007", u"7"},  {u"000", u"0"},  {u"0100", u"100"}, {u"", u"0"},
      {u"-5", u"0"},    {u"abc", u"0"},  {u"1 2", u"0"},  {u"+", u"0"},   {u"9.5", u"0"}};
  TestSupport::TempDir dir;
  for (const auto& [stored, read] : cases) {
    SCOPED_TRACE(ToUtf8(stored));
    TTessorDocument d = GoldenDocument();
    // The same text goes into both percentages, since discount and tax must follow the same rule.
    d.Takhfif = stored;
    d.Malyat = stored;
    (void)WriteTessorFile(PathText(dir / "a.ZVT"), d);
    TTessorDocument r;
    ReadTessorFile(PathText(dir / "a.ZVT"), r);
    EXPECT_EQ(ToUtf8(r.Takhfif), ToUtf8(read));
    EXPECT_EQ(ToUtf8(r.Malyat), ToUtf8(read));
  }
}

// Discount and tax amounts typed as amounts go into the summary record's second field, which
// older readers pass over (they read the whole percentages beside them); a file of an older
// writer has blanks there and no amounts.
TEST(TessorFile, TypedAmountsTravelInTheSummarysSecondField) {
  struct Case {
    const char* What;
    const char16_t *Discount, *Tax;
    const char* Field;  // what the summary's second field holds
    const char16_t *ReadDiscount, *ReadTax;
  };
  // Amounts are stored as plain numbers, so "0155" comes back as "155" and "000" as "0", which
  // stays distinct from no amount. A value that is not a whole number or is too large is left out
  // by the writer, and the field keeps its 20 blanks when neither amount is usable.
  const Case cases[] = {
      {"both", u"155", u"50", "discount=155 tax=50", u"155", u"50"},
      {"the discount", u"155", u"", "discount=155", u"155", u""},
      {"the tax", u"", u"50", "tax=50", u"", u"50"},
      {"none", u"", u"", "                    ", u"", u""},
      {"leading zeros", u"0155", u"000", "discount=155 tax=0", u"155", u"0"},
      {"no whole numbers", u"12a", u"1.5", "                    ", u"", u""},
      {"past the money range", u"9223372036854775807", u"922337203685477", "tax=922337203685477", u"",
       u"922337203685477"},
  };
  TestSupport::TempDir dir;
  const String name = PathText(dir / "a.ZVT");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TTessorDocument d = GoldenDocument();
    d.TakhfifAmount = c.Discount;
    d.MalyatAmount = c.Tax;
    EXPECT_TRUE(WriteTessorFile(name, d).empty());
    const Bytes f = TestSupport::ReadFile(dir / "a.ZVT");
    // Takes a field of the summary, the second record, by the offset of its length byte. For
    // offset 71 the length is at 265 + 71 = 336 and the text starts at 337. Byte makes the length
    // unsigned before it is used as a size.
    auto field = [&](size_t Offset) { return f.substr(265 + Offset + 1, size_t(Byte(f[265 + Offset]))); };
    EXPECT_EQ(field(71), c.Field);
    // The percentages stay in their own fields whatever amounts are stored, because older readers
    // rely on them.
    EXPECT_EQ(field(0), "10");
    EXPECT_EQ(field(142), "9");
    TTessorDocument r;
    ReadTessorFile(name, r);
    EXPECT_EQ(ToUtf8(r.TakhfifAmount), ToUtf8(c.ReadDiscount));
    EXPECT_EQ(ToUtf8(r.MalyatAmount), ToUtf8(c.ReadTax));
    // Covers the other fields; the two amounts were checked above, as ExpectSameDocument leaves
    // them out.
    ExpectSameDocument(d, r);
  }
  // Words the reader does not know, or amounts that are no whole numbers, are passed over.
  Bytes f = TestSupport::ReadFile(dir / "a.ZVT");
  // 31 characters in four words: an unknown key, a discount that is no number, a valid tax and a
  // key without a value. A bad word must not stop the reader from reaching the valid one after it.
  const std::string odd = "x=1 discount=1a2 tax=7 discount";
  // The length byte has to change with the text, or the reader would see just the part that the
  // old length covers.
  f[265 + 71] = char(odd.size());
  f.replace(265 + 72, odd.size(), odd);
  WriteFile(dir / "a.ZVT", f);
  TTessorDocument r;
  ReadTessorFile(name, r);
  EXPECT_EQ(r.TakhfifAmount, u"");
  EXPECT_EQ(r.MalyatAmount, u"7");
  // The golden file of an older writer.
  TTessorDocument golden;
  // Set beforehand to show that a file without amounts clears them. Unlike the economic code or
  // telephone, an old amount must not carry over into the newly opened invoice.
  golden.TakhfifAmount = u"1";
  ReadTessorFile(PathText(GoldenPath()), golden);
  EXPECT_EQ(golden.TakhfifAmount, u"");
  EXPECT_EQ(golden.MalyatAmount, u"");
}

TEST(TessorFile, SaveAndOpenAgainChangeNothing) {
  // Each open of a saved invoice must give back what was saved, also for empty values.
  TTessorDocument d = GoldenDocument();
  // Empty values are the risky ones: blank filling could come back as spaces, and an empty code
  // could be taken for a missing one, which would let Prior's mark through.
  d.Levies = u"";
  d.Note = u"";
  d.CustBCode = u"";
  TestSupport::TempDir dir;
  (void)WriteTessorFile(PathText(dir / "a.ZVT"), d);
  const Bytes first = TestSupport::ReadFile(dir / "a.ZVT");
  // Each round writes back what it has just read, so a value that grew or shifted a little per
  // save would show after a few rounds.
  for (int round = 0; round < 3; ++round) {
    TTessorDocument r = Prior();
    ReadTessorFile(PathText(dir / "a.ZVT"), r);
    EXPECT_EQ(r.Note, u"");
    EXPECT_EQ(r.Levies, u"0");
    (void)WriteTessorFile(PathText(dir / "a.ZVT"), r);
  }
  TTessorDocument again = Prior();
  ReadTessorFile(PathText(dir / "a.ZVT"), again);
  (void)WriteTessorFile(PathText(dir / "b.ZVT"), again);
  EXPECT_EQ(TestSupport::ReadFile(dir / "b.ZVT"), TestSupport::ReadFile(dir / "a.ZVT"));
  // Sizes are compared here and not bytes, because the levies were saved empty the first time and
  // as "0" after the first reading.
  EXPECT_EQ(first.size(), TestSupport::ReadFile(dir / "a.ZVT").size());
}

// The returned list names each value that will not read back as it was, in a fixed order and with
// zero-based item indexes. An empty list means nothing was cut.
TEST(TessorFile, TheWriterNamesTheValuesItCut) {
  const struct {
    const char* Name;
    std::function<void(TTessorDocument&)> Edit;
    std::vector<String> Cut;
  } cases[] = {
      {"nothing too long", [](TTessorDocument&) {}, {}},
      {"a long name loses the economic code too",
       [](TTessorDocument& d) { d.CustName = String(71, u'ن'); }, {u"CustName", u"CustBCode"}},
      {"name and comma fit, the code does not",
       [](TTessorDocument& d) { d.CustName = String(60, u'x'); }, {u"CustBCode"}},
      {"an empty code whose separator was cut",
       [](TTessorDocument& d) {
         // 70 characters fill the field and leave no room for the comma. The code is empty, yet it
         // is reported: without the separator a reader would keep whatever code it held before.
         d.CustName = String(70, u'x');
         d.CustBCode = u"";
       },
       {u"CustBCode"}},
      {"exactly full fields are whole",
       [](TTessorDocument& d) {
         // 69 characters plus the comma make exactly 70 bytes, the largest name that still keeps
         // its separator; the case above is one longer.
         d.CustName = String(69, u'x'); d.CustBCode = u"";
         d.Note = String(40, u'y'); d.CustAdr = String(70, u'z');
       }, {}},
      {"post code and telephone",
       [](TTessorDocument& d) { d.CustTell = String(30, u'9'); }, {u"CustTell"}},
      // A comma in the name or the post code cannot be read back; in the others it can.
      {"a comma in the name", [](TTessorDocument& d) { d.CustName = u"علي,رضا"; }, {u"CustName"}},
      {"a comma in the post code", [](TTessorDocument& d) { d.CustPCode = u"12,34"; }, {u"CustPCode"}},
      {"commas in the economic code and the telephone",
       [](TTessorDocument& d) { d.CustBCode = u"1,2"; d.CustTell = u"1,2"; }, {}},
      {"summary and item fields",
       [](TTessorDocument& d) {
         // Each value is one byte over its field: 41 against 40 for the note and the quantity, 71
         // against 70 for the description.
         d.Note = String(41, u'y');
         d.Items[1].Quantity = String(41, u'1');
         d.Items[2].Description = String(71, u'd');
       },
       {u"Note", u"Items[1].Quantity", u"Items[2].Description"}},
      // Code-page bytes count, not UTF-8 ones: a Persian letter is one byte.
      {"characters are counted in code-page bytes",
       [](TTessorDocument& d) { d.Note = String(40, u'ش'); }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TestSupport::TempDir dir;
    TTessorDocument d = GoldenDocument();
    c.Edit(d);
    EXPECT_EQ(WriteTessorFile(PathText(dir / "a.ZVT"), d), c.Cut);
  }
}

TEST(TessorFile, ValuesTheFileDoesNotCarryKeepTheirs) {
  // A header whose name and post fields hold no comma (as a file from elsewhere may).
  Bytes b = TestSupport::ReadFile(GoldenPath());
  // Byte 0 is the length of the name field and its text starts at byte 1. The golden text beyond
  // the fourth character stays in the record, so the reader must go by the length. Offset 224 is
  // the last field, holding post code and telephone.
  b[0] = 4;
  b.replace(1, 4, "name");
  b[224] = 4;
  b.replace(225, 4, "post");
  TestSupport::TempDir dir;
  WriteFile(dir / "a.ZVT", b);
  TTessorDocument r = Prior();
  ReadTessorFile(PathText(dir / "a.ZVT"), r);
  EXPECT_EQ(r.CustName, u"name");
  EXPECT_EQ(r.CustBCode, u"prior code");
  // Without a comma neither post code nor telephone is set, whereas the name field above still
  // gives its whole text to CustName.
  EXPECT_EQ(r.CustPCode, u"prior post");
  EXPECT_EQ(r.CustTell, u"prior tel");
}

// A readable file has at least two records and a whole number of them. 529 is one byte short of
// two records and 1324 one short of the golden five; three added bytes break the multiple of 265.
// A length byte may not exceed its field's capacity, so 71 is refused where 70 would do. Record 3
// in the last case is the second item.
TEST(TessorFile, ShortOrDamagedFilesRaiseAndChangeNothing) {
  const Bytes golden = TestSupport::ReadFile(GoldenPath());
  struct Damage {
    const char* Name;
    std::function<Bytes()> Make;
  } cases[] = {
      {"empty", [] { return Bytes(); }},
      {"header only", [&] { return golden.substr(0, 265); }},
      {"a short summary", [&] { return golden.substr(0, 529); }},
      {"a short last item", [&] { return golden.substr(0, 1324); }},
      {"bytes after the last item", [&] { return golden + "xyz"; }},
      {"a length beyond its field", [&] { Bytes b = golden; b[0] = 71; return b; }},
      {"a length beyond a 40-byte field", [&] { Bytes b = golden; b[3 * 265 + 224] = char(200); return b; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TestSupport::TempDir dir;
    WriteFile(dir / "bad.ZVT", c.Make());
    TTessorDocument d = GoldenDocument();
    EXPECT_THROW(ReadTessorFile(PathText(dir / "bad.ZVT"), d), ETessorFileError);
    // The document is filled beforehand, so this fails if the reader stores any of these fields
    // before it has found the damage.
    ExpectSameDocument(d, GoldenDocument());
  }
  TestSupport::TempDir dir;
  TTessorDocument d;
  // A missing file raises the stream's open error, as there is no content to judge.
  EXPECT_THROW(ReadTessorFile(PathText(dir / "missing.ZVT"), d), EFOpenError);
}

TEST(TessorFile, OpensTheFileForReadingOnly) {
  TestSupport::TempDir dir;
  std::filesystem::copy_file(GoldenPath(), dir / "ro.ZVT");
  // For an ordinary user this already makes an open for writing fail.
  std::filesystem::permissions(dir / "ro.ZVT", std::filesystem::perms::owner_read);
  // The permissions alone prove nothing to a superuser; the kernel tells how the file was
  // opened by the close event it reports.
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  // The watch is added after the copy, whose own closing for writing would otherwise be reported,
  // and before the read, since inotify does not report earlier events.
  ASSERT_GE(inotify_add_watch(watch, (dir / "ro.ZVT").c_str(), IN_CLOSE_WRITE | IN_CLOSE_NOWRITE), 0);
  TTessorDocument d;
  ReadTessorFile(PathText(dir / "ro.ZVT"), d);
  EXPECT_EQ(d.Items.size(), 3u);
  alignas(inotify_event) char buf[4096];
  uint32_t seen = 0;
  // The descriptor is non-blocking, so once the queue is empty read returns -1 and the loop ends
  // instead of waiting.
  for (ssize_t n; (n = read(watch, buf, sizeof buf)) > 0;)
    for (ssize_t at = 0; at < n;) {
      // Events vary in length: a fixed header is followed by len bytes of name, so the next one
      // starts at the sum of both. The buffer is aligned for this cast.
      const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
      seen |= e->mask;
      at += ssize_t(sizeof(inotify_event) + e->len);
    }
  close(watch);
  EXPECT_TRUE(seen & IN_CLOSE_NOWRITE);
  EXPECT_FALSE(seen & IN_CLOSE_WRITE);
}

// Limits the size of the files the process writes (SIGXFSZ ignored, so writes fail instead);
// restores limit and signal however the scope is left.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t Bytes) {
    getrlimit(RLIMIT_FSIZE, &FOld);
    // The default action of SIGXFSZ ends the process. Once it is ignored, a write beyond the limit
    // fails with an error that the writer can turn into an exception.
    FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim = FOld;
    // Lowers the soft limit and keeps the hard one, so the destructor can raise it again without
    // special rights.
    lim.rlim_cur = Bytes;
    setrlimit(RLIMIT_FSIZE, &lim);
  }
  ~FileSizeLimit() {
    // Limit and signal handling belong to the whole process, so both must be put back before other
    // tests write files. The limit goes first, so the signal's old action is not active while the
    // limit is still low.
    setrlimit(RLIMIT_FSIZE, &FOld);
    std::signal(SIGXFSZ, FOldHandler);
  }
  // A copy would restore the old settings a second time, possibly while another limit is in force.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  struct rlimit FOld {};
  void (*FOldHandler)(int) = SIG_DFL;
};

TEST(TessorFile, AFailedSaveLeavesTheOldFile) {
  TestSupport::TempDir dir;
  TTessorDocument small = GoldenDocument();
  // Without items the old file has 530 bytes, so it differs in size and content from the invoice
  // that fails to replace it.
  small.Items.clear();
  (void)WriteTessorFile(PathText(dir / "a.ZVT"), small);
  const Bytes before = TestSupport::ReadFile(dir / "a.ZVT");

  {
    // Files may not grow beyond 600 bytes: the 1325-byte invoice cannot be written.
    FileSizeLimit limit(600);
    EXPECT_THROW((void)WriteTessorFile(PathText(dir / "a.ZVT"), GoldenDocument()), Exception);
  }
  EXPECT_EQ(TestSupport::ReadFile(dir / "a.ZVT"), before);
  // The failed save must also remove whatever it had begun to write beside the old file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(TessorFile, AFailedOpenOrSaveSaysWhichFileAndWhy) {
  TestSupport::TempDir dir;
  // Longer than one record but shorter than the two a file needs, so it is refused as no invoice.
  WriteFile(dir / "short.ZVT", Bytes(300, 'x'));
  std::filesystem::create_directories(dir / "folder.ZVT");
  std::filesystem::copy_file(GoldenPath(), dir / "locked.ZVT");
  std::filesystem::permissions(dir / "locked.ZVT", std::filesystem::perms::none);
  // A superuser reads and writes whatever the permissions say: that case is checked only for
  // an ordinary user.
  const bool superuser = geteuid() == 0;
  struct Case {
    const char* File;
    TTessorFileProblem Problem;
  };
  std::vector<Case> opens = {
      {"missing.ZVT", TTessorFileProblem::NotFound},
      {"folder.ZVT", TTessorFileProblem::IsFolder},
      {"short.ZVT", TTessorFileProblem::NotAnInvoice},
  };
  if (!superuser) opens.push_back({"locked.ZVT", TTessorFileProblem::NoPermission});
  for (const Case& c : opens) {
    SCOPED_TRACE(c.File);
    const String name = PathText(dir / c.File);
    TTessorDocument d;
    // Caught by hand rather than with EXPECT_THROW, because TessorOpenProblem needs the exception
    // as well as the name.
    try {
      ReadTessorFile(name, d);
      ADD_FAILURE() << "the file was read";
    } catch (const Exception& e) {
      EXPECT_EQ(TessorOpenProblem(name, e), c.Problem);
    }
  }

  std::filesystem::create_directories(dir / "readonly");
  // Reading and entering the folder are allowed but not creating files in it, so the save fails
  // although the folder exists.
  std::filesystem::permissions(dir / "readonly", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  std::vector<Case> saves = {
      {"no-such-folder/a.ZVT", TTessorFileProblem::FolderMissing},
      {"folder.ZVT", TTessorFileProblem::IsFolder},
  };
  if (!superuser) saves.push_back({"readonly/a.ZVT", TTessorFileProblem::NoPermission});
  for (const Case& c : saves) {
    SCOPED_TRACE(c.File);
    const String name = PathText(dir / c.File);
    try {
      (void)WriteTessorFile(name, GoldenDocument());
      ADD_FAILURE() << "the file was written";
    } catch (const Exception&) {
      // Called without the exception, the problem is worked out from the name alone: whether the
      // folder exists, the name is a folder, or writing is permitted.
      EXPECT_EQ(TessorSaveProblem(name), c.Problem);
    }
  }
  {
    // A disk that fills up: said in Persian, not in the system's words.
    const String name = PathText(dir / "big.ZVT");
    // The size limit stands for the full disk: the 1325 bytes do not fit in 600, and the failed
    // write must get the wording for missing space.
    FileSizeLimit limit(600);
    try {
      (void)WriteTessorFile(name, GoldenDocument());
      ADD_FAILURE() << "the file was written";
    } catch (const Exception& e) {
      // Nothing is wrong with the name or folder, so the name alone gives Other; the reason
      // reaches the text through the exception's message.
      EXPECT_EQ(TessorSaveProblem(name), TTessorFileProblem::Other);
      const String text = TessorSaveErrorText(name, TessorSaveProblem(name, e), e.Message());
      EXPECT_NE(text.find(u"\nنوشتن پرونده ممکن نشد: جای خالی دیسک برای آن کافی نیست.\n"), String::npos)
          << ToUtf8(text);
      EXPECT_EQ(text.find(u"Cannot"), String::npos) << ToUtf8(text);
    }
  }
  std::filesystem::permissions(dir / "readonly", std::filesystem::perms::owner_all);
  std::filesystem::permissions(dir / "locked.ZVT", std::filesystem::perms::owner_all);
}

// An invoice of more item rows than the reader takes is never written (it could not be opened
// again); the file stays as it was, and both the save and the open errors name the cap.
TEST(TessorFile, MoreItemRowsThanTheCapAreRefusedAndNamed) {
  TestSupport::TempDir dir;
  const String name = PathText(dir / "big.ZVT");
  std::filesystem::copy_file(GoldenPath(), dir / "big.ZVT");
  // Searched for as plain digits, so the messages must show the cap in Latin digits without
  // grouping.
  const std::string cap = std::to_string(MaxTessorItems);
  TTessorDocument d = GoldenDocument();
  d.Items.assign(size_t(MaxTessorItems) + 1, TTessorItem{u"کالا", u"1", u"2", u"2", u""});
  try {
    (void)WriteTessorFile(name, d);
    ADD_FAILURE() << "an invoice of too many rows was written";
  } catch (const Exception& e) {
    EXPECT_EQ(TessorSaveProblem(name, e), TTessorFileProblem::TooManyRows);
    const String text = TessorSaveErrorText(name, TessorSaveProblem(name, e), e.Message());
    EXPECT_NE(ToUtf8(text).find(cap), std::string::npos) << ToUtf8(text);
  }
  // The refused save must leave the golden invoice byte for byte.
  EXPECT_EQ(TestSupport::ReadFile(dir / "big.ZVT"), TestSupport::ReadFile(GoldenPath()));

  // The cap itself is written and read back.
  d.Items.pop_back();
  (void)WriteTessorFile(name, d);
  TTessorDocument r;
  ReadTessorFile(name, r);
  EXPECT_EQ(r.Items.size(), size_t(MaxTessorItems));

  // A file of one row more (made by another program) is refused, its error naming the cap.
  std::filesystem::resize_file(dir / "big.ZVT", std::uintmax_t(TessorRecordSize) * (3 + MaxTessorItems));
  // The file now holds header, summary and MaxTessorItems + 1 item records, the last filled with
  // zero bytes by resize_file. Its size is still a multiple of the record size, so the row count
  // has to cause the refusal.
  try {
    ReadTessorFile(name, r);
    ADD_FAILURE() << "a file of too many rows was read";
  } catch (const Exception& e) {
    EXPECT_EQ(TessorOpenProblem(name, e), TTessorFileProblem::TooManyRows);
    const String text = TessorOpenErrorText(name, TessorOpenProblem(name, e), e.Message());
    EXPECT_NE(ToUtf8(text).find(cap), std::string::npos) << ToUtf8(text);
  }
}

TEST(TessorFile, ErrorMessagesNameTheFileLeftToRightAndTheReason) {
  const String file = u"/home/علی/فاکتور 1.ZVT";
  // U+2066 and U+2069 open and close a left-to-right isolate. Without them the slashes and the
  // extension of a path with Persian parts would be shown out of order within right-to-left text.
  const String isolated = u"\u2066" + file + u"\u2069";
  struct Case {
    TTessorFileProblem Problem;
    const char16_t* Open;  // "" where opening cannot meet the problem
    const char16_t* Save;
  };
  const Case cases[] = {
      {TTessorFileProblem::NotFound, u"چنین پرونده‌ای وجود ندارد.", u"چنین پرونده‌ای وجود ندارد."},
      {TTessorFileProblem::IsFolder, u"این نام، نام یک پوشه است، نه یک پرونده.", u"این نام، نام یک پوشه است، نه یک پرونده."},
      {TTessorFileProblem::NoPermission, u"اجازه خواندن این پرونده را ندارید.",
       u"اجازه نوشتن این پرونده یا نوشتن در پوشه آن را ندارید."},
      {TTessorFileProblem::NotAnInvoice, u"این پرونده یک تسور خوانا نیست", u"این پرونده یک تسور خوانا نیست"},
      {TTessorFileProblem::FolderMissing, u"پوشه‌ای که پرونده باید در آن ذخیره شود وجود ندارد.",
       u"پوشه‌ای که پرونده باید در آن ذخیره شود وجود ندارد."},
      {TTessorFileProblem::Other, u"خواندن پرونده ممکن نشد: \u2066No space left\u2069",
       u"نوشتن پرونده ممکن نشد: \u2066No space left\u2069"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Problem));
    // The system's message is passed in all cases, but it is expected in the text just for Other,
    // where no more exact reason is known.
    const String open = TessorOpenErrorText(file, c.Problem, u"No space left");
    EXPECT_EQ(open.substr(0, 26), u"خطا در فراخوانی فایل تسور:");
    // The line breaks around the name are part of the search, so the path has to stand on a line
    // of its own.
    EXPECT_NE(open.find(u"\n" + isolated + u"\n"), String::npos);
    EXPECT_NE(open.find(c.Open), String::npos) << ToUtf8(open);
    const String save = TessorSaveErrorText(file, c.Problem, u"No space left");
    EXPECT_EQ(save.substr(0, 13), u"خطا در ذخیره:");
    EXPECT_NE(save.find(u"\n" + isolated + u"\n"), String::npos);
    EXPECT_NE(save.find(c.Save), String::npos) << ToUtf8(save);
    // Saving never loses what the window holds, and says so.
    EXPECT_NE(save.find(u"تسور در پنجره همان‌گونه که بود مانده است."), String::npos);
  }
}

TEST(TessorFile, FileNames) {
  EXPECT_EQ(ToUtf8(ProposedTessorFileName(u"1391/02/18", u"علي رضايي")), ToUtf8(u"1391-02-18-علي رضايي"));
  EXPECT_EQ(ToUtf8(ProposedTessorFileName(u"1405/09/21", u"a/b")), "1405-09-21-a-b");
  // The length is given because a String made from the literal alone would stop at the first zero
  // character. Zero characters become dashes like slashes do, including the one at the end.
  EXPECT_EQ(ToUtf8(ProposedTessorFileName(u"1405/09/21", String(u"a\0b\0", 4))), "1405-09-21-a-b-");
  const std::pair<const char16_t*, const char16_t*> ext[] = {
      {u"x", u"x.ZVT"},         {u"x.ZVT", u"x.ZVT"},         {u"x.zvt", u"x.zvt"},
      {u"dir/x.Zvt", u"dir/x.Zvt"}, {u"x.ZVT.bak", u"x.ZVT.bak.ZVT"}, {u"ZVT", u"ZVT.ZVT"}};
  // The extension counts in any letter case and keeps its spelling, so "x.zvt" is unchanged. It
  // must be the last one and follow a dot: "x.ZVT.bak" and "ZVT" both get ".ZVT" added.
  for (const auto& [in, out] : ext) EXPECT_EQ(TessorFileNameWithExt(in), out);
}

}  // namespace
