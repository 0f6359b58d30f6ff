// The spreadsheet automation wrapper against a recording fake server: which members it calls,
// with which arguments in which order, how it groups ranges into address lists of at most 255
// characters, and which failures it swallows.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/os/AutomationServers.h"
#include "platform/os/SpreadsheetServer.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Formatting.h"
#include "report/export/XlsAutomation.h"
#include "tests/report/export/PdfFixtures.h"

namespace {

// Answers every member: records "path.Member(args)" or "path.Member := value" and returns a
// new recorder for the path it reached. Members named in Failing fail.
struct TCallLog {
  // All recorders of one test append here through the same pointer, so the order of the lines is
  // the order of the calls across all objects.
  std::vector<std::string> Lines;
  // Holds bare member names without a path, so a name listed here is refused on whichever object
  // it is called.
  std::set<std::string> Failing;
};

// Booleans get fixed words instead of whatever VarToStr gives, and an array is reduced to a marker
// because its contents are not compared.
std::string Text(const Variant& V) {
  if (VarIsEmpty(V)) return "<missing>";
  if (VarType(V) == varBoolean) return V.AsBoolean() ? "True" : "False";
  if (VarIsArray(V)) return "<array>";
  return UTF8Encode(VarToStr(V));
}

// A recorder knows only the last step that led to it, not the whole chain. Asking Add for
// WorkSheets(1) logs "Add.WorkSheets(1)", and calls on the object returned begin with
// "WorkSheets(1).".
class TRecorder : public IDispatch {
 public:
  TRecorder(std::string APath, TCallLog* ALog) : FPath(std::move(APath)), FLog(ALog) {}
  // An id is the position of the name in FNames. Each lookup appends, so a name asked for twice
  // gets two ids and both stay valid for Invoke.
  Integer GetIDsOfNames(const String& Name, Integer& DispId) override {
    FNames.push_back(UTF8Encode(Name));
    DispId = Integer(FNames.size()) - 1;
    return 0;
  }
  Integer Invoke(Integer DispId, Word Flags, std::vector<Variant>& Args, std::span<const Integer>, Variant* Result,
                 TExcepInfo& Info) override {
    const std::string& Member = FNames.at(size_t(DispId));
    const bool Put = Flags & DISPATCH_PROPERTYPUT;
    // With two Args a plain call visits index 1 and then 0, which restores the written order. A
    // put stops after index 1 and leaves index 0 for the text after ":=".
    std::string A;
    // Args arrive last first; the put value is the first of them.
    for (size_t i = Args.size(); i-- > (Put ? 1u : 0u);) A += (A.empty() ? "" : ", ") + Text(Args[i]);
    std::string Line = FPath + "." + Member + (A.empty() ? "" : "(" + A + ")");
    if (Put) Line += " := " + Text(Args.front());
    // Logged before the failure check, so a refused call still shows in the log.
    FLog->Lines.push_back(Line);
    if (FLog->Failing.count(Member)) {
      Info.Description = u"refused";
      return DISP_E_EXCEPTION;
    }
    if (Result) *Result = Variant(static_cast<IDispatch*>(new TRecorder(Member + (A.empty() ? "" : "(" + A + ")"), FLog)));
    return 0;
  }

 private:
  std::string FPath;
  TCallLog* FLog;
  std::vector<std::string> FNames;
};

class XlsWrapper : public ::testing::Test {
 protected:
  void SetUp() override {
    PdfFixtures::EnsureUnits();
    // The factory captures the fixture and its recorders write to Log, so it must not be called
    // once this test object is gone.
    RegisterAutomationServer(SpreadsheetProgID, [this] { return new TRecorder("App", &Log); });
  }
  void TearDown() override { InitSpreadsheetServer(); }
  // Opens the wrapper and forgets the calls of opening.
  void Open(TfrxExcel& X) {
    X.OpenExcel();
    // The wrapper keeps the objects it reached while opening, so the expected lists of the tests
    // start directly at "WorkSheets(1)." or "App.".
    Log.Lines.clear();
  }
  TCallLog Log;
};

}  // namespace

