// Run-time type information: property registration and order, access by name for every kind,
// defaults and stored tests, enumeration and set names, published methods, the class registry.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "platform/classes/Component.h"
#include "platform/classes/TypInfo.h"
#include "platform/classes/Variants.h"
#include "platform/rtl/Strings.h"
#include "tests/platform/classes/ClassesTestSupport.h"
#include "tests/support/TestSupport.h"

// Declares small classes with a member for each property kind, registers their published members
// once per suite, then reads and writes those members by name and compares the result with the C++
// field. Control runs from the registration helper to the fixture's fresh objects and on to the
// tests. The registered property tables and the class registry are shared by the tests, so a test
// that alters them either uses classes of its own, expects its registration to fail, or puts the
// entry back. Ancestors are registered before descendants except where the late order is what is
// being tested.
TESSOR_ENUM(TRtFill, rfNone, rfSolid, rfHatch, rfGradient)
TESSOR_SET(TRtFills, TRtFill)
TESSOR_EVENT_TYPE(TRtKeyEvent, void(TObject*, Char&))

namespace {

using ClassesTestSupport::MessageOf;

// Derives from TPersistent and not from TComponent, so it also serves as the object that is
// refused as a Buddy value and as an owner.
class TRtPen : public TPersistent {
  TESSOR_CLASS(TRtPen, TPersistent)
 public:
  Integer Width = 1;
};

// The initial values of Alpha, Flags, Visible, Fill and Fills equal the defaults registered for
// them. The tests on defaults start from an untouched instance, so changing one side without the
// other breaks them.
class TRtShape : public TComponent {
  TESSOR_CLASS(TRtShape, TComponent)
 public:
  explicit TRtShape(TComponent* AOwner) : TComponent(AOwner) {}

  // Left goes through a getter and a setter where the plain fields are bound by member pointer, so
  // both ways of binding a property are exercised.
  Integer Left() const { return FLeft; }
  void SetLeft(Integer v) { FLeft = v; }
  Byte Alpha = 255;
  Cardinal Flags = 0;
  bool Visible = true;
  Char Hot = u'A';
  char Ansi = 'a';
  TRtFill Fill = rfSolid;
  TRtFills Fills;
  double Ratio = 0;
  float Small = 0;
  TDateTime Stamp = 0;
  Currency Price;
  String Caption;
  AnsiString Legacy;
  Variant Data;
  Int64 Big = 0;
  // The shape keeps ownership. Registered with a getter alone, so the property hands out the
  // object but cannot replace it.
  TRtPen* Pen() const { return FPen.get(); }
  TComponent* Buddy = nullptr;
  TNotifyEvent OnChange;
  // Spelled as a bare function type on purpose: its descriptor is still expected to be named
  // TRtKeyEvent, which ties the name to the signature declared above.
  std::function<void(TObject*, Char&)> OnKey;
  // Has no setter, which makes it the property for the read-only error.
  Integer Version() const { return 7; }
  Integer Hidden = 0;  // published only by TRtCircle

  void ClickHandler(TObject*) { ++Clicks; }
  // Writes through the reference, so a caller can tell that the argument reached the handler
  // uncopied.
  void KeyHandler(TObject*, Char& k) { k = u'Z'; }
  int Clicks = 0;

 private:
  Integer FLeft = 0;
  std::unique_ptr<TRtPen> FPen = std::make_unique<TRtPen>();
};

// Redeclares Fill and Left with other defaults and adds Radius and Hidden, to show what a
// descendant may change without disturbing its ancestor.
class TRtCircle : public TRtShape {
  TESSOR_CLASS(TRtCircle, TRtShape)
 public:
  using TRtShape::TRtShape;
  Integer Radius = 0;
};

// The pure virtual method rules out instances, yet the class can still be registered and found by
// name; creating it must raise an error.
class TRtAbstract : public TComponent {
  TESSOR_CLASS(TRtAbstract, TComponent)
 public:
  using TComponent::TComponent;
  virtual void Draw() = 0;
};

}  // namespace

TESSOR_IMPLEMENT_CLASS(TRtPen, TPersistent)
TESSOR_IMPLEMENT_CLASS(TRtShape, TComponent)
TESSOR_IMPLEMENT_CLASS(TRtCircle, TRtShape)
TESSOR_IMPLEMENT_CLASS(TRtAbstract, TComponent)

namespace {
// Left out of RegisterTestClasses, because its test has to see the child's list before this base
// has registered anything.
class TRtLateBase : public TPersistent {
  TESSOR_CLASS(TRtLateBase, TPersistent)
 public:
  Integer A = 0;
};
class TRtLateChild : public TRtLateBase {
  TESSOR_CLASS(TRtLateChild, TRtLateBase)
 public:
  Integer B = 0;
};
}  // namespace
TESSOR_IMPLEMENT_CLASS(TRtLateBase, TPersistent)
TESSOR_IMPLEMENT_CLASS(TRtLateChild, TRtLateBase)

namespace {
// A separate pair for the lookup test, which registers the base twice with different members.
// Doing that to the shared classes would change what the other tests see.
class TRtIndexBase : public TPersistent {
  TESSOR_CLASS(TRtIndexBase, TPersistent)
 public:
  Integer Width = 0;
  Integer Extra = 0;
  void Go(TObject*) {}
};
class TRtIndexChild : public TRtIndexBase {
  TESSOR_CLASS(TRtIndexChild, TRtIndexBase)
 public:
  Integer Depth = 0;
  // Hides the base method of the same name, so a lookup must report which class its entry came
  // from.
  void Go(TObject*) {}
  void Stop(TObject*) {}
};
}  // namespace
TESSOR_IMPLEMENT_CLASS(TRtIndexBase, TPersistent)
TESSOR_IMPLEMENT_CLASS(TRtIndexChild, TRtIndexBase)

