// The rich-text parse tree: tokens and node kinds, searching and editing, the font and colour
// lists, writing back, and hostile input (deep nesting, long parameters, unclosed groups,
// binary junk) that must end in a clear error.
#include <gtest/gtest.h>

#include <random>

#include "report/export/RtfParseTree.h"

namespace {

std::string RoundTrip(const std::string& Text) { return TGmlRtf(Text).Serialize(); }

std::string ErrorOf(const std::string& Text) {
  try {
    TGmlRtf doc(Text);
  } catch (const Exception& e) {
    return e.what();
  }
  return std::string();
}

// Kind letters of the root's nodes in pre-order: G group, T text, C control, N number, S symbol.
std::string Kinds(const std::string& Text) {
  TGmlRtf doc(Text);
  std::string out;
  for (TGmlRtfNode* n : doc.Root()->FindAll("")) {
    if (n == doc.Root()) continue;
    if (dynamic_cast<TGmlRtfGroup*>(n)) out += 'G';
    else if (dynamic_cast<TGmlRtfText*>(n)) out += 'T';
    else if (dynamic_cast<TGmlRtfControl*>(n)) out += 'C';
    else if (dynamic_cast<TGmlRtfNumber*>(n)) out += 'N';
    else if (dynamic_cast<TGmlRtfSymbol*>(n)) out += 'S';
  }
  return out;
}

}  // namespace

TEST(RtfParseTree, NodeKindsAndRoundTrips) {
  struct TCase {
    const char* Text;
    const char* Kinds;
    const char* Back;
  } cases[] = {
      {"{\\rtf1 Hello}", "GCT", "{\\rtf1 Hello}"},
      {"\\par\r\nNext", "CT", "\\par Next"},
      {"\\'e9", "N", "\\'e9"},
      {"\\'E9", "N", "\\'e9"},
      {"\\\\\\{\\}", "SSS", "\\\\\\{\\}"},
      {"\\~\\-\\*", "SSS", "\\~\\-\\*"},
      {"\\'zz", "ST", "\\'zz"},
      {"{\\b bold}{\\i0 x}", "GCTGCT", "{\\b bold}{\\i0 x}"},
      {"\\li-120 a", "CT", "\\li-120 a"},
      {"\\fs24\\b0", "CC", "\\fs24\\b0"},
      // A sign without digits is text, not dropped.
      {"\\par-x", "CT", "\\par -x"},
      {"\\par+3", "CT", "\\par +3"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(Kinds(c.Text), c.Kinds);
    EXPECT_EQ(RoundTrip(c.Text), c.Back);
  }
  // Text runs keep every other byte, NUL and high bytes included.
  const std::string binary("a\0b\xff", 4);
  EXPECT_EQ(RoundTrip(binary), binary);
}

TEST(RtfParseTree, ControlWords) {
  TGmlRtf doc("{\\rtf1 Hello}");
  auto* g = dynamic_cast<TGmlRtfGroup*>(doc.Root()->Node(0));
  ASSERT_TRUE(g);
  auto* w = dynamic_cast<TGmlRtfControl*>(g->Node(0));
  ASSERT_TRUE(w);
  EXPECT_EQ(w->Header(), "rtf");
  EXPECT_EQ(w->Value(), 1);
  EXPECT_EQ(g->Node(1)->Body(), "Hello");
  EXPECT_EQ(g->Node(2), nullptr);
  EXPECT_EQ(g->Node(-1), nullptr);

  TGmlRtf plain("\\par");
  auto* p = dynamic_cast<TGmlRtfControl*>(plain.Root()->Node(0));
  EXPECT_FALSE(p->HasValue());
  try {
    (void)p->Value();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "RTF control word doesn't have a value");
  }
  p->SetValue(-5);
  EXPECT_EQ(plain.Serialize(), "\\par-5");

  // 40 letters: a 32-letter word and 8 letters of text.
  const std::string letters(40, 'x');
  TGmlRtf lng("\\" + letters);
  EXPECT_EQ(lng.Root()->Node(0)->Header(), std::string(32, 'x'));
  EXPECT_EQ(lng.Root()->Node(1)->Body(), std::string(8, 'x'));
  // 12 digits: a 10-digit parameter that does not fit is an error; a fitting one then text.
  EXPECT_NE(ErrorOf("\\fs999999999999").find("outside the 32-bit range"), std::string::npos);
  TGmlRtf digits("\\fs0000000000123");
  EXPECT_EQ(dynamic_cast<TGmlRtfControl*>(digits.Root()->Node(0))->Value(), 0);
  EXPECT_EQ(digits.Root()->Node(1)->Body(), "123");
  EXPECT_EQ(dynamic_cast<TGmlRtfControl*>(TGmlRtf("\\li-2147483648").Root()->Node(0))->Value(), INT32_MIN);
  EXPECT_NE(ErrorOf("\\li2147483648").find("\\li has the parameter 2147483648"), std::string::npos);
}

