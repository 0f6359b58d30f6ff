// Host classes in scripts: published properties through the class library's RTTI, methods,
// indexed and default properties, factory constructors, component members, and object
// references that are checked for liveness and class.
#include <gtest/gtest.h>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/Strings.h"
#include "report/script/EventAdapters.h"
#include "report/script/HostClasses.h"
#include "tests/report/support/ScriptTestHost.h"

namespace {

// The tests use both ordinals: reading Shade at tsLight prints 0, and assigning 1 from a script
// gives tsDark.
TESSOR_ENUM(TTestShade, tsLight, tsDark)

class TTestChild : public TPersistent {
  TESSOR_CLASS(TTestChild, TPersistent)
 public:
  String Caption = u"child";
};

// The object the scripts work on. Its plain fields are reached as published properties and events,
// while Items is reached only through the callback that SetUp registers. The defaults matter,
// because the tests compare against them: Count starts at 0, so a script that adds 5 must leave 5.
class TTestHost : public TComponent {
  TESSOR_CLASS(TTestHost, TComponent)
 public:
  explicit TTestHost(TComponent* AOwner) : TComponent(AOwner) {}
  String Caption;
  Integer Count = 0;
  bool Enabled = true;
  double Ratio = 0.5;
  TTestShade Shade = tsLight;
  // Hands out a mutable pointer from a const getter, so that a script can write Host.Child.Caption
  // although Child itself has no setter. The child is a member of the host and lives exactly as
  // long as it does, so nobody may free it through this pointer.
  TTestChild* Child() const { return const_cast<TTestChild*>(&FChild); }
  std::vector<String> Items{u"zero", u"one", u"two"};
  TNotifyEvent OnChange;
  std::function<void(TObject*, bool&)> OnQuery;

 private:
  TTestChild FChild;
};

}  // namespace

TESSOR_IMPLEMENT_CLASS(TTestChild, TPersistent)
TESSOR_IMPLEMENT_CLASS(TTestHost, TComponent)

