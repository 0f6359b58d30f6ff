// Memo views: the text of a printed copy (bracketed expressions with their delimiters and
// formats, data fields, zero hiding, repeat suppression, highlight, flow into another memo, the
// page-count and copy-name macros), the text area, measures and automatic width, the cut across
// pages and the difference text that records it, and reading and writing memos as report XML.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/Strings.h"
#include "report/model/document/DataSets.h"
#include "report/model/document/DotMatrix.h"
#include "report/model/document/LineView.h"
#include "report/model/document/MemoViews.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportPages.h"
#include "report/model/document/ReportStyles.h"
#include "report/model/document/ReportVariables.h"
#include "report/model/document/LibraryStartup.h"
#include "tests/report/model/DrawingSupport.h"
#include "tests/report/model/ModelFixtures.h"
#include "tests/report/model/ModelUnits.h"
#include "tests/support/TestSupport.h"

using namespace FrxAlign;

namespace {

// A report whose values come from a table; "Value" is the memo value being printed, and
// "Value > n" compares it. Anything else raises, as an unknown expression does.
class TValuesReport : public TfrxReport {
 public:
  TValuesReport() : TfrxReport(nullptr) {}
  // Stands in for the script engine. "Value" is tested before the table, so an entry of that name
  // in Values would not be reached. Other expressions are matched by their exact text and are not
  // evaluated: "1+2" gives 3 only because a test put that key in the table.
  Variant Calc(const String& Expr) override {
    ++Calls;
    if (Expr == u"Value") return LocalValue();
    // The prefix is eight characters long, so the rest is the number to compare with. For "Value >
    // 100" and a local value of 150, substr(8) gives "100" and the answer is true.
    if (Expr.rfind(u"Value > ", 0) == 0)
      return Variant(LocalValue().AsDouble() > StrToFloat(Expr.substr(8)));
    auto it = Values.find(Expr);
    if (it == Values.end()) throw EVariantError(u"Unknown expression " + Expr);
    return it->second;
  }
  // Keyed by the expression as the memo passes it on, with delimiters and inline format removed:
  // "[Amount #n%2.2n]" looks up "Amount".
  std::map<String, Variant> Values;
  Integer Calls = 0;
};

// Holds one report with one page, on which the tests build their memos. The page is created with
// the report as its parent and the fixture does not delete it.
class MemoViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureModelUnits();
    page = new TfrxReportPage(&report);
    // Publishes the script's "Value", which the printed memo sets.
    ASSERT_TRUE(report.PrepareScript());
  }
  // Puts a new 200 by 40 memo on the shared page; tests that depend on size set their own. The
  // text is kept as lines, so reading it back adds a closing line break: "x" comes back as
  // "x\r\n".
  TfrxMemoView* Memo(const String& Text) {
    auto* m = new TfrxMemoView(page);
    m->SetBounds(10, 10, 200, 40);
    m->SetText(Text);
    return m;
  }
  // The text of one printed copy.
  String Print(TfrxCustomMemoView* M) {
    // The order matters. BeforePrint keeps the design text, GetData replaces it with the printed
    // text, and AfterPrint puts the design text back, so the result must be copied before that
    // last call.
    M->BeforePrint();
    M->GetData();
    String s = M->Text();
    M->AfterPrint();
    return s;
  }
  TValuesReport report;
  TfrxReportPage* page = nullptr;
};

