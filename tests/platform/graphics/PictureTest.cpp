/*
 * Tests how a picture picks, holds, copies and stores graphics of different classes. Extensions
 * and class names lead through a registry to a graphic class, which then reads the file or stream.
 * A small component with a picture and a font carries pictures through component streams: one
 * instance is written, the stream is rewound, and a second instance reads it. The fixture
 * registers that component before each test. The registry outlives a single test, so the test that
 * changes it calls InitGraphicsUnit to put the formats back.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "platform/classes/Classes.h"
#include "platform/classes/Filer.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/internal/BitmapPixels.h"
#include "tests/platform/graphics/GraphicsTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace GraphicsTestSupport;

// A component publishing a picture and a font, as forms do.
class TPicHolder : public TComponent {
  TESSOR_CLASS(TPicHolder, TComponent)
 public:
  explicit TPicHolder(TComponent* AOwner) : TComponent(AOwner) {}
  TPicture* Picture() const { return FPicture.get(); }
  // Copies into the picture the holder already owns instead of taking the pointer, so the caller
  // keeps ownership of Value and a pointer got from Picture() stays good for the holder's
  // lifetime. SetFont works the same way.
  void SetPicture(TPicture* Value) { FPicture->Assign(Value); }
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }

 private:
  std::unique_ptr<TPicture> FPicture = std::make_unique<TPicture>();
  std::unique_ptr<TFont> FFont = std::make_unique<TFont>();
};
TESSOR_IMPLEMENT_CLASS(TPicHolder, TComponent)

namespace {

// The stream reader and writer find Font and Picture through these registrations, so they must be
// in place before a holder is streamed. SetUp calls this for each test, which means the
// registrations are repeated when several tests share a process.
void EnsurePictureHolder() {
  EnsureGraphics();
  RegisterClassProps<TPicHolder>([](TPropRegistrar<TPicHolder>& r) {
    r.Property(u"Font", &TPicHolder::Font, &TPicHolder::SetFont);
    r.Property(u"Picture", &TPicHolder::Picture, &TPicHolder::SetPicture);
  });
  RegisterClass(TPicHolder::StaticClass());
}

class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsurePictureHolder(); }
};

TEST_F(PictureTest, RegistryByExtensionAndClassName) {
  struct Case {
    const char16_t* Ext;
    TClass Class;
  };
  // Lookup ignores case and accepts the extension with or without its dot. An extension without a
  // class, such as gif here, and an empty one both give null rather than an error.
  const Case cases[] = {{u"bmp", TBitmap::StaticClass()},     {u".BMP", TBitmap::StaticClass()},
                        {u"jpg", TJPEGImage::StaticClass()},  {u".Jpeg", TJPEGImage::StaticClass()},
                        {u"png", TPngImage::StaticClass()},   {u"ico", TIcon::StaticClass()},
                        {u"emf", TMetafile::StaticClass()},   {u"gif", nullptr},
                        {u"", nullptr}};
  for (const Case& c : cases) EXPECT_EQ(GraphicClassForExtension(c.Ext), c.Class) << ToUtf8(c.Ext);
  EXPECT_EQ(GraphicClassByName(u"TPngImage"), TPngImage::StaticClass());
  EXPECT_EQ(GraphicClassByName(u"tjpegimage"), TJPEGImage::StaticClass());
  EXPECT_EQ(GraphicClassByName(u"TFont"), nullptr);  // not a picture class
  EXPECT_EQ(GraphicExtension(TPngImage::StaticClass()), u"png");
  String filter = GraphicFilter(TGraphic::StaticClass());
  EXPECT_NE(filter.find(u"Portable Network Graphics (*.png)|*.png"), String::npos);
  // rfind with position 0 can match only at the start, so this checks that the filter begins with
  // the entry for all formats together.
  EXPECT_EQ(filter.rfind(u"All (", 0), 0u);

  // Only graphic classes may be registered; a font class is refused with an exception.
  EXPECT_THROW(RegisterFileFormat(u"xyz", u"Fonts", TFont::StaticClass()), EInvalidGraphic);
  RegisterFileFormat(u"xbm", u"Test bitmaps", TBitmap::StaticClass());
  EXPECT_EQ(GraphicClassForExtension(u"xbm"), TBitmap::StaticClass());
  // Withdrawing a class removes all its extensions checked here, the built-in bmp as well as the
  // xbm added above.
  UnregisterGraphicClass(TBitmap::StaticClass());
  EXPECT_EQ(GraphicClassForExtension(u"xbm"), nullptr);
  EXPECT_EQ(GraphicClassForExtension(u"bmp"), nullptr);
  InitGraphicsUnit();  // restores the formats
  EXPECT_EQ(GraphicClassForExtension(u"bmp"), TBitmap::StaticClass());

  // One registration for several extensions; the latest registration of an extension counts
  // until it is withdrawn.
  RegisterFileFormat(u"TIF;*.GIF;*.PNG", u"All graphics", TIcon::StaticClass());
  // The list is split at the semicolons, and its entries may be bare or start with an asterisk and
  // a dot. They are matched, and shown in the filter, in lower case.
  EXPECT_EQ(GraphicClassForExtension(u".gif"), TIcon::StaticClass());
  EXPECT_EQ(GraphicClassForExtension(u"png"), TIcon::StaticClass());
  EXPECT_NE(GraphicFilter(TGraphic::StaticClass()).find(u"All graphics (*.tif;*.gif;*.png)"), String::npos);
  // The png entry of TPngImage was only covered by the later one, so it counts again once TIcon is
  // withdrawn. Nothing lay under gif, which goes back to null. TIcon is also the class for ico,
  // hence the second InitGraphicsUnit before that extension is checked.
  UnregisterGraphicClass(TIcon::StaticClass());
  EXPECT_EQ(GraphicClassForExtension(u"png"), TPngImage::StaticClass());
  EXPECT_EQ(GraphicClassForExtension(u"gif"), nullptr);
  InitGraphicsUnit();
  EXPECT_EQ(GraphicClassForExtension(u"ico"), TIcon::StaticClass());
}

TEST_F(PictureTest, LoadFromFileChoosesTheClass) {
  struct Case {
    const char* File;
    TClass Class;
    Integer W, H;
  };
  const Case cases[] = {{"rle8.bmp", TBitmap::StaticClass(), 16, 8},
                        {"good.jpg", TJPEGImage::StaticClass(), 20, 10},
                        {"palette.png", TPngImage::StaticClass(), 8, 4},
                        {"icon.ico", TIcon::StaticClass(), 16, 16}};
  for (const Case& c : cases) {
    TPicture p;
    Integer changes = 0;
    p.OnChange = [&](TObject*) { ++changes; };
    p.LoadFromFile(Fixture(c.File));
    ASSERT_NE(p.Graphic(), nullptr) << c.File;
    EXPECT_EQ(p.Graphic()->ClassType(), c.Class) << c.File;
    EXPECT_EQ(p.Width(), c.W) << c.File;
    EXPECT_EQ(p.Height(), c.H) << c.File;
    // Asks for at least one notification, not an exact number, so a load may report its change in
    // several steps.
    EXPECT_GE(changes, 1) << c.File;
  }
  TPicture p;
  EXPECT_EQ(p.Width(), 0);
  try {
    // The test creates no such file: the expected error is about the extension, which therefore
    // has to be judged before the file is opened.
    p.LoadFromFile(u"picture.xyz");
    ADD_FAILURE();
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), u"پسوند پروندهٔ تصویر شناخته نیست: .xyz");
  }
}

TEST_F(PictureTest, HostilePicturesRaiseAndKeepThePicture) {
  const char* files[] = {"truncated.png", "huge.png",      "zero.png",     "baddata.png", "shortdata.png",
                         "truncated.jpg", "garbage.jpg",   "huge.jpg",     "zero.jpg",    "truncated.ico",
                         "badoffset.ico", "truncated.bmp", "huge.bmp",     "badpalette.bmp"};
  for (const char* f : files) {
    TPicture p;
    // Starts from a good 16 x 8 bitmap for each damaged file. The width is checked as well as the
    // class, because a damaged BMP that had replaced the picture would still be a TBitmap.
    p.LoadFromFile(Fixture("rle8.bmp"));
    EXPECT_THROW(p.LoadFromFile(Fixture(f)), EInvalidGraphic) << f;
    ASSERT_NE(p.Graphic(), nullptr) << f;
    EXPECT_EQ(p.Graphic()->ClassType(), TBitmap::StaticClass()) << f;
    EXPECT_EQ(p.Width(), 16) << f;
  }
  // A damaged metafile.
  TestSupport::TempDir dir;
  String bad = FromUtf8((dir / "bad.emf").string());
  {
    TMemoryStream ms;
    // 21 is the length of the text without its terminating zero.
    ms.WriteBuffer("not a metafile at all", 21);
    ms.SaveToFile(bad);
  }
  TPicture p;
  EXPECT_THROW(p.LoadFromFile(bad), EInvalidGraphic);
  EXPECT_EQ(p.Graphic(), nullptr);
}

TEST_F(PictureTest, AssignAndBitmapAccess) {
  auto red = Solid(6, 4, clRed);
  TPicture a;
  a.SetGraphic(red.get());
  TPicture b;
  b.Assign(&a);
  // The two pictures must not share one graphic, or drawing on b would change a; the size and
  // pixel checks then show that the contents were copied.
  ASSERT_NE(b.Graphic(), a.Graphic());
  EXPECT_EQ(b.Width(), 6);
  EXPECT_EQ(b.Bitmap()->Canvas()->Pixels(1, 1), clRed);

  // Bitmap() on a picture of another class gives a fresh bitmap.
  TPicture c;
  c.LoadFromFile(Fixture("palette.png"));
  TBitmap* bm = c.Bitmap();
  EXPECT_TRUE(bm->Empty());

  // Drawing a change of the held graphic reaches the picture's OnChange.
  Integer changes = 0;
  // Set after the Assign above, so only the drawing below is counted. Bitmap() returns the held
  // graphic here because it already is a bitmap.
  b.OnChange = [&](TObject*) { ++changes; };
  b.Bitmap()->Canvas()->FillRect(Rect(0, 0, 2, 2));
  EXPECT_GE(changes, 1);

  b.Assign(nullptr);
  EXPECT_EQ(b.Graphic(), nullptr);
  EXPECT_EQ(b.Height(), 0);
}

TEST_F(PictureTest, StoredFormIsClassNameAndData) {
  struct Case {
    const char* Name;
    std::function<void(TPicture&)> Fill;
    TClass Class;
  };
  const Case cases[] = {
      {"bitmap", [](TPicture& p) { p.SetGraphic(Solid(5, 3, clBlue).get()); }, TBitmap::StaticClass()},
      {"png", [](TPicture& p) { p.LoadFromFile(Fixture("trns.png")); }, TPngImage::StaticClass()},
      {"jpeg", [](TPicture& p) { p.LoadFromFile(Fixture("good.jpg")); }, TJPEGImage::StaticClass()},
      {"icon", [](TPicture& p) { p.LoadFromFile(Fixture("icon.ico")); }, TIcon::StaticClass()},
  };
  for (const Case& c : cases) {
    TPicHolder src(nullptr);
    // The bitmap case passes a temporary that is destroyed as soon as Fill's statement ends, so
    // this works only because SetGraphic copies.
    c.Fill(*src.Picture());
    src.Font()->SetStyle({fsItalic});
    src.Font()->SetColor(clMaroon);
    TMemoryStream ms;
    WriteComponentToStream(&ms, &src);
    // The data starts with the class name as a short string.
    std::string bytes(static_cast<const char*>(ms.Memory()), size_t(ms.Size()));
    std::string name = ToUtf8(c.Class->Name);
    // A short string is a length byte followed by the characters: for TPngImage, a byte of value 9
    // and then the nine letters.
    EXPECT_NE(bytes.find(char(name.size()) + name), std::string::npos) << c.Name;

    // Writing leaves the position at the end of the stream; without the rewind there would be
    // nothing to read.
    ms.SetPosition(0);
    TPicHolder dst(nullptr);
    ReadComponentFromStream(&ms, &dst);
    ASSERT_NE(dst.Picture()->Graphic(), nullptr) << c.Name;
    EXPECT_EQ(dst.Picture()->Graphic()->ClassType(), c.Class) << c.Name;
    EXPECT_EQ(dst.Picture()->Width(), src.Picture()->Width()) << c.Name;
    EXPECT_EQ(dst.Font()->Color(), clMaroon);
    EXPECT_TRUE(dst.Font()->Style().Contains(fsItalic));
    // Converting both graphics to bitmaps gives a canvas to read pixels from, whatever their
    // class. The pixel compared, (2, 1), lies inside even the 5 x 3 bitmap.
    TBitmap a, b;
    a.Assign(src.Picture()->Graphic());
    b.Assign(dst.Picture()->Graphic());
    EXPECT_EQ(a.Canvas()->Pixels(2, 1), b.Canvas()->Pixels(2, 1)) << c.Name;
  }
  // An empty picture writes no data and reads back empty.
  TPicHolder empty(nullptr);
  TMemoryStream ms;
  WriteComponentToStream(&ms, &empty);
  ms.SetPosition(0);
  TPicHolder back(nullptr);
  // Gives the target a picture beforehand, to tell a property that is left alone from one that is
  // cleared. Reading a stream without picture data into a used holder keeps the old picture.
  back.Picture()->SetGraphic(Solid(2, 2, clRed).get());
  ReadComponentFromStream(&ms, &back);
  EXPECT_NE(back.Picture()->Graphic(), nullptr);  // nothing stored: left as it was

  // A picture holding an empty bitmap reads back as one.
  TPicHolder eb(nullptr);
  // Not a plain getter: on an empty picture it creates a bitmap that the picture then holds, so a
  // class name is stored although there are no pixels.
  eb.Picture()->Bitmap();
  TMemoryStream es;
  WriteComponentToStream(&es, &eb);
  es.SetPosition(0);
  TPicHolder eback(nullptr);
  ReadComponentFromStream(&es, &eback);
  ASSERT_NE(dynamic_cast<TBitmap*>(eback.Picture()->Graphic()), nullptr);
  EXPECT_TRUE(eback.Picture()->Graphic()->Empty());
}

TEST_F(PictureTest, IconDrawsWithItsMask) {
  TIcon icon;
  icon.LoadFromFile(Fixture("icon.ico"));
  EXPECT_TRUE(icon.Transparent());
  // The blue ground shows the mask at work: the opaque centre paints red over it, while the masked
  // corner at (1, 1) leaves it blue.
  auto b = Solid(16, 16, clBlue);
  b->Canvas()->Draw(0, 0, &icon);
  EXPECT_EQ(b->Canvas()->Pixels(8, 8), clRed);
  EXPECT_EQ(b->Canvas()->Pixels(1, 1), clBlue);
  TMemoryStream ms;
  icon.SaveToStream(&ms);
  TIcon again;
  ms.SetPosition(0);
  again.LoadFromStream(&ms);
  EXPECT_EQ(again.Width(), 16);
}

TEST_F(PictureTest, MetafileSurvivesItsStreamForm) {
  TMetafile mf;
  mf.SetWidth(120);
  mf.SetHeight(80);
  {
    // The recording reaches mf when the canvas is destroyed, so the block must end before mf is
    // measured, saved or drawn.
    TMetafileCanvas c(&mf, nullptr);
    c.Brush()->SetColor(clYellow);
    c.Pen()->SetColor(clNavy);
    c.Rectangle(10, 10, 110, 70);
    c.Font()->SetSize(14);
    c.Brush()->SetStyle(bsClear);
    c.TextOut(20, 25, u"فاکتور");
  }
  ASSERT_FALSE(mf.Empty());
  EXPECT_EQ(mf.Width(), 120);
  EXPECT_EQ(mf.Height(), 80);
  // In hundredths of a millimetre: 120 pixels at 96 to the inch are 1.25 inches, and 1.25 * 2540 =
  // 3175.
  EXPECT_EQ(mf.MMWidth(), 3175);

  TMemoryStream ms;
  mf.SaveToStream(&ms);
  ms.SetPosition(0);
  TMetafile back;
  back.LoadFromStream(&ms);
  ASSERT_FALSE(back.Empty());
  EXPECT_EQ(back.Width(), 120);
  EXPECT_EQ(back.Height(), 80);

  auto one = Solid(120, 80, clWhite);
  auto two = Solid(120, 80, clWhite);
  one->Canvas()->Draw(0, 0, &mf);
  two->Canvas()->Draw(0, 0, &back);
  // (50, 60) lies in the rectangle's yellow fill and (10, 40) on its navy left edge.
  EXPECT_EQ(one->Canvas()->Pixels(50, 60), clYellow);
  EXPECT_EQ(one->Canvas()->Pixels(10, 40), clNavy);
  Integer same = 0, ink = 0;
  for (Integer y = 0; y < 80; ++y)
    for (Integer x = 0; x < 120; ++x) {
      // Each comparison adds 0 or 1. All 9,600 pixels must agree between the original and the copy
      // read back, while ink counts those that are neither fill, ground nor outline, which leaves
      // the text. Without that count, two replays that both lost the text would still pass as
      // equal.
      same += one->Canvas()->Pixels(x, y) == two->Canvas()->Pixels(x, y);
      ink += one->Canvas()->Pixels(x, y) != clYellow && one->Canvas()->Pixels(x, y) != clWhite &&
             one->Canvas()->Pixels(x, y) != clNavy;
    }
  EXPECT_EQ(same, 120 * 80);
  EXPECT_GT(ink, 10);  // the text
  auto path = TestSupport::OutputPath("graphics/metafile-replay.png");
  ASSERT_TRUE(BitmapPixels(*two).save(QString::fromStdString(path.string())));

  // Also through a picture's stored form.
  TPicHolder src(nullptr);
  src.Picture()->SetGraphic(&mf);
  TMemoryStream cs;
  WriteComponentToStream(&cs, &src);
  cs.SetPosition(0);
  TPicHolder dst(nullptr);
  ReadComponentFromStream(&cs, &dst);
  // The cast gives null for a missing graphic as well as for one of another class, so this one
  // check covers both.
  ASSERT_NE(dynamic_cast<TMetafile*>(dst.Picture()->Graphic()), nullptr);
  EXPECT_EQ(dst.Picture()->Width(), 120);
}

}  // namespace
