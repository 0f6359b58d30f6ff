// The script compiler. TfsILParser compiles in two stages: MakeILScript walks the selected
// dialect's grammar (an XML text read at run time) over the source by recursive descent with
// backtracking and writes the intermediate program, an XML document; ParseILScript builds the
// program's items, statements and expressions from that document (ProgramBuilder.cpp), and
// DoDesignator resolves names, members, indexes and calls (DesignatorResolution.cpp).
//
// Classes: TfsILParser. Also the compiled grammar the walker interprets (TfsGrammar).
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "report/script/Lexer.h"
#include "report/script/ScriptXml.h"
#include "report/script/Statements.h"

struct TfsGrammar;
struct TfsGrammarElement;
struct TfsOperatorPriorities;

enum TfsEmitOp { emNone, emCreate, emFree };

class TfsILParser : public TObject {
  TESSOR_CLASS(TfsILParser, TObject)
 public:
  explicit TfsILParser(TfsScript* AProgram);
  ~TfsILParser() override;

  // Loads the dialect's grammar and configures the lexer; an unknown name raises
  // SLangNotFound.
  void SelectLanguage(const String& LangName);
  // Translates Text into ILScript; false with the program's ErrorMsg/ErrorPos set on error.
  bool MakeILScript(const String& Text);
  // Builds ILScript into the program; errors go to the program's ErrorMsg/ErrorPos/ErrorUnit.
  void ParseILScript();
  // A designator for a dsgn element (raises on error).
  std::unique_ptr<TfsDesignator> DoDesignator(TfsXMLItem* xi, TfsScript* Prog,
                                              TfsEmitOp EmitOp = emNone);

  TfsXMLDocument* ILScript() const { return FILScript.get(); }
  const String& LangName() const { return FLangName; }
  bool NeedDeclareVars() const { return FNeedDeclareVars; }
  void SetNeedDeclareVars(bool Value) { FNeedDeclareVars = Value; }

  String FErrorPos;
  String FUnitName;
  String FErrorUnit;

 private:
  // --- First stage (Compiler.cpp)
  struct TLine {
    enum TKind { Open, Close, Leaf } Kind;
    String Name;
    String Attrs;  // raw attribute text, values escaped
  };
  struct TWalkState;
  bool Walk(const TfsGrammarElement& E, TWalkState& S, Integer Depth);
  bool WalkChildren(const TfsGrammarElement& E, TWalkState& S, Integer Depth);
  // The token a terminal element reads (a bracketed report expression also writes its call).
  String ReadToken(const TfsGrammarElement& E, TWalkState& S);
  // The first alternative that matches; an optional switch matches nothing as well.
  bool WalkSwitch(const TfsGrammarElement& E, TWalkState& S, Integer Depth, Integer Start);
  // The children again and again (with the element's text between passes) while they match.
  bool WalkLoop(const TfsGrammarElement& E, TWalkState& S, Integer Depth, Integer Start);
  bool Translate(const String& Text, TWalkState& S);
  void AppendTypes(TfsXMLItem* X, std::vector<TLine>& Out);
  String StartPosAfterSkip(Integer Position);
  void RecordError(const TfsGrammarElement& E, TWalkState& S, Integer StartPosition);
  void IncludeUnits(TWalkState& S, size_t StartLine);
  // Takes the lines' texts into the items; the lines are left empty.
  void BuildDocument(std::vector<TLine>&& Lines);