TEST_F(MemoViewsTest, BracketedExpressions) {
  // R1 holds brackets in its value, so a second pass over the printed text would look for an
  // expression "b" and raise. Zero and ZeroText differ only in type, which is what the zero hiding
  // case depends on.
  report.Values = {{u"Page", 2},
                   {u"R1", String(u"a[b]")},
                   {u"seTakhfif", 5},
                   {u"1+2", 3},
                   {u"'a]b'", String(u"a]b")},
                   {u"Amount", 12.5},
                   {u"Big", 1234567.5},
                   {u"Paid", true},
                   {u"Unpaid", false},
                   {u"Zero", 0},
                   {u"ZeroText", String(u"0")},
                   {u"Nothing", Null()},
                   {u"Day", VarFromDateTime(EncodeDate(2024, 3, 9))},
                   // An opening bracket without its closing one takes the text to the
                   // character before the last (the line break here).
                   {u"abc\r", String(u"AB")},
                   {u"Fn(1 #2)", String(u"fn")}};
  // Each row is one memo. Delimiters holds the opening and closing marks with a comma between
  // them, and Printed includes the closing line break that reading the text adds. An inline format
  // follows "#" inside the brackets: its first letter picks number, date or boolean, in either
  // case for numbers (n and N). A macro such as [TotalPages#] passes through unchanged at this
  // stage.
  const struct {
    const char* Name;
    const char16_t* Text;
    const char16_t* Delimiters;
    bool HideZeros;
    const char16_t* Printed;
  } cases[] = {
      {"page counter", u"صفحه [Page] از [TotalPages#]", u"[,]", false,
       u"صفحه 2 از [TotalPages#]\r\n"},
      {"values are not expanded again", u"[R1] [seTakhfif]", u"[,]", false, u"a[b] 5\r\n"},
      {"other delimiters", u"<%1+2%> [1+2]", u"<%,%>", false, u"3 [1+2]\r\n"},
      {"a bracket in quotes", u"['a]b']", u"[,]", false, u"a]b\r\n"},
      {"inline number format, comma decimal", u"[Amount #n%2,2n]", u"[,]", false, u"12,50\r\n"},
      {"inline number format, point decimal", u"[Amount #n%2.2n]", u"[,]", false, u"12.50\r\n"},
      {"thousands", u"[Big #n%2.2n]", u"[,]", false, u"1,234,567.50\r\n"},
      {"every comma of an inline number format is the decimal separator", u"[Amount #N0,00]",
       u"[,]", false, u"12,50\r\n"},
      {"date format", u"[Day #Ddd.mm.yyyy]", u"[,]", false, u"09.03.2024\r\n"},
      {"boolean format", u"[Paid #BYes,No] [Unpaid #BYes,No]", u"[,]", false, u"Yes No\r\n"},
      {"a bracket to the end", u"x [abc", u"[,]", false, u"x AB\r\n"},
      {"a format with a parenthesis is part of the expression", u"[Fn(1 #2)]", u"[,]", false,
       u"fn\r\n"},
      {"zero hidden", u"[Zero]|[ZeroText]", u"[,]", true, u"|0\r\n"},
      {"zero shown", u"[Zero]", u"[,]", false, u"0\r\n"},
      {"null is empty", u"<[Nothing]>", u"[,]", false, u"<>\r\n"},
      {"no brackets, lines kept", u"a\r\n\r\nb", u"[,]", false, u"a\r\n\r\nb\r\n"},
      {"lines with brackets", u"[Page]\r\n[seTakhfif]", u"[,]", false, u"2\r\n5\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TfrxMemoView* m = Memo(c.Text);
    // Set before GetData, which searches for these marks. With "<%,%>" the text "<%1+2%> [1+2]"
    // prints as "3 [1+2]", since square brackets are then plain text.
    m->SetExpressionDelimiters(c.Delimiters);
    // Hides a numeric zero only: with it on, "[Zero]|[ZeroText]" prints as "|0", because the
    // second value is a string.
    m->SetHideZeros(c.HideZeros);
    m->BeforePrint();
    m->GetData();
    // Both sides are converted to UTF-8 so that a failing case with Persian text is reported in
    // readable form.
    EXPECT_EQ(UTF8Encode(m->Text()), UTF8Encode(c.Printed));
    m->AfterPrint();
    // The design text comes back after printing.
    EXPECT_EQ(m->Text(), String(c.Text) + u"\r\n");
  }
}

// Macros are filled in by a second step. GetData resolves [Page] and leaves the two macros in
// place; ExtractMacros then replaces them, once the page count and copy number are known.
TEST_F(MemoViewsTest, MacrosOnPrintedCopies) {
  report.Values = {{u"Page", 2}};
  TfrxMemoView* m = Memo(u"صفحه [Page] از [TotalPages#] [CopyName#]");
  m->GetData();
  m->FTotalPages = 3;
  m->FCopyNo = 1;
  // The variable's name is "CopyName" followed by the copy number, so FCopyNo = 1 looks for
  // CopyName1. The variables are global, not part of this report.
  GlobalVariables->SetVariable(u"CopyName1", String(u"نسخه مشتری"));
  m->ExtractMacros();
  EXPECT_EQ(UTF8Encode(m->Text()), UTF8Encode(u"صفحه 2 از 3 نسخه مشتری\r\n"));
  // Removes the global variable so that it does not leak into other tests, and sets up the next
  // case, where the name cannot be found.
  GlobalVariables->DeleteVariable(u"CopyName1");
  // Without the variable the macro goes; only the first of each is replaced.
  m->SetText(u"[copyname#][totalpages#][TotalPages#]");
  // Names match regardless of letter case. The copy name becomes empty, the first page count
  // becomes 3, and the second stays, which leaves "3[TotalPages#]".
  m->ExtractMacros();
  EXPECT_EQ(m->Text(), u"3[TotalPages#]\r\n");
  // Not with expressions off.
  m->SetText(u"[TotalPages#]");
  m->SetAllowExpressions(false);
  m->ExtractMacros();
  EXPECT_EQ(m->Text(), u"[TotalPages#]\r\n");
  // The exports' text knows the count without the number sign.
  m->SetAllowExpressions(true);
  // FTotalPages is still 3 from above. GetComponentText needs no ExtractMacros call before it.
  m->SetText(u"of [totalpages]");
  EXPECT_EQ(m->GetComponentText(), u"of 3\r\n");
  // A macro on a later line is found; lines without a bracket are left as they are.
  m->SetText(u"first\r\nsecond [TotalPages#]\r\n\r\nlast");
  m->ExtractMacros();
  EXPECT_EQ(m->Text(), u"first\r\nsecond 3\r\n\r\nlast\r\n");
  m->SetText(u"no macro\r\nhere");
  m->ExtractMacros();
  EXPECT_EQ(m->Text(), u"no macro\r\nhere\r\n");
  EXPECT_EQ(m->GetComponentText(), u"no macro\r\nhere\r\n");
}

TEST_F(MemoViewsTest, ExpressionErrorsPropagate) {
  TfrxMemoView* m = Memo(u"[Unknown]");
  // The Values table is empty here, so Calc raises for "Unknown" and GetData lets the exception
  // through. AfterPrint must still be called after such a failure, or the memo would not get its
  // design text back.
  m->BeforePrint();
  EXPECT_THROW(m->GetData(), EVariantError);
  m->AfterPrint();
  EXPECT_EQ(m->Text(), u"[Unknown]\r\n");
}

TEST_F(MemoViewsTest, FormatData) {
  TfrxMemoView* m = Memo(u"");
  // This is the memo's own format object, so changes made through it apply to the next FormatData
  // call.
  TfrxFormat* f = m->DisplayFormat();
  // An empty separator leaves the default in force: 1234.5 with "%2.2n" gives "1,234.50", and with
  // "," and "." set it gives "1.234,50". In "#,##0" the comma only asks for grouping; the
  // character printed is the thousands separator. A boolean format lists the text for true first,
  // then the one for false. Null gives empty text whatever the format.
  const struct {
    TfrxFormatKind Kind;
    const char16_t* Format;
    const char16_t* Decimal;
    const char16_t* Thousands;
    Variant Value;
    const char16_t* Text;
  } cases[] = {
      {fkText, u"", u"", u"", 12.5, u"12.5"},
      {fkNumeric, u"%2.2n", u"", u"", 1234.5, u"1,234.50"},
      {fkNumeric, u"%2.2n", u",", u".", 1234.5, u"1.234,50"},
      {fkNumeric, u"%2.2n", u"/", u"", 1234.5, u"1,234/50"},
      {fkNumeric, u"#,##0", u"", u"٬", 1234567, u"1٬234٬567"},
      {fkNumeric, u"0.000", u"", u"", 2, u"2.000"},
      {fkNumeric, u"%d", u"", u"", 42, u"42"},
      {fkNumeric, u"%5.1f", u"", u"", 3.14159, u"  3.1"},
      {fkNumeric, u"%d", u"", u"", String(u"abc"), u"abc"},  // an error shows the plain text
      {fkDateTime, u"yyyy/mm/dd", u"", u"", VarFromDateTime(EncodeDate(2024, 3, 9)),
       u"2024/03/09"},
      {fkBoolean, u"بله,خیر", u"", u"", true, u"بله"},
      {fkBoolean, u"بله,خیر", u"", u"", false, u"خیر"},
      {fkNumeric, u"%2.2n", u"", u"", Null(), u""},
  };
  // All four settings are written on each pass because the same format object is reused; a skipped
  // one would carry over from the previous row.
  for (const auto& c : cases) {
    f->SetKind(c.Kind);
    f->SetFormatStr(c.Format);
    f->SetDecimalSeparator(c.Decimal);
    f->SetThousandSeparator(c.Thousands);
    EXPECT_EQ(UTF8Encode(m->FormatData(c.Value)), UTF8Encode(c.Text)) << UTF8Encode(c.Format);
  }
}

// A data set with one field of each kind the memo handles.
class TFieldsDataSet : public TfrxDataSet {
 public:
  TFieldsDataSet() : TfrxDataSet(nullptr) {}
  Variant GetValue(const String& Index) override {
    if (Index == u"Price") return Price;
    return Null();
  }
  // The "shown " prefix reveals where the text came from. A memo without a format of its own
  // prints "shown 1500"; one that formats the raw value itself prints "1,500".
  String GetDisplayText(const String& Index) override {
    return Index == u"Price" ? u"shown " + VarToStr(Price) : String();
  }
  // Marks Notes as a blob, which sends the memo to AssignBlobTo for its text; GetValue has only
  // Null for that field.
  bool IsBlobField(const String& Index) override { return Index == u"Notes"; }
  // The memo hands over its line list, which is filled directly. An object that is not a string
  // list is left alone.
  void AssignBlobTo(const String&, TObject* Obj) override {
    if (auto* lines = dynamic_cast<TStrings*>(Obj)) lines->SetText(u"یادداشت\r\nدوم");
  }
  Variant Price;
};

TEST_F(MemoViewsTest, DataFields) {
  TFieldsDataSet ds;
  TfrxMemoView* m = Memo(u"design");
  m->SetDataSet(&ds);
  m->SetDataField(u"Price");
  ds.Price = 1500;
  EXPECT_EQ(Print(m), u"shown 1500\r\n");
  // The raw value is kept beside the text, so it is still the number 1500 and not "shown 1500".
  EXPECT_EQ(m->Value(), Variant(1500));
  // A memo bound to a field keeps the last record's text after printing.
  EXPECT_EQ(m->Text(), u"shown 1500\r\n");
  m->DisplayFormat()->SetKind(fkNumeric);
  m->DisplayFormat()->SetFormatStr(u"#,##0");
  EXPECT_EQ(Print(m), u"1,500\r\n");
  ds.Price = Null();
  // Null leaves the memo with no lines at all, so there is no closing line break either. A hidden
  // zero below gives the same result.
  EXPECT_EQ(Print(m), u"");
  ds.Price = 0;
  m->SetHideZeros(true);
  EXPECT_EQ(Print(m), u"");
  m->SetDataField(u"Notes");
  EXPECT_EQ(UTF8Encode(Print(m)), UTF8Encode(u"یادداشت\r\nدوم\r\n"));
  // The data set is a local object and is destroyed before the fixture's memo, so the memo has to
  // let go of it first.
  m->SetDataSet(nullptr);
}

TEST_F(MemoViewsTest, SuppressRepeatedAndHighlight) {
  report.Values = {{u"Code", String(u"A")}};
  TfrxMemoView* m = Memo(u"[Code]");
  m->SetSuppressRepeated(true);
  EXPECT_EQ(Print(m), u"A\r\n");
  // The value equals the last one, so nothing is printed. The third print is empty too, which
  // shows that the comparison is with the last value and not with the blank text just printed.
  EXPECT_EQ(Print(m), u"");
  EXPECT_EQ(Print(m), u"");
  // Forgets the remembered value, so the same "A" counts as new and is printed again.
  m->ResetSuppress();
  EXPECT_EQ(Print(m), u"A\r\n");

  report.Values = {{u"Total", 150}};
  TfrxMemoView* h = Memo(u"[Total]");
  // The condition is evaluated through the report's Calc after the memo's value has been published
  // as "Value": 150 > 100 switches the highlight on.
  h->Highlight()->SetCondition(u"Value > 100");
  h->Highlight()->SetColor(clYellow);
  Print(h);
  EXPECT_EQ(report.LocalValue(), Variant(150));
  EXPECT_TRUE(h->Highlight()->Active());
  // The condition is worked out again on each print, so 50 turns off the highlight that 150 had
  // turned on.
  report.Values[u"Total"] = 50;
  Print(h);
  EXPECT_FALSE(h->Highlight()->Active());
}

TEST_F(MemoViewsTest, HighlightedMemoDrawsInItsColourAndFont) {
  TfrxMemoView* m = Memo(u"WWWW");
  m->Font()->SetColor(clBlack);
  m->SetColor(clWhite);
  m->Highlight()->SetColor(clYellow);
  m->Highlight()->Font()->SetColor(clRed);
  // Switched on directly, so drawing can be tested without a condition or a GetData call.
  m->Highlight()->SetActive(true);
  auto sheet = DrawingSupport::NewSheet(240, 80);
  m->Draw(sheet->Canvas(), 1, 1, 0, 0);
  // Drawing borrows the highlight's colour; the memo's own colour must be unchanged afterwards.
  EXPECT_EQ(m->Color(), clWhite);
  // Lies inside the memo, which covers 10,10 to 210,50, so the sheet around it does not count.
  // Black is the memo's own font colour and must not show up there.
  const TRect area(12, 12, 200, 40);
  EXPECT_TRUE(DrawingSupport::HasColour(sheet.get(), area, clYellow, 8));
  EXPECT_TRUE(DrawingSupport::HasColour(sheet.get(), area, clRed, 60));
  EXPECT_FALSE(DrawingSupport::HasColour(sheet.get(), area, clBlack, 60));
}

TEST_F(MemoViewsTest, FlowToTakesWhatDoesNotFit) {
  report.Values = {{u"X", String(u"x")}};
  TfrxMemoView* first = Memo(u"");
  // Two lines take 30.56, and with the vertical gaps of 2 that is 32.56, which fits in 34. A third
  // line would need 47.84.
  first->SetHeight(34);  // two lines of 15.28 and the gaps
  TfrxMemoView* second = Memo(u"");
  first->SetFlowTo(second);
  first->SetText(u"[X]1\r\n2\r\n3 [X]\r\n4");
  // Expressions are resolved before the text is split, so the part that moves on is already "3 x".
  // That is why the second memo gets its expressions switched off: it must not evaluate the
  // received text again.
  first->GetData();
  EXPECT_EQ(first->Text(), u"x1\r\n2\r\n");
  EXPECT_EQ(second->Text(), u"3 x\r\n4\r\n");
  EXPECT_FALSE(second->AllowExpressions());
  // The rest is shown verbatim, brackets and all.
  second->SetText(u"[X]");
  second->GetData();
  EXPECT_EQ(second->Text(), u"[X]\r\n");
  // A memo that goes away is forgotten.
  delete second;
  // Deleting the target clears the link in the first memo, which would otherwise point to a
  // destroyed object.
  EXPECT_EQ(first->FlowTo(), nullptr);
}

TEST_F(MemoViewsTest, TextAreaAndMeasures) {
  TfrxMemoView* m = Memo(u"");
  m->SetBounds(10, 20, 100, 50);
  m->Frame()->SetTyp({ftLeft, ftRight, ftTop, ftBottom});
  m->SetupDrawArea(nullptr, 1, 1, 0, 0);
  // The memo runs from 10,20 to 110,70. The horizontal gap is 2 and the vertical gap 1, so the
  // text starts at 12,21 and ends at 109,70.
  EXPECT_EQ(m->FTextRect, TRect(10 + 2, 20 + 1, 110 - 1, 70));
  m->SetupDrawArea(nullptr, 2, 2, 5, 5);
  // Scale 2 and offset 5 turn the bounds into 25,45 to 225,145, and the gaps double to 4 and 2.
  // The text area is therefore 29,47 to 221,143.
  EXPECT_EQ(m->FTextRect, TRect(25 + 0 + 4, 45 + 0 + 2, 225 - 1 - 4 + 1, 145 - 1 - 2 + 1));
  // No lines: only the gaps.
  m->Frame()->SetTyp({});
  m->SetText(u"");
  EXPECT_EQ(m->CalcHeight(), 2);
  m->SetText(u"a\r\nb\r\nc");
  m->Font()->SetName(u"Courier New");
  m->Font()->SetSize(12);
  m->SetLineSpacing(0);
  EXPECT_EQ(m->CalcHeight(), 3 * 16 + 2);
  // Each line has one character, 60 / 6.25 = 9.6 wide, which rounds to 10; the two side gaps of 2
  // bring it to 14.
  EXPECT_EQ(m->CalcWidth(), Round(60 / 6.25L) + 4);
  m->Frame()->SetTyp({ftLeft, ftRight});
  m->Frame()->SetWidth(3);
  m->Frame()->SetDropShadow(true);
  EXPECT_DOUBLE_EQ(double(m->TotalGapX()), 4 + 1 + 1.5 + 4);
  EXPECT_DOUBLE_EQ(double(m->TotalGapY()), 2 + 4);
}

TEST_F(MemoViewsTest, AutoWidthKeepsTheAlignedEdge) {
  for (const auto& [align, edge] : std::vector<std::pair<TfrxHAlign, int>>{
           {haLeft, 0}, {haRight, 1}, {haCenter, 2}}) {
    TfrxMemoView* m = Memo(u"abc");
    m->Font()->SetName(u"Courier New");
    m->Font()->SetSize(12);
    m->SetAutoWidth(true);
    m->SetHAlign(align);
    m->SetBounds(100, 10, 50, 20);
    // Taken before the text changes, since drawing with automatic width moves and widens the memo.
    // The box starts at 100 to 150, with its centre at 125.
    const Extended right = m->Left() + m->Width(), centre = m->Left() + m->Width() / 2;
    m->SetText(u"a much longer text than before");
    auto sheet = DrawingSupport::NewSheet(600, 60);
    m->Draw(sheet->Canvas(), 1, 1, 0, 0);
    // The new text has 30 characters of 9.6 each, plus gaps of 4, which makes 292. Right alignment
    // thus moves Left to 150 - 292 = -142, and centring moves it to 125 - 146 = -21.
    EXPECT_NEAR(double(m->Width()), 30 * 60 / 6.25 + 4, 0.01);
    if (edge == 0) {
      EXPECT_EQ(m->Left(), 100);
    } else if (edge == 1) {
      EXPECT_NEAR(double(m->Left() + m->Width()), double(right), 1e-9);
    } else {
      EXPECT_NEAR(double(m->Left() + m->Width() / 2), double(centre), 1e-9);
    }
  }
}

TEST_F(MemoViewsTest, CutAcrossPages) {
  TfrxMemoView* m = Memo(u"");
  m->Font()->SetName(u"Courier New");
  m->Font()->SetSize(12);
  m->SetLineSpacing(0);
  String ten;
  for (int i = 1; i <= 10; ++i) ten += u"line " + IntToStr(i) + u"\r\n";
  m->SetText(ten);
  m->SetHeight(4 * 16 + 7);  // four lines and some room under them
  // InitPart sets the whole text aside as waiting. Each DrawPart then moves the lines that fit
  // into the memo, keeps the rest in PartMemo and returns the height it did not use.
  m->InitPart();
  const Extended unused = m->DrawPart();
  EXPECT_EQ(m->Memo()->Count(), 4);
  EXPECT_EQ(m->Memo()->Strings(3), u"line 4");
  // The height is 71 and four lines take 64. The answer is the plain difference, 7, with the gaps
  // not taken off.
  EXPECT_DOUBLE_EQ(double(unused), 7);
  EXPECT_EQ(m->PartMemo().substr(0, 7), u"line 5\r");
  // The cut falls between two paragraphs, so no paragraph is marked as broken.
  EXPECT_FALSE(m->LastParaBreak());
  // No line fits: the whole height is answered and all the text waits.
  m->SetHeight(10);
  // The text is set again because the first cut left only four lines in the memo.
  m->SetText(ten);
  m->InitPart();
  EXPECT_EQ(m->DrawPart(), 10);
  EXPECT_EQ(m->PartMemo(), ten);
}

// A paragraph cut in its middle: the first recorded part carries LastParaBreak, the second
// FirstParaBreak, neither both.
TEST_F(MemoViewsTest, ParagraphBreakMarksAcrossParts) {
  TfrxMemoView* source = Memo(u"");
  TfrxMemoView* m = Memo(u"aaa bbb ccc ddd eee fff");
  // The source gets the same font, width and alignment as the cut memo, so these do not show up as
  // differences.
  for (TfrxMemoView* x : {source, m}) {
    x->Font()->SetName(u"Courier New");
    x->Font()->SetSize(12);
    x->SetLineSpacing(0);
    // Leaves 96 for text after the gaps, or ten characters of 9.6. "aaa bbb ccc" has eleven, so
    // the paragraph wraps into three lines of two words each, and the height set below holds two
    // of them.
    x->SetWidth(96 + 4);
    x->SetHAlign(haBlock);
  }
  m->SetHeight(2 * 16 + 2);
  m->InitPart();
  m->DrawPart();
  // The two wrapped lines come back joined as a single paragraph, with no line break at the point
  // where they wrapped.
  EXPECT_EQ(m->Text(), u"aaa bbb ccc ddd\r\n");
  EXPECT_EQ(m->PartMemo(), u"eee fff\r\n");
  // Diff describes the part now in the memo, so it must be read before the next DrawPart replaces
  // that part.
  const String first = m->Diff(source);
  EXPECT_NE(first.find(u"LastParaBreak=\"1\""), String::npos);
  EXPECT_EQ(first.find(u"FirstParaBreak"), String::npos);
  m->DrawPart();
  const String second = m->Diff(source);
  EXPECT_NE(second.find(u"FirstParaBreak=\"1\""), String::npos);
  EXPECT_EQ(second.find(u"LastParaBreak"), String::npos);
}

TEST_F(MemoViewsTest, DifferenceText) {
  TfrxMemoView* source = Memo(u"x");
  TfrxMemoView* copy = Memo(u"one & <two>\r\nسه");
  copy->SetHAlign(haRight);
  copy->SetGapX(3);
  copy->SetRotation(90);
  copy->SetRTLReading(true);
  copy->DisplayFormat()->SetKind(fkNumeric);
  copy->DisplayFormat()->SetFormatStr(u"#,##0");
  copy->Highlight()->SetActive(true);
  copy->SetWordBreak(true);  // never recorded
  // Only properties that differ from the source are written, in a fixed order, with enumerations
  // as their ordinals (haRight is 1). The text goes under "u" without its closing line break;
  // markup characters and inner line breaks become numeric references, while other Unicode text
  // stays as it is.
  EXPECT_EQ(UTF8Encode(copy->Diff(source)),
            UTF8Encode(u" GapX=\"3\" HAlign=\"1\" Highlight.Active=\"1\""
                       u" u=\"one &#38; &#60;two&#62;&#13;&#10;سه\" Rotation=\"90\""
                       u" RTLReading=\"1\" DisplayFormat.Kind=\"1\""
                       u" DisplayFormat.FormatStr=\"#,##0\""));
  copy->SetText(u"");
  // Compared with itself the memo has no differences, yet the text is still written, even when it
  // is empty.
  EXPECT_EQ(copy->Diff(copy), u" u=\"\"");
}

// Most memos never use their highlight: it is made when first asked for, with the defaults
// it always had, and a memo without one reads, writes and differs as one with an idle one.
TEST_F(MemoViewsTest, HighlightMadeWhenFirstAskedFor) {
  TfrxMemoView* plain = Memo(u"[Total]");
  plain->SetName(u"Plain");
  report.Values = {{u"Total", 150}};
  Print(plain);
  // Asks through HighlightActive because Highlight() would create the very object whose absence is
  // being tested.
  EXPECT_FALSE(plain->HighlightActive());
  EXPECT_FALSE(plain->IsHighlightStored());

  TfrxMemoView* lit = Memo(u"x");
  lit->Highlight()->SetActive(true);
  EXPECT_NE(plain->Diff(lit).find(u"Highlight.Active=\"0\""), String::npos);
  EXPECT_NE(lit->Diff(plain).find(u"Highlight.Active=\"1\""), String::npos);

  TMemoryStream ms;
  report.SaveToStream(&ms);
  // The lit memo is on the same page, so this also shows that an active highlight with otherwise
  // default settings is not saved to the report.
  EXPECT_EQ(ModelFixtures::BytesOf(ms).find("Highlight"), std::string::npos);
  TValuesReport read;
  ms.SetPosition(0);
  read.LoadFromStream(&ms);
  auto* r = dynamic_cast<TfrxMemoView*>(read.FindObject(u"Plain"));
  ASSERT_NE(r, nullptr);
  // Must come before the Highlight() call below, which creates the object.
  EXPECT_FALSE(r->HighlightActive());
  TfrxHighlight* h = r->Highlight();
  EXPECT_EQ(h->Font()->Name(), u"Arial");
  EXPECT_EQ(h->Font()->Size(), 10);
  EXPECT_EQ(h->Font()->Color(), TColor(255));
  EXPECT_EQ(h->Color(), clNone);
  EXPECT_TRUE(h->Condition().empty());
}

TEST_F(MemoViewsTest, StyleSheet) {
  TfrxStyleItem* style = report.Styles()->Add();
  style->SetName(u"Title");
  style->SetColor(clAqua);
  style->Font()->SetName(u"B Titr");
  TfrxMemoView* m = Memo(u"x");
  // The style is looked up by name and applied at once, so it has to be in the report's list by
  // now. Taking the style's font also ends the use of the parent's font.
  m->SetStyle(u"Title");
  EXPECT_EQ(m->Color(), clAqua);
  EXPECT_EQ(m->Font()->Name(), u"B Titr");
  EXPECT_FALSE(m->ParentFont());
}

TEST_F(MemoViewsTest, ReportXmlRoundTrip) {
  TfrxMemoView* m = Memo(u"فاکتور [Page]\r\nline 2");
  m->SetName(u"Memo1");
  m->SetHAlign(haBlock);
  m->SetRTLReading(true);
  m->SetGapX(4);
  m->SetLineSpacing(3.5);
  m->SetAllowHTMLTags(true);
  m->Highlight()->SetCondition(u"Value > 100");
  m->Highlight()->SetColor(clYellow);
  m->DisplayFormat()->SetKind(fkNumeric);
  m->DisplayFormat()->SetFormatStr(u"%2.2n");
  m->SetExpressionDelimiters(u"<%,%>");
  auto* line = new TfrxLineView(page);
  line->SetName(u"Line1");
  line->SetArrowEnd(true);
  line->SetDiagonal(true);
  auto* sys = new TfrxSysMemoView(page);
  sys->SetName(u"SysMemo1");
  sys->SetText(u"[Date]");
  auto* second = Memo(u"rest");
  second->SetName(u"Memo2");
  // Memo2 is created after Memo1, so the reader meets this reference before the memo it names and
  // can only connect the two later.
  m->SetFlowTo(second);
  TMemoryStream ms;
  report.SaveToStream(&ms);
  const std::string xml = ModelFixtures::BytesOf(ms);
  EXPECT_NE(xml.find("TfrxMemoView"), std::string::npos);
  TValuesReport read;
  ms.SetPosition(0);
  read.LoadFromStream(&ms);
  EXPECT_EQ(read.Errors()->Count(), 0) << UTF8Encode(read.Errors()->Text());
  auto* r = dynamic_cast<TfrxMemoView*>(read.FindObject(u"Memo1"));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(UTF8Encode(r->Text()), UTF8Encode(m->Text()));
  EXPECT_EQ(r->HAlign(), haBlock);
  EXPECT_TRUE(r->RTLReading());
  EXPECT_EQ(r->GapX(), 4);
  EXPECT_EQ(r->LineSpacing(), 3.5);
  EXPECT_TRUE(r->AllowHTMLTags());
  EXPECT_EQ(r->Highlight()->Condition(), u"Value > 100");
  EXPECT_EQ(r->Highlight()->Color(), clYellow);
  EXPECT_EQ(r->DisplayFormat()->Kind(), fkNumeric);
  EXPECT_EQ(r->DisplayFormat()->FormatStr(), u"%2.2n");
  EXPECT_EQ(r->ExpressionDelimiters(), u"<%,%>");
  // The link must lead to the second memo of the loaded report, not to the one in the original.
  EXPECT_EQ(r->FlowTo(), read.FindObject(u"Memo2"));
  auto* rl = dynamic_cast<TfrxLineView*>(read.FindObject(u"Line1"));
  ASSERT_NE(rl, nullptr);
  EXPECT_TRUE(rl->ArrowEnd());
  EXPECT_TRUE(rl->Diagonal());
  ASSERT_NE(dynamic_cast<TfrxSysMemoView*>(read.FindObject(u"SysMemo1")), nullptr);
  // Saved again, the same text, but for the data page a loaded report always has.
  TMemoryStream again;
  read.SaveToStream(&again);
  std::string expected = xml;
  // From here on the name page means a position in the text and hides the fixture's page. The data
  // page is expected just before the first report page.
  const size_t page = expected.find("  <TfrxReportPage");
  ASSERT_NE(page, std::string::npos);
  expected.insert(page, "  <TfrxDataPage Name=\"Data\"/>\r\n");
  EXPECT_EQ(ModelFixtures::BytesOf(again), expected);
}

// Reports naming the memo, line and dot-matrix classes load after start-up.
TEST_F(MemoViewsTest, StoredReportsFindTheClasses) {
  // FontStyle is stored as a number whose value 1 reads back as bold, and Command as decimal
  // character codes, so "#27#64" becomes the escape character followed by "@".
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
      "<TfrxReport><TfrxDMPPage Name=\"Page1\" FontStyle=\"1\">"
      "<TfrxMemoView Name=\"Memo1\" Left=\"1\" Top=\"2\" Width=\"30\" Height=\"20\" Text=\"a\"/>"
      "<TfrxSysMemoView Name=\"Memo2\" Text=\"[Page#]\"/>"
      "<TfrxLineView Name=\"Line1\" Width=\"100\" ArrowStart=\"True\"/>"
      "<TfrxDMPMemoView Name=\"Memo3\" Left=\"15\" TruncOutboundText=\"True\"/>"
      "<TfrxDMPLineView Name=\"Line2\" Top=\"20\"/>"
      "<TfrxDMPCommand Name=\"Cmd1\" Command=\"#27#64\"/>"
      "</TfrxDMPPage></TfrxReport>";
  TValuesReport r;
  auto s = ModelFixtures::StreamOf(xml);
  r.LoadFromStream(s.get());
  EXPECT_EQ(r.Errors()->Count(), 0) << UTF8Encode(r.Errors()->Text());
  auto* dmpPage = dynamic_cast<TfrxDMPPage*>(r.FindObject(u"Page1"));
  ASSERT_NE(dmpPage, nullptr);
  EXPECT_TRUE(dmpPage->FontStyle().Contains(fsxBold));
  EXPECT_NE(dynamic_cast<TfrxMemoView*>(r.FindObject(u"Memo1")), nullptr);
  EXPECT_NE(dynamic_cast<TfrxSysMemoView*>(r.FindObject(u"Memo2")), nullptr);
  EXPECT_TRUE(dynamic_cast<TfrxLineView*>(r.FindObject(u"Line1"))->ArrowStart());
  auto* dm = dynamic_cast<TfrxDMPMemoView*>(r.FindObject(u"Memo3"));
  ASSERT_NE(dm, nullptr);
  // Dot-matrix objects do not keep the stored position: a Left of 15 is moved to 19.2, two steps
  // of 9.6, and the line's Top of 20 becomes 25.5.
  EXPECT_DOUBLE_EQ(double(dm->Left()), 19.2);
  EXPECT_TRUE(dm->TruncOutboundText());
  EXPECT_DOUBLE_EQ(double(r.FindObject(u"Line2")->Top()), 25.5);
  EXPECT_EQ(dynamic_cast<TfrxDMPCommand*>(r.FindObject(u"Cmd1"))->ToChr(), String(u"\x1b@"));
}

}  // namespace
