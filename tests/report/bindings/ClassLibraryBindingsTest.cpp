// The class library in scripts: collections and components a host hands over, and the calls a
// script gets wrong (freed objects, objects of the wrong class, bad indexes, files that are not
// there), which stop the run with a clear error and leave the host able to run again.
#include <gtest/gtest.h>

#include "platform/classes/Collections.h"
#include "platform/classes/Encoding.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Strings.h"
#include "report/script/HostClasses.h"
#include "tests/report/support/ScriptTestHost.h"
#include "tests/support/TestSupport.h"

namespace {

// Runs short script programs against objects owned by the host and compares what they print, or
// the error they stop with, to an expected text. The fixture gives every test a fresh script host,
// a form with two named children and a collection of two lines, and its Run folds output and
// failures into one string. Parameterised tests check one behaviour in two dialects, while the
// plain tests below make their own host and, for the most part, walk a table of programs. Classes
// and objects are registered before compiling, because the programs refer to them by name.
class TTestLine : public TCollectionItem {
  TESSOR_CLASS(TTestLine, TCollectionItem)
 public:
  explicit TTestLine(TCollection* Collection) : TCollectionItem(Collection) {}
  String Caption;
  // Copies the caption only from another TTestLine. Any other source, null included, fails the
  // cast and is left to the base class.
  void Assign(TPersistent* Source) override {
    if (auto* L = dynamic_cast<TTestLine*>(Source)) Caption = L->Caption;
    else TCollectionItem::Assign(Source);
  }
};

class TTestForm : public TComponent {
  TESSOR_CLASS(TTestForm, TComponent)
 public:
  explicit TTestForm(TComponent* AOwner) : TComponent(AOwner) {}
};

}  // namespace

// The unnamed namespace is closed before these macros and reopened after them, so they expand at
// global scope.
TESSOR_IMPLEMENT_CLASS(TTestLine, TCollectionItem)
TESSOR_IMPLEMENT_CLASS(TTestForm, TComponent)

namespace {

class ClassLibraryBindings : public ::testing::TestWithParam<const char16_t*> {
 protected:
  void SetUp() override {
    // A static initialiser runs once per process, so Caption is registered by the first test's
    // SetUp only. Everything after it is built anew for each test.
    static bool Registered = [] {
      RegisterClassProps<TTestLine>([](TPropRegistrar<TTestLine>& r) {
        r.Property(u"Caption", &TTestLine::Caption, &TTestLine::Caption);
      });
      return true;
    }();
    (void)Registered;
    // Scripts reach the children by these names, as in Form1.Edit1. Both are created with Form as
    // their owner, so the fixture keeps no pointers to them.
    Form.SetName(u"Form1");
    (new TComponent(&Form))->SetName(u"Edit1");
    (new TComponent(&Form))->SetName(u"Label1");
    // The cast holds because Lines was constructed with TTestLine's class, which is the kind of
    // item Add makes. Afterwards index 0 is "first" and index 1 is "second".
    for (const char16_t* Caption : {u"first", u"second"})
      static_cast<TTestLine*>(Lines.Add())->Caption = Caption;
    H = std::make_unique<TScriptTestHost>(GetParam());
    // The script is given the addresses of Form and Lines, not copies, so what a program changes
    // can be checked on the fixture's members afterwards.
    H->Register([this](TfsScript* S) {
      S->AddClass(TTestLine::StaticClass(), u"TCollectionItem");
      S->AddClass(TTestForm::StaticClass(), u"TComponent");
      S->AddComponent(&Form);
      S->AddObject(u"Lines", &Lines);
    });
  }

  // Output of Source, then "error: <message>" when the run stops with an error.
  std::string Run(const String& Source) {
    // Drops earlier output, so a second Run in the same test returns only its own text.
    H->ClearOutput();
    // A program that does not compile is never executed. The "compile: " prefix keeps this outcome
    // apart from an error raised while running.
    if (!H->Compile(Source))
      return "compile: " + ToUtf8(H->Script()->ErrorMsg);
    try {
      H->Script()->Execute();
    } catch (const Exception& E) {
      // Text printed before the failure stays in front of the message, so a test can also see how
      // far the program got.
      return ToUtf8(H->Output()) + "error: " + ToUtf8(E.Message());
    }
    return ToUtf8(H->Output());
  }