namespace {

// Fixture that gives each test a fresh script host, a fresh Host and Part, and empty counters.
// SetUp first describes the classes to the RTTI, then registers a callback that tells the script
// engine about the same classes and adds what RTTI does not cover: constructor, methods, indexed
// properties and event adapters. Tests then run script text through H and check both the printed
// output and the C++ objects.
class HostClasses : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetUp runs before each test, but the property registration is not tied to a fixture
    // instance. The function-local static makes the lambda run once per process, however many
    // tests follow.
    static bool Registered = [] {
      RegisterClassProps<TTestChild>([](TPropRegistrar<TTestChild>& r) {
        r.Property(u"Caption", &TTestChild::Caption, &TTestChild::Caption);
      });
      RegisterClassProps<TTestHost>([](TPropRegistrar<TTestHost>& r) {
        r.Property(u"Caption", &TTestHost::Caption, &TTestHost::Caption);
        r.Property(u"Count", &TTestHost::Count, &TTestHost::Count);
        r.Property(u"Enabled", &TTestHost::Enabled, &TTestHost::Enabled);
        r.Property(u"Ratio", &TTestHost::Ratio, &TTestHost::Ratio);
        r.Property(u"Shade", &TTestHost::Shade, &TTestHost::Shade);
        // Registered with a getter only, so scripts can read the reference and change the child
        // behind it, but have no setter to replace it.
        r.Property(u"Child", &TTestHost::Child);
        r.Event(u"OnChange", &TTestHost::OnChange);
        r.Event(u"OnQuery", &TTestHost::OnQuery);
      });
      return true;
    }();
    (void)Registered;
    // Scripts find this component by its name, as Host.Part1, so the name must be in place before
    // the component is added as a member of the class.
    Part.SetName(u"Part1");
    Part.Caption = u"part";
    H.Register([this](TfsScript* S) {
      // The class library module may have registered TObject already.
      TfsClassVariable* Obj = S->AddClass(TObject::StaticClass(), u"");
      // AddClass gives null when the class is already there, in which case the existing entry is
      // looked up so that Free can still be added to it.
      if (!Obj) Obj = S->FindClass(u"TObject");
      Obj->AddMethod(u"procedure Free", TfsCallMethodNewEvent([](TObject* Instance, TClass,
                                                                 const String&, TfsMethodHelper*) {
                       TObject::Free(Instance);
                       return Null();
                     }));
      // The second argument names the parent class, so the classes are added from the base down:
      // TObject, TPersistent, TComponent, and then the test classes that derive from them.
      S->AddClass(TPersistent::StaticClass(), u"TObject");
      S->AddClass(TComponent::StaticClass(), u"TPersistent");
      S->AddClass(TTestChild::StaticClass(), u"TPersistent");
      TfsClassVariable* Cls = S->AddClass(TTestHost::StaticClass(), u"TComponent");
      // The constructor acts as a factory: it is called with no instance, receives the class to
      // build in C, and returns the new object as a Variant. Create(nil) yields a null Owner, so
      // the script has to free the result itself.
      Cls->AddConstructor(u"constructor Create(AOwner: TComponent)",
                          TfsCallMethodNewEvent([this](TObject* Instance, TClass C, const String&,
                                                       TfsMethodHelper* Caller) {
                            EXPECT_EQ(Instance, nullptr);
                            auto* Owner = static_cast<TComponent*>(VarToObject(Caller->GetVParam(0)));
                            ++Created;
                            return VarFromObject(CreateObject(C, Owner));
                          }));
      // Declares one required parameter. Twice(21) returns 42, and a call without the argument
      // already fails to compile.
      Cls->AddMethod(u"function Twice(x: Integer): Integer",
                     TfsCallMethodNewEvent([](TObject* Instance, TClass, const String&,
                                              TfsMethodHelper* Caller) {
                       EXPECT_NE(dynamic_cast<TTestHost*>(Instance), nullptr);
                       return Variant(Caller->GetVParam(0).AsInteger() * 2);
                     }));
      // One handler serves reads and writes of both Items and Strings. The engine passes the
      // upper-case property name with a suffix, such as ITEMS.GET or STRINGS.SET; parameter 0 is
      // the index and, for a write, parameter 1 is the new value. Each name is recorded in Calls
      // so that a test can check which path was taken.
      auto Items = TfsCallMethodNewEvent([this](TObject* Instance, TClass, const String& Name,
                                                TfsMethodHelper* Caller) -> Variant {
        Calls.push_back(ToUtf8(Name));
        auto* Host = static_cast<TTestHost*>(Instance);
        const Integer i = Caller->GetVParam(0).AsInteger();
        // Must come before any access to the vector, because the index comes from the script and
        // is cast to size_t below. With the three initial items, 0 to 2 pass, while -1 and 3
        // raise.
        if (i < 0 || i >= Integer(Host->Items.size())) throw EListError(u"List index out of bounds");
        if (EndsStr(u".SET", Name)) Host->Items[size_t(i)] = Caller->GetVParam(1).AsString();
        return Host->Items[size_t(i)];
      });
      Cls->AddIndexProperty(u"Items", u"Integer", u"String", Items);
      // Same handler under another name: Host[2] arrives as STRINGS.GET, which tells it apart from
      // Host.Items[2] in Calls.
      Cls->AddDefaultProperty(u"Strings", u"Integer", u"String", Items);
      // A published property of the same name is not replaced.
      Cls->AddProperty(u"Caption", u"String",
                       [](TObject*, TClass, const String&) { return Variant(u"callback"); });
      Cls->AddMemberComponent(&Part);
      // Each event needs the adapter that matches its signature: OnChange passes only the sender,
      // OnQuery also passes a bool by reference.
      Cls->AddEvent(u"OnChange", &TfsNotifyEvent::New);
      Cls->AddEvent(u"OnQuery", &TfsCloseQueryEvent::New);
      // Binds the script name to the fixture's own member, so what a script writes can be checked
      // directly on Host. Scripts must not free it.
      S->AddObject(u"Host", &Host);
    });
  }

  // Starts in the Pascal dialect; tests of the other dialects change SyntaxType before they
  // compile.
  TScriptTestHost H{u"ZoraduZivede"};
  TTestHost Host{nullptr};
  TTestHost Part{nullptr};
  // Counts calls of the script constructor; objects that a test makes with C++ new are not
  // included.
  int Created = 0;
  std::vector<std::string> Calls;
};

