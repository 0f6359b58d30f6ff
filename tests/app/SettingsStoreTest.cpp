// The settings store: where options.ini lies, what it holds, round trips through the INI file
// and the registry, and the damaged and missing cases.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include "app/RecentFiles.h"
#include "app/SettingsStore.h"
#include "platform/classes/Lists.h"
#include "platform/classes/Streams.h"
#include "platform/os/Registry.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/controls/MessageBoxes.h"
#include "tests/app/WindowTestSupport.h"
#include "tests/support/FuzzInputs.h"
#include "tests/support/TestSupport.h"

namespace {

// Tests of the settings store against small components that publish the same kinds of property as
// the real window's controls. RegisterTestControls makes those properties findable by name, and
// TTestWindow then ties controls, property stores and one TRzRegIniFile together. A Save goes from
// a control's property through its TRzPropertyStore into a section of the store, and a Load takes
// the same path back, so most tests save from one window and read with a fresh one. The fixture
// must redirect the configuration folder and the registry file before a window first opens its
// store, because both are process-wide settings.
TESSOR_ENUM(TTestAlign, taNone, taLeft, taRight)
TESSOR_ENUM(TTestStyle, tsBold, tsItalic, tsUnderline)
TESSOR_SET(TTestStyles, TTestStyle)

// Stand-ins for the window's controls, publishing what the window stores.
class TTestEdit : public TComponent {
  TESSOR_CLASS(TTestEdit, TComponent)
 public:
  explicit TTestEdit(TComponent* AOwner) : TComponent(AOwner) {}
  String Text;
};

// The list belongs to the memo for its whole life. Lines hands out a borrowed pointer, so tests
// can edit the list in place without calling the setter.
class TTestMemo : public TComponent {
  TESSOR_CLASS(TTestMemo, TComponent)
 public:
  explicit TTestMemo(TComponent* AOwner) : TComponent(AOwner), FLines(std::make_unique<TStringList>()) {}
  TStrings* Lines() const { return FLines.get(); }
  // Assign copies the lines into the list already owned, so pointers taken earlier from Lines stay
  // valid and the caller keeps Value.
  void SetLines(TStrings* Value) { FLines->Assign(Value); }

 private:
  std::unique_ptr<TStringList> FLines;
};

class TTestListBox : public TComponent {
  TESSOR_CLASS(TTestListBox, TComponent)
 public:
  explicit TTestListBox(TComponent* AOwner) : TComponent(AOwner), FItems(std::make_unique<TStringList>()) {}
  TStrings* Items() const { return FItems.get(); }
  void SetItems(TStrings* Value) { FItems->Assign(Value); }

 private:
  std::unique_ptr<TStringList> FItems;
};

class TTestSpin : public TComponent {
  TESSOR_CLASS(TTestSpin, TComponent)
 public:
  explicit TTestSpin(TComponent* AOwner) : TComponent(AOwner) {}
  // 5 is the design value: tests expect it wherever the file has no number, or an unreadable one,
  // for a spin control.
  Integer Value = 5;
};

class TTestAction : public TComponent {
  TESSOR_CLASS(TTestAction, TComponent)
 public:
  explicit TTestAction(TComponent* AOwner) : TComponent(AOwner) {}
  // Starts on, so a False read from the file can be told from a value that was never read.
  bool Checked = true;
};

class TTestColumn : public TCollectionItem {
  TESSOR_CLASS(TTestColumn, TCollectionItem)
 public:
  explicit TTestColumn(TCollection* Collection) : TCollectionItem(Collection) {}
  String Caption;
  // A column added without a width keeps 64, which is what the second column of the round trip
  // test comes back with.
  Integer Width = 64;
};

// A persistent object that is no component and has no owner or name of its own. Its values are
// stored through the control that holds it, under keys such as Grid.Font.Size.
class TTestFont : public TPersistent {
  TESSOR_CLASS(TTestFont, TPersistent)
 public:
  String FaceName = u"Tahoma";
  Integer Size = 8;
  TTestStyles Style;
};

// A control with every other kind the store handles.
class TTestGrid : public TComponent {
  TESSOR_CLASS(TTestGrid, TComponent)
 public:
  explicit TTestGrid(TComponent* AOwner)
      : TComponent(AOwner),
        FColumns(std::make_unique<TOwnedCollection>(this, TTestColumn::StaticClass())),
        FFont(std::make_unique<TTestFont>()) {}
  // Columns and Font have getters but no setters, so a load has to fill the existing objects and
  // cannot replace them.
  TCollection* Columns() const { return FColumns.get(); }
  TTestFont* Font() const { return FFont.get(); }
  // A plain reference, not owned. It stands for a property whose value is another component, which
  // the store must leave out of the file.
  TComponent* Buddy = nullptr;
  TTestAlign Align = taNone;
  TTestStyles Styles;
  double Ratio = 0.5;
  // A character is stored as its code number, so u'a' appears as 97.
  Char Letter = u'a';

 private:
  std::unique_ptr<TCollection> FColumns;
  std::unique_ptr<TTestFont> FFont;
};

// The form classes are told by name: a stand-in of the platform's form class, under its name
// but in a namespace of its own.
namespace StandIns {
class TCustomForm : public TComponent {
  TESSOR_CLASS(TCustomForm, TComponent)
 public:
  explicit TCustomForm(TComponent* AOwner) : TComponent(AOwner) {}
};
}  // namespace StandIns
class TfrmTest : public StandIns::TCustomForm {
  TESSOR_CLASS(TfrmTest, StandIns::TCustomForm)
 public:
  explicit TfrmTest(TComponent* AOwner) : StandIns::TCustomForm(AOwner) {}
};

}  // namespace

TESSOR_IMPLEMENT_CLASS(TTestEdit, TComponent)
TESSOR_IMPLEMENT_CLASS(TTestMemo, TComponent)
TESSOR_IMPLEMENT_CLASS(TTestListBox, TComponent)
TESSOR_IMPLEMENT_CLASS(TTestSpin, TComponent)
TESSOR_IMPLEMENT_CLASS(TTestAction, TComponent)
TESSOR_IMPLEMENT_CLASS(TTestColumn, TCollectionItem)
TESSOR_IMPLEMENT_CLASS(TTestFont, TPersistent)
TESSOR_IMPLEMENT_CLASS(TTestGrid, TComponent)
namespace {
namespace StandIns {
// Placed inside StandIns so that the macro gets the bare name TCustomForm, the name by which form
// classes are recognised.
TESSOR_IMPLEMENT_CLASS(TCustomForm, TComponent)
}  // namespace StandIns
}  // namespace
TESSOR_IMPLEMENT_CLASS(TfrmTest, StandIns::TCustomForm)

