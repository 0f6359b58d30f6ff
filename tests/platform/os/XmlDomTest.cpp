// The XML DOM automation server reached by name: the tree it answers through late-bound calls,
// hostile documents refused or bounded, xmllint agreeing on well-formedness, and a bounded run
// of random and damaged documents.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

#include "platform/os/XmlDom.h"
#include "platform/rtl/CodePages.h"
#include "tests/support/FuzzInputs.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using TestSupport::ErrorOf;

class XmlDom : public ::testing::Test {
 protected:
  void SetUp() override { InitXmlDomServer(); }
  void TearDown() override { DoneXmlDomServer(); }
};

fs::path XmlFixture(const std::string& Name) { return TestSupport::SourcePath("tests/platform/os/fixtures/xmldom/" + Name); }

std::string Str(const Variant& Node, const String& Member) { return UTF8Encode(VarToStr(OleGet(Node, Member))); }
Integer Int(const Variant& Node, const String& Member) { return OleGet(Node, Member).AsInteger(); }
Variant Item(const Variant& List, Integer I) { return OleGet(List, u"item", {Variant(I)}); }

struct TLoaded {
  Variant Doc;
  bool Ok;
  Integer Code, Line;
};

TLoaded Load(const fs::path& File) {
  TLoaded r{CreateAutomationObject(u"Microsoft.XMLDOM"), false, 0, 0};
  r.Ok = OleGet(r.Doc, u"load", {Variant(UTF8Decode(File.string()))}).AsBoolean();
  const Variant e = OleGet(r.Doc, u"parseError");
  r.Code = Int(e, u"errorCode");
  r.Line = Int(e, u"line");
  return r;
}

// The element's child element named Name.
Variant Child(const Variant& Node, const std::string& Name) {
  const Variant kids = OleGet(Node, u"childNodes");
  for (Integer i = 0; i < Int(kids, u"length"); ++i)
    if (Str(Item(kids, i), u"nodeName") == Name) return Item(kids, i);
  ADD_FAILURE() << "no child " << Name;
  return Variant();
}

// Walks the whole tree through the object model and checks what must hold of every node:
// an element's text is its children's texts joined, counts match the items, only elements
// have attributes. Returns the number of nodes seen.
size_t Walk(const Variant& Node, std::string* AllText) {
  const Integer type = Int(Node, u"nodeType");
  const Variant kids = OleGet(Node, u"childNodes");
  const Integer n = Int(kids, u"length");
  EXPECT_EQ(OleGet(Node, u"hasChildNodes").AsBoolean(), n > 0);
  const Variant attributes = OleGet(Node, u"attributes");
  EXPECT_EQ(VarType(attributes) == varDispatch, type == XmlNodeElement);
  size_t count = 1;
  if (type == XmlNodeElement)
    for (Integer k = 0; k < Int(attributes, u"length"); ++k) {
      const Variant a = Item(attributes, k);
      EXPECT_EQ(Int(a, u"nodeType"), XmlNodeAttribute);
      *AllText += Str(a, u"text");
      ++count;
    }
  std::string joined;
  for (Integer i = 0; i < n; ++i) {
    const Variant k = Item(kids, i);
    joined += Str(k, u"text");
    count += Walk(k, AllText);
  }
  if (type == XmlNodeText) {
    EXPECT_EQ(Str(Node, u"nodeName"), "#text");
    *AllText += Str(Node, u"text");
  } else {
    EXPECT_EQ(Str(Node, u"text"), joined);
  }
  return count;
}