TEST_F(HostClasses, PublishedPropertiesReadAndWriteThroughRtti) {
  Host.Caption = u"report";
  ASSERT_TRUE(H.Run(u"begin\n"
                    u"  Print(Host.Caption);\n"
                    u"  Print(Host.Enabled);\n"
                    u"  Print(Host.Ratio);\n"
                    u"  Print(Host.Shade);\n"
                    u"  Print(Host.Child.Caption);\n"
                    u"  Host.Count := Host.Count + 5;\n"
                    u"  Host.Enabled := False;\n"
                    u"  Host.Caption := 'set by script';\n"
                    u"  Host.Child.Caption := 'deep';\n"
                    u"  Host.Shade := 1;\n"
                    u"end."))
      << ToUtf8(H.Script()->ErrorMsg) << " at " << ToUtf8(H.Script()->ErrorPos);
  // An enum property reads as its ordinal, hence 0 for tsLight, while a Boolean prints as True.
  // The prints come before the assignments, so they show the initial values.
  EXPECT_EQ(ToUtf8(H.Output()), "report\nTrue\n0.5\n0\nchild\n");
  EXPECT_EQ(Host.Count, 5);
  EXPECT_FALSE(Host.Enabled);
  EXPECT_EQ(ToUtf8(Host.Caption), "set by script");
  EXPECT_EQ(ToUtf8(Host.Child()->Caption), "deep");
  EXPECT_EQ(Host.Shade, tsDark);
}

TEST_F(HostClasses, MethodsIndexedAndDefaultProperties) {
  ASSERT_TRUE(H.Run(u"begin\n"
                    u"  Print(Host.Twice(21));\n"
                    u"  Print(Host.Items[1]);\n"
                    u"  Host.Items[2] := 'TWO';\n"
                    u"  Print(Host[2]);\n"
                    u"end."))
      << ToUtf8(H.Script()->ErrorMsg) << " at " << ToUtf8(H.Script()->ErrorPos);
  // The last line is TWO because the write through Items and the read through the default property
  // reach the same vector.
  EXPECT_EQ(ToUtf8(H.Output()), "42\none\nTWO\n");
  EXPECT_EQ(Calls, (std::vector<std::string>{"ITEMS.GET", "ITEMS.SET", "STRINGS.GET"}));
  // This and the two checks below fail in Compile: argument count, default property and member
  // name are resolved from the registered classes before anything runs.
  EXPECT_FALSE(H.Compile(u"begin Print(Host.Twice); end."));
  EXPECT_EQ(ToUtf8(H.Script()->ErrorMsg), "Not enough actual parameters");
  EXPECT_FALSE(H.Compile(u"begin Print(Host.Child[0]); end."));
  EXPECT_EQ(ToUtf8(H.Script()->ErrorMsg), "Class TTestChild does not have a default property");
  EXPECT_FALSE(H.Compile(u"begin Print(Host.NoSuch); end."));
  EXPECT_EQ(ToUtf8(H.Script()->ErrorMsg), "Undeclared identifier: 'NoSuch'");
}

// After x.Free the variable still holds the old reference. Reading a member through it must raise
// an error that the script itself can catch, so the run as a whole succeeds.
TEST_F(HostClasses, ConstructorsAreFactoriesAndFreedObjectsAreScriptErrors) {
  ASSERT_TRUE(H.Run(u"var x: TTestHost;\n"
                    u"begin\n"
                    u"  x := TTestHost.Create(nil);\n"
                    u"  x.Caption := 'made';\n"
                    u"  Print(x.Caption);\n"
                    u"  Print(x is TTestHost);\n"
                    u"  Print(Host is TTestHost);\n"
                    u"  x.Free;\n"
                    u"  try\n"
                    u"    Print(x.Caption);\n"
                    u"  except\n"
                    u"    Print(ExceptionClassName + ': ' + ExceptionMessage);\n"
                    u"  end;\n"
                    u"end."))
      << ToUtf8(H.Script()->ErrorMsg) << " at " << ToUtf8(H.Script()->ErrorPos);
  EXPECT_EQ(Created, 1);
  EXPECT_EQ(ToUtf8(H.Output()),
            "made\nTrue\nTrue\nEInvalidPointer: Invalid object reference\n");
}