TEST(RtfParseTree, EmptyGroupsAndShortTexts) {
  // An empty group is a group: the text after it is kept.
  EXPECT_EQ(Kinds("{}after"), "GT");
  EXPECT_EQ(RoundTrip("{\\b{}x}"), "{\\b{}x}");
  // One character parses; no text is an empty root.
  EXPECT_EQ(RoundTrip("x"), "x");
  EXPECT_EQ(Kinds("x"), "T");
  TGmlRtf empty("");
  EXPECT_TRUE(empty.Root()->Empty());
  EXPECT_EQ(empty.Serialize(), "");
  EXPECT_EQ(empty.FontsCount(), 0);
}

TEST(RtfParseTree, FindSelectRemove) {
  TGmlRtf doc("{\\rtf1{\\b a\\par b}\\par c\\f1 d}");
  TGmlRtfNode* top = doc.Root()->Node(0);
  TGmlRtfNode* par = doc.Root()->Find("par");
  ASSERT_TRUE(par);
  EXPECT_EQ(par->Parent(), top->Node(1));
  EXPECT_EQ(par->SelfSubIndex(), 2);
  EXPECT_EQ(doc.Root()->SelfSubIndex(), -1);
  EXPECT_EQ(doc.Root()->Find("none"), nullptr);
  // Find leaves the node itself out, FindAll includes it.
  EXPECT_EQ(par->Find("par"), nullptr);
  EXPECT_EQ(par->FindAll("par").size(), 1u);
  EXPECT_EQ(doc.Root()->FindAll("par").size(), 2u);
  EXPECT_EQ(doc.Root()->FindAll("par", 1).size(), 1u);
  EXPECT_EQ(doc.Root()->FindAll("").size(), 12u);

  TGmlNodeList tail = top->Select(2, -1);
  ASSERT_EQ(tail.size(), 4u);
  std::string s;
  TGmlRtfNode::SerializeList(s, tail);
  EXPECT_EQ(s, "\\par c\\f1 d");
  for (auto [a, b] : {std::pair{-1, 0}, {2, 1}, {0, 9}}) {
    try {
      top->Select(a, b);
      FAIL();
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()), "Invalid range of subnodes [" + std::to_string(a) + ", " + std::to_string(b) + "]");
    }
  }
  std::string out;
  EXPECT_THROW(top->SerializeSubNodes(out, 3, 1), Exception);

  for (TGmlRtfNode* p : doc.Root()->FindAll("par")) p->Remove(true);
  // The space after a removed word was its delimiter, not text.
  EXPECT_EQ(doc.Serialize(), "{\\rtf1{\\b ab}c\\f1 d}");
  auto kept = doc.Root()->Find("f")->Remove(false);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->Parent(), nullptr);
  EXPECT_EQ(doc.Serialize(), "{\\rtf1{\\b ab}cd}");
  // Overwritten header and body are written instead of the slice.
  doc.Root()->Find("b")->SetHeader("i");
  EXPECT_EQ(doc.Serialize(), "{\\rtf1{\\i ab}cd}");
}

TEST(RtfParseTree, DocumentAccess) {
  TGmlRtf doc("{abc}");
  EXPECT_EQ(doc.Length(), 5);
  EXPECT_EQ(doc.Char(1), 'a');
  try {
    doc.Char(5);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "The specified index 5 is out of bounds [0, 4]");
  }
  EXPECT_EQ(doc.Copy(1, 3), "abc");
  EXPECT_EQ(doc.Copy(3, 10), "c}");
  EXPECT_EQ(doc.Copy(2, 0), "");
  EXPECT_EQ(doc.Copy(9, 1), "");
  TMemoryStream m;
  doc.Serialize(&m);
  EXPECT_EQ(m.Size(), 5);
}