namespace {

// TRtShape has to be registered before TRtCircle, since Inherit raises EPropertyError for a name
// the ancestors do not publish.
void RegisterTestClasses() {
  InitClassesUnit();
  RegisterClassProps<TRtPen>([](TPropRegistrar<TRtPen>& r) { r.Property(u"Width", &TRtPen::Width, &TRtPen::Width).Default(1); });
  // The order of these calls is the order of the property list. The order test expects Left first
  // after the inherited Name and Tag, and OnKey last, so a new property belongs between them.
  RegisterClassProps<TRtShape>([](TPropRegistrar<TRtShape>& r) {
    // No default is declared, so Left counts as non-default even at 0. TRtCircle adds one.
    r.Property(u"Left", &TRtShape::Left, &TRtShape::SetLeft);
    r.Property(u"Alpha", &TRtShape::Alpha, &TRtShape::Alpha).Default(255);
    r.Property(u"Flags", &TRtShape::Flags, &TRtShape::Flags).Default(0);
    r.Property(u"Visible", &TRtShape::Visible, &TRtShape::Visible).Default(true);
    r.Property(u"Hot", &TRtShape::Hot, &TRtShape::Hot);
    r.Property(u"Ansi", &TRtShape::Ansi, &TRtShape::Ansi);
    r.Property(u"Fill", &TRtShape::Fill, &TRtShape::Fill).Default(rfSolid);
    r.Property(u"Fills", &TRtShape::Fills, &TRtShape::Fills).Default(TRtFills{});
    r.Property(u"Ratio", &TRtShape::Ratio, &TRtShape::Ratio);
    r.Property(u"Small", &TRtShape::Small, &TRtShape::Small);
    // The descriptor is given explicitly so that Stamp reports TDateTime, and its variant comes
    // back as varDate, while Ratio remains a plain Double.
    r.Property(u"Stamp", &TRtShape::Stamp, &TRtShape::Stamp).Type(DateTimeTypeInfo());
    r.Property(u"Price", &TRtShape::Price, &TRtShape::Price);
    // The predicate looks at the instance each time it is asked: a caption of "auto" is not
    // stored, another one is.
    r.Property(u"Caption", &TRtShape::Caption, &TRtShape::Caption).Stored([](TRtShape* s) { return s->Caption != u"auto"; });
    r.Property(u"Legacy", &TRtShape::Legacy, &TRtShape::Legacy);
    r.Property(u"Data", &TRtShape::Data, &TRtShape::Data);
    r.Property(u"Big", &TRtShape::Big, &TRtShape::Big);
    // A single accessor makes a property without a setter; Version below is registered the same
    // way.
    r.Property(u"Pen", &TRtShape::Pen);
    r.Property(u"Buddy", &TRtShape::Buddy, &TRtShape::Buddy);
    r.Property(u"Version", &TRtShape::Version);
    r.Event(u"OnChange", &TRtShape::OnChange);
    r.Event(u"OnKey", &TRtShape::OnKey);
    r.Method(u"ClickHandler", &TRtShape::ClickHandler);
    r.Method(u"KeyHandler", &TRtShape::KeyHandler);
  });
  RegisterClassProps<TRtCircle>([](TPropRegistrar<TRtCircle>& r) {
    r.Property(u"Radius", &TRtCircle::Radius, &TRtCircle::Radius);
    // Redeclarations keep the ancestor's place.
    r.Inherit(u"Fill").Default(rfHatch);
    // Redeclares with accessors and a default, where Inherit names the ancestor's property and
    // alters just the default. Both forms keep the ancestor's position.
    r.Property(u"Left", &TRtCircle::Left, &TRtCircle::SetLeft).Default(10);
    // The field lives in TRtShape but is published from here, so looking up Hidden on a TRtShape
    // must find nothing.
    r.Property(u"Hidden", &TRtCircle::Hidden, &TRtCircle::Hidden);
  });
  // TRtPen is left out deliberately: the registry test expects GetClass to return null for it,
  // although its properties are registered.
  RegisterClasses({TRtShape::StaticClass(), TRtCircle::StaticClass(), TRtAbstract::StaticClass()});
}

// Registration runs once, before the first test of the suite, while gtest builds a new fixture for
// each test. Values set on Shape or Circle therefore do not carry over, but registrations do.
class TypInfoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterTestClasses(); }
  TRtShape Shape{nullptr};
  TRtCircle Circle{nullptr};
};

// Copies the names out, so the result can be compared with a later state of the same list.
std::vector<String> Names(const TPropList& list) {
  std::vector<String> out;
  for (const TPropInfo* p : list) out.push_back(p->Name);
  return out;
}

TEST_F(TypInfoTest, PropertiesAreListedAncestorsFirstAndRedeclaredOnesKeepTheirPlace) {
  std::vector<String> shape = Names(GetPropList(TRtShape::StaticClass()));
  ASSERT_GE(shape.size(), 4u);
  EXPECT_EQ(shape[0], u"Name");
  EXPECT_EQ(shape[1], u"Tag");
  EXPECT_EQ(shape[2], u"Left");
  EXPECT_EQ(shape.back(), u"OnKey");

  // Fill and Left were redeclared after Radius, yet the expected list is the shape's own followed
  // by Radius and Hidden: redeclared entries replace the inherited ones in place and do not appear
  // twice.
  std::vector<String> circle = Names(GetPropList(&Circle));
  std::vector<String> expected = shape;
  expected.push_back(u"Radius");
  expected.push_back(u"Hidden");
  EXPECT_EQ(circle, expected);

  // The redeclared entries belong to the descendant; the ancestor's are untouched.
  EXPECT_EQ(GetPropInfo(&Circle, u"fill")->ClassType, TRtCircle::StaticClass());
  EXPECT_EQ(GetPropInfo(&Circle, u"Fill")->Default, rfHatch);
  EXPECT_EQ(GetPropInfo(&Shape, u"Fill")->Default, rfSolid);
  EXPECT_EQ(GetPropInfo(&Circle, u"Left")->Default, 10);
  // With no default declared, HasDefault is the thing to ask; the redeclaration in TRtCircle must
  // not leak up to this entry.
  EXPECT_FALSE(GetPropInfo(&Shape, u"Left")->HasDefault);
  EXPECT_EQ(GetPropInfo(&Shape, u"Hidden"), nullptr);
  EXPECT_TRUE(IsPublishedProp(TRtCircle::StaticClass(), u"RADIUS"));
  EXPECT_FALSE(IsPublishedProp(&Shape, u"Radius"));
}