// A well-formed document of random shape: elements with attributes, text, CDATA, comments and
// references to the internal entity e.
std::string Tree(FuzzInputs::TFuzzRandom& Rnd, int Depth) {
  static const char* const Texts[] = {"x", "\xD8\xA8\xD9\x86", "&amp;&lt;", "  ", "\n", "&e;", "<![CDATA[<&>]]>",
                                      "<!-- c -->", "&#1576;"};
  const std::string name = std::string(1, char('a' + Rnd.Below(3)));
  std::string s = "<" + name;
  for (size_t i = 0, n = Rnd.Below(3); i < n; ++i)
    s += " " + std::string(1, char('p' + i)) + "=\"" + Texts[Rnd.Below(3)] + "\"";
  s += ">";
  for (size_t i = 0, n = Depth < 6 ? Rnd.Below(5) : 0; i < n; ++i)
    s += Rnd.Below(2) ? Tree(Rnd, Depth + 1) : std::string(Texts[Rnd.Below(std::size(Texts))]);
  return s + "</" + name + ">";
}

}  // namespace

TEST_F(XmlDom, AnswersTheTreeThroughLateBoundCalls) {
  const TLoaded d = Load(XmlFixture("good.xml"));
  ASSERT_TRUE(d.Ok) << d.Code << " on line " << d.Line;
  EXPECT_EQ(d.Code, 0);
  const Variant root = OleGet(d.Doc, u"documentElement");
  EXPECT_EQ(Str(root, u"nodeName"), "list");
  EXPECT_EQ(Int(root, u"nodeType"), XmlNodeElement);
  // The comment and the blank layout between elements are no nodes.
  const Variant items = OleGet(root, u"childNodes");
  ASSERT_EQ(Int(items, u"length"), 2);
  const Variant item = Item(items, 0);
  const Variant attributes = OleGet(item, u"Attributes");  // both spellings reach it
  ASSERT_EQ(Int(attributes, u"Length"), 2);
  EXPECT_EQ(Str(Item(attributes, 0), u"nodeName"), "code");
  EXPECT_EQ(Str(Item(attributes, 0), u"text"), "۱۲");
  EXPECT_EQ(Str(Item(attributes, 1), u"text"), "شرکت & پسران") << "the document's own entity, expanded";
  EXPECT_EQ(Str(Child(item, "title"), u"text"), "کتاب <نو>");
  EXPECT_EQ(Str(Child(item, "note"), u"text"), "a <b> c شرکت") << "CDATA and text are one text node";
  EXPECT_EQ(Int(OleGet(Child(item, "note"), u"childNodes"), u"length"), 1);
  EXPECT_EQ(Str(Child(item, "blank"), u"text"), "  ") << "a leaf's blank text is its value";
  EXPECT_FALSE(OleGet(Child(item, "empty"), u"hasChildNodes").AsBoolean());
  const Variant text = Item(OleGet(Child(item, "price"), u"childNodes"), 0);
  EXPECT_EQ(Int(text, u"nodeType"), XmlNodeText);
  EXPECT_TRUE(VarIsNull(OleGet(text, u"attributes")));
  std::string all;
  EXPECT_EQ(Walk(root, &all), 15u);

  // Refused calls fail in the automation error form.
  EXPECT_NE(ErrorOf([&] { Item(items, 2); }).find("OLE error 80070057: item"), std::string::npos);
  EXPECT_NE(ErrorOf([&] { OleSet(root, u"nodeName", u"x"); }).find("80070057"), std::string::npos);
  EXPECT_NE(ErrorOf([&] { OleGet(root, u"appendChild"); }).find("Unknown name"), std::string::npos);

  // A failed load leaves no document; nodes of the earlier one stay valid.
  const bool ok = OleGet(d.Doc, u"load", {Variant(UTF8Decode(XmlFixture("broken.xml").string()))}).AsBoolean();
  EXPECT_FALSE(ok);
  EXPECT_TRUE(VarIsNull(OleGet(d.Doc, u"documentElement")));
  EXPECT_EQ(Str(Child(item, "price"), u"text"), "12500");

  const TLoaded w = Load(XmlFixture("windows-1256.xml"));
  ASSERT_TRUE(w.Ok);
  EXPECT_EQ(Str(OleGet(w.Doc, u"documentElement"), u"text"), "بالا");
}

