// Component streaming: values of the binary stream, component trees through the binary stream
// and through text descriptions, collections, string lists, custom property data, references,
// inherited entries and hostile streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "platform/classes/Collections.h"
#include "platform/classes/Component.h"
#include "platform/classes/Filer.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Lists.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/classes/Variants.h"
#include "platform/rtl/Strings.h"
#include "tests/platform/classes/ClassesTestSupport.h"
#include "tests/support/TestSupport.h"

// The same enumeration serves as the type of Align and as the element type of the Anchors set, so
// set values appear in text by identifier, such as [faNone, faBottom].
TESSOR_ENUM(TFtAlign, faNone, faTop, faBottom, faClient)
TESSOR_SET(TFtAnchors, TFtAlign)

namespace {

using ClassesTestSupport::MessageOf;

// A persistent object that is not a component. It lives inside a widget and streams as part of it,
// with dotted names such as Font.Size.
class TFtFont : public TPersistent {
  TESSOR_CLASS(TFtFont, TPersistent)
 public:
  String Name = u"Tahoma";
  // Equal to the Default(8) given at registration. A value equal to its default is not written, so
  // a new font must already hold it.
  Integer Size = 8;
  TFtAnchors Style;
};

// Link puts a component reference inside a collection item, so resolving references has to reach
// items as well as the components themselves.
class TFtColumn : public TCollectionItem {
  TESSOR_CLASS(TFtColumn, TCollectionItem)
 public:
  explicit TFtColumn(TCollection* C) : TCollectionItem(C) {}
  String Title;
  Integer Width = 64;
  TComponent* Link = nullptr;
};

class TFtWidget;

// The root: hands out the owned components that live directly on it.
class TFtForm : public TComponent {
  TESSOR_CLASS(TFtForm, TComponent)
 public:
  explicit TFtForm(TComponent* AOwner) : TComponent(AOwner) {}
  String Caption;
  Integer Clicks = 0;
  // Counting calls on the form instance shows which form a restored OnClick is bound to: after a
  // round trip the copy must count, not the source.
  void WidgetClick(TObject*) { ++Clicks; }
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  // Filled by TFtWidget::Loaded with the name of each widget this form owns, in the order the
  // Loaded calls arrive.
  std::vector<String> LoadOrder;
};

// Carries one property for each kind of value the stream knows, plus two custom entries without a
// registered property. It keeps ownership and parenthood apart: the root owns the widgets, while
// ParentWidget decides where each is nested in the stream.
class TFtWidget : public TComponent {
  TESSOR_CLASS(TFtWidget, TComponent)
 public:
  // The collection is tied to TFtColumn, which is what makes the static_cast of its items to
  // TFtColumn elsewhere valid.
  explicit TFtWidget(TComponent* AOwner) : TComponent(AOwner), Columns(TFtColumn::StaticClass()) {}
  Integer Left = 0;
  Integer Color = 0;
  bool Visible = true;
  Char Hot = u'A';
  char Ansi = 'a';
  TFtAlign Align = faNone;
  // This and the other initial values must match the Default(...) calls at registration. If they
  // drifted apart, an unwritten default would read back as something else.
  TFtAnchors Anchors{faTop};
  double Ratio = 0;
  float Small = 0;
  long double Precise = 0;
  TDateTime Stamp = 0;
  Currency Price;
  Int64 Big = 0;
  Cardinal Flags = 0;
  String Caption;
  AnsiString Legacy;
  Variant Data;
  TFtFont Font;
  TStringList Lines;
  TCollection Columns;
  // A plain pointer without ownership. Notification resets it when its target is removed.
  TComponent* Buddy = nullptr;
  TNotifyEvent OnClick;
  std::vector<Integer> Points;  // custom data
  TBytes Blob;                  // custom binary data
  // Taken at the moment Loaded runs, so a test can tell whether references were resolved before
  // that call and not merely by the end of the read.
  bool BuddyAtLoaded = false;
  Integer LoadedCount = 0;
  // Either the form or another widget, and not owned. It can differ from Owner(): Edit1 is owned
  // by the form but has Panel1 as its parent.
  TComponent* ParentWidget = nullptr;

  // Returns the address of the member itself, so the reader fills the existing font in place and
  // no setter is needed. The next two getters work the same way.
  TFtFont* GetFont() { return &Font; }
  TStringList* GetLines() { return &Lines; }
  TCollection* GetColumns() { return &Columns; }

  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override { return ParentWidget; }
  void SetParentComponent(TComponent* Value) override { ParentWidget = Value; }
  // Looks through Root's components instead of its own, because nested widgets are owned by the
  // root. In the MakeForm tree the form yields Panel1 and Panel1 yields Edit1, so each is visited
  // once, under its parent.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override {
    for (Integer i = 0; i < Root->ComponentCount(); ++i)
      if (auto* w = dynamic_cast<TFtWidget*>(Root->Components(i)); w && w->ParentWidget == this) Proc(w);
  }

 protected:
  // Records what the tests need to know about the end of loading: how often it ran, whether Buddy
  // was set by then, and in which order. A widget whose owner is missing or is not a TFtForm skips
  // the order list.
  void Loaded() override {
    TComponent::Loaded();
    ++LoadedCount;
    BuddyAtLoaded = Buddy != nullptr;
    if (auto* f = dynamic_cast<TFtForm*>(Owner())) f->LoadOrder.push_back(Name());
  }
  // Drops the reference as soon as its target is being removed, so Buddy does not keep pointing at
  // a destroyed component. Other operations and other components change nothing here.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    if (Operation == opRemove && AComponent == Buddy) Buddy = nullptr;
    TComponent::Notification(AComponent, Operation);
  }
  // Defines the two entries that have no registered property. Each gets a read callback, a write
  // callback and a flag that tells the writer whether there is anything to store.
  void DefineProperties(TFiler* Filer) override {
    // Null unless the filer currently works against an ancestor that is a TFtWidget. Null
    // therefore selects the plain test for being non-empty.
    auto* ancestor = dynamic_cast<TFtWidget*>(Filer->Ancestor());
    Filer->DefineProperty(
        u"Points",
        [this](TReader* R) {
          // Clearing first makes a read replace the points already there, which matters when a
          // stream is read over an existing instance.
          Points.clear();
          R->ReadListBegin();
          while (!R->EndOfList()) Points.push_back(R->ReadInteger());
          // EndOfList only looks at the end marker. This call consumes it, and without it the next
          // read would start on the marker.
          R->ReadListEnd();
        },
        [this](TWriter* W) {
          // No count is stored, so the list markers are what tells the reader where the points
          // end.
          W->WriteListBegin();
          for (Integer p : Points) W->WriteInteger(p);
          W->WriteListEnd();
        },
        HasPoints(Filer));
    Filer->DefineBinaryProperty(
        u"Blob",
        [this](TStream* S) {
          // The stream passed in holds just this property's bytes, so its size is the blob's size.
          Blob.resize(size_t(S->Size()));
          // An empty vector may have a null data pointer, so a blob of no bytes skips the read.
          if (!Blob.empty()) S->ReadBuffer(Blob.data(), Int64(Blob.size()));
        },
        [this](TStream* S) { S->WriteBuffer(Blob.data(), Int64(Blob.size())); },
        ancestor ? Blob != ancestor->Blob : !Blob.empty());
  }
  // Custom data is written when it differs from the ancestor's, or when there is some.
  bool HasPoints(TFiler* Filer) const {
    // With an ancestor holding {1, -2, 300000}, an emptied list still counts as a difference and
    // is written. The reader then clears the inherited points instead of keeping them.
    auto* a = dynamic_cast<TFtWidget*>(Filer->Ancestor());
    return a ? Points != a->Points : !Points.empty();
  }
};

// Defined after TFtWidget because the dynamic_cast needs the complete type.
void TFtForm::GetChildren(const TGetChildProc& Proc, TComponent*) {
  for (Integer i = 0; i < ComponentCount(); ++i) {
    TComponent* c = Components(i);
    auto* w = dynamic_cast<TFtWidget*>(c);
    // Passes on components that are not widgets, widgets without a parent, and widgets placed
    // directly on the form. A widget with another parent is left out, since that parent reports
    // it; passing it here too would store it twice.
    if (!w || !w->ParentWidget || w->ParentWidget == this) Proc(c);
  }
}

}  // namespace

