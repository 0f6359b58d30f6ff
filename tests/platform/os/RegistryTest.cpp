// The registry store file, TRegistry and TRegistryIniFile, in a temporary config folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/classes/Lists.h"
#include "platform/classes/Streams.h"
#include "platform/os/Registry.h"
#include "platform/rtl/DateTime.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Joins the strings with commas; an empty string shows as nothing between two commas, as in
// "Text,,-".
std::string Lines(TStrings& L) {
  std::string s;
  for (Integer i = 0; i < L.Count(); ++i) s += (i ? "," : "") + ToUtf8(L.Strings(i));
  return s;
}

// Points the configuration folder at a temporary one, so the tests work on a store of their own.
// An empty store file name selects the default path, which is found through XDG_CONFIG_HOME; the
// variable therefore has to be set before that path is used. gtest builds a new fixture for each
// test, so no test sees another's store.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Config.emplace("XDG_CONFIG_HOME", Dir.path().c_str());
    SetRegistryStoreFile(u"");
  }
  void TearDown() override {
    // The store is reset twice: once while the variable still names the temporary folder, and
    // again after the variable's scope has ended, so that the temporary path is not carried on.
    SetRegistryStoreFile(u"");
    Config.reset();
    SetRegistryStoreFile(u"");
  }
  // Spelled out here instead of asking RegistryStoreFile, so that the first test can compare the
  // two.
  fs::path StoreFile() const { return Dir / "QuorvinSoftware/Tessor2/registry"; }
  // Forgets what this process has read, as a program started afresh would.
  static void Reload() { SetRegistryStoreFile(RegistryStoreFile()); }

  TestSupport::TempDir Dir;
  // Optional so that the variable's scope can begin in SetUp and end in the middle of TearDown.
  std::optional<TestSupport::ScopedEnv> Config;
};

TEST_F(RegistryTest, StoreLivesInTheConfigFolderAndIsWrittenOnClose) {
  EXPECT_EQ(ToUtf8(RegistryStoreFile()), StoreFile().string());
  TRegistry reg;
  EXPECT_EQ(reg.RootKey(), HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.OpenKey(u"Software\\Test", true));
  reg.WriteString(u"Name", u"value");
  EXPECT_FALSE(fs::exists(StoreFile()));  // written lazily
  reg.CloseKey();
  ASSERT_TRUE(fs::exists(StoreFile()));
  // Nothing but the store is left in the folder (no temporary files).
  int files = 0;
  // The lock file may lie beside the store and is not counted, which leaves exactly one file, the
  // store itself.
  for (const auto& e : fs::directory_iterator(StoreFile().parent_path()))
    if (e.path().filename() != "registry.lock") ++files;
  EXPECT_EQ(files, 1);
}

