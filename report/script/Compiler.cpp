// First stage of the compiler: the grammar walker that writes the intermediate program.
#include "report/script/Compiler.h"

#include <algorithm>
#include <mutex>

#include "platform/classes/Streams.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Strings.h"
#include "report/script/Expressions.h"
#include "report/script/TypeTools.h"

TESSOR_IMPLEMENT_CLASS(TfsILParser, TObject)

// ---------------------------------------------------------------------------------------------
// The compiled grammar: the XML grammar read once per dialect text into elements the walker
// dispatches on without looking at names or attributes again.

struct TfsGrammarElement {
  // KindOf yields every kind but gkRule, which CompileGrammar sets on the top-level elements
  // itself.
  enum TKind {
    gkRule, gkChar, gkKeyword, gkIdent, gkNumber, gkString, gkFRString, gkEol, gkSequence,
    gkSwitch, gkOptionalSwitch, gkOptional, gkLoop, gkOptionalLoop, gkRef
  };
  TKind Kind = gkRef;
  String Name;  // lower case; for a reference the rule's name
  bool HasText = false;
  String Text;  // lower case
  String Node;
  String Add;
  bool HasAddText = false;
  String AddText;
  bool HasErr = false;
  String ErrMessage;
  bool Term = false;
  // -1 when the attribute is absent, else 0 or 1. A char element skips blanks unless it is 0; a
  // loop drops a recorded error when it is 1.
  Integer Skip = -1;
  // Points into TfsGrammar::Rules, so that vector must not grow or be copied once the rules are
  // linked. Stays nullptr for a name that matches no rule.
  const TfsGrammarElement* Target = nullptr;  // a reference's rule
  std::vector<TfsGrammarElement> Children;
};

struct TfsGrammar {
  std::vector<TfsGrammarElement> Rules;
  const TfsGrammarElement* Program = nullptr;
  std::vector<std::pair<String, String>> Settings;  // parser child name (lower case), text
  std::vector<String> Keywords;
  // Not null once CompileGrammar has returned: a grammar without type names gets an empty item.
  std::unique_ptr<TfsXMLItem> Types;
};