TESSOR_IMPLEMENT_CLASS(TFtFont, TPersistent)
TESSOR_IMPLEMENT_CLASS(TFtColumn, TCollectionItem)
TESSOR_IMPLEMENT_CLASS(TFtForm, TComponent)
TESSOR_IMPLEMENT_CLASS(TFtWidget, TComponent)

namespace {

// The static local gives the same type pointer on each call. The colour names and the Color
// property are both registered with it, and that shared type is what connects them.
PTypeInfo FtColorType() {
  static const PTypeInfo t = MakeIntegerTypeInfo(u"TFtColor", otSLong, INT32_MIN, INT32_MAX);
  return t;
}

// Describes the test classes to the streaming system: property names, accessors, defaults, the
// handler method and the colour identifiers. It has to run before any of these classes is written
// or read.
void RegisterFilerTestClasses() {
  InitClassesUnit();
  // Static storage lets the two lambdas below use the table without a capture and after this
  // function has returned. The value 0xFF0000, for example, is written as clFtBlue.
  static const TIdentMapEntry colors[] = {{0x0000FF, u"clFtRed"}, {0xFF0000, u"clFtBlue"}};
  RegisterIntegerConsts(
      FtColorType(), [](const String& s, Integer& v) { return IdentToInt(s, v, colors); },
      [](Integer v, String& s) { return IntToIdent(v, s, colors); });
  RegisterClassProps<TFtFont>([](TPropRegistrar<TFtFont>& r) {
    // Name has no declared default, so even the initial 'Tahoma' is written, as the expected texts
    // below show for Panel1 and Extra.
    r.Property(u"Name", &TFtFont::Name, &TFtFont::Name);
    r.Property(u"Size", &TFtFont::Size, &TFtFont::Size).Default(8);
    r.Property(u"Style", &TFtFont::Style, &TFtFont::Style).Default(TFtAnchors{});
  });
  RegisterClassProps<TFtColumn>([](TPropRegistrar<TFtColumn>& r) {
    r.Property(u"Title", &TFtColumn::Title, &TFtColumn::Title);
    r.Property(u"Width", &TFtColumn::Width, &TFtColumn::Width).Default(64);
    r.Property(u"Link", &TFtColumn::Link, &TFtColumn::Link);
  });
  RegisterClassProps<TFtForm>([](TPropRegistrar<TFtForm>& r) {
    r.Property(u"Caption", &TFtForm::Caption, &TFtForm::Caption);
    // Registering the method under a name lets an event be stored as text and found again on the
    // form being read. An unregistered name ends in a "Method ... not found" error.
    r.Method(u"WidgetClick", &TFtForm::WidgetClick);
  });
  RegisterClassProps<TFtWidget>([](TPropRegistrar<TFtWidget>& r) {
    r.Property(u"Left", &TFtWidget::Left, &TFtWidget::Left);
    // The explicit type replaces the plain integer type, so the value can be written and read as a
    // colour identifier.
    r.Property(u"Color", &TFtWidget::Color, &TFtWidget::Color).Type(FtColorType()).Default(0);
    // Defaults to true, so only false reaches the stream. Omitting the property must leave a new
    // widget visible, which its initial value ensures.
    r.Property(u"Visible", &TFtWidget::Visible, &TFtWidget::Visible).Default(true);
    r.Property(u"Hot", &TFtWidget::Hot, &TFtWidget::Hot).Default(u'A');
    r.Property(u"Ansi", &TFtWidget::Ansi, &TFtWidget::Ansi).Default('a');
    r.Property(u"Align", &TFtWidget::Align, &TFtWidget::Align).Default(faNone);
    r.Property(u"Anchors", &TFtWidget::Anchors, &TFtWidget::Anchors).Default(TFtAnchors{faTop});
    r.Property(u"Ratio", &TFtWidget::Ratio, &TFtWidget::Ratio);
    r.Property(u"Small", &TFtWidget::Small, &TFtWidget::Small);
    r.Property(u"Precise", &TFtWidget::Precise, &TFtWidget::Precise);
    // The explicit date type makes the value stream as a date, which the text form marks with a d
    // suffix, as in 45000.75d.
    r.Property(u"Stamp", &TFtWidget::Stamp, &TFtWidget::Stamp).Type(DateTimeTypeInfo());
    r.Property(u"Price", &TFtWidget::Price, &TFtWidget::Price);
    r.Property(u"Big", &TFtWidget::Big, &TFtWidget::Big).Default(0);
    r.Property(u"Flags", &TFtWidget::Flags, &TFtWidget::Flags).Default(0);
    r.Property(u"Caption", &TFtWidget::Caption, &TFtWidget::Caption);
    r.Property(u"Legacy", &TFtWidget::Legacy, &TFtWidget::Legacy);
    r.Property(u"Data", &TFtWidget::Data, &TFtWidget::Data);
    // A getter alone is registered for Font, Lines and Columns: the reader works on the object the
    // widget already has and does not replace it.
    r.Property(u"Font", &TFtWidget::GetFont);
    r.Property(u"Lines", &TFtWidget::GetLines);
    r.Property(u"Columns", &TFtWidget::GetColumns);
    r.Property(u"Buddy", &TFtWidget::Buddy, &TFtWidget::Buddy);
    r.Event(u"OnClick", &TFtWidget::OnClick);
  });
  // Makes the form and the widget creatable by class name. Fonts and columns are not listed
  // because a font is a member of its widget and a column is created by its collection.
  RegisterClasses({TFtForm::StaticClass(), TFtWidget::StaticClass()});
}

// Registers the classes once for the suite and supplies the sample tree used by most round trips.
class FilerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterFilerTestClasses(); }
  // Unresolved references are kept outside the forms, so they are dropped here to keep one test
  // from passing them on to the next.
  void TearDown() override { RemoveAllFixupReferences(); }

  // A form with two widgets (one inside the other) and a third with every property kind set.
  static std::unique_ptr<TFtForm> MakeForm() {
    // The form has no owner, so the unique_ptr alone is responsible for it. The widgets made below
    // belong to the form and go with it.
    auto form = std::make_unique<TFtForm>(nullptr);
    form->SetName(u"MainForm");
    form->Caption = u"فاکتور";
    auto* panel = new TFtWidget(form.get());
    panel->SetName(u"Panel1");
    panel->ParentWidget = form.get();
    panel->Left = 5;
    auto* w = new TFtWidget(form.get());
    w->SetName(u"Edit1");
    // The owner is the form but the parent is the panel, which makes Edit1 appear nested inside
    // Panel1.
    w->ParentWidget = panel;
    // Too small for 16 bits, so it needs the 32-bit encoding.
    w->Left = -70000;
    w->Color = 0xFF0000;
    w->Visible = false;
    w->Hot = u'پ';
    w->Ansi = 'z';
    w->Align = faClient;
    w->Anchors = TFtAnchors{faNone, faBottom};
    // 0.1 has no exact binary form. The later comparison is exact, so it notices any precision
    // lost on the way.
    w->Ratio = 0.1;
    w->Small = 2.5f;
    // Uses the full precision of long double; a detour through double would change the value
    // wherever long double is wider.
    w->Precise = 1.0L / 3;
    w->Stamp = 45000.75;
    // The raw value counts ten-thousandths, so this is -12345.6789.
    w->Price = Currency::FromRaw(-123456789);
    w->Big = INT64_C(-9000000000000);
    // Above the signed 32-bit maximum of 2147483647, so treating it as a signed integer anywhere
    // would change it.
    w->Flags = 4000000000u;
    // Combines an apostrophe, double quotes, a line break and non-Latin letters, which the text
    // form has to quote or escape in different ways.
    w->Caption = u"It's a \"test\"\r\nسطر دوم";
    w->Legacy = "abc";
    w->Data = Variant(u"var");
    w->Font.Name = u"B Nazanin";
    w->Font.Size = 12;
    w->Font.Style = TFtAnchors{faTop, faClient};
    w->Lines.Add(u"first");
    // An empty line in the middle must survive as a line of its own and not be dropped.
    w->Lines.Add(u"");
    w->Lines.Add(u"سوم");
    auto* c1 = static_cast<TFtColumn*>(w->Columns.Add());
    c1->Title = u"Code";
    c1->Link = panel;
    auto* c2 = static_cast<TFtColumn*>(w->Columns.Add());
    // Only Width differs from the initial state here, so the second item should be stored with
    // that single property.
    c2->Width = 120;
    w->Buddy = panel;
    w->OnClick = TNotifyEvent();
    // Binds the event through the registered method name, so the handler is one the writer can
    // store by name.
    SetMethodProp(w, u"OnClick", MethodByName(form.get(), u"WidgetClick"));
    // The values need one, one and four bytes, so the list mixes integer encodings.
    w->Points = {1, -2, 300000};
    w->Blob = {0x00, 0xFF, 0x10};
    return form;
  }

  // Cuts the buffer at Size(), since the storage behind Bytes() may be longer than what was
  // written and the surplus would upset the comparisons.
  static TBytes Binary(TComponent* c) {
    TBytesStream s;
    WriteComponentToStream(&s, c);
    return TBytes(s.Bytes().begin(), s.Bytes().begin() + s.Size());
  }
};

