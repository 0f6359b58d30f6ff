// Visual styles painted by our own part painter, checked at points of a bitmap; the theme calls
// found by name as a loader asks for them; frame controls; help calls that stay silent.
#include <gtest/gtest.h>

#include "platform/graphics/Graphics.h"
#include "platform/graphics/GdiGuards.h"
#include "platform/ui/window/Help.h"
#include "platform/ui/window/Libraries.h"
#include "platform/ui/window/Themes.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

using namespace UiTest;

// Bitmaps start out in this colour, and it is not among the colours the probes expect from a
// painted part. A pixel that still has it was therefore not painted, which is how the tests check
// empty corners, clipped halves and refused calls.
constexpr TColor Back = clFuchsia;

// The whole bitmap is filled with Back before it is handed out, so a test can tell painted pixels
// from untouched ones. The caller owns the bitmap and must keep it while it uses the DC taken from
// its canvas.
std::unique_ptr<TBitmap> Canvas(Integer W, Integer H) {
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetPixelFormat(pf24bit);
  bmp->SetSize(W, H);
  bmp->Canvas()->Brush()->SetColor(Back);
  bmp->Canvas()->FillRect(TRect(0, 0, W, H));
  return bmp;
}

// Writes the picture for a person to look at; no test compares the file with anything.
void SaveThemePng(TBitmap* Bmp, const std::string& Name) {
  TPngImage png;
  png.Assign(Bmp);
  png.SaveToFile(FromUtf8(TestSupport::OutputPath("platform/ui/" + Name).string()));
}

// Holds one theme handle for a scope: opened in the constructor, closed in the destructor. H is
// null when the class is unknown, so a test that needs the handle checks it or the result of a
// call made with it. Keep it a local that is not copied, as a copy would close the same handle
// again.
class Theme {
 public:
  explicit Theme(const Char* Class) : H(OpenThemeData(nullptr, Class)) {}
  ~Theme() { CloseThemeData(H); }
  HTHEME H;
};