TEST_F(RegistryTest, ValuesOfEveryTypeSurviveTheFile) {
  // Zero, 0xFF, a line break and a space are bytes that a store made of text lines with spaces
  // between fields can't hold as they are.
  const Byte blob[] = {0, 1, 2, 0xFF, '\n', ' '};
  {
    // No CloseKey follows: the end of this scope has to be enough to bring the values into the
    // file, since Reload drops what the process remembers.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(u"\\Software\\Types", true));
    reg.WriteString(u"Text", u"سلام, world\r\n% \\ end");
    // The unnamed value, "-" and a name with a space are easily confused in a line format, so each
    // gets a different content.
    reg.WriteString(u"", u"unnamed");
    reg.WriteString(u"-", u"dash");
    reg.WriteString(u"with space", u"");
    reg.WriteInteger(u"Int", -42);
    reg.WriteBool(u"Flag", true);
    reg.WriteFloat(u"Float", 2.5);
    // A quarter of a day after midnight, that is 6:00; the fraction must survive as well as the
    // date.
    reg.WriteDateTime(u"When", EncodeDate(2024, 3, 1) + 0.25);
    reg.WriteBinaryData(u"Blob", blob, sizeof blob);
  }
  Reload();
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(u"software\\TYPES"));
  EXPECT_EQ(reg.ReadString(u"text"), u"سلام, world\r\n% \\ end");
  EXPECT_EQ(reg.ReadString(u""), u"unnamed");
  EXPECT_EQ(reg.ReadString(u"-"), u"dash");
  EXPECT_EQ(reg.ReadString(u"with space"), u"");
  EXPECT_EQ(reg.ReadInteger(u"Int"), -42);
  EXPECT_TRUE(reg.ReadBool(u"Flag"));
  EXPECT_EQ(reg.ReadFloat(u"Float"), 2.5);
  EXPECT_EQ(reg.ReadDateTime(u"When"), EncodeDate(2024, 3, 1) + 0.25);
  // The buffer is larger than the data, so the returned 6 is the stored size and not the room
  // offered.
  Byte back[16] = {};
  EXPECT_EQ(reg.ReadBinaryData(u"Blob", back, sizeof back), Integer(sizeof blob));
  EXPECT_EQ(std::memcmp(back, blob, sizeof blob), 0);

  struct Info {
    const char16_t* Name;
    TRegDataType Type;
    // In bytes, with -1 for a missing value. The text has 20 UTF-16 units and a terminator, so 2 *
    // 21 = 42; a float is kept as its 8 raw bytes, hence rdBinary.
    Integer Size;
  } infos[] = {{u"Text", rdString, 2 * 21}, {u"Int", rdInteger, 4}, {u"Float", rdBinary, 8},
               {u"Blob", rdBinary, 6},      {u"Missing", rdUnknown, -1}};
  for (const Info& i : infos) {
    EXPECT_EQ(reg.GetDataType(i.Name), i.Type) << ToUtf8(i.Name);
    EXPECT_EQ(reg.GetDataSize(i.Name), i.Size) << ToUtf8(i.Name);
  }
  TStringList names;
  reg.GetValueNames(&names);
  EXPECT_EQ(Lines(names), "Text,,-,with space,Int,Flag,Float,When,Blob");  // creation order
}

TEST_F(RegistryTest, KeysArePathsWithoutRegardToCase) {
  TRegistry reg;
  // Without leave to create, opening a missing key fails and leaves no key open.
  EXPECT_FALSE(reg.OpenKey(u"Software\\App", false));
  EXPECT_EQ(reg.CurrentKey(), 0u);
  EXPECT_TRUE(reg.CreateKey(u"Software\\App\\Sub"));
  EXPECT_EQ(reg.CurrentKey(), 0u);  // CreateKey opens nothing
  EXPECT_TRUE(reg.KeyExists(u"SOFTWARE\\app"));
  EXPECT_TRUE(reg.KeyExists(u"\\Software\\App\\\\Sub\\"));  // empty names are ignored
  ASSERT_TRUE(reg.OpenKey(u"software\\APP", false));
  // The path is spelled as it was passed to OpenKey, not as the key was created.
  EXPECT_EQ(reg.CurrentPath(), u"software\\APP");
  EXPECT_NE(reg.CurrentKey(), 0u);
  // Relative paths start at the open key, absolute ones at the root.
  EXPECT_TRUE(reg.KeyExists(u"Sub"));
  // Only the leading backslash differs from the check above: the search starts at the root, where
  // no Sub exists.
  EXPECT_FALSE(reg.KeyExists(u"\\Sub"));
  EXPECT_TRUE(reg.CreateKey(u"beta"));
  EXPECT_TRUE(reg.CreateKey(u"Alpha"));
  EXPECT_TRUE(reg.HasSubKeys());
  TStringList keys;
  reg.GetKeyNames(&keys);
  // Sorted without regard to case, unlike value names, which keep creation order. Sorting by
  // character code would put Sub before beta.
  EXPECT_EQ(Lines(keys), "Alpha,beta,Sub");  // the spelling they were created with
  ASSERT_TRUE(reg.OpenKey(u"Sub", false));
  EXPECT_EQ(reg.CurrentPath(), u"software\\APP\\Sub");
  EXPECT_FALSE(reg.HasSubKeys());

  // Each root is a tree of its own; changing the root closes the key.
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  // Setting the root back below does not reopen the key, so the paths that follow are absolute.
  EXPECT_EQ(reg.CurrentKey(), 0u);
  EXPECT_FALSE(reg.KeyExists(u"Software\\App"));
  reg.SetRootKey(HKEY_CURRENT_USER);

  EXPECT_FALSE(reg.DeleteKey(u"\\Software\\Missing"));
  // The root itself can't be deleted, which is answered with false, while creating it at the end
  // of this test raises.
  EXPECT_FALSE(reg.DeleteKey(u"\\"));
  EXPECT_TRUE(reg.DeleteKey(u"\\Software\\App"));  // with everything below it
  EXPECT_FALSE(reg.KeyExists(u"\\Software\\App\\Sub"));
  EXPECT_TRUE(reg.KeyExists(u"\\Software"));
  EXPECT_THROW(reg.CreateKey(u"\\"), ERegistryException);
}