  // --- Second stage (ProgramBuilder.cpp)
  struct TWithEntry {
    String Name;
    TfsWithStmt* Stmt;
  };
  struct TBuildContext;
  void BuildProgram(TfsXMLItem* E, TfsScript* P);
  void DeclareProcs(TfsXMLItem* E, TfsScript* P);
  void DeclareProc(TfsXMLItem* E, TfsScript* P);
  void BuildStatement(TfsXMLItem* E, TfsStatement* Target, TfsScript* P);
  void BuildChildren(TfsXMLItem* E, TfsStatement* Target, TfsScript* P, Integer From = 0);
  // A built statement goes after Target's others; its source line becomes a code line.
  void Append(TfsStatement* Target, std::unique_ptr<TfsStatement> S, TfsXMLItem* E);
  // One builder per kind of statement.
  void BuildAssign(TfsXMLItem* E, TfsStatement* Target, TfsScript* P);
  void BuildCall(TfsXMLItem* E, TfsStatement* Target, TfsScript* P);
  void BuildIf(TfsXMLItem* E, TfsStatement* Target, TfsScript* P);
  void BuildCase(TfsXMLItem* E, TfsStatement* Target, TfsScript* P);
  void BuildFor(TfsXMLItem* E, TfsStatement* Target, TfsScript* P, bool Vb);
  void BuildCppFor(TfsXMLItem* E, TfsStatement* Target, TfsScript* P);
  void BuildWhile(TfsXMLItem* E, TfsStatement* Target, TfsScript* P);
  void BuildRepeat(TfsXMLItem* E, TfsStatement* Target, TfsScript* P);
  void BuildTry(TfsXMLItem* E, TfsStatement* Target, TfsScript* P);
  void BuildJump(TfsXMLItem* E, TfsStatement* Target, TfsScript* P, bool IsBreak);
  void BuildReturn(TfsXMLItem* E, TfsStatement* Target, TfsScript* P);
  void BuildDelete(TfsXMLItem* E, TfsStatement* Target, TfsScript* P);
  void BuildWith(TfsXMLItem* E, TfsStatement* Target, TfsScript* P);
  void BuildVars(TfsXMLItem* E, TfsStatement* Target, TfsScript* P);
  void BuildConst(TfsXMLItem* E, TfsScript* P);
  void BuildProcBody(TfsXMLItem* E, TfsScript* P);
  void BuildUses(TfsXMLItem* E, TfsStatement* Target, TfsScript* P);
  TfsCustomVariable* CreateVar(TfsXMLItem* E, TfsScript* P, const String& Name,
                               TfsStatement* InitList, bool IsParam, bool IsVarParam);
  // The array and init parts a var element gives Name (names first: after the type, else
  // between the name and the next one).
  void PartsOfName(TfsXMLItem* E, const String& Name, bool NamesFirst, TfsXMLItem*& ArrayE,
                   TfsXMLItem*& InitE);
  // The array's bounds from its dim parts: its helper, and the empty array in Value.
  std::unique_ptr<TfsArrayHelper> BuildArray(TfsXMLItem* ArrayE, TfsScript* P, TfsVarType Typ,
                                             const String& TypeName, Variant& Value);
  std::unique_ptr<TfsExpression> BuildExpression(TfsXMLItem* E, TfsScript* P);
  void ReadExpression(TfsXMLItem* E, TfsExpression* Expr, TfsScript* P);
  std::unique_ptr<TfsSetExpression> BuildSet(TfsXMLItem* E, TfsScript* P);
  void CheckRedeclaration(TfsScript* P, const String& Name);
  TfsCustomVariable* FindVar(TfsScript* P, const String& Name);
  TfsVarType FindType(String& TypeName);
  void CheckAssignment(TfsCustomVariable* Target, TfsCustomVariable* Source);
  String SourceOf(TfsXMLItem* E);
  TfsXMLItem* GrammarTypes() const;
  void UseDialectOf(TfsXMLItem* ProgramElement);

  // --- Designator resolution (DesignatorResolution.cpp)
  // Each resolver below answers true when the designator is complete: its rest is bound late
  // or at run time.
  bool ResolveFirstLink(TfsDesignator* D, TfsXMLItem* xi, TfsScript* Prog, const String& Text,
                        TfsEmitOp EmitOp);
  bool ResolveNextLink(TfsDesignator* D, TfsXMLItem* xi, Integer Index, TfsScript* Prog,
                       const String& Text);
  bool ResolveClassMember(TfsDesignator* D, TfsDesignatorItem* Link, TfsCustomVariable* R,
                          const String& RTypeName, TfsXMLItem* xi, TfsScript* Prog,
                          const String& Text);
  // @Name: the name as a text.
  void AddAddressLink(TfsDesignator* D, TfsXMLItem* xi, TfsScript* Prog);
  // delete x: a call of x.Free.
  void AddFreeLink(TfsDesignator* D, TfsScript* Prog);
  // The designator kind that reads and writes its target directly.
  std::unique_ptr<TfsDesignator> Specialized(std::unique_ptr<TfsDesignator> D, TfsScript* Prog);
  bool ResolveWith(TfsDesignator* D, TfsDesignatorItem* Link, TfsXMLItem* xi, TfsScript* Prog,
                   const String& Name);
  void LateBind(TfsDesignator* D, TfsXMLItem* xi);
  void ReadAutomationLinks(TfsDesignator* D, TfsXMLItem* xi, Integer From, TfsScript* Prog);
  void CheckArguments(TfsDesignator* D);

  std::shared_ptr<const TfsGrammar> FGrammar;
  std::unique_ptr<TfsXMLDocument> FILScript;
  String FLangName;
  bool FNeedDeclareVars = true;
  std::shared_ptr<TfsParser> FParser;
  TfsScript* FProgram;
  TfsXMLItem* FProgRoot = nullptr;
  std::unique_ptr<TStringList> FUsesList;
  std::vector<TWithEntry> FWithList;
  bool FLateBinding = false;
  // Lexers of the main text and of each included unit, for expression source texts.
  std::map<String, std::shared_ptr<TfsParser>> FUnitParsers;
  std::map<String, std::shared_ptr<const String>> FUnitTexts;
  // Dialect settings of the program element being built.
  const TfsOperatorPriorities* FPriorities = nullptr;
  bool FCLikeSwitch = false;
  // Loops and switches around the statement being built: break and continue need one.
  Integer FLoopDepth = 0;
  Integer FSwitchDepth = 0;
  Integer FBuildDepth = 0;
};


