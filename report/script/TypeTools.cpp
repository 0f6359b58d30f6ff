/*
 * Keeps the type rules and text readers that the script engine shares. ParseMethodSignature is the
 * largest piece: it reads a declaration with the lexer, turns type names into codes through the
 * script's items and passes literal defaults to SignatureLiteralToVariant. The compatibility
 * checks build on one another, from class ancestry through type codes to whole variables. Dialect
 * grammars sit in one process-wide list, so a dialect must be registered before its grammar is
 * asked for. The remaining helpers convert between Variants and untyped argument lists and read
 * error positions.
 */
#include "report/script/TypeTools.h"

#include "report/script/HostClasses.h"

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Strings.h"

namespace {

// Name=Grammar lines; lookups ignore case. Filled by the dialect units at start-up.
TStringList& ScriptLanguages() {
  // A function-local static is built on first use, so units can register dialects at start-up in
  // whatever order they are initialised.
  static TStringList List;
  return List;
}

[[noreturn]] void BadSignature(const String& Syntax, const String& Why) {
  throw EParserError(u"Invalid method signature \"" + Syntax + u"\": " + Why);
}

bool NextCharIs(TfsParser& Parser, Char C) {
  // The position is saved after the spaces, so a mismatch leaves the parser on the next visible
  // character. Callers can try one character after another without losing input.
  Parser.SkipSpaces();
  const Integer Pos = Parser.Position();
  if (Parser.GetChar() == String(1, C)) return true;
  Parser.SetPosition(Pos);
  return false;
}

}  // namespace

void RegisterScriptLanguage(const String& Name, const String& Grammar) {
  TStringList& L = ScriptLanguages();
  const Integer i = L.IndexOfName(Name);
  if (i >= 0) L.SetStrings(i, Name + u"=" + Grammar);
  else L.Add(Name + u"=" + Grammar);
}

String GetScriptLanguageGrammar(const String& Name) {
  TStringList& L = ScriptLanguages();
  const Integer i = L.IndexOfName(Name);
  if (i < 0) throw Exception(Format(SLangNotFound, {Name}));
  const String Line = L.Strings(i);
  // Cuts at the first '=' only, so a grammar may itself contain that sign: "L=a=b" gives "a=b".
  return Line.substr(Line.find(u'=') + 1);
}

TfsVarType TypeNameToVarType(const String& TypeName, const TfsScript* Script) {
  const TfsCustomVariable* Item = Script ? Script->Find(TypeName) : nullptr;
  return Item ? Item->Typ : fvtClass;
}

bool ClassNamesCompatible(const String& Class1, const String& Class2, const TfsScript* Script) {
  if (!Script) return false;
  const TfsClassVariable* C1 = Script->FindClass(Class1);
  const TfsClassVariable* C2 = Script->FindClass(Class2);
  // A name that is not found, or an item without a class reference, counts as incompatible. The
  // null checks must stay ahead of the InheritsFrom call.
  return C1 && C2 && C1->ClassRef && C2->ClassRef && C2->ClassRef->InheritsFrom(C1->ClassRef);
}

bool TypeCodesCompatible(const TfsTypeRec& Typ1, const TfsTypeRec& Typ2,
                         const TfsScript* Script) {
  const TfsVarType t = Typ2.Typ;
  switch (Typ1.Typ) {
    case fvtInt:
    case fvtInt64:
      return t == fvtInt || t == fvtFloat || t == fvtVariant || t == fvtEnum || t == fvtInt64;
    case fvtBool:
      return t == fvtBool || t == fvtVariant;
    case fvtFloat:
      return t == fvtInt || t == fvtFloat || t == fvtVariant;
    case fvtChar:
    case fvtString:
      return t == fvtChar || t == fvtString || t == fvtVariant;
    case fvtClass:
      return t == fvtVariant ||
             (t == fvtClass && ClassNamesCompatible(Typ1.TypeName, Typ2.TypeName, Script));
    case fvtArray:
      return t == fvtArray || t == fvtVariant;
    case fvtVariant:
      return true;
    case fvtEnum:
      // Enumerations mix with integers, but two enumerations match only when their type names are
      // equal, ignoring case.
      return t == fvtInt || t == fvtVariant || t == fvtInt64 ||
             (t == fvtEnum && AnsiSameText(Typ1.TypeName, Typ2.TypeName));
    case fvtConstructor:
      return false;
  }
  return false;
}

