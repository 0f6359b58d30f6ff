// The order in which a shaped line shows its characters, left to right, against the
// bidirectional rules worked by hand.
#include <gtest/gtest.h>

#include "platform/text/TextEngine.h"
#include "tests/platform/text/TextTestSupport.h"

namespace {

using TextTestSupport::Select;

// The line's characters as they stand on the screen from left to right: each glyph's cluster
// in run order, the characters of a right-to-left cluster last first.
String ShownOrder(const TShapedLine& Line, StringView Text) {
  String shown;
  for (const TGlyphRun& run : Line.Runs) {
    const Integer runEnd = run.Start + run.Length;
    for (size_t g = 0; g < run.Clusters.size(); ++g) {
      const Integer from = run.Clusters[g];
      if (g > 0 && run.Clusters[g - 1] == from) continue;
      // The cluster ends where the next one in reading order starts.
      Integer to = runEnd;
      for (Integer c : run.Clusters)
        if (c > from && c < to) to = c;
      if (run.RightToLeft())
        for (Integer i = to; i-- > from;) shown += Text[static_cast<size_t>(i)];
      else
        for (Integer i = from; i < to; ++i) shown += Text[static_cast<size_t>(i)];
    }
  }
  return shown;
}

struct TOrderCase {
  const char16_t* Typed;
  bool RightToLeft;
  const char16_t* Shown;  // left to right, brackets unmirrored
};

TEST(VisualOrder, MixedLinesShowAsTheRulesOrderThem) {
  const TOrderCase cases[] = {
      // Digits, a separator between them and Latin letters: one left-to-right run.
      {u"24-105mm", true, u"24-105mm"},
      {u"0912-345-6789", true, u"0912-345-6789"},
      // A Latin letter makes the digits after it left to right; the slash before a Persian
      // letter stays right to left.
      {u"A-12/\u0628", true, u"\u0628/A-12"},
      // The Arabic percent sign beside an Arabic-Indic digit, in brackets: all right to left.
      {u"(\u0669\u066A)", true, u")\u066A\u0669("},
      {u"1,250,000 \u0631\u06CC\u0627\u0644", true, u"\u0644\u0627\u06CC\u0631 1,250,000"},
      // After a Persian letter European digits count as Arabic numbers, which a hyphen does
      // not join: each group stands on its own.
      {u"\u0644\u0646\u0632 24-105mm", true, u"105mm-24 \u0632\u0646\u0644"},
      {u"24-105mm", false, u"24-105mm"},
      {u"\u0628 24-105mm", false, u"105-24 \u0628mm"},
  };
  const TTextFont* f = Select(u"Tahoma", -20);
  for (const TOrderCase& c : cases) {
    const String typed = c.Typed;
    const TShapedLine line = ShapeText(f, typed, c.RightToLeft);
    EXPECT_EQ(ToUtf8(ShownOrder(line, typed)), ToUtf8(String(c.Shown)))
        << ToUtf8(typed) << (c.RightToLeft ? " (right to left)" : "");
  }
}

}  // namespace
