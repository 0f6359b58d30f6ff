/*
 * Checks how the per-user folders follow from HOME, XDG_CONFIG_HOME and XDG_DATA_HOME. Each test
 * sets its environment through scoped overrides before it asks for a folder. The CSIDL lookups
 * must agree with UserConfigDir and UserDataDir, and a variable that is unset, empty or relative
 * gives way to a default below HOME.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/os/SpecialFolders.h"
#include "platform/rtl/Files.h"
#include "tests/support/TestSupport.h"

namespace {

using TestSupport::ScopedEnv;

TEST(SpecialFolders, XdgFoldersAndDefaults) {
  TestSupport::TempDir tmp;
  const std::string home = tmp.path().string();
  const String h = FromUtf8(home);
  struct Case {
    const char* Config;  // XDG_CONFIG_HOME (nullptr: unset)
    const char* Data;    // XDG_DATA_HOME
    String ExpectedConfig, ExpectedData;
  };
  const Case cases[] = {
      {nullptr, nullptr, h + u"/.config", h + u"/.local/share"},
      {"/etc/xdg-test/", "/srv/data", u"/etc/xdg-test", u"/srv/data"},
      {"relative/cfg", "", h + u"/.config", h + u"/.local/share"},  // relative or empty: ignored
  };
  // HOME ends in a slash here, yet the expected defaults have a single one: /tmp/x/ must give
  // /tmp/x/.config.
  ScopedEnv homeEnv("HOME", (home + "/").c_str());
  for (const auto& c : cases) {
    ScopedEnv cfg("XDG_CONFIG_HOME", c.Config);
    ScopedEnv data("XDG_DATA_HOME", c.Data);
    EXPECT_EQ(UserConfigDir(), c.ExpectedConfig);
    EXPECT_EQ(UserDataDir(), c.ExpectedData);
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_APPDATA), c.ExpectedConfig);
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_LOCAL_APPDATA), c.ExpectedData);
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_COMMON_APPDATA), c.ExpectedData);
  }
}

TEST(SpecialFolders, DocumentsFallsBackToHome) {
  TestSupport::TempDir tmp;
  ScopedEnv homeEnv("HOME", tmp.path().c_str());
  const String h = FromUtf8(tmp.path().string());
  EXPECT_EQ(GetSpecialFolderPath(CSIDL_PERSONAL), h);
  // The same lookup changes its answer once the folder exists on disk.
  ForceDirectories(h + u"/Documents");
  EXPECT_EQ(GetSpecialFolderPath(CSIDL_PERSONAL), h + u"/Documents");
  EXPECT_THROW(GetSpecialFolderPath(0x7777), EArgumentException);
}

TEST(SpecialFolders, UnsetHomeUsesTheAccountsFolder) {
  ScopedEnv homeEnv("HOME", nullptr);
  ScopedEnv cfg("XDG_CONFIG_HOME", nullptr);
  const String dir = UserConfigDir();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir[0], u'/');
  EXPECT_EQ(ExtractFileName(dir), u".config");
  // A home folder of / joined carelessly would give //.config.
  EXPECT_NE(dir.substr(0, 2), u"//");
}

}  // namespace
