// The inline tag parser: what text remains of a tagged line, the state recorded for each
// character (style, colour, size, offset, no-wrap, change marks, source positions), state
// carried over lines, malformed tags kept as text, and splitting a line's states.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/model/base/TextTags.h"

namespace {

constexpr TColor Black = 0;

TfrxHTMLTagsList Parser() {
  TfrxHTMLTagsList p;
  p.SetDefaults(Black, 12, TFontStyles());
  return p;
}

// One character per state: "*" for a change mark, "." for none.
std::string Marks(const TfrxHTMLTags* Line) {
  std::string s;
  for (Integer i = 0; i < Line->Count(); ++i) s += Line->Items(i)->Default ? '.' : '*';
  return s;
}

// The style letters (b, i, u, s; "-" for none) of every state.
std::string Styles(const TfrxHTMLTags* Line) {
  std::string s;
  for (Integer i = 0; i < Line->Count(); ++i) {
    const TFontStyles st = Line->Items(i)->Style;
    std::string c;
    if (st.Contains(fsBold)) c += 'b';
    if (st.Contains(fsItalic)) c += 'i';
    if (st.Contains(fsUnderline)) c += 'u';
    if (st.Contains(fsStrikeOut)) c += 's';
    s += c.empty() ? "-" : c;
    s += ' ';
  }
  return s;
}

TEST(TextTagsTest, TagsAreRemovedAndTheirStatesRecorded) {
  const struct {
    const char16_t* In;
    const char16_t* Out;
    const char* Marks;
    const char* Styles;
  } cases[] = {
      {u"<b>x</b>y", u"xy", "**", "b - "},
      {u"<B>x</B>y", u"xy", "**", "b - "},
      {u"a<i>b<u>c</u></i>d", u"abcd", ".***", "- i iu - "},
      {u"<strike>s</strike>t", u"st", "**", "s - "},
      {u"<STRIKE>S</STRIKE>", u"S", "*", "s "},
      {u"no tags", u"no tags", ".......", "- - - - - - - "},
      // Not tags: kept as text, character by character.
      {u"<xyz>", u"<xyz>", ".....", "- - - - - "},
      {u"a<b", u"a<b", "...", "- - - "},
      {u"<q>", u"<q>", "...", "- - - "},
      {u"<font color=\"red\">r", u"<font color=\"red\">r", "...................", nullptr},
      // A line made only of tags is one space.
      {u"<b></b>", u" ", ".", "- "},
      {u"", u" ", ".", "- "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Marks));
    TfrxHTMLTagsList p = Parser();
    String s = c.In;
    p.ExpandHTMLTags(s);
    EXPECT_EQ(s, String(c.Out));
    ASSERT_EQ(p.Count(), 1);
    EXPECT_EQ(Marks(p.Items(0)), c.Marks);
    if (c.Styles) {
      EXPECT_EQ(Styles(p.Items(0)), c.Styles);
    }
  }
}

TEST(TextTagsTest, ColoursSizesOffsetsAndNoWrap) {
  TfrxHTMLTagsList p = Parser();
  String s = u"<font color=\"#FF0000\">r</font><font color=blue>b</font>"
             u"H<sub>2</sub>x<sup>3</sup><nowrap>n m</nowrap>";
  p.ExpandHTMLTags(s);
  EXPECT_EQ(s, u"rbH2x3n m");
  const TfrxHTMLTags* l = p.Items(0);
  EXPECT_EQ(l->Items(0)->Color, clRed);  // RRGGBB becomes the platform's BBGGRR
  EXPECT_EQ(l->Items(1)->Color, clBlue);  // a colour name, through clBlue
  EXPECT_EQ(l->Items(2)->Color, Black);
  // Subscript and superscript: two thirds of the default size, the subscript lowered.
  EXPECT_EQ(l->Items(3)->Size, 8);
  EXPECT_EQ(l->Items(3)->AddY, 1);
  EXPECT_TRUE(l->Items(3)->Small);
  EXPECT_EQ(l->Items(4)->Size, 12);
  EXPECT_FALSE(l->Items(4)->Small);
  EXPECT_EQ(l->Items(5)->Size, 8);
  EXPECT_EQ(l->Items(5)->AddY, 0);
  for (Integer i = 6; i <= 8; ++i) EXPECT_TRUE(l->Items(i)->DontWRAP) << i;
  EXPECT_FALSE(l->Items(5)->DontWRAP);
  // The small size is the default size over 1.5, rounded.
  for (const auto& [def, small] : std::vector<std::pair<Integer, Integer>>{{9, 6}, {15, 10}, {16, 11}}) {
    TfrxHTMLTagsList q;
    q.SetDefaults(Black, def, TFontStyles());
    String t = u"<sup>x";
    q.ExpandHTMLTags(t);
    EXPECT_EQ(q.Items(0)->Items(0)->Size, small) << def;
  }
}