// Each row of the table is drawn on a fresh bitmap, then single pixels are compared with exact
// colours. Points are chosen for what they tell apart: the middle for fill or mark, an outermost
// row or column for the border, a corner for what must stay unpainted.
TEST(Themes, PartsPaintTheirLookAtPoints) {
  // X and Y are bitmap coordinates, which equal positions within the part because its rectangle
  // starts at (0, 0). The last column is 39 and the last row 23, so {39, 5} tests a right edge and
  // {20, 23} a foot.
  struct Probe {
    Integer X, Y;
    COLORREF Color;
  };
  // Boxes of 13 pixels are centred with the remainder rounded down: (40 - 13) / 2 = 13 across and
  // (24 - 13) / 2 = 5 down. So (13, 11) is on the left border, (14, 6) is the first pixel inside
  // it and (19, 11) is the middle. For the round button (13, 5) is the corner of the box, outside
  // the circle, and stays Back. ABS_DOWNNORMAL + 1 is the hot state of the down arrow.
  struct Case {
    const Char* Class;
    Integer Part, State;
    std::vector<Probe> Probes;  // in a 40 x 24 rectangle at (0, 0)
  } cases[] = {
      {u"button", BP_PUSHBUTTON, PBS_NORMAL, {{20, 12, RGB(225, 225, 225)}, {0, 12, RGB(173, 173, 173)}}},
      {u"button", BP_PUSHBUTTON, PBS_HOT, {{20, 12, RGB(229, 241, 251)}, {20, 0, RGB(0, 120, 215)}}},
      {u"button", BP_PUSHBUTTON, PBS_PRESSED, {{20, 12, RGB(204, 228, 247)}}},
      {u"button", BP_PUSHBUTTON, PBS_DISABLED, {{20, 12, RGB(204, 204, 204)}}},
      {u"button", BP_PUSHBUTTON, PBS_DEFAULTED, {{1, 12, RGB(0, 120, 215)}, {20, 12, RGB(225, 225, 225)}}},
      // A 13-pixel box centred in the rectangle (13..26, 5..18); outside it nothing is painted.
      {u"button", BP_CHECKBOX, CBS_UNCHECKEDNORMAL, {{19, 11, RGB(255, 255, 255)}, {13, 11, RGB(51, 51, 51)}, {5, 11, Back}}},
      {u"button", BP_CHECKBOX, CBS_MIXEDNORMAL, {{19, 11, RGB(51, 51, 51)}, {14, 6, RGB(255, 255, 255)}}},
      {u"button", BP_CHECKBOX, CBS_CHECKEDDISABLED, {{13, 11, RGB(204, 204, 204)}}},
      {u"button", BP_RADIOBUTTON, RBS_UNCHECKEDNORMAL, {{19, 11, RGB(255, 255, 255)}, {13, 5, Back}}},
      {u"button", BP_RADIOBUTTON, RBS_CHECKEDNORMAL, {{19, 11, RGB(51, 51, 51)}}},
      {u"button", BP_RADIOBUTTON, RBS_CHECKEDHOT, {{19, 11, RGB(0, 120, 215)}}},
      {u"combobox", CP_DROPDOWNBUTTON, CBXS_HOT, {{2, 2, RGB(229, 241, 251)}, {20, 12, RGB(51, 51, 51)}}},
      {u"combobox", CP_DROPDOWNBUTTON, CBXS_NORMAL, {{2, 2, Back}, {20, 12, RGB(51, 51, 51)}}},
      {u"header", HP_HEADERITEM, HIS_NORMAL, {{5, 5, RGB(255, 255, 255)}, {39, 5, RGB(229, 229, 229)}}},
      {u"header", HP_HEADERITEM, HIS_PRESSED, {{5, 5, RGB(188, 220, 244)}}},
      {u"header", HP_HEADERITEM, HIS_HOT, {{5, 5, RGB(217, 235, 249)}}},
      {u"Progress", PP_BAR, 0, {{5, 5, RGB(230, 230, 230)}, {0, 5, RGB(188, 188, 188)}}},
      {u"Progress", PP_CHUNK, 1, {{5, 5, RGB(6, 176, 37)}, {0, 0, RGB(6, 176, 37)}}},
      {u"spin", SPNP_UP, UPS_NORMAL, {{2, 2, RGB(225, 225, 225)}, {20, 12, RGB(51, 51, 51)}}},
      {u"spin", SPNP_DOWN, UPS_PRESSED, {{2, 2, RGB(204, 228, 247)}}},
      {u"scrollbar", SBP_ARROWBTN, ABS_DOWNNORMAL + 1, {{2, 2, RGB(229, 241, 251)}, {20, 12, RGB(51, 51, 51)}}},
      {u"scrollbar", SBP_THUMBBTNVERT, SCRBS_NORMAL, {{20, 12, RGB(205, 205, 205)}, {0, 12, Back}}},
      {u"scrollbar", SBP_LOWERTRACKVERT, SCRBS_NORMAL, {{20, 12, RGB(240, 240, 240)}}},
      {u"edit", EP_EDITTEXT, ETS_NORMAL, {{20, 12, RGB(255, 255, 255)}, {0, 12, RGB(122, 122, 122)}}},
      {u"edit", EP_EDITTEXT, ETS_FOCUSED, {{0, 12, RGB(0, 120, 215)}}},
      {u"edit", EP_EDITTEXT, ETS_DISABLED, {{20, 12, RGB(240, 240, 240)}}},
      {u"tab", TABP_TABITEM, TIS_NORMAL, {{20, 12, RGB(240, 240, 240)}, {20, 23, RGB(217, 217, 217)}}},
      // The chosen tab opens into its pane: no line at its foot.
      {u"tab", TABP_TOPTABITEM, TIS_SELECTED, {{20, 12, RGB(255, 255, 255)}, {20, 23, RGB(255, 255, 255)}}},
      {u"tab", TABP_PANE, 1, {{20, 12, RGB(255, 255, 255)}, {0, 12, RGB(217, 217, 217)}}},
      {u"tooltip", TTP_STANDARD, 1, {{20, 12, RGB(255, 255, 255)}, {0, 12, RGB(118, 118, 118)}}},
      {u"toolbar", TP_BUTTON, TS_NORMAL, {{20, 12, Back}}},
      {u"toolbar", TP_BUTTON, TS_HOT, {{20, 12, RGB(229, 243, 255)}}},
      {u"toolbar", TP_BUTTON, TS_CHECKED, {{20, 12, RGB(204, 232, 255)}}},
      {u"toolbar", TP_SEPARATOR, 1, {{20, 12, RGB(189, 189, 189)}, {10, 12, Back}}},
  };
  for (const Case& c : cases) {
    // All rows fail at the same source lines, so the trace is what names the class, part and state
    // concerned.
    SCOPED_TRACE(ToUtf8(String(c.Class)) + " part " + std::to_string(c.Part) + " state " + std::to_string(c.State));
    Theme t(c.Class);
    ASSERT_NE(t.H, nullptr);
    auto bmp = Canvas(40, 24);
    TRect r(0, 0, 40, 24);
    // The null last argument means no clipping. A refused part or state ends the whole test here,
    // since the probes would only read the background.
    ASSERT_EQ(DrawThemeBackground(t.H, bmp->Canvas()->Handle(), c.Part, c.State, &r, nullptr), S_OK);
    for (const Probe& p : c.Probes) EXPECT_EQ(ColorToRGB(bmp->Canvas()->Pixels(p.X, p.Y)), p.Color) << p.X << "," << p.Y;
  }
}