namespace {

// Publishes each test class's properties under the names used by AddProperty. Without this the
// stores could not find a property from its text name, and nothing would be saved or loaded.
void RegisterTestControls() {
  InitClassesUnit();
  InitSettingsStoreUnit();
  RegisterClassProps<TTestEdit>([](TPropRegistrar<TTestEdit>& r) { r.Property(u"Text", &TTestEdit::Text, &TTestEdit::Text); });
  RegisterClassProps<TTestMemo>(
      [](TPropRegistrar<TTestMemo>& r) { r.Property(u"Lines", &TTestMemo::Lines, &TTestMemo::SetLines); });
  RegisterClassProps<TTestListBox>(
      [](TPropRegistrar<TTestListBox>& r) { r.Property(u"Items", &TTestListBox::Items, &TTestListBox::SetItems); });
  RegisterClassProps<TTestSpin>(
      [](TPropRegistrar<TTestSpin>& r) { r.Property(u"Value", &TTestSpin::Value, &TTestSpin::Value); });
  RegisterClassProps<TTestAction>(
      [](TPropRegistrar<TTestAction>& r) { r.Property(u"Checked", &TTestAction::Checked, &TTestAction::Checked); });
  RegisterClassProps<TTestColumn>([](TPropRegistrar<TTestColumn>& r) {
    r.Property(u"Caption", &TTestColumn::Caption, &TTestColumn::Caption);
    r.Property(u"Width", &TTestColumn::Width, &TTestColumn::Width);
  });
  RegisterClassProps<TTestFont>([](TPropRegistrar<TTestFont>& r) {
    // The published name differs from the field: FaceName is stored as Name, giving the key
    // Grid.Font.Name.
    r.Property(u"Name", &TTestFont::FaceName, &TTestFont::FaceName);
    r.Property(u"Size", &TTestFont::Size, &TTestFont::Size);
    r.Property(u"Style", &TTestFont::Style, &TTestFont::Style);
  });
  RegisterClassProps<TTestGrid>([](TPropRegistrar<TTestGrid>& r) {
    // Registered with a getter alone, like Font below, which makes both read-only object
    // properties. The simple values after them have a setter as well.
    r.Property(u"Columns", &TTestGrid::Columns);
    r.Property(u"Font", &TTestGrid::Font);
    r.Property(u"Buddy", &TTestGrid::Buddy, &TTestGrid::Buddy);
    r.Property(u"Align", &TTestGrid::Align, &TTestGrid::Align);
    r.Property(u"Styles", &TTestGrid::Styles, &TTestGrid::Styles);
    r.Property(u"Ratio", &TTestGrid::Ratio, &TTestGrid::Ratio);
    r.Property(u"Letter", &TTestGrid::Letter, &TTestGrid::Letter);
  });
}

// The owner, if there is one, frees the component. With a null owner the caller must free it. The
// name matters because it starts the key in the file: spnTop with property Value becomes
// spnTop.Value.
template <class T>
T* Make(TComponent* Owner, const String& Name) {
  auto* c = new T(Owner);
  c->SetName(Name);
  return c;
}

// The settings part of the main window, as its form description sets it up.
struct TTestWindow {
  // Declared first because the member initialisers below pass it as owner, and members are
  // initialised in declaration order. It frees the components when the window goes, so the
  // pointers below are borrowed.
  std::unique_ptr<TComponent> Root = std::make_unique<TComponent>(nullptr);
  TRzRegIniFile* rzrgnfl1 = Make<TRzRegIniFile>(Root.get(), u"rzrgnfl1");
  TTestEdit* txtComTell = Make<TTestEdit>(Root.get(), u"txtComTell");
  TTestMemo* txtComName = Make<TTestMemo>(Root.get(), u"txtComName");
  TTestSpin* spnBotton = Make<TTestSpin>(Root.get(), u"spnBotton");
  TTestSpin* spnLeft = Make<TTestSpin>(Root.get(), u"spnLeft");
  TTestSpin* spnTop = Make<TTestSpin>(Root.get(), u"spnTop");
  TTestAction* actAutoCorrect = Make<TTestAction>(Root.get(), u"actAutoCorrect");
  TTestAction* actAutoMulti = Make<TTestAction>(Root.get(), u"actAutoMulti");
  TTestAction* actShowPeresent = Make<TTestAction>(Root.get(), u"actShowPeresent");
  TTestEdit* cmbPriceUnit = Make<TTestEdit>(Root.get(), u"cmbPriceUnit");
  TTestAction* actPageA4 = Make<TTestAction>(Root.get(), u"actPageA4");
  TTestAction* actPageA5 = Make<TTestAction>(Root.get(), u"actPageA5");
  TTestListBox* lstRecents = Make<TTestListBox>(Root.get(), u"lstRecents");
  TTestEdit* txtCustName = Make<TTestEdit>(Root.get(), u"txtCustName");
  TTestGrid* Grid = Make<TTestGrid>(Root.get(), u"Grid");
  TRzPropertyStore* rzprprtystr1 = Make<TRzPropertyStore>(Root.get(), u"rzprprtystr1");
  TRzPropertyStore* PropertySettings = Make<TRzPropertyStore>(Root.get(), u"PropertySettings");
  TRzPropertyStore* PropertyRecents = Make<TRzPropertyStore>(Root.get(), u"PropertyRecents");
  TRzPropertyStore* PropertyGrid = Make<TRzPropertyStore>(Root.get(), u"PropertyGrid");
  // Saved with each invoice, loaded for each new one (not part of LoadAll and SaveAll).
  TRzPropertyStore* PropertyActive = Make<TRzPropertyStore>(Root.get(), u"PropertyActive");

  TTestWindow() {
    // Backslashes separate folders here even though the file lands on a path with slashes. The
    // fixture's Folder and IniPath spell out the same place and must be changed together with this
    // text.
    rzrgnfl1->SetPath(u"QuorvinSoftware\\Tessor2\\options.ini");
    rzrgnfl1->SetSpecialFolder(sfUserAppDataRoaming);
    rzrgnfl1->SetFileEncoding(feUTF8);
    // A5 starts off while the other actions start on, so the tests cover both design states of a
    // check mark.
    actPageA5->Checked = false;
    // The order of the AddProperty calls is the order in which keys are written, and
    // WritesTheSectionsAndKeysOfTheWindow compares the whole file text. Reordering these calls
    // breaks that test.
    rzprprtystr1->SetSection(u"Defaults");
    rzprprtystr1->SetRegIniFile(rzrgnfl1);
    rzprprtystr1->AddProperty(txtComTell, u"Text");
    rzprprtystr1->AddProperty(txtComName, u"Lines");
    // This section gets nine values in all: three spin controls, three actions, the price unit and
    // the two page sizes.
    PropertySettings->SetSection(u"Settings");
    PropertySettings->SetRegIniFile(rzrgnfl1);
    for (TComponent* c : std::initializer_list<TComponent*>{spnBotton, spnLeft, spnTop})
      PropertySettings->AddProperty(c, u"Value");
    for (TComponent* c : std::initializer_list<TComponent*>{actAutoCorrect, actAutoMulti, actShowPeresent})
      PropertySettings->AddProperty(c, u"Checked");
    PropertySettings->AddProperty(cmbPriceUnit, u"Text");
    PropertySettings->AddProperty(actPageA4, u"Checked");
    PropertySettings->AddProperty(actPageA5, u"Checked");
    PropertyRecents->SetSection(u"Recents");
    PropertyRecents->SetRegIniFile(rzrgnfl1);
    PropertyRecents->AddProperty(lstRecents, u"Items");
    PropertyGrid->SetSection(u"Grid");
    PropertyGrid->SetRegIniFile(rzrgnfl1);
    // One control contributes seven entries, one for each remaining kind of property. Buddy is
    // included on purpose, to show that it leaves no key behind.
    for (const char16_t* p : {u"Columns", u"Font", u"Buddy", u"Align", u"Styles", u"Ratio", u"Letter"})
      PropertyGrid->AddProperty(Grid, p);
    PropertyActive->SetSection(u"Actives");
    PropertyActive->SetRegIniFile(rzrgnfl1);
    PropertyActive->AddProperty(txtCustName, u"Text");
  }
  // Four separate loads. A value that is missing or malformed leaves its control as it was, so
  // whatever a test sets before this call is the fallback.
  void LoadAll() {
    for (TRzPropertyStore* s : {rzprprtystr1, PropertySettings, PropertyRecents, PropertyGrid}) s->Load();
  }
  // Four saves in a row, not one batch: each store's Save is its own update of the file.
  void SaveAll() {
    for (TRzPropertyStore* s : {rzprprtystr1, PropertySettings, PropertyRecents, PropertyGrid}) s->Save();
  }
};

using TestSupport::WriteFile;

// Copies the lines out in order, so the result can be compared with a plain vector and outlives
// the list.
std::vector<String> LinesOf(TStrings* s) {
  std::vector<String> v;
  for (Integer i = 0; i < s->Count(); ++i) v.push_back(s->Strings(i));
  return v;
}

// Replaces the content of the given list in place, as a user typing into the control would.
void SetLines(TStrings* s, std::initializer_list<String> lines) {
  s->Clear();
  for (const String& l : lines) s->Add(l);
}

// Counts the files renamed into place in one folder: each atomic write of a file is one. The
// kernel merges an event with an identical one just before it, so creations are watched too:
// they come between the renames and keep them apart.
class TRenameCounter {
 public:
  // The folder must already exist when the watch is set, and renames made before this point are
  // not counted. The descriptor is non-blocking because Count reads until nothing is waiting; a
  // blocking one would hang there.
  explicit TRenameCounter(const std::filesystem::path& Dir) {
    FFd = inotify_init1(IN_NONBLOCK);
    if (FFd >= 0) inotify_add_watch(FFd, Dir.c_str(), IN_MOVED_TO | IN_CREATE);
  }
  ~TRenameCounter() {
    if (FFd >= 0) close(FFd);
  }
  bool Ok() const { return FFd >= 0; }
  // Returns the number of renames onto Name since the previous call, or since construction, and
  // starts again from zero. Each check in a test therefore sees just the writes made between two
  // calls.
  int Count(const std::string& Name) {
    // The bytes are read through inotify_event pointers, so the buffer needs that type's
    // alignment.
    alignas(inotify_event) char buf[8192];
    for (;;) {
      ssize_t n = read(FFd, buf, sizeof buf);
      // With nothing left to read, a non-blocking descriptor returns -1, which ends the loop.
      if (n <= 0) break;
      for (char* p = buf; p < buf + n;) {
        auto* e = reinterpret_cast<inotify_event*>(p);
        // An event carries a name only when len is not zero. The name is padded with zero bytes,
        // so it is compared as a C string and not by len.
        if ((e->mask & IN_MOVED_TO) && e->len && Name == e->name) ++FCount;
        // Events vary in length: a 16-byte header, then len bytes of padded name. For options.ini
        // the 11 letters and their terminator are padded to 16, so the step is 32 bytes.
        p += sizeof(inotify_event) + e->len;
      }
    }
    int c = FCount;
    FCount = 0;
    return c;
  }

