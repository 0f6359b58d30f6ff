/*
 * Tests the helpers that map type names to type codes, decide which types fit together, parse host
 * method signatures and convert between Variants and argument records. The fixture fills a script
 * with named types, classes and constants, and the compatibility and signature tests look names up
 * in it. Literal conversion is tested alone first, then again through the default values of parsed
 * signatures. The language, message and format tests change global state, so those that alter
 * message texts or the decimal separator must put them back for later tests.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/classes/Classes.h"
#include "platform/rtl/CodePages.h"
#include "report/script/HostClasses.h"
#include "report/script/TypeTools.h"

namespace {

// Serves as row and column index of the compatibility table, so its order must match the table's,
// and a new type needs a row, a column and larger loop bounds.
const TfsVarType AllTypes[] = {fvtInt,   fvtBool,    fvtFloat, fvtChar,        fvtString, fvtClass,
                               fvtArray, fvtVariant, fvtEnum,  fvtConstructor, fvtInt64};

// A script with the basic type names, a few host classes and the Boolean constants, as the
// system functions and binding modules register them.
class TypeToolsTest : public ::testing::Test {
 protected:
  // Each class names its ancestor by text, which gives chains such as TStringList, TStrings,
  // TPersistent, TObject for the descendant checks to climb.
  void SetUp() override {
    const struct {
      const char16_t* Name;
      TfsVarType Typ;
    } Types[] = {{u"Integer", fvtInt},   {u"Byte", fvtInt},      {u"Boolean", fvtBool},
                 {u"Extended", fvtFloat}, {u"Double", fvtFloat},  {u"Char", fvtChar},
                 {u"String", fvtString},  {u"Variant", fvtVariant}, {u"Int64", fvtInt64},
                 {u"Array", fvtArray}};
    for (const auto& T : Types) Script.Add(T.Name, new TfsCustomVariable(T.Name, T.Typ, u""));
    Script.Add(u"TObject", new TfsClassVariable(TObject::StaticClass(), u""));
    Script.Add(u"TPersistent", new TfsClassVariable(TPersistent::StaticClass(), u"TObject"));
    Script.Add(u"TStrings", new TfsClassVariable(TStrings::StaticClass(), u"TPersistent"));
    Script.Add(u"TStringList", new TfsClassVariable(TStringList::StaticClass(), u"TStrings"));
    Script.Add(u"TComponent", new TfsClassVariable(TComponent::StaticClass(), u"TPersistent"));
    // ParsesHostSignatures expects a default written as True to arrive as a Boolean, while the
    // unregistered name Unknown leaves its parameter required.
    for (bool B : {false, true}) {
      auto* C = new TfsCustomVariable(B ? u"True" : u"False", fvtBool, u"Boolean");
      C->Value = B;
      C->IsReadOnly = true;
      Script.Add(C->Name, C);
    }
  }

  // The caller owns the parsed method through the returned pointer; a bad signature leaves as an
  // EParserError.
  std::unique_ptr<TfsCustomVariable> Parse(const String& Syntax) {
    return std::unique_ptr<TfsCustomVariable>(ParseMethodSignature(Syntax, &Script));
  }

  // googletest builds a new fixture for each test, so entries added by one test do not reach
  // another.
  TfsScript Script{nullptr};
};

}  // namespace

TEST_F(TypeToolsTest, TypeCodesCompatibleFollowsItsTable) {
  // Rows: the type on the left (or the target); columns: the type on the right, in the order
  // Int Bool Float Char String Class Array Variant Enum Constructor Int64.
  const char* Table[] = {
      "10100001101",  // fvtInt
      "01000001000",  // fvtBool
      "10100001000",  // fvtFloat
      "00011001000",  // fvtChar
      "00011001000",  // fvtString
      "00000001000",  // fvtClass (names below)
      "00000011000",  // fvtArray
      "11111111111",  // fvtVariant
      "10000001101",  // fvtEnum (same enumeration name)
      "00000000000",  // fvtConstructor
      "10100001101",  // fvtInt64
  };
  // The names differ only in case, so the enum cell is 1. The class cell is 0 because neither name
  // is a registered class. The table is not symmetric: row 2, column 10 refuses an Int64 for a
  // Float, while row 10, column 2 accepts the reverse.
  for (int i = 0; i < 11; ++i)
    for (int j = 0; j < 11; ++j)
      EXPECT_EQ(TypeCodesCompatible({AllTypes[i], u"TE"}, {AllTypes[j], u"te"}, &Script),
                Table[i][j] == '1')
          << i << " <- " << j;
}

// The first name is the target and the second the source: an ancestor takes its descendant, never
// the reverse. TComponent and TStringList share an ancestor, but neither descends from the other,
// so they do not fit.
TEST_F(TypeToolsTest, ClassesAcceptTheirDescendants) {
  EXPECT_TRUE(ClassNamesCompatible(u"TStrings", u"TStringList", &Script));
  EXPECT_TRUE(ClassNamesCompatible(u"tpersistent", u"TComponent", &Script));
  EXPECT_TRUE(ClassNamesCompatible(u"TStrings", u"TStrings", &Script));
  EXPECT_FALSE(ClassNamesCompatible(u"TStringList", u"TStrings", &Script));
  EXPECT_FALSE(ClassNamesCompatible(u"TComponent", u"TStringList", &Script));
  EXPECT_FALSE(ClassNamesCompatible(u"TStrings", u"TUnknown", &Script));
  EXPECT_FALSE(ClassNamesCompatible(u"Integer", u"Integer", &Script));  // not a class

  EXPECT_TRUE(TypeCodesCompatible({fvtClass, u"TObject"}, {fvtClass, u"TStringList"}, &Script));
  EXPECT_FALSE(TypeCodesCompatible({fvtClass, u"TStringList"}, {fvtClass, u"TObject"}, &Script));
  EXPECT_FALSE(TypeCodesCompatible({fvtEnum, u"TA"}, {fvtEnum, u"TB"}, &Script));
}

// Assignment follows the table except for a float into an integer, which it refuses. Int64 still
// accepts a float, and a float still refuses an Int64.
TEST_F(TypeToolsTest, AssignmentRefusesFloatToInteger) {
  const TfsCustomVariable I(u"i", fvtInt, u"Integer"), F(u"f", fvtFloat, u"Extended"),
      L(u"l", fvtInt64, u"Int64"), S(u"s", fvtString, u"String");
  EXPECT_FALSE(AssignmentCompatible(&I, &F, &Script));
  EXPECT_TRUE(AssignmentCompatible(&F, &I, &Script));
  EXPECT_TRUE(AssignmentCompatible(&L, &F, &Script));
  EXPECT_FALSE(AssignmentCompatible(&F, &L, &Script));
  EXPECT_FALSE(AssignmentCompatible(&I, &S, &Script));
  // The operator rule itself lets a float stand right of an integer.
  EXPECT_TRUE(TypeCodesCompatible({fvtInt, u""}, {fvtFloat, u""}, &Script));
}

// Lookup ignores case and goes on to Parent when the child has no entry. An unknown name, or no
// scope at all, yields fvtClass, so that result alone does not prove the class exists.
TEST_F(TypeToolsTest, TypeNamesClimbTheScopeChain) {
  TfsScript Child(nullptr);
  Child.Parent = &Script;
  EXPECT_EQ(TypeNameToVarType(u"integer", &Child), fvtInt);
  EXPECT_EQ(TypeNameToVarType(u"STRING", &Child), fvtString);
  EXPECT_EQ(TypeNameToVarType(u"TStringList", &Child), fvtClass);
  EXPECT_EQ(TypeNameToVarType(u"TNoSuchThing", &Child), fvtClass);
  EXPECT_EQ(TypeNameToVarType(u"Integer", nullptr), fvtClass);
  // The entry added last wins among equal names.
  Child.Add(u"Integer", new TfsCustomVariable(u"Integer", fvtInt64, u""));
  // The child's entry hides the parent's for lookups that start at the child; the parent itself
  // still answers fvtInt.
  EXPECT_EQ(TypeNameToVarType(u"Integer", &Child), fvtInt64);
  EXPECT_EQ(TypeNameToVarType(u"Integer", &Script), fvtInt);
}

// Names match regardless of case, so the second registration replaces the first. The entry is not
// removed afterwards and stays for the rest of the run.
TEST(ScriptLanguages, RegisterReplaceAndLookUp) {
  RegisterScriptLanguage(u"TestDialect", u"<?xml version=\"1.0\"?><language text=\"a=b\"/>");
  RegisterScriptLanguage(u"TESTDIALECT", u"second\r\ngrammar");
  EXPECT_EQ(GetScriptLanguageGrammar(u"testdialect"), u"second\r\ngrammar");
  try {
    GetScriptLanguageGrammar(u"Klingon");
    FAIL() << "unknown dialect accepted";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), u"Language 'Klingon' not found");
  }
}

TEST(ScriptMessages, ReplacedByKeyAndUsedFromThen) {
  // The message text is global and must return to this value, or later tests such as a repeated
  // RegisterReplaceAndLookUp would see the replacement.
  const String saved = SLangNotFound;
  EXPECT_TRUE(SetScriptMessageText(u"slangnotfound", u"زبان %s نیست"));
  EXPECT_FALSE(SetScriptMessageText(u"SNoSuchMessage", u"x"));
  // Writing a message's own text back proves the key is known without changing anything.
  EXPECT_TRUE(SetScriptMessageText(u"SEventError", SEventError));
  try {
    GetScriptLanguageGrammar(u"Klingon");
    // ADD_FAILURE continues where FAIL would return from the test and skip the restore below.
    ADD_FAILURE() << "unknown dialect accepted";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), u"زبان Klingon نیست");
  }
  SetScriptMessageText(u"SLangNotFound", saved);
}

// The form of the text picks the type: quotes give a string, a point or exponent a double, and $ a
// hexadecimal integer. Whole numbers stay varInteger up to 2147483647 and turn into varInt64 from
// 2147483648. No text at all gives Null, unlike '' which gives an empty string.
TEST(SignatureLiteralToVariant, Literals) {
  EXPECT_TRUE(VarIsNull(SignatureLiteralToVariant(u"")));
  const struct {
    String Text;
    TVarType Type;
    String Value;
  } Cases[] = {
      {u"'abc'", varUString, u"abc"},
      {u"''", varUString, u""},
      {u"'", varUString, u""},
      {u"0", varInteger, u"0"},
      {u"-5", varInteger, u"-5"},
      {u"$FF", varInteger, u"255"},
      {u"2147483647", varInteger, u"2147483647"},
      {u"2147483648", varInt64, u"2147483648"},
      {u"-2147483649", varInt64, u"-2147483649"},
      {u"1.5", varDouble, u"1.5"},
      {u"2e3", varDouble, u"2000"},
  };
  for (const auto& C : Cases) {
    const Variant V = SignatureLiteralToVariant(C.Text);
    EXPECT_EQ(VarType(V), C.Type) << UTF8Encode(C.Text);
    EXPECT_EQ(VarToStr(V), C.Value) << UTF8Encode(C.Text);
  }
  EXPECT_THROW(SignatureLiteralToVariant(u"abc"), EConvertError);

  const TFormatSettings Saved = FormatSettings;
  // Signatures use a point whatever the user's separator is, so "1.5" must still read as 1.5. The
  // setting is global, hence the restore.
  FormatSettings.DecimalSeparator = u',';
  EXPECT_EQ(SignatureLiteralToVariant(u"1.5").AsDouble(), 1.5);
  FormatSettings = Saved;
}

// In "a, b: Integer = 5" the default belongs to b alone, so a stays required. Procedures and
// constructors report fvtClass with an empty type name, which tells them from functions. A
// trailing semicolon, empty parentheses and non-Latin names are accepted.
TEST_F(TypeToolsTest, ParsesHostSignatures) {
  // The expected state of one parameter; a Null Default means that no default value was stored.
  struct TParam {
    const char16_t* Name;
    TfsVarType Typ;
    const char16_t* TypeName;
    bool Optional, VarParam;
    Variant Default;
  };
  const struct {
    String Syntax;
    const char16_t* Name;
    TfsVarType Typ;
    const char16_t* TypeName;
    bool Macro;
    std::vector<TParam> Params;
  } Cases[] = {
      {u"macrofunction IIF(Expr: Boolean; TrueValue, FalseValue: Variant): Variant",
       u"IIF", fvtVariant, u"Variant", true,
       {{u"Expr", fvtBool, u"Boolean", false, false, Null()},
        {u"TrueValue", fvtVariant, u"Variant", false, false, Null()},
        {u"FalseValue", fvtVariant, u"Variant", false, false, Null()}}},
      {u"function SUM(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
       u"SUM", fvtVariant, u"Variant", false,
       {{u"Expr", fvtVariant, u"Variant", false, false, Null()},
        {u"Band", fvtVariant, u"Variant", true, false, 0},
        {u"Flags", fvtInt, u"Integer", true, false, 0}}},
      {u"function ReadTStrings(const Section :String; Value :TStrings; IsClear :Boolean = "
       u"True): String;",
       u"ReadTStrings", fvtString, u"String", false,
       {{u"Section", fvtString, u"String", false, false, Null()},
        {u"Value", fvtClass, u"TStrings", false, false, Null()},
        {u"IsClear", fvtBool, u"Boolean", true, false, true}}},
      {u"procedure P(a, b: Integer = 5; var s: String; const c: Char = 'x')",
       u"P", fvtClass, u"", false,
       {{u"a", fvtInt, u"Integer", false, false, Null()},
        {u"b", fvtInt, u"Integer", true, false, 5},
        {u"s", fvtString, u"String", false, true, Null()},
        {u"c", fvtChar, u"Char", true, false, u"x"}}},
      {u"function Neg(x: Double = -1.5; n: Int64 = -7; h: Integer = $10; u: Variant = Unknown)"
       u": Double",
       u"Neg", fvtFloat, u"Double", false,
       {{u"x", fvtFloat, u"Double", true, false, -1.5},
        {u"n", fvtInt64, u"Int64", true, false, -7},
        {u"h", fvtInt, u"Integer", true, false, 16},
        {u"u", fvtVariant, u"Variant", false, false, Null()}}},
      {u"function Count: Integer", u"Count", fvtInt, u"Integer", false, {}},
      {u"procedure Clear()", u"Clear", fvtClass, u"", false, {}},
      {u"constructor Create(AOwner: TComponent)", u"Create", fvtClass, u"", false,
       {{u"AOwner", fvtClass, u"TComponent", false, false, Null()}}},
      {u"function مجموع(مقدار: Integer): Integer", u"مجموع", fvtInt, u"Integer", false,
       {{u"مقدار", fvtInt, u"Integer", false, false, Null()}}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(UTF8Encode(C.Syntax));
    const auto F = Parse(C.Syntax);
    EXPECT_EQ(F->Name, C.Name);
    EXPECT_EQ(F->Typ, C.Typ);
    EXPECT_EQ(F->TypeName, C.TypeName);
    EXPECT_EQ(F->IsMacro, C.Macro);
    // Must stop on a mismatch, since the loop below indexes the expected parameters by the parsed
    // count.
    ASSERT_EQ(F->Count(), Integer(C.Params.size()));
    Integer Required = 0;
    for (Integer i = 0; i < F->Count(); ++i) {
      const TfsParamItem* P = F->GetParam(i);
      const TParam& E = C.Params[size_t(i)];
      EXPECT_EQ(P->Name, E.Name);
      EXPECT_EQ(P->Typ, E.Typ);
      EXPECT_EQ(P->TypeName, E.TypeName);
      EXPECT_EQ(P->IsOptional, E.Optional) << UTF8Encode(P->Name);
      EXPECT_EQ(P->IsVarParam, E.VarParam) << UTF8Encode(P->Name);
      // Types are compared apart from values, because equality between Variants could let an
      // integer match a double.
      EXPECT_EQ(VarType(P->DefValue), VarType(E.Default)) << UTF8Encode(P->Name);
      if (!VarIsNull(E.Default)) {
        EXPECT_TRUE(P->DefValue == E.Default) << UTF8Encode(P->Name);
      }
      if (!E.Optional) ++Required;
    }
    // For procedure P only a and s are required, giving 2, even though the optional b stands
    // between them.
    EXPECT_EQ(F->GetNumberOfRequiredParams(), Required);
  }
}

// Each text must fail with EParserError and the common message prefix; another exception type is
// not caught here and fails the test. The last two show that parameters need a semicolon between
// them and that a semicolon needs a parameter after it.
TEST_F(TypeToolsTest, RefusesBadSignatures) {
  const char16_t* Bad[] = {
      u"",
      u"   ",
      u"function",
      u"function : Integer",
      u"function F",                       // no result type
      u"procedure P(a Integer)",           // ':' missing
      u"procedure P(a: )",                 // type missing
      u"procedure P(a: Integer",           // ')' missing
      u"procedure P(: Integer)",           // name missing
      u"procedure P(var: Integer)",        // only the keyword
      u"procedure P(a: Integer = )",       // default missing
      u"procedure P(a: Integer = -x)",     // '-' without a number
      u"procedure P(a: Integer b: Integer)",
      u"procedure P(a: Integer; )",
  };
  for (const char16_t* S : Bad) {
    SCOPED_TRACE(UTF8Encode(S));
    try {
      Parse(S);
      ADD_FAILURE() << "accepted";
    } catch (const EParserError& E) {
      EXPECT_NE(E.Message().find(u"Invalid method signature"), String::npos);
    }
  }
}

// The text is line:column, so "12:5" gives Y = 12 and X = 5. Empty text means no position and
// yields zeros, but otherwise both numbers and the colon are needed.
TEST(ErrorPosToPoint, Positions) {
  const TfsPoint P = ErrorPosToPoint(u"12:5");
  EXPECT_EQ(P.X, 5);
  EXPECT_EQ(P.Y, 12);
  const TfsPoint Z = ErrorPosToPoint(u"");
  EXPECT_EQ(Z.X, 0);
  EXPECT_EQ(Z.Y, 0);
  for (const char16_t* Bad : {u"abc", u"12", u"1:x", u":5", u"1:"})
    EXPECT_THROW(ErrorPosToPoint(Bad), EConvertError) << UTF8Encode(Bad);
}

// Goes both ways between Variants and argument records. Characters and the string kinds all become
// Unicode strings, whereas raw character pointers and class references become Null. Currency holds
// ten-thousandths, so 15000 reads as 1.5.
TEST(ConstArgs, VariantsAndArgumentLists) {
  const struct {
    TVarRec Arg;
    TVarType Type;
    String Text;
  } Cases[] = {
      {TVarRec(42), varInteger, u"42"},
      {TVarRec(true), varBoolean, u"True"},
      {TVarRec('A'), varUString, u"A"},
      {TVarRec(Char(u'ب')), varUString, u"ب"},
      {TVarRec(2.5), varDouble, u"2.5"},
      {TVarRec(Int64(1) << 40), varInt64, u"1099511627776"},
      {TVarRec(String(u"متن")), varUString, u"متن"},
      {TVarRec(nullptr), varNull, u""},
      {TVarRec(AnsiOf(u"متن")), varUString, u"متن"},
      {TVarRec::ShortString(AnsiOf(u"متن")), varUString, u"متن"},
      {TVarRec(Variant(Currency{15000})), varCurrency, u"1.5"},
      {TVarRec(Null()), varNull, u""},
      {TVarRec(Currency{25000}), varCurrency, u"2.5"},
      {TVarRec::PAnsiChar("x"), varNull, u""},
      {TVarRec::PWideChar(u"x"), varNull, u""},
      {TVarRec(TObject::StaticClass()), varNull, u""},
  };
  for (const auto& C : Cases) {
    const Variant V = ConstArgToVariant(C.Arg);
    EXPECT_EQ(VarType(V), C.Type) << UTF8Encode(C.Text);
    EXPECT_EQ(VarToStr(V), C.Text);
  }
  // An object travels as its reference.
  TObject Obj;
  // Comparing addresses shows that the Variant refers to this very object and not to a copy.
  EXPECT_EQ(VarToObject(ConstArgToVariant(TVarRec(&Obj))), &Obj);

  // Longer than the 255 characters a short string can hold, so a conversion through one would
  // show.
  const String Long(300, u'x');
  std::vector<TVarRec> Args;
  VariantToConstArgs(VarArrayOf({Variant(7), Variant(2.5), Variant(Long), Variant(false),
                                 Variant(static_cast<long long>(1) << 40), Null()}),
                     Args);
  // The indexed checks below need all six entries, so a wrong count must end the test.
  ASSERT_EQ(Args.size(), 6u);
  EXPECT_EQ(Args[0].VType(), vtInteger);
  EXPECT_EQ(Args[0].VInteger(), 7);
  EXPECT_EQ(Args[1].VType(), vtExtended);
  EXPECT_EQ(Args[1].VExtended(), 2.5L);
  EXPECT_EQ(Args[2].VType(), vtUnicodeString);
  EXPECT_EQ(Args[2].VString(), Long);  // no 255-character cut
  EXPECT_EQ(Args[3].VType(), vtBoolean);
  EXPECT_EQ(Args[4].VType(), vtInt64);
  EXPECT_EQ(Args[4].VInt64(), Int64(1) << 40);
  // Null has no argument kind of its own here and turns into the integer 0, so a round trip does
  // not bring Null back.
  EXPECT_EQ(Args[5].VType(), vtInteger);
  EXPECT_EQ(Args[5].VInteger(), 0);
  // One digit, one space and 300 letters make 302, which shows the converted records work as
  // Format arguments.
  EXPECT_EQ(Format(u"%d %s", {Args[0], Args[2]}).size(), 302u);
  // Args must not be read after this call, which also empties the vector.
  FreeConstArgs(Args);
  EXPECT_TRUE(Args.empty());
}