TEST(TextTagsTest, PositionsCountFromTheParsersStart) {
  TfrxHTMLTagsList p = Parser();
  String s = u"<b>ab</b>c";
  p.ExpandHTMLTags(s);
  const TfrxHTMLTags* l = p.Items(0);
  EXPECT_EQ(l->Items(0)->Position, 4);  // after "<b>" at the start of the first line
  EXPECT_EQ(l->Items(1)->Position, 5);
  EXPECT_EQ(l->Items(2)->Position, 10);
  EXPECT_EQ(p.Position(), 11);
  // Without SetDefaults positions count from 0, as the HTML export reads them.
  TfrxHTMLTagsList raw;
  String t = u"<i>z";
  raw.ExpandHTMLTags(t);
  EXPECT_EQ(raw.Items(0)->Items(0)->Position, 3);
}

TEST(TextTagsTest, StateCarriesOverLines) {
  TfrxHTMLTagsList p = Parser();
  String a = u"x<b>y";
  p.StartLine();
  p.ExpandHTMLTags(a);
  String b = u"zw</b>v";
  p.StartLine();
  p.ExpandHTMLTags(b);
  ASSERT_EQ(p.Count(), 2);
  EXPECT_EQ(Styles(p.Items(1)), "b b - ");
  // The first character of the second line is no change: it continues the bold of the line
  // before.
  EXPECT_EQ(Marks(p.Items(1)), "..*");
}

TEST(TextTagsTest, WithTagsOffEverythingIsText) {
  TfrxHTMLTagsList p = Parser();
  p.SetAllowTags(false);
  String s = u"<b>x</b>";
  p.ExpandHTMLTags(s);
  EXPECT_EQ(s, u"<b>x</b>");
  EXPECT_EQ(Marks(p.Items(0)), "........");
  // Each character has the defaults and its own place; a further line and an empty one (a
  // space) go on counting.
  String more = u"a<i>", none;
  p.StartLine();
  p.ExpandHTMLTags(more);
  p.StartLine();
  p.ExpandHTMLTags(none);
  EXPECT_EQ(none, u" ");
  ASSERT_EQ(p.Count(), 3);
  EXPECT_EQ(Styles(p.Items(1)), "- - - - ");
  Integer expected = 0;
  for (Integer l = 0; l < p.Count(); ++l)
    for (Integer i = 0; i < p.Items(l)->Count(); ++i) {
      const TfrxHTMLTag* t = p.Items(l)->Items(i);
      EXPECT_EQ(t->Position, l == 2 ? 13 : ++expected) << l << ' ' << i;
      EXPECT_EQ(t->Size, 12);
      EXPECT_EQ(t->Color, Black);
      EXPECT_TRUE(t->Default);
      EXPECT_FALSE(t->Small || t->DontWRAP || t->AddY);
    }
  EXPECT_EQ(p.Position(), 13);
}

// A colour written with digits that are not hexadecimal is text: the layout goes on instead of
// failing on the memo's content.
TEST(TextTagsTest, ColourWithBadDigitsIsText) {
  for (const char16_t* in : {u"<font color=\"#GG0000\">x", u"<font color=\"#\">x",
                             u"<font color=\"#1234567890\">x", u"<font color=nosuch>x",
                             u"<font color=>x"}) {
    TfrxHTMLTagsList p = Parser();
    String s = in;
    EXPECT_NO_THROW(p.ExpandHTMLTags(s));
    EXPECT_EQ(s, String(in));
    EXPECT_EQ(p.Items(0)->Items(Integer(s.size()) - 1)->Color, Black);
  }
}

