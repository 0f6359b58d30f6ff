// A script loads another program's metafiles through the graphics bindings: a TMetafile from an
// EMF file and a TPicture from a WMF file give their size and draw.
#include <gtest/gtest.h>

#include "platform/graphics/Graphics.h"
#include "report/script/ScriptProgram.h"
#include "tests/report/support/ScriptTestHost.h"
#include "tests/support/TestSupport.h"

namespace MetafileScriptTests {

String OfficeFile(const std::string& Name) {
  return FromUtf8(TestSupport::SourcePath("tests/platform/graphics/fixtures/foreign/" + Name).string());
}

TEST(MetafileScript, AScriptLoadsAndDrawsAnotherProgramsMetafiles) {
  TScriptTestHost host(u"ZoraduZivede");
  // The sizes go into variables because both metafile objects are freed before the script ends;
  // the bitmap is kept for the checks below. It is first filled with white, border included, so
  // other colours can only come from the drawing. At 302 by 151 it has the metafile's own size, so
  // StretchDraw does not scale.
  const String source = u"var b: TBitmap; m: TMetafile; p: TPicture; w, h, pw, ph: Integer;\n"
                        u"begin\n"
                        u"  m := TMetafile.Create;\n"
                        u"  m.LoadFromFile('" + OfficeFile("office-shapes.emf") + u"');\n"
                        u"  w := m.Width; h := m.Height;\n"
                        u"  b := TBitmap.Create;\n"
                        u"  b.Width := 302; b.Height := 151;\n"
                        u"  b.Canvas.Brush.Color := clWhite; b.Canvas.Pen.Color := clWhite;\n"
                        u"  b.Canvas.Rectangle(0, 0, 302, 151);\n"
                        u"  b.Canvas.StretchDraw(0, 0, 302, 151, m);\n"
                        u"  m.Free;\n"
                        u"  p := TPicture.Create;\n"
                        u"  p.LoadFromFile('" + OfficeFile("office-text.wmf") + u"');\n"
                        u"  pw := p.Width; ph := p.Height;\n"
                        u"  p.Free;\n"
                        u"end.";
  ASSERT_TRUE(host.Run(source)) << ToUtf8(host.Script()->ErrorMsg) << " at " << ToUtf8(host.Script()->ErrorPos);
  EXPECT_EQ(host.Script()->GetVariables(u"w"), Variant(302));
  EXPECT_EQ(host.Script()->GetVariables(u"h"), Variant(151));
  EXPECT_EQ(host.Script()->GetVariables(u"pw"), Variant(302));
  EXPECT_EQ(host.Script()->GetVariables(u"ph"), Variant(151));
  auto* b = static_cast<TBitmap*>(VarToObject(host.Script()->GetVariables(u"b"), TBitmap::StaticClass()));
  ASSERT_NE(b, nullptr);
  // Inside the blue rectangle at 0.3 cm, 2.5 by 1.5 cm.
  const TColor c = b->Canvas()->Pixels(58, 40);
  // TColor keeps red in the low byte and blue in the third. At 96 pixels per inch the rectangle's
  // centre, 1.55 by 1.05 cm, falls at about (58.6, 39.7), next to the sampled pixel. The tolerance
  // of 8 allows small colour differences.
  EXPECT_NEAR(int(c & 0xFF), 0x30, 8);
  EXPECT_NEAR(int((c >> 16) & 0xFF), 0xC0, 8);
  // Near the middle of the bitmap nothing is drawn, so the white fill must still show.
  EXPECT_EQ(b->Canvas()->Pixels(150, 75), clWhite);
  // The script leaves the bitmap alive, so it is freed here.
  TObject::Free(b);
}

}  // namespace MetafileScriptTests