// Checks that registration derives kind and type name from the C++ member type, with Stamp as the
// one explicit override.
TEST_F(TypInfoTest, TypeDescriptorsFollowTheCppTypes) {
  struct Case {
    const char16_t* Prop;
    TTypeKind Kind;
    const char16_t* TypeName;
  };
  const Case cases[] = {
      {u"Left", tkInteger, u"Integer"},   {u"Alpha", tkInteger, u"Byte"},      {u"Flags", tkInteger, u"Cardinal"},
      {u"Visible", tkEnumeration, u"Boolean"}, {u"Hot", tkWChar, u"Char"},    {u"Ansi", tkChar, u"AnsiChar"},
      {u"Fill", tkEnumeration, u"TRtFill"}, {u"Fills", tkSet, u"TRtFills"},   {u"Ratio", tkFloat, u"Double"},
      {u"Small", tkFloat, u"Single"},     {u"Stamp", tkFloat, u"TDateTime"},  {u"Price", tkFloat, u"Currency"},
      {u"Caption", tkUString, u"string"}, {u"Legacy", tkLString, u"AnsiString"}, {u"Data", tkVariant, u"Variant"},
      {u"Big", tkInt64, u"Int64"},        {u"Pen", tkClass, u"TRtPen"},       {u"Buddy", tkClass, u"TComponent"},
      {u"OnChange", tkMethod, u"TNotifyEvent"}, {u"OnKey", tkMethod, u"TRtKeyEvent"}, {u"Tag", tkInteger, u"Integer"},
  };
  for (const Case& c : cases) {
    const TPropInfo* p = FindPropInfo(&Shape, c.Prop);
    // The property name is streamed so that a failure in the loop says which row it came from.
    EXPECT_EQ(p->Kind(), c.Kind) << ToUtf8(c.Prop);
    EXPECT_EQ(p->PropType->Name, c.TypeName) << ToUtf8(c.Prop);
  }
  // Boolean shares tkEnumeration with real enumerations, so the kind alone cannot tell them apart.
  EXPECT_TRUE(FindPropInfo(&Shape, u"Visible")->PropType->IsBoolean());
  EXPECT_FALSE(FindPropInfo(&Shape, u"Fill")->PropType->IsBoolean());
  EXPECT_TRUE(FindPropInfo(&Shape, u"Stamp")->PropType->IsDateTime());
  EXPECT_FALSE(FindPropInfo(&Shape, u"Ratio")->PropType->IsDateTime());
  // A set's descriptor points to the descriptor of its element type, and the comparison expects
  // the very one TypeInfoOf returns.
  EXPECT_EQ(FindPropInfo(&Shape, u"Fills")->PropType->CompType, TypeInfoOf<TRtFill>());
  EXPECT_EQ(GetObjectPropClass(FindPropInfo(&Shape, u"Pen")), TRtPen::StaticClass());
  EXPECT_FALSE(FindPropInfo(&Shape, u"Version")->HasSetter());
  EXPECT_TRUE(FindPropInfo(&Shape, u"Version")->HasGetter());
}