// Covers the refusals: unknown classes, parts and states, and handles that are not open. Each
// refused draw must also leave the bitmap as it was, not just return an error.
TEST(Themes, HandlesClassesAndPartsAreChecked) {
  EXPECT_TRUE(IsThemeActive());
  EXPECT_TRUE(IsAppThemed());
  EXPECT_EQ(OpenThemeData(nullptr, u"NoSuchClass"), nullptr);
  EXPECT_EQ(OpenThemeData(nullptr, nullptr), nullptr);
  // The class argument is a list parted by semicolons. The unknown first name is passed over, the
  // space after the semicolon is skipped and case is ignored, so this opens the same class as
  // u"combobox".
  HTHEME h = OpenThemeData(nullptr, u"NoSuchClass; COMBOBOX");
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(IsThemePartDefined(h, CP_DROPDOWNBUTTON, 0));
  EXPECT_FALSE(IsThemePartDefined(h, 99, 0));
  auto bmp = Canvas(20, 20);
  HDC dc = bmp->Canvas()->Handle();
  TRect r(0, 0, 20, 20);
  EXPECT_EQ(DrawThemeBackground(h, dc, 99, 1, &r, nullptr), E_INVALIDARG);
  EXPECT_EQ(DrawThemeBackground(h, dc, CP_DROPDOWNBUTTON, 77, &r, nullptr), E_INVALIDARG);
  // The middle is where the arrow of the drop-down button would be, so a draw that painted first
  // and reported the error afterwards would show here.
  EXPECT_EQ(ColorToRGB(bmp->Canvas()->Pixels(10, 10)), ColorToRGB(Back));  // nothing drawn
  // Closed before the loop on purpose: h keeps its old value and serves below as the handle that
  // was once valid.
  EXPECT_EQ(CloseThemeData(h), S_OK);
  // A closed, null or made-up handle is refused everywhere.
  for (HTHEME bad : {h, static_cast<HTHEME>(nullptr), reinterpret_cast<HTHEME>(uintptr_t(0x40))}) {
    EXPECT_EQ(DrawThemeBackground(bad, dc, 1, 1, &r, nullptr), E_INVALIDARG);
    EXPECT_EQ(DrawThemeText(bad, dc, 1, 1, u"x", 1, 0, 0, &r), E_INVALIDARG);
    TSize s;
    EXPECT_EQ(GetThemePartSize(bad, dc, 1, 1, nullptr, TS_TRUE, &s), E_INVALIDARG);
    // For h this is a second close, which must be refused and not reported as done again.
    EXPECT_EQ(CloseThemeData(bad), E_INVALIDARG);
    EXPECT_FALSE(IsThemePartDefined(bad, 1, 1));
  }
  EXPECT_EQ(ColorToRGB(bmp->Canvas()->Pixels(10, 10)), ColorToRGB(Back));
}

