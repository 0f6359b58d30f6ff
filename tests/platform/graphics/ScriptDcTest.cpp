/*
 * Splits a short Arabic-script word into items and shapes the first with a font selected into a
 * memory DC.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/graphics/Gdi.h"
#include "platform/graphics/Graphics.h"
#include "platform/text/Uniscribe.h"

// The script shaping calls find the font selected into a DC once the graphics unit is up.
TEST(ScriptDc, ShapingUsesTheFontSelectedIntoTheDc) {
  InitGraphicsUnit();
  HDC dc = CreateCompatibleDC(nullptr);
  LOGFONT lf{};
  lf.lfHeight = -20;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  SetLogFontFaceName(lf, u"Tahoma");
  HFONT font = CreateFontIndirect(&lf);
  HGDIOBJ old = SelectObject(dc, font);

  const String text = u"\u0633\u0644\u0627\u0645";  // four letters, three glyphs joined
  SCRIPT_ITEM items[8];
  SCRIPT_CONTROL control{};
  SCRIPT_STATE state{};
  Integer count = 0;
  // The limit is 7 for an array of 8 because ScriptItemize appends an end item.
  ASSERT_EQ(ScriptItemize(text.data(), Integer(text.size()), 7, &control, &state, items, &count), S_OK);
  SCRIPT_CACHE cache = nullptr;
  std::vector<Word> glyphs(16), clusters(text.size());
  std::vector<SCRIPT_VISATTR> attrs(glyphs.size());
  Integer used = 0;
  EXPECT_EQ(ScriptShape(dc, &cache, text.data(), Integer(text.size()), 16, &items[0].a, glyphs.data(),
                        clusters.data(), attrs.data(), &used),
            S_OK);
  // Lam and alef may join into one glyph, so four letters can give three.
  EXPECT_GE(used, 3);
  ScriptFreeCache(&cache);

  // The font has to leave the DC before it can be deleted.
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  DoneGraphicsUnit();
}
