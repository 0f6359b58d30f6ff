// Line views (straight rules, diagonals, arrow heads) and picture views (reading pictures by
// what their bytes hold, files named by FileLink, unreadable files, fitting a picture into the
// object, the difference text and the picture cache).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/graphics/Gdi.h"
#include "platform/rtl/Strings.h"
#include "report/model/document/EngineInterfaces.h"
#include "report/model/document/LineView.h"
#include "report/model/document/PictureView.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportPages.h"
#include "report/model/document/ReportServices.h"
#include "tests/report/model/DrawingSupport.h"
#include "tests/report/model/ModelFixtures.h"
#include "tests/report/model/ModelUnits.h"
#include "tests/support/TestSupport.h"

using namespace DrawingSupport;

namespace {

class LineAndPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureModelUnits();
    page = new TfrxReportPage(&report);
  }
  TfrxReport report{nullptr};
  TfrxReportPage* page = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Lines

TEST_F(LineAndPictureTest, StraightLinesBecomeRules) {
  const struct {
    Extended W, H;
    Extended NewW, NewH;
    TfrxFrameType Side;
  } cases[] = {{200, 0, 200, 0, ftTop}, {0, 50, 0, 50, ftLeft}, {30, 30, 0, 30, ftLeft},
               {40, 3, 40, 0, ftTop}};
  for (const auto& c : cases) {
    auto* line = new TfrxLineView(page);
    line->SetBounds(10, 10, c.W, c.H);
    line->Frame()->SetColor(clBlue);
    auto sheet = NewSheet(240, 80);
    line->Draw(sheet->Canvas(), 1, 1, 0, 0);
    EXPECT_EQ(line->Width(), c.NewW);
    EXPECT_EQ(line->Height(), c.NewH);
    EXPECT_EQ(line->Frame()->Typ(), TfrxFrameTypes{c.Side});
    const TRect ink = InkBounds(sheet.get(), TRect(0, 0, 240, 80));
    if (c.Side == ftTop) {
      EXPECT_EQ(ink.Bottom - ink.Top, 1);
      EXPECT_NEAR(ink.Right - ink.Left, c.NewW, 1);
    } else {
      EXPECT_EQ(ink.Right - ink.Left, 1);
      EXPECT_NEAR(ink.Bottom - ink.Top, c.NewH, 1);
    }
    delete line;
  }
}

TEST_F(LineAndPictureTest, ArrowHeads) {
  TfrxLineView line(page);
  line.SetupDrawArea(nullptr, 1, 1, 0, 0);
  // Diagonal: the base's centre lies the arrow's length back along the line, its corners the
  // arrow's width either side of it.
  auto b = line.ArrowBase(0, 0, 100, 100);
  const Extended cx = (b.X1 + b.X2) / 2, cy = (b.Y1 + b.Y2) / 2;
  EXPECT_NEAR(double(std::hypot(100 - cx, 100 - cy)), 20, 1e-6);
  EXPECT_NEAR(double(cx), double(cy), 1e-6);
  EXPECT_NEAR(double(std::hypot(b.X1 - b.X2, b.Y1 - b.Y2)), 10, 1e-6);
  // Pointing the other way, the base lies on the other side of the tip.
  b = line.ArrowBase(100, 100, 0, 0);
  EXPECT_NEAR(double((b.X1 + b.X2) / 2), 20 / std::sqrt(2.0), 1e-6);
  // Horizontal.
  b = line.ArrowBase(0, 50, 100, 50);
  EXPECT_NEAR(double(b.X1), 80, 1e-6);
  EXPECT_NEAR(double(b.Y1), 45, 1e-6);
  EXPECT_NEAR(double(b.Y2), 55, 1e-6);
  // Nearly vertical lines get a horizontal base, also when drawn upwards.
  b = line.ArrowBase(0, 0, 5, 100);
  EXPECT_EQ(b.Y1, 80);
  EXPECT_EQ(b.Y2, 80);
  EXPECT_EQ(b.X1, 0);
  EXPECT_EQ(b.X2, 10);
  b = line.ArrowBase(0, 100, 0, 0);
  EXPECT_EQ(b.Y1, 20);
  // At scale 2 the head doubles.
  line.SetupDrawArea(nullptr, 2, 2, 0, 0);
  b = line.ArrowBase(0, 50, 200, 50);
  EXPECT_NEAR(double(b.X1), 160, 1e-6);
  EXPECT_NEAR(double(b.Y2 - b.Y1), 20, 1e-6);
}

