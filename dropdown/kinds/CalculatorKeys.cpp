/*
 * Supplies the fixed key table and a rectangle for each entry, matched by index. The tag, not the
 * index, is what TCalculatorEngine::ButtonTag acts on: index 11 is the key 7 with tag 7.
 * Reordering the table therefore means changing the grid and the top-row indexes in the layout as
 * well.
 */
#include "dropdown/kinds/CalculatorKeys.h"

const std::vector<TCalculatorKey>& CalculatorKeySet() {
  static const std::vector<TCalculatorKey> keys = {
      {u"", u"BTN_ON", 30, false},     {u"Back", u"BTN_BACK", 31, true}, {u"CE", u"BTN_CE", 32, true},
      {u"C", u"BTN_C", 16, true},      {u"MC", u"BTN_MC", 33, true},     {u"MR", u"BTN_MR", 34, true},
      {u"MS", u"BTN_MS", 35, true},    {u"M+", u"BTN_M+", 36, true},     {u"0", u"BTN_0", 0, false},
      {u"1", u"BTN_1", 1, false},      {u"4", u"BTN_4", 4, false},       {u"7", u"BTN_7", 7, false},
      {u"8", u"BTN_8", 8, false},      {u"5", u"BTN_5", 5, false},       {u"2", u"BTN_2", 2, false},
      {u"+/-", u"BTN_+/-", 14, false}, {u".", u"BTN_.", 15, false},      {u"3", u"BTN_3", 3, false},
      {u"6", u"BTN_6", 6, false},      {u"9", u"BTN_9", 9, false},       {u"/", u"BTN_/", 13, true},
      {u"*", u"BTN_*", 12, true},      {u"-", u"BTN_-", 11, true},       {u"+", u"BTN_+", 10, true},
      {u"=", u"BTN_=", 17, true},      {u"1/x", u"BTN_1/x", 38, false},  {u"%", u"BTN_%", 18, false},
      {u"sqrt", u"BTN_sqrt", 37, true},
  };
  return keys;
}

std::vector<TRect> LayoutCalculatorKeys(const TRect& R) {
  const Integer g = 4;
  const Integer w = (R.Width() - 2 * g) / 6, h = (R.Height() - g) / 5;
  std::vector<TRect> rects(CalculatorKeySet().size());
  auto place = [&](size_t index, Integer x, Integer y, Integer width) {
    rects[index] = TRect(x, y, x + width, y + h);
  };
  place(0, R.Left, R.Top, w);
  // Columns form three groups set g apart; inside a group neighbours overlap by one pixel. For
  // Left 0 and width 188, w is 30 and the columns start at 0, 34, 63, 92, 126 and 155.
  const Integer x1 = R.Left, x2 = x1 + w + g, x3 = x2 + w - 1, x4 = x3 + w - 1, x5 = x4 + w + g,
                x6 = x5 + w - 1;
  const Integer y1 = R.Top + h + g;
  // Keys by row and column, as indexes into the key set.
  const size_t grid[4][6] = {
      {4, 11, 12, 19, 20, 27},
      {5, 10, 13, 18, 21, 26},
      {6, 9, 14, 17, 22, 25},
      {7, 8, 15, 16, 23, 24},
  };
  const Integer xs[6] = {x1, x2, x3, x4, x5, x6};
  for (Integer row = 0; row < 4; ++row)
    for (Integer col = 0; col < 6; ++col) place(grid[row][col], xs[col], y1 + row * (h - 1), w);
  const Integer l = R.Left + w + g, e = x6 + w, w3 = (e - l - 2 * g) / 3;
  place(1, l, R.Top, w3);
  place(2, l + w3 + g, R.Top, w3);
  // C takes the pixels left by the division, so the top row ends flush with the last column: with
  // that width Back and CE are 47 wide and C is 49.
  const Integer cl = l + 2 * w3 + 2 * g;
  place(3, cl, R.Top, e - cl);
  return rects;
}
