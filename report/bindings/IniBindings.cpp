/*
 * Makes the INI file classes callable from scripts. The module's constructor registers the base
 * class, the in-memory class and the file class with their script declarations, and binds the
 * methods to one handler, IniMethods. A script call arrives there as an upper-case name with a
 * parameter helper; the handler picks a branch by that name, reads the parameters by position and
 * calls the INI object or one of the helpers above it. A declaration and its branch are linked by
 * the name alone, so a change to a name or to the parameter order must be made in both places.
 */
#include "report/bindings/IniBindings.h"

#include "platform/classes/IniFiles.h"
#include "platform/classes/Lists.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "report/bindings/ClassLibraryBindings.h"
#include "report/script/BindingSupport.h"
#include "report/script/HostClasses.h"

TESSOR_IMPLEMENT_CLASS(TfsIniFunctions, TfsRTTIModule)

TfsRTTIModule* CreateIniModule(TfsScript* Script) { return new TfsIniFunctions(Script); }

using namespace binding;

namespace {

TStrings* StringsParam(TfsMethodHelper* Caller, Integer Index) { return PObj<TStrings>(Caller, Index); }

// The lines of a text list in a section: Items0, Items1, ... and Count.
void WriteTStrings(TCustomIniFile* Ini, const String& Section, TStrings* Value, bool IsClear) {
  // Without the erase, old keys past the new end stay in the section. Writing 3 lines over 5
  // leaves Items3 and Items4 behind, but Count becomes 3, so ReadTStrings stops after Items2.
  if (IsClear) Ini->EraseSection(Section);
  for (Integer i = 0; i < Value->Count(); ++i)
    Ini->WriteString(Section, u"Items" + IntToStr(i), Value->Strings(i));
  // ReadTStrings relies on this number and does not probe for keys, so it has to match the lines
  // just written.
  Ini->WriteInteger(Section, u"Count", Value->Count());
}

// Reads the lines back and returns the list's text, so that a caller using the declared
// result gets what was read.
String ReadTStrings(TCustomIniFile* Ini, const String& Section, TStrings* Value, bool IsClear) {
  // The default of 0 makes a missing section, or one without Count, read as an empty list.
  const Integer Count = Ini->ReadInteger(Section, u"Count", 0);
  // With IsClear false the lines are appended to what the list already holds, and the returned
  // text then contains the earlier lines too.
  if (IsClear) Value->Clear();
  // A missing ItemsN key gives an empty line and is not skipped, so the later lines keep their
  // positions.
  for (Integer i = 0; i < Count; ++i)
    Value->Add(Ini->ReadString(Section, u"Items" + IntToStr(i), String()));
  return Value->Text();
}

void ReadSectionValuesEx(TCustomIniFile* Ini, const String& Section, TStrings* Strings) {
  // The name=value lines go into a list of their own, because the names are needed to look up the
  // values and must not end up in the caller's list.
  TStringList Lines;
  Ini->ReadSectionValues(Section, &Lines);
  // Cleared after the section has been read, so the result replaces the old content of the list.
  Strings->Clear();
  // A name that occurs twice gives its first value twice.
  for (Integer i = 0; i < Lines.Count(); ++i) Strings->Add(Lines.Values(Lines.Names(i)));
}

// Copies the whole INI content as text lines. A null argument or an INI object of another class
// ends the call with nothing written to the stream.
void SaveIniFileToStream(TCustomIniFile* Ini, TStream* Stream) {
  if (!Ini || !Stream) return;
  TStringList Lines;
  // A TIniFile is copied from its file on disk, found by name, while a TMemIniFile hands over the
  // lines it holds in memory, including changes that have not been written to its file.
  if (auto* F = dynamic_cast<TIniFile*>(Ini)) LoadScriptStrings(&Lines, F->FileName());
  else if (auto* Mem = dynamic_cast<TMemIniFile*>(Ini)) Mem->GetStrings(&Lines);
  else return;
  SaveScriptStrings(&Lines, Stream);
}

// The counterpart of SaveIniFileToStream: the stream's lines replace the whole content and are not
// merged section by section.
void LoadIniFileFromStream(TCustomIniFile* Ini, TStream* Stream) {
  if (!Ini || !Stream) return;
  TStringList Lines;
  LoadScriptStrings(&Lines, Stream);
  // For a TIniFile the file on disk is overwritten at once; for a TMemIniFile only the lines in
  // memory change. With an object of any other class the stream has been read but its lines are
  // dropped.
  if (auto* F = dynamic_cast<TIniFile*>(Ini)) SaveScriptStrings(&Lines, F->FileName());
  else if (auto* Mem = dynamic_cast<TMemIniFile*>(Ini)) Mem->SetStrings(&Lines);
}

// Handles the constructor and the methods of the three classes. M is compared with upper-case
// literals, so it must arrive in upper case. Reading branches return their result directly;
// writing branches fall through to the common return at the end.
Variant IniMethods(TObject* I, TClass C, const String& M, TfsMethodHelper* Caller) {
  if (M == u"CREATE") {
    const String Name = PStr(Caller, 0);
    // The base constructor only records the name: TCustomIniFile and TIniFile give an INI
    // object over the file; TMemIniFile reads the file into memory.
    if (C && C->InheritsFrom(TMemIniFile::StaticClass())) return Obj(new TMemIniFile(Name));
    // Also reached when C is null, so a call without a class gives an object over the file.
    return Obj(new TIniFile(Name));
  }
  // The cast is unchecked. It holds because this handler is registered only for TCustomIniFile and
  // the two classes declared as its descendants.
  auto* Ini = static_cast<TCustomIniFile*>(I);
  // Reads parameter i as a string, counted from 0 in the order of the script declaration: for
  // WriteString, 0 is the section, 1 the key and 2 the value.
  auto S = [Caller](Integer i) { return PStr(Caller, i); };
  // The third parameter of the reading calls is the default handed to the INI object. Dates and
  // times come in as floating-point numbers and go back as date variants through VarFromDateTime.
  if (M == u"READINTEGER") return Variant(Ini->ReadInteger(S(0), S(1), PInt(Caller, 2)));
  if (M == u"WRITEINTEGER") Ini->WriteInteger(S(0), S(1), PInt(Caller, 2));
  else if (M == u"READBOOL") return Variant(Ini->ReadBool(S(0), S(1), PBool(Caller, 2)));
  else if (M == u"WRITEBOOL") Ini->WriteBool(S(0), S(1), PBool(Caller, 2));
  else if (M == u"READDATE") return VarFromDateTime(Ini->ReadDate(S(0), S(1), PFloat(Caller, 2)));
  else if (M == u"WRITEDATE") Ini->WriteDate(S(0), S(1), PFloat(Caller, 2));
  else if (M == u"READDATETIME") return VarFromDateTime(Ini->ReadDateTime(S(0), S(1), PFloat(Caller, 2)));
  else if (M == u"WRITEDATETIME") Ini->WriteDateTime(S(0), S(1), PFloat(Caller, 2));
  else if (M == u"READFLOAT") return Variant(Ini->ReadFloat(S(0), S(1), PFloat(Caller, 2)));
  else if (M == u"WRITEFLOAT") Ini->WriteFloat(S(0), S(1), PFloat(Caller, 2));
  else if (M == u"READTIME") return VarFromDateTime(Ini->ReadTime(S(0), S(1), PFloat(Caller, 2)));
  else if (M == u"WRITETIME") Ini->WriteTime(S(0), S(1), PFloat(Caller, 2));
  else if (M == u"READBINARYSTREAM")
    return Variant(Ini->ReadBinaryStream(S(0), S(1), PObj<TStream>(Caller, 2)));
  else if (M == u"WRITEBINARYSTREAM") Ini->WriteBinaryStream(S(0), S(1), PObj<TStream>(Caller, 2));
  else if (M == u"SECTIONEXISTS") return Variant(Ini->SectionExists(S(0)));
  else if (M == u"VALUEEXISTS") return Variant(Ini->ValueExists(S(0), S(1)));
  else if (M == u"WRITETSTRINGS") WriteTStrings(Ini, S(0), StringsParam(Caller, 1), PBool(Caller, 2));
  else if (M == u"READTSTRINGS")
    return Variant(ReadTStrings(Ini, S(0), StringsParam(Caller, 1), PBool(Caller, 2)));
  else if (M == u"WRITESTRING") Ini->WriteString(S(0), S(1), S(2));
  else if (M == u"READSTRING") return Variant(Ini->ReadString(S(0), S(1), S(2)));
  else if (M == u"READSECTIONVALUESEX") ReadSectionValuesEx(Ini, S(0), StringsParam(Caller, 1));
  else if (M == u"DELETEKEY") Ini->DeleteKey(S(0), S(1));
  else if (M == u"READSECTION") Ini->ReadSection(S(0), StringsParam(Caller, 1));
  else if (M == u"READSECTIONS") Ini->ReadSections(StringsParam(Caller, 0));
  else if (M == u"READSECTIONVALUES") Ini->ReadSectionValues(S(0), StringsParam(Caller, 1));
  else if (M == u"ERASESECTION") Ini->EraseSection(S(0));
  else if (M == u"SAVEINIFILETOSTREAM")
    SaveIniFileToStream(Ini, static_cast<TStream*>(ScriptObjectParam(Caller, 0, TStream::StaticClass())));
  else if (M == u"LOADINIFILEFROMSTREAM")
    LoadIniFileFromStream(Ini, static_cast<TStream*>(ScriptObjectParam(Caller, 0, TStream::StaticClass())));
  else if (auto* Mem = dynamic_cast<TMemIniFile*>(Ini)) {
    // These three names need the in-memory class. On another INI object they match no branch and
    // the call returns 0.
    if (M == u"CLEAR") Mem->Clear();
    else if (M == u"GETSTRINGS") Mem->GetStrings(StringsParam(Caller, 0));
    else if (M == u"SETSTRINGS") Mem->SetStrings(StringsParam(Caller, 0));
  }
  // The result of the procedures, which have no value of their own, and of a name that matched no
  // branch.
  return Variant(0);
}

// Serves the one published property, FileName; any other name reads as 0.
Variant ReadIniProp(TObject* I, TClass, const String& N) {
  if (!I) return Null();  // no object: nothing to read
  if (N == u"FILENAME") return Variant(static_cast<TCustomIniFile*>(I)->FileName());
  return Variant(0);
}

}  // namespace