TEST_F(RegistryTest, ErrorsNameTheValue) {
  TRegistry reg;
  // Runs Fn and gives back the text of the registry error. When nothing is raised the result is
  // "no error", so a call that wrongly succeeds fails the comparison instead of passing unnoticed.
  auto message = [&](auto Fn) -> std::string {
    try {
      Fn();
    } catch (const ERegistryException& e) {
      return ToUtf8(e.Message());
    }
    return "no error";
  };
  // No key is open yet, so there is nowhere to put the value.
  EXPECT_EQ(message([&] { reg.WriteString(u"x", u"1"); }), "Failed to set data for 'x'");
  ASSERT_TRUE(reg.OpenKey(u"Software\\Err", true));
  reg.WriteString(u"s", u"text");
  reg.WriteInteger(u"i", 1);
  // A missing string reads as empty, whereas missing numbers raise, as the next two checks show.
  EXPECT_EQ(reg.ReadString(u"missing"), u"");
  EXPECT_EQ(message([&] { reg.ReadInteger(u"missing"); }), "Failed to get data for 'missing'");
  EXPECT_EQ(message([&] { reg.ReadFloat(u"missing"); }), "Failed to get data for 'missing'");
  EXPECT_EQ(message([&] { reg.ReadInteger(u"s"); }), "Invalid data type for 's'");
  EXPECT_EQ(message([&] { reg.ReadString(u"i"); }), "Invalid data type for 'i'");
  EXPECT_EQ(message([&] { reg.ReadFloat(u"i"); }), "Invalid data type for 'i'");
  Byte small[2];
  reg.WriteBinaryData(u"b", "abcd", 4);
  // Four bytes do not fit into two: the read raises instead of cutting the data. A missing binary
  // value below gives 0 without an error.
  EXPECT_EQ(message([&] { reg.ReadBinaryData(u"b", small, 2); }), "Invalid data type for 'b'");
  EXPECT_EQ(reg.ReadBinaryData(u"missing", small, 2), 0);

  EXPECT_TRUE(reg.DeleteValue(u"s"));
  EXPECT_FALSE(reg.DeleteValue(u"s"));
  EXPECT_FALSE(reg.ValueExists(u"s"));

  // A key deleted under an open registry takes no more values.
  TRegistry other;
  // This object has no open key, so the path counts from the root. Both objects work on the same
  // store, which is why reg notices the deletion.
  EXPECT_TRUE(other.DeleteKey(u"Software\\Err"));
  // The write must fail and not bring the deleted key back.
  EXPECT_EQ(message([&] { reg.WriteInteger(u"i", 2); }), "Failed to set data for 'i'");

  ASSERT_TRUE(reg.OpenKey(u"\\Software\\Err", true));
  reg.CloseKey();
  ASSERT_TRUE(reg.OpenKeyReadOnly(u"\\Software\\Err"));
  EXPECT_EQ(message([&] { reg.WriteInteger(u"i", 2); }), "Failed to set data for 'i'");
  EXPECT_FALSE(reg.DeleteValue(u"i"));
  EXPECT_FALSE(reg.OpenKeyReadOnly(u"\\Software\\Nowhere"));
  EXPECT_EQ(reg.CurrentPath(), u"Software\\Err");  // a failed open keeps the open key
}

TEST_F(RegistryTest, LazyWriteOffWritesAtOnce) {
  TRegistry reg;
  // The key stays open to the end of the test, so the file can only come from the write itself and
  // not from CloseKey.
  reg.SetLazyWrite(false);
  ASSERT_TRUE(reg.OpenKey(u"Software\\Now", true));
  reg.WriteInteger(u"n", 7);
  ASSERT_TRUE(fs::exists(StoreFile()));
  EXPECT_NE(TestSupport::ReadFile(StoreFile()).find("Now"), std::string::npos);
}