// Column letters count in base 26 without a zero digit: 702 is 26 * 26 + 26, hence ZZ, and 703
// needs a third letter. CellName takes the column first, then the row.
TEST(XlsWrapperNames, ColumnAndCellNames) {
  const std::pair<Integer, const char16_t*> Cases[] = {{1, u"A"},    {26, u"Z"},    {27, u"AA"},   {52, u"AZ"},
                                                       {53, u"BA"},  {255, u"IU"},  {256, u"IV"},  {702, u"ZZ"},
                                                       {703, u"AAA"}, {16384, u"XFD"}};
  for (const auto& [n, Name] : Cases) EXPECT_EQ(TfrxExcel::ColumnName(n), Name) << n;
  EXPECT_EQ(TfrxExcel::CellName(3, 7), u"C7");
}

TEST_F(XlsWrapper, OpeningCallsTheApplicationInOrder) {
  TfrxExcel X;
  X.OpenExcel();
  EXPECT_TRUE(X.IsOpened());
  // Screen updating and alerts go off before the workbook is added. The sheet is asked of the
  // object that Add returned.
  const std::vector<std::string> Expected = {
      "App.Application", "Application.ScreenUpdating := False", "Application.DisplayAlerts := False",
      "App.WorkBooks", "WorkBooks.Add", "Add.WorkSheets(1)"};
  EXPECT_EQ(Log.Lines, Expected);
}

TEST_F(XlsWrapper, AFailedOpeningRaisesAndLeavesItClosed) {
  UnregisterAutomationServer(SpreadsheetProgID);
  TfrxExcel X;
  try {
    X.OpenExcel();
    FAIL() << "no error";
  } catch (const EOleSysError& E) {
    // The first 28 characters end inside the program's name, so the rest of the message is left
    // open.
    EXPECT_EQ(E.Message().substr(0, 28), u"OLE error 80040154: Excel.Ap");
  }
  EXPECT_FALSE(X.IsOpened());
  // This failure comes midway, after the application object was already obtained, and the wrapper
  // must still count as closed.
  Log.Failing = {"DisplayAlerts"};
  RegisterAutomationServer(SpreadsheetProgID, [this] { return new TRecorder("App", &Log); });
  EXPECT_THROW(X.OpenExcel(), EOleSysError);
  EXPECT_FALSE(X.IsOpened());
}

TEST_F(XlsWrapper, SizesAndRangesFollowTheirRules) {
  TfrxExcel X;
  Open(X);
  struct TCase {
    std::function<void()> Call;
    std::vector<std::string> Lines;
  };
  // SetRange takes column, row, width and height: 250 with width 10 ends at 250 + 10 - 1 = 259,
  // which is IY. A width of 0 makes no call. A row height of 500 is lowered to 409, while a column
  // width of 300 is not sent at all. Frame bit 1 sets Borders(7) and bit 8 sets Borders(9).
  const std::vector<TCase> Cases = {
      // Columns beyond 255 are no longer cut: the format holds 16,384.
      {[&] { X.SetRange(250, 1, 10, 1); }, {"WorkSheets(1).Range(IP1, IY1)"}},
      {[&] { X.SetRange(1, 1, 0, 5); }, {}},
      {[&] { X.SetRowSize(3, 500); }, {"WorkSheets(1).Rows(3)", "Rows(3).RowHeight := 409"}},
      {[&] { X.SetRowSize(3, 0); }, {}},
      {[&] { X.SetColSize(2, 300); }, {}},
      {[&] { X.SetColSize(300, 12.5); }, {"WorkSheets(1).Columns(300)", "Columns(300).ColumnWidth := 12.5"}},
      {[&] { X.SetPageMargin(28.35, 10, 20, 30, poLandscape); },
       {"App.ActiveSheet", "ActiveSheet.PageSetup", "PageSetup.LeftMargin := 28.35", "PageSetup.RightMargin := 10",
        "PageSetup.TopMargin := 20", "PageSetup.BottomMargin := 30", "WorkSheets(1).PageSetup",
        "PageSetup.Orientation := 2"}},
      {[&] { X.SetRangeFrame(u"A1:B2", 1 | 8); },
       {"WorkSheets(1).Range(A1:B2)", "Range(A1:B2).Cells", "Cells.Borders(7)", "Borders(7).Linestyle := 1",
        "Cells.Borders(9)", "Borders(9).Linestyle := 1"}},
      {[&] { X.SetRangeFrame(u"A1", 0); }, {}},
      {[&] { X.SetRangeStyle(u"", 3); }, {}},
      {[&] { X.SetRangeNumberFormat(u"B2,B3", u"#,##0.00"); },
       {"WorkSheets(1).Range(B2,B3)", "Range(B2,B3).NumberFormat := #,##0.00"}},
  };
  for (size_t i = 0; i < Cases.size(); ++i) {
    Log.Lines.clear();
    Cases[i].Call();
    EXPECT_EQ(Log.Lines, Cases[i].Lines) << "case " << i;
  }
}