TEST(Themes, SizesColoursClipAndText) {
  Theme button(u"button");
  TSize s;
  // Neither a DC nor a rectangle is needed for the true size of a check box, since it is a fixed
  // 13 by 13.
  ASSERT_EQ(GetThemePartSize(button.H, nullptr, BP_CHECKBOX, CBS_CHECKEDNORMAL, nullptr, TS_TRUE, &s), S_OK);
  EXPECT_EQ(s, TSize(13, 13));
  TRect r(0, 0, 75, 25);
  // A push button has no size of its own when drawn; it fills what it is given, so TS_DRAW answers
  // with the size of r.
  ASSERT_EQ(GetThemePartSize(button.H, nullptr, BP_PUSHBUTTON, PBS_NORMAL, &r, TS_DRAW, &s), S_OK);
  EXPECT_EQ(s, TSize(75, 25));
  TRect content;
  ASSERT_EQ(GetThemeBackgroundContentRect(button.H, nullptr, BP_PUSHBUTTON, PBS_NORMAL, &r, &content), S_OK);
  // The content lies 3 pixels in from each side: 0 + 3, 0 + 3, 75 - 3 = 72 and 25 - 3 = 22.
  EXPECT_EQ(content, TRect(3, 3, 72, 22));
  COLORREF c = 0;
  ASSERT_EQ(GetThemeColor(button.H, BP_PUSHBUTTON, PBS_HOT, TMT_BORDERCOLOR, &c), S_OK);
  EXPECT_EQ(c, RGB(0, 120, 215));

  // Clipped to the left half.
  auto bmp = Canvas(40, 24);
  // Right edges are exclusive, so the clip covers columns 0 to 19. Column 10 must get the button's
  // fill and column 30 must keep the background, though both lie inside the rectangle drawn.
  TRect all(0, 0, 40, 24), left(0, 0, 20, 24);
  ASSERT_EQ(DrawThemeBackground(button.H, bmp->Canvas()->Handle(), BP_PUSHBUTTON, PBS_NORMAL, &all, &left), S_OK);
  EXPECT_EQ(ColorToRGB(bmp->Canvas()->Pixels(10, 12)), RGB(225, 225, 225));
  EXPECT_EQ(ColorToRGB(bmp->Canvas()->Pixels(30, 12)), ColorToRGB(Back));

  // Text in the state's colour: grey when disabled, and the DC keeps its own colour.
  auto text = Canvas(80, 30);
  // The background must be white here. Fuchsia has no green at all, so the test for dark pixels
  // below would take the background itself for dark text.
  text->Canvas()->Brush()->SetColor(clWhite);
  text->Canvas()->FillRect(TRect(0, 0, 80, 30));
  HDC dc = text->Canvas()->Handle();
  // Large and bold, so that some strokes cover whole pixels. Smoothed edges blend the text colour
  // with white, and only a fully covered pixel shows the exact grey looked for. The guard sf is
  // declared after the font and so goes first, as a font must not be deleted while a DC has it
  // selected.
  TGdiHandle<HFONT> font(CreateFont(-20, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, u"Tahoma"));
  TSelectObject sf(dc, font);
  // An unusual, nearly black colour serves twice: it shows whether the DC gets its own colour
  // back, and text wrongly drawn in it would have green 2 and count as darker.
  SetTextColor(dc, RGB(1, 2, 3));
  TRect tr(0, 0, 80, 30);
  ASSERT_EQ(DrawThemeText(button.H, dc, BP_PUSHBUTTON, PBS_DISABLED, u"تائید", -1, DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0, &tr), S_OK);
  EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
  // Grey text on white gives green values from 160 to 255, smoothed edges included. Anything under
  // 150 must therefore have come from another colour.
  bool grey = false, darker = false;
  for (Integer y = 0; y < 30; ++y)
    for (Integer x = 0; x < 80; ++x) {
      const COLORREF p = ColorToRGB(text->Canvas()->Pixels(x, y));
      if (p == RGB(160, 160, 160)) grey = true;
      if (GetGValue(p) < 150) darker = true;
    }
  EXPECT_TRUE(grey);
  EXPECT_FALSE(darker);
}