 private:
  int FFd = -1;
  int FCount = 0;
};

// Gives each test an empty temporary folder that serves as both configuration folder and home of
// the registry file, so tests neither see each other's settings nor touch the user's.
class SettingsStoreTest : public ::testing::Test {
 protected:
  // Runs once for each suite built on this fixture, so in a full run it runs again for StoreKinds,
  // which inherits it. Registration has to bear being repeated.
  static void SetUpTestSuite() { RegisterTestControls(); }

  void SetUp() override {
    // Must come before a window opens its store, since the path of options.ini is worked out from
    // this variable.
    FConfig.emplace("XDG_CONFIG_HOME", FDir.path().c_str());
    SetRegistryStoreFile(FromUtf8((FDir / "registry").string()));
  }
  void TearDown() override {
    // Detaches the registry from its file while the temporary folder still exists. The folder is
    // removed later, when the fixture's members are destroyed.
    SetRegistryStoreFile(String());
    FConfig.reset();
  }
  std::filesystem::path Folder() const { return FDir / "QuorvinSoftware" / "Tessor2"; }
  std::filesystem::path IniPath() const { return Folder() / "options.ini"; }

  TestSupport::TempDir FDir;
  // Optional so that the variable is set in SetUp and put back in TearDown, not bound to the
  // fixture's construction.
  std::optional<TestSupport::ScopedEnv> FConfig;
};

// The UTF-8 byte order mark, which starts each file the store writes with feUTF8.
const std::string Bom = "\xEF\xBB\xBF";

TEST_F(SettingsStoreTest, FirstStartKeepsDesignValuesAndFirstSaveCreatesTheFile) {
  TTestWindow w;
  // Gives the memo a line no file could have supplied, so its survival shows that a list without a
  // stored count is not emptied.
  SetLines(w.txtComName->Lines(), {u"design"});
  w.LoadAll();
  EXPECT_EQ(w.spnTop->Value, 5);
  EXPECT_TRUE(w.actPageA4->Checked);
  EXPECT_FALSE(w.actPageA5->Checked);
  EXPECT_EQ(LinesOf(w.txtComName->Lines()), std::vector<String>{u"design"});
  // Loading alone must not create the file, although by then the store has worked out its full
  // path, as the next check shows.
  EXPECT_FALSE(std::filesystem::exists(IniPath()));
  EXPECT_EQ(w.rzrgnfl1->Path(), FromUtf8(IniPath().string()));

  w.PropertySettings->Save();
  ASSERT_TRUE(std::filesystem::exists(IniPath()));
  EXPECT_EQ(TestSupport::ReadFile(IniPath()).substr(0, 3), Bom);
}

TEST_F(SettingsStoreTest, WritesTheSectionsAndKeysOfTheWindow) {
  TTestWindow w;
  w.txtComTell->Text = u"021-5555";
  SetLines(w.txtComName->Lines(), {u"شرکت کوروین", u"Quorvin Co."});
  w.spnLeft->Value = -3;
  w.actAutoMulti->Checked = false;
  w.cmbPriceUnit->Text = u"ریال";
  w.rzprprtystr1->Save();
  w.PropertySettings->Save();
  // Comparing the whole text fixes the format: byte order mark, CRLF line ends, keys in the order
  // added, True and False in words, a list as its count followed by numbered lines, and a blank
  // line after each section. Recents and Grid are absent because their stores are not saved here.
  EXPECT_EQ(TestSupport::ReadFile(IniPath()),
            Bom +
                "[Defaults]\r\n"
                "txtComTell.Text=021-5555\r\n"
                "txtComName.Lines_Count=2\r\n"
                "txtComName.Lines[0]=شرکت کوروین\r\n"
                "txtComName.Lines[1]=Quorvin Co.\r\n"
                "\r\n"
                "[Settings]\r\n"
                "spnBotton.Value=5\r\n"
                "spnLeft.Value=-3\r\n"
                "spnTop.Value=5\r\n"
                "actAutoCorrect.Checked=True\r\n"
                "actAutoMulti.Checked=False\r\n"
                "actShowPeresent.Checked=True\r\n"
                "cmbPriceUnit.Text=ریال\r\n"
                "actPageA4.Checked=True\r\n"
                "actPageA5.Checked=False\r\n"
                "\r\n");
}

// Two windows of the program started side by side write only what each changed since it read
// its settings: neither puts back over the other's newer values the ones it read at start,
// whether or not the file held them then, and whether or not a save of its own (its invoice)
// brought the other's values into its copy of the file meanwhile.
TEST_F(SettingsStoreTest, TwoWindowsWriteOnlyWhatEachChanged) {
  // The two starts differ in what a window remembers: with a full file it read real values, on a
  // first start it found none and kept its design values. The outcome must be the same.
  for (bool savedBefore : {false, true}) {
    SCOPED_TRACE(savedBefore ? "the file held every setting" : "a first start: the file held none");
    // Clears what the previous round left, or the second case would not begin from the state it
    // describes.
    std::filesystem::remove_all(Folder());
    if (savedBefore) {
      TTestWindow first;
      first.LoadAll();
      first.SaveAll();
      first.PropertyActive->Save();
    }
    // Both windows must finish loading before either saves. Otherwise B would read A's 8 and there
    // would be no stale value to hold back.
    TTestWindow a, b;
    for (TTestWindow* w : {&a, &b}) {
      w->LoadAll();
      w->PropertyActive->Load();
    }
    // A moves the top margin from 5 to 8 and closes; B saves its invoice, then closes.
    a.spnTop->Value = 8;
    a.PropertySettings->Save();
    b.txtCustName->Text = u"خریدار";
    b.PropertyActive->Save();
    // B still shows 5 for the top margin, the value it started with, so this save must leave A's 8
    // in the file. The invoice save just before has already brought that 8 into B's copy, which
    // must not make the 5 look like a change.
    b.PropertySettings->Save();
    // A saves the seller's name; B, which still shows the old one, saves a new phone number.
    SetLines(a.txtComName->Lines(), {u"شرکت کوروین", u"Quorvin Co."});
    a.rzprprtystr1->Save();
    b.txtComTell->Text = u"021-5555";
    // Both values are in the same section, yet only the phone number differs from what B read, so
    // A's name lines and their count must stay.
    b.rzprprtystr1->Save();
    TTestWindow c;
    c.LoadAll();
    c.PropertyActive->Load();
    EXPECT_EQ(c.spnTop->Value, 8);
    EXPECT_EQ(LinesOf(c.txtComName->Lines()), (std::vector<String>{u"شرکت کوروین", u"Quorvin Co."}));
    EXPECT_EQ(c.txtComTell->Text, u"021-5555");
    EXPECT_EQ(c.txtCustName->Text, u"خریدار");
    // What a window changes again is written again, over the other's.
    b.spnTop->Value = 9;
    // B now differs from its starting value of 5, so 9 replaces the 8 that A wrote.
    b.PropertySettings->Save();
    TTestWindow d;
    d.LoadAll();
    EXPECT_EQ(d.spnTop->Value, 9);
  }
}

// Two windows add recent files: each addition is made on the list as the file holds it then,
// so both stay, in the order they were made.
TEST_F(SettingsStoreTest, TwoWindowsAddingRecentFilesKeepBoth) {
  TTestWindow a, b;
  a.LoadAll();
  b.LoadAll();
  AddRecentFile(a.PropertyRecents, a.lstRecents->Items(), u"/docs/a.ZVT");
  AddRecentFile(b.PropertyRecents, b.lstRecents->Items(), u"/docs/ب.ZVT");
  // Window A last held a list with its own file alone. The addition has to start from the file,
  // which also holds B's entry, and the check below shows that A's visible list is brought up to
  // date as well.
  AddRecentFile(a.PropertyRecents, a.lstRecents->Items(), u"/docs/c.ZVT");
  EXPECT_EQ(LinesOf(a.lstRecents->Items()), (std::vector<String>{u"/docs/a.ZVT", u"/docs/ب.ZVT", u"/docs/c.ZVT"}));
  // An empty name trims what this window holds and takes nothing away from the file.
  AddRecentFile(b.PropertyRecents, b.lstRecents->Items(), String());
  TTestWindow c;
  c.LoadAll();
  EXPECT_EQ(LinesOf(c.lstRecents->Items()), (std::vector<String>{u"/docs/a.ZVT", u"/docs/ب.ZVT", u"/docs/c.ZVT"}));
}

// Programs saving at the same moment: each of four processes, started together, adds recent
// files and changes a setting of its own several times, every time in a window that read the
// settings just before. Every addition and every last value lands: each read, change and save
// waits for the others.
TEST_F(SettingsStoreTest, ProgramsSavingAtOnceLoseNothing) {
  {
    // Writes a complete file and lets the window go before forking, so all children start from the
    // same stored settings and inherit no open window.
    TTestWindow first;
    first.LoadAll();
    first.SaveAll();
  }
  // Programs must match the four slots of the own array below, where the null slot sends the
  // fourth process to the price unit instead of a spin control.
  constexpr int Programs = 4, Saves = 2;
  // A starting gate: the children block on reading the pipe, and nothing is ever written to it.
  // The read returns once the last copy of the write end is closed, so the parent and each child
  // must close theirs.
  int start[2];
  ASSERT_EQ(::pipe(start), 0);
  std::vector<pid_t> children;
  for (int p = 0; p < Programs; ++p) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child leaves through _exit, so it never returns into the test framework and does not run
    // the fixture's destructor, which would delete the folder the other processes are using.
    if (pid == 0) {
      ::close(start[1]);
      char go;
      (void)!::read(start[0], &go, 1);  // all start when the pipe closes
      // Becomes the exit status, so a save that threw in the child shows up as a failure in the
      // parent.
      int failed = 0;
      for (int i = 0; i < Saves; ++i) {
        // A new window for each round, so the settings are read again just before the change.
        // Exceptions are caught here because one that escaped would carry the child into the
        // parent's test code.
        try {
          TTestWindow w;
          w.LoadAll();
          AddRecentFile(w.PropertyRecents, w.lstRecents->Items(), u"/docs/" + IntToStr(p) + u"-" + IntToStr(i) + u".ZVT");
          TTestSpin* own[] = {w.spnBotton, w.spnLeft, w.spnTop, nullptr};
          // Writes 100 in the first round and 101 in the second, so the value found at the end
          // tells whether the last save landed.
          if (own[p]) own[p]->Value = 100 + i;
          else w.cmbPriceUnit->Text = u"ریال " + IntToStr(i);
          w.PropertySettings->Save();
        } catch (...) {
          ++failed;
        }
      }
      ::_exit(failed);
    }
    children.push_back(pid);
  }
  ::close(start[0]);
  ::close(start[1]);
  // Waits for all the children before reading the file. A child killed by a signal fails the check
  // just as a non-zero exit does.
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  TTestWindow w;
  w.LoadAll();
  std::vector<String> files = LinesOf(w.lstRecents->Items());
  // The order of the additions depends on how the processes were scheduled, so only the set of
  // files is compared. The wanted list is built already sorted, which holds while the numbers have
  // one digit.
  std::sort(files.begin(), files.end());
  std::vector<String> want;
  for (int p = 0; p < Programs; ++p)
    for (int i = 0; i < Saves; ++i) want.push_back(u"/docs/" + IntToStr(p) + u"-" + IntToStr(i) + u".ZVT");
  EXPECT_EQ(files, want);
  // With two saves the last value is 100 + 2 - 1 = 101.
  EXPECT_EQ(w.spnBotton->Value, 100 + Saves - 1);
  EXPECT_EQ(w.spnLeft->Value, 100 + Saves - 1);
  EXPECT_EQ(w.spnTop->Value, 100 + Saves - 1);
  EXPECT_EQ(w.cmbPriceUnit->Text, u"ریال " + IntToStr(Saves - 1));
}