// A published property of no object reads as Null, along a whole chain; writing one is an
// error that names the property.
TEST_F(HostClasses, PublishedPropertiesOfNoObject) {
  ASSERT_TRUE(H.Run(u"var x: TTestHost;\n"
                    u"begin\n"
                    u"  x := nil;\n"
                    u"  Print(VarType(x.Caption));\n"
                    u"  Print(VarType(x.Child.Caption));\n"
                    u"  Print(VarType(x.Enabled));\n"
                    u"end."))
      << ToUtf8(H.Script()->ErrorMsg) << " at " << ToUtf8(H.Script()->ErrorPos);
  // VarType of Null is 1. In the second line x.Child is already Null, and reading Caption from
  // that gives Null again instead of an error.
  EXPECT_EQ(ToUtf8(H.Output()), "1\n1\n1\n");
  // Compiles without complaint, because whether x is nil is known only when the assignment runs.
  ASSERT_TRUE(H.Compile(u"var x: TTestHost; begin x := nil; x.Caption := 'lost'; end."));
  try {
    H.Script()->Execute();
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(ToUtf8(E.Message()), "Object reference is nil when writing Caption");
  }
}

TEST_F(HostClasses, AReferenceToADeadOrForeignObjectNeverReachesIt) {
  auto* Temp = new TTestHost(nullptr);
  H.Register([&](TfsScript* S) { S->AddObject(u"Temp", Temp); });
  ASSERT_TRUE(H.Compile(u"begin Print(Temp.Caption); end."));
  // Deleted after compiling and before executing, so the compiled program holds a reference to an
  // object that is gone. The check therefore has to happen at run time.
  delete Temp;
  try {
    H.Script()->Execute();
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(ToUtf8(E.Message()), "Invalid object reference");
  }
  // A cast to the wrong class is refused when the member is reached.
  ASSERT_TRUE(H.Compile(u"begin Print(TTestChild(Host).Caption); end."));
  try {
    H.Script()->Execute();
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(ToUtf8(E.Message()), "Invalid class typecast");
  }
  // A number is never taken for an object.
  H.Register([](TfsScript* S) { S->AddVariable(u"Num", u"Variant", Variant(12345)); });
  // Refused already by the compiler, unlike the two cases above: Num is declared as a Variant, not
  // as a class.
  EXPECT_FALSE(H.Compile(u"begin Print(Num.Caption); end."));
  EXPECT_EQ(ToUtf8(H.Script()->ErrorMsg), "Class type required");
}

TEST_F(HostClasses, WithStatementsComponentMembersAndPublishedBeforeCallbacks) {
  ASSERT_TRUE(H.Run(u"begin\n"
                    u"  with Host do\n"
                    u"  begin\n"
                    u"    Caption := 'w';\n"
                    u"    Count := Count + 3;\n"
                    u"  end;\n"
                    u"  Print(Host.Caption);\n"
                    u"  Print(Host.Part1.Caption);\n"
                    u"end."))
      << ToUtf8(H.Script()->ErrorMsg) << " at " << ToUtf8(H.Script()->ErrorPos);
  // Reading w rather than callback shows that the published Caption wins over the callback
  // property of the same name added in SetUp.
  EXPECT_EQ(ToUtf8(H.Output()), "w\npart\n");
  EXPECT_EQ(Host.Count, 3);
}

TEST_F(HostClasses, TheSameObjectsInTheOtherDialects) {
  for (const char16_t* Dialect : {u"R++Ivuzor", u"RuzuzUvorov", u"JScript"}) {
    // Must be set before Run, which compiles the source in the dialect chosen here.
    H.Script()->SyntaxType = Dialect;
    H.ClearOutput();
    const String Source = String(Dialect) == u"R++Ivuzor"
                              ? u"{ Host.Count = Host.Count + 1; Print(Host.Items[0]); }"
                          : String(Dialect) == u"RuzuzUvorov"
                              ? u"Host.Count = Host.Count + 1\nPrint(Host.Items[0])\n"
                              : u"Host.Count = Host.Count + 1; Print(Host.Items[0]);";
    ASSERT_TRUE(H.Run(Source)) << ToUtf8(Dialect) << ": " << ToUtf8(H.Script()->ErrorMsg);
    EXPECT_EQ(ToUtf8(H.Output()), "zero\n");
  }
  // Host is shared by the three passes and never reset, so each dialect adds one: 0 + 1 + 1 + 1.
  EXPECT_EQ(Host.Count, 3);
}