TEST_F(RegistryTest, ChangesOfAnotherProgramAreKept) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(u"Software\\Shared", true));
  reg.WriteString(u"mine", u"1");
  // Puts the key into the file, where the child has to find it, since it opens the key without
  // creating it.
  reg.CloseKey();

  // The other program starts now and writes when told to, while this one has a change pending.
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  // The fork comes before the pending write, so the child's copy of memory does not hold that
  // value. The pipe then holds the child back until the parent has made its change.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Stays 1 unless the child gets through all its steps, so a failed read, a missing key or an
    // exception reaches the parent as a failed status.
    int rc = 1;
    char c;
    if (read(go[0], &c, 1) == 1) {
      try {
        TRegistry theirs;
        // Finding "pending" here would mean that the parent had already written its change, and
        // the two writes would no longer overlap.
        if (theirs.OpenKey(u"Software\\Shared", false) && !theirs.ValueExists(u"pending")) {
          theirs.WriteString(u"theirs", u"3");
          theirs.CloseKey();
          rc = 0;
        }
      } catch (...) {
      }
    }
    // Leaves without running the destructors or exit handlers copied from the parent, which could
    // otherwise clean up things the parent still uses.
    _exit(rc);
  }
  ASSERT_TRUE(reg.OpenKey(u"Software\\Shared", false));
  reg.WriteString(u"pending", u"2");
  ASSERT_EQ(write(go[1], "x", 1), 1);
  int status = 0;
  // Waiting makes the order certain: the child's value is in the file before the parent closes its
  // key and writes.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  close(go[0]);
  close(go[1]);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  // This write meets a file that changed after the parent read it. Writing out the parent's own
  // state alone would lose "theirs", so the close has to merge.
  reg.CloseKey();
  Reload();
  ASSERT_TRUE(reg.OpenKeyReadOnly(u"Software\\Shared"));
  EXPECT_EQ(reg.ReadString(u"mine"), u"1");
  EXPECT_EQ(reg.ReadString(u"pending"), u"2");
  EXPECT_EQ(reg.ReadString(u"theirs"), u"3");
}

TEST_F(RegistryTest, ChangesOnDiskAreSeenWhenNothingIsPending) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(u"Software\\Seen", true));
  reg.WriteInteger(u"v", 1);
  reg.CloseKey();
  std::string text = TestSupport::ReadFile(StoreFile());
  // Another program's write: the same store with the value changed to 2.
  size_t at = text.find("V 4 v 01000000");
  // The line holds the type, the name and the bytes in hex, lowest first, so 1 is 01000000. The
  // pattern is 14 characters long, the count replaced below.
  ASSERT_NE(at, std::string::npos) << text;
  text.replace(at, 14, "V 4 v 02000000");
  {
    std::ofstream out(StoreFile().string() + ".new", std::ios::binary);
    out << text;
  }
  // The rename swaps in a complete new file, so a reader never meets a half written one.
  fs::rename(StoreFile().string() + ".new", StoreFile());
  // Reload is left out on purpose: opening the key has to notice the changed file by itself.
  ASSERT_TRUE(reg.OpenKeyReadOnly(u"Software\\Seen"));
  EXPECT_EQ(reg.ReadInteger(u"v"), 2);
}

TEST_F(RegistryTest, DamagedStoreIsPutAsideAndTheStoreStartsEmpty) {
  fs::create_directories(StoreFile().parent_path());
  {
    std::ofstream out(StoreFile(), std::ios::binary);
    out << "\x7f" "ELF garbage\0\1\2";
  }
  // Read back from disk, so the comparisons below use what the file really holds.
  std::string damaged = TestSupport::ReadFile(StoreFile());
  TRegistry reg;
  // The first access reads the store: the damaged file moves to a name ending in .damaged, and the
  // key is simply absent, without an error.
  EXPECT_FALSE(reg.KeyExists(u"Software"));
  EXPECT_EQ(TestSupport::ReadFile(StoreFile().string() + ".damaged"), damaged);
  ASSERT_TRUE(reg.OpenKey(u"Software\\Fresh", true));
  reg.WriteInteger(u"ok", 1);
  reg.CloseKey();
  Reload();
  ASSERT_TRUE(reg.OpenKeyReadOnly(u"Software\\Fresh"));
  EXPECT_EQ(reg.ReadInteger(u"ok"), 1);
  EXPECT_EQ(TestSupport::ReadFile(StoreFile().string() + ".damaged"), damaged);  // kept as it was
}