// The base class is registered before the two that name it as their ancestor. C is reused, so each
// AddMethod call applies to the class added last before it.
TfsIniFunctions::TfsIniFunctions(TfsScript* AScript) : TfsRTTIModule(AScript) {
  TfsScript* S = AScript;
  TfsClassVariable* C = AddClass(S, TCustomIniFile::StaticClass(), u"TObject");
  C->AddConstructor(u"constructor Create(const FileName: String)", Method(IniMethods));
  // The defaults written in the declarations matter: a script that leaves out IsClear in
  // WriteTStrings or ReadTStrings gets True, and the section or list is emptied first.
  for (const Char* Syntax : {
           u"function ReadInteger(const Section, Ident: String; Default: LongInt): LongInt",
           u"procedure WriteInteger(const Section, Ident: String; Value: LongInt)",
           u"function ReadBool(const Section, Ident: String; Default: Boolean): Boolean",
           u"procedure WriteBool(const Section, Ident: String; Value: Boolean)",
           u"function ReadDate(const Section, Name: String; Default: TDateTime): TDateTime",
           u"procedure WriteDate(const Section, Name: String; Value: TDateTime)",
           u"function ReadDateTime(const Section, Name: String; Default: TDateTime): TDateTime",
           u"procedure WriteDateTime(const Section, Name: String; Value: TDateTime)",
           u"function ReadFloat(const Section, Name: String; Default: Double): Double",
           u"procedure WriteFloat(const Section, Name: String; Value: Double)",
           u"function ReadTime(const Section, Name: String; Default: TDateTime): TDateTime",
           u"procedure WriteTime(const Section, Name: String; Value: TDateTime);",
           u"function ReadBinaryStream(const Section, Name: String; Value: TStream): Integer",
           u"procedure WriteBinaryStream(const Section, Name: String; Value: TStream)",
           u"function SectionExists(const Section: String): Boolean",
           u"function ValueExists(const Section, Ident: String): Boolean",
           u"procedure WriteTStrings(const Section :String; Value :TStrings; IsClear :Boolean = True)",
           u"function ReadTStrings(const Section :String; Value :TStrings; IsClear :Boolean = True): String;"})
    C->AddMethod(Syntax, Method(IniMethods));
  // Only a reading function is passed; the lambda brings ReadIniProp into the form that
  // AddProperty takes.
  C->AddProperty(u"FileName", u"String",
                 [](TObject* I, TClass C, const String& N) { return ReadIniProp(I, C, N); });

  // Methods declared on both concrete classes and not on TCustomIniFile. Keeping them in one array
  // gives the two classes the same declarations.
  const Char* const Shared[] = {
      u"procedure WriteString(const Section, Ident, Value: String)",
      u"function ReadString(const Section, Ident, Default: String): String;",
      u"procedure ReadSectionValuesEx(const Section: String; Strings: TStrings)",
      u"procedure DeleteKey(const Section, Ident: String)",
      u"procedure ReadSection(const Section: String; Strings: TStrings)",
      u"procedure ReadSections(Strings: TStrings)",
      u"procedure ReadSectionValues(const Section: String; Strings: TStrings)",
      u"procedure EraseSection(const Section: String)",
      u"procedure SaveIniFileToStream(oStream: TStream)",
      u"procedure LoadIniFileFromStream(oStream: TStream)"};
  C = AddClass(S, TMemIniFile::StaticClass(), u"TCustomIniFile");
  C->AddConstructor(u"constructor Create(const FileName: String)", Method(IniMethods));
  for (const Char* Syntax : Shared) C->AddMethod(Syntax, Method(IniMethods));
  // Declared for the in-memory class alone, in step with the TMemIniFile check at the end of
  // IniMethods.
  for (const Char* Syntax : {u"procedure Clear", u"procedure GetStrings(List: TStrings)",
                             u"procedure SetStrings(List: TStrings)"})
    C->AddMethod(Syntax, Method(IniMethods));
  // Gets no constructor declaration of its own here; Create on TCustomIniFile already makes a
  // TIniFile.
  C = AddClass(S, TIniFile::StaticClass(), u"TCustomIniFile");
  for (const Char* Syntax : Shared) C->AddMethod(Syntax, Method(IniMethods));
}