bool AssignmentCompatible(const TfsCustomVariable* Var1, const TfsCustomVariable* Var2,
                          const TfsScript* Script) {
  // Must run before the general table, which accepts this pair for operators: an Integer and a
  // Float may meet in an expression, yet the assignment is refused.
  if (Var1->Typ == fvtInt && Var2->Typ == fvtFloat) return false;
  return TypeCodesCompatible({Var1->Typ, Var1->TypeName}, {Var2->Typ, Var2->TypeName}, Script);
}

Variant ConstArgToVariant(const TVarRec& Arg) {
  switch (Arg.VType()) {
    case vtInteger: return Variant(Arg.VInteger());
    case vtObject: return VarFromObject(Arg.VObject());
    case vtBoolean: return Variant(Arg.VBoolean());
    case vtChar: return Variant(FromAnsi(std::string(1, Arg.VChar())));
    case vtExtended: return Variant(double(Arg.VExtended()));
    case vtCurrency: return Variant(Arg.VCurrency());
    case vtString:
    case vtAnsiString: return Variant(FromAnsi(Arg.VAnsiString()));
    case vtWideChar: return Variant(String(1, Arg.VWideChar()));
    case vtUnicodeString: return Variant(Arg.VString());
    case vtVariant: return *Arg.VVariant();
    case vtInt64: return Variant(static_cast<long long>(Arg.VInt64()));
    case vtPointer:
    case vtPChar:
    case vtPWideChar:
    case vtClass: break;
  }
  return Null();
}

void VariantToConstArgs(const Variant& Arr, std::vector<TVarRec>& Args) {
  // Cleared before the array test, so a value that is no array yields an empty list and not the
  // caller's old entries.
  Args.clear();
  if (!VarIsArray(Arr)) return;
  const Integer High = VarArrayHighBound(Arr, 1);
  for (Integer i = 0; i <= High; ++i) {
    const Integer Index[] = {i};
    const Variant E = Arr.GetElement(Index);
    // The mask strips the array and by-reference flags, leaving the base kind to choose the
    // record.
    switch (VarType(E) & varTypeMask) {
      case varSmallint:
      case varInteger:
      case varShortInt:
      case varByte:
      case varWord:
        Args.emplace_back(E.AsInteger());
        break;
      case varLongWord:
      case varInt64:
      case varUInt64:
        // 64-bit records keep every value of the unsigned kinds.
        Args.emplace_back(E.AsInt64());
        break;
      case varSingle:
      case varDouble:
      case varCurrency:
      case varDate:
        Args.emplace_back(static_cast<long double>(E.AsDouble()));
        break;
      case varOleStr:
      case varString:
      case varUString:
        // Texts keep their full length (no 255-character cut).
        Args.emplace_back(E.AsString());
        break;
      case varBoolean:
        Args.emplace_back(E.AsBoolean());
        break;
      default:
        // The 0 keeps later arguments in their places: 5, Null, 'a' becomes 5, 0, 'a', so the text
        // is still the third argument.
        Args.emplace_back(0);
        break;
    }
  }
}

void FreeConstArgs(std::vector<TVarRec>& Args) { Args.clear(); }

Variant SignatureLiteralToVariant(const String& Text) {
  if (Text.empty()) return Null();
  // Tested before the numbers, so a quoted '12' stays a text. The first and last characters are
  // dropped, and a lone quote gives the empty text.
  if (Text[0] == u'\'') return Variant(Text.size() >= 2 ? Text.substr(1, Text.size() - 2) : String());
  Int64 I;
  if (TryStrToInt64(Text, I)) {
    // 2147483647 still becomes an Integer, while 2147483648 becomes a 64-bit value. The lower
    // limit is written as a subtraction because 2147483648 does not fit a 32-bit int.
    if (I > 2147483647 || I < -2147483647 - 1) return Variant(static_cast<long long>(I));
    return Variant(Integer(I));
  }
  String S = Text;
  const Char Sep = FormatSettings.DecimalSeparator;
  // Signatures write a point, but StrToFloat expects the separator in FormatSettings. With a comma
  // set there, "1.5" is passed on as "1,5".
  if (Sep != u'.') {
    const size_t Dot = S.find(u'.');
    if (Dot != String::npos) S[Dot] = Sep;
  }
  return Variant(double(StrToFloat(S)));
}

