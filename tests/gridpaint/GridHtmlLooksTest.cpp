// The HTML export takes each cell's looks from the painter: bands and the colour event colour
// it as the screen does, and the selection does not.
#include <sstream>

#include "tests/gridpaint/GridPaintSupport.h"

namespace {

// The class declarations of the style sheet, by class number.
std::vector<std::string> Classes(const std::string& Html) {
  std::vector<std::string> out;
  std::istringstream in(Html);
  std::string l;
  while (std::getline(in, l))
    if (l.rfind(".c", 0) == 0) out.push_back(l.substr(l.find('{') + 1, l.find('}') - l.find('{') - 1));
  return out;
}

// The class number of each cell line, in order.
std::vector<int> CellClasses(const std::string& Html) {
  std::vector<int> out;
  size_t p = 0;
  while ((p = Html.find("<TD class=\"c", p)) != std::string::npos) {
    p += 12;
    out.push_back(std::stoi(Html.substr(p)));
  }
  return out;
}

}  // namespace

TEST(GridHtmlLooks, BandsAndTheColourEventButNotTheSelection) {
  TRavUvuzovOvaz* g = new TRavUvuzovOvaz(nullptr);
  g->SetColCount(2);
  g->SetRowCount(4);
  g->SetFixedCols(0);
  g->SetFixedRows(1);
  g->SetColor(clWhite);
  g->SetFixedColor(TColor(0xE0E0E0));
  g->Bands()->SetPrimaryColor(TColor(0x00FFFF));
  g->Bands()->SetSecondaryColor(TColor(0xFFFFFF));
  g->Bands()->SetPrimaryLength(1);
  g->Bands()->SetSecondaryLength(1);
  g->Bands()->SetActive(true);
  g->OnGetCellColor = [](TObject*, Integer ARow, Integer ACol, TGridDrawState, TBrush* ABrush, TFont* AFont) {
    if (ACol == 1 && ARow == 3) {
      ABrush->SetColor(TColor(0xFF0000));
      AFont->SetStyle(TFontStyles{fsBold});
    }
  };
  g->SetSelectionColor(TColor(0x0000FF));
  g->SelectRange(0, 1, 1, 3);
  const std::string html = UTF8Encode(g->SaveToHTMLString(u""));
  const std::vector<std::string> classes = Classes(html);
  const std::vector<int> cells = CellClasses(html);
  ASSERT_EQ(cells.size(), 8u) << html;
  auto back = [&](size_t Cell) {
    const std::string& c = classes.at(size_t(cells[Cell]));
    return c.substr(c.find('#') + 1, 6);
  };
  // Header, then rows 1 to 3: primary band, secondary band, primary band with the event's cell.
  EXPECT_EQ(back(0), "E0E0E0");
  EXPECT_EQ(back(2), "FFFF00");
  EXPECT_EQ(back(3), "FFFF00");
  EXPECT_EQ(back(4), "FFFFFF");
  EXPECT_EQ(back(6), "FFFF00");
  EXPECT_EQ(back(7), "0000FF");
  EXPECT_NE(classes.at(size_t(cells[7])).find("font-weight: bold"), std::string::npos);
  EXPECT_EQ(html.find("#FF0000;"), std::string::npos) << "the selection colour leaked into the export";
  TObject::Free(g);
}
