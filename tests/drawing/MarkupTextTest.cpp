/*
 * Checks the functions that strip, encode, decode, search and mark markup text, and those that
 * read and change CONTROL elements inside it. The converting functions write into a String passed
 * by reference, so the tests hand them a variable and compare it afterwards. Search positions are
 * one-based, with 0 for not found. The tests share no state; within the control test, later steps
 * work on copies of one sample text. The last test feeds broken and oversized input through the
 * main functions.
 */
#include <gtest/gtest.h>

#include "drawing/MarkupText.h"
#include "platform/rtl/CodePages.h"

namespace {

using Fn = void (*)(const String&, String&);

// Lets functions that return through a reference sit in a table and be compared as a value.
String Apply(Fn F, const String& Text) {
  String r;
  F(Text, r);
  return r;
}

}  // namespace

// Broken markup has fixed results too: a lone < at the end stays, while an unclosed tag is dropped
// up to the end of the text. Decoding is a single pass, so &amp;lt; gives &lt; and not <.
TEST(MarkupText, ConversionTable) {
  struct Case {
    Fn F;
    const char16_t* Text;
    const char16_t* Expected;
  } cases[] = {
      {HTMLToPlainText, u"one<BR>two", u"one\r\ntwo"},
      {HTMLToPlainText, u"a<hr>b<br>", u"a\r\nb\r\n"},
      {HTMLToPlainText, u"<B>فاکتور</B> <i>شماره</i> ۱۲", u"فاکتور شماره ۱۲"},
      {HTMLToPlainText, u"a > b", u"a > b"},
      {HTMLToPlainText, u"text ends <", u"text ends <"},
      {HTMLToPlainText, u"<b>x</b> and <unclosed", u"x and <unclosed"},
      {HTMLStripTags, u"a<b>b</b>c", u"abc"},
      {HTMLStripTags, u"x>y<z>w", u"x>yw"},
      {HTMLStripTags, u"", u""},
      {HTMLStripMarkers, u"total <#AMOUNT> due", u"total #AMOUNT due"},
      {HTMLStripMarkers, u"<#a><#b", u"#a#b"},
      {HTMLEncodeEntities, u"a<b> & \"c\"", u"a&lt;b&gt; &amp; &quot;c&quot;"},
      {HTMLEncodeEntities, u"été © €", u"&eacute;t&eacute; &copy; &euro;"},
      // Text that looks like the encoder's own intermediate form stays as typed.
      {HTMLEncodeEntities, u"*amp;", u"*amp;"},
      {HTMLEncodeEntities, u"ãõ ریال", u"ãõ ریال"},
      {HTMLDecodeEntities, u"&lt;b&gt; &amp; &quot;", u"<b> & \""},
      {HTMLDecodeEntities, u"&Eacute;t&eacute;", u"Été"},
      {HTMLDecodeEntities, u"&amp;lt;", u"&lt;"},
      {HTMLDecodeEntities, u"&unknown; & &", u"&unknown; & &"},
      {HTMLEncodeSpaces, u"a b  c", u"a&nbsp;b&nbsp;&nbsp;c"},
      {HTMLPasswordMask, u"رمز12", u"*****"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Apply(c.F, c.Text), String(c.Expected)) << UTF8Encode(c.Text);
}

TEST(MarkupText, EncodeThenDecodeGivesTheTextBack) {
  // The samples include text that already looks encoded: "a &lt; b" must become "a &amp;lt; b", or
  // decoding would turn it into "a < b".
  for (const char16_t* t : {u"a &lt; b", u"&amp;", u"*amp; <x> \"q\" é€", u"۱۲۳ & ریال"}) {
    String enc, dec;
    HTMLEncodeEntities(t, enc);
    HTMLDecodeEntities(enc, dec);
    EXPECT_EQ(dec, String(t)) << UTF8Encode(t);
  }
}

TEST(MarkupText, EntityTable) {
  EXPECT_EQ(HTMLEntityName(0), u"&eacute;");
  // The character and name lookups use the same zero-based index.
  EXPECT_EQ(HTMLEntityChar(HTMLEntityCodedCount - 1), u'»');
  EXPECT_EQ(HTMLEntityName(HTMLEntityCount - 1), u"&Otilde;");
  EXPECT_EQ(HTMLEntityName(HTMLEntityCount), u"");
}

TEST(MarkupText, SearchAndReplace) {
  EXPECT_EQ(HTMLPosNoCase(u"<br>", u"a<BR>b"), 2);
  EXPECT_EQ(HTMLPosNoCase(u"", u"abc"), 0);
  EXPECT_EQ(HTMLPosNoCase(u"É", u"é"), 0);  // only ASCII letters fold
  // Starts at a value no search returns, so the checks show that the position is written both on a
  // hit and on a miss.
  Integer p = -1;
  EXPECT_EQ(HTMLPosUpperVar(u"<FONT", u"x<font color=red>", p), 2);
  EXPECT_EQ(p, 2);
  EXPECT_EQ(HTMLPosVar(u"z", u"abc", p), 0);
  EXPECT_EQ(p, 0);
  String t = u"a<B>b<b>c";
  // Only the first match is replaced, whatever its case; the later <b> stays.
  EXPECT_TRUE(HTMLReplaceNoCase(u"<b>", u"<I>", t));
  EXPECT_EQ(t, u"a<I>b<b>c");
  EXPECT_FALSE(HTMLReplaceNoCase(u"<u>", u"", t));
  EXPECT_EQ(t, u"a<I>b<b>c");
  String r;
  // The carriage return becomes the <BR> and line feeds are dropped, so the lone \n before c
  // leaves no break.
  HTMLLineBreaksToBR(u"a\r\nb\nc", true, r);
  EXPECT_EQ(r, u"a<BR>bc");
  HTMLLineBreaksToBR(u"a\r\nb", false, r);
  EXPECT_EQ(r, u"ab");
}

TEST(MarkupText, VisibleIndexToPos) {
  struct Case {
    const char16_t* Text;
    // "a<b>c" has two visible characters. Index 2 gives 2, the start of the tag before c, and not
    // 5, where c stands. Index 3, one past the last, gives the length plus one, 6; indexes 0 and 4
    // give 0.
    Integer N, Pos;
  } cases[] = {{u"a<b>c", 1, 1}, {u"a<b>c", 2, 2}, {u"a<b>c", 3, 6}, {u"a<b>c", 4, 0},
               {u"a<b>c", 0, 0}, {u"", 1, 1},      {u"<i>ab</i>", 2, 5}, {u"<i>ab</i>", 3, 10}};
  for (const Case& c : cases) EXPECT_EQ(HTMLVisibleIndexToPos(c.Text, c.N), c.Pos) << UTF8Encode(c.Text) << " " << c.N;
  Integer found = -1;
  // Starting from 1 passes over the match at position 1 and finds AB at 3, since case is ignored
  // here.
  EXPECT_EQ(HTMLFindFrom(u"ab", u"abAB", 1, found, false), 3);
  EXPECT_EQ(found, 3);
  EXPECT_EQ(HTMLFindFrom(u"ab", u"abAB", 1, found, true), 0);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(HTMLFindFrom(u"ab", u"ab", 5, found, false), 0);
}

// Matches do not overlap: "aaaa" holds "aa" at 1 and 3, not at 2. Tags touching a match go inside
// its mark.
TEST(MarkupText, MarkAndUnmarkMatches) {
  struct Case {
    const char16_t* Text;
    const char16_t* Search;
    bool CaseSensitive;
    const char16_t* Expected;
  } cases[] = {
      {u"aaaa", u"aa", true, u"<HI>aa</HI><HI>aa</HI>"},
      {u"x<b>ab</b>", u"ab", true, u"x<HI><b>ab</b></HI>"},
      {u"Abc abc", u"ABC", false, u"<HI>Abc</HI> <HI>abc</HI>"},
      {u"Abc abc", u"ABC", true, u"Abc abc"},
      {u"مبلغ کل مبلغ", u"مبلغ", true, u"<HI>مبلغ</HI> کل <HI>مبلغ</HI>"},
      // Visible angle brackets are escaped so the marks stay the only tags.
      {u"a < b", u"<", true, u"a <HI>&lt;</HI> b"},
      {u"abc", u"", true, u"abc"},
  };
  for (const Case& c : cases) {
    String marked, back;
    HTMLMarkMatches(c.Text, c.Search, u"HI", c.CaseSensitive, marked);
    EXPECT_EQ(marked, String(c.Expected)) << UTF8Encode(c.Text);
    // The tag name is given in lower case on purpose: unmarking must find HI regardless of case,
    // and also turn the escaped brackets back.
    HTMLUnmarkMatches(marked, u"hi", back);
    EXPECT_EQ(back, String(c.Text)) << UTF8Encode(c.Text);
  }
}

TEST(MarkupText, ControlElements) {
  String text =
      u"Qty <CONTROL TYPE=\"EDIT\" ID=\"q\" VALUE=\"3\" WIDTH=\"40\" MAXLEN=\"5\"> "
      u"<control type=\"check\" id=\"c\" value=\"TRUE\" width=\"15\"> "
      u"<CONTROL TYPE=\"RADIO\" ID=\"r1\" VALUE=\"TRUE\" WIDTH=\"15\"> "
      u"<CONTROL TYPE=\"RADIO\" ID=\"r2\" VALUE=\"TRUE\" WIDTH=\"15\"> "
      u"<CONTROL TYPE=\"COMBO\" ID=\"k\" VALUE=\"a &amp; b\" WIDTH=\"60\" PROP=\"x&lt;y\" HEIGHT=\"20\">";
  EXPECT_TRUE(HTMLHasControls(text));
  EXPECT_FALSE(HTMLHasControls(u"<b>no</b>"));

  String type, id, value, width, height, prop, maxlen;
  // The value contains ID= as text, which must not be taken for the ID attribute that follows it.
  // The type comes back in upper case and the value decoded.
  HTMLParseControlTag(u"<CONTROL type=\"edit\" VALUE=\"ID=&quot;z&quot;\" ID=\"e1\" WIDTH=\"9\">", type,
                      id, value, width, height, prop, maxlen);
  EXPECT_EQ(type, u"EDIT");
  EXPECT_EQ(id, u"e1");
  EXPECT_EQ(value, u"ID=\"z\"");
  EXPECT_EQ(width, u"9");
  EXPECT_EQ(height, u"");

  String next;
  HTMLNextEditControlID(text, u"", next);
  EXPECT_EQ(next, u"q");
  // The step from q to k passes the check box and both radio buttons; a combo counts as an edit
  // control.
  HTMLNextEditControlID(text, u"q", next);
  EXPECT_EQ(next, u"k");
  HTMLNextEditControlID(text, u"k", next);
  EXPECT_EQ(next, u"");
  HTMLNextEditControlID(text, u"missing", next);
  EXPECT_EQ(next, u"");

  EXPECT_TRUE(HTMLGetControlValue(text, u"k", value));
  EXPECT_EQ(value, u"a & b");
  EXPECT_FALSE(HTMLGetControlValue(text, u"none", value));
  HTMLGetControlProp(text, u"k", prop);
  EXPECT_EQ(prop, u"x<y");
  EXPECT_EQ(HTMLGetControlMaxLen(text, u"q"), 5);
  EXPECT_EQ(HTMLGetControlMaxLen(text, u"k"), 0);

  String changed = text;
  // Changing a value rebuilds the whole tag with its attributes in a fixed order, so TYPE moves
  // behind WIDTH. The new value is encoded, which keeps its quotes from ending the attribute.
  EXPECT_TRUE(HTMLSetControlValue(changed, u"k", u"\"۲\" & <z>"));
  EXPECT_TRUE(HTMLGetControlValue(changed, u"k", value));
  EXPECT_EQ(value, u"\"۲\" & <z>");
  EXPECT_NE(changed.find(u"<CONTROL ID=\"k\" VALUE=\"&quot;۲&quot; &amp; &lt;z&gt;\" WIDTH=\"60\" "
                         u"TYPE=\"COMBO\" PROP=\"x&lt;y\" HEIGHT=\"20\">"),
            String::npos);
  EXPECT_EQ(changed.substr(0, 4), u"Qty ");
  String same = text;
  EXPECT_FALSE(HTMLSetControlValue(same, u"none", u"1"));
  EXPECT_EQ(same, text);

  String cleared;
  HTMLClearRadioControls(text, cleared);
  EXPECT_TRUE(HTMLGetControlValue(cleared, u"r1", value));
  EXPECT_EQ(value, u"FALSE");
  EXPECT_TRUE(HTMLGetControlValue(cleared, u"r2", value));
  EXPECT_EQ(value, u"FALSE");
  // The check box is also TRUE in the sample and must keep its value.
  EXPECT_TRUE(HTMLGetControlValue(cleared, u"c", value));
  EXPECT_EQ(value, u"TRUE");
}

TEST(MarkupText, HostileInputNeverHangsOrCrashes) {
  String deep;
  for (int i = 0; i < 5000; ++i) deep += u"<b>";
  deep += u"x";
  const String inputs[] = {deep, u"<<<<####>>>>", u"<CONTROL ID=\"", u"<CONTROL ", u"&&&&;;;",
                           String(20000, u'<'), u"<#<#<#", u"<CONTROL ID=\"a\" MAXLEN=\"99999999999999\">"};
  for (const String& s : inputs) {
    String r, id;
    HTMLToPlainText(s, r);
    HTMLStripMarkers(s, r);
    HTMLDecodeEntities(s, r);
    HTMLEncodeEntities(s, r);
    HTMLMarkMatches(s, u"<", u"HI", false, r);
    HTMLNextEditControlID(s, u"", id);
    // The last input does have a control "a", but its MAXLEN is too large for a 32-bit integer and
    // reads as 0.
    EXPECT_EQ(HTMLGetControlMaxLen(s, u"a"), 0);
    // The setter edits its argument in place, so it needs a copy of the constant input.
    String t = s;
    HTMLSetControlValue(t, u"a", u"v");
  }
  String r;
  HTMLToPlainText(deep, r);
  EXPECT_EQ(r, u"x");
}