// Two windows of the program, each started with the same settings: a save of one keeps what
// the other saved since (its seller details), and changes only its own values.
TEST_F(SettingsStoreTest, TwoProgramsKeepEachOthersSavedSettings) {
  {
    TTestWindow first;
    first.LoadAll();
    first.SaveAll();
  }
  // Both windows read the same file before A changes it, so B holds outdated seller details from
  // here on.
  TTestWindow a, b;
  a.LoadAll();
  b.LoadAll();
  a.txtComTell->Text = u"021-5555";
  SetLines(a.txtComName->Lines(), {u"شرکت کوروین"});
  a.rzprprtystr1->Save();
  b.spnLeft->Value = -3;
  // This saves the Defaults section too, where B still has the old phone number and name. They
  // equal what B read, so they must not go back over A's.
  b.SaveAll();
  TTestWindow c;
  c.LoadAll();
  EXPECT_EQ(c.txtComTell->Text, u"021-5555");
  EXPECT_EQ(LinesOf(c.txtComName->Lines()), std::vector<String>{u"شرکت کوروین"});
  EXPECT_EQ(c.spnLeft->Value, -3);
}

TEST_F(SettingsStoreTest, ValuesOfEveryKindComeBack) {
  {
    TTestWindow w;
    // The text contains an equals sign and spaces, so the reader must split the line at the first
    // equals sign and keep the rest as it stands.
    w.txtComTell->Text = u"تلفن = 1";
    // The empty middle line must come back as a line of its own and not be dropped or shift the
    // third one up.
    SetLines(w.txtComName->Lines(), {u"a", u"", u"ج"});
    w.spnTop->Value = 12;
    w.actAutoCorrect->Checked = false;
    w.actPageA4->Checked = false;
    w.actPageA5->Checked = true;
    SetLines(w.lstRecents->Items(), {u"/docs/a.ZVT", u"/docs/ب.ZVT"});
    auto* c = static_cast<TTestColumn*>(w.Grid->Columns()->Add());
    c->Caption = u"شرح";
    c->Width = 120;
    // Its width is left at 64, to show that a value nobody changed is stored and read like the
    // others.
    static_cast<TTestColumn*>(w.Grid->Columns()->Add())->Caption = u"Qty";
    w.Grid->Font()->FaceName = u"B Nazanin";
    w.Grid->Font()->Size = 11;
    w.Grid->Font()->Style = {tsBold, tsUnderline};
    w.Grid->Align = taRight;
    w.Grid->Styles = {tsItalic};
    w.Grid->Ratio = 2.25;
    w.Grid->Letter = u'ز';
    w.SaveAll();
  }
  TTestWindow w;
  w.LoadAll();
  EXPECT_EQ(w.txtComTell->Text, u"تلفن = 1");
  EXPECT_EQ(LinesOf(w.txtComName->Lines()), (std::vector<String>{u"a", u"", u"ج"}));
  EXPECT_EQ(w.spnTop->Value, 12);
  // Never changed by the first window, so it shows that saving its neighbour did not disturb it.
  EXPECT_EQ(w.spnLeft->Value, 5);
  EXPECT_FALSE(w.actAutoCorrect->Checked);
  EXPECT_FALSE(w.actPageA4->Checked);
  EXPECT_TRUE(w.actPageA5->Checked);
  EXPECT_EQ(LinesOf(w.lstRecents->Items()), (std::vector<String>{u"/docs/a.ZVT", u"/docs/ب.ZVT"}));
  // Stops the test if the count is wrong, because the next lines take items 0 and 1 without
  // checking.
  ASSERT_EQ(w.Grid->Columns()->Count(), 2);
  auto* c0 = static_cast<TTestColumn*>(w.Grid->Columns()->Items(0));
  auto* c1 = static_cast<TTestColumn*>(w.Grid->Columns()->Items(1));
  EXPECT_EQ(c0->Caption, u"شرح");
  EXPECT_EQ(c0->Width, 120);
  EXPECT_EQ(c1->Caption, u"Qty");
  EXPECT_EQ(c1->Width, 64);
  EXPECT_EQ(w.Grid->Font()->FaceName, u"B Nazanin");
  EXPECT_EQ(w.Grid->Font()->Size, 11);
  EXPECT_EQ(w.Grid->Font()->Style, (TTestStyles{tsBold, tsUnderline}));
  EXPECT_EQ(w.Grid->Align, taRight);
  EXPECT_EQ(w.Grid->Styles, TTestStyles{tsItalic});
  // An exact comparison works because 2.25 has an exact binary form and its text, 2.25, loses
  // nothing.
  EXPECT_EQ(w.Grid->Ratio, 2.25);
  EXPECT_EQ(w.Grid->Letter, u'ز');

  // The round trip alone would pass with any matching pair of formats, so the text is checked as
  // well. Nested values join their names with dots, sets list their members with commas, and the
  // letter ز, U+0632, is written as 1586.
  const std::string text = TestSupport::ReadFile(IniPath());
  for (const char* line : {"Grid.Columns_Count=2\r\n", "Grid.Columns[0].Caption=شرح\r\n",
                           "Grid.Columns[0].Width=120\r\n", "Grid.Font.Style=tsBold,tsUnderline\r\n",
                           "Grid.Align=taRight\r\n", "Grid.Ratio=2.25\r\n", "Grid.Letter=1586\r\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  // A reference to another component is not expanded.
  EXPECT_EQ(text.find("Grid.Buddy"), std::string::npos);
}

TEST_F(SettingsStoreTest, ClearedListsAndCollectionsStayCleared) {
  {
    TTestWindow w;
    // Three lines and two columns are saved first, so the shorter save below has old keys to
    // remove.
    SetLines(w.txtComName->Lines(), {u"one", u"two", u"three"});
    w.Grid->Columns()->Add();
    w.Grid->Columns()->Add();
    w.rzprprtystr1->Save();
    w.PropertyGrid->Save();
    // Going from three lines to one must delete Lines[1] and Lines[2]. Left behind, they would be
    // stale entries beyond the new count.
    SetLines(w.txtComName->Lines(), {u"only"});
    w.Grid->Columns()->Delete(1);
    w.rzprprtystr1->Save();
    w.PropertyGrid->Save();
    std::string text = TestSupport::ReadFile(IniPath());
    EXPECT_NE(text.find("txtComName.Lines_Count=1\r\ntxtComName.Lines[0]=only\r\n"), std::string::npos);
    EXPECT_EQ(text.find("Lines[1]"), std::string::npos);
    EXPECT_EQ(text.find("Lines[2]"), std::string::npos);
    EXPECT_EQ(text.find("Columns[1]"), std::string::npos);
    EXPECT_NE(text.find("Columns[0].Width"), std::string::npos);

    w.txtComName->Lines()->Clear();
    w.Grid->Columns()->Clear();
    w.rzprprtystr1->Save();
    w.PropertyGrid->Save();
    text = TestSupport::ReadFile(IniPath());
    // An emptied list is written as a count of 0 and not left out. That is how a later load tells
    // a cleared list, which it must empty, from one never saved, which it must leave alone.
    EXPECT_NE(text.find("txtComName.Lines_Count=0\r\n"), std::string::npos);
    EXPECT_NE(text.find("Grid.Columns_Count=0\r\n"), std::string::npos);
    EXPECT_EQ(text.find("Lines[0]"), std::string::npos);
    EXPECT_EQ(text.find("Columns[0]"), std::string::npos);
  }
  TTestWindow w;
  // The reading window starts with a line and a column of its own, so finding both lists empty
  // proves that the stored zero was applied.
  SetLines(w.txtComName->Lines(), {u"design"});
  w.Grid->Columns()->Add();
  w.LoadAll();
  EXPECT_EQ(w.txtComName->Lines()->Count(), 0);
  EXPECT_EQ(w.Grid->Columns()->Count(), 0);
}

TEST_F(SettingsStoreTest, MalformedValuesAreSkipped) {
  // Good and bad values alternate in each larger section, so the test also shows that one bad
  // value does not stop those after it. The bad ones cover wrong words, a fraction for a whole
  // number, a comma as decimal sign, a negative count, a huge count, and a letter code above
  // 65535, the highest a 16-bit character can hold.
  WriteFile(IniPath(), Bom +
                          "[Settings]\r\n"
                          "spnTop.Value=abc\r\n"
                          "spnLeft.Value=7\r\n"
                          "actAutoCorrect.Checked=Maybe\r\n"
                          "actAutoMulti.Checked=false\r\n"
                          "cmbPriceUnit.Text=تومان\r\n"
                          "[Defaults]\r\n"
                          "txtComName.Lines_Count=-2\r\n"
                          "txtComTell.Text=ok\r\n"
                          "[Recents]\r\n"
                          "lstRecents.Items_Count=2000000000\r\n"
                          "[Grid]\r\n"
                          "Grid.Columns_Count=x\r\n"
                          "Grid.Font.Size=12.5\r\n"
                          "Grid.Font.Style=tsBold,tsBogus\r\n"
                          "Grid.Font.Name=Arial\r\n"
                          "Grid.Align=taUp\r\n"
                          "Grid.Ratio=1,5\r\n"
                          "Grid.Letter=99999999\r\n");
  TTestWindow w;
  // The lists get content first, since an unusable count must leave them as they are and not empty
  // them.
  SetLines(w.txtComName->Lines(), {u"kept"});
  SetLines(w.lstRecents->Items(), {u"kept too"});
  w.Grid->Columns()->Add();
  ASSERT_NO_THROW(w.LoadAll());
  EXPECT_EQ(w.spnTop->Value, 5);
  EXPECT_EQ(w.spnLeft->Value, 7);
  EXPECT_TRUE(w.actAutoCorrect->Checked);
  EXPECT_FALSE(w.actAutoMulti->Checked);  // names are matched without regard to case
  EXPECT_EQ(w.cmbPriceUnit->Text, u"تومان");
  EXPECT_EQ(LinesOf(w.txtComName->Lines()), std::vector<String>{u"kept"});
  EXPECT_EQ(w.txtComTell->Text, u"ok");
  EXPECT_EQ(LinesOf(w.lstRecents->Items()), std::vector<String>{u"kept too"});
  EXPECT_EQ(w.Grid->Columns()->Count(), 1);
  EXPECT_EQ(w.Grid->Font()->Size, 8);
  // One unknown name rejects the whole set: tsBold on its own would have been valid, yet it is not
  // taken.
  EXPECT_TRUE(w.Grid->Font()->Style.Empty());
  EXPECT_EQ(w.Grid->Font()->FaceName, u"Arial");
  EXPECT_EQ(w.Grid->Align, taNone);
  EXPECT_EQ(w.Grid->Ratio, 0.5);
  EXPECT_EQ(w.Grid->Letter, u'a');
}

TEST_F(SettingsStoreTest, MissingLinesOfAListReadAsEmpty) {
  WriteFile(IniPath(), "[Recents]\r\nlstRecents.Items_Count=3\r\nlstRecents.Items[0]=a\r\nlstRecents.Items[2]=c\r\n");
  TTestWindow w;
  w.PropertyRecents->Load();
  EXPECT_EQ(LinesOf(w.lstRecents->Items()), (std::vector<String>{u"a", u"", u"c"}));
}

TEST_F(SettingsStoreTest, OneSaveWritesTheFileOnce) {
  TTestWindow w;
  w.LoadAll();  // opens the store, which makes the folder
  ASSERT_TRUE(std::filesystem::is_directory(Folder()));
  // Starts watching after the load, so the counts below begin with the first save.
  TRenameCounter renames(Folder());
  ASSERT_TRUE(renames.Ok());
  w.PropertySettings->Save();  // nine values
  EXPECT_EQ(renames.Count("options.ini"), 1);
  SetLines(w.txtComName->Lines(), {u"a", u"b", u"c"});
  w.rzprprtystr1->Save();
  // Four list keys, the count and three lines, and the phone number are changed, yet the file is
  // renamed into place once.
  EXPECT_EQ(renames.Count("options.ini"), 1);
  // Outside a property store's save, each change is written at once.
  w.rzrgnfl1->WriteString(u"Extra", u"A", u"1");
  w.rzrgnfl1->WriteInteger(u"Extra", u"B", 2);
  EXPECT_EQ(renames.Count("options.ini"), 2);
  // BeginUpdate holds back the writing until the matching EndUpdate, so the two removals reach the
  // file as one write. A property store's Save groups its values to the same effect.
  w.rzrgnfl1->BeginUpdate();
  w.rzrgnfl1->EraseSection(u"Extra");
  w.rzrgnfl1->DeleteKey(u"Defaults", u"txtComTell.Text");
  w.rzrgnfl1->EndUpdate();
  EXPECT_EQ(renames.Count("options.ini"), 1);
  // Only options.ini is left in the folder: no temporary files.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(Folder())) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"options.ini"});
}

TEST_F(SettingsStoreTest, AFileThatCannotBeReadKeepsTheDesignValuesAndSavingReportsIt) {
  std::filesystem::create_directories(IniPath());  // a folder where the file should be
  TTestWindow w;
  // A load treats an unreadable file as having no values and stays silent. The save below must
  // throw instead, because otherwise the user's changes would be lost unnoticed.
  ASSERT_NO_THROW(w.LoadAll());
  EXPECT_EQ(w.spnTop->Value, 5);
  EXPECT_THROW(w.PropertySettings->Save(), Exception);
  // The failed save must leave what stands in the file's place untouched.
  EXPECT_TRUE(std::filesystem::is_directory(IniPath()));
}

TEST_F(SettingsStoreTest, FileEncodings) {
  // Start is the exact beginning expected on disk. The UTF-16 one gives its length, 6, because the
  // text holds zero bytes and would otherwise be cut at the first.
  struct Case {
    TRzIniFileEncoding Encoding;
    std::string Start;
  } cases[] = {{feUTF8, Bom + "[Defaults]\r\n"},
               {feUnicode, std::string("\xFF\xFE[\0D\0", 6)},
               {feDefault, "[Defaults]\r\ntxtComTell.Text=\xD1\xED\xC7\xE1"}};  // code page 1256
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Encoding));
    // Each encoding starts without a file, so what is checked was written entirely in that
    // encoding.
    std::filesystem::remove(IniPath());
    {
      TTestWindow w;
      w.rzrgnfl1->SetFileEncoding(c.Encoding);
      w.txtComTell->Text = u"\u0631\u064A\u0627\u0644";  // with the Arabic yeh 1256 has
      w.rzprprtystr1->Save();
      EXPECT_EQ(TestSupport::ReadFile(IniPath()).substr(0, c.Start.size()), c.Start);
    }
    TTestWindow w;
    // The reader is given the same encoding as the writer. With feDefault the file has no byte
    // order mark to tell it.
    w.rzrgnfl1->SetFileEncoding(c.Encoding);
    w.rzprprtystr1->Load();
    EXPECT_EQ(w.txtComTell->Text, u"\u0631\u064A\u0627\u0644");
  }
}

