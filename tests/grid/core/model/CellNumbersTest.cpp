// The number a cell shows, its error for a text without one, and form scaling of the extra fonts.
#include "tests/grid/core/GridTestSupport.h"

using namespace GridTest;

TEST(CellNumbers, CellToRealReadsTheShownNumber) {
  TGrid g;
  // Thousands separators are dropped, parentheses make the number negative, and words around the
  // digits are skipped. Empty text counts as 0 and is not an error.
  struct Case {
    String Text;
    double Value;
  } cases[] = {
      {u"1,234.50", 1234.5}, {u"(12)", -12}, {u"", 0}, {u"-7.25", -7.25},
      {u"مبلغ: 3,000 ریال", 3000},
  };
  for (const Case& c : cases) {
    g.G->SetCells(1, 1, c.Text);
    EXPECT_DOUBLE_EQ(g.G->CellToReal(1, 1), c.Value) << U8(c.Text);
  }
}

TEST(CellNumbers, TextWithoutANumberNamesTheCell) {
  TGrid g;
  g.G->SetCells(2, 3, u"بی‌عدد");
  try {
    g.G->CellToReal(2, 3);
    FAIL() << "no error";
  } catch (const EInvalidGridOperation& e) {
    const std::string m = U8(e.Message());
    // rfind from position 0 finds the text only at the very start, so this checks a prefix.
    EXPECT_EQ(m.rfind("Error at position: ", 0), 0u) << m;
    EXPECT_NE(m.find(" in Cell [2, 3]."), std::string::npos) << m;
  }
}

TEST(CellNumbers, ScalingResizesTheFixedAndActiveCellFonts) {
  TGrid g;
  g.G->FixedFont()->SetSize(10);
  g.G->ActiveCellFont()->SetSize(9);
  g.G->ChangeScale(3, 2);
  EXPECT_EQ(g.G->FixedFont()->Size(), 15);
  EXPECT_EQ(g.G->ActiveCellFont()->Size(), 14);  // 13.5 rounded
  // Equal factors leave the size at 15: each call scales the current size, not the first one.
  g.G->ChangeScale(5, 5);
  EXPECT_EQ(g.G->FixedFont()->Size(), 15);
}