TEST_F(RegistryTest, UnreadableLinesAreSkipped) {
  fs::create_directories(StoreFile().parent_path());
  {
    std::ofstream out(StoreFile(), std::ios::binary);
    // The first line marks the file as a store. K lines open a key, and the V lines after them
    // give its values as type, name and hex bytes. A line that can't be used is dropped alone, and
    // reading goes on with the next.
    out << "Tessor registry 1\n"
           "K HKEY_CURRENT_USER Software\\Good\n"
           "V 4 a 05000000\n"
           "V 4 b 0500zz00\n"            // bad hex
           "V x c 00\n"                  // bad type
           "K HKEY_NOWHERE Software\n"   // unknown root: its values are skipped
           "V 1 d 6100\n"
           "garbage line\n"
           "K HKEY_CURRENT_USER Software\\Good\\Sub\n"
           "V 1 e 62000000\n";
  }
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(u"Software\\Good"));
  TStringList names;
  reg.GetValueNames(&names);
  // Besides b and c, d is missing too: values behind an unknown root must not fall to the key
  // opened before it.
  EXPECT_EQ(Lines(names), "a");
  EXPECT_EQ(reg.ReadInteger(u"a"), 5);
  ASSERT_TRUE(reg.OpenKeyReadOnly(u"Sub"));
  // The bytes 62 00 00 00 are two UTF-16 units, low byte first: the letter b and the terminator.
  EXPECT_EQ(reg.ReadString(u"e"), u"b");
}

TEST_F(RegistryTest, AStoreThatCannotBeReadRaises) {
  // Unlike damaged content, a store that can't be read at all is not replaced by an empty one; the
  // error has to name its path.
  fs::create_directories(StoreFile());  // a folder where the file should be
  TRegistry reg;
  try {
    reg.KeyExists(u"Software");
    FAIL() << "no error";
  } catch (const ERegistryException& e) {
    EXPECT_NE(ToUtf8(e.Message()).find(StoreFile().string()), std::string::npos)
        << ToUtf8(e.Message());
  }
}

// ---------------------------------------------------------------------------------------------
// TRegistryIniFile