// Compares every streamed value of two widgets exactly, floating point included. Buddy and OnClick
// are left to the callers, because equal trees hold different objects there.
void ExpectSameEdit(TFtWidget* a, TFtWidget* b) {
  EXPECT_EQ(a->Left, b->Left);
  EXPECT_EQ(a->Color, b->Color);
  EXPECT_EQ(a->Visible, b->Visible);
  EXPECT_EQ(a->Hot, b->Hot);
  EXPECT_EQ(a->Ansi, b->Ansi);
  EXPECT_EQ(a->Align, b->Align);
  EXPECT_TRUE(a->Anchors == b->Anchors);
  EXPECT_EQ(a->Ratio, b->Ratio);
  EXPECT_EQ(a->Small, b->Small);
  EXPECT_EQ(a->Precise, b->Precise);
  EXPECT_EQ(a->Stamp, b->Stamp);
  EXPECT_EQ(a->Price, b->Price);
  EXPECT_EQ(a->Big, b->Big);
  EXPECT_EQ(a->Flags, b->Flags);
  EXPECT_EQ(a->Caption, b->Caption);
  EXPECT_EQ(a->Legacy, b->Legacy);
  EXPECT_EQ(a->Data.AsString(), b->Data.AsString());
  EXPECT_EQ(a->Font.Name, b->Font.Name);
  EXPECT_EQ(a->Font.Size, b->Font.Size);
  EXPECT_TRUE(a->Font.Style == b->Font.Style);
  EXPECT_EQ(a->Lines.Text(), b->Lines.Text());
  // A fatal assertion returns from this helper only. It keeps the loop below from indexing past
  // the shorter collection, but the calling test goes on.
  ASSERT_EQ(a->Columns.Count(), b->Columns.Count());
  for (Integer i = 0; i < a->Columns.Count(); ++i) {
    auto* x = static_cast<TFtColumn*>(a->Columns.Items(i));
    auto* y = static_cast<TFtColumn*>(b->Columns.Items(i));
    EXPECT_EQ(x->Title, y->Title);
    EXPECT_EQ(x->Width, y->Width);
    // Links point into different trees, so they are compared by name. A missing link counts as an
    // empty name.
    EXPECT_EQ(x->Link ? x->Link->Name() : String(), y->Link ? y->Link->Name() : String());
  }
  EXPECT_EQ(a->Points, b->Points);
  EXPECT_EQ(a->Blob, b->Blob);
}

// ---------------------------------------------------------------------------------------------
// Values