TEST_F(XlsWrapper, FormattingFailuresAreSwallowedButRowSizesAreNot) {
  TfrxExcel X;
  Open(X);
  // SetRowSize reaches its object through Rows, which is not refused, so its error comes from
  // RowHeight itself.
  Log.Failing = {"Style", "RowHeight", "Range"};
  EXPECT_NO_THROW(X.SetRangeStyle(u"A1", 0));
  EXPECT_NO_THROW(X.SetRange(1, 1, 2, 2));
  EXPECT_THROW(X.SetRowSize(1, 10), EOleSysError);
}

TEST_F(XlsWrapper, RowHeightsOfOneHeightMakeTwoCalls) {
  TfrxExcel X;
  Open(X);
  // The common height is first set on all 40 rows. The last list is then written through Rows even
  // though it has that same height, which gives the second put.
  X.ApplyRowHeights({{u"A1:A40", 0}}, {15.25}, nullptr, 40, 0);
  const std::vector<std::string> Expected = {"WorkSheets(1).Range(A1:A40)", "Range(A1:A40).RowHeight := 15.25",
                                             "WorkSheets(1).Range(A1:A40)", "Range(A1:A40).Rows",
                                             "Rows.RowHeight := 15.25"};
  EXPECT_EQ(Log.Lines, Expected);
}

TEST_F(XlsWrapper, RowHeightsSkipTheCommonHeightAndGroupTheRest) {
  TfrxExcel X;
  Open(X);
  // Sorted by height index: 0 is the common height.
  X.ApplyRowHeights({{u"A1", 0}, {u"A3:A4", 0}, {u"A2", 1}, {u"A5", 1}, {u"A6:A6", 2}}, {15, 30, 12}, nullptr, 6, 0);
  // Index 0 is covered by the first put over A1:A6, so A1 and A3:A4 are not named again. A2 and A5
  // share index 1 and become one list at 30, and the last entry goes through Rows at 12.
  const std::vector<std::string> Expected = {
      "WorkSheets(1).Range(A1:A6)", "Range(A1:A6).RowHeight := 15", "WorkSheets(1).Range(A2,A5)",
      "Range(A2,A5).RowHeight := 30", "WorkSheets(1).Range(A6:A6)", "Range(A6:A6).Rows", "Rows.RowHeight := 12"};
  EXPECT_EQ(Log.Lines, Expected);
}