TEST_F(SettingsStoreTest, WhereTheIniFileLies) {
  const String exe = ExeFileName();
  const String config = FromUtf8(FDir.path().string());
  const std::string dataHome = (FDir / "data").string();
  // Sends the local data folder to a place that does not exist yet, apart from the configuration
  // folder, so the row for sfUserAppDataLocal shows both which folder is chosen and that it is
  // made.
  TestSupport::ScopedEnv data("XDG_DATA_HOME", dataHome.c_str());
  // The rows cover how Path is resolved: a relative path goes under the special folder, or beside
  // the program with sfNone; an absolute one is taken as it is; an empty one uses the program's
  // name. The extension becomes .ini in each row, so settings.cfg turns into settings.ini and opts
  // into opts.ini.
  struct Case {
    String Path;
    TRzSpecialFolder Folder;
    String Expected;
    bool MakesFolder;
  } cases[] = {
      {u"QuorvinSoftware\\Tessor2\\options.ini", sfUserAppDataRoaming, config + u"/QuorvinSoftware/Tessor2/options.ini", true},
      {u"Sub/settings.cfg", sfUserAppDataRoaming, config + u"/Sub/settings.ini", true},
      {u"opts", sfUserAppDataLocal, FromUtf8(dataHome) + u"/opts.ini", true},
      {u"", sfUserAppDataRoaming, config + u"/" + ChangeFileExt(ExtractFileName(exe), u".ini"), true},
      {u"opts.cfg", sfNone, ExtractFilePath(exe) + u"opts.ini", false},
      {u"", sfNone, ChangeFileExt(exe, u".ini"), false},
      {config + u"/abs/x.ini", sfUserAppDataRoaming, config + u"/abs/x.ini", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Path));
    TRzRegIniFile ini(nullptr);
    ini.SetPath(c.Path);
    ini.SetSpecialFolder(c.Folder);
    // Opens the store without reading or writing a value, which is enough to settle the path and
    // make the folder.
    ini.RefreshStore();
    EXPECT_EQ(ToUtf8(ini.Path()), ToUtf8(c.Expected));
    if (c.MakesFolder) {
      EXPECT_TRUE(DirectoryExists(ExtractFileDir(c.Expected)));
    }
  }
}

