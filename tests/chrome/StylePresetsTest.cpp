// Office theme detection over a registry store of the test's own and a stand-in desktop, the
// interface font, and the theme-change notifier (registration, one notifier per process, a
// change reaching the registered windows).
#include <gtest/gtest.h>

#include "chrome/StylePresets.h"
#include "chrome/ThemeNotifier.h"
#include "platform/os/Registry.h"
#include "tests/chrome/ChromeTestSupport.h"

namespace {

using namespace ChromeTest;

// The desktop for the life of the object.
class ScopedDesktop {
 public:
  explicit ScopedDesktop(TDesktopTheme T) : FOld(SetDesktopThemeSource([T] { return T; })) {}
  ~ScopedDesktop() { SetDesktopThemeSource(std::move(FOld)); }

 private:
  TDesktopThemeSource FOld;
};

const String General14 = String(Office2010Key) + u"\\General";
const String General12 = String(Office2007Key) + u"\\General";

TEST(StylePresetsTest, ToneSetsStartWithoutColours) {
  TColorTones t;
  t.Selected.BrushColor = clRed;
  InitColorTones(t);
  EXPECT_EQ(t.Selected.BrushColor, clNone);
  EXPECT_EQ(t.Disabled.TextColor, clNone);
  EXPECT_EQ(int(tsOffice2010Black), 15);
  EXPECT_EQ(int(otUnknown), 10);
}

TEST(StylePresetsTest, OfficeThemeFromTheSettingsOrTheDesktop) {
  struct Case {
    Integer Theme14, Theme12;  // -1: no key
    const char* Scheme;        // nullptr: visual styles off
    TOfficeTheme Want;
  } cases[] = {
      {2, 1, "NormalColor", ot2010Silver},  // 14.0 wins whatever 12.0 says
      {1, -1, "NormalColor", ot2010Blue},   {3, -1, nullptr, ot2010Black},
      {0, 3, "Metallic", ot2003Blue},       // another number: no further look
      {-1, 1, "Metallic", ot2007Blue},      {-1, 2, nullptr, ot2007Silver},
      {-1, 3, nullptr, ot2007Black},        {-1, 7, nullptr, ot2003Blue},
      {-1, -1, "NormalColor", ot2003Blue},  {-1, -1, "Metallic", ot2003Silver},
      {-1, -1, "HomeStead", ot2003Olive},   {-1, -1, nullptr, ot2003Classic},
      {-1, -1, "Color", ot2003Classic},     // a part of a scheme name is no scheme
  };
  for (const Case& c : cases) {
    ScopedRegistry reg;
    if (c.Theme14 >= 0) reg.SetInteger(Office2010Key, u"Theme", c.Theme14);
    if (c.Theme12 >= 0) reg.SetInteger(Office2007Key, u"Theme", c.Theme12);
    TDesktopTheme d;
    d.LibraryLoaded = true;
    d.Active = c.Scheme != nullptr;
    if (c.Scheme) d.ColorScheme = FromUtf8(c.Scheme);
    ScopedDesktop desk(d);
    EXPECT_EQ(CurrentOfficeTheme(), c.Want) << c.Theme14 << " " << c.Theme12 << " " << (c.Scheme ? c.Scheme : "-");
  }
  // A key without the value, or with a text value, counts as absent.
  ScopedRegistry reg;
  reg.CreateKey(Office2010Key);
  ScopedDesktop desk(TDesktopTheme{true, true, u"Metallic"});
  EXPECT_EQ(CurrentOfficeTheme(), ot2003Silver);
  TRegistry r;
  EXPECT_EQ(ReadOfficeThemeValue(r, u"\\Software\\Nothing"), -1);
  // The theme library itself answers on this platform.
  SetDesktopThemeSource(nullptr);
  EXPECT_EQ(CurrentXPColorScheme(), 1);
  SetDesktopThemeSource([] { return TDesktopTheme{true, true, u"Metallic"}; });
}

TEST(StylePresetsTest, InstalledGenerationsAndTheInterfaceFont) {
  {
    ScopedRegistry reg;
    EXPECT_EQ(OfficeVersionInstalled(), 0);
    reg.CreateKey(General12);
    EXPECT_EQ(OfficeVersionInstalled(), 1);
    reg.CreateKey(General14);
    EXPECT_EQ(OfficeVersionInstalled(), 2);
  }
  // The newer locale call is not exported here, so the interface font is Tahoma.
  EXPECT_FALSE(HasGetLocaleInfoEx());
  EXPECT_EQ(DefaultUIFontName(), u"Tahoma");
}

TEST(StylePresetsTest, HandleListsAndRegistration) {
  THandleList l;
  l.Add(HWND(1));
  l.Insert(0, HWND(2));
  EXPECT_EQ(l.Items(0), HWND(2));
  EXPECT_TRUE(l.HasValue(HWND(1)));
  l.DeleteValue(HWND(9));
  EXPECT_EQ(l.Count(), 2);
  l.DeleteValue(HWND(2));
  EXPECT_EQ(l.Count(), 1);
  EXPECT_THROW(l.Items(3), EListError);
  EXPECT_THROW(l.Delete(-1), EListError);

  TRegMonitorThread t;
  EXPECT_EQ(t.Filter(), 15u);
  t.SetFilter(4);
  EXPECT_EQ(t.Filter(), 4u);
  t.AddWindow(HWND(5));
  t.AddWindow(HWND(5));
  EXPECT_EQ(t.Windows().size(), 1u);
  t.RemoveWindow(HWND(6));
  EXPECT_EQ(t.Windows().size(), 1u);
}

// A window that counts the theme-change messages it hears.
class Listener : public TWinControl {
 public:
  explicit Listener(TComponent* AOwner) : TWinControl(AOwner) {}
  Integer Heard = 0;
  String Key;