// Each block writes by name and checks the C++ member, and most read back by name too, so a setter
// and getter that share the same mistake would still be noticed.
TEST_F(TypInfoTest, TypedAccessByNameForEveryKind) {
  SetOrdProp(&Shape, u"left", 42);
  EXPECT_EQ(Shape.Left(), 42);
  EXPECT_EQ(GetOrdProp(&Shape, u"Left"), 42);

  // Above 2147483647, the largest signed 32-bit value, so the number must pass through as 64 bits
  // and land in the unsigned field unchanged.
  SetOrdProp(&Shape, u"Flags", 4000000000LL);
  EXPECT_EQ(Shape.Flags, 4000000000u);

  // Names are accepted in any case but returned in their declared spelling: "false" goes in and
  // "False" comes out.
  SetEnumProp(&Shape, u"Visible", u"false");
  EXPECT_FALSE(Shape.Visible);
  EXPECT_EQ(GetEnumProp(&Shape, u"Visible"), u"False");
  SetEnumProp(&Shape, u"Fill", u"RFGRADIENT");
  EXPECT_EQ(Shape.Fill, rfGradient);
  EXPECT_EQ(GetEnumProp(&Shape, u"Fill"), u"rfGradient");

  // Given as rfHatch, rfNone and read back as rfNone,rfHatch: the text follows the order of the
  // enumeration, not of the input. Brackets are accepted on input and optional on output.
  SetSetProp(&Shape, u"Fills", u"[rfHatch, rfNone]");
  EXPECT_EQ(Shape.Fills, (TRtFills{rfNone, rfHatch}));
  EXPECT_EQ(GetSetProp(&Shape, u"Fills"), u"rfNone,rfHatch");
  EXPECT_EQ(GetSetProp(&Shape, u"Fills", true), u"[rfNone,rfHatch]");

  // Character properties take part in ordinal access by their code unit.
  SetOrdProp(&Shape, u"Hot", 0x0628);
  EXPECT_EQ(Shape.Hot, u'\u0628');

  SetFloatProp(&Shape, u"Ratio", 2.5L);
  EXPECT_EQ(Shape.Ratio, 2.5);
  EXPECT_EQ(GetFloatProp(&Shape, u"Ratio"), 2.5L);
  // Currency keeps ten-thousandths in an integer: 12.34567 is 123456.7 units, rounded to 123457,
  // which reads back as 12.3457.
  SetFloatProp(&Shape, u"Price", 12.34567L);
  EXPECT_EQ(Shape.Price.Value, 123457);
  EXPECT_EQ(GetFloatProp(&Shape, u"Price"), 12.3457L);

  SetStrProp(&Shape, u"Caption", u"فاکتور");
  EXPECT_EQ(Shape.Caption, u"فاکتور");
  // AnsiString properties go through the system code page (Windows-1256).
  SetStrProp(&Shape, u"Legacy", u"ب");
  EXPECT_EQ(Shape.Legacy, std::string("\xC8"));
  EXPECT_EQ(GetStrProp(&Shape, u"Legacy"), u"ب");

  SetVariantProp(&Shape, u"Data", Variant(u"x"));
  EXPECT_EQ(VarToStr(GetVariantProp(&Shape, u"Data")), u"x");

  SetInt64Prop(&Shape, u"Big", INT64_C(1) << 40);
  EXPECT_EQ(GetInt64Prop(&Shape, u"Big"), INT64_C(1) << 40);

  // Destroyed before the fixture's Shape, so setting Buddy back to null below also keeps a
  // dangling pointer out of it.
  TComponent buddy(nullptr);
  SetObjectProp(&Shape, u"Buddy", &buddy);
  EXPECT_EQ(Shape.Buddy, &buddy);
  EXPECT_EQ(GetObjectProp(&Shape, u"Pen"), Shape.Pen());
  SetObjectProp(&Shape, u"Buddy", nullptr);
  EXPECT_EQ(Shape.Buddy, nullptr);

  // Tag and Name are published by an ancestor of TRtShape, so these writes go through inherited
  // entries.
  SetOrdProp(&Shape, u"Tag", -5);
  EXPECT_EQ(Shape.Tag(), -5);
  SetStrProp(&Shape, u"Name", u"Shape1");
  EXPECT_EQ(Shape.Name(), u"Shape1");
}

// Writes each value as a variant and reads it back as one, checking both the text and the variant
// type. The cases share one Shape, but each sets its property before reading it.
TEST_F(TypInfoTest, PropValueConvertsEveryKindThroughVariants) {
  struct Case {
    const char16_t* Prop;
    Variant In;
    const char16_t* Out;  // VarToStr of GetPropValue afterwards
    TVarType OutType;
  };
  // Some rows rest on a conversion rule. Text for an enumeration may be a name or an ordinal, so
  // "3" gives rfGradient. A number for a set is its bit mask: 5 is bits 0 and 2, rfNone and
  // rfHatch. A character takes the first of the text, "Qx" giving Q. Null clears a string. Flags
  // comes back as varInt64, since 3000000000 does not fit a signed 32-bit integer.
  const Case cases[] = {
      {u"Left", Variant(u"17"), u"17", varInteger},
      {u"Flags", Variant(3000000000LL), u"3000000000", varInt64},
      {u"Visible", Variant(true), u"True", varBoolean},
      {u"Visible", Variant(0), u"False", varBoolean},
      {u"Hot", Variant(u"Qx"), u"Q", varOleStr},
      {u"Ansi", Variant(u"پ"), u"پ", varOleStr},
      {u"Fill", Variant(u"rfHatch"), u"rfHatch", varOleStr},
      {u"Fill", Variant(u"3"), u"rfGradient", varOleStr},
      {u"Fill", Variant(1), u"rfSolid", varOleStr},
      {u"Fills", Variant(u"rfSolid,rfGradient"), u"rfSolid,rfGradient", varOleStr},
      {u"Fills", Variant(5), u"rfNone,rfHatch", varOleStr},
      {u"Ratio", Variant(u"1.25"), u"1.25", varDouble},
      {u"Price", Variant(2.5), u"2.5", varCurrency},
      {u"Caption", Variant(12), u"12", varOleStr},
      {u"Caption", Null(), u"", varOleStr},
      {u"Data", Variant(3.5), u"3.5", varDouble},
      {u"Big", Variant(u"-9000000000"), u"-9000000000", varInt64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Prop));
    SetPropValue(&Shape, c.Prop, c.In);
    Variant out = GetPropValue(&Shape, c.Prop);
    EXPECT_EQ(VarToStr(out), c.Out);
    // Text comes back as the platform's string type, whichever code it carries.
    if (c.OutType == varOleStr)
      EXPECT_TRUE(VarIsStr(out));
    else
      EXPECT_EQ(VarType(out), c.OutType);
  }
  // Passing false asks for ordinals instead of names: rfHatch is element 2, so the set reads as 1
  // << 2 = 4 and the enumeration as 2.
  Shape.Fills = TRtFills{rfHatch};
  EXPECT_EQ(GetPropValue(&Shape, u"Fills", false).AsInteger(), 4);
  Shape.Fill = rfHatch;
  EXPECT_EQ(GetPropValue(&Shape, u"Fill", false).AsInteger(), 2);
  // The half is exact in binary, so the comparison below needs no tolerance.
  SetPropValue(&Shape, u"Stamp", VarFromDateTime(45000.5));
  EXPECT_EQ(VarType(GetPropValue(&Shape, u"Stamp")), varDate);
  EXPECT_EQ(Shape.Stamp, 45000.5);
}

