/*
 * Exercises the report's XML document: escaping, the element tree with its attributes kept as raw
 * text, the writer against golden files, the reader with sound and broken input, and paging.
 * Paging moves the children of an unloadable element out to a file or leaves them in the source
 * stream, and LoadItem brings them back; the marker ld="0" records such elements in the saved
 * text. A partial load takes ownership of its stream because children are read from it later,
 * while a full load only borrows it. Most checks compare saved bytes, so Save serves as the common
 * yardstick.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>

#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "report/model/base/XmlDocument.h"
#include "tests/report/model/ModelFixtures.h"

using namespace ModelFixtures;
namespace fs = std::filesystem;

namespace {

String S(const std::string& Utf8) { return FromUtf8(Utf8); }

// The document of the golden files: nested elements, an escaped Persian attribute, an empty
// element, content, and two pages that may be paged out.
void BuildReport(TfrxXMLDocument& Doc) {
  TfrxXMLItem* root = Doc.Root();
  root->SetName(u"TfrxReport");
  root->SetProp(u"Version", u"4.0");
  TfrxXMLItem* page = root->Add(u"TfrxReportPage");
  page->SetProp(u"Name", u"Page1");
  page->SetProp(u"PaperWidth", u"210");
  // Unloadable makes the writer add the ld="0" marker, which lets a partial load skip the children
  // until they are asked for.
  page->SetUnloadable(true);
  TfrxXMLItem* memo = page->Add(u"TfrxMemoView");
  memo->SetProp(u"Name", u"Memo1");
  // The text already holds an entity, a tag, quotes and a line break, so the golden files show
  // whether escaping covers them and whether an existing &amp; is escaped once more.
  memo->SetProp(u"Text", u"سلام &amp; <b>\"x\"\r\n");
  page->Add(u"TfrxLineView");
  TfrxXMLItem* bare = root->Add(u"Page");
  bare->SetUnloadable(true);
  bare->Add(u"Obj");
  root->Add(u"Datasets")->SetValue(u"a<b & c");
}

std::string Save(TfrxXMLDocument& Doc) {
  TMemoryStream out;
  Doc.SaveToStream(&out);
  return BytesOf(out);
}

std::string LoadAndSave(const std::string& Bytes, bool AutoIndent, bool Partial) {
  TfrxXMLDocument doc;
  doc.SetAutoIndent(AutoIndent);
  if (Partial) {
    // A partial load keeps the stream to read children from later, so ownership passes to the
    // document and release is needed. A pointer that stayed in the unique_ptr would be freed
    // twice.
    doc.LoadFromStream(StreamOf(Bytes).release(), true);
  } else {
    // The stream dies at the end of this branch, before Save runs, so a full load must have taken
    // all it needs by then.
    auto in = StreamOf(Bytes);
    doc.LoadFromStream(in.get());
  }
  return Save(doc);
}

std::vector<fs::path> FilesIn(const fs::path& Dir) {
  std::vector<fs::path> r;
  // Names only, in whatever order the directory gives them, so a caller can compare the result
  // directly only where it expects at most one file.
  for (const auto& e : fs::directory_iterator(Dir)) r.push_back(e.path().filename());
  return r;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Escaping

TEST(XMLEscape, EscapesTheSixCharactersAndEveryAmpersand) {
  // 39 letters and the ampersand make a 40-character text, the long counterpart to the short ones
  // above it.
  const std::string forty(39, 'x');
  // A text that looks like an entity is escaped again: "&amp;" becomes "&#38;amp;", which
  // unescapes to exactly the text it came from. Tabs, other control characters, apostrophes and
  // letters beyond ASCII pass through unchanged.
  const struct { String In, Out; } cases[] = {
      {u"a<b", u"a&#60;b"},
      {u"a>b", u"a&#62;b"},
      {u"\r\n\"", u"&#13;&#10;&#34;"},
      // Short texts escape their ampersands too, so they survive a round trip.
      {u"a&b", u"a&#38;b"},
      {S(forty) + u"&", S(forty) + u"&#38;"},
      {u"&quot;", u"&#38;quot;"},
      {u"&amp;", u"&#38;amp;"},
      {u"\t\x01 سلام ' é", u"\t\x01 سلام ' é"},
      {u"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(XMLEscapeText(c.In), c.Out) << ToUtf8(c.In);
}

TEST(XMLEscape, UnescapesReferencesAndTheFourEntities) {
  // In "&#65&#66;" the first reference has no semicolon of its own, so it stays as text and only
  // the second is decoded. 128512 is 1F600 in hex and needs two UTF-16 units; 99999999 is beyond
  // the last Unicode character. Decoding is a single pass, so "&amp;lt;" gives "&lt;" and not "<".
  const struct { String In, Out; } cases[] = {
      {u"&#60;", u"<"},
      {u"&amp;", u"&"},
      {u"&quot;", u"\""},
      {u"&lt;&gt;", u"<>"},
      {u"&#1601;", u"ف"},
      {u"&#128512;", u"\U0001F600"},
      // Decoded once only.
      {u"&amp;lt;", u"&lt;"},
      // Other entities and a final ampersand stay.
      {u"&apos;", u"&apos;"},
      {u"a&", u"a&"},
      {u"&", u"&"},
      // Malformed references stay as text instead of failing the load.
      {u"x&#abc;y", u"x&#abc;y"},
      {u"&#;", u"&#;"},
      {u"&#12", u"&#12"},
      {u"tail &#6", u"tail &#6"},
      {u"&#99999999;", u"&#99999999;"},
      {u"&#-5;", u"&#-5;"},
      {u"&#65&#66;", u"&#65B"},
      // A NUL would end the text early wherever it goes next.
      {u"&#0;", u"&#0;"},
      {u"a&#000;b", u"a&#000;b"},
  };
  for (const auto& c : cases) EXPECT_EQ(XMLUnescapeText(c.In), c.Out) << ToUtf8(c.In);
}

TEST(XMLEscape, HostileTextsSurviveADocumentRoundTrip) {
  // The entry with ld="0" must not be taken for the paging marker, and the one with a whole
  // element must not become a child. Escaped quotes and angle brackets prevent both.
  const String texts[] = {
      u"&amp;", u"&#65;", u"&quot;", u"&lt;b&gt;", u"\"quoted\" 'single'", u"a&", u"&",
      u"\x01\x02\t\x1f\x7f", u"line1\r\nline2\rline3\n", u"سلام، دنیا! «۱۲۳» ‌نیم‌فاصله",
      u" ld=\"0\"", u"ends with slash/", u"  blanks around  ", u"",
      u"a long text with & and &amp; and &#38; well past thirty-two characters",
      u"\U0001F600 emoji", u"<Root>not a tag</Root>"};
  for (bool indent : {false, true}) {
    TfrxXMLDocument doc;
    doc.SetAutoIndent(indent);
    doc.Root()->SetName(u"Root");
    for (const String& t : texts) {
      TfrxXMLItem* item = doc.Root()->Add(u"Item");
      item->SetProp(u"Text", t);
      // An attribute behind the text shows damage: a quote left unescaped in Text would end that
      // value early and spoil this one.
      item->SetProp(u"Other", u"x");
      // Element content is written but not read back, so it is there for the reader to skip over;
      // an unescaped "<" in it would disturb the child count checked below.
      item->SetValue(t);
    }
    std::string bytes = Save(doc);
    TfrxXMLDocument back;
    back.LoadFromStream(StreamOf(bytes).get());
    ASSERT_EQ(back.Root()->Count(), Integer(std::size(texts)));
    for (size_t i = 0; i < std::size(texts); ++i) {
      EXPECT_EQ(back.Root()->Items(Integer(i))->GetProp(u"Text"), texts[i]) << i;
      EXPECT_EQ(back.Root()->Items(Integer(i))->GetProp(u"Other"), u"x") << i;
    }
    // And the bytes are stable from then on.
    back.SetAutoIndent(indent);
    // Loading what was saved and saving it again gives the same bytes, so repeated saves do not
    // escape the text further.
    EXPECT_EQ(LoadAndSave(Save(back), indent, false), Save(back));
  }
}

TEST(XMLEscape, ValueToXMLTextByVariantType) {
  EXPECT_EQ(ValueToXMLText(Variant(short(-3))), u"-3");
  EXPECT_EQ(ValueToXMLText(Variant(42)), u"42");
  EXPECT_EQ(ValueToXMLText(Variant((unsigned char)200)), u"200");
  EXPECT_EQ(ValueToXMLText(Variant(1.5)), u"1.5");
  EXPECT_EQ(ValueToXMLText(Variant(2.25f)), u"2.25");
  // A currency counts ten-thousandths: 12345 stands for 1.2345.
  EXPECT_EQ(ValueToXMLText(Variant(Currency{12345})), u"1.2345");
  // All of the digits a currency holds, which a double does not.
  EXPECT_EQ(ValueToXMLText(Variant(Currency{INT64_MAX})), u"922337203685477.5807");
  // Only the date is written. 45000 days after 30 December 1899 is 15 March 2023, and the .75, six
  // in the evening, is dropped.
  EXPECT_EQ(ValueToXMLText(VarFromDateTime(45000.75)), u"2023/03/15");
  EXPECT_EQ(ValueToXMLText(Variant(String(u"a<b & \"c\""))), u"a&#60;b &#38; &#34;c&#34;");
  EXPECT_EQ(ValueToXMLText(Variant(true)), u"1");
  EXPECT_EQ(ValueToXMLText(Variant(false)), u"0");
  EXPECT_EQ(ValueToXMLText(Variant()), u"");
  // These two integer types give an empty text instead of digits, unlike the short, int and byte
  // values above.
  EXPECT_EQ(ValueToXMLText(Variant(Int64(5))), u"");
  EXPECT_EQ(ValueToXMLText(Variant((unsigned int)5)), u"");
}

// ---------------------------------------------------------------------------------------------
// Elements

TEST(XMLItem, SetPropReplacesOrAppendsInTheCallersCase) {
  TfrxXMLItem item;
  // The attributes live in one raw string, each normally led by a blank. SetProp edits that string
  // in place, so the order of the others is kept and a replaced name takes the caller's spelling.
  item.SetText(u" Top=\"1\" Left=\"2\"");
  item.SetProp(u"Left", u"5");
  EXPECT_EQ(item.Text(), u" Top=\"1\" Left=\"5\"");
  EXPECT_EQ(item.GetProp(u"left"), u"5");
  item.SetProp(u"LEFT", u"7");
  EXPECT_EQ(item.Text(), u" Top=\"1\" LEFT=\"7\"");
  item.SetProp(u"Width", u"a\"b");
  EXPECT_EQ(item.Text(), u" Top=\"1\" LEFT=\"7\" Width=\"a&#34;b\"");
  EXPECT_EQ(item.GetProp(u"Width"), u"a\"b");

  TfrxXMLItem empty;
  empty.SetProp(u"Left", u"5");
  // With no text yet, the first attribute gets no leading blank; the next one brings its own
  // separator.
  EXPECT_EQ(empty.Text(), u"Left=\"5\"");
  empty.SetProp(u"Top", u"1");
  EXPECT_EQ(empty.Text(), u"Left=\"5\" Top=\"1\"");
}

TEST(XMLItem, GetPropFindsWholeNamesOnly) {
  // An attribute is found by its whole name (case ignored) after a blank or at the start,
  // followed by '=' and a quote.
  const struct {
    const char16_t* Text;
    const char16_t* Name;
    // Existence and value are separate questions: in the unterminated case the attribute exists
    // but reads as an empty text.
    bool Exists;
    const char16_t* Value;
  } cases[] = {
      {u" XLeft=\"1\" Left=\"2\"", u"Left", true, u"2"},
      {u" XLeft=\"1\" Left=\"2\"", u"XLeft", true, u"1"},
      {u" XLeft=\"1\" Left=\"2\"", u"left", true, u"2"},
      {u" XLeft=\"1\" Left=\"2\"", u"Lef", false, u""},
      {u" XLeft=\"1\" Left=\"2\"", u"eft", false, u""},
      {u"Left=\"3\"", u"Left", true, u"3"},               // at the start, no blank
      {u" Left =\"3\"", u"Left", false, u""},             // a blank before '='
      {u" Left=3", u"Left", false, u""},                    // no quote
      {u" B=\"unterminated", u"B", true, u""},
      {u" A=\"x\" A=\"y\"", u"A", true, u"x"},            // the first one
      {u" A=\"&#34; B=&#34;\" B=\"2\"", u"B", true, u"2"},  // escaped quotes hide nothing
      {u" \u0645=\"fa\"", u"\u0645", true, u"fa"},
      {u"", u"A", false, u""},
      {u" A=\"1\"", u"", false, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(String(c.Text) + u" / " + c.Name));
    TfrxXMLItem item;
    item.SetText(c.Text);
    EXPECT_EQ(item.PropExists(c.Name), c.Exists);
    EXPECT_EQ(item.GetProp(c.Name), c.Value);
    // Prop is a second way to the same value and has to agree with GetProp, also where the
    // attribute is missing.
    EXPECT_EQ(item.Prop(c.Name), c.Value);
  }
}

// Attribute names compare letter by letter as AnsiUpperCase compares them: checked against
// searching the upper-cased texts over many small texts of blanks, quotes, '=' and letters
// whose cases map across scripts (dotless i upper-cases to I).
TEST(XMLItem, AttributeSearchMatchesTheUpperCasedSearch) {
  const Char alphabet[] = {u'a', u'A', u'i', u'I', u'\u0131', u'\u0434', u'\u0414', u' ', u'=', u'"'};
  const String names[] = {u"a", u"A", u"ai", u"I", u"\u0131", u"\u0414", u"a a", u"", u"a=", u"\""};
  // A fixed seed makes each run try the same texts, so a failure can be repeated.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    // The low bits of such a generator repeat after very few steps, so the upper half is used. The
    // unsigned multiplication simply wraps around.
    return seed >> 16;
  };
  for (int round = 0; round < 4000; ++round) {
    String text;
    const size_t len = next() % 12;
    for (size_t i = 0; i < len; ++i) text += alphabet[next() % std::size(alphabet)];
    TfrxXMLItem item;
    item.SetText(text);
    for (const String& name : names) {
      // The added blank lets a name at the very start match like the others. Positions count from
      // 1, and the upper-cased text lines up with the original because each letter of the alphabet
      // upper-cases to a single character.
      const Integer expected = Pos(AnsiUpperCase(u" " + name + u"=\""), AnsiUpperCase(u" " + text));
      SCOPED_TRACE(ToUtf8(text + u" / " + name));
      ASSERT_EQ(item.PropExists(name), expected > 0);
      if (expected > 0) {
        // The added blank shifts positions by one, so the match position is where the name begins
        // in text. For a="I" the match is at 1, the name is one long, and 1 + 1 + 2 = 4 is the
        // first character of the value.
        const Integer valueStart = expected + Integer(name.size()) + 2;
        const Integer close = PosEx(u"\"", text, valueStart);
        // PosEx gives 0 when no closing quote follows, and the value is then expected to be empty.
        ASSERT_EQ(item.GetProp(name), close ? XMLUnescapeText(Copy(text, valueStart, close - valueStart)) : String());
      }
    }
  }
}

TEST(XMLItem, DeletePropRemovesTheAttributeAndItsBlank) {
  TfrxXMLItem item;
  item.SetText(u" Top=\"1\" Left=\"2\"");
  item.DeleteProp(u"Top");
  EXPECT_EQ(item.Text(), u" Left=\"2\"");
  item.DeleteProp(u"Missing");
  EXPECT_EQ(item.Text(), u" Left=\"2\"");
  item.DeleteProp(u"left");
  // The blank before an attribute stays and the one behind it goes. The last attribute has none
  // behind it, so a single blank remains.
  EXPECT_EQ(item.Text(), u" ");
  EXPECT_FALSE(item.PropExists(u"Left"));
}

TEST(XMLItem, ChildrenAddMoveFindAndFree) {
  TfrxXMLItem root;
  TfrxXMLItem* a = root.Add(u"A");
  TfrxXMLItem* b = root.Add(u"B");
  TfrxXMLItem* c = a->Add(u"C");
  EXPECT_EQ(root.Count(), 2);
  EXPECT_EQ(c->Root(), &root);
  EXPECT_EQ(c->Parent(), a);

  // Adding an item that is already a child moves it instead of listing it twice: A, B becomes B,
  // A.
  root.AddItem(a);  // again: moves to the end
  EXPECT_EQ(root.IndexOf(a), 1);
  EXPECT_EQ(root.IndexOf(b), 0);
  // An item has one parent at a time, so adding it here takes it out of A's list.
  root.AddItem(c);  // from another parent
  EXPECT_EQ(a->Count(), 0);
  EXPECT_EQ(root.Count(), 3);
  root.InsertItem(0, c);
  EXPECT_EQ(root[0], c);
  EXPECT_EQ(root.Count(), 3);
  // The argument is evaluated first, so the root already has a fourth child when the insert is
  // tried; 5 is still beyond the end.
  EXPECT_THROW(root.InsertItem(5, root.Add()), EListError);

  EXPECT_EQ(root.Find(u"b"), 1);
  EXPECT_EQ(root.Find(u"Z"), -1);
  // FindItem creates the missing child, unlike Find, which reports -1. The second call, in another
  // case, must return that same item and not add one more.
  TfrxXMLItem* z = root.FindItem(u"Z");
  EXPECT_EQ(z->Name(), u"Z");
  EXPECT_EQ(root.FindItem(u"z"), z);

  delete b;  // takes itself out of its parent
  EXPECT_EQ(root.IndexOf(b), -1);
  // The root is an ancestor of A, so accepting it as a child would close a ring in the tree.
  EXPECT_THROW(a->AddItem(&root), EInvalidOperation);

  // Clearing frees the children, so a, c and z must not be used after this line.
  root.Clear();
  EXPECT_EQ(root.Count(), 0);
  EXPECT_TRUE(root.Loaded());
}

TEST(XMLItem, FreeingAChildTakesOnlyItOutOfItsParent) {
  const struct {
    const char* Name;
    std::vector<int> Free;  // indexes into the original children, in order
    std::vector<const char16_t*> Left;
  } cases[] = {
      {"the first", {0}, {u"B", u"C", u"D"}},
      {"one in the middle", {2}, {u"A", u"B", u"D"}},
      {"the last", {3}, {u"A", u"B", u"C"}},
      {"all from the back", {3, 2, 1, 0}, {}},
      {"every other", {0, 2}, {u"B", u"D"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TfrxXMLItem root;
    std::vector<TfrxXMLItem*> children;
    for (const char16_t* n : {u"A", u"B", u"C", u"D"}) children.push_back(root.Add(n));
    // A grandchild under B checks that a freed element takes its own subtree with it.
    children[1]->Add(u"Grandchild");
    // The pointers were collected before anything was freed, so the indexes keep their meaning
    // although the root's list shrinks with each delete.
    for (int i : c.Free) delete children[size_t(i)];
    ASSERT_EQ(root.Count(), Integer(c.Left.size()));
    for (size_t i = 0; i < c.Left.size(); ++i) {
      EXPECT_EQ(root[Integer(i)]->Name(), c.Left[i]);
      EXPECT_EQ(root[Integer(i)]->Parent(), &root);
    }
  }
  // A child moved to another parent leaves only there.
  TfrxXMLItem first, second;
  TfrxXMLItem* a = first.Add(u"A");
  first.Add(u"B");
  // After the move the child must know its new parent; otherwise the delete would search the first
  // list and leave a dangling pointer in the second.
  second.AddItem(a);
  delete a;
  EXPECT_EQ(second.Count(), 0);
  ASSERT_EQ(first.Count(), 1);
  EXPECT_EQ(first[0]->Name(), u"B");
}

TEST(XMLItem, IndexesOutsideTheChildrenRaiseAndMoveNothing) {
  TfrxXMLItem root, other;
  EXPECT_THROW(root.Items(0), EListError);  // no child list yet
  TfrxXMLItem* a = root.Add(u"A");
  EXPECT_THROW(root.Items(1), EListError);
  EXPECT_THROW(root[-1], EListError);

  TfrxXMLItem* c = other.Add(u"C");
  // With one child in the root, 0 and 1 are the valid places. The index has to be checked before
  // the item leaves its old parent, or a failed insert would lose it.
  for (Integer bad : {-1, 2}) {
    EXPECT_THROW(root.InsertItem(bad, c), EListError);
    EXPECT_EQ(c->Parent(), &other);
    EXPECT_EQ(root.Count(), 1);
  }
  // Moving a child within its list: the end is one less.
  EXPECT_THROW(root.InsertItem(1, a), EListError);
  EXPECT_EQ(root.Count(), 1);
  root.InsertItem(1, c);  // Count() appends
  EXPECT_EQ(root[1], c);
  EXPECT_EQ(other.Count(), 0);
}

TEST(XMLItem, OffsetKeepsFortyBits) {
  TfrxXMLItem item;
  // The values step over the 32-bit limit, set the highest of the forty bits, which must not turn
  // the offset negative, and end with the largest number that fits.
  for (Int64 v : {Int64(0), Int64(0xFFFFFFFF), (Int64(1) << 39) + 5, (Int64(1) << 40) - 1}) {
    item.SetOffset(v);
    EXPECT_EQ(item.Offset(), v);
  }
}

// ---------------------------------------------------------------------------------------------
// Writer: golden files

TEST(XMLWriter, WritesTheGoldenFiles) {
  for (bool indent : {true, false}) {
    TfrxXMLDocument doc;
    doc.SetAutoIndent(indent);
    BuildReport(doc);
    std::string expected = Fixture(indent ? "xml/report-indented.xml" : "xml/report-compact.xml");
    EXPECT_EQ(Save(doc), expected);
    // Reading back keeps everything but element content, which is never read; a full load
    // also drops the paging markers, a partial one keeps them.
    auto without = [](std::string s, const std::string& what, const std::string& by) {
      // The search starts from the beginning after each replacement, so it ends only if the new
      // text does not contain the old one, as holds for both uses here.
      for (size_t p; (p = s.find(what)) != std::string::npos;) s.replace(p, what.size(), by);
      return s;
    };
    // An element whose content was not read has nothing inside it and is written self-closed.
    std::string paged = without(expected, "<Datasets>a&#60;b &#38; c</Datasets>", "<Datasets/>");
    EXPECT_EQ(LoadAndSave(expected, indent, true), paged);
    EXPECT_EQ(LoadAndSave(expected, indent, false), without(paged, " ld=\"0\"", ""));
  }
}

TEST(XMLWriter, EmptyAndBareElements) {
  TfrxXMLDocument doc;
  doc.Root()->SetName(u"R");
  // The root has neither children nor content here, so it closes itself; with a child it gets an
  // opening tag that carries the marker.
  EXPECT_EQ(Save(doc), "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?><R/>");
  doc.Root()->SetUnloadable(true);
  doc.Root()->Add(u"C");
  EXPECT_EQ(Save(doc), "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?><R ld=\"0\"><C/></R>");
}

TEST(XMLWriter, LargeDocumentsAreWrittenWhole) {
  TfrxXMLDocument doc;
  doc.Root()->SetName(u"R");
  // The output is long enough that a lost or unflushed piece shows up in the child count or in the
  // last element.
  for (int i = 0; i < 3000; ++i) doc.Root()->Add(u"Item")->SetProp(u"N", IntToStr(i));
  TfrxXMLDocument back;
  back.LoadFromStream(StreamOf(Save(doc)).get());
  ASSERT_EQ(back.Root()->Count(), 3000);
  EXPECT_EQ(back.Root()->Items(2999)->GetProp(u"N"), u"2999");
}

// ---------------------------------------------------------------------------------------------
// Reader

TEST(XMLReader, OldFormatTakesAttributesInTheAnsiCodePage) {
  TfrxXMLDocument doc;
  doc.SetAutoIndent(true);
  doc.LoadFromStream(StreamOf(Fixture("xml/old-format.xml")).get());
  EXPECT_TRUE(doc.OldVersion());
  EXPECT_EQ(doc.Root()->GetProp(u"Caption"), u"سلام دنيا");
  EXPECT_EQ(doc.Root()->Items(0)->GetProp(u"Text"), u"ريال & <");
  // Saving never writes the old format.
  EXPECT_EQ(Save(doc), Fixture("xml/old-format-resaved.xml"));

  // The same document is loaded again: the old tree is replaced and the old-format flag, set by
  // the first load, must be worked out afresh.
  doc.LoadFromStream(StreamOf(Fixture("xml/version-1.1.xml")).get());
  EXPECT_FALSE(doc.OldVersion());
  EXPECT_EQ(doc.Root()->GetProp(u"Caption"), u"سلام");
  doc.LoadFromStream(StreamOf(Fixture("xml/report-compact.xml")).get());
  EXPECT_FALSE(doc.OldVersion());
}

TEST(XMLReader, SkipsCommentsAndTextBetweenTags) {
  TfrxXMLDocument doc;
  doc.LoadFromStream(StreamOf(Fixture("xml/comments.xml")).get());
  TfrxXMLItem* root = doc.Root();
  EXPECT_EQ(root->Name(), u"Root");
  EXPECT_EQ(root->GetProp(u"A"), u"1");
  ASSERT_EQ(root->Count(), 2);
  EXPECT_EQ(root->Items(0)->Name(), u"Child");
  EXPECT_EQ(root->Items(0)->GetProp(u"B"), u"2");
  // The text between the tags is passed over, not kept as the element's value.
  EXPECT_EQ(root->Items(0)->Value(), u"");
  EXPECT_EQ(root->Items(1)->Name(), u"Other");
}

TEST(XMLReader, MalformedInputsRaiseInvalidFileFormat) {
  for (const char* name : {"broken-no-header.xml", "broken-empty.xml", "broken-header-only.xml",
                           "broken-end-tag-only.xml", "broken-unterminated-tag.xml",
                           "broken-lt-in-tag.xml", "broken-mismatched-end.xml", "deep.xml"}) {
    SCOPED_TRACE(name);
    TfrxXMLDocument doc;
    try {
      doc.LoadFromStream(StreamOf(Fixture(std::string("xml/") + name)).get());
      ADD_FAILURE() << "loaded";
    } catch (const TfrxInvalidXMLException& e) {
      // One exception type and one message cover these different defects, so a caller can handle
      // them alike.
      EXPECT_EQ(e.Message(), u"Invalid file format");
    }
    // Whatever was read can be cleared.
    doc.Clear();
    EXPECT_EQ(doc.Root()->Count(), 0);
  }
}

TEST(XMLReader, TruncationAnywhereRaisesOrLoadsWhatWasThere) {
  const std::string full = Fixture("xml/report-indented.xml");
  TfrxXMLDocument whole;
  whole.LoadFromStream(StreamOf(full).get());
  const Integer fullCount = whole.Root()->Count();
  ASSERT_GT(fullCount, 0);
  size_t loaded = 0;
  // Each proper prefix of the file is tried, from nothing at all to one byte short of the end.
  for (size_t n = 0; n < full.size(); ++n) {
    SCOPED_TRACE(n);
    TfrxXMLDocument doc;
    try {
      // Even lengths go through the partial load, which takes the stream over; odd ones go through
      // the full load, which borrows it. Both readers thus meet cuts all along the file.
      if (n % 2 == 0)
        doc.LoadFromStream(StreamOf(full.substr(0, n)).release(), true);
      else
        doc.LoadFromStream(StreamOf(full.substr(0, n)).get());
    } catch (const TfrxInvalidXMLException&) {
      // Refusal is a good outcome, but only with this exception type; another one would escape and
      // fail the test.
      continue;
    }
    ++loaded;
    EXPECT_EQ(doc.Root()->Name(), u"TfrxReport");
    EXPECT_LE(doc.Root()->Count(), fullCount);
  }
  // Only the cuts near the end (the missing end tag of the root) load; a cut right after the
  // header leaves no root element and is refused.
  EXPECT_GT(loaded, 0u);
}

TEST(XMLReader, MissingEndTagAtTheEndIsAccepted) {
  TfrxXMLDocument doc;
  doc.LoadFromStream(StreamOf(Fixture("xml/missing-end-at-eof.xml")).get());
  ASSERT_EQ(doc.Root()->Count(), 2);
  EXPECT_EQ(doc.Root()->Items(1)->GetProp(u"A"), u"2");
}

TEST(XMLReader, MalformedReferencesStayAsText) {
  TfrxXMLDocument doc;
  doc.LoadFromStream(StreamOf(Fixture("xml/malformed-references.xml")).get());
  TfrxXMLItem* r = doc.Root();
  EXPECT_EQ(r->GetProp(u"A"), u"x&#abc;y");
  EXPECT_EQ(r->GetProp(u"B"), u"&#;");
  EXPECT_EQ(r->GetProp(u"C"), u"tail &#6");
  EXPECT_EQ(r->GetProp(u"D"), u"&#99999999;");
  EXPECT_EQ(r->GetProp(u"E"), u"A&apos;");
}

TEST(XMLReader, LeavesTheStreamAfterTheDocument) {
  auto in = StreamOf("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?><R><C/></R>TRAILER");
  TfrxXMLDocument doc;
  doc.LoadFromStream(in.get());
  // Eight zeroed bytes: seven for the trailer and one left as the terminator the string comparison
  // needs.
  char rest[8] = {};
  // However far the reader looks ahead, it must put the position back to just behind the root's
  // end tag, so that a caller can go on reading its own data.
  EXPECT_EQ(in->Read(rest, 7), 7);
  EXPECT_STREQ(rest, "TRAILER");
}

TEST(XMLReader, MarkerOnASelfClosingElementStaysInItsText) {
  TfrxXMLDocument doc;
  doc.LoadFromStream(
      StreamOf("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?><R><a x=\"1\" ld=\"0\"/><b LD=\"0\"></b></R>")
          .release(),
      true);
  // A self-closing element has no children to fetch, so the marker is left as an ordinary
  // attribute and the element counts as loaded.
  TfrxXMLItem* a = doc.Root()->Items(0);
  EXPECT_TRUE(a->Loaded());
  EXPECT_FALSE(a->Unloadable());
  EXPECT_EQ(a->Text(), u"x=\"1\" ld=\"0\"");
  // Start and end tags with nothing between them still count as paged out. The marker is matched
  // in either case and removed from the attribute text.
  TfrxXMLItem* b = doc.Root()->Items(1);
  EXPECT_FALSE(b->Loaded());
  EXPECT_TRUE(b->Unloadable());
  EXPECT_EQ(b->Text(), u"");
}

TEST(XMLReader, AttributeTextStartsAfterTheBlankAndTheMarkerIsFoundAnywhere) {
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>"
      "<R><a ld=\"0\" x=\"1\"><c/></a><b y=\"2\" ld=\"0\"><c/></b><d  z=\"3\"/></R>";
  for (bool partial : {false, true}) {
    TfrxXMLDocument doc;
    auto in = StreamOf(xml);
    // The conditional mirrors the ownership rule: released for the partial load, merely lent for
    // the full one.
    doc.LoadFromStream(partial ? in.release() : in.get(), partial);
    TfrxXMLItem* root = doc.Root();
    EXPECT_EQ(root->Items(0)->Text(), u"x=\"1\"");
    EXPECT_EQ(root->Items(1)->Text(), u"y=\"2\"");
    // Only the one blank that separates the name from the attributes is dropped; with two blanks
    // the second stays in the text.
    EXPECT_EQ(root->Items(2)->Text(), u" z=\"3\"");
    // The marker leaves the text in both modes, but only a partial load turns it into the
    // unloadable state.
    for (Integer i : {0, 1}) EXPECT_EQ(root->Items(i)->Unloadable(), partial);
    EXPECT_EQ(root->Items(0)->GetProp(u"x"), u"1");
  }
}

// ---------------------------------------------------------------------------------------------
// Paging

class XMLPaging : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory must be set before the first element is paged out, so that the paging file is
    // created where the tests look for it.
    doc.SetTempDir(FromUtf8(pagingDir.path().string()));
    doc.Root()->SetName(u"Pages");
    for (int p = 0; p < 3; ++p) {
      TfrxXMLItem* page = doc.Root()->Add(u"Page");
      page->SetProp(u"No", IntToStr(p));
      page->SetUnloadable(true);
      // The number tells page and position apart: "149" is object 49 of page 1. A child read back
      // from the wrong place is thus noticed.
      for (int i = 0; i < 50; ++i) page->Add(u"Obj")->SetProp(u"Text", u"متن " + IntToStr(p * 100 + i));
    }
    // Taken while all pages are in memory, this is the reference that later saves are compared
    // with, whatever is paged out by then.
    fullBytes = Save(doc);
  }
  // Declared before doc on purpose: members are destroyed in reverse order, so the document lets
  // go of its paging file while the directory still exists.
  TestSupport::TempDir pagingDir;
  TfrxXMLDocument doc;
  std::string fullBytes;
};

TEST_F(XMLPaging, UnloadAndLoadKeepChildrenAndAttributeChanges) {
  TfrxXMLItem* page = doc.Root()->Items(1);
  // Writes the children to the paging file and frees them, so pointers to them are invalid from
  // here on. The page itself and its attributes stay in memory.
  doc.UnloadItem(page);
  EXPECT_FALSE(page->Loaded());
  EXPECT_EQ(page->Count(), 0);
  auto files = FilesIn(pagingDir.path());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].string().substr(0, 2), "fr");

  // Saving copies the paged-out children from the paging file.
  EXPECT_EQ(Save(doc), fullBytes);

  page->SetProp(u"No", u"changed");
  // Loading brings in the children only; it must not put back the attribute text from the time the
  // page was written.
  doc.LoadItem(page);
  EXPECT_TRUE(page->Loaded());
  ASSERT_EQ(page->Count(), 50);
  EXPECT_EQ(page->Items(49)->GetProp(u"Text"), u"متن 149");
  EXPECT_EQ(page->GetProp(u"No"), u"changed");

  doc.Clear();
  EXPECT_TRUE(FilesIn(pagingDir.path()).empty());
}

// Paging an element out again writes it only when it or anything below it changed since it was
// read; whatever changed reads back.
TEST_F(XMLPaging, OnlyChangedElementsAreWrittenAgain) {
  TfrxXMLItem* page = doc.Root()->Items(1);
  doc.UnloadItem(page);
  auto pagingSize = [&] {
    auto files = FilesIn(pagingDir.path());
    // Anything but exactly one file gives 0, which the check below turns into a failure.
    return files.size() == 1 ? std::filesystem::file_size(pagingDir.path() / files[0]) : 0;
  };
  const auto written = pagingSize();
  ASSERT_GT(written, 0u);
  for (int round = 0; round < 3; ++round) {
    doc.LoadItem(page);
    doc.UnloadItem(page);
  }
  // Nothing changed between the loads, so each unload could keep the copy already in the file and
  // the size stays the same.
  EXPECT_EQ(pagingSize(), written);
  EXPECT_EQ(Save(doc), fullBytes);

  const struct {
    const char* What;
    std::function<void(TfrxXMLItem*)> Change;
    std::function<void(TfrxXMLItem*)> Check;
  } cases[] = {
      {"a child's attribute", [](TfrxXMLItem* p) { p->Items(7)->SetProp(u"Text", u"نو"); },
       [](TfrxXMLItem* p) { EXPECT_EQ(p->Items(7)->GetProp(u"Text"), u"نو"); }},
      {"a grandchild added", [](TfrxXMLItem* p) { p->Items(3)->Add(u"Sub")->SetText(u"k=\"1\""); },
       [](TfrxXMLItem* p) {
         ASSERT_EQ(p->Items(3)->Count(), 1);
         EXPECT_EQ(p->Items(3)->Items(0)->GetProp(u"k"), u"1");
       }},
      {"a child freed", [](TfrxXMLItem* p) { delete p->Items(0); },
       [](TfrxXMLItem* p) { EXPECT_EQ(p->Items(0)->GetProp(u"Text"), u"متن 101"); }},
      {"a child renamed", [](TfrxXMLItem* p) { p->Items(5)->SetName(u"Other"); },
       [](TfrxXMLItem* p) { EXPECT_EQ(p->Items(5)->Name(), u"Other"); }},
  };
  // Each round starts and ends with the page paged out, but its changes remain: once the first
  // child is freed, the next case works on a list that is one shorter.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    doc.LoadItem(page);
    const auto before = pagingSize();
    c.Change(page);
    doc.UnloadItem(page);
    // A changed page is written again behind the earlier data, so the file grows even where a
    // child was removed.
    EXPECT_GT(pagingSize(), before);
    doc.LoadItem(page);
    c.Check(page);
    doc.UnloadItem(page);
  }
}

TEST_F(XMLPaging, AttributeChangesOfAPagedOutElementAreSaved) {
  TfrxXMLItem* page = doc.Root()->Items(0);
  doc.UnloadItem(page);
  page->SetProp(u"No", u"9");
  TfrxXMLDocument back;
  back.LoadFromStream(StreamOf(Save(doc)).get());
  // The page's start tag has to come from memory and its 50 children from the paging file. Saving
  // does not bring the page back in, as the last check shows.
  EXPECT_EQ(back.Root()->Items(0)->GetProp(u"No"), u"9");
  EXPECT_EQ(back.Root()->Items(0)->Count(), 50);
  EXPECT_FALSE(page->Loaded());
}

TEST_F(XMLPaging, PartialLoadThenPagingKeepsEveryElementReadable) {
  TfrxXMLDocument partial;
  partial.SetTempDir(FromUtf8(pagingDir.path().string()));
  partial.LoadFromStream(StreamOf(fullBytes).release(), true);
  TfrxXMLItem* root = partial.Root();
  ASSERT_EQ(root->Count(), 3);
  // The marker in the saved bytes leaves the pages unread, so their children are still only in the
  // stream.
  for (int p = 0; p < 3; ++p) EXPECT_FALSE(root->Items(p)->Loaded());
  partial.LoadItem(root->Items(2));
  ASSERT_EQ(root->Items(2)->Count(), 50);
  // Paging out creates a paging file; pages still on the loaded stream stay readable.
  partial.UnloadItem(root->Items(2));
  partial.LoadItem(root->Items(0));
  EXPECT_EQ(root->Items(0)->Items(0)->GetProp(u"Text"), u"متن 0");
  partial.LoadItem(root->Items(2));
  EXPECT_EQ(root->Items(2)->Items(3)->GetProp(u"Text"), u"متن 203");
  // The pages now differ in state: 0 and 2 were loaded, 1 was never touched and comes from the
  // original stream. The saved bytes must not show the difference.
  EXPECT_EQ(Save(partial), fullBytes);
}

TEST_F(XMLPaging, SaveToFileReplacesTheFileAndPagesFromIt) {
  TestSupport::TempDir target;
  const fs::path file = target / "report.fr3";
  WriteBytes(file.string(), "old content");
  const String name = FromUtf8(file.string());
  // Paged out before saving, so the save has to fetch this page from the paging file that it then
  // makes superfluous.
  doc.UnloadItem(doc.Root()->Items(1));
  doc.SaveToFile(name);
  EXPECT_EQ(ReadBytes(file.string()), fullBytes);
  // The report is the only file left, so no helper file stays beside it.
  EXPECT_EQ(FilesIn(target.path()), std::vector<fs::path>{"report.fr3"});
  // The paging file is gone; the document now pages from the saved file.
  EXPECT_TRUE(FilesIn(pagingDir.path()).empty());
  TfrxXMLItem* page = doc.Root()->Items(1);
  // The save does not load the page; it must now find its children at their place in the new file,
  // not at the old offset.
  EXPECT_FALSE(page->Loaded());
  doc.LoadItem(page);
  EXPECT_EQ(page->Items(10)->GetProp(u"Text"), u"متن 110");

  // Saving again over the file the document pages from.
  page->SetProp(u"No", u"again");
  // The target is also the file that elements are paged from, so its old bytes have to stay
  // readable until the new document is complete.
  doc.SaveToFile(name);
  TfrxXMLDocument back;
  back.LoadFromFile(name);
  back.LoadItem(back.Root()->Items(1));
  EXPECT_EQ(back.Root()->Items(1)->GetProp(u"No"), u"again");
  EXPECT_EQ(back.Root()->Items(1)->Count(), 50);
}

TEST_F(XMLPaging, FailedSaveLeavesTheOldFileAndTheDocument) {
  TestSupport::TempDir target;
  const fs::path dir = target / "folder";
  fs::create_directory(dir);
  // Two ways to fail: the target is a folder, or its parent folder does not exist. Both raise the
  // stream error, and nothing half-written may remain beside the target.
  EXPECT_THROW(doc.SaveToFile(FromUtf8(dir.string())), EStreamError);
  EXPECT_THROW(doc.SaveToFile(FromUtf8((target / "missing" / "x.fr3").string())), EStreamError);
  EXPECT_EQ(FilesIn(target.path()), std::vector<fs::path>{"folder"});
  // After the failures the document still saves in full, so a failed attempt must leave its
  // elements and paging state alone.
  EXPECT_EQ(Save(doc), fullBytes);
}

TEST(XMLDocument, LoadFromFileRaisesForAMissingFile) {
  TfrxXMLDocument doc;
  EXPECT_THROW(doc.LoadFromFile(u"/nonexistent/folder/report.fr3"), EFOpenError);
}

// An old-format (ANSI) file loaded partly: the children of its paged-out elements are read in
// the file's code page, when loaded, when saved straight from the file, and after paging.
TEST(XMLPagingOldFormat, ChildrenOfPagedOutElementsAreReadInTheFilesCodePage) {
  // "دنيا" and "ريال" in code page 1256.
  const std::string Bytes =
      "<?xml version=\"1.0\" encoding=\"windows-1256\"?>"
      "<Pages><Page No=\"0\" ld=\"0\"><Obj Text=\"\xcf\xe4\xed\xc7\"/></Page>"
      "<Page No=\"1\" ld=\"0\"><Obj Text=\"\xd1\xed\xc7\xe1\"/></Page></Pages>";
  const String First = u"دنيا", Second = u"ريال";
  TestSupport::TempDir pagingDir;
  auto open = [&](TfrxXMLDocument& Doc) {
    Doc.SetTempDir(FromUtf8(pagingDir.path().string()));
    Doc.LoadFromStream(StreamOf(Bytes).release(), true);
    // A failed ASSERT returns from the lambda only, not from the test, so the caller would still
    // go on to its own checks.
    ASSERT_TRUE(Doc.OldVersion());
    ASSERT_EQ(Doc.Root()->Count(), 2);
  };
  {
    // Saved without loading a page: the writer reads them from the file.
    TfrxXMLDocument doc;
    open(doc);
    const std::string saved = Save(doc);
    EXPECT_NE(saved.find(ToUtf8(First)), std::string::npos) << saved;
    EXPECT_NE(saved.find(ToUtf8(Second)), std::string::npos) << saved;
    // EF BF BD is the replacement character in UTF-8; it would turn up if the 1256 bytes had been
    // decoded as UTF-8.
    EXPECT_EQ(saved.find("\xef\xbf\xbd"), std::string::npos) << saved;
  }
  {
    TfrxXMLDocument doc;
    open(doc);
    TfrxXMLItem* page = doc.Root()->Items(0);
    doc.LoadItem(page);
    ASSERT_EQ(page->Count(), 1);
    EXPECT_EQ(page->Items(0)->GetProp(u"Text"), First);
    // Changed and paged out, it is written in UTF-8 and read back so.
    page->Items(0)->SetProp(u"Text", u"تغيير");
    // From here on two encodings are in play: this page's new copy is in UTF-8, while the
    // untouched page is still in the original 1256 bytes. The encoding must therefore be known for
    // each element, not once for the document.
    doc.UnloadItem(page);
    doc.LoadItem(page);
    EXPECT_EQ(page->Items(0)->GetProp(u"Text"), u"تغيير");
    // The other page is still read from the file's part of the paging file.
    doc.LoadItem(doc.Root()->Items(1));
    EXPECT_EQ(doc.Root()->Items(1)->Items(0)->GetProp(u"Text"), Second);
    // Paged out again, so the final save has to read this page's UTF-8 copy from the file, even
    // though the document was loaded in the old format.
    doc.UnloadItem(page);
    const std::string saved = Save(doc);
    EXPECT_NE(saved.find(ToUtf8(u"تغيير")), std::string::npos) << saved;
    EXPECT_NE(saved.find(ToUtf8(Second)), std::string::npos) << saved;
  }
}