TEST_F(LineAndPictureTest, DiagonalLinesAndTheirArrows) {
  auto* line = new TfrxLineView(page);
  line->SetBounds(10, 10, 100, 100);
  line->SetDiagonal(true);
  line->SetArrowEnd(true);
  line->SetArrowSolid(true);
  line->Frame()->SetColor(clRed);
  auto sheet = NewSheet(140, 140);
  line->Draw(sheet->Canvas(), 1, 1, 0, 0);
  EXPECT_EQ(line->Width(), 100);  // a diagonal keeps its size
  // The filled head: its base's centre 20 back from the tip.
  const Extended d = 20 / std::sqrt(2.0);
  EXPECT_EQ(PixelAt(sheet.get(), Integer(110 - d / 2), Integer(110 - d / 2)), clRed);
  // Beside the line, inside the head.
  EXPECT_EQ(PixelAt(sheet.get(), 101, 98), clRed);
  EXPECT_EQ(PixelAt(sheet.get(), 98, 101), clRed);
  EXPECT_EQ(PixelAt(sheet.get(), 70, 67), clWhite);
  EXPECT_EQ(PixelAt(sheet.get(), 10 + 30, 10 + 30), clRed);
  SavePng(sheet.get(), OutputPath("diagonal-line"));
  // Without a frame colour nothing is drawn, not even the arrows.
  line->Frame()->SetColor(clNone);
  auto empty = NewSheet(140, 140);
  line->Draw(empty->Canvas(), 1, 1, 0, 0);
  EXPECT_EQ(InkBounds(empty.get(), TRect(0, 0, 140, 140)), TRect(0, 0, 0, 0));
}

// The heads of a straight line are drawn with the line's own pen, whatever pen the canvas held
// before: a red rule gets red heads, open ones as wide as the rule.
TEST_F(LineAndPictureTest, ArrowHeadsOfAStraightLineTakeItsColour) {
  for (const bool Solid : {false, true}) {
    SCOPED_TRACE(Solid ? "solid" : "open");
    auto* line = new TfrxLineView(page);
    line->SetBounds(10, 40, 100, 0);
    line->SetArrowStart(true);
    line->SetArrowEnd(true);
    line->SetArrowSolid(Solid);
    line->Frame()->SetColor(clRed);
    line->Frame()->SetWidth(2);
    auto sheet = NewSheet(120, 80);
    sheet->Canvas()->Pen()->SetColor(clBlack);
    sheet->Canvas()->Pen()->SetWidth(1);
    line->Draw(sheet->Canvas(), 1, 1, 0, 0);
    SavePng(sheet.get(), OutputPath(Solid ? "straight-line-solid-heads" : "straight-line-open-heads"));
    // Both heads reach 5 pixels above and below the rule, 20 pixels back from their tips.
    const TRect ink = InkBounds(sheet.get(), TRect(0, 0, 120, 80));
    EXPECT_LE(ink.Top, 36);
    EXPECT_GE(ink.Bottom, 45);
    EXPECT_TRUE(HasColour(sheet.get(), TRect(88, 34, 100, 39), clRed));
    EXPECT_TRUE(HasColour(sheet.get(), TRect(20, 34, 32, 39), clRed));
    EXPECT_FALSE(HasColour(sheet.get(), TRect(0, 0, 120, 80), clBlack));
    delete line;
  }
}

TEST(LineDesignTest, FlagsChooseTheKind) {
  EnsureModelUnits();
  const struct {
    Word Flags;
    bool Diagonal, End, Start;
  } cases[] = {{0, false, false, false}, {1, true, false, false}, {2, true, true, false},
               {3, true, false, true}, {4, true, true, true}};
  for (const auto& c : cases) {
    std::unique_ptr<TfrxLineView> l(TfrxLineView::DesignCreate(nullptr, c.Flags));
    EXPECT_TRUE(l->IsDesigning());
    EXPECT_EQ(l->Diagonal(), c.Diagonal) << c.Flags;
    EXPECT_EQ(l->ArrowEnd(), c.End) << c.Flags;
    EXPECT_EQ(l->ArrowStart(), c.Start) << c.Flags;
  }
}

// ---------------------------------------------------------------------------------------------
// Pictures

std::unique_ptr<TBitmap> Solid(Integer W, Integer H, TColor C) {
  auto b = NewSheet(W, H);
  b->Canvas()->Brush()->SetColor(C);
  b->Canvas()->FillRect(TRect(0, 0, W, H));
  return b;
}

std::string BytesOfGraphic(TGraphic* G) {
  TMemoryStream ms;
  G->SaveToStream(&ms);
  return ModelFixtures::BytesOf(ms);
}

std::string PngBytes(Integer W, Integer H, TColor C) {
  TPngImage png;
  auto b = Solid(W, H, C);
  png.Assign(b.get());
  return BytesOfGraphic(&png);
}

std::string Wrapped(const std::string& Bytes, Cardinal Length) {
  std::string head = {'\x01', '\x00', '\x00', '\x01'};
  for (int i = 0; i < 4; ++i) head += char((Length >> (8 * i)) & 0xFF);
  return head + Bytes;
}