TEST_F(TypInfoTest, BadAccessRaisesClearErrors) {
  // Width is published by TRtPen but not by TRtShape; the message repeats the name as the caller
  // wrote it.
  EXPECT_EQ(MessageOf<EPropertyError>([&] { GetOrdProp(&Shape, u"Width"); }), u"Unknown property: 'Width'");
  EXPECT_EQ(MessageOf<EPropertyError>([&] { SetOrdProp(&Shape, u"Version", 1); }), u"Property Version is read-only");
  EXPECT_THROW(GetStrProp(&Shape, u"Left"), EPropertyError);
  EXPECT_THROW(GetOrdProp(&Shape, u"Caption"), EPropertyError);
  // An object reference has no variant form here, so the generic reader refuses it; GetObjectProp
  // is the way to Pen.
  EXPECT_THROW(GetPropValue(&Shape, u"Pen"), EPropertyError);
  EXPECT_THROW(GetOrdProp(nullptr, u"Left"), EPropertyError);
  // A property of a descendant does not apply to an ancestor's instance.
  EXPECT_THROW(GetOrdProp(&Shape, GetPropInfo(&Circle, u"Radius")), EPropertyError);

  struct Case {
    const char16_t* Prop;
    Variant Value;
  };
  // Values just outside each range, or text that does not parse. Alpha ends at 255 and Fill at
  // ordinal 3; 16 is bit 4, one past the last element of the set; an empty string holds no
  // character for Hot; the last row lacks its closing bracket.
  const Case outOfRange[] = {
      {u"Alpha", Variant(256)},       {u"Alpha", Variant(-1)},        {u"Flags", Variant(-1)},
      {u"Fill", Variant(4)},          {u"Fill", Variant(u"rfDots")},  {u"Fills", Variant(u"rfSolid,rfDots")},
      {u"Fills", Variant(16)},        {u"Hot", Variant(u"")},         {u"Visible", Variant(u"Maybe")},
      {u"Fills", Variant(u"[rfSolid")},
  };
  for (const Case& c : outOfRange) {
    SCOPED_TRACE(ToUtf8(c.Prop) + " " + ToUtf8(VarToStr(c.Value)));
    EXPECT_THROW(SetPropValue(&Shape, c.Prop, c.Value), EPropertyConvertError);
  }
  EXPECT_EQ(Shape.Alpha, 255);  // untouched by the refused values
  // In ten-thousandths this would be 1e34, far beyond a 64-bit integer.
  EXPECT_THROW(SetFloatProp(&Shape, u"Price", 1e30L), EPropertyConvertError);

  TRtPen pen;
  // Buddy is declared as TComponent*, and a TRtPen is only a TPersistent, so the assignment must
  // fail instead of storing a pointer of the wrong type.
  EXPECT_THROW(SetObjectProp(&Shape, u"Buddy", &pen), EInvalidCast);
  // Checks for the base Exception, so the test does not fix which descendant reports that an array
  // cannot become text.
  EXPECT_THROW(SetPropValue(&Shape, u"Caption", VarArrayOf({Variant(1)})), Exception);
}

TEST_F(TypInfoTest, DefaultsAndStoredTests) {
  // Looks the property up on the object itself, so a TRtCircle is judged by its redeclared
  // defaults and not by those of TRtShape.
  auto isDefault = [](TObject* o, const char16_t* name, TObject* ancestor = nullptr) {
    return IsDefaultPropValue(o, FindPropInfo(o, name), ancestor);
  };
  // Declared defaults of ordinals; without one an ordinal is always written.
  EXPECT_TRUE(isDefault(&Shape, u"Alpha"));
  EXPECT_TRUE(isDefault(&Shape, u"Visible"));
  EXPECT_TRUE(isDefault(&Shape, u"Fill"));
  EXPECT_TRUE(isDefault(&Shape, u"Fills"));
  EXPECT_TRUE(isDefault(&Shape, u"Tag"));
  EXPECT_FALSE(isDefault(&Shape, u"Left"));
  // Big is 0 at this point and still not default, because zero is no implied default for an
  // ordinal.
  EXPECT_FALSE(isDefault(&Shape, u"Big"));
  Shape.Fills = TRtFills{rfHatch};
  EXPECT_FALSE(isDefault(&Shape, u"Fills"));
  // The redeclared default applies to the descendant only.
  Circle.Fill = rfSolid;
  EXPECT_FALSE(isDefault(&Circle, u"Fill"));
  // rfHatch is the default registered for the circle, though the field starts as rfSolid:
  // declaring a default describes the property and does not initialise the object.
  Circle.Fill = rfHatch;
  EXPECT_TRUE(isDefault(&Circle, u"Fill"));
  Circle.SetLeft(10);
  EXPECT_TRUE(isDefault(&Circle, u"Left"));
  // Floats, strings, variants, references and events against their empty values.
  EXPECT_TRUE(isDefault(&Shape, u"Ratio"));
  EXPECT_TRUE(isDefault(&Shape, u"Price"));
  EXPECT_TRUE(isDefault(&Shape, u"Caption"));
  EXPECT_TRUE(isDefault(&Shape, u"Data"));
  EXPECT_TRUE(isDefault(&Shape, u"Buddy"));
  EXPECT_TRUE(isDefault(&Shape, u"OnChange"));
  EXPECT_FALSE(isDefault(&Shape, u"Pen"));  // sub-objects are never default
  Shape.Ratio = 0.5;
  // A variant holding 0 is not an empty variant, so it must still be written.
  Shape.Data = Variant(0);
  Shape.OnChange = [](TObject*) {};
  EXPECT_FALSE(isDefault(&Shape, u"Ratio"));
  EXPECT_FALSE(isDefault(&Shape, u"Data"));
  EXPECT_FALSE(isDefault(&Shape, u"OnChange"));

  // With an ancestor the reference is the ancestor's value.
  TRtShape ancestor(nullptr);
  ancestor.SetLeft(3);
  ancestor.Caption = u"x";
  Shape.SetLeft(3);
  // Left has no declared default and was never default above; with an ancestor given, equal values
  // are enough.
  EXPECT_TRUE(isDefault(&Shape, u"Left", &ancestor));
  // Shape's caption is still empty, which was default before. Against the ancestor's "x" it is a
  // difference, and skipping it would lose the change.
  EXPECT_FALSE(isDefault(&Shape, u"Caption", &ancestor));
  Shape.Caption = u"x";
  EXPECT_TRUE(isDefault(&Shape, u"Caption", &ancestor));
  ancestor.Ratio = 0.5;
  // Shape.Ratio was set to 0.5 earlier in this test, so it now matches the ancestor although it is
  // not zero.
  EXPECT_TRUE(isDefault(&Shape, u"Ratio", &ancestor));

  // Stored specifiers: a predicate, and Name, which the streams write themselves.
  EXPECT_TRUE(IsStoredProp(&Shape, FindPropInfo(&Shape, u"Caption")));
  Shape.Caption = u"auto";
  EXPECT_FALSE(IsStoredProp(&Shape, FindPropInfo(&Shape, u"Caption")));
  EXPECT_FALSE(IsStoredProp(&Shape, FindPropInfo(&Shape, u"Name")));
  // Without a predicate a property counts as stored.
  EXPECT_TRUE(IsStoredProp(&Shape, FindPropInfo(&Shape, u"Left")));
}