TEST_F(XlsWrapper, GroupsJoinEqualKeysWithCommasWithin255Characters) {
  TfrxExcel X;
  Open(X);
  TfrxXlsRangeList Styles;
  // Rows 1 to 9 take 53 characters with their commas and each two-digit row adds 8, so the first
  // list ends at row 34 with 253 characters; row 35 would make 261.
  for (Integer r = 1; r <= 200; ++r) Styles.push_back({u"A" + IntToStr(r) + u":C" + IntToStr(r), r <= 150 ? 0 : 1});
  X.ApplyRangeGroups(Styles, 0, nullptr);
  std::vector<std::string> Lists;
  std::map<std::string, std::string> StyleOf;
  std::string LastRange;
  for (const std::string& L : Log.Lines) {
    if (L.rfind("WorkSheets(1).Range(", 0) == 0) {
      // The prefix is 20 characters long, and 21 also drops the closing bracket. A style line
      // follows the line of its range, so LastRange is the list it belongs to.
      LastRange = L.substr(20, L.size() - 21);
      Lists.push_back(LastRange);
    } else if (L.find(".Style := ") != std::string::npos) {
      StyleOf[LastRange] = L.substr(L.find(":= ") + 3);
    }
  }
  std::string Joined;
  for (const std::string& List : Lists) {
    EXPECT_LE(List.size(), 255u) << List;
    EXPECT_EQ(List.find(';'), std::string::npos);
    Joined += (Joined.empty() ? "" : ",") + List;
  }
  std::string Expected;
  for (const auto& E : Styles) Expected += (Expected.empty() ? "" : ",") + UTF8Encode(E.Address);
  // Equal texts prove that no address was lost, repeated or moved when the lists were split.
  EXPECT_EQ(Joined, Expected);
  // A list never mixes styles, and the next one starts only when the first entry would not fit.
  for (size_t i = 0; i + 1 < Lists.size(); ++i) {
    const std::string Next = Lists[i + 1].substr(0, Lists[i + 1].find(','));
    // A change of style also ends a list, so only neighbours of one style must be full. The added
    // 1 is the comma that joining would need.
    if (StyleOf[Lists[i]] == StyleOf[Lists[i + 1]]) {
      EXPECT_GT(Lists[i].size() + 1 + Next.size(), 255u) << i;
    }
  }
  EXPECT_EQ(StyleOf[Lists.back()], "S1");
  EXPECT_EQ(StyleOf[Lists.front()], "S0");
}

TEST_F(XlsWrapper, MergesFramesAndNumberFormatsAreGrouped) {
  TfrxExcel X;
  Open(X);
  // The second argument chooses what the key means: 0 a style, 1 frame bits, 2 a merge, where both
  // entries share key 0 and form one list.
  X.ApplyRangeGroups({{u"A1:B1", 0}, {u"A2:B2", 0}}, 2, nullptr);
  X.ApplyRangeGroups({{u"C1", 1}, {u"C2", 1}, {u"C3", 4}}, 1, nullptr);
  // Here the format comes first and the address second, the reverse of the range lists.
  X.ApplyNumberFormats({{u"#,##0.00", u"D1"}, {u"#,##0.00", u"D2"}, {u"0.0", u"D3"}}, nullptr);
  const std::vector<std::string> Expected = {
      "WorkSheets(1).Range(A1:B1,A2:B2)", "Range(A1:B1,A2:B2).MergeCells := True",
      "WorkSheets(1).Range(C1,C2)", "Range(C1,C2).Cells", "Cells.Borders(7)", "Borders(7).Linestyle := 1",
      "WorkSheets(1).Range(C3)", "Range(C3).Cells", "Cells.Borders(8)", "Borders(8).Linestyle := 1",
      "WorkSheets(1).Range(D1,D2)", "Range(D1,D2).NumberFormat := #,##0.00",
      "WorkSheets(1).Range(D3)", "Range(D3).NumberFormat := 0.0"};
  EXPECT_EQ(Log.Lines, Expected);
  Log.Lines.clear();
  // Empty lists must not reach the server, since there is no address to ask a range for.
  X.ApplyRangeGroups({}, 0, nullptr);
  X.ApplyNumberFormats({}, nullptr);
  EXPECT_TRUE(Log.Lines.empty());
}