TEST(Themes, ThePartsInPersianRightToLeftLookRight) {
  // A sheet of every class, with Persian labels read right to left, to look at.
  auto bmp = Canvas(420, 300);
  HDC dc = bmp->Canvas()->Handle();
  bmp->Canvas()->Brush()->SetColor(RGB(240, 240, 240));
  bmp->Canvas()->FillRect(TRect(0, 0, 420, 300));
  TGdiHandle<HFONT> font(CreateFont(-13, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, u"Tahoma"));
  TSelectObject sf(dc, font);
  // R is in bitmap coordinates, and a null Label means that only the part is drawn.
  struct Item {
    const Char* Class;
    Integer Part, State;
    TRect R;
    const Char* Label;
  } items[] = {
      {u"button", BP_PUSHBUTTON, PBS_NORMAL, TRect(320, 10, 410, 35), u"تائید"},
      {u"button", BP_PUSHBUTTON, PBS_HOT, TRect(220, 10, 310, 35), u"لغو"},
      {u"button", BP_PUSHBUTTON, PBS_DEFAULTED, TRect(120, 10, 210, 35), u"ذخیره"},
      {u"button", BP_PUSHBUTTON, PBS_DISABLED, TRect(20, 10, 110, 35), u"چاپ"},
      {u"button", BP_CHECKBOX, CBS_CHECKEDNORMAL, TRect(397, 50, 410, 63), u"حساس به حالت"},
      {u"button", BP_CHECKBOX, CBS_MIXEDNORMAL, TRect(257, 50, 270, 63), u"نیمه"},
      {u"button", BP_RADIOBUTTON, RBS_CHECKEDNORMAL, TRect(397, 75, 410, 88), u"همه"},
      {u"button", BP_RADIOBUTTON, RBS_UNCHECKEDHOT, TRect(257, 75, 270, 88), u"صفحه جاري"},
      {u"edit", EP_EDITTEXT, ETS_FOCUSED, TRect(230, 100, 410, 122), u"فروشگاه"},
      {u"combobox", CP_BORDER, 1, TRect(20, 100, 200, 122), u"واحد پول"},
      {u"combobox", CP_DROPDOWNBUTTON, CBXS_HOT, TRect(21, 101, 38, 121), nullptr},
      {u"header", HP_HEADERITEM, HIS_NORMAL, TRect(310, 135, 410, 157), u"کالا /خدمات"},
      {u"header", HP_HEADERITEM, HIS_HOT, TRect(210, 135, 310, 157), u"قیمت"},
      {u"header", HP_HEADERITEM, HIS_PRESSED, TRect(110, 135, 210, 157), u"تعداد"},
      {u"Progress", PP_BAR, 0, TRect(230, 170, 410, 185), nullptr},
      {u"Progress", PP_CHUNK, 1, TRect(320, 171, 409, 184), nullptr},
      {u"spin", SPNP_UP, UPS_NORMAL, TRect(190, 165, 205, 175), nullptr},
      {u"spin", SPNP_DOWN, UPS_HOT, TRect(190, 175, 205, 185), nullptr},
      {u"scrollbar", SBP_ARROWBTN, ABS_UPNORMAL + 1, TRect(150, 165, 167, 182), nullptr},
      {u"scrollbar", SBP_THUMBBTNHORZ, SCRBS_HOT, TRect(20, 166, 140, 182), nullptr},
      {u"tab", TABP_TOPTABITEM, TIS_SELECTED, TRect(330, 200, 410, 224), u"انتخاب کالا"},
      {u"tab", TABP_TABITEM, TIS_NORMAL, TRect(250, 202, 330, 224), u"جستجو"},
      {u"tab", TABP_PANE, 1, TRect(20, 223, 410, 250), nullptr},
      {u"tooltip", TTP_STANDARD, 1, TRect(250, 260, 410, 285), u"اضافه کردن کالا"},
      {u"toolbar", TP_BUTTON, TS_HOT, TRect(200, 260, 230, 285), nullptr},
      {u"toolbar", TP_SEPARATOR, 1, TRect(190, 260, 198, 285), nullptr},
      {u"toolbar", TP_DROPDOWNBUTTON, TS_CHECKED, TRect(140, 260, 185, 285), nullptr},
  };
  // Rows are painted in table order, later over earlier. The drop-down button must follow the
  // combobox border it sits in, and the progress chunk the bar it fills.
  for (const Item& it : items) {
    Theme t(it.Class);
    // A class that failed to open gives a null handle, which is answered with E_INVALIDARG, so
    // this check covers the opening too.
    ASSERT_EQ(DrawThemeBackground(t.H, dc, it.Part, it.State, &it.R, nullptr), S_OK) << ToUtf8(String(it.Class));
    if (!it.Label) continue;
    TRect tr = it.R;
    UINT flags = DT_SINGLELINE | DT_VCENTER | DT_RTLREADING;
    // Part numbers are counted per class and only the number is compared here. A new labelled row
    // of another class whose part has the same number as one of these two would be laid out as a
    // box label as well. For the check box at 397 the label gets columns 277 to 391, clear of the
    // neighbouring box that ends at 270.
    if (it.Part == BP_CHECKBOX || it.Part == BP_RADIOBUTTON) {
      // The label reads to the left of its box.
      tr = TRect(it.R.Left - 120, it.R.Top - 3, it.R.Left - 5, it.R.Bottom + 3);
      flags |= DT_RIGHT;
    } else if (it.Class == String(u"edit") || it.Class == String(u"combobox")) {
      // Keeps the text 4 pixels off the frame: the edit's 230 to 410 becomes 234 to 406.
      // DT_RTLREADING only sets the reading order, so the side still has to be asked for with
      // DT_RIGHT.
      InflateRect(&tr, -4, 0);
      flags |= DT_RIGHT;
    } else {
      flags |= DT_CENTER;
    }
    ASSERT_EQ(DrawThemeText(t.H, dc, it.Part, it.State, it.Label, -1, flags, 0, &tr), S_OK);
  }
  // Saved ahead of the label checks, so the picture can be looked at when they fail.
  SaveThemePng(bmp.get(), "theme-parts-rtl.png");
  // The right-aligned labels end at their right edge; the check box's label ends left of its box.
  auto inkRight = [&](const TRect& Area) {
    // Stays -1 when the area holds no ink, which fails the lower bounds below. Ink is a pixel with
    // green under 100: the dark text counts, while the blue border of the focused edit, with green
    // 120, does not.
    Integer right = -1;
    for (Integer y = Area.Top; y < Area.Bottom; ++y)
      for (Integer x = Area.Left; x < Area.Right; ++x)
        if (GetGValue(ColorToRGB(bmp->Canvas()->Pixels(x, y))) < 100) right = std::max(right, x);
    return right;
  };
  EXPECT_GE(inkRight(TRect(230, 103, 410, 119)), 395);
  // The area begins where the neighbouring box ends and stops before column 396, short of the
  // check box at 397, whose dark border and mark would count as ink.
  Integer checkLabel = inkRight(TRect(270, 47, 396, 66));
  EXPECT_GE(checkLabel, 380);
  EXPECT_LT(checkLabel, 397);
}