// nil and 0 both unbind an event the script bound.
TEST_F(HostClasses, AnEventIsUnboundByNilOrZero) {
  // Each pass binds the handler again before unbinding it, so the second pass does not succeed
  // merely because the first left the event empty.
  for (const char16_t* Unbind : {u"nil", u"0"}) {
    SCOPED_TRACE(ToUtf8(Unbind));
    ASSERT_TRUE(H.Run(String(u"procedure Changed(Sender: TObject);\n"
                             u"begin\n"
                             u"  Print('changed');\n"
                             u"end;\n"
                             u"begin\n"
                             u"  Host.OnChange := 'Changed';\n"
                             u"  Host.OnChange := ") +
                      Unbind + u";\nend."))
        << ToUtf8(H.Script()->ErrorMsg) << " at " << ToUtf8(H.Script()->ErrorPos);
    EXPECT_FALSE(bool(Host.OnChange));
  }
}

TEST_F(HostClasses, EventsRunScriptProceduresAndAreUnboundWithTheProgram) {
  ASSERT_TRUE(H.Run(u"procedure Changed(Sender: TObject);\n"
                    u"begin\n"
                    u"  Print('changed ' + TTestHost(Sender).Caption);\n"
                    u"end;\n"
                    u"procedure Query(Sender: TObject; var CanClose: Boolean);\n"
                    u"begin\n"
                    u"  CanClose := False;\n"
                    u"end;\n"
                    u"begin\n"
                    u"  Host.OnChange := 'Changed';\n"
                    u"  Host.OnQuery := @Query;\n"
                    u"end."))
      << ToUtf8(H.Script()->ErrorMsg) << " at " << ToUtf8(H.Script()->ErrorPos);
  // Changed after the run has ended: the handler prints now, which shows that it reads Caption
  // when the event fires and that bound procedures stay callable after the main program finishes.
  Host.Caption = u"now";
  ASSERT_TRUE(bool(Host.OnChange));
  Host.OnChange(&Host);
  EXPECT_EQ(ToUtf8(H.Output()), "changed now\n");
  // Starts as true so that the false set by the script's var parameter can be seen to travel back
  // through the bool reference.
  bool CanClose = true;
  Host.OnQuery(&Host, CanClose);
  EXPECT_FALSE(CanClose);
  // A name that is no procedure is refused.
  ASSERT_TRUE(H.Compile(u"begin Host.OnChange := 'NoSuchProc'; end."));
  try {
    H.Script()->Execute();
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(ToUtf8(E.Message()), "Event handler must be a procedure");
  }
  // The recompile dropped the handlers: the events still bound to the adapters do nothing.
  H.ClearOutput();
  // The event is still bound at this point; only its effect is gone, so calling it prints nothing.
  ASSERT_TRUE(bool(Host.OnChange));
  Host.OnChange(&Host);
  EXPECT_EQ(ToUtf8(H.Output()), "");
  // Clearing the program frees the adapters, which unbind their events.
  H.Script()->Clear();
  EXPECT_FALSE(bool(Host.OnChange));
  EXPECT_FALSE(bool(Host.OnQuery));
}

TEST_F(HostClasses, NewDeleteAndWithInTheOtherDialects) {
  // Each case creates an object, sets its Caption, prints it and deletes it in the dialect's own
  // syntax. Only the first declares x with its class, and it takes the text from a #define; the
  // other two set Caption inside a with block.
  struct TCase {
    const char16_t* Dialect;
    const char16_t* Source;
  } Cases[] = {
      {u"R++Ivuzor",
       u"#define Greeting \"hi\"\n"
       u"TTestHost x;\n"
       u"{ x = new TTestHost(nil); x.Caption = Greeting; Print(x.Caption); delete x; }"},
      {u"JScript",
       u"var x = new TTestHost(nil);\n"
       u"with (x) { Caption = \"hi\"; }\n"
       u"Print(x.Caption);\n"
       u"delete x;"},
      {u"RuzuzUvorov",
       u"Dim x\n"
       u"x = New TTestHost(nil)\n"
       u"With x\n"
       u"  Caption = \"hi\"\n"
       u"End With\n"
       u"Print(x.Caption)\n"
       u"Delete x\n"},
  };
  for (const auto& C : Cases) {
    H.Script()->SyntaxType = C.Dialect;
    H.ClearOutput();
    ASSERT_TRUE(H.Run(C.Source)) << ToUtf8(C.Dialect) << ": " << ToUtf8(H.Script()->ErrorMsg) << " at "
                                 << ToUtf8(H.Script()->ErrorPos);
    EXPECT_EQ(ToUtf8(H.Output()), "hi\n") << ToUtf8(C.Dialect);
  }
  // One object per dialect: the new operator goes through the same registered constructor as
  // TTestHost.Create.
  EXPECT_EQ(Created, 3);
}

}  // namespace
