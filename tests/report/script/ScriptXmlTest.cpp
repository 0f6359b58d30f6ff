/*
 * Exercises XML escaping, the item tree and the document reader and writer, from single strings up
 * to files on disk. Most document tests stay in memory: Load wraps bytes in a stream and Save
 * returns the bytes written, so a round trip is Load(Back, Save(Doc)). One table of awkward texts
 * is run through three layers in turn: the escape functions alone, attributes set and read on an
 * item, and a whole saved and reloaded document. A failure in one layer but not in the one below
 * shows where the damage happens.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/classes/Streams.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Formatting.h"
#include "report/script/ScriptXml.h"
#include "tests/support/TestSupport.h"

namespace {

// Writing leaves the position at the end, so it is set back to 0 for the reader. Empty input skips
// the write and gives an empty stream.
std::unique_ptr<TMemoryStream> StreamOf(const std::string& Bytes) {
  auto S = std::make_unique<TMemoryStream>();
  if (!Bytes.empty()) S->WriteBuffer(Bytes.data(), Int64(Bytes.size()));
  S->SetPosition(0);
  return S;
}

// Copies the stream's memory by its size, so the position left behind by writing does not matter.
std::string BytesOf(TMemoryStream& S) {
  return std::string(static_cast<const char*>(S.Memory()), size_t(S.Size()));
}

void Load(TfsXMLDocument& Doc, const std::string& Bytes) {
  auto S = StreamOf(Bytes);
  Doc.LoadFromStream(S.get());
}

std::string Save(TfsXMLDocument& Doc) {
  TMemoryStream S;
  Doc.SaveToStream(&S);
  return BytesOf(S);
}

// Texts that must come back unchanged from an attribute value.
const String HostileTexts[] = {
    u"&amp;",
    u"&#65;",
    u"&quot;",
    u"&lt;&gt;&apos;",
    u"a & b && c &",
    u"&#",
    u"&#;",
    u"&#12",
    u"say \"hi\" and 'bye'",
    u"<tag attr=\"v\">x</tag>",
    u"line1\r\nline2\nline3\r",
    String(u"\x01\x02\t\x0B\x0C\x1B\x1F", 7),
    String(u"nul\0inside", 10),
    u"مبلغ کل: ۱۲۳٬۴۵۶ ریال",
    u"فاکتور \"فروش\" & <خدمات>",
    u"😀 emoji",
    String(1, Char(0xD800)) + u"lone" + String(1, Char(0xDC00)),
    u" leading and trailing blanks ",
    u"/",
    u"x=\"1\" y=\"2\"",
    u"",
};

}  // namespace

// A surrogate without its partner has no valid UTF-8 form, so 0xDC00 becomes its decimal value,
// 56320. The paired surrogates of the emoji pass through unchanged.
TEST(ScriptXMLEscape, ReplacesMarkupAndLineEndsByReferences) {
  const struct {
    String In;
    String Out;
  } Cases[] = {
      {u"a\"b", u"a&#34;b"},
      {u"<>", u"&#60;&#62;"},
      {u"\r\n", u"&#13;&#10;"},
      // "&" is always escaped, so texts that look like references survive a round trip.
      {u"a&b", u"a&#38;b"},
      {u"&quot;", u"&#38;quot;"},
      {u"&#65;", u"&#38;#65;"},
      {u"tab\there", u"tab\there"},
      {u"فارسی", u"فارسی"},
      {u"😀", u"😀"},
      {String(1, Char(0xDC00)), u"&#56320;"},
  };
  for (const auto& C : Cases) EXPECT_EQ(ScriptXMLEscape(C.In), C.Out) << UTF8Encode(C.In);
}

// Whatever is not decoded must come back letter for letter, without an error. 128512 lies above
// 0xFFFF and therefore becomes two UTF-16 units; 99999999999 is beyond both Unicode and 32 bits
// and stays as text.
TEST(ScriptXMLUnescape, DecodesNumericReferencesAndQuot) {
  const struct {
    String In;
    String Out;
  } Cases[] = {
      {u"&#65;", u"A"},
      {u"&#60;&#62;", u"<>"},
      {u"x&quot;y", u"x\"y"},
      {u"&amp;", u"&amp;"},        // other entities are not ours
      {u"&#12", u"&#12"},          // no semicolon
      {u"&#x41;", u"&#x41;"},      // not decimal
      {u"&#99999999999;", u"&#99999999999;"},
      {u"&#128512;", u"😀"},
      {u"&#0;", u"&#0;"},          // a NUL would cut the text short
      {u"a&", u"a&"},
      {u"&", u"&"},
      {u"", u""},
  };
  for (const auto& C : Cases) EXPECT_EQ(ScriptXMLUnescape(C.In), C.Out) << UTF8Encode(C.In);
}

// Unescaping has to be a single pass: "&#65;" is escaped to "&#38;#65;" and must return as
// "&#65;", not be decoded a second time to "A".
TEST(ScriptXMLEscape, RoundTripsHostileTexts) {
  for (const String& T : HostileTexts)
    EXPECT_EQ(ScriptXMLUnescape(ScriptXMLEscape(T)), T) << UTF8Encode(T);
}

TEST(TfsXMLItem, PropertiesAreFoundByNameIgnoringCase) {
  TfsXMLItem I;
  I.SetText(u"text=\"&#60;&#62;\" pos=\"1:2\"");
  EXPECT_EQ(I.GetProp(u"text"), u"<>");
  EXPECT_EQ(I.GetProp(u"TEXT"), u"<>");
  EXPECT_EQ(I.GetProp(u"pos"), u"1:2");
  EXPECT_EQ(I.GetProp(u"po"), u"");  // the name must be followed by ="
  EXPECT_TRUE(I.PropExists(u"Pos"));
  EXPECT_FALSE(I.PropExists(u"os"));  // must start at a blank or the start

  // The wanted name is the tail of a longer one here; a plain substring search would wrongly
  // return "1".
  TfsXMLItem J;
  J.SetText(u"xpos=\"1\"");
  EXPECT_EQ(J.GetProp(u"pos"), u"");
}

TEST(TfsXMLItem, SetPropReplacesInPlaceOrAppends) {
  TfsXMLItem I;
  I.SetText(u"text=\"a\" pos=\"1:2\" type=\"x\"");
  I.SetProp(u"pos", u"5:6");
  EXPECT_EQ(I.Text(), u"text=\"a\" pos=\"5:6\" type=\"x\"");

  TfsXMLItem E;
  // The first attribute of an empty item gets no blank before it; the one added next is set off by
  // a blank.
  E.SetProp(u"pos", u"5:6");
  EXPECT_EQ(E.Text(), u"pos=\"5:6\"");
  E.SetProp(u"text", u"a\"b");
  EXPECT_EQ(E.Text(), u"pos=\"5:6\" text=\"a&#34;b\"");
  // The lookup ignores case, but the new spelling replaces the old one, and the attribute keeps
  // its place.
  E.SetProp(u"POS", u"7");
  EXPECT_EQ(E.Text(), u"POS=\"7\" text=\"a&#34;b\"");

  // A value such as x="1" y="2" looks like attributes itself. Reading the neighbours on both sides
  // shows that it neither ends early nor hides what follows it.
  for (const String& T : HostileTexts) {
    TfsXMLItem H;
    H.SetProp(u"a", u"before");
    H.SetProp(u"text", T);
    H.SetProp(u"b", u"after");
    EXPECT_EQ(H.GetProp(u"text"), T) << UTF8Encode(T);
    EXPECT_EQ(H.GetProp(u"a"), u"before");
    EXPECT_EQ(H.GetProp(u"b"), u"after");
  }
}

TEST(TfsXMLItem, TreeOperations) {
  TfsXMLItem Root;
  TfsXMLItem* A = Root.Add();
  A->SetName(u"a");
  TfsXMLItem* B = Root.Add();
  B->SetName(u"b");
  EXPECT_EQ(Root.Count(), 2);
  EXPECT_EQ(Root.Find(u"B"), 1);
  EXPECT_EQ(Root.Find(u"c"), -1);
  EXPECT_EQ(Root.IndexOf(B), 1);
  EXPECT_EQ(A->IndexOf(B), -1);  // no children at all

  // FindItem never yields nothing: a missing child is added once.
  TfsXMLItem* Types = Root.FindItem(u"types");
  EXPECT_EQ(Types->Name(), u"types");
  EXPECT_EQ(Root.Count(), 3);
  EXPECT_EQ(Root.FindItem(u"TYPES"), Types);
  EXPECT_EQ(Root.Count(), 3);

  // Moving a child to another parent takes it out of the first one.
  A->AddItem(B);
  EXPECT_EQ(Root.Count(), 2);
  EXPECT_EQ(B->Parent(), A);
  EXPECT_EQ(B->Root(), &Root);

  auto* C = new TfsXMLItem;
  C->SetName(u"c");
  Root.InsertItem(0, C);
  EXPECT_EQ(Root.GetItems(0), C);
  EXPECT_EQ(Root.GetItems(1), A);
  EXPECT_THROW(Root.GetItems(5), EListError);
  TfsXMLItem Stray;
  // With three children the end position is 3, so 4 is out of range. The refusal must come before
  // the item is attached: its parent stays null and the count does not change.
  EXPECT_THROW(Root.InsertItem(4, &Stray), EListError);
  EXPECT_EQ(Stray.Parent(), nullptr);
  EXPECT_EQ(Root.Count(), 3);

  // An ancestor cannot become a child: the tree would have a cycle.
  EXPECT_THROW(B->AddItem(&Root), EInvalidOperation);
  EXPECT_THROW(B->AddItem(A), EInvalidOperation);
  EXPECT_THROW(B->AddItem(B), EInvalidOperation);
  EXPECT_THROW(A->InsertItem(0, A), EInvalidOperation);
  EXPECT_EQ(B->Parent(), A);
  EXPECT_EQ(A->Parent(), &Root);
  EXPECT_EQ(Root.Count(), 3);

  // Destroying a child takes it out of its parent.
  delete C;
  EXPECT_EQ(Root.Count(), 2);
  EXPECT_EQ(Root.GetItems(0), A);

  TfsXMLItem Copy;
  int Tag = 0;
  A->SetData(&Tag);
  A->SetText(u"k=\"v\"");
  // The copy is deep for children: B gets a counterpart of the same name at another address. The
  // data pointer is copied as it is, so both items refer to the same Tag.
  Copy.Assign(A);
  EXPECT_EQ(Copy.Name(), u"a");
  EXPECT_EQ(Copy.GetProp(u"k"), u"v");
  EXPECT_EQ(Copy.Data(), &Tag);
  ASSERT_EQ(Copy.Count(), 1);
  EXPECT_NE(Copy.GetItems(0), B);
  EXPECT_EQ(Copy.GetItems(0)->Name(), u"b");

  Root.Clear();
  EXPECT_EQ(Root.Count(), 0);
}

TEST(TfsXMLDocument, ReadsElementsAttributesAndEmptyElements) {
  TfsXMLDocument Doc;
  Load(Doc, "<?xml version=\"1.0\"?><a><b x=\"1\"/><c/><d y=\"2\" /></a>");
  TfsXMLItem* R = Doc.Root();
  // The header is consumed without becoming an item, so the root is the first real element.
  EXPECT_EQ(R->Name(), u"a");
  ASSERT_EQ(R->Count(), 3);
  EXPECT_EQ(R->GetItems(0)->Name(), u"b");
  EXPECT_EQ(R->GetItems(0)->Text(), u"x=\"1\"");
  EXPECT_EQ(R->GetItems(0)->GetProp(u"X"), u"1");
  EXPECT_EQ(R->GetItems(1)->Name(), u"c");
  EXPECT_EQ(R->GetItems(1)->Count(), 0);
  EXPECT_EQ(R->GetItems(2)->GetProp(u"y"), u"2");
}

TEST(TfsXMLDocument, SkipsCommentsAndCharacterDataAndAcceptsOpenEnd) {
  TfsXMLDocument Doc;
  // The ">" within "a > b" must not end the comment, "--->" closes it despite the extra dash, and
  // "<!---->" is an empty one. The element a is never closed, yet input that stops after a
  // complete tag is accepted; stopping inside a tag or comment is an error.
  Load(Doc,
       "<?xml version=\"1.0\"?>\r\n<!-- head -->\r\n<a>text<b/><!-- a > b --->\n"
       "more text<!----><c/>");
  TfsXMLItem* R = Doc.Root();
  EXPECT_EQ(R->Name(), u"a");
  ASSERT_EQ(R->Count(), 2);
  EXPECT_EQ(R->GetItems(0)->Name(), u"b");
  EXPECT_EQ(R->GetItems(1)->Name(), u"c");
}

TEST(TfsXMLDocument, LeavesTheStreamAfterTheLastTagRead) {
  std::string Data = "<?xml version=\"1.0\"?><a><b/></a>";
  const Int64 End = Int64(Data.size());
  // The trailing bytes give a reader that fetches in blocks something to overshoot. It has to put
  // the position back to just after "</a>", so that a caller can go on reading its own data there.
  Data += std::string(6000, 'z');
  auto S = StreamOf(Data);
  TfsXMLDocument Doc;
  Doc.LoadFromStream(S.get());
  EXPECT_EQ(S->Position(), End);
}

TEST(TfsXMLDocument, WritesOneLineOrIndentedLines) {
  TfsXMLDocument Doc;
  TfsXMLItem* R = Doc.Root();
  R->SetName(u"program");
  TfsXMLItem* V = R->Add();
  V->SetName(u"var");
  V->SetProp(u"text", u"x");
  V->Add()->SetName(u"ident");
  R->Add()->SetName(u"empty");

  EXPECT_EQ(Save(Doc),
            "<?xml version=\"1.0\"?><program><var text=\"x\"><ident/></var><empty/></program>");
  // Indenting is off in a new document, which is why the first save gave a single line without a
  // line end.
  Doc.SetAutoIndent(true);
  EXPECT_EQ(Save(Doc),
            "<?xml version=\"1.0\"?>\r\n<program>\r\n  <var text=\"x\">\r\n    <ident/>\r\n"
            "  </var>\r\n  <empty/>\r\n</program>\r\n");
}

TEST(TfsXMLDocument, RoundTripsHostileAttributeValues) {
  // With indenting on, the blanks and line ends between tags must not turn into items or reach the
  // values, while the line ends inside the values must survive.
  for (bool Indent : {false, true}) {
    TfsXMLDocument Doc;
    Doc.SetAutoIndent(Indent);
    Doc.Root()->SetName(u"program");
    for (const String& T : HostileTexts) {
      TfsXMLItem* I = Doc.Root()->Add();
      I->SetName(u"string");
      I->SetProp(u"text", T);
      I->SetProp(u"pos", u"1:1");
    }
    TfsXMLDocument Back;
    Load(Back, Save(Doc));
    // Stops the test on a mismatch, because the loop uses one index for the items read back and
    // for HostileTexts.
    ASSERT_EQ(Back.Root()->Count(), Doc.Root()->Count());
    for (Integer i = 0; i < Back.Root()->Count(); ++i) {
      EXPECT_EQ(Back.Root()->GetItems(i)->GetProp(u"text"), HostileTexts[i])
          << UTF8Encode(HostileTexts[i]);
      EXPECT_EQ(Back.Root()->GetItems(i)->GetProp(u"pos"), u"1:1");
    }
  }
}

TEST(TfsXMLDocument, BigDocumentsCrossTheBuffers) {
  TfsXMLDocument Doc;
  Doc.Root()->SetName(u"r");
  // Each item takes 21 to 24 bytes once saved, about 70 KB in all. The Persian letters take two
  // bytes each in UTF-8, so a block boundary may also fall within a character.
  for (int i = 0; i < 3000; ++i) Doc.Root()->Add()->SetProp(u"n", IntToStr(i) + u" مقدار");
  for (Integer i = 0; i < 3000; ++i) Doc.Root()->GetItems(i)->SetName(u"i");
  TfsXMLDocument Back;
  Load(Back, Save(Doc));
  ASSERT_EQ(Back.Root()->Count(), 3000);
  EXPECT_EQ(Back.Root()->GetItems(2999)->GetProp(u"n"), u"2999 مقدار");
}

TEST(TfsXMLDocument, MalformedInputRaisesInvalidFileFormat) {
  const char* Cases[] = {
      "",                                          // no header
      "<a/>",                                      // no header
      "just text",                                 // no tag at all
      "<?xml version=\"1.0\"?><a<b/></a>",         // "<" inside a tag
      "<?xml version=\"1.0\"?><a><b x=\"1\"",      // ends inside a tag
      "<?xml version=\"1.0\"?><a></b>",            // end tag of another element
      "<?xml version=\"1.0\"?><a><b></a></b>",     // crossed
      "<?xml version=\"1.0\"?><a><!-- open",       // comment never closed
      "<?xml",                                     // header never closed
  };
  for (const char* C : Cases) {
    // A new document for each case keeps the remains of one failed load out of the next.
    TfsXMLDocument Doc;
    try {
      Load(Doc, C);
      // Records the failure without throwing, so the remaining cases still run.
      ADD_FAILURE() << "accepted: " << C;
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), u"Invalid file format") << C;
    }
  }
}

TEST(TfsXMLDocument, KeepsWhatWasReadBeforeAnError) {
  TfsXMLDocument Doc;
  // "</c>" does not match r, so loading fails once both children are attached. The tree is not
  // rolled back: a caller that catches the exception holds a partial document.
  EXPECT_THROW(Load(Doc, "<?xml version=\"1.0\"?><r><a/><b/></c>"), Exception);
  ASSERT_EQ(Doc.Root()->Count(), 2);
  EXPECT_EQ(Doc.Root()->GetItems(1)->Name(), u"b");
}

TEST(TfsXMLDocument, RefusesAbsurdNestingWithoutCrashing) {
  std::string Deep = "<?xml version=\"1.0\"?>";
  // A reader that recurses for each level could exhaust the stack here, which no handler could
  // catch; the refusal has to be an ordinary exception.
  for (int i = 0; i < 100000; ++i) Deep += "<a>";
  TfsXMLDocument Doc;
  EXPECT_THROW(Load(Doc, Deep), Exception);

  // A document nested to a reasonable depth loads and saves.
  std::string Nested = "<?xml version=\"1.0\"?>";
  // 499 open tags and the innermost element make 500 levels. That element is "<a/>" because
  // childless items are saved in this form, so the output can equal the input. Doc is the object
  // whose load just failed, so the match also shows that nothing of that attempt remains.
  for (int i = 0; i < 499; ++i) Nested += "<a>";
  Nested += "<a/>";
  for (int i = 0; i < 499; ++i) Nested += "</a>";
  Load(Doc, Nested);
  EXPECT_TRUE(Save(Doc) == Nested);
}

TEST(TfsXMLDocument, FilesSaveAndLoad) {
  TestSupport::TempDir Dir;
  // The name has letters outside ASCII, so saving and loading must both carry a Unicode path
  // through to the system.
  const String Name = FromUtf8((Dir / "گرامر.xml").string());
  TfsXMLDocument Doc;
  Doc.Root()->SetName(u"language");
  Doc.Root()->SetProp(u"text", u"ZoraduZivede & co");
  Doc.SaveToFile(Name);
  TfsXMLDocument Back;
  Back.LoadFromFile(Name);
  EXPECT_EQ(Back.Root()->GetProp(u"text"), u"ZoraduZivede & co");

  EXPECT_THROW(Back.LoadFromFile(FromUtf8((Dir / "missing.xml").string())), EFOpenError);
}