TEST(RtfParseTree, FontAndColourLists) {
  const std::string text =
      "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset178 Tahoma;}\\par{\\f3\\fnil Arial;}}"
      "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\\pard x}";
  TGmlRtf doc(text);
  ASSERT_EQ(doc.FontsCount(), 2);
  EXPECT_EQ(doc.Font(0)->Index(), 0);
  EXPECT_EQ(doc.Font(0)->Charset(), 178);
  EXPECT_EQ(doc.Font(0)->Name(), "Tahoma");
  EXPECT_EQ(doc.Font(1)->Index(), 3);
  EXPECT_EQ(doc.Font(1)->Charset(), 0);
  EXPECT_EQ(doc.Font(1)->Name(), "Arial");
  EXPECT_EQ(doc.Font(2), nullptr);
  ASSERT_EQ(doc.ColorsCount(), 2);
  EXPECT_EQ(doc.Color(0)->Serialize(), "\\red255\\green0\\blue0");
  EXPECT_EQ(doc.Color(1)->Serialize(), "\\red0\\green0\\blue255");
  EXPECT_EQ(doc.Color(-1), nullptr);
  // Every text after a control word is set off by a space, the table's semicolons too.
  EXPECT_EQ(doc.Serialize(),
            "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset178 Tahoma;}\\par{\\f3\\fnil Arial;}}"
            "{\\colortbl ;\\red255\\green0\\blue0 ;\\red0\\green0\\blue255 ;}\\pard x}");

  TGmlRtf one("{\\colortbl;\\red255\\green0\\blue0;}");
  ASSERT_EQ(one.ColorsCount(), 1);
  EXPECT_EQ(one.Color(0)->R->Value(), 255);

  for (const char* bad : {"{\\colortbl;\\red255\\green0;}", "{\\colortbl;\\red1\\red2\\green3\\blue4;}",
                          "{\\colortbl;\\red\\green0\\blue0;}"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(ErrorOf(bad), "Invalid RTF color table");
  }
}

TEST(RtfParseTree, HostileTextGivesClearErrors) {
  EXPECT_EQ(ErrorOf(std::string(401, '{') + std::string(401, '}')),
            "RTF groups are nested more than 400 deep at offset 400");
  EXPECT_EQ(ErrorOf(std::string(400, '{') + std::string(400, '}')), "");
  EXPECT_EQ(ErrorOf("{\\rtf1 {\\b abc}"), "RTF group opened at offset 0 is not closed");
  EXPECT_EQ(ErrorOf("{a}}b"), "RTF text has a closing brace without an opening one at offset 3");
  EXPECT_EQ(ErrorOf("abc\\"), "RTF text ends with a lone backslash at offset 3");
  // A million unclosed groups and a million-digit parameter end in an error, not a crash.
  EXPECT_NE(ErrorOf(std::string(1000000, '{')), "");
  EXPECT_EQ(ErrorOf("\\fs" + std::string(1000000, '9')).substr(0, 14), "RTF control wo");
}

TEST(RtfParseTree, BoundedFuzzNeverCrashes) {
  std::mt19937 rng(20261213);
  const std::string pieces[] = {"{", "}", "\\", "\\par ", "\\'e9", "\\'", "\\f", "-", "12", "9999999999",
                                "\\colortbl;", "\\red", "\\green", "\\blue", "\\fonttbl", ";", "a", "\r\n",
                                std::string(1, '\0'), "\xff", "\\u1601?", " "};
  int parsed = 0, refused = 0;
  for (int round = 0; round < 4000; ++round) {
    std::string text;
    const int n = int(rng() % 40);
    for (int i = 0; i < n; ++i) text += pieces[rng() % std::size(pieces)];
    try {
      TGmlRtf doc(text);
      const std::string back = doc.Serialize();
      // What was written parses again to the same text.
      EXPECT_EQ(TGmlRtf(back).Serialize(), back) << text;
      ++parsed;
    } catch (const Exception& e) {
      EXPECT_GT(std::string(e.what()).size(), 10u);
      ++refused;
    }
  }
  EXPECT_GT(parsed, 100);
  EXPECT_GT(refused, 100);
}