TEST_F(RegistryTest, IniFileOverAKey) {
  {
    // Sections are keys below the given one and their entries are values. The end of this scope
    // saves them, as neither UpdateFile nor a close is called.
    TRegistryIniFile ini(u"Software\\Ini");
    ini.WriteString(u"Main", u"Name", u"متن");
    ini.WriteInteger(u"Main", u"Count", 12);
    ini.WriteBool(u"Main", u"On", true);
    ini.WriteFloat(u"Main", u"Ratio", 0.25);
    ini.WriteDate(u"Main", u"Day", EncodeDate(2024, 3, 1));
    ini.WriteString(u"Other", u"Number", u"34");
    // An empty section name means the key itself, so this value sits beside the sections.
    ini.WriteString(u"", u"Top", u"level");
    TMemoryStream bytes;
    bytes.WriteBuffer("\x01\x02\x03", 3);
    bytes.SetPosition(0);
    ini.WriteBinaryStream(u"Other", u"Blob", &bytes);
    // Integers go where a string of that name is, as a string.
    ini.WriteInteger(u"Other", u"Number", 35);
  }
  Reload();
  TRegistryIniFile ini(u"Software\\Ini");
  EXPECT_EQ(ini.ReadString(u"Main", u"Name", u""), u"متن");
  EXPECT_EQ(ini.ReadInteger(u"Main", u"Count", 0), 12);
  // A stored integer can be read as text, and further down a stored text as an integer, as long as
  // it is a number; otherwise the default is returned.
  EXPECT_EQ(ini.ReadString(u"Main", u"Count", u""), u"12");
  EXPECT_TRUE(ini.ReadBool(u"Main", u"On", false));
  EXPECT_EQ(ini.ReadFloat(u"Main", u"Ratio", 0), 0.25);
  EXPECT_EQ(ini.ReadDate(u"Main", u"Day", 0), EncodeDate(2024, 3, 1));
  EXPECT_EQ(ini.ReadInteger(u"Other", u"Number", 0), 35);
  EXPECT_EQ(ini.ReadString(u"", u"Top", u""), u"level");
  EXPECT_EQ(ini.ReadString(u"Main", u"Missing", u"def"), u"def");
  EXPECT_EQ(ini.ReadInteger(u"Main", u"Name", -1), -1);       // not a number
  EXPECT_EQ(ini.ReadFloat(u"Nowhere", u"x", 1.5), 1.5);
  EXPECT_EQ(ini.ReadString(u"Other", u"Blob", u"def"), u"def");  // binary is no text

  TMemoryStream back;
  EXPECT_EQ(ini.ReadBinaryStream(u"Other", u"Blob", &back), 3);
  EXPECT_EQ(back.Size(), 3);
  EXPECT_EQ(std::memcmp(back.Memory(), "\x01\x02\x03", 3), 0);

  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(u"Software\\Ini\\Main"));
  // The types the ini calls leave behind: integers and booleans as integers, floats as binary.
  EXPECT_EQ(reg.GetDataType(u"Count"), rdInteger);
  EXPECT_EQ(reg.GetDataType(u"On"), rdInteger);
  EXPECT_EQ(reg.GetDataType(u"Ratio"), rdBinary);

  TStringList list;
  ini.ReadSections(&list);
  EXPECT_EQ(Lines(list), "Main,Other");
  // The list still holds the section names, and the exact result shows that the call replaces
  // them.
  ini.ReadSection(u"Main", &list);
  EXPECT_EQ(Lines(list), "Name,Count,On,Ratio,Day");
  ini.ReadSectionValues(u"Other", &list);
  // A binary value is listed with its name and nothing behind the equals sign.
  EXPECT_EQ(Lines(list), "Number=35,Blob=");
  EXPECT_TRUE(ini.SectionExists(u"main"));
  EXPECT_FALSE(ini.SectionExists(u"Nowhere"));
  EXPECT_TRUE(ini.ValueExists(u"Main", u"count"));
  EXPECT_FALSE(ini.ValueExists(u"Nowhere", u"count"));

  ini.DeleteKey(u"Main", u"Count");
  EXPECT_FALSE(ini.ValueExists(u"Main", u"Count"));
  ini.EraseSection(u"Other");
  EXPECT_FALSE(ini.SectionExists(u"Other"));
  // Erasing the unnamed section removes the values of the key itself but not the keys below it.
  ini.EraseSection(u"");
  EXPECT_FALSE(ini.ValueExists(u"", u"Top"));
  EXPECT_TRUE(ini.SectionExists(u"Main"));  // subkeys stay
}

TEST_F(RegistryTest, IniFileUnderAnotherRootLeavesTheCurrentUserAlone) {
  {
    TRegistryIniFile ini(u"Software\\Machine", KEY_ALL_ACCESS, HKEY_LOCAL_MACHINE);
    ini.WriteString(u"S", u"Name", u"x");
  }
  Reload();
  TRegistry reg;
  // Checked before the root is changed, while reg still looks below HKEY_CURRENT_USER.
  EXPECT_FALSE(reg.KeyExists(u"Software"));
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKeyReadOnly(u"Software\\Machine\\S"));
  EXPECT_EQ(reg.ReadString(u"Name"), u"x");
}

TEST_F(RegistryTest, IniChangesReachTheFileOnUpdate) {
  TRegistryIniFile ini(u"Software\\Upd");
  ini.WriteInteger(u"S", u"Col0", 64);
  // The ini object is still alive when the file is read, so the write has to come from this call
  // and not from its destructor.
  ini.UpdateFile();
  EXPECT_NE(TestSupport::ReadFile(StoreFile()).find("Col0"), std::string::npos);
}

}  // namespace