 protected:
  void WndProc(TMessage& Message) override {
    if (Message.Msg == OfficeThemeChangeMessage) {
      ++Heard;
      Key = reinterpret_cast<const Char*>(Message.LParam);
    }
    TWinControl::WndProc(Message);
  }
};

TEST(StylePresetsTest, TheNotifierTellsRegisteredWindowsOfAChange) {
  ScopedRegistry reg;
  auto* form = new TForm(Application);
  {
    // Without the 2007 or 2010 generation: a plain component, registrations ignored.
    TThemeNotifier quiet(form);
    EXPECT_EQ(quiet.RegMonitorThread(), nullptr);
    quiet.RegisterWindow(HWND(3));
  }
  reg.CreateKey(General12);
  reg.SetInteger(Office2007Key, u"Theme", 1);
  auto* listener = new Listener(form);
  listener->SetParent(form);
  form->Show();
  Pump();
  TThemeNotifier* n = GetThemeNotifier(form);
  EXPECT_EQ(GetThemeNotifier(form), n);  // one per process
  ASSERT_NE(n->RegMonitorThread(), nullptr);
  Integer relayed = 0;
  n->OnOfficeThemeChange = [&](TObject* Sender) {
    EXPECT_EQ(Sender, n);
    ++relayed;
  };
  n->RegisterWindow(listener->Handle());
  n->RegisterWindow(listener->Handle());
  EXPECT_EQ(n->RegMonitorThread()->Windows().size(), 1u);
  // The watcher arms its watch on its own thread; a change before that would go unseen.
  for (Integer i = 0; i < 1000 && ArmedRegistryWatches() == 0; ++i) Sleep(10);
  ASSERT_GT(ArmedRegistryWatches(), 0);
  reg.SetInteger(Office2007Key, u"Theme", 3);
  for (Integer i = 0; i < 500 && listener->Heard == 0; ++i) {
    Sleep(20);
    CheckSynchronize();
    Pump(1);
  }
  EXPECT_EQ(listener->Heard, 1);
  EXPECT_EQ(listener->Key, String(Office2007Key));
  EXPECT_EQ(relayed, 1);
  n->UnRegisterWindow(listener->Handle());
  EXPECT_TRUE(n->RegMonitorThread()->Windows().empty());
  // Freed: the next call makes a new one.
  delete n;
  TThemeNotifier* again = GetThemeNotifier(form);
  EXPECT_NE(again, nullptr);
  delete again;
  form->Free();
  Pump(1);
}

}  // namespace