// Goes the way of a program that binds the theme calls at run time: load the library, look up each
// name, call through the pointer, free the library. The casts must repeat the exact signatures, as
// nothing checks them.
TEST(Themes, FoundByNameAsLoadersAskForThem) {
  // Every name the loaders look up, in their order, is there.
  const char* names[] = {
      "OpenThemeData", "CloseThemeData", "DrawThemeBackground", "DrawThemeText", "GetThemeBackgroundContentRect",
      "GetThemeBackgroundExtent", "GetThemeTextExtent", "GetThemeTextMetrics", "GetThemeBackgroundRegion",
      "HitTestThemeBackground", "DrawThemeEdge", "DrawThemeIcon", "IsThemePartDefined",
      "IsThemeBackgroundPartiallyTransparent", "GetThemeColor", "GetThemeMetric", "GetThemeString", "GetThemeBool",
      "GetThemeInt", "GetThemeEnumValue", "GetThemePosition", "GetThemeFont", "GetThemeRect", "GetThemeMargins",
      "GetThemeIntList", "SetWindowTheme", "GetThemeFilename", "GetThemeSysColor", "GetThemeSysColorBrush",
      "GetThemeSysBool", "GetThemeSysSize", "GetThemeSysFont", "GetThemeSysString", "GetThemeSysInt",
      "IsThemeActive", "IsAppThemed", "GetWindowTheme", "EnableThemeDialogTexture", "IsThemeDialogTextureEnabled",
      "GetThemeAppProperties", "SetThemeAppProperties", "GetCurrentThemeName", "GetThemeDocumentationProperty",
      "GetThemePartSize", "DrawThemeParentBackground", "EnableTheming"};
  const HMODULE lib = LoadLibrary(u"UXTHEME.DLL");
  ASSERT_GE(lib, HMODULE(32));
  // The library is found without its extension and in another case, and gives the same handle.
  // This lookup adds no load, so the single FreeLibrary at the end is enough to unload it.
  EXPECT_EQ(GetModuleHandle(u"uxtheme"), lib);
  for (const char* n : names) EXPECT_NE(GetProcAddress(lib, n), nullptr) << n;
  EXPECT_EQ(GetProcAddress(lib, "NoSuchCall"), nullptr);
  EXPECT_EQ(GetProcAddress(lib, nullptr), nullptr);
  // Called through what was found.
  auto isActive = reinterpret_cast<BOOL (*)()>(GetProcAddress(lib, "IsThemeActive"));
  EXPECT_TRUE(isActive());
  auto themeName = reinterpret_cast<HRESULT (*)(Char*, Integer, Char*, Integer, Char*, Integer)>(
      GetProcAddress(lib, "GetCurrentThemeName"));
  // The last buffer is too short on purpose. Its count of 4 includes the terminator, which leaves
  // room for three characters.
  Char file[255], colour[255], size[4];
  ASSERT_EQ(themeName(file, 255, colour, 255, size, 4), S_OK);
  EXPECT_EQ(String(colour), u"NormalColor");
  EXPECT_EQ(String(size), u"Nor");  // cut to the buffer, terminated
  // Each name is optional: a null buffer with a count of 0 is skipped, and the call still
  // succeeds.
  EXPECT_EQ(themeName(nullptr, 0, nullptr, 0, nullptr, 0), S_OK);
  // The window library's layered-window calls and the help library's call.
  const HMODULE user = LoadLibrary(u"C:\\Windows\\System32\\user32.dll");
  EXPECT_NE(GetProcAddress(user, "SetLayeredWindowAttributes"), nullptr);
  EXPECT_NE(GetProcAddress(user, "UpdateLayeredWindow"), nullptr);
  const HMODULE hh = LoadLibrary(u"HHCtrl.OCX");
  auto htmlHelp = reinterpret_cast<HWND (*)(HWND, const Char*, UINT, uintptr_t)>(GetProcAddress(hh, "HtmlHelpW"));
  ASSERT_NE(htmlHelp, nullptr);
  // The call found by name really runs; with no such file it opens no window and answers null.
  EXPECT_EQ(htmlHelp(nullptr, u"no/such/folder/DEZodu.roz", HH_DISPLAY_TOPIC, 0), nullptr);
  // Unknown libraries and handles: nothing, never a crash.
  EXPECT_EQ(LoadLibrary(u"nosuch.dll"), HMODULE(0));
  EXPECT_EQ(GetProcAddress(0, "OpenThemeData"), nullptr);
  EXPECT_EQ(GetProcAddress(HMODULE(12345), "OpenThemeData"), nullptr);
  EXPECT_TRUE(FreeLibrary(hh));
  EXPECT_TRUE(FreeLibrary(user));
  EXPECT_TRUE(FreeLibrary(lib));
  // From here lib is a stale handle: lookups through it find nothing, and a second free reports
  // failure.
  EXPECT_EQ(GetProcAddress(lib, "OpenThemeData"), nullptr);  // unloaded
  EXPECT_FALSE(FreeLibrary(lib));
}