TEST_F(XmlDom, HostileAndMalformedDocumentsAreRefusedOrBounded) {
  struct Case {
    const char* File;
    bool Loads;
    Integer Line;  // of the error, 0: any
  } cases[] = {
      {"broken.xml", false, 2},
      {"duplicate-attribute.xml", false, 2},
      {"deep.xml", false, 1},
      {"billion-laughs.xml", false, 0},
      {"quadratic-blowup.xml", false, 0},
      {"external-entity.xml", false, 3},
      {"network-dtd.xml", false, 3},
      // The external subset is never read, so its reference is inert.
      {"external-parameter-entity.xml", true, 0},
      {"no-such-file.xml", false, 0},
  };
  for (const Case& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    const TLoaded d = Load(XmlFixture(c.File));
    // Bounded: an expansion that ran away would never end (a guard against a hang, far beyond
    // what the slowest machine takes).
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(120)) << c.File;
    EXPECT_EQ(d.Ok, c.Loads) << c.File;
    EXPECT_EQ(d.Code != 0, !c.Loads) << c.File;
    if (c.Line) {
      EXPECT_EQ(d.Line, c.Line) << c.File;
    }
    if (d.Ok) {
      std::string all;
      Walk(OleGet(d.Doc, u"documentElement"), &all);
      EXPECT_EQ(all.find("root:"), std::string::npos) << c.File;
    }
  }
}

TEST_F(XmlDom, XmllintAgreesOnWellFormedness) {
  REQUIRE_TOOLS("xmllint");
  // The documents whose only question is well-formedness (the hostile ones are refused on
  // purpose where xmllint, not expanding entities, accepts them).
  for (const char* f : {"good.xml", "windows-1256.xml", "broken.xml", "duplicate-attribute.xml", "deep.xml",
                        "billion-laughs.xml", "external-parameter-entity.xml"}) {
    const std::string cmd = "xmllint --noout --nonet '" + XmlFixture(f).string() + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()) == 0, Load(XmlFixture(f)).Ok) << f;
  }
}

TEST_F(XmlDom, RandomAndDamagedDocuments) {
  std::vector<std::string> seeds;
  for (const char* f : {"good.xml", "windows-1256.xml", "billion-laughs.xml", "external-entity.xml"})
    seeds.push_back(TestSupport::ReadFile(XmlFixture(f)));
  FuzzInputs::TFuzzMutator mutate(seeds, 4301);
  mutate.SetTextShape({"<a>", "</a>"});
  FuzzInputs::TFuzzRandom rnd{43};
  const std::string pieces[] = {"<a>", "</a>", "<b x=\"1\">", "</b>", "text", "&amp;", "&#13;", "<c/>", "\xD8\xA8",
                                "<!-- c -->", "<![CDATA[<>]]>", "\"", "&", "<", "\xFF", "&e;", " ", "\n"};
  TestSupport::TempDir dir;
  const fs::path file = dir / "f.xml";
  const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(4);
  int rounds = 0, loaded = 0;
  while (std::chrono::steady_clock::now() < stop || rounds < 300) {
    std::string x;
    if (rounds % 3 == 1) {
      x = mutate.Next();
    } else if (rounds % 3 == 2) {
      x = "<!DOCTYPE l [<!ENTITY e \"<a>&amp;</a>\">]>" + Tree(rnd, 0);
    } else {
      x = "<!DOCTYPE l [<!ENTITY e \"<a>&amp;</a>\">]><l>";
      for (size_t i = 0, n = rnd.Below(40); i < n; ++i) x += pieces[rnd.Below(std::size(pieces))];
      if (rnd.Below(2)) x += "</l>";
    }
    ++rounds;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << x;
    const TLoaded d = Load(file);
    ASSERT_EQ(d.Ok, d.Code == 0) << x;
    if (!d.Ok) continue;
    ++loaded;
    std::string all;
    Walk(OleGet(d.Doc, u"documentElement"), &all);
    ASSERT_FALSE(testing::Test::HasFailure()) << x;
  }
  EXPECT_GT(loaded, rounds / 4) << "the run reaches the tree walk";
}
