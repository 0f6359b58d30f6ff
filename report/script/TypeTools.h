// Tools the whole script engine shares: the table of dialect grammars, type names to type
// codes, the compatibility rules the compiler applies to operators and assignments, argument
// lists of formatting functions, the reader of host function signatures, and error positions.
#pragma once

#include <vector>

#include "platform/rtl/Formatting.h"
#include "report/script/ScriptProgram.h"
#include "report/script/Lexer.h"

// Registers (or replaces) the grammar of a dialect. Names ignore case.
void RegisterScriptLanguage(const String& Name, const String& Grammar);
// The grammar registered under Name; an unknown name raises Exception with SLangNotFound.
String GetScriptLanguageGrammar(const String& Name);

// The type code of a type name known in Script or its parents; fvtClass when unknown.
TfsVarType TypeNameToVarType(const String& TypeName, const TfsScript* Script);
// Both are registered host classes and Class2 is Class1 or one of its descendants.
bool ClassNamesCompatible(const String& Class1, const String& Class2, const TfsScript* Script);
// Whether Typ2 may stand where Typ1 is expected (operators: left, right; assignments: target,
// source). Not symmetric.
bool TypeCodesCompatible(const TfsTypeRec& Typ1, const TfsTypeRec& Typ2,
                         const TfsScript* Script);
// As TypeCodesCompatible, but a Float is never assignable to an Integer.
bool AssignmentCompatible(const TfsCustomVariable* Var1, const TfsCustomVariable* Var2,
                          const TfsScript* Script);

// One element of an untyped argument list as a Variant (pointers give Null).
Variant ConstArgToVariant(const TVarRec& Arg);
// The elements of a Variant array as an argument list; kinds without an argument form give
// the integer 0.
void VariantToConstArgs(const Variant& Arr, std::vector<TVarRec>& Args);
void FreeConstArgs(std::vector<TVarRec>& Args);

// A default value as written in a signature: '' for Null, a quoted text, a 32- or 64-bit
// integer, or a float (EConvertError for anything else).
Variant SignatureLiteralToVariant(const String& Text);
// Reads a host function signature such as
//   "function SUM(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant"
// into a new item (owned by the caller) with one parameter item per name. A "macro" prefix
// ("macrofunction") marks a function whose arguments are passed as source text. A signature
// that cannot be read raises EParserError naming it.
TfsCustomVariable* ParseMethodSignature(const String& Syntax, const TfsScript* Script);

// "row:col" to X = col, Y = row; "" gives (0, 0); anything else raises EConvertError.
TfsPoint ErrorPosToPoint(const String& ErrorPos);