// A help file that is not there, and the calls the viewer does not take: nothing is shown and
// nothing is said.
TEST(Themes, HelpCallsWithoutAFileDoNothingAndSayNothing) {
  // Counted beforehand and compared at the end, since other forms may already exist when this test
  // runs.
  const Integer forms = Screen->FormCount();
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  EXPECT_EQ(HtmlHelp(nullptr, u"no/such/folder/DEZodu.roz::/topic.htm", HH_DISPLAY_TOPIC, 0), nullptr);
  EXPECT_EQ(HtmlHelp(nullptr, u"DEZodu.roz", HH_HELP_CONTEXT, 12), nullptr);
  EXPECT_FALSE(HelpViewerState().Visible);
  EXPECT_FALSE(WinHelp(nullptr, u"DEZodu.roz", HELP_CONTEXT, 12));
  EXPECT_FALSE(Application->HelpContext(12));
  // Lets queued messages run while output is still captured, so a window or message that a help
  // call had put off would be noticed too.
  Pump(1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(Screen->FormCount(), forms);
  EXPECT_TRUE(StrayBoxes().empty());
}

// The third state is told from a plain check by the box's fill: button face instead of window
// colour. A disabled box has that fill as well. The system colours go through ColorToRGB so that
// both sides of the comparison are real colours.
TEST(FrameControls, ThreeStateCheckBoxesShowTheThirdState) {
  struct Case {
    UINT State;
    COLORREF Inside;  // a pixel of the box away from the mark
  } cases[] = {
      {DFCS_BUTTONCHECK, ColorToRGB(clWindow)},
      {DFCS_BUTTONCHECK | DFCS_CHECKED, ColorToRGB(clWindow)},
      {DFCS_BUTTON3STATE | DFCS_CHECKED, ColorToRGB(clBtnFace)},
      {DFCS_BUTTONCHECK | DFCS_INACTIVE, ColorToRGB(clBtnFace)},
  };
  for (const Case& c : cases) {
    auto bmp = Canvas(20, 20);
    // A 13-pixel box from (2, 2) to (14, 14). The probe at (11, 5) is near its upper right, inside
    // the border and off the mark, so the checked and unchecked boxes show the same fill there.
    TRect r(2, 2, 15, 15);
    ASSERT_TRUE(DrawFrameControl(bmp->Canvas()->Handle(), &r, DFC_BUTTON, c.State));
    EXPECT_EQ(ColorToRGB(bmp->Canvas()->Pixels(11, 5)), c.Inside) << c.State;
  }
}

}  // namespace