TEST_F(LineAndPictureTest, PicturesAreToldByTheirBytes) {
  auto bmp = Solid(4, 3, clRed);
  TJPEGImage jpeg;
  jpeg.Assign(bmp.get());
  TMetafile mf;
  {
    TMetafileCanvas c(&mf, nullptr);
    c.Rectangle(0, 0, 10, 10);
  }
  const std::string png = PngBytes(5, 2, clRed);
  // An icon file holding one PNG image.
  std::string ico = {0, 0, 1, 0, 1, 0, 5, 2, 0, 0, 1, 0, 32, 0};
  for (int i = 0; i < 4; ++i) ico += char((png.size() >> (8 * i)) & 0xFF);
  ico += std::string{22, 0, 0, 0} + png;
  const struct {
    const char* Name;
    std::string Bytes;
    TClass Class;
  } cases[] = {
      {"bitmap", BytesOfGraphic(bmp.get()), TBitmap::StaticClass()},
      {"jpeg", BytesOfGraphic(&jpeg), TJPEGImage::StaticClass()},
      {"png", png, TPngImage::StaticClass()},
      {"metafile", BytesOfGraphic(&mf), TMetafile::StaticClass()},
      {"icon", ico, TIcon::StaticClass()},
      {"wrapped png", Wrapped(png, Cardinal(png.size())), TPngImage::StaticClass()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TfrxPictureView view(page);
    auto s = ModelFixtures::StreamOf(c.Bytes);
    EXPECT_EQ(view.LoadPictureFromStream(s.get(), true), 0);
    ASSERT_NE(view.Picture()->Graphic(), nullptr);
    EXPECT_EQ(view.Picture()->Graphic()->ClassType(), c.Class);
  }
  // Data of no known kind clears the picture; so does a wrapper whose length is wrong (its
  // first bytes are then taken for the picture, and are none).
  for (const std::string& bad : {std::string("not a picture at all"), std::string(),
                                 Wrapped(png, Cardinal(png.size() + 1))}) {
    TfrxPictureView view(page);
    view.Picture()->SetBitmap(bmp.get());
    auto s = ModelFixtures::StreamOf(bad);
    EXPECT_EQ(view.LoadPictureFromStream(s.get(), true), Integer(0x80070057u));
    EXPECT_EQ(view.Picture()->Graphic(), nullptr);
  }
  // Reading from where the stream stands.
  TfrxPictureView view(page);
  auto s = ModelFixtures::StreamOf("junk" + png);
  s->SetPosition(4);
  EXPECT_EQ(view.LoadPictureFromStream(s.get(), false), 0);
  EXPECT_EQ(view.Picture()->Width(), 5);
}

class TValueReport : public TfrxReport {
 public:
  TValueReport() : TfrxReport(nullptr) {}
  Variant Calc(const String& Expr) override {
    auto it = Values.find(Expr);
    if (it == Values.end()) throw EVariantError(u"Unknown " + Expr);
    return it->second;
  }
  std::map<String, Variant> Values;
};

TEST_F(LineAndPictureTest, FileLinks) {
  TestSupport::TempDir dir;
  const std::string png = PngBytes(6, 4, clBlue);
  auto write = [&](const std::string& Name, const std::string& Bytes) {
    const std::string path = (dir / Name).string();
    ModelFixtures::WriteBytes(path, Bytes);
    return FromUtf8(path);
  };
  const String good = write("logo.png", png);
  const String misnamed = write("logo.jpg", png);  // the extension lies
  const String unknown = write("logo.dat", png);   // an extension no format has
  const String broken = write("broken.png", "\x89PNG\r\n\x1a\n broken");
  const String garbage = write("garbage.bmp", "plain words");
  TValueReport r;
  auto* p = new TfrxReportPage(&r);
  auto* view = new TfrxPictureView(p);
  view->SetName(u"Logo");
  for (const String& f : {good, misnamed, unknown}) {
    view->SetFileLink(f);
    view->GetData();
    ASSERT_NE(view->Picture()->Graphic(), nullptr) << UTF8Encode(f);
    EXPECT_EQ(view->Picture()->Width(), 6);
  }
  EXPECT_EQ(r.Errors()->Count(), 0);
  // Brackets in the link are expanded.
  r.Values[u"Folder"] = FromUtf8(dir.path().string());
  view->SetFileLink(u"[Folder]/logo.png");
  view->GetData();
  EXPECT_EQ(view->Picture()->Width(), 6);
  // A file that cannot be read leaves the view empty and says so in Errors.
  for (const String& f : {broken, garbage}) {
    view->Picture()->SetBitmap(Solid(2, 2, clRed).get());
    view->SetFileLink(f);
    EXPECT_NO_THROW(view->GetData());
    EXPECT_EQ(view->Picture()->Graphic(), nullptr);
  }
  ASSERT_EQ(r.Errors()->Count(), 2);
  EXPECT_NE(r.Errors()->Strings(0).find(u"Logo"), String::npos);
  EXPECT_NE(r.Errors()->Text().find(u"broken.png"), String::npos);
  // A missing file clears the picture, quietly.
  view->Picture()->SetBitmap(Solid(2, 2, clRed).get());
  view->SetFileLink(write("x", "") + u".missing");
  view->GetData();
  EXPECT_EQ(view->Picture()->Graphic(), nullptr);
  EXPECT_EQ(r.Errors()->Count(), 2);
}

TEST_F(LineAndPictureTest, FittingIntoTheObject) {
  auto picture = Solid(100, 50, clRed);
  auto draw = [&](bool Stretched, bool Center, Integer W, Integer H) {
    auto* view = new TfrxPictureView(page);
    view->SetBounds(0, 0, W, H);
    view->Picture()->SetBitmap(picture.get());
    view->SetStretched(Stretched);
    view->SetCenter(Center);
    view->SetColor(clNone);
    auto sheet = NewSheet(260, 260);
    view->Draw(sheet->Canvas(), 1, 1, 0, 0);
    delete view;
    return InkBounds(sheet.get(), TRect(0, 0, 260, 260));
  };
  EXPECT_EQ(draw(true, false, 200, 200), TRect(0, 0, 200, 100));
  EXPECT_EQ(draw(true, true, 200, 200), TRect(0, 50, 200, 150));
  EXPECT_EQ(draw(false, false, 60, 30), TRect(0, 0, 60, 30));  // cut to the object
  EXPECT_EQ(draw(false, true, 200, 100), TRect(50, 25, 150, 75));
  // Transparent: the picture's pixels of the transparent colour leave the page as it was.
  auto twoColours = Solid(20, 10, clRed);
  twoColours->Canvas()->Brush()->SetColor(clBlue);
  twoColours->Canvas()->FillRect(TRect(0, 0, 10, 10));
  auto* view = new TfrxPictureView(page);
  view->SetBounds(0, 0, 20, 10);
  view->Picture()->SetBitmap(twoColours.get());
  view->SetTransparent(true);
  view->SetTransparentColor(clRed);
  EXPECT_EQ(view->Color(), clNone);
  auto sheet = NewSheet(40, 20);
  sheet->Canvas()->Brush()->SetColor(clYellow);
  sheet->Canvas()->FillRect(TRect(0, 0, 40, 20));
  view->Draw(sheet->Canvas(), 1, 1, 0, 0);
  EXPECT_EQ(PixelAt(sheet.get(), 5, 5), clBlue);
  EXPECT_EQ(PixelAt(sheet.get(), 15, 5), clYellow);
}

// Prepared pages that number the pictures they are given.
class TCountingPages : public TfrxCustomPreviewPages {
 public:
  explicit TCountingPages(TfrxReport* R) : TfrxCustomPreviewPages(R) {}
  void AddPicture(TfrxPictureView* Picture) override { Picture->SetImageIndex(++Count); }
  Integer Count = 0;
};

TEST_F(LineAndPictureTest, DifferenceTextAndPictureCache) {
  // A report of its own, made while the page store is one that numbers pictures.
  TCountingPages* pages = nullptr;
  const TfrxEngineFactory oldEngine = EngineFactory();
  const TfrxPreviewPagesFactory oldPages = PreviewPagesFactory();
  SetEngineFactories(oldEngine, [&pages](TfrxReport* R) {
    auto p = std::make_unique<TCountingPages>(R);
    pages = p.get();
    return std::unique_ptr<TfrxCustomPreviewPages>(std::move(p));
  });
  TfrxReport counted(nullptr);
  SetEngineFactories(oldEngine, oldPages);
  ASSERT_NE(pages, nullptr);
  auto* countedPage = new TfrxReportPage(&counted);
  auto* source = new TfrxPictureView(countedPage);
  auto* copy = new TfrxPictureView(countedPage);
  EXPECT_EQ(copy->Diff(source), u"  ImageIndex=\"0\"");
  copy->Picture()->SetBitmap(Solid(3, 3, clRed).get());
  copy->SetTransparent(true);
  copy->SetTransparentColor(clRed);
  const String d = copy->Diff(source);
  EXPECT_NE(d.find(u"ImageIndex=\"1\""), String::npos);
  EXPECT_NE(d.find(u"Transparent=\"1\""), String::npos);
  EXPECT_NE(d.find(u"TransparentColor=\"255\""), String::npos);
  // Unchanged, it stays in the cache where it is.
  copy->Diff(source);
  EXPECT_EQ(pages->Count, 1);
}

}  // namespace