TEST_F(SettingsStoreTest, ChangingAPropertyReopensTheStore) {
  TTestWindow w;
  w.txtComTell->Text = u"first";
  w.rzprprtystr1->Save();
  // The store is already open on options.ini at this point. Setting the path must make the next
  // save go to the new file and leave the first with what it had.
  w.rzrgnfl1->SetPath(u"QuorvinSoftware\\Tessor2\\other.ini");
  w.txtComTell->Text = u"second";
  w.rzprprtystr1->Save();
  EXPECT_NE(TestSupport::ReadFile(IniPath()).find("=first"), std::string::npos);
  EXPECT_NE(TestSupport::ReadFile(Folder() / "other.ini").find("=second"), std::string::npos);
}

TEST_F(SettingsStoreTest, RegistryModeRoundTrip) {
  {
    TTestWindow w;
    w.rzrgnfl1->SetPathType(ptRegistry);
    w.rzrgnfl1->SetPath(u"\\Software\\QuorvinSoftware\\Tessor2");
    SetLines(w.txtComName->Lines(), {u"شرکت", u"Co."});
    w.spnTop->Value = 9;
    w.actPageA5->Checked = true;
    w.Grid->Ratio = 1.5;
    w.SaveAll();
    // Clears the saved list and then fills it again, so its lines are deleted from the registry
    // and written anew before the final check.
    w.txtComName->Lines()->Clear();
    w.rzprprtystr1->Save();
    SetLines(w.txtComName->Lines(), {u"شرکت", u"Co."});
    w.rzprprtystr1->Save();
  }
  EXPECT_FALSE(std::filesystem::exists(IniPath()));
  // Another process would see it: the store file holds the values.
  SetRegistryStoreFile(String());
  SetRegistryStoreFile(FromUtf8((FDir / "registry").string()));
  TTestWindow w;
  w.rzrgnfl1->SetPathType(ptRegistry);
  w.rzrgnfl1->SetPath(u"\\Software\\QuorvinSoftware\\Tessor2");
  w.LoadAll();
  EXPECT_EQ(LinesOf(w.txtComName->Lines()), (std::vector<String>{u"شرکت", u"Co."}));
  EXPECT_EQ(w.spnTop->Value, 9);
  EXPECT_TRUE(w.actPageA5->Checked);
  EXPECT_EQ(w.Grid->Ratio, 1.5);

  TRegistry reg;
  // A section is a subkey of the store's path. The false asks not to create it, so opening
  // succeeds only because SaveAll made it.
  ASSERT_TRUE(reg.OpenKey(u"\\Software\\QuorvinSoftware\\Tessor2\\Grid", false));
  // The value without a name is the key's default value. In the listing below it appears under the
  // name Default.
  reg.WriteString(u"", u"unnamed");
  reg.CloseKey();
  TStringList values;
  w.rzrgnfl1->ReadSectionValues(u"Grid", &values);
  // The registry keeps a floating-point number as raw bytes: 1.5 is 3FF8000000000000 in hex,
  // stored lowest byte first, and listed as two-digit bytes with a space after each. The letter is
  // the number 97, as in the file, and again there is no entry for Buddy.
  EXPECT_EQ(LinesOf(&values), (std::vector<String>{u"Default=unnamed", u"Grid.Align=taNone",
                                                   u"Grid.Columns_Count=0", u"Grid.Font.Name=Tahoma",
                                                   u"Grid.Font.Size=8", u"Grid.Font.Style=",
                                                   u"Grid.Letter=97", u"Grid.Ratio=00 00 00 00 00 00 F8 3F ",
                                                   u"Grid.Styles="}));
}

// In registry mode a store without a path keeps its values under the application's title, or
// under the program's name when the application has no title.
class SettingsStoreTitleTest : public WindowTest::WindowTestBase {
 protected:
  void SetUp() override {
    // The base set-up comes first, because it provides the Home folder the registry file is put
    // in.
    WindowTestBase::SetUp();
    SetRegistryStoreFile(FromUtf8((Home->path() / "registry").string()));
  }
  void TearDown() override {
    SetRegistryStoreFile(String());
    // The application object is shared by the tests, so the title changed by a test is put back
    // before the base takes its set-up down.
    Application->SetTitle(u"ZVTessor");
    WindowTestBase::TearDown();
  }
};

TEST_F(SettingsStoreTitleTest, RegistryModeWithoutAPathUsesTheApplicationsTitle) {
  const String program = ChangeFileExt(ExtractFileName(ExeFileName()), String());
  // The last row has no title, so the key falls back to the program's file name without its
  // extension.
  const std::pair<String, String> cases[] = {{u"ZVTessor", u"ZVTessor"}, {u"تسور", u"تسور"}, {String(), program}};
  for (const auto& [title, name] : cases) {
    SCOPED_TRACE(ToUtf8(title));
    Application->SetTitle(title);
    const String key = u"\\Software\\Temp\\" + name;
    TRzRegIniFile ini(nullptr);
    ini.SetPathType(ptRegistry);
    // No path was set, so this first write has to settle the key. Path is checked after it for
    // that reason.
    ini.WriteInteger(u"S", u"N", 4);
    EXPECT_EQ(ToUtf8(ini.Path()), ToUtf8(key));
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(key + u"\\S"));
    EXPECT_EQ(reg.ReadInteger(u"N"), 4);
  }
}