TEST_F(TypInfoTest, EnumerationAndSetNames) {
  PTypeInfo fill = TypeInfoOf<TRtFill>();
  EXPECT_EQ(fill->EnumNames.size(), 4u);
  EXPECT_EQ(GetEnumName(fill, 3), u"rfGradient");
  // An ordinal outside the enumeration gives an empty name on either side and does not raise; in
  // the other direction an unknown name gives -1.
  EXPECT_EQ(GetEnumName(fill, 4), u"");
  EXPECT_EQ(GetEnumName(fill, -1), u"");
  EXPECT_EQ(GetEnumValue(fill, u"RFHATCH"), 2);
  EXPECT_EQ(GetEnumValue(fill, u"rfDots"), -1);
  EXPECT_EQ(GetEnumValue(TypeInfoOf<bool>(), u"true"), 1);

  PTypeInfo fills = TypeInfoOf<TRtFills>();
  EXPECT_EQ(SetToString(fills, 0), u"");
  EXPECT_EQ(SetToString(fills, 0, true), u"[]");
  // Bit n stands for the element with ordinal n, so bits 1 and 3 are rfSolid and rfGradient.
  EXPECT_EQ(SetToString(fills, 0b1010), u"rfSolid,rfGradient");
  struct Case {
    const char16_t* Text;
    Int64 Bits;
  };
  // Brackets, blanks and letter case do not matter. rfHatch and rfSolid make 4 + 2 = 6, rfGradient
  // and rfNone make 8 + 1 = 9, and the order of the names has no effect.
  const Case cases[] = {{u"", 0},          {u"[]", 0},          {u" [ ] ", 0},        {u"rfNone", 1},
                        {u"[rfNone]", 1},  {u" rfHatch , rfSolid ", 6}, {u"[RFGRADIENT,rfNone]", 9}};
  for (const Case& c : cases) EXPECT_EQ(StringToSet(fills, c.Text), c.Bits) << ToUtf8(c.Text);
  // One unknown element rejects the whole text, and the message names that element alone.
  EXPECT_EQ(MessageOf<EPropertyConvertError>([&] { StringToSet(fills, u"rfNone,Blue"); }),
            u"Invalid property element: Blue");
}

TEST_F(TypInfoTest, EventsTakeHandlersOfTheirSignatureOnly) {
  // The lookup ignores case, but the result carries the registered spelling and the instance it is
  // bound to.
  TMethod click = MethodByName(&Shape, u"clickhandler");
  ASSERT_TRUE(click.Assigned());
  EXPECT_EQ(click.Name, u"ClickHandler");
  EXPECT_EQ(click.Data, &Shape);
  EXPECT_FALSE(MethodByName(&Shape, u"NoSuchHandler").Assigned());

  SetMethodProp(&Shape, u"OnChange", click);
  ASSERT_TRUE(bool(Shape.OnChange));
  Shape.OnChange(&Shape);
  EXPECT_EQ(Shape.Clicks, 1);
  // A handler bound by name keeps its name, so writers can store it again.
  TMethod back = GetMethodProp(&Shape, u"OnChange");
  EXPECT_EQ(back.Name, u"ClickHandler");
  EXPECT_EQ(back.Data, &Shape);

  // ClickHandler takes no Char&, so binding it to OnKey must be refused; the signature is checked
  // when the property is set, not when the event fires.
  EXPECT_THROW(SetMethodProp(&Shape, u"OnKey", click), EPropertyError);
  SetMethodProp(&Shape, u"OnKey", MethodByName(&Shape, u"KeyHandler"));
  // KeyHandler turns k into Z, which shows that the bound call passes the caller's own variable.
  Char k = u'a';
  Shape.OnKey(&Shape, k);
  EXPECT_EQ(k, u'Z');

  // An unassigned TMethod is the way to clear an event by name.
  SetMethodProp(&Shape, u"OnChange", TMethod());
  EXPECT_FALSE(bool(Shape.OnChange));
  EXPECT_FALSE(GetMethodProp(&Shape, u"OnChange").Assigned());
  // A handler set in code has no name.
  Shape.OnChange = [](TObject*) {};
  // Assigned and Name answer different questions: code that stores a handler by its name must also
  // expect an assigned one with an empty name.
  TMethod code = GetMethodProp(&Shape, u"OnChange");
  EXPECT_TRUE(code.Assigned());
  EXPECT_TRUE(code.Name.empty());
  // Descendants find the ancestor's published methods.
  EXPECT_NE(FindMethodInfo(TRtCircle::StaticClass(), u"KeyHandler"), nullptr);
}