TfsCustomVariable* ParseMethodSignature(const String& Syntax, const TfsScript* Script) {
  TfsParser Parser;
  if (Script && Script->ExtendedCharset) {
    TfsIdentifierCharset Set = Parser.IdentifierCharset();
    for (size_t c = 128; c < 256; ++c) Set.set(c);
    Parser.SetIdentifierCharset(Set);
  }
  Parser.SetText(Syntax);

  String Keyword = Parser.GetIdent();
  if (Keyword.empty()) BadSignature(Syntax, u"no keyword");
  bool IsMacro = false;
  if (StartsText(u"macro", Keyword)) {
    IsMacro = true;
    // Drops the five letters of "macro", so "macrofunction" goes on as "function".
    Keyword = Keyword.substr(5);
  }
  const bool IsFunc = SameText(Keyword, u"function");

  const String Name = Parser.GetIdent();
  if (Name.empty()) BadSignature(Syntax, u"no name");

  String TypeName;
  if (IsFunc) {
    // The result type follows the last colon, since the colons of the parameters come earlier. A
    // second parser reads it, which leaves the main one standing just after the name for the
    // parameter list.
    const size_t Colon = Syntax.rfind(u':');
    if (Colon != String::npos) {
      TfsParser TypeParser;
      TypeParser.SetText(Syntax.substr(Colon + 1));
      TypeName = TypeParser.GetIdent();
    }
    if (TypeName.empty()) BadSignature(Syntax, u"no result type");
  }

  // Held by a unique_ptr until the end, because BadSignature can still throw from anywhere in the
  // parameter list.
  auto Result = std::make_unique<TfsCustomVariable>(Name, TypeNameToVarType(TypeName, Script),
                                                    TypeName);
  Result->IsMacro = IsMacro;

  // Empty parentheses are consumed here and mean the same as none: no parameters.
  if (NextCharIs(Parser, u'(') && !NextCharIs(Parser, u')')) {
    for (;;) {
      // One group: [var|const] name {, name} : type [= default]
      bool ByRef = false;
      std::vector<String> Names;
      for (;;) {
        // The colon is the only normal way out of this loop. At the end of the text GetIdent gives
        // nothing, which raises the error below and prevents an endless loop.
        if (NextCharIs(Parser, u':')) break;
        if (NextCharIs(Parser, u',')) continue;
        const String Id = Parser.GetIdent();
        if (Id.empty()) BadSignature(Syntax, u"parameter name or ':' expected");
        // The flag belongs to the whole group, so "var A, B: Integer" passes both by reference.
        if (SameText(Id, u"var")) ByRef = true;
        else if (!SameText(Id, u"const")) Names.push_back(Id);
      }
      if (Names.empty()) BadSignature(Syntax, u"parameter name expected");
      const String ParamType = Parser.GetIdent();
      if (ParamType.empty()) BadSignature(Syntax, u"parameter type expected");

      Variant Default = Null();
      if (NextCharIs(Parser, u'=')) {
        String Literal = Parser.GetNumber();
        if (Literal.empty()) Literal = Parser.GetString();
        // The sign is read apart from the digits and joined again, so "= -1" reaches the literal
        // reader as "-1".
        if (Literal.empty() && NextCharIs(Parser, u'-')) {
          const String Number = Parser.GetNumber();
          if (Number.empty()) BadSignature(Syntax, u"number expected after '-'");
          Literal = u"-" + Number;
        }
        if (!Literal.empty()) {
          Default = SignatureLiteralToVariant(Literal);
        } else {
          const String Ident = Parser.GetIdent();
          if (Ident.empty()) BadSignature(Syntax, u"default value expected");
          const TfsCustomVariable* Item = Script ? Script->Find(Ident) : nullptr;
          // A named default takes the item's value now, while the signature is read. An unknown
          // name leaves Null, and the parameter stays required.
          if (Item) Default = Item->Value;
        }
      }

      const TfsVarType ParamTyp = TypeNameToVarType(ParamType, Script);
      for (size_t i = 0; i < Names.size(); ++i) {
        const bool Last = i + 1 == Names.size();
        // A default applies only to the last name of its group: in "A, B: Integer = 0" B is
        // optional and A is required.
        const bool Optional = Last && !VarIsNull(Default);
        auto* P = new TfsParamItem(Names[i], ParamTyp, ParamType, Optional, ByRef);
        if (Optional) P->DefValue = Default;
        Result->Add(P);
      }

      if (NextCharIs(Parser, u';')) continue;
      if (NextCharIs(Parser, u')')) break;
      BadSignature(Syntax, u"';' or ')' expected");
    }
  }
  return Result.release();
}

TfsPoint ErrorPosToPoint(const String& ErrorPos) {
  TfsPoint P;
  if (ErrorPos.empty()) return P;
  const size_t Colon = ErrorPos.find(u':');
  if (Colon == String::npos)
    throw EConvertError(u"'" + ErrorPos + u"' is not a valid row:column position");
  // "12:5" gives Y = 12 and X = 5. A part that is not a number raises from StrToInt.
  P.Y = StrToInt(ErrorPos.substr(0, Colon));
  P.X = StrToInt(ErrorPos.substr(Colon + 1, 255));
  return P;
}