TEST_F(SettingsStoreTest, RegistryModeUnderAnotherRootLeavesTheCurrentUserAlone) {
  TRzRegIniFile ini(nullptr);
  ini.SetPathType(ptRegistry);
  ini.SetRegKey(hkeyLocalMachine);
  // Written without a leading backslash, while the key is opened below with one: both name the
  // same place under the root.
  ini.SetPath(u"Software\\QuorvinSoftware\\Machine");
  ini.WriteInteger(u"S", u"N", 4);
  TRegistry user;
  // A new TRegistry looks under the current user. Since the registry file is new for this test, a
  // single key under Software there would have to come from this store.
  EXPECT_FALSE(user.KeyExists(u"\\Software"));
  TRegistry machine;
  machine.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(machine.OpenKeyReadOnly(u"\\Software\\QuorvinSoftware\\Machine\\S"));
  EXPECT_EQ(machine.ReadInteger(u"N"), 4);
}

TEST_F(SettingsStoreTest, WithoutAStoreSaveAndLoadShowAnErrorBox) {
  // Answers the message boxes with OK and records them, so the test runs without a person at the
  // screen.
  TestSupport::TCapture capture(mrOk);
  std::vector<TMessageDlgParams>& shown = capture.Shown;
  TTestWindow w;
  w.spnTop->Value = 8;
  // The window's own pointer dangles from here on and must not be used. The property stores clear
  // theirs, which the next check confirms, so the saves below report the loss instead of reaching
  // a freed object.
  delete w.rzrgnfl1;  // the stores forget it
  EXPECT_EQ(w.PropertySettings->RegIniFile(), nullptr);
  w.PropertySettings->Save();
  w.PropertySettings->Load();
  // Must hold before the boxes are indexed: one from the save and one from the load, in that
  // order.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].Text, u"Cannot save property settings--No TRzRegIniFile component specified");
  EXPECT_EQ(shown[1].Text, u"Cannot load property settings--No TRzRegIniFile component specified");
  for (const auto& p : shown) {
    EXPECT_EQ(p.DlgType, mtError);
    EXPECT_EQ(p.Buttons, TMsgDlgButtons{mbOK});
  }
  EXPECT_EQ(w.spnTop->Value, 8);
  EXPECT_FALSE(std::filesystem::exists(Folder()));
}

TEST_F(SettingsStoreTest, ItemsForgetFreedComponentsAndPassOverIncompleteEntries) {
  TTestWindow w;
  // Index 2 is the third property added in TTestWindow, after spnBotton and spnLeft.
  TRzPropertyItem* item = w.PropertySettings->Properties()->Items(2);
  EXPECT_EQ(item->DisplayName(), u"spnTop.Value");
  delete w.spnTop;
  EXPECT_EQ(item->Component(), nullptr);
  // The entry stays in the list when its component goes, and a placeholder takes the place of the
  // name.
  EXPECT_EQ(item->DisplayName(), u"<CompName>.Value");
  TRzPropertyItem* empty = w.PropertySettings->Properties()->Add();
  EXPECT_EQ(empty->DisplayName(), u"<CompName>.<PropName>");
  // This entry and the next have a live component but no usable property, so the save has to skip
  // them. The proper entry for spnLeft, added earlier, must still be written.
  w.PropertySettings->AddProperty(w.spnLeft, u"NoSuchProperty");
  w.PropertySettings->AddProperty(w.spnLeft, u"");
  // A component of another owner is forgotten too.
  std::unique_ptr<TTestSpin> owned(Make<TTestSpin>(nullptr, u"other"));
  w.PropertySettings->AddProperty(owned.get(), u"Value");
  owned.reset();
  EXPECT_EQ(w.PropertySettings->Properties()->Items(w.PropertySettings->Properties()->Count() - 1)->Component(), nullptr);
  ASSERT_NO_THROW(w.PropertySettings->Save());
  const std::string text = TestSupport::ReadFile(IniPath());
  EXPECT_EQ(text.find("spnTop"), std::string::npos);
  EXPECT_EQ(text.find("NoSuchProperty"), std::string::npos);
  EXPECT_EQ(text.find("other"), std::string::npos);
  EXPECT_NE(text.find("spnLeft.Value=5"), std::string::npos);
}

TEST_F(SettingsStoreTest, SectionNames) {
  // The section name is tried in this order: the store's own Section, then the owning form's name,
  // then the form's class name. An owner that is no form, or no owner at all, gives plain
  // Properties.
  TfrmTest form(nullptr);
  auto* onForm = Make<TRzPropertyStore>(&form, u"s1");
  EXPECT_EQ(onForm->SectionName(), u"TfrmTest_Properties");
  form.SetName(u"frmTessorMain");
  EXPECT_EQ(onForm->SectionName(), u"frmTessorMain_Properties");
  onForm->SetSection(u"Mine");
  EXPECT_EQ(onForm->SectionName(), u"Mine");
  TComponent plain(nullptr);
  EXPECT_EQ(Make<TRzPropertyStore>(&plain, u"s2")->SectionName(), u"Properties");
  TRzPropertyStore alone(nullptr);
  EXPECT_EQ(alone.SectionName(), u"Properties");
}

TEST_F(SettingsStoreTest, PublishedProperties) {
  TRzRegIniFile ini(nullptr);
  // The first group of checks fixes the defaults a new store has. They matter because TTestWindow,
  // like a form description, sets only what differs from them.
  EXPECT_EQ(GetEnumProp(&ini, u"PathType"), u"ptIniFile");
  EXPECT_EQ(GetEnumProp(&ini, u"RegKey"), u"hkeyCurrentUser");
  EXPECT_EQ(GetSetProp(&ini, u"RegAccess"), u"keyAllAccess");
  EXPECT_EQ(GetEnumProp(&ini, u"SpecialFolder"), u"sfNone");
  EXPECT_EQ(GetEnumProp(&ini, u"FileEncoding"), u"feDefault");
  // Values are set here by property name and text, the way a form description supplies them, and
  // read back through the ordinary getters to show that both reach the same state.
  SetStrProp(&ini, u"Path", u"QuorvinSoftware\\Tessor2\\options.ini");
  SetEnumProp(&ini, u"SpecialFolder", u"sfUserAppDataRoaming");
  SetEnumProp(&ini, u"FileEncoding", u"feUTF8");
  EXPECT_EQ(ini.SpecialFolder(), sfUserAppDataRoaming);
  EXPECT_EQ(ini.FileEncoding(), feUTF8);
  EXPECT_EQ(GetStrProp(&ini, u"Path"), u"QuorvinSoftware\\Tessor2\\options.ini");

  TRzPropertyStore store(nullptr);
  SetObjectProp(&store, u"RegIniFile", &ini);
  EXPECT_EQ(store.RegIniFile(), &ini);
  SetStrProp(&store, u"Section", u"Settings");
  EXPECT_EQ(store.Section(), u"Settings");
  EXPECT_EQ(GetObjectProp(&store, u"Properties"), store.Properties());
  // Classes must also be found by name, which is how components in a form description are created.
  EXPECT_EQ(GetClass(u"TRzPropertyStore"), TRzPropertyStore::StaticClass());
  EXPECT_EQ(GetClass(u"TRzRegIniFile"), TRzRegIniFile::StaticClass());
  TRzPropertyItem* item = store.Properties()->Add();
  SetObjectProp(item, u"Component", &ini);
  SetStrProp(item, u"PropertyName", u"Path");
  // The component exists but has no name, so the text before the dot is empty. A null component
  // would give the placeholder <CompName> instead.
  EXPECT_EQ(item->DisplayName(), u"." + String(u"Path"));
}

// A store of either kind: the INI file options.ini in the test folder or a registry key.
class StoreKinds : public SettingsStoreTest, public ::testing::WithParamInterface<TRzPathType> {
 protected:
  // The INI path is absolute, so no special folder is involved. The tests create the folder
  // themselves before they write.
  std::unique_ptr<TRzRegIniFile> Open() {
    auto ini = std::make_unique<TRzRegIniFile>(nullptr);
    ini->SetPathType(GetParam());
    ini->SetPath(GetParam() == ptIniFile ? FromUtf8(IniPath().string())
                                         : String(u"\\Software\\QuorvinSoftware\\Kinds"));
    return ini;
  }
  // The bytes that reach the disk.
  std::string StoreBytes() const {
    return TestSupport::ReadFile(GetParam() == ptIniFile ? IniPath() : FDir / "registry");
  }
  // The next store sees only what reached the disk.
  void Reload() {
    // An INI store opened later reads the file afresh, so nothing is needed for it. The registry
    // is shared within the process and has to be detached and attached again to be read from disk.
    if (GetParam() == ptRegistry) {
      SetRegistryStoreFile(String());
      SetRegistryStoreFile(FromUtf8((FDir / "registry").string()));
    }
  }
};