// A successful registration replaces the class's earlier set, so a failed one must not be applied
// in part: the circle would lose its redeclared Fill or gain a stray entry.
TEST_F(TypInfoTest, FailedRegistrationLeavesTheClassAsItWas) {
  size_t before = GetPropList(&Circle).size();
  // The first Radius is valid and the second differs from it only in case. Names are compared
  // without case, so the second is a duplicate and the whole registration is dropped.
  EXPECT_THROW(RegisterClassProps<TRtCircle>([](TPropRegistrar<TRtCircle>& r) {
                 r.Property(u"Radius", &TRtCircle::Radius, &TRtCircle::Radius);
                 r.Property(u"radius", &TRtCircle::Radius, &TRtCircle::Radius);
               }),
               EPropertyError);
  EXPECT_THROW(RegisterClassProps<TRtCircle>([](TPropRegistrar<TRtCircle>& r) { r.Inherit(u"Diameter"); }),
               EPropertyError);
  // A declared default belongs to ordinals; giving one to a string property is an error at
  // registration.
  EXPECT_THROW(RegisterClassProps<TRtCircle>([](TPropRegistrar<TRtCircle>& r) {
                 r.Property(u"Caption", &TRtCircle::Caption, &TRtCircle::Caption).Default(1);
               }),
               EPropertyError);
  EXPECT_EQ(GetPropList(&Circle).size(), before);
  EXPECT_EQ(GetPropInfo(&Circle, u"Fill")->Default, rfHatch);
}

TEST_F(TypInfoTest, AListInUseSurvivesLaterRegistrations) {
  RegisterClassProps<TRtLateChild>([](TPropRegistrar<TRtLateChild>& r) {
    r.Property(u"B", &TRtLateChild::B, &TRtLateChild::B);
  });
  // Held by reference on purpose. A copy would stay unchanged whatever registration did and the
  // test would prove nothing.
  const TPropList& held = GetPropList(TRtLateChild::StaticClass());
  ASSERT_EQ(Names(held), (std::vector<String>{u"B"}));
  // An ancestor registering later changes the descendant's list: a new one is published and
  // the one a caller still iterates stays as it was.
  RegisterClassProps<TRtLateBase>([](TPropRegistrar<TRtLateBase>& r) {
    r.Property(u"A", &TRtLateBase::A, &TRtLateBase::A);
  });
  EXPECT_EQ(Names(held), (std::vector<String>{u"B"}));
  // Asking again yields the new list, with the ancestor's A ahead of the child's own B.
  EXPECT_EQ(Names(GetPropList(TRtLateChild::StaticClass())), (std::vector<String>{u"A", u"B"}));
}

// Every property of the list is found by its name in any case, from several threads at once
// (reads take no lock once registration is over), and nothing else is.
TEST_F(TypInfoTest, LookupsByNameAgreeWithTheListFromEveryThread) {
  struct TCase {
    TClass Class;
    String Name;
    const TPropInfo* Prop;
  };
  // Filled completely before the threads start and only read by them, so it needs no lock. Each
  // property goes in under three spellings.
  std::vector<TCase> cases;
  for (TClass c : {TRtShape::StaticClass(), TRtCircle::StaticClass()})
    for (const TPropInfo* p : GetPropList(c))
      for (const String& name : {p->Name, UpperCase(p->Name), LowerCase(p->Name)}) cases.push_back({c, name, p});
  // The threads only count mismatches, and the expectation is checked once after they have been
  // joined.
  std::atomic<int> wrong{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t)
    readers.emplace_back([&] {
      for (int round = 0; round < 50; ++round)
        for (const TCase& c : cases) {
          // Compares the entry itself, so for TRtCircle the redeclared Fill and Left must be found
          // and not the ancestor's.
          if (GetPropInfo(c.Class, c.Name) != c.Prop) ++wrong;
          // Near misses must fail: a name with an X added, or without its first letter. A new
          // property whose name equals another's in one of these forms would break this check.
          if (GetPropInfo(c.Class, c.Name + u"X") || GetPropInfo(c.Class, c.Name.substr(1))) ++wrong;
        }
    });
  for (std::thread& r : readers) r.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(GetPropInfo(TRtShape::StaticClass(), u""), nullptr);
  // A null class is answered with null, whereas GetOrdProp on a null object raises.
  EXPECT_EQ(GetPropInfo(TClass(nullptr), u"Left"), nullptr);
  // Only ASCII letters fold, as SameText folds them.
  EXPECT_EQ(GetPropInfo(TRtShape::StaticClass(), u"L\u0435ft"), nullptr);
}