namespace {

constexpr Integer MaxWalkDepth = 3000;

// Raised inside the walker for a text nested beyond what the stack can take.
struct TNestingTooDeep {};

TfsGrammarElement::TKind KindOf(const String& Name) {
  static const struct {
    const Char* Name;
    TfsGrammarElement::TKind Kind;
  } Kinds[] = {{u"char", TfsGrammarElement::gkChar},
               {u"keyword", TfsGrammarElement::gkKeyword},
               {u"ident", TfsGrammarElement::gkIdent},
               {u"number", TfsGrammarElement::gkNumber},
               {u"string", TfsGrammarElement::gkString},
               {u"frstring", TfsGrammarElement::gkFRString},
               {u"eol", TfsGrammarElement::gkEol},
               {u"sequence", TfsGrammarElement::gkSequence},
               {u"switch", TfsGrammarElement::gkSwitch},
               {u"optionalswitch", TfsGrammarElement::gkOptionalSwitch},
               {u"optional", TfsGrammarElement::gkOptional},
               {u"loop", TfsGrammarElement::gkLoop},
               {u"optionalloop", TfsGrammarElement::gkOptionalLoop}};
  for (const auto& k : Kinds)
    if (Name == k.Name) return k.Kind;
  // A name that is no built-in element is taken as a reference to a rule, so a misspelt element
  // shows up only when the walker reaches it and finds no Target.
  return TfsGrammarElement::gkRef;
}

// Fills E and everything below it, except E's own Kind: the caller sets that, because only the
// caller knows whether E is a top-level rule or a child.
void ReadElement(TfsXMLItem* X, TfsGrammarElement& E, const std::map<String, String>& Errors) {
  E.Name = AnsiLowerCase(X->Name());
  if (X->PropExists(u"text")) {
    E.HasText = true;
    E.Text = AnsiLowerCase(X->Prop(u"text"));
  }
  E.Node = X->Prop(u"node");
  E.Add = X->Prop(u"add");
  if (X->PropExists(u"addtext")) {
    E.HasAddText = true;
    E.AddText = X->Prop(u"addtext");
  }
  if (X->PropExists(u"err")) {
    E.HasErr = true;
    auto it = Errors.find(AnsiLowerCase(X->Prop(u"err")));
    if (it != Errors.end()) E.ErrMessage = it->second;
  }
  E.Term = X->Prop(u"term") == u"1";
  if (X->PropExists(u"skip")) E.Skip = X->Prop(u"skip") == u"1" ? 1 : 0;
  E.Children.resize(size_t(X->Count()));
  for (Integer i = 0; i < X->Count(); ++i) {
    ReadElement(X->Items(i), E.Children[size_t(i)], Errors);
    E.Children[size_t(i)].Kind = KindOf(E.Children[size_t(i)].Name);
  }
}

// Runs after all rules have been read, so a rule may refer to one that stands later in the grammar
// or to itself.
void Link(TfsGrammarElement& E, const std::map<String, const TfsGrammarElement*>& Rules) {
  if (E.Kind == TfsGrammarElement::gkRef) {
    auto it = Rules.find(E.Name);
    E.Target = it == Rules.end() ? nullptr : it->second;
  }
  for (auto& c : E.Children) Link(c, Rules);
}

// Works in two passes over the root's children. The parser section comes first, wherever it
// stands, because ReadElement turns err names into messages and needs the complete error table.
std::shared_ptr<const TfsGrammar> CompileGrammar(const String& Text) {
  TfsXMLDocument Doc;
  TMemoryStream Stream;
  const std::string Utf8 = ToUtf8(Text);
  Stream.Write(Utf8.data(), Int64(Utf8.size()));
  Stream.SetPosition(0);
  Doc.LoadFromStream(&Stream);
  TfsXMLItem* Root = Doc.Root();

  auto G = std::make_shared<TfsGrammar>();
  std::map<String, String> Errors;
  TfsXMLItem* Parser = nullptr;
  for (Integer i = 0; i < Root->Count(); ++i)
    if (SameText(Root->Items(i)->Name(), u"parser")) Parser = Root->Items(i);
  if (Parser) {
    for (Integer i = 0; i < Parser->Count(); ++i) {
      TfsXMLItem* P = Parser->Items(i);
      const String N = AnsiLowerCase(P->Name());
      if (N == u"keywords") {
        for (Integer k = 0; k < P->Count(); ++k) G->Keywords.push_back(AnsiLowerCase(P->Items(k)->Name()));
      } else if (N == u"errors") {
        for (Integer k = 0; k < P->Count(); ++k)
          Errors[AnsiLowerCase(P->Items(k)->Name())] = P->Items(k)->Prop(u"text");
      } else {
        G->Settings.emplace_back(N, P->Prop(u"text"));
      }
    }
  }
  // Rules: every other child of the root. Sized once, so the links between rules stay valid.
  std::vector<TfsXMLItem*> RuleItems;
  for (Integer i = 0; i < Root->Count(); ++i) {
    TfsXMLItem* X = Root->Items(i);
    const String N = AnsiLowerCase(X->Name());
    if (N == u"parser") continue;
    if (N == u"types") {
      G->Types = std::make_unique<TfsXMLItem>();
      G->Types->Assign(X);
      continue;
    }
    RuleItems.push_back(X);
  }
  G->Rules.resize(RuleItems.size());
  std::map<String, const TfsGrammarElement*> ByName;
  for (size_t i = 0; i < RuleItems.size(); ++i) {
    ReadElement(RuleItems[i], G->Rules[i], Errors);
    G->Rules[i].Kind = TfsGrammarElement::gkRule;
    // emplace keeps the first entry, so when two rules share a name the references go to the
    // earlier one.
    ByName.emplace(G->Rules[i].Name, &G->Rules[i]);
  }
  for (auto& R : G->Rules) Link(R, ByName);
  auto P = ByName.find(u"program");
  if (P == ByName.end()) throw Exception(SInvalidLanguage);
  G->Program = P->second;
  // Gives AppendTypes an item to write in any case; without children it becomes a single leaf.
  if (!G->Types) {
    G->Types = std::make_unique<TfsXMLItem>();
    G->Types->SetName(u"types");
  }
  return G;
}

// Compiled grammars by dialect, rebuilt when a dialect's text changes.
std::shared_ptr<const TfsGrammar> GrammarFor(const String& LangName) {
  const String Text = GetScriptLanguageGrammar(LangName);
  static std::mutex Lock;
  static std::map<String, std::pair<String, std::shared_ptr<const TfsGrammar>>> Cache;
  const String Key = AnsiLowerCase(LangName);
  {
    std::lock_guard<std::mutex> Guard(Lock);
    auto it = Cache.find(Key);
    if (it != Cache.end() && it->second.first == Text) return it->second.second;
  }
  auto G = CompileGrammar(Text);
  std::lock_guard<std::mutex> Guard(Lock);
  Cache[Key] = {Text, G};
  return G;
}

String Attr(const Char* Name, const String& Value) {
  return String(Name) + u"=\"" + ScriptXMLEscape(Value) + u"\"";
}

String Unquote(const String& S) {
  // The size test keeps a lone quote from counting as both the opening and the closing one.
  // 'Main.pas' in quotes gives Main.pas.
  if (S.size() >= 2 && S.front() == u'\'' && S.back() == u'\'') return S.substr(1, S.size() - 2);
  return S;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

struct TfsILParser::TWalkState {
  // The intermediate program as a flat list of open, close and leaf lines in document order;
  // BuildDocument makes the tree only after the whole text has been accepted.
  std::vector<TLine> Lines;
  bool HasError = false;
  String ErrorMsg;
  String ErrorPos;
  // Taken from the term attribute of the element that failed. WalkLoop forgets such an error when
  // an earlier pass of the loop succeeded.
  bool ErrorTerm = false;
};

TfsILParser::TfsILParser(TfsScript* AProgram)
    : FILScript(std::make_unique<TfsXMLDocument>()),
      FParser(std::make_shared<TfsParser>()),
      FProgram(AProgram),
      FUsesList(std::make_unique<TStringList>()) {
  // Makes IncludeUnits treat Unit1 and UNIT1 as the same unit, which is then included once.
  FUsesList->SetCaseSensitive(false);
}

TfsILParser::~TfsILParser() = default;

// Must run before Translate walks the text, since it provides FGrammar. It may run again from
// Translate, when a #language line names another dialect.
void TfsILParser::SelectLanguage(const String& LangName) {
  FParser->Clear();
  FLangName = LangName;
  FGrammar = GrammarFor(LangName);
  for (const String& K : FGrammar->Keywords) FParser->Keywords()->Add(K);
  FNeedDeclareVars = true;
  for (const auto& [Name, Value] : FGrammar->Settings) {
    if (Name == u"identchars") FParser->ConstructCharset(Value);
    else if (Name == u"commentline1") FParser->SetCommentLine1(Value);
    else if (Name == u"commentline2") FParser->SetCommentLine2(Value);
    else if (Name == u"commentblock1") FParser->SetCommentBlock1(Value);
    else if (Name == u"commentblock2") FParser->SetCommentBlock2(Value);
    else if (Name == u"stringquotes") FParser->SetStringQuotes(Value);
    else if (Name == u"hexsequence") FParser->SetHexSequence(Value);
    else if (Name == u"skipchar") FParser->SetSkiPChar(Value);
    else if (Name == u"specstrchar") { if (Value == u"1") FParser->SetSpecStrChar(true); }
    else if (Name == u"casesensitive") { if (Value == u"1") FParser->SetCaseSensitive(true); }
    else if (Name == u"skipeol") { if (Value == u"0") FParser->SetSkipEOL(false); }
    else if (Name == u"declarevars") { if (Value == u"0") FNeedDeclareVars = false; }
  }
  // Comes after the settings, so that it extends the character set the grammar's identchars left
  // in the parser.
  if (FProgram && FProgram->ExtendedCharset) {
    TfsIdentifierCharset Set = FParser->IdentifierCharset();
    for (size_t c = 128; c < 256; ++c) Set.set(c);
    FParser->SetIdentifierCharset(Set);
  }
  FPriorities = OperatorPrioritiesFor(LangName);
  // Decided by the dialect's name, not by a grammar setting, so another dialect that needs this
  // flag has to be added here.
  FCLikeSwitch = SameText(LangName, u"R++Ivuzor") || SameText(LangName, u"JScript");
}

// nullptr until a language has been selected. The item belongs to the cached grammar that parsers
// of the dialect share, so callers must not change it.
TfsXMLItem* TfsILParser::GrammarTypes() const { return FGrammar ? FGrammar->Types.get() : nullptr; }

// Reports where the next token begins rather than the blanks in front of it, and puts the reading
// position back, so it can be called at any point of the walk.
String TfsILParser::StartPosAfterSkip(Integer Position) {
  const Integer Saved = FParser->Position();
  FParser->SetPosition(Position);
  FParser->SkipSpaces();
  const String Result = FParser->GetXYPosition();
  FParser->SetPosition(Saved);
  return Result;
}

void TfsILParser::RecordError(const TfsGrammarElement& E, TWalkState& S, Integer StartPosition) {
  // The first error wins. Children fail before the elements around them, so the message of the
  // innermost failing element is kept and the more general ones are dropped.
  if (S.HasError) return;
  S.HasError = true;
  S.ErrorMsg = E.ErrMessage;
  S.ErrorPos = StartPosAfterSkip(StartPosition);
  S.ErrorTerm = E.Term;
}

// An element's children are what must follow it, in order. Stops at the first that fails and
// leaves the reading position for the caller to restore.
bool TfsILParser::WalkChildren(const TfsGrammarElement& E, TWalkState& S, Integer Depth) {
  for (const auto& C : E.Children)
    if (!Walk(C, S, Depth + 1)) return false;
  return true;
}

// Tries to match E at the current position and writes its lines to S. On false the position is
// back at Start, which is what lets WalkSwitch try the next alternative from the same place.
bool TfsILParser::Walk(const TfsGrammarElement& E, TWalkState& S, Integer Depth) {
  using K = TfsGrammarElement;
  // Thrown rather than returned, so that no switch or optional element takes the failure for a
  // mismatch and carries on; Translate catches it.
  if (Depth > MaxWalkDepth || StackIsLow()) throw TNestingTooDeep();
  const Integer Start = FParser->Position();
  // Index of the first line this element writes; its opening line belongs there.
  const size_t StartLines = S.Lines.size();

  // Encloses the lines written since Start. For a reference whose rule wrote A and B, node n gives
  // open n, A, B, close n. A uses node gets no element here, because IncludeUnits writes one for
  // each unit.
  auto Wrap = [&](const String& Node) {
    if (Node.empty() || Node == u"uses") return;
    String Attrs = Attr(u"pos", StartPosAfterSkip(Start));
    if (Node == u"expr") Attrs += u" " + Attr(u"pos1", FParser->GetXYPosition());
    S.Lines.insert(S.Lines.begin() + std::ptrdiff_t(StartLines), TLine{TLine::Open, Node, Attrs});
    S.Lines.push_back(TLine{TLine::Close, Node, String()});
  };
  // The leaf carries the fixed addtext if the grammar gives one, otherwise the token as read. Its
  // position is the one after the token.
  auto AddLine = [&](const String& Token) {
    if (E.Add.empty()) return;
    S.Lines.push_back(TLine{TLine::Leaf, E.Add,
                            Attr(u"text", E.HasAddText ? E.AddText : Token) + u" " +
                                Attr(u"pos", FParser->GetXYPosition())});
  };
  // The order matters: the element is closed and its leaf written before the children add theirs,
  // so the children's lines come after the element and not inside it.
  auto Matched = [&](const String& Token) {
    Wrap(E.Node);
    AddLine(Token);
    return WalkChildren(E, S, Depth);
  };
  auto TextMatches = [&](const String& Token) {
    // An empty token means the parser found none of the wanted kind, so it fails even where the
    // grammar accepts any text.
    if (Token.empty()) return false;
    if (!E.HasText) return true;
    return FParser->CaseSensitive() ? Token == E.Text : AnsiSameText(Token, E.Text);
  };

  bool Ok = false;
  // Tells whether a failure may record the element's err message. Stays false for rules,
  // sequences, optional elements and loops, so an err attribute on those has no effect.
  bool ErrCounts = false;
  switch (E.Kind) {
    case K::gkRule: {
      // Only the start rule is walked directly; references walk their rule below. The rule's
      // element opens before what the rule writes and gets its attributes once the rule has
      // matched: put in front afterwards, it would move all of that, once for every enclosing
      // rule, which made long or deeply bracketed lines take quadratic time.
      const bool Wraps = !E.Node.empty() && E.Node != u"uses";
      if (Wraps) S.Lines.push_back(TLine{TLine::Open, E.Node, String()});
      AddLine(String());
      Ok = WalkChildren(E, S, Depth);
      if (Ok && Wraps) {
        String Attrs = Attr(u"pos", StartPosAfterSkip(Start));
        if (E.Node == u"expr") Attrs += u" " + Attr(u"pos1", FParser->GetXYPosition());
        // The index is still that of the opening line: elements inside the rule insert their lines
        // behind it, never in front.
        S.Lines[StartLines].Attrs = std::move(Attrs);
        S.Lines.push_back(TLine{TLine::Close, E.Node, String()});
      } else if (Wraps) {
        // Removes the opening line with all that the rule wrote below it, so an alternative that
        // failed leaves no half-built element.
        S.Lines.resize(StartLines);
      }
      // Replaces the file names the rule has just written, from StartLines on, with the lines of
      // the units they name.
      if (E.Node == u"uses") IncludeUnits(S, StartLines);
      break;
    }
    case K::gkChar:
    case K::gkKeyword:
    case K::gkIdent:
    case K::gkNumber:
    case K::gkString:
    case K::gkFRString: {
      ErrCounts = true;
      const String T = ReadToken(E, S);
      Ok = TextMatches(T) && Matched(T);
      break;
    }
    case K::gkEol: {
      ErrCounts = true;
      Ok = FParser->GetEOL() && Matched(String());
      break;
    }
    case K::gkSequence:
      Ok = Matched(String());
      break;
    case K::gkSwitch:
    case K::gkOptionalSwitch:
      ErrCounts = E.Kind == K::gkSwitch;
      Ok = WalkSwitch(E, S, Depth, Start);
      break;
    case K::gkOptional:
      // As far as its children match; whatever does not match is left unread.
      for (const auto& C : E.Children)
        if (!Walk(C, S, Depth + 1)) {
          FParser->SetPosition(Start);
          break;
        }
      Ok = true;
      break;
    case K::gkLoop:
    case K::gkOptionalLoop:
      Ok = WalkLoop(E, S, Depth, Start);
      break;
    case K::gkRef: {
      ErrCounts = true;
      // A name without a rule is a fault of the grammar, not of the script, so it is raised as an
      // exception instead of becoming a syntax error.
      if (!E.Target) throw Exception(SInvalidLanguage);
      Ok = Walk(*E.Target, S, Depth + 1) && Matched(String());
      break;
    }
  }
  if (!Ok) {
    FParser->SetPosition(Start);
    // A recorded error makes Translate fail even if another alternative then matches, unless
    // WalkLoop clears it. An err attribute therefore belongs where no alternative is left to try.
    if (E.HasErr && ErrCounts) RecordError(E, S, Start);
  }
  return Ok;
}

String TfsILParser::ReadToken(const TfsGrammarElement& E, TWalkState& S) {
  using K = TfsGrammarElement;
  switch (E.Kind) {
    case K::gkChar:
      if (E.Skip != 0) FParser->SkipSpaces();
      return FParser->GetChar();
    case K::gkKeyword: return FParser->GetWord();
    case K::gkIdent: return FParser->GetIdent();
    case K::gkNumber: return FParser->GetNumber();
    case K::gkString: return FParser->GetString();
    case K::gkFRString: {
      const String T = FParser->GetFRString();
      // A bracketed report expression is a call of Get with the bracket's text.
      const String Pos = Attr(u"pos", FParser->GetXYPosition());
      // These lines are written before Walk calls Matched, so a node on the element encloses them.
      // The token x becomes dsgn with the leaf Get and an expr that holds the string 'x'.
      S.Lines.push_back(TLine{TLine::Open, u"dsgn", Pos});
      S.Lines.push_back(TLine{TLine::Leaf, u"node", Attr(u"text", u"Get") + u" " + Pos});
      S.Lines.push_back(TLine{TLine::Open, u"expr", Pos});
      S.Lines.push_back(TLine{TLine::Leaf, u"string", Attr(u"text", u"'" + T + u"'") + u" " + Pos});
      S.Lines.push_back(TLine{TLine::Close, u"expr", String()});
      S.Lines.push_back(TLine{TLine::Close, u"dsgn", String()});
      return T;
    }
    default: return String();
  }
}

// The first alternative that matches wins, so their order in the grammar matters where one is the
// beginning of another. An optional switch that matches none succeeds without reading anything.
bool TfsILParser::WalkSwitch(const TfsGrammarElement& E, TWalkState& S, Integer Depth,
                             Integer Start) {
  for (const auto& C : E.Children)
    if (Walk(C, S, Depth + 1)) return true;
  if (E.Kind != TfsGrammarElement::gkOptionalSwitch) return false;
  FParser->SetPosition(Start);
  return true;
}

// Iterations counts the pass that fails too. With a comma as separator, "a, b" ends after two good
// passes and "a" after one, and both succeed. If the very first pass fails, only an optional loop
// succeeds, with nothing read.
bool TfsILParser::WalkLoop(const TfsGrammarElement& E, TWalkState& S, Integer Depth,
                           Integer Start) {
  Integer Iterations = 0;
  bool LastFailed = false;
  for (;;) {
    const Integer IterStart = FParser->Position();
    ++Iterations;
    if (!WalkChildren(E, S, Depth)) {
      LastFailed = true;
      break;
    }
    if (E.HasText) {
      // The separator between passes.
      const Integer Before = FParser->Position();
      FParser->SkipSpaces();
      if (FParser->GetChar() != E.Text) {
        // Goes back before the skipped blanks, so what follows the loop sees them as they were.
        FParser->SetPosition(Before);
        break;
      }
    }
    // A pass that read nothing would repeat for ever, so it ends the loop.
    if (FParser->Position() == IterStart) break;
  }
  if (Iterations > 1) {
    // A failure in a later pass may just mean that the list has ended, so its error is forgotten
    // when the loop or the failing element allows that.
    if (E.Skip == 1 || S.ErrorTerm) {
      S.HasError = false;
      S.ErrorTerm = false;
    }
    return true;
  }
  if (LastFailed) {
    FParser->SetPosition(Start);
    return E.Kind == TfsGrammarElement::gkOptionalLoop;
  }
  return true;
}

void TfsILParser::IncludeUnits(TWalkState& S, size_t StartLine) {
  std::vector<String> Names;
  // Goes backwards so that erasing a leaf does not shift the ones still to be visited.
  for (size_t i = S.Lines.size(); i > StartLine; --i) {
    TLine& L = S.Lines[i - 1];
    if (L.Kind != TLine::Leaf || L.Name != u"file") continue;
    TfsXMLItem Tmp;
    // The leaf keeps its attributes as escaped text; a temporary item reads the name back out of
    // it.
    Tmp.SetText(L.Attrs);
    Names.push_back(Unquote(Tmp.Prop(u"text")));
    S.Lines.erase(S.Lines.begin() + std::ptrdiff_t(i - 1));
  }
  size_t InsertAt = StartLine;
  for (const String& Name : Names) {
    if (S.HasError) return;
    if (FUsesList->IndexOf(Name) >= 0) continue;
    // Listed before the unit is translated, so units that use each other come to an end: if A uses
    // B, the parser for B already knows A and skips it.
    FUsesList->Add(Name);
    String Text;
    // A host handler replaces the file search altogether. If it leaves Text empty, the unit
    // becomes an empty uses element and not an error.
    if (FProgram->OnGetUnit) {
      FProgram->OnGetUnit(FProgram, Name, Text);
    } else {
      String Found;
      TStringList* Path = FProgram->IncludePath();
      // Stops at the first folder that has the file, so earlier folders take precedence.
      for (Integer i = 0; i < Path->Count() && Found.empty(); ++i) {
        const String Folder = Path->Strings(i);
        const String File = Folder.empty() ? Name : IncludeTrailingPathDelimiter(Folder) + Name;
        if (FileExists(File)) Found = File;
      }
      // No folders at all: the name as given (relative to the working folder, or a full path).
      if (Path->Count() == 0 && FileExists(Name)) Found = Name;
      if (Found.empty()) {
        S.HasError = true;
        S.ErrorMsg = u"File not found: '" + Name + u"'";
        S.ErrorPos = StartPosAfterSkip(FParser->Position());
        return;
      }
      TStringList Lines;
      Lines.LoadFromFile(Found);
      Text = Lines.Text();
    }
    std::vector<TLine> Block;
    if (!Text.empty()) {
      // Each unit gets a parser of its own, which leaves this one's position untouched. It starts
      // in the including text's dialect, and a #language line in the unit can change that.
      TfsILParser Unit(FProgram);
      Unit.FUnitName = Name;
      Unit.SelectLanguage(FLangName);
      Unit.FUsesList->Assign(FUsesList.get());
      TWalkState US;
      if (!Unit.Translate(Text, US)) {
        S.HasError = true;
        S.ErrorMsg = US.ErrorMsg;
        S.ErrorPos = US.ErrorPos;
        // The deepest unit sets this first and the units around it leave it alone, so it names the
        // one whose text holds the error position.
        if (FProgram->ErrorUnit.empty()) FProgram->ErrorUnit = Name;
        return;
      }
      // Takes back the names the unit included in turn, so the units still to come do not include
      // them again.
      FUsesList->Assign(Unit.FUsesList.get());
      for (auto& [K, P] : Unit.FUnitParsers) FUnitParsers[K] = P;
      for (auto& [K, P] : Unit.FUnitTexts) FUnitTexts[K] = P;
      Block = std::move(US.Lines);
    }
    std::vector<TLine> Lines;
    Lines.push_back(TLine{TLine::Open, u"uses", Attr(u"unit", Name)});
    for (auto& L : Block) Lines.push_back(std::move(L));
    Lines.push_back(TLine{TLine::Close, u"uses", String()});
    S.Lines.insert(S.Lines.begin() + std::ptrdiff_t(InsertAt), Lines.begin(), Lines.end());
    // Moves past the block just inserted, so the next unit follows it.
    InsertAt += Lines.size();
  }
}

// Produces the complete line list for one text, the main program or a unit, and returns false with
// the error in S. The caller decides what to do with the lines.
bool TfsILParser::Translate(const String& Text, TWalkState& S) {
  FParser->SetText(Text);
  const String T = FParser->Text();
  // A first line "#language Name" selects the dialect.
  Integer StartPos = 1;
  {
    size_t i = 0;
    if (i < T.size() && T[i] == u'#') {
      ++i;
      while (i < T.size() && (T[i] == u' ' || T[i] == u'\t')) ++i;
      if (T.size() - i >= 8 && AnsiSameText(T.substr(i, 8), u"language")) {
        i += 8;
        size_t End = i;
        while (End < T.size() && T[End] != u'\r' && T[End] != u'\n') ++End;
        SelectLanguage(Trim(T.substr(i, End - i)));
        if (End < T.size() && T[End] == u'\r') ++End;
        if (End < T.size() && T[End] == u'\n') ++End;
        // Parser positions count from 1 while End counts from 0. For "#language X" with CR and LF,
        // End is 13 and the program starts at position 14.
        StartPos = Integer(End) + 1;
      }
    }
  }
  // An empty program of a dialect whose statements end at line ends is one empty line, not a
  // syntax error: a report without a script, or with all of it commented out, still runs.
  if (!FParser->SkipEOL()) {
    FParser->SetPosition(StartPos);
    // Passes over blanks and line ends until something else, or the end of the text, is reached.
    for (;;) {
      FParser->SkipSpaces();
      const Integer At = FParser->Position();
      if (At < 1 || At > Integer(T.size()) || (T[size_t(At - 1)] != u'\r' && T[size_t(At - 1)] != u'\n')) break;
      FParser->SetPosition(FParser->Position() + 1);
    }
    if (FParser->Position() > Integer(T.size())) {
      // Nothing but blanks and line ends was found, so one line end is added and the walk starts
      // on it: with 5 characters of text it starts at position 6.
      FParser->SetText(T + u"\r\n");
      StartPos = Integer(T.size()) + 1;
    }
  }
  FParser->SetPosition(StartPos);
  FUnitParsers[AnsiLowerCase(FUnitName)] = FParser;
  FUnitTexts[AnsiLowerCase(FUnitName)] = std::make_shared<const String>(T);

  // The program element: the dialect, the body, then the dialect's type names.
  S.Lines.push_back(TLine{TLine::Open, u"program", Attr(u"lang", FLangName)});
  bool Ok;
  try {
    Ok = Walk(*FGrammar->Program, S, 0);
  } catch (const TNestingTooDeep&) {
    // Replaces an error recorded earlier, because the walk was abandoned before its end.
    S.HasError = true;
    S.ErrorMsg = SNestingTooDeep;
    S.ErrorPos = FParser->GetXYPosition();
    S.ErrorTerm = false;
    return false;
  }
  if (Ok && !S.HasError) {
    // Text after the end of the program is an error, not silently dropped.
    const Integer Saved = FParser->Position();
    // Blanks and line ends after the program are allowed; anything else there is trailing text.
    for (;;) {
      FParser->SkipSpaces();
      if (!FParser->GetEOL()) break;
    }
    if (FParser->Position() <= Integer(T.size())) {
      S.HasError = true;
      S.ErrorMsg = STrailingText;
      S.ErrorPos = FParser->GetXYPosition();
    }
    FParser->SetPosition(Saved);
  }
  // The walk failed without passing an element that has an err message, so only a general error at
  // the start of the program can be given.
  if (!Ok && !S.HasError) {
    S.HasError = true;
    S.ErrorMsg = SSyntaxError;
    S.ErrorPos = StartPosAfterSkip(StartPos);
  }
  // Also reached when the walk matched but left an error recorded.
  if (S.HasError) return false;
  AppendTypes(FGrammar->Types.get(), S.Lines);
  S.Lines.push_back(TLine{TLine::Close, u"program", String()});
  return true;
}

// Copies the item and its descendants as lines, keeping the attribute text as it stands. A
// childless item becomes a leaf.
void TfsILParser::AppendTypes(TfsXMLItem* X, std::vector<TLine>& Out) {
  if (X->Count() == 0) {
    Out.push_back(TLine{TLine::Leaf, X->Name(), X->Text()});
    return;
  }
  Out.push_back(TLine{TLine::Open, X->Name(), X->Text()});
  for (Integer i = 0; i < X->Count(); ++i) AppendTypes(X->Items(i), Out);
  Out.push_back(TLine{TLine::Close, X->Name(), String()});
}

void TfsILParser::BuildDocument(std::vector<TLine>&& Lines) {
  FILScript->Clear();
  TfsXMLItem* Root = FILScript->Root();
  std::vector<TfsXMLItem*> Stack;
  for (TLine& L : Lines) {
    switch (L.Kind) {
      case TLine::Open: {
        TfsXMLItem* Item;
        if (Stack.empty()) {
          // The first opening line names the document's existing root; the later ones add children
          // to the innermost open item.
          Item = Root;
        } else {
          Item = Stack.back()->Add();
        }
        Item->SetName(std::move(L.Name));
        Item->SetText(std::move(L.Attrs));
        Stack.push_back(Item);
        break;
      }
      case TLine::Close:
        // The root is never popped, so the closing line of the program leaves it on the stack.
        if (Stack.size() > 1) Stack.pop_back();
        break;
      case TLine::Leaf: {
        if (Stack.empty()) break;
        TfsXMLItem* Item = Stack.back()->Add();
        Item->SetName(std::move(L.Name));
        Item->SetText(std::move(L.Attrs));
        break;
      }
    }
  }
  // Swapping with an empty vector gives the memory back at once, which clear would not.
  std::vector<TLine>().swap(Lines);
}

// The document is rebuilt only on success; after a failure FILScript keeps its previous content
// and the program holds the message and position.
bool TfsILParser::MakeILScript(const String& Text) {
  TWalkState S;
  const bool Ok = Translate(Text, S);
  FProgram->ErrorMsg = Ok ? String() : S.ErrorMsg;
  FProgram->ErrorPos = Ok ? String() : S.ErrorPos;
  if (Ok) BuildDocument(std::move(S.Lines));
  return Ok;
}