TEST_F(FilerTest, ValuesUseTheSmallestEncodingAndKnownBytes) {
  // Pairs one writer call with the exact bytes it must give, including the leading type byte where
  // the format has one.
  struct Case {
    std::function<void(TWriter&)> Write;
    std::vector<Byte> Bytes;
  };
  // Numbers are little-endian: 300 is 0x012C and gives 2C 01, and -70000 is 0xFFFEEE90 and gives
  // 90 EE FE FF. For 1.0 the extended form holds the mantissa with its top bit set and then the
  // exponent 0x3FFF; for -2.0 exponent and sign together are 0xC000. The wide string counts
  // characters (1) while the UTF-8 string counts bytes (2).
  const Case cases[] = {
      {[](TWriter& w) { w.WriteInteger(-128); }, {vaInt8, 0x80}},
      {[](TWriter& w) { w.WriteInteger(300); }, {vaInt16, 0x2C, 0x01}},
      {[](TWriter& w) { w.WriteInteger(-70000); }, {vaInt32, 0x90, 0xEE, 0xFE, 0xFF}},
      {[](TWriter& w) { w.WriteInteger(INT64_C(0x100000000)); }, {vaInt64, 0, 0, 0, 0, 1, 0, 0, 0}},
      {[](TWriter& w) { w.WriteFloat(1.0L); }, {vaExtended, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}},
      {[](TWriter& w) { w.WriteFloat(-2.0L); }, {vaExtended, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0xC0}},
      {[](TWriter& w) { w.WriteString(u"ab"); }, {vaString, 2, 'a', 'b'}},
      {[](TWriter& w) { w.WriteString(u"پ"); }, {vaWString, 1, 0, 0, 0, 0x7E, 0x06}},
      {[](TWriter& w) { w.WriteUTF8Str(u"پ"); }, {vaUTF8String, 2, 0, 0, 0, 0xD9, 0xBE}},
      {[](TWriter& w) { w.WriteIdent(u"true"); }, {vaTrue}},
      {[](TWriter& w) { w.WriteIdent(u"alTop"); }, {vaIdent, 5, 'a', 'l', 'T', 'o', 'p'}},
      {[](TWriter& w) { w.WriteSetNames({u"a", u"bc"}); }, {vaSet, 1, 'a', 2, 'b', 'c', 0}},
      {[](TWriter& w) { w.WriteBinary("\x01\x02", 2); }, {vaBinary, 2, 0, 0, 0, 1, 2}},
      {[](TWriter& w) { w.WriteCurrency(Currency::FromRaw(10000)); }, {vaCurrency, 0x10, 0x27, 0, 0, 0, 0, 0, 0}},
      {[](TWriter& w) { w.WriteListBegin(); w.WriteListEnd(); }, {vaList, vaNull}},
      {[](TWriter& w) { w.WritePrefix(ffInherited | ffChildPos, 3); }, {0xF3, vaInt8, 3}},
      {[](TWriter& w) { w.WriteSignature(); }, {'T', 'P', 'F', '0'}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    TBytesStream s;
    TWriter w(&s);
    cases[i].Write(w);
    // The writer is still alive at this point, so the check also requires that its bytes have
    // already reached the stream.
    EXPECT_EQ(TBytes(s.Bytes().begin(), s.Bytes().begin() + s.Size()), cases[i].Bytes) << "case " << i;
  }
}

// Writes a long run of values and reads them back in the same order. The stream holds no names at
// this level, so the two halves must stay in step: a value added to one needs its counterpart in
// the other.
TEST_F(FilerTest, EveryValueKindReadsBackAsWritten) {
  const Extended denormal = std::numeric_limits<double>::denorm_min();
  // 300 characters exceed what a one-byte length can hold, which forces the long string type
  // checked further down.
  const String longText(300, u'x');
  TMemoryStream s;
  {
    TWriter w(&s);
    // The values sit on the edges of the integer encodings: 127 is the last to fit in 8 bits, -129
    // just misses them, and 32768 just misses 16 bits.
    for (Int64 v : {Int64(0), Int64(127), Int64(-129), Int64(32768), Int64(INT32_MIN), INT64_MAX, INT64_MIN})
      w.WriteInteger(v);
    for (Extended v : {0.0L, -0.0L, 1e-300L, denormal, 1.0L / 3, std::numeric_limits<Extended>::max(),
                       std::numeric_limits<Extended>::denorm_min()})
      w.WriteFloat(v);
    w.WriteSingle(1.25f);
    w.WriteDouble(0.1);
    w.WriteDate(45000.5);
    w.WriteCurrency(Currency::FromRaw(-5));
    w.WriteString(u"");
    w.WriteString(longText);
    w.WriteString(u"سلام");
    w.WriteWideString(u"w");
    w.WriteUTF8Str(u"😀");
    w.WriteChar(u'q');
    w.WriteBoolean(true);
    w.WriteIdent(u"nil");
    w.WriteIdent(u"Form2.Button1");
    w.WriteListBegin();
    w.WriteListBegin();
    w.WriteInteger(1);
    w.WriteListEnd();
    w.WriteListEnd();
    w.WriteVariant(Variant());
    w.WriteVariant(Null());
    w.WriteVariant(Variant(12));
    w.WriteVariant(Variant(true));
    w.WriteVariant(Variant(u"v"));
    w.WriteVariant(Variant(2.5));
  }
  s.SetPosition(0);
  TReader r(&s);
  for (Int64 v : {Int64(0), Int64(127), Int64(-129), Int64(32768), Int64(INT32_MIN), INT64_MAX, INT64_MIN})
    EXPECT_EQ(r.ReadInt64(), v);
  EXPECT_EQ(r.ReadFloat(), 0.0L);
  // Negative zero compares equal to zero, so the sign has to be checked separately.
  Extended negZero = r.ReadFloat();
  EXPECT_TRUE(negZero == 0 && std::signbit(negZero));
  for (Extended v : {1e-300L, denormal, 1.0L / 3, std::numeric_limits<Extended>::max(),
                     std::numeric_limits<Extended>::denorm_min()})
    EXPECT_EQ(r.ReadFloat(), v);
  EXPECT_EQ(r.ReadSingle(), 1.25f);
  EXPECT_EQ(r.ReadDouble(), 0.1);
  // NextValue only looks at the type, so the ReadDate that follows still finds the whole value.
  EXPECT_EQ(r.NextValue(), vaDate);
  EXPECT_EQ(r.ReadDate(), 45000.5);
  EXPECT_EQ(r.ReadCurrency(), Currency::FromRaw(-5));
  EXPECT_EQ(r.ReadString(), u"");
  EXPECT_EQ(r.NextValue(), vaLString);
  EXPECT_EQ(r.ReadString(), longText);
  EXPECT_EQ(r.ReadString(), u"سلام");
  EXPECT_EQ(r.ReadWideString(), u"w");
  EXPECT_EQ(r.ReadString(), u"😀");
  EXPECT_EQ(r.ReadChar(), u'q');
  EXPECT_TRUE(r.ReadBoolean());
  // The identifier nil is stored as a type of its own without any text, and ReadIdent turns it
  // back into the word.
  EXPECT_EQ(r.NextValue(), vaNil);
  EXPECT_EQ(r.ReadIdent(), u"nil");
  EXPECT_EQ(r.ReadIdent(), u"Form2.Button1");
  r.ReadListBegin();
  r.ReadListBegin();
  EXPECT_EQ(r.ReadInteger(), 1);
  // The end of the inner list is seen here but not consumed. The two ReadListEnd calls then close
  // the inner and the outer list.
  EXPECT_TRUE(r.EndOfList());
  r.ReadListEnd();
  r.ReadListEnd();
  EXPECT_TRUE(VarIsEmpty(r.ReadVariant()));
  EXPECT_TRUE(VarIsNull(r.ReadVariant()));
  EXPECT_EQ(r.ReadVariant().AsInteger(), 12);
  EXPECT_TRUE(r.ReadVariant().AsBoolean());
  EXPECT_EQ(r.ReadVariant().AsString(), u"v");
  EXPECT_EQ(r.ReadVariant().AsDouble(), 2.5);
  // Shows that the reads took exactly what was written, with nothing left over.
  EXPECT_TRUE(r.EndOfStream());
}

// Each case writes a valid value and reads it with a call for another kind. All must fail with the
// same message and none may convert silently.
TEST_F(FilerTest, ReadingAnotherKindOfValueRaises) {
  struct Case {
    std::function<void(TWriter&)> Write;
    std::function<void(TReader&)> Read;
  };
  // Two rows have a suitable type but an unsuitable value: 1 << 40 does not fit the 32-bit
  // ReadInteger, and a two-character string is not a character.
  const Case cases[] = {
      {[](TWriter& w) { w.WriteString(u"x"); }, [](TReader& r) { r.ReadInteger(); }},
      {[](TWriter& w) { w.WriteInteger(INT64_C(1) << 40); }, [](TReader& r) { r.ReadInteger(); }},
      {[](TWriter& w) { w.WriteInteger(1); }, [](TReader& r) { r.ReadString(); }},
      {[](TWriter& w) { w.WriteString(u"xy"); }, [](TReader& r) { r.ReadChar(); }},
      {[](TWriter& w) { w.WriteIdent(u"a"); }, [](TReader& r) { r.ReadBoolean(); }},
      {[](TWriter& w) { w.WriteInteger(1); }, [](TReader& r) { r.ReadListBegin(); }},
      {[](TWriter& w) { w.WriteString(u"x"); }, [](TReader& r) { r.ReadFloat(); }},
      {[](TWriter& w) { w.WriteListBegin(); }, [](TReader& r) { r.ReadVariant(); }},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    TMemoryStream s;
    TWriter w(&s);
    cases[i].Write(w);
    s.SetPosition(0);
    TReader r(&s);
    EXPECT_EQ(MessageOf<EReadError>([&] { cases[i].Read(r); }), u"Invalid property value") << "case " << i;
  }
  TMemoryStream s;
  TWriter w(&s);
  // A short name stores its length in one byte, so 255 characters is the limit and 256 must be
  // refused.
  EXPECT_THROW(w.WriteStr(String(256, u'n')), EWriteError);
  // An array variant has no form in the stream, so writing one raises instead of storing part of
  // it.
  EXPECT_THROW(w.WriteVariant(VarArrayCreate({0, 1}, varInteger)), EWriteError);
}

// ---------------------------------------------------------------------------------------------
// Component trees

TEST_F(FilerTest, ATreeWithEveryPropertyKindRoundTripsThroughTheBinaryStream) {
  auto form = MakeForm();
  TMemoryStream s;
  WriteComponentToStream(&s, form.get());
  s.SetPosition(0);
  // With no instance given, the reader creates the root from the class name in the stream. The
  // caller owns the result.
  std::unique_ptr<TComponent> read(ReadComponentFromStream(&s, nullptr));
  auto* copy = dynamic_cast<TFtForm*>(read.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Name(), u"MainForm");
  EXPECT_EQ(copy->Caption, form->Caption);
  // Both widgets are owned by the root although Edit1 is nested in Panel1, hence a count of two.
  ASSERT_EQ(copy->ComponentCount(), 2);
  auto* panel = dynamic_cast<TFtWidget*>(copy->FindComponent(u"Panel1"));
  auto* edit = dynamic_cast<TFtWidget*>(copy->FindComponent(u"Edit1"));
  ASSERT_TRUE(panel && edit);
  EXPECT_EQ(panel->ParentWidget, copy);
  EXPECT_EQ(edit->ParentWidget, panel);
  ExpectSameEdit(static_cast<TFtWidget*>(form->FindComponent(u"Edit1")), edit);
  // Must be the panel of the copy. A pointer to the source tree's panel would have the same name
  // but be the wrong object.
  EXPECT_EQ(edit->Buddy, panel);
  EXPECT_EQ(static_cast<TFtColumn*>(edit->Columns.Items(0))->Link, panel);
  ASSERT_TRUE(edit->OnClick);
  edit->OnClick(edit);
  // The click arrives at the copy, so the handler name was looked up on the form being read.
  EXPECT_EQ(copy->Clicks, 1);
  // Writing the copy gives the same bytes.
  EXPECT_EQ(Binary(copy), Binary(form.get()));
}

TEST_F(FilerTest, ATreeRoundTripsThroughTextAndLoadedRunsAfterTheFixups) {
  auto form = MakeForm();
  String text = WriteComponentToText(form.get());
  auto copy = std::make_unique<TFtForm>(nullptr);
  // Reads into an existing form, unlike the binary test above, which lets the reader create one.
  ReadComponentFromText(text, copy.get());
  EXPECT_EQ(copy->Name(), u"MainForm");
  auto* edit = dynamic_cast<TFtWidget*>(copy->FindComponent(u"Edit1"));
  ASSERT_NE(edit, nullptr);
  ExpectSameEdit(static_cast<TFtWidget*>(form->FindComponent(u"Edit1")), edit);
  // Equal text after a second write covers properties that the field comparison does not look at,
  // such as the event.
  EXPECT_EQ(WriteComponentToText(copy.get()), text);
  // Loaded once per component, in reading order, with references already resolved.
  EXPECT_EQ(copy->LoadOrder, (std::vector<String>{u"Panel1", u"Edit1"}));
  EXPECT_EQ(edit->LoadedCount, 1);
  EXPECT_TRUE(edit->BuddyAtLoaded);
  // The state flags for loading and reading must be gone once the call returns, or the components
  // would still count as unfinished.
  EXPECT_FALSE(edit->ComponentState().Contains(csLoading));
  EXPECT_FALSE(copy->ComponentState().Contains(csReading));
}

TEST_F(FilerTest, TheTextShowsOnlyStoredNonDefaultValuesInTheExpectedForm) {
  auto form = MakeForm();
  String text = WriteComponentToText(form.get());
  // Looks for fragments with their indentation and line breaks, so a match also fixes the nesting
  // level and which lines are neighbours.
  auto has = [&](const String& line) { return text.find(line) != String::npos; };
  EXPECT_TRUE(has(u"object MainForm: TFtForm\n  Caption = 'فاکتور'\n  object Panel1: TFtWidget\n    Left = 5\n"));
  EXPECT_TRUE(has(u"      Color = clFtBlue\n"));
  EXPECT_TRUE(has(u"      Visible = False\n"));
  EXPECT_TRUE(has(u"      Anchors = [faNone, faBottom]\n"));
  EXPECT_TRUE(has(u"      Small = 2.5s\n"));
  EXPECT_TRUE(has(u"      Stamp = 45000.75d\n"));
  EXPECT_TRUE(has(u"      Price = -12345.6789c\n"));
  EXPECT_TRUE(has(u"      Flags = 4000000000\n"));
  // An apostrophe is doubled inside the quotes, while the line break leaves the quotes and becomes
  // #13#10.
  EXPECT_TRUE(has(u"      Caption = 'It''s a \"test\"'#13#10'سطر دوم'\n"));
  EXPECT_TRUE(has(u"      Font.Name = 'B Nazanin'\n      Font.Size = 12\n"));
  EXPECT_TRUE(has(u"      Lines.Strings = (\n        'first'\n        ''\n        'سوم')\n"));
  EXPECT_TRUE(has(u"      Columns = <\n        item\n          Title = 'Code'\n          Link = Panel1\n        end\n"
                  u"        item\n          Width = 120\n        end>\n"));
  EXPECT_TRUE(has(u"      Buddy = Panel1\n      OnClick = WidgetClick\n"));
  EXPECT_TRUE(has(u"      Points = (\n        1\n        -2\n        300000)\n      Blob = {\n        00FF10}\n"));
  // Panel1 keeps every default: Left and the (non-empty) font name only.
  EXPECT_TRUE(has(u"    Left = 5\n    Font.Name = 'Tahoma'\n    object Edit1: TFtWidget\n"));
  // The component's name belongs in the object line only. The leading space in the pattern keeps
  // lines such as Font.Name from matching.
  EXPECT_FALSE(has(u" Name = "));
}

TEST_F(FilerTest, ReadingIntoAnExistingInstanceKeepsWhatTheStreamDoesNotMention) {
  auto w = std::make_unique<TFtWidget>(nullptr);
  w->Caption = u"kept";
  w->Lines.Add(u"old");
  w->Columns.Add();
  // The header gives only a class, so the widget stays unnamed. Strings and the empty collection
  // are mentioned and replace the old contents, while Caption is not mentioned and must be kept.
  ReadComponentFromText(u"object TFtWidget\n  Left = 3\n  Lines.Strings = ('new')\n  Columns = <>\nend\n", w.get());
  EXPECT_EQ(w->Left, 3);
  EXPECT_EQ(w->Caption, u"kept");
  // Reading replaces the old line instead of appending to it, and Text() ends each line with CR
  // LF.
  EXPECT_EQ(w->Lines.Text(), u"new\r\n");
  EXPECT_EQ(w->Columns.Count(), 0);
  EXPECT_EQ(w->Name(), u"");
}

TEST_F(FilerTest, ANewComponentFromTextJoinsTheGivenOwner) {
  TFtForm owner(nullptr);
  // With no instance but an owner given, the new component is created and handed to that owner,
  // which also frees it.
  TComponent* c = ReadComponentFromText(u"object W1: TFtWidget\n  Left = 4\nend", nullptr, &owner);
  ASSERT_NE(dynamic_cast<TFtWidget*>(c), nullptr);
  EXPECT_EQ(c->Owner(), &owner);
  EXPECT_EQ(owner.FindComponent(u"W1"), c);
  EXPECT_EQ(static_cast<TFtWidget*>(c)->Left, 4);
  // A clash with a sibling's name leaves nothing behind.
  EXPECT_THROW(ReadComponentFromText(u"object W1: TFtWidget\nend", nullptr, &owner), EDuplicateName);
  // The component whose name clashed was already being created when the error came, so the count
  // shows that it was removed again.
  EXPECT_EQ(owner.ComponentCount(), 1);
}

TEST_F(FilerTest, RecordsWithoutNamesFollowOneAnotherInOneStream) {
  // A sequence of unnamed records, as the grid's cell stream uses them.
  TMemoryStream s;
  for (Integer i = 0; i < 3; ++i) {
    TFtWidget w(nullptr);
    w.Left = i;
    // Gives each record its own name, Cell0 to Cell2, so a record read out of step would be
    // noticed.
    w.Font.Name = u"Cell" + String(1, Char('0' + i));
    WriteComponentToStream(&s, &w);
  }
  s.SetPosition(0);
  for (Integer i = 0; i < 3; ++i) {
    TFtWidget w(nullptr);
    ReadComponentFromStream(&s, &w);
    EXPECT_EQ(w.Left, i);
    EXPECT_EQ(w.Font.Name, u"Cell" + String(1, Char('0' + i)));
  }
  // No bytes remain between or after the records, so each read stopped exactly where the next
  // record begins.
  EXPECT_EQ(s.Position(), s.Size());
}

TEST_F(FilerTest, ValueLevelCallsCarryCustomDataOfAnyShape) {
  TMemoryStream s;
  {
    TWriter w(&s);
    w.WriteListBegin();
    for (const Char* t : {u"a", u"b"}) {
      w.WriteListBegin();
      w.WriteString(t);
      w.WriteListEnd();
    }
    w.WriteListEnd();
  }
  s.SetPosition(0);
  TReader r(&s);
  std::vector<String> got;
  r.ReadListBegin();
  // After an inner list is closed, the next marker is either the start of another inner list or
  // the end of the outer one, and that decides whether the loop goes on.
  while (!r.EndOfList()) {
    r.ReadListBegin();
    got.push_back(r.ReadString());
    r.ReadListEnd();
  }
  r.ReadListEnd();
  EXPECT_EQ(got, (std::vector<String>{u"a", u"b"}));
}

// A string list with a form of its own, replacing the lines' usual "Strings" property.
class TFtUpperLines : public TStringList {
 protected:
  // Does not call the inherited method, so the usual "Strings" entry is never defined. With no
  // read callback, this form can be written but not read.
  void DefineProperties(TFiler* Filer) override {
    Filer->DefineProperty(
        u"Upper", nullptr,
        [this](TWriter* W) {
          W->WriteListBegin();
          for (Integer i = 0; i < Count(); ++i) W->WriteString(UpperCase(Strings(i)));
          W->WriteListEnd();
        },
        Count() > 0);
  }
};

TEST_F(FilerTest, TheLinesAreAnOverridableDefinedProperty) {
  auto written = [](TStrings* Lines) {
    TMemoryStream s;
    {
      TWriter w(&s);
      w.WriteProperties(Lines);
    }
    // The raw bytes become a std::string so that names can be searched for. This works because
    // plain Latin text is stored with one byte per character.
    return std::string(static_cast<const char*>(s.Memory()), size_t(s.Size()));
  };
  TStringList plain;
  plain.Add(u"ab");
  EXPECT_NE(written(&plain).find("Strings"), std::string::npos);
  TFtUpperLines own;
  own.Add(u"ab");
  const std::string bytes = written(&own);
  EXPECT_EQ(bytes.find("Strings"), std::string::npos);
  EXPECT_NE(bytes.find("Upper"), std::string::npos);
  EXPECT_NE(bytes.find("AB"), std::string::npos);
}

TEST_F(FilerTest, CollectionsReadAndWriteOnTheirOwn) {
  TCollection source(TFtColumn::StaticClass());
  static_cast<TFtColumn*>(source.Add())->Title = u"A";
  static_cast<TFtColumn*>(source.Add())->Width = 1;
  TMemoryStream s;
  // The temporary writer ends with this statement, before the stream is rewound for reading.
  TWriter(&s).WriteCollection(&source);
  s.SetPosition(0);
  TCollection target(TFtColumn::StaticClass());
  // Three items are already there while the stream holds two. A final count of two shows that
  // reading replaces the old items instead of adding to them.
  target.Add();
  target.Add();
  target.Add();
  TReader(&s).ReadCollection(&target);
  ASSERT_EQ(target.Count(), 2);
  EXPECT_EQ(static_cast<TFtColumn*>(target.Items(0))->Title, u"A");
  EXPECT_EQ(static_cast<TFtColumn*>(target.Items(1))->Width, 1);
}

// ---------------------------------------------------------------------------------------------
// Errors while reading

TEST_F(FilerTest, UnknownPropertiesRaiseOrAreSkippedThroughOnError) {
  // The value of Bogus is a list with a collection inside, so skipping it means stepping over a
  // whole nested value. The other entries fail in a nested object, below a plain string and at the
  // top level.
  const String text =
      u"object F: TFtForm\n"
      u"  object W: TFtWidget\n"
      u"    Left = 1\n"
      u"    Bogus = (1 2 <item X = 1 end>)\n"
      u"    Font.Missing = 'x'\n"
      u"    Caption.Deeper = 1\n"
      u"    Top = 2\n"
      u"  end\n"
      u"end\n";
  {
    // Without a handler the first unknown property ends the read. The converter knows the text
    // position, so the message carries the line number.
    TFtForm f(nullptr);
    EXPECT_EQ(MessageOf<EReadError>([&] { ReadComponentFromText(text, &f); }),
              u"Error reading W.Bogus: Property Bogus does not exist on line 4");
  }
  TMemoryStream s;
  // Converting first and then using a reader directly leaves the line numbers behind, so the
  // messages collected below have none.
  ObjectTextToBinary(text, &s);
  s.SetPosition(0);
  TFtForm f(nullptr);
  TReader r(&s);
  std::vector<String> messages;
  r.OnError = [&](TReader*, const String& m, bool& handled) {
    messages.push_back(m);
    // Marking the error as handled makes the reader skip that value and continue with the next
    // property.
    handled = true;
  };
  r.ReadRootComponent(&f);
  EXPECT_EQ(messages, (std::vector<String>{u"Error reading W.Bogus: Property Bogus does not exist",
                                           u"Error reading W.Font.Missing: Property Font.Missing does not exist",
                                           u"Error reading W.Caption.Deeper: Property Caption.Deeper does not exist",
                                           u"Error reading W.Top: Property Top does not exist"}));
  auto* w = dynamic_cast<TFtWidget*>(f.FindComponent(u"W"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Left, 1);
  // Skipped errors must not prevent the widget from being finished in the normal way.
  EXPECT_EQ(w->LoadedCount, 1);
}

TEST_F(FilerTest, BadValuesNameThePropertyAndLine) {
  // Message is compared as the start of the real text, so the entries that end after the colon
  // leave the rest of the wording open.
  struct Case {
    const char16_t* Body;
    const char16_t* Message;
  };
  // Flags = 5000000000 is above the unsigned 32-bit maximum of 4294967295. An unknown property of
  // a collection item is reported under the component's name, as W.Nope, without the collection in
  // the path.
  const Case cases[] = {
      {u"Align = faNowhere", u"Error reading W.Align: "},
      {u"Anchors = [faTop, faSideways]", u"Error reading W.Anchors: "},
      {u"Left = 'text'", u"Error reading W.Left: Invalid property value"},
      {u"Visible = 3.5", u"Error reading W.Visible: "},
      {u"Color = clNoSuchColor", u"Error reading W.Color: Invalid property value"},
      {u"Hot = 'two'", u"Error reading W.Hot: Invalid property value"},
      {u"OnClick = NoSuchHandler", u"Error reading W.OnClick: Method NoSuchHandler not found"},
      {u"Columns = 5", u"Error reading W.Columns: Invalid property value"},
      {u"Columns = <item Nope = 1 end>", u"Error reading W.Nope: Property Nope does not exist"},
      {u"Flags = 5000000000", u"Error reading W.Flags: "},
  };
  for (const Case& c : cases) {
    TFtForm f(nullptr);
    String text = u"object F: TFtForm\n  object W: TFtWidget\n    " + String(c.Body) + u"\n  end\nend\n";
    String message = MessageOf<EReadError>([&] { ReadComponentFromText(text, &f); });
    EXPECT_EQ(message.rfind(c.Message, 0), 0u) << ToUtf8(message);
    EXPECT_NE(message.find(u"on line 3"), String::npos) << ToUtf8(message);
  }
}

TEST_F(FilerTest, UnknownClassesRaiseOrAreSkippedThroughTheHooks) {
  // The unknown class has a child of a known class and a known sibling after it, so the result
  // shows how much is skipped and whether reading picks up again at the right place.
  const String text = u"object F: TFtForm\n  object X: TFtNoSuchClass\n    Left = 1\n    object Y: TFtWidget\n    end\n  end\n"
                      u"  object Z: TFtWidget\n  end\nend\n";
  {
    TFtForm f(nullptr);
    EXPECT_EQ(MessageOf<EClassNotFound>([&] { ReadComponentFromText(text, &f); }),
              u"Class TFtNoSuchClass not found on line 2");
  }
  EXPECT_EQ(MessageOf<EClassNotFound>([&] { ReadComponentFromText(u"object TFtNothing\nend", nullptr); }),
            u"Class TFtNothing not found on line 1");
  {
    // The hook maps the unknown class to a known one.
    TMemoryStream s;
    ObjectTextToBinary(text, &s);
    s.SetPosition(0);
    TFtForm f(nullptr);
    TReader r(&s);
    r.OnFindComponentClass = [](TReader*, const String& name, TClass& c) {
      // Other class names leave c as it was, so the normal lookup stays in effect for them.
      if (name == u"TFtNoSuchClass") c = TFtWidget::StaticClass();
    };
    r.ReadRootComponent(&f);
    // X, created as a widget, its child Y and the sibling Z are all owned by the form, which makes
    // three.
    EXPECT_EQ(f.ComponentCount(), 3);
  }
  {
    // OnError skips the entry with its children.
    TMemoryStream s;
    ObjectTextToBinary(text, &s);
    s.SetPosition(0);
    TFtForm f(nullptr);
    TReader r(&s);
    r.OnError = [](TReader*, const String&, bool& handled) { handled = true; };
    r.ReadRootComponent(&f);
    // Y is lost together with X although its own class is known, because its parent was never
    // created. Only Z remains.
    ASSERT_EQ(f.ComponentCount(), 1);
    EXPECT_EQ(f.Components(0)->Name(), u"Z");
  }
}

TEST_F(FilerTest, DuplicateNamesAndNonComponentClassesRaise) {
  TFtForm f(nullptr);
  // The names differ in case only, so the clash shows that component names are compared without
  // regard to case.
  EXPECT_THROW(ReadComponentFromText(u"object F: TFtForm\n object A: TFtWidget\n end\n object a: TFtWidget\n end\nend", &f),
               EDuplicateName);
  TFtForm g(nullptr);
  // TStringList is a known class here but cannot stand as an object entry, which gives a different
  // error from an unknown class.
  EXPECT_EQ(MessageOf<EReadError>([&] { ReadComponentFromText(u"object F: TFtForm\n object A: TStringList\n end\nend", &g); }),
            u"Class TStringList is not a component class on line 2");
}

TEST_F(FilerTest, OnSetNameAndOnReferenceNameCanRename) {
  TMemoryStream s;
  ObjectTextToBinary(u"object F: TFtForm\n object A: TFtWidget\n  Buddy = OldName\n end\n object B: TFtWidget\n end\nend", &s);
  s.SetPosition(0);
  TFtForm f(nullptr);
  TReader r(&s);
  // Changes the name before it is given to the component, so B never exists under its old name in
  // the form.
  r.OnSetName = [](TReader*, TComponent*, String& name) {
    if (name == u"B") name = u"B2";
  };
  // Maps the stored reference to the new name. A is read before B exists, so the reference can
  // only be resolved after B has been read and renamed.
  r.OnReferenceName = [](TReader*, String& name) {
    if (name == u"OldName") name = u"B2";
  };
  r.ReadRootComponent(&f);
  auto* a = dynamic_cast<TFtWidget*>(f.FindComponent(u"A"));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(f.FindComponent(u"B2"), nullptr);
  EXPECT_EQ(a->Buddy, f.FindComponent(u"B2"));
}

// ---------------------------------------------------------------------------------------------
// References to other roots

TComponent* GFtOtherForm = nullptr;
// Stands in for a program's list of open forms. It returns null unless a form is currently set and
// its name matches exactly.
TComponent* FindFtGlobal(const String& Name) {
  return GFtOtherForm && GFtOtherForm->Name() == Name ? GFtOtherForm : nullptr;
}

TEST_F(FilerTest, ReferencesToOtherFormsAreFixedUpWhenThoseAppear) {
  RegisterFindGlobalComponentProc(FindFtGlobal);
  // The dotted name points into another root: first the form, then a component in it.
  const String text = u"object F: TFtForm\n object A: TFtWidget\n  Buddy = Other.Target\n end\nend";
  TFtForm f(nullptr);
  ReadComponentFromText(text, &f);
  auto* a = static_cast<TFtWidget*>(f.FindComponent(u"A"));
  // No form called Other exists yet, so the reference stays pending and Buddy stays empty without
  // an error.
  EXPECT_EQ(a->Buddy, nullptr);
  {
    TFtForm other(nullptr);
    other.SetName(u"Other");
    auto* target = new TFtWidget(&other);
    target->SetName(u"Target");
    GFtOtherForm = &other;
    // Tries the pending references again, and this time the search procedure finds the form.
    GlobalFixupReferences();
    EXPECT_EQ(a->Buddy, target);
    GFtOtherForm = nullptr;
    // Reset by hand while the target still exists: it is destroyed with its form at the end of
    // this block, but A lives on.
    a->Buddy = nullptr;
  }

  // A pending reference of a freed component is dropped, not applied.
  {
    TFtForm g(nullptr);
    // This form goes out of scope with its reference still pending, which sets up the check that
    // follows.
    ReadComponentFromText(text, &g);
  }
  TFtForm other(nullptr);
  other.SetName(u"Other");
  (new TFtWidget(&other))->SetName(u"Target");
  GFtOtherForm = &other;
  // Nothing is compared after this call. The point is that it completes without writing to the
  // widget that was destroyed with g.
  GlobalFixupReferences();
  GFtOtherForm = nullptr;
  // The search procedure was registered for the whole process, so it is removed before other tests
  // run.
  UnregisterFindGlobalComponentProc(FindFtGlobal);
}

TEST_F(FilerTest, ReferencesToComponentsOfOtherOwnersAreWrittenWithTheOwnerName) {
  TFtForm other(nullptr);
  other.SetName(u"Other");
  auto* target = new TFtWidget(&other);
  target->SetName(u"Target");
  TFtForm f(nullptr);
  f.SetName(u"F");
  auto* a = new TFtWidget(&f);
  a->SetName(u"A");
  a->Buddy = target;
  EXPECT_NE(WriteComponentToText(&f).find(u"Buddy = Other.Target\n"), String::npos);
  // A reference to the root itself is written as the bare root name, without an owner in front.
  a->Buddy = &f;
  EXPECT_NE(WriteComponentToText(&f).find(u"Buddy = F\n"), String::npos);
}

// ---------------------------------------------------------------------------------------------
// Inherited entries

TEST_F(FilerTest, DescendentsStoreOnlyTheirDifferencesAndReadBackOverTheAncestor) {
  // Two equal trees serve as ancestor and descendant, so only the edits made below can show up as
  // differences.
  auto ancestor = MakeForm();
  auto descendant = MakeForm();
  auto* edit = static_cast<TFtWidget*>(descendant->FindComponent(u"Edit1"));
  edit->Caption = u"changed";
  edit->Lines.Add(u"more");
  // Extra has no parent widget, and TFtForm::GetChildren still passes it to the writer as a direct
  // child of the form.
  auto* extra = new TFtWidget(descendant.get());
  extra->SetName(u"Extra");
  extra->Left = 9;

  TMemoryStream s;
  WriteDescendentToStream(&s, descendant.get(), ancestor.get());
  s.SetPosition(0);
  String text = ObjectBinaryToText(&s);
  // Panel1 has no changes of its own and appears only because Edit1 lies inside it. A string list
  // is stored whole even if one line was added, while an untouched collection, Points and Blob are
  // absent.
  EXPECT_EQ(text,
            u"object MainForm: TFtForm\n"
            u"  inherited Panel1: TFtWidget\n"
            u"    inherited Edit1: TFtWidget\n"
            u"      Caption = 'changed'\n"
            u"      Lines.Strings = (\n"
            u"        'first'\n"
            u"        ''\n"
            u"        'سوم'\n"
            u"        'more')\n"
            u"    end\n"
            u"  end\n"
            u"  object Extra: TFtWidget\n"
            u"    Left = 9\n"
            u"    Font.Name = 'Tahoma'\n"
            u"  end\n"
            u"end\n");

  // Reading the differences over a fresh ancestor gives the descendant.
  auto target = MakeForm();
  s.SetPosition(0);
  ReadComponentFromStream(&s, target.get());
  // Equal bytes cover the changed, the inherited and the newly added parts in one comparison.
  EXPECT_EQ(Binary(target.get()), Binary(descendant.get()));

  // An inherited entry whose component is missing: an error, or the hook supplies it.
  TFtForm empty(nullptr);
  EXPECT_EQ(MessageOf<EReadError>([&] { ReadComponentFromText(text, &empty); }),
            u"Ancestor for 'Panel1' not found on line 2");
  TFtForm hooked(nullptr);
  TFtWidget spare(nullptr);
  s.SetPosition(0);
  TReader r(&s);
  std::vector<String> asked;
  // Called for an inherited entry that has no existing component; assigning c supplies one to read
  // into.
  r.OnAncestorNotFound = [&](TReader*, const String& name, TClass cls, TComponent*& c) {
    asked.push_back(name);
    EXPECT_EQ(cls, TFtWidget::StaticClass());
    // The comma operator keeps creating and naming the panel together under the if. That panel
    // belongs to hooked, while spare is a local object that the hook only lends to the reader.
    if (name == u"Panel1") c = new TFtWidget(&hooked), c->SetName(u"Panel1");
    else c = &spare;
  };
  r.ReadRootComponent(&hooked);
  EXPECT_EQ(asked, (std::vector<String>{u"Panel1", u"Edit1"}));
  EXPECT_EQ(spare.Caption, u"changed");
}

// ---------------------------------------------------------------------------------------------
// Reading ahead

// A stream that hands out at most Chunk bytes per Read, as pipes and some file systems do.
class TFtChunkedStream : public TStream {
 public:
  TFtChunkedStream(const TBytes& Bytes, Int64 Chunk) : FData(Bytes), FChunk(Chunk) {}
  // May return fewer bytes than asked for before the end is reached, so a reader must keep asking
  // instead of treating a short read as the end.
  Int64 Read(void* Buffer, Int64 Count) override { return FData.Read(Buffer, std::min(Count, FChunk)); }
  Int64 Write(const void* Buffer, Int64 Count) override { return FData.Write(Buffer, Count); }
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override { return FData.Seek(Offset, Origin); }

 private:
  TBytesStream FData;
  Int64 FChunk;
};

TEST_F(FilerTest, ComponentStreamsInsideALargerStreamLeaveItRightAfterEach) {
  // Declared first and so destroyed last, after the file streams that use the directory have been
  // closed.
  TestSupport::TempDir dir;
  const String fileName = FromUtf8((dir / "records.bin").string());
  const Byte trailer[] = {0xAB, 0xCD};
  std::vector<Int64> ends;
  {
    TFileStream out(fileName, fmCreate);
    for (Integer i = 0; i < 2; ++i) {
      TFtWidget w(nullptr);
      w.Left = i + 1;
      w.Caption = u"ردیف";
      WriteComponentToStream(&out, &w);
      // Remembers where each record ends, to compare with the position after reading it.
      ends.push_back(out.Position());
    }
    out.WriteBuffer(trailer, 2);
  }
  TMemoryStream memory;
  memory.LoadFromFile(fileName);
  TFileStream file(fileName, fmOpenRead);
  // Runs the same checks on a stream held in memory and on one backed by a file.
  for (TStream* s : std::initializer_list<TStream*>{&memory, &file}) {
    s->SetPosition(0);
    for (Integer i = 0; i < 2; ++i) {
      TFtWidget w(nullptr);
      ReadComponentFromStream(s, &w);
      EXPECT_EQ(w.Left, i + 1);
      // A reader may fetch more bytes than it needs, so this requires any surplus to be returned.
      // Otherwise the next record, or the trailer, would be missed.
      EXPECT_EQ(s->Position(), ends[size_t(i)]);
    }
    Byte got[2] = {};
    s->ReadBuffer(got, 2);
    EXPECT_EQ(std::memcmp(got, trailer, 2), 0);
  }
}

TEST_F(FilerTest, ALiveReaderSharesItsStreamThroughFlushBufferAndStream) {
  TMemoryStream s;
  {
    TWriter w(&s);
    w.WriteInteger(7);
    w.WriteString(u"x");
  }
  // Two bytes without a type in front, placed between values written by TWriter, so they can only
  // be read from the stream directly.
  const Byte raw[] = {0x11, 0x22};
  s.WriteBuffer(raw, 2);
  {
    TWriter w(&s);
    w.WriteString(u"after");
  }
  s.SetPosition(0);
  TReader r(&s);
  EXPECT_EQ(r.ReadInteger(), 7);
  r.FlushBuffer();
  // The integer 7 takes two bytes, its type and its value. After the flush the stream stands right
  // behind them, whatever the reader had fetched in advance.
  EXPECT_EQ(s.Position(), 2);
  EXPECT_EQ(r.ReadString(), u"x");
  // Bytes taken from the stream directly are not read again.
  Byte got[2] = {};
  r.Stream()->ReadBuffer(got, 2);
  // The second raw byte shows that the direct read began right after the string "x".
  EXPECT_EQ(got[1], 0x22);
  EXPECT_EQ(r.ReadString(), u"after");
  EXPECT_TRUE(r.EndOfStream());
}

TEST_F(FilerTest, StreamsThatReadInSmallPiecesAndSmallBuffersReadTheSame) {
  auto form = MakeForm();
  const TBytes full = Binary(form.get());
  TBytesStream whole(full);
  const String expectedText = ObjectBinaryToText(&whole);
  struct Case {
    Int64 Chunk;
    Integer BufSize;
  };
  // The pairs cover single-byte reads, a one-byte buffer and odd sizes that cut values at varying
  // places. The bytes are the same in each case, so the results must be too.
  const Case cases[] = {{1, 4096}, {3, 4096}, {5, 1}, {4096, 7}, {2, 16}};
  for (const Case& c : cases) {
    TFtChunkedStream s(full, c.Chunk);
    TFtForm f(nullptr);
    {
      TReader r(&s, c.BufSize);
      r.ReadRootComponent(&f);
    }
    EXPECT_EQ(s.Position(), Int64(full.size())) << c.Chunk << "/" << c.BufSize;
    ExpectSameEdit(static_cast<TFtWidget*>(form->FindComponent(u"Edit1")),
                   static_cast<TFtWidget*>(f.FindComponent(u"Edit1")));
    TFtChunkedStream t(full, c.Chunk);
    EXPECT_EQ(ObjectBinaryToText(&t), expectedText) << c.Chunk << "/" << c.BufSize;
  }
}

TEST_F(FilerTest, AFailedReadLeavesTheStreamAfterWhatWasConsumed) {
  // A valid start for an unnamed widget: signature, class name with its length, and an empty name.
  // That is 4 + 1 + 9 + 1 = 15 bytes.
  const std::vector<Byte> head = {'T', 'P', 'F', '0', 9, 'T', 'F', 't', 'W', 'i', 'd', 'g', 'e', 't', 0};
  auto with = [&](std::vector<Byte> tail) {
    std::vector<Byte> b = head;
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
  };
  const Int64 h = Int64(head.size());
  struct Case {
    std::vector<Byte> Bytes;
    Int64 Position;
  };
  // Positions count from the end of the header. In the first case the name takes 1 + 4 bytes and
  // the type one more, giving 6. In the second it is 1 + 7, the type and a four-byte length,
  // giving 13.
  const Case cases[] = {
      // A bad value type is consumed; what follows it is not.
      {with({4, 'L', 'e', 'f', 't', 0x7F, 1, 2, 3}), h + 6},
      // A length beyond the end is refused before its bytes are touched.
      {with({7, 'C', 'a', 'p', 't', 'i', 'o', 'n', vaLString, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}), h + 13},
      // A value cut short takes what is there.
      {with({4, 'L', 'e', 'f', 't', vaInt32, 1, 2}), h + 8},
      {{'T', 'P'}, 2},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    TFtChunkedStream s(cases[i].Bytes, 4096);
    TFtWidget w(nullptr);
    EXPECT_THROW(ReadComponentFromStream(&s, &w), EReadError) << "case " << i;
    EXPECT_EQ(s.Position(), cases[i].Position) << "case " << i;
  }
}

// ---------------------------------------------------------------------------------------------
// Hostile streams

TEST_F(FilerTest, EveryTruncationOfAStreamRaisesAReadError) {
  auto form = MakeForm();
  TBytes full = Binary(form.get());
  // Starts with an empty stream and stops one byte short of the full length, so each proper prefix
  // is tried.
  for (size_t n = 0; n < full.size(); ++n) {
    TBytesStream s(TBytes(full.begin(), full.begin() + n));
    TFtForm f(nullptr);
    EXPECT_THROW(ReadComponentFromStream(&s, &f), EReadError) << "length " << n;
    // A second stream over the same prefix, because the first one has already been read from.
    TBytesStream t(TBytes(full.begin(), full.begin() + n));
    EXPECT_THROW(ObjectBinaryToText(&t), EReadError) << "length " << n;
  }
}

TEST_F(FilerTest, MalformedStreamsRaiseClearErrors) {
  auto header = [](std::vector<Byte> tail) {
    static const Byte start[] = {'T', 'P', 'F', '0', 9, 'T', 'F', 't', 'W', 'i', 'd', 'g', 'e', 't', 0};
    tail.insert(tail.begin(), std::begin(start), std::end(start));
    return tail;
  };
  // Data takes any variant, but a list is not one, so this value is refused at its first byte. Zzz
  // is unknown, so its value has to be skipped, which means walking through the nesting.
  std::vector<Byte> deep = header({4, 'D', 'a', 't', 'a'});
  std::vector<Byte> deepUnknown = header({3, 'Z', 'z', 'z'});
  // Opens 100000 lists that are never closed. The comma operator lets the one loop extend both
  // byte arrays.
  for (int i = 0; i < 100000; ++i) deep.push_back(vaList), deepUnknown.push_back(vaList);
  struct Case {
    std::vector<Byte> Bytes;
    const char16_t* Message;
  };
  // The widget has no name, so the messages use its class name instead. Both oversized lengths are
  // refused, but with different messages: the long string is reported as running past the end, the
  // wide string as a bad format.
  const Case cases[] = {
      {{'T', 'P', 'F', '1'}, u"Invalid stream format"},
      {{}, u"Invalid stream format"},
      {header({4, 'L', 'e', 'f', 't', 0x7F}), u"Error reading TFtWidget.Left: Invalid stream format"},
      {header({7, 'C', 'a', 'p', 't', 'i', 'o', 'n', vaLString, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}),
       u"Error reading TFtWidget.Caption: Stream read error"},
      {header({7, 'C', 'a', 'p', 't', 'i', 'o', 'n', vaWString, 0xFF, 0xFF, 0xFF, 0xFF}),
       u"Error reading TFtWidget.Caption: Invalid stream format"},
      {header({4, 'B', 'l', 'o', 'b', vaBinary, 0xFF, 0xFF, 0xFF, 0x7F, 0}), u"Error reading TFtWidget.Blob: Stream read error"},
      {deep, u"Error reading TFtWidget.Data: Invalid property value"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    TBytesStream s(cases[i].Bytes);
    TFtWidget w(nullptr);
    EXPECT_EQ(MessageOf<EReadError>([&] { ReadComponentFromStream(&s, &w); }), cases[i].Message) << "case " << i;
  }
  // Deep nesting is refused when skipped and when converted to text, without exhausting the stack.
  TBytesStream s(deepUnknown);
  TFtWidget w(nullptr);
  TReader r(&s);
  // Accepts the unknown property, so the reader goes on to skip its value and meets the nesting
  // there.
  r.OnError = [](TReader*, const String&, bool& handled) { handled = true; };
  // The handler marks errors as handled, yet the nesting error still ends the read.
  EXPECT_EQ(MessageOf<EReadError>([&] { r.ReadRootComponent(&w); }), u"Invalid stream format");
  TBytesStream t(deep);
  // Conversion to text does not consult the property's type, so the same bytes that failed above
  // as an unsuitable value fail here on their depth.
  EXPECT_EQ(MessageOf<EReadError>([&] { ObjectBinaryToText(&t); }), u"Invalid stream format");
}

}  // namespace