TEST(TextTagsTest, SplittingALine) {
  TfrxHTMLTagsList p = Parser();
  String s = u"ab cd";
  p.ExpandHTMLTags(s);
  p.SplitLine(3, false);
  ASSERT_EQ(p.Count(), 2);
  EXPECT_EQ(p.Items(0)->Count(), 3);
  ASSERT_EQ(p.Items(1)->Count(), 2);
  // The new line's first state (no change) remembers the break: the position of the space.
  EXPECT_EQ(p.Items(1)->Items(0)->Position, 3);
  // A hyphen added at the break gets a state of its own, a copy of the last one kept.
  p.SplitLine(1, true);
  ASSERT_EQ(p.Count(), 3);
  EXPECT_EQ(p.Items(1)->Count(), 2);
  EXPECT_EQ(p.Items(1)->Items(1)->Position, p.Items(1)->Items(0)->Position);
  // Nothing to split.
  p.SplitLine(5, false);
  EXPECT_EQ(p.Count(), 3);
  // A change mark at the cut keeps its own state.
  TfrxHTMLTagsList q = Parser();
  String t = u"a <b>b";
  q.ExpandHTMLTags(t);
  q.SplitLine(2, false);
  EXPECT_EQ(q.Items(1)->Items(0)->Position, 6);
  EXPECT_TRUE(q.Items(1)->Items(0)->Style.Contains(fsBold));
}

TEST(TextTagsTest, PreviousStateCrossesLines) {
  TfrxHTMLTagsList p = Parser();
  EXPECT_EQ(p.PreviousState(), nullptr);
  p.AppendState()->Size = 1;
  EXPECT_EQ(p.PreviousState(), nullptr);
  p.AppendState()->Size = 2;
  EXPECT_EQ(p.PreviousState()->Size, 1);
  p.StartLine();
  p.AppendState()->Size = 3;
  EXPECT_EQ(p.PreviousState()->Size, 2);
}

}  // namespace

namespace {

// Cutting a line in one pass gives what cutting it piece by piece gives.
TEST(TextTagsTest, OnePassCutsEqualSuccessiveSplits) {
  const std::vector<std::vector<TfrxLineCut>> plans = {
      {{3, false, false}, {2, true, false}, {1, false, false}},
      {{1, false, false}, {1, false, false}, {9, false, false}, {1, true, false}},
      {{4, true, false}, {20, false, false}, {2, false, false}},
      {{0, false, false}, {5, false, false}},
  };
  for (const auto& plan : plans) {
    TfrxHTMLTagsList a = Parser(), b = Parser();
    String s1 = u"ab <b>cd</b> efg <i>hij</i> klmn", s2 = s1;
    a.ExpandHTMLTags(s1);
    b.ExpandHTMLTags(s2);
    for (const TfrxLineCut& c : plan) a.SplitLine(c.Count, c.AddBreak);
    b.SplitLastLine(plan);
    ASSERT_EQ(a.Count(), b.Count());
    for (Integer l = 0; l < a.Count(); ++l) {
      ASSERT_EQ(a.Items(l)->Count(), b.Items(l)->Count()) << l;
      for (Integer i = 0; i < a.Items(l)->Count(); ++i) {
        const TfrxHTMLTag *x = a.Items(l)->Items(i), *y = b.Items(l)->Items(i);
        EXPECT_EQ(x->Position, y->Position);
        EXPECT_EQ(x->Style, y->Style);
        EXPECT_EQ(x->Default, y->Default);
      }
    }
  }
  // Keeping the position: the new line's first state stays its own.
  TfrxHTMLTagsList p = Parser();
  String s = u"abcdef";
  p.ExpandHTMLTags(s);
  p.SplitLastLine({{4, false, true}});
  EXPECT_EQ(p.Items(1)->Items(0)->Position, 5);
}

}  // namespace