TEST_P(StoreKinds, ValuesOfEveryKindComeBackAndMissingOnesReadAsTheDefault) {
  std::filesystem::create_directories(Folder());
  const TDateTime day = EncodeDate(2026, 3, 20), time = EncodeTime(8, 15, 30, 0),
                  moment = EncodeDateTime(2026, 3, 20, 8, 15, 30, 0);
  // The length is given because the first byte is zero. The literal is split before the a, which
  // the compiler would otherwise read as a further hex digit of \xFF.
  const std::string bytes("\x00\x01\xFF" "a", 4);
  {
    auto ini = Open();
    ini->WriteBool(u"Kinds", u"Bool", true);
    ini->WriteFloat(u"Kinds", u"Float", -1.25);
    ini->WriteDate(u"Kinds", u"Date", day);
    ini->WriteTime(u"Kinds", u"Time", time);
    ini->WriteDateTime(u"Kinds", u"DateTime", moment);
    ini->WriteInteger(u"Kinds", u"Integer", -7);
    ini->WriteString(u"Kinds", u"String", u"متن");
    TMemoryStream in;
    in.WriteBuffer(bytes.data(), Int64(bytes.size()));
    // Writing left the stream at its end, so it is taken back to the start for the store to read
    // the four bytes from there.
    in.SetPosition(0);
    ini->WriteBinaryStream(u"Kinds", u"Binary", &in);
    ini->WriteString(u"Other", u"X", u"1");
  }
  Reload();
  auto ini = Open();
  // The same reads run against a stored section and an absent one. Each default differs from the
  // stored value, so a default returned by mistake cannot pass for the real one.
  for (const String& section : {String(u"Kinds"), String(u"Missing")}) {
    SCOPED_TRACE(ToUtf8(section));
    const bool stored = section == u"Kinds";
    EXPECT_EQ(ini->SectionExists(section), stored);
    EXPECT_EQ(ini->ValueExists(section, u"Bool"), stored);
    EXPECT_EQ(ini->ReadBool(section, u"Bool", false), stored);
    EXPECT_EQ(ini->ReadFloat(section, u"Float", 9.5), stored ? -1.25 : 9.5);
    EXPECT_EQ(ini->ReadDate(section, u"Date", 1.0), stored ? day : 1.0);
    EXPECT_EQ(ini->ReadTime(section, u"Time", 0.5), stored ? time : 0.5);
    EXPECT_EQ(ini->ReadDateTime(section, u"DateTime", 2.5), stored ? moment : 2.5);
    EXPECT_EQ(ini->ReadInteger(section, u"Integer", 3), stored ? -7 : 3);
    EXPECT_EQ(ToUtf8(ini->ReadString(section, u"String", u"d")), stored ? ToUtf8(u"متن") : "d");
    TMemoryStream out;
    // The result is the number of bytes read, and a missing value gives 0 and leaves the stream
    // empty.
    EXPECT_EQ(ini->ReadBinaryStream(section, u"Binary", &out), stored ? 4 : 0);
    EXPECT_EQ(std::string(static_cast<const char*>(out.Memory()), size_t(out.Size())),
              stored ? bytes : std::string());
  }
  // Names of the section and sections of the store, in any order.
  auto sorted = [](TStrings* l) {
    std::vector<String> v = LinesOf(l);
    std::sort(v.begin(), v.end());
    return v;
  };
  TStringList names;
  ini->ReadSection(u"Kinds", &names);
  EXPECT_EQ(sorted(&names), (std::vector<String>{u"Binary", u"Bool", u"Date", u"DateTime", u"Float",
                                                 u"Integer", u"String", u"Time"}));
  // The list still holds the eight names from the call before, so a count of 0 shows that an
  // absent section empties it.
  ini->ReadSection(u"Missing", &names);
  EXPECT_EQ(names.Count(), 0);
  TStringList sections;
  ini->ReadSections(&sections);
  EXPECT_EQ(sorted(&sections), (std::vector<String>{u"Kinds", u"Other"}));
  EXPECT_FALSE(ini->ValueExists(u"Kinds", u"Missing"));
}

TEST_P(StoreKinds, ACancelledBatchReachesTheDiskWithTheNextChange) {
  std::filesystem::create_directories(Folder());
  auto ini = Open();
  ini->WriteString(u"S", u"A", u"1");
  // A copy of the disk content with A stored. It is compared after the cancelled batch to show
  // that B was not written.
  const std::string before = StoreBytes();
  ASSERT_FALSE(before.empty());
  ini->BeginUpdate();
  ini->WriteString(u"S", u"B", u"2");
  // Cancelling ends the batch without writing, but B stays in the store's memory, and the write of
  // C below carries it to the disk.
  ini->CancelUpdate();
  EXPECT_EQ(StoreBytes(), before);
  EXPECT_EQ(ini->ReadString(u"S", u"B", u""), u"2");  // kept, not thrown away
  ini->WriteString(u"S", u"C", u"3");
  // The first store is released before reopening, so the reads below depend on the disk alone.
  ini.reset();
  Reload();
  auto again = Open();
  EXPECT_EQ(again->ReadString(u"S", u"A", u""), u"1");
  EXPECT_EQ(again->ReadString(u"S", u"B", u""), u"2");
  EXPECT_EQ(again->ReadString(u"S", u"C", u""), u"3");
}

// Damaged copies of a full settings file (flipped bytes, cut-off ends, repeated and deleted
// runs, long values, huge numbers and counts), with a fixed seed: every one loads without a
// crash, keeps the values it cannot read, and the window saves and loads again after it.
TEST_F(SettingsStoreTest, DamagedFilesLoadWithoutHarm) {
  {
    TTestWindow w;
    w.txtComTell->Text = u"021-5555";
    SetLines(w.txtComName->Lines(), {u"شرکت", u"", u"Co."});
    SetLines(w.lstRecents->Items(), {u"/docs/a.ZVT", u"/docs/ب.ZVT"});
    static_cast<TTestColumn*>(w.Grid->Columns()->Add())->Caption = u"شرح";
    static_cast<TTestColumn*>(w.Grid->Columns()->Add())->Width = 7;
    w.Grid->Font()->Style = {tsBold};
    w.Grid->Align = taRight;
    w.Grid->Ratio = 2.25;
    w.SaveAll();
  }
  // The full file is the main sample to damage, so it holds lists, columns, a set, an enumeration
  // and a fraction to give the mutations every kind of value to hit.
  const std::string good = TestSupport::ReadFile(IniPath());
  ASSERT_FALSE(good.empty());
  // The third sample is UTF-16 text whose length of 9 takes in the literal's closing zero byte, so
  // it ends in the middle of a two-byte character.
  FuzzInputs::TFuzzMutator mutator({good, "[Grid]\r\nGrid.Columns_Count=2\r\n", std::string("\xFF\xFE[\0S\0]\0", 9)},
                                   0x5EED0201ull);
  mutator.SetTextShape({"[", "]"});
  // With the seed fixed, the input number in the trace is enough to find a failing input again.
  for (int n = 0; n < 80; ++n) {
    SCOPED_TRACE("input " + std::to_string(n));
    WriteFile(IniPath(), mutator.Next());
    TTestWindow w;
    w.LoadAll();
    // Bounds the columns a damaged count can ask for, so that a count of many millions does not
    // make the load build that many objects.
    EXPECT_LE(w.Grid->Columns()->Count(), 100000);
    w.SaveAll();
    TTestWindow again;
    again.LoadAll();
    // What is compared is the window after loading the damaged file with a second window after the
    // save, not with the original settings, since the damage may have changed those.
    EXPECT_EQ(again.txtComTell->Text, w.txtComTell->Text);
    EXPECT_EQ(LinesOf(again.lstRecents->Items()), LinesOf(w.lstRecents->Items()));
  }
}

// Runs the StoreKinds tests once for each kind of store. The lambda ends the test names with Ini
// or Registry in place of a bare index.
INSTANTIATE_TEST_SUITE_P(, StoreKinds, ::testing::Values(ptIniFile, ptRegistry),
                         [](const auto& info) { return info.param == ptIniFile ? "Ini" : "Registry"; });

}  // namespace