// Registering again, or registering an ancestor later, is seen by the lookups of the class and
// of its descendants; a descendant's method hides its ancestor's of the same name.
TEST_F(TypInfoTest, LookupsFollowLaterRegistrations) {
  // The child registers first, so the base's later registrations have to reach lookups on a class
  // that already has its own entries.
  RegisterClassProps<TRtIndexChild>([](TPropRegistrar<TRtIndexChild>& r) {
    r.Property(u"Depth", &TRtIndexChild::Depth, &TRtIndexChild::Depth);
    r.Method(u"Go", &TRtIndexChild::Go);
    r.Method(u"Stop", &TRtIndexChild::Stop);
  });
  EXPECT_EQ(GetPropInfo(TRtIndexChild::StaticClass(), u"width"), nullptr);
  RegisterClassProps<TRtIndexBase>([](TPropRegistrar<TRtIndexBase>& r) {
    r.Property(u"Width", &TRtIndexBase::Width, &TRtIndexBase::Width);
    r.Method(u"Go", &TRtIndexBase::Go);
  });
  const TPropInfo* width = GetPropInfo(TRtIndexBase::StaticClass(), u"WIDTH");
  ASSERT_NE(width, nullptr);
  // The child does not get a copy: the inherited property is the base's own entry.
  EXPECT_EQ(GetPropInfo(TRtIndexChild::StaticClass(), u"width"), width);
  EXPECT_EQ(FindMethodInfo(TRtIndexChild::StaticClass(), u"GO")->ClassType, TRtIndexChild::StaticClass());
  EXPECT_EQ(FindMethodInfo(TRtIndexBase::StaticClass(), u"go")->ClassType, TRtIndexBase::StaticClass());
  EXPECT_EQ(FindMethodInfo(TRtIndexBase::StaticClass(), u"Stop"), nullptr);

  // Registered again, the base publishes another set: the child sees it too.
  RegisterClassProps<TRtIndexBase>([](TPropRegistrar<TRtIndexBase>& r) {
    r.Property(u"Extra", &TRtIndexBase::Extra, &TRtIndexBase::Extra);
  });
  // The second registration names Extra alone, so Width is gone for the child as well. Registering
  // again replaces the set and does not add to it.
  EXPECT_EQ(GetPropInfo(TRtIndexChild::StaticClass(), u"Width"), nullptr);
  EXPECT_NE(GetPropInfo(TRtIndexChild::StaticClass(), u"EXTRA"), nullptr);
  EXPECT_EQ(Names(GetPropList(TRtIndexChild::StaticClass())), (std::vector<String>{u"Extra", u"Depth"}));
  EXPECT_EQ(FindMethodInfo(TRtIndexBase::StaticClass(), u"Go"), nullptr);
  // The base lost its Go, but the child's own Go was registered separately and stays.
  EXPECT_NE(FindMethodInfo(TRtIndexChild::StaticClass(), u"go"), nullptr);
}

TEST_F(TypInfoTest, ClassRegistryFindsAndCreatesClassesByName) {
  EXPECT_EQ(GetClass(u"trtcircle"), TRtCircle::StaticClass());
  EXPECT_EQ(FindClass(u"TComponent"), TComponent::StaticClass());
  EXPECT_EQ(GetClass(u"TRtPen"), nullptr);
  // FindClass raises for an unknown name where GetClass returns null.
  EXPECT_EQ(MessageOf<EClassNotFound>([] { FindClass(u"TNoSuchThing"); }), u"Class TNoSuchThing not found");
  // Registering again is harmless; another class of the same name is refused.
  RegisterClass(TRtCircle::StaticClass());
  UnRegisterClass(TRtAbstract::StaticClass());
  EXPECT_EQ(GetClass(u"TRtAbstract"), nullptr);
  // Puts the class back, because the registry is shared with the other tests.
  RegisterClass(TRtAbstract::StaticClass());

  TComponent owner(nullptr);
  // The new component is entered in the owner's list, and the owner frees it at the end of the
  // test, so it is not deleted here.
  TObject* obj = CreateObject(FindClass(u"TRtCircle"), &owner);
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(obj->ClassName(), u"TRtCircle");
  EXPECT_TRUE(obj->InheritsFrom(TRtShape::StaticClass()));
  EXPECT_TRUE(obj->Is<TComponent>());
  EXPECT_FALSE(obj->InheritsFrom(TRtPen::StaticClass()));
  EXPECT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(owner.Components(0), obj);

  EXPECT_THROW(CreateObject(TRtAbstract::StaticClass(), &owner), EInvalidOperation);
  TRtPen pen;
  // The owner must be a component, which a TRtPen is not.
  EXPECT_THROW(CreateObject(TRtShape::StaticClass(), &pen), EInvalidOperation);
  // Created straight from its class, which works without an entry in the registry. With no owner
  // the caller has to delete it.
  TObject* plain = CreateObject(TRtPen::StaticClass());
  EXPECT_EQ(plain->ClassType(), TRtPen::StaticClass());
  delete plain;
  // The root class is a class like any other: it makes a plain object.
  std::unique_ptr<TObject> root(CreateObject(TObject::StaticClass()));
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->ClassType(), TObject::StaticClass());
}

TEST_F(TypInfoTest, IntegerConstantsByName) {
  // Static because the lambdas below use it without a capture, which the language allows only for
  // static storage.
  static const TIdentMapEntry map[] = {{0x000000FF, u"clRed"}, {0x00FF0000, u"clBlue"}};
  // A descriptor of its own, so the names attach to this type and not to every Integer; the last
  // check confirms that.
  PTypeInfo colorType = MakeIntegerTypeInfo(u"TRtColor", otSLong, INT32_MIN, INT32_MAX);
  RegisterIntegerConsts(
      colorType, [](const String& s, Integer& v) { return IdentToInt(s, v, map); },
      [](Integer v, String& s) { return IntToIdent(v, s, map); });
  const TIdentToInt* toInt = FindIdentToInt(colorType);
  ASSERT_NE(toInt, nullptr);
  Integer v = 0;
  EXPECT_TRUE((*toInt)(u"CLBLUE", v));
  EXPECT_EQ(v, 0x00FF0000);
  String s;
  EXPECT_TRUE((*FindIntToIdent(colorType))(0xFF, s));
  EXPECT_EQ(s, u"clRed");
  // A value with no name is reported by the return value, leaving the caller to write it as a
  // number.
  EXPECT_FALSE((*FindIntToIdent(colorType))(7, s));
  EXPECT_EQ(FindIdentToInt(TypeInfoOf<Integer>()), nullptr);
}

}  // namespace