  // Members are destroyed in reverse order: the host H goes first, then Lines and Form, whose
  // addresses it holds. Keep H declared last.
  TTestForm Form{nullptr};
  TCollection Lines{TTestLine::StaticClass()};
  std::unique_ptr<TScriptTestHost> H;
};

// The same program in each dialect: only the syntax differs.
struct TDialectSource {
  const char16_t* Pascal;
  const char16_t* JScript;
};

// Every dialect other than ZoraduZivede gets the JScript text, so adding a third one to the suite
// also needs a branch here.
String SourceFor(const String& Dialect, const TDialectSource& S) {
  return Dialect == u"ZoraduZivede" ? S.Pascal : S.JScript;
}

TEST_P(ClassLibraryBindings, CollectionItemsAreReadAssignedAndCleared) {
  const TDialectSource Src{
      u"begin\n"
      u"  Print(Lines.Count);\n"
      u"  Print(TTestLine(Lines[1]).Caption);\n"
      u"  TTestLine(Lines[1]).Assign(Lines[0]);\n"
      u"  Print(TTestLine(Lines.Items[1]).Caption);\n"
      u"  Print(Lines[0].ClassName);\n"
      u"  Lines.Clear;\n"
      u"  Print(Lines.Count);\n"
      u"end.",
      u"Print(Lines.Count);\n"
      u"Print(TTestLine(Lines[1]).Caption);\n"
      u"TTestLine(Lines[1]).Assign(Lines[0]);\n"
      u"Print(TTestLine(Lines.Items[1]).Caption);\n"
      u"Print(Lines[0].ClassName);\n"
      u"Lines.Clear();\n"
      u"Print(Lines.Count);\n"};
  // Item 1 reads "second" until Assign copies item 0 over it, then "first". ClassName gives the
  // item's real class, and the count drops from 2 to 0 after Clear.
  EXPECT_EQ(Run(SourceFor(GetParam(), Src)), "2\nsecond\nfirst\nTTestLine\n0\n");
  EXPECT_EQ(Lines.Count(), 0);
}

TEST_P(ClassLibraryBindings, ComponentsAreFoundByNameAndMadeWithAnOwner) {
  // The first component made by the script is not freed there, because Form1 owns it. The second
  // has no owner, so the script frees it itself; its nil Owner prints as 0.
  const TDialectSource Src{
      u"var c: TComponent;\n"
      u"begin\n"
      u"  Print(Form1.Edit1.Name);\n"
      u"  Print(Form1.Label1.Owner.Name);\n"
      u"  c := TComponent.Create(Form1);\n"
      u"  c.Name := 'Made';\n"
      u"  Print(c.Owner.Name);\n"
      u"  c := TComponent.Create(nil);\n"
      u"  Print(c.Owner);\n"
      u"  c.Free;\n"
      u"end.",
      u"var c;\n"
      u"Print(Form1.Edit1.Name);\n"
      u"Print(Form1.Label1.Owner.Name);\n"
      u"c = new TComponent(Form1);\n"
      u"c.Name = \"Made\";\n"
      u"Print(c.Owner.Name);\n"
      u"c = new TComponent(nil);\n"
      u"Print(c.Owner);\n"
      u"delete c;\n"};
  EXPECT_EQ(Run(SourceFor(GetParam(), Src)), "Edit1\nForm1\nForm1\n0\n");
  // Finding the component from the host side shows that the script's rename and owner reached the
  // real form. The assertion stops the test before a null result could be dereferenced.
  TComponent* Made = Form.FindComponent(u"Made");
  ASSERT_NE(Made, nullptr);
  EXPECT_EQ(Made->Owner(), &Form);
}

INSTANTIATE_TEST_SUITE_P(Dialects, ClassLibraryBindings,
                         ::testing::Values(u"ZoraduZivede", u"JScript"),
                         [](const ::testing::TestParamInfo<const char16_t*>& Info) {
                           // The parameter is a pointer, so a plain == would compare addresses.
                           // The view compares the characters.
                           return std::string(Info.param == std::u16string_view(u"JScript")
                                                  ? "JScript"
                                                  : "Pascal");
                         });

// Wrong calls: each stops its run with the engine's error, and the host runs on.
TEST(ClassLibraryBindingErrors, StopTheRunWithAClearErrorAndTheHostGoesOn) {
  struct TCase {
    const char16_t* Source;
    const char* Expected;
  } Cases[] = {
      {u"var sl: TStringList;\n"
       u"begin sl := TStringList.Create; sl.Free; sl.Add('x'); end.",
       "error: Invalid object reference"},
      // A list keeps a freed object's address: reading it back is refused.
      {u"var l: TList; a: TStringList;\n"
       u"begin l := TList.Create; a := TStringList.Create; l.Add(a); a.Free;\n"
       u"  try Print(TStringList(l[0]).Count); finally l.Free; end; end.",
       "error: Invalid object reference"},
      {u"var sl, o: TStringList;\n"
       u"begin sl := TStringList.Create; o := TStringList.Create; sl.AddObject('a', o); o.Free;\n"
       u"  try Print(sl.Objects[0].ClassName); finally sl.Free; end; end.",
       "error: Invalid object reference"},
      // Typed wrongly: refused when compiled; through a Variant: refused when run.
      {u"var l: TList; begin l := TList.Create; try l.Add(12345); finally l.Free; end; end.",
       "compile: Incompatible types: 'TObject', 'Integer'"},
      {u"var l: TList; v: Variant;\n"
       u"begin l := TList.Create; v := 12345; try l.Add(v); finally l.Free; end; end.",
       "error: Invalid object reference"},
      {u"var sl: TStringList;\n"
       u"begin sl := TStringList.Create; try sl.LoadFromStream(sl); finally sl.Free; end; end.",
       "compile: Incompatible types: 'TStream', 'TStringList'"},
      {u"var sl: TStringList; v: Variant;\n"
       u"begin sl := TStringList.Create; v := sl; try sl.LoadFromStream(v); finally sl.Free; end;\n"
       u"end.",
       "error: Invalid class typecast"},
      {u"var sl: TStringList;\n"
       u"begin sl := TStringList.Create; try Print(sl[3]); finally sl.Free; end; end.",
       "error: List index out of bounds (3)"},
      {u"var sl: TStringList;\n"
       u"begin sl := TStringList.Create; try sl.Duplicates := 7; finally sl.Free; end; end.",
       "error: Duplicates must be dupIgnore, dupAccept or dupError, not 7"},
      {u"var sl: TStringList;\n"
       u"begin sl := TStringList.Create; sl.Sorted := True; sl.Duplicates := dupError;\n"
       u"  try sl.Add('a'); sl.Add('a'); finally sl.Free; end; end.",
       "error: String list does not allow duplicates"},
      {u"begin TCollection.Create; end.",
       "error: Cannot create an instance of TCollection"},
      {u"var sl: TStringList;\n"
       u"begin sl := TStringList.Create; sl.Count := 3; end.",
       "compile: Left side cannot be assigned to"},
      {u"var m: TMemoryStream;\n"
       u"begin m := TMemoryStream.Create; try m.Seek(0, 7); finally m.Free; end; end.",
       "error: Invalid seek origin 7"},
      {u"var m: TMemoryStream;\n"
       u"begin m := TMemoryStream.Create; try m.Write('\u0645', 1); finally m.Free; end; end.",
       "error: Stream text holds a character that is no byte"},
  };
  // One host serves all the cases, so state left behind by a failed program would show up in the
  // next.
  TScriptTestHost H(u"ZoraduZivede");
  for (const TCase& C : Cases) {
    SCOPED_TRACE(ToUtf8(C.Source));
    std::string Out;
    H.ClearOutput();
    if (!H.Compile(C.Source)) {
      Out = "compile: " + ToUtf8(H.Script()->ErrorMsg);
    } else {
      try {
        H.Script()->Execute();
        Out = ToUtf8(H.Output());
      } catch (const Exception& E) {
        Out = ToUtf8(H.Output()) + "error: " + ToUtf8(E.Message());
      }
    }
    // A wrong message is recorded and the loop goes on, but a host that cannot run the simple
    // program below ends the test, since later cases would prove nothing.
    EXPECT_EQ(Out, C.Expected);
    // The same host runs the next program as if nothing had happened.
    ASSERT_TRUE(H.Run(u"var sl: TStringList;\n"
                      u"begin sl := TStringList.Create; sl.Add('ok'); Print(sl[0]); sl.Free; end."));
  }
}

// Persian text a script keeps in a text list or an INI object comes back unchanged through a
// stream or a file; a file in the ANSI code page written before still reads.
TEST(ClassLibraryTextFiles, PersianTextComesBackAsItWas) {
  const auto ansi = TestSupport::OutputPath("report-bindings/old-ansi.txt");
  // This text is spelled with ي, which the Windows-1256 code page contains. The ی used in the
  // other cases is absent from it.
  const TBytes old = TEncoding::Default()->GetBytes(u"سلام دنيا\r\nخط دوم");
  TestSupport::WriteFile(ansi, std::string(old.begin(), old.end()));
  // Source is a String because the last program is joined with the file's path at run time.
  // Programs using a stream set Position to 0 between saving and loading, as saving leaves it at
  // the end. Printing Text shows each line's own \r\n followed by the \n that Print adds.
  struct TCase {
    const char* Name;
    String Source;
    String Expected;
  } Cases[] = {
      {"INI object through a stream",
       u"var a, b: TMemIniFile; m: TMemoryStream;\n"
       u"begin a := TMemIniFile.Create(TestFolder + 'a.ini');\n"
       u"  b := TMemIniFile.Create(TestFolder + 'b.ini'); m := TMemoryStream.Create;\n"
       u"  a.WriteString('s', 'k', 'دنیا ۱۲۳'); a.SaveIniFileToStream(m); m.Position := 0;\n"
       u"  b.LoadIniFileFromStream(m); Print(b.ReadString('s', 'k', ''));\n"
       u"  m.Free; a.Free; b.Free; end.",
       u"دنیا ۱۲۳\n"},
      {"INI file through a stream",
       u"var a, b: TIniFile; m: TMemoryStream;\n"
       u"begin a := TIniFile.Create(TestFolder + 'a.ini');\n"
       u"  b := TIniFile.Create(TestFolder + 'b.ini'); m := TMemoryStream.Create;\n"
       u"  a.WriteString('s', 'k', 'دنیا ۱۲۳'); a.SaveIniFileToStream(m); m.Position := 0;\n"
       u"  b.LoadIniFileFromStream(m); Print(b.ReadString('s', 'k', ''));\n"
       u"  m.Free; a.Free; b.Free; end.",
       u"دنیا ۱۲۳\n"},
      {"string list through a file",
       u"var a, b: TStringList;\n"
       u"begin a := TStringList.Create; b := TStringList.Create; a.Add('دنیا ۱۲۳');\n"
       u"  a.SaveToFile(TestFolder + 'l.txt'); b.LoadFromFile(TestFolder + 'l.txt');\n"
       u"  Print(b[0]); a.Free; b.Free; end.",
       u"دنیا ۱۲۳\n"},
      {"string list through a stream",
       u"var a, b: TStringList; m: TMemoryStream;\n"
       u"begin a := TStringList.Create; b := TStringList.Create; m := TMemoryStream.Create;\n"
       u"  a.Add('دنیا ۱۲۳'); a.Add('ی ک'); a.SaveToStream(m); m.Position := 0;\n"
       u"  b.LoadFromStream(m); Print(b.Text); m.Free; a.Free; b.Free; end.",
       u"دنیا ۱۲۳\r\nی ک\r\n\n"},
      {"old ANSI file",
       u"var b: TStringList;\n"
       u"begin b := TStringList.Create; b.LoadFromFile('" + FromUtf8(ansi.string()) +
           u"');\n  Print(b[0]); Print(b[1]); b.Free; end.",
       u"سلام دنيا\nخط دوم\n"},
  };
  TScriptTestHost H(u"ZoraduZivede");
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    H.ClearOutput();
    ASSERT_TRUE(H.Run(C.Source)) << ToUtf8(H.Script()->ErrorMsg);
    // Both sides are converted to UTF-8 so that a mismatch is reported as readable text.
    EXPECT_EQ(ToUtf8(H.Output()), ToUtf8(C.Expected));
  }
}

TEST(ClassLibraryBindingErrors, OpeningAMissingFileNamesIt) {
  TScriptTestHost H(u"JScript");
  // Compiling has to succeed, as the missing file matters only once the constructor runs.
  ASSERT_TRUE(H.Compile(u"var f = new TFileStream(TestFolder + \"none.bin\", fmOpenRead);"));
  try {
    H.Script()->Execute();
    // Reached only if nothing was thrown; FAIL then records the failure and returns from the test.
    FAIL() << "opened a missing file";
  } catch (const Exception& E) {
    // Only two fragments are required, the reason and the file name, so the folder and other
    // wording may vary.
    EXPECT_NE(E.Message().find(u"Cannot open file"), String::npos) << ToUtf8(E.Message());
    EXPECT_NE(E.Message().find(u"none.bin"), String::npos) << ToUtf8(E.Message());
  }
}

}  // namespace
