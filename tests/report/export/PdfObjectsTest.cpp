// Drawing of report views into page content: colours and dash patterns, frames, memo text
// placement (alignment, character spacing, rotation, drop shadows), lines with arrow heads,
// shapes, views drawn as pictures, the page background, and links inside and outside the
// document.
#include <limits>
#include <regex>
#include <string>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Formatting.h"
#include "report/model/document/PictureView.h"
#include "tests/report/export/PdfFixtures.h"

using namespace FrxAlign;

using namespace PdfFixtures;

namespace {

// A report of Pages pages, each with one band at the top of the page holding what Setup puts
// there; margins 0, so view pixels convert to points by 0.75 alone.
struct TViewsReport {
  std::unique_ptr<TfrxReport> Report;
  TfrxReportPage* Page = nullptr;
  TfrxBand* Band = nullptr;

  explicit TViewsReport(const std::function<void(TfrxBand*)>& Setup, Integer Pages = 1, TColor PageColor = clNone) {
    EnsureUnits();
    Report = std::make_unique<TfrxReport>(nullptr);
    Report->EngineOptions()->SetNewSilentMode(simSilent);
    Page = new TfrxReportPage(Report.get());
    Page->SetName(u"Page1");
    Page->SetLeftMargin(0);
    Page->SetTopMargin(0);
    Page->SetRightMargin(0);
    Page->SetBottomMargin(0);
    Page->SetColor(PageColor);
    Band = new TfrxReportTitle(Page);
    Band->SetName(u"Band1");
    Band->SetBounds(0, 0, 700, 600);
    Setup(Band);
    auto* pages = static_cast<TfrxPreviewPages*>(Report->PreviewPages());
    pages->Initialize();
    pages->AddSourcePage(Page);
    pages->BeginPass();
    for (Integer p = 0; p < Pages; ++p) {
      pages->AddPage(Page);
      if (p == 0) pages->AddAnchor(u"total");
      pages->AddObject(Band);
    }
    pages->Finish();
  }

  // The whole file; Content gets the first page's content.
  std::string Export(std::string* Content = nullptr, const std::function<void(TfrxPDFExport&)>& Options = {}) {
    TfrxPDFExport f(nullptr);
    f.SetCompressed(false);
    if (Options) Options(f);
    const std::string pdf = ExportToBytes(Report.get(), f);
    if (Content) {
      const auto streams = ContentStreams(pdf);
      *Content = streams.empty() ? std::string() : streams[0];
    }
    return pdf;
  }
};

TfrxMemoView* AddMemo(TfrxBand* Band, const String& Text, Extended L, Extended T, Extended W, Extended H) {
  auto* m = new TfrxMemoView(Band);
  m->SetName(u"Memo" + IntToStr(Band->Objects()->Count()));
  m->SetBounds(L, T, W, H);
  m->SetText(Text);
  m->Font()->SetName(u"Arial");
  m->Font()->SetSize(10);
  return m;
}

// The x of the first "x y Td" of the content.
double FirstTdX(const std::string& Content) {
  std::smatch m;
  if (!std::regex_search(Content, m, std::regex("BT\r\n(-?[0-9.]+) (-?[0-9.]+) Td"))) return -1;
  return std::stod(m[1]);
}

Integer Count(const std::string& S, const std::string& What) {
  Integer n = 0;
  for (size_t p = S.find(What); p != std::string::npos; p = S.find(What, p + 1)) ++n;
  return n;
}

}  // namespace

// Rounding at the last kept digit (halves away from zero, also where halves-to-even would go
// the other way), values that round to zero and lose their sign, the largest written values and
// those beyond them, which are written as zero.
TEST(PdfObjects, NumberTextsAtTheEdges) {
  const struct {
    long double V;
    const char* Text;
  } numbers[] = {{-0.0L, "0.00"},
                 {0.004999L, "0.00"},
                 {-0.004999L, "0.00"},
                 {0.005L, "0.01"},
                 {-0.005L, "-0.01"},
                 {0.125L, "0.13"},
                 {-0.125L, "-0.13"},
                 {0.375L, "0.38"},
                 {-0.375L, "-0.38"},
                 {2.675L, "2.68"},
                 {0.995L, "1.00"},
                 {-9.995L, "-10.00"},
                 {99.995L, "100.00"},
                 {999.996L, "1000.00"},
                 {1 / 3.0L, "0.33"},
                 {-2 / 3.0L, "-0.67"},
                 {0.5L, "0.50"},
                 {7, "7.00"},
                 {-1234567.891L, "-1234567.89"},
                 {12345678.904999L, "12345678.90"},
                 {1e-20L, "0.00"},
                 {-1e-300L, "0.00"},
                 {1e16L, "10000000000000000.00"},
                 {-1e16L, "-10000000000000000.00"},
                 {9999999999999999.99L, "9999999999999999.99"},
                 {1.5e16L, "0.00"},
                 {1e300L, "0.00"},
                 {std::numeric_limits<long double>::infinity(), "0.00"},
                 {-std::numeric_limits<long double>::infinity(), "0.00"},
                 {std::numeric_limits<long double>::quiet_NaN(), "0.00"}};
  for (const auto& n : numbers) {
    char buf[32];
    const char* end = PutPDFNumber(buf, n.V);
    EXPECT_EQ(std::string(static_cast<const char*>(buf), end), n.Text) << double(n.V);
    EXPECT_EQ(AnsiOf(PDFNumber(n.V)), n.Text) << double(n.V);
  }
}

TEST(PdfObjects, NumbersColoursAndDashes) {
  const struct {
    long double V;
    const char16_t* Text;
  } numbers[] = {{0, u"0.00"}, {595.2755L, u"595.28"}, {-3.5L, u"-3.50"}, {-0.001L, u"0.00"}, {12, u"12.00"}};
  for (const auto& n : numbers) EXPECT_EQ(PDFNumber(n.V), n.Text);
  const struct {
    Integer C;
    const char16_t* Text;
  } components[] = {{0, u"0"}, {255, u"1"}, {128, u"0.50"}, {20, u"0.07"}, {1, u"0.00"}};
  for (const auto& c : components) EXPECT_EQ(PDFColorComponent(c.C), c.Text) << c.C;
  TfrxPDFExport f(nullptr);
  EXPECT_EQ(f.GetPDFColor(clBlack), u"0 0 0");
  EXPECT_EQ(f.GetPDFColor(clWhite), u"1 1 1");
  EXPECT_EQ(f.GetPDFColor(TColor(0x0080FF)), u"1.00 0.50 0.00");
  EXPECT_EQ(f.GetPDFColor(TColor(0x0080FF)), u"1.00 0.50 0.00");  // from the cache
  const struct {
    TfrxFrameStyle Style;
    const char16_t* Text;
  } dashes[] = {{fsSolid, u"[] 0 d"},
                {fsDash, u"[6.00 ] 0 d"},
                {fsDot, u"[2.00 6.00 ] 0 d"},
                {fsDashDot, u"[6.00 6.00 2.00 6.00 ] 0 d"},
                {fsDashDotDot, u"[6.00 6.00 2.00 6.00 2.00 6.00 ] 0 d"},
                {fsDouble, u"[] 0 d"},
                {fsSquare, u"[] 0 d"}};
  for (const auto& d : dashes) EXPECT_EQ(PDFDashPattern(d.Style, 1), d.Text);
  EXPECT_EQ(PDFDashPattern(fsDash, 2), u"[12.00 ] 0 d");
}

TEST(PdfObjects, FramesAreStrokedTopRightBottomLeft) {
  TViewsReport r([](TfrxBand* b) {
    TfrxMemoView* m = AddMemo(b, u"x", 100, 100, 200, 40);
    m->Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
    m->Frame()->SetColor(clRed);
    m->Frame()->SetWidth(2);
    m->Frame()->LeftLine()->SetStyle(fsDot);
  });
  std::string content;
  r.Export(&content);
  // Colour, width and dash are written where they change, not again for each side.
  const std::string expected =
      "1.00 0.00 0.00 RG\r\n"
      "1.50 w\r\n75.00 767.25 m\r\n225.00 767.25 l\r\nS\r\n"
      "225.00 767.25 m\r\n225.00 737.25 l\r\nS\r\n"
      "75.00 737.25 m\r\n225.00 737.25 l\r\nS\r\n"
      "[4.00 12.00 ] 0 d\r\n75.00 767.25 m\r\n75.00 737.25 l\r\nS\r\n";
  EXPECT_NE(content.find(expected), std::string::npos) << content;
}

TEST(PdfObjects, FramesOfFourEqualSidesAreOneRectangle) {
  TViewsReport r([](TfrxBand* b) {
    for (int k = 0; k < 3; ++k) {
      TfrxMemoView* m = AddMemo(b, u"x", 100, 100 + 40 * k, 200, 40);
      m->Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
      m->Frame()->SetColor(clRed);
      m->Frame()->SetWidth(2);
    }
  });
  std::string content;
  r.Export(&content);
  EXPECT_NE(content.find("1.00 0.00 0.00 RG\r\n1.50 w\r\n75.00 737.25 150.00 30.00 re\r\nS\r\n"), std::string::npos)
      << content;
  // The next frames of the same look set nothing again (the text before them needs no clip).
  EXPECT_NE(content.find("ET\r\n75.00 707.25 150.00 30.00 re\r\nS\r\n"), std::string::npos) << content;
  EXPECT_EQ(Count(content, " RG\r\n"), 1);
  EXPECT_EQ(Count(content, " w\r\n"), 1);
  EXPECT_EQ(Count(content, " m\r\n"), 0);
}

// Cells side by side share a side: it is stroked once, unless something painted since would
// lie over the first stroke (the next cell's fill) or its look differs.
TEST(PdfObjects, ASideTwoFramesShareIsStrokedOnceWhenNothingCoversIt) {
  const std::string shared = "150.00 767.25 m\r\n150.00 737.25 l\r\nS\r\n";
  const struct {
    TColor SecondFill, SecondFrame;
    Integer Strokes;
  } cases[] = {{clNone, clBlack, 1}, {clYellow, clBlack, 2}, {clNone, clRed, 2}};
  for (const auto& c : cases) {
    TViewsReport r([&](TfrxBand* b) {
      for (int k = 0; k < 2; ++k) {
        TfrxMemoView* m = AddMemo(b, u"x", 100 + 100 * k, 100, 100, 40);
        m->Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftRight});
        m->Frame()->SetColor(k ? c.SecondFrame : clBlack);
        if (k) m->SetColor(c.SecondFill);
      }
    });
    std::string content;
    r.Export(&content);
    EXPECT_EQ(Count(content, shared), c.Strokes) << content;
    EXPECT_EQ(Count(content, " m\r\n"), 4 - (2 - c.Strokes)) << content;
  }
}

TEST(PdfObjects, TextPlacementFollowsAlignmentSpacingAndShadow) {
  // x of the text of a memo at 100 px with GapX 2 and a 10 point font: 100 + 2 + 0.1 + 1 px.
  const double left = (100 + 2 + 0.1 + 1) * 0.75;
  std::string content;
  TViewsReport plain([](TfrxBand* b) { AddMemo(b, u"Total", 100, 100, 200, 20)->SetCharSpacing(2); });
  plain.Export(&content);
  EXPECT_NEAR(FirstTdX(content), left, 0.006);
  EXPECT_NE(content.find("1.50 Tc\r\n"), std::string::npos);

  double rightX[2];
  for (int spacing = 0; spacing < 2; ++spacing) {
    TViewsReport right([&](TfrxBand* b) {
      TfrxMemoView* m = AddMemo(b, u"Total", 100, 100, 200, 20);
      m->SetHAlign(haRight);
      m->SetCharSpacing(spacing ? 2 : 0);
    });
    right.Export(&content);
    rightX[spacing] = FirstTdX(content);
  }
  // Spaced text is wider, so it starts further left, but less so by the 1.50 points it is
  // moved right: five letters with four gaps of 2 px make it 6 points wider in all.
  EXPECT_GT(rightX[0] - rightX[1], 0);
  EXPECT_LT(rightX[0] - rightX[1], 10 * 0.75 - 1.5 + 0.8);

  // A centred memo with a 4 pixel shadow is centred in a box 4 pixels narrower, shown or not.
  double centred[2];
  for (int shadow = 0; shadow < 2; ++shadow) {
    TViewsReport c([&](TfrxBand* b) {
      TfrxMemoView* m = AddMemo(b, u"Total", 100, 100, 200, 20);
      m->SetHAlign(haCenter);
      m->Frame()->SetDropShadow(shadow != 0);
    });
    c.Export(&content);
    centred[shadow] = FirstTdX(content);
    if (shadow) {
      // The shadow: two strips in its colour.
      EXPECT_NE(content.find("222.00 752.25 3.00 12.00 re\r\nB\r\n"), std::string::npos) << content;
      EXPECT_EQ(Count(content, " re\r\nB\r\n"), 2);
    }
  }
  EXPECT_EQ(centred[0], centred[1]);
  TViewsReport wide([&](TfrxBand* b) {
    TfrxMemoView* m = AddMemo(b, u"Total", 100, 100, 196, 20);
    m->SetHAlign(haCenter);
    m->Frame()->SetShadowWidth(0);
  });
  wide.Export(&content);
  EXPECT_NEAR(FirstTdX(content), centred[0], 0.006);
}

// A memo's lines measured and shaped once serve memos alike (same text, font, size and options)
// wherever they stand: the pages drawn from them are the pages drawn from a fresh layout, a memo
// moved draws its lines moved as much, and a narrower or otherwise aligned one is laid out anew.
TEST(PdfObjects, MemosAlikeAreDrawnAlikeWhereverTheyStand) {
  const String text = u"فاکتور فروش شماره 1403-125 برای Invoice Manager";
  TViewsReport r(
      [&](TfrxBand* b) {
        const struct {
          Extended L, T, W;
          TfrxHAlign Align;
        } memos[] = {{100, 100, 200, haRight}, {300.5, 200, 200, haRight}, {100, 300, 90, haRight},
                     {100, 420, 200, haCenter}};
        for (const auto& m : memos) {
          TfrxMemoView* memo = AddMemo(b, text, m.L, m.T, m.W, 90);
          memo->SetHAlign(m.Align);
          memo->SetRTLReading(true);
          memo->SetWordWrap(true);
        }
      },
      4);
  const auto pages = ContentStreams(r.Export());
  ASSERT_EQ(pages.size(), 4u);
  for (size_t p = 1; p < pages.size(); ++p) EXPECT_EQ(pages[p], pages[0]) << "page " << p + 1;
  // Each text line's start, memo by memo (by the tops: 100, 200, 300 and 420 pixels).
  std::vector<std::pair<double, double>> starts;
  const std::regex td("BT\r\n(-?[0-9.]+) (-?[0-9.]+) Td");
  for (auto it = std::sregex_iterator(pages[0].begin(), pages[0].end(), td); it != std::sregex_iterator(); ++it)
    starts.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
  auto linesOf = [&](double Top) {
    std::vector<std::pair<double, double>> lines;
    for (const auto& s : starts)
      if (s.second <= 842.25 - Top * 0.75 && s.second > 842.25 - (Top + 90) * 0.75) lines.push_back(s);
    return lines;
  };
  const auto first = linesOf(100), moved = linesOf(200), narrow = linesOf(300), centred = linesOf(420);
  ASSERT_FALSE(first.empty());
  ASSERT_EQ(moved.size(), first.size());
  for (size_t k = 0; k < first.size(); ++k) {
    EXPECT_NEAR(moved[k].first - first[k].first, 200.5 * 0.75, 0.011);
    EXPECT_NEAR(first[k].second - moved[k].second, 100 * 0.75, 0.011);
  }
  EXPECT_GT(narrow.size(), first.size());
  ASSERT_EQ(centred.size(), first.size());
  EXPECT_LT(centred[0].first, first[0].first);
}

TEST(PdfObjects, RotatedTextTurnsAboutTheCentreOfItsBox) {
  TViewsReport r([](TfrxBand* b) { AddMemo(b, u"Side", 100, 100, 40, 200)->SetRotation(90); });
  std::string content;
  r.Export(&content);
  // Centre (120, 200) px = (90, 692.25) pt on a page of 842.25 pt.
  EXPECT_NE(content.find("0.00 1.00 -1.00 0.00 90.00 692.25 cm\r\n"), std::string::npos) << content;
}

TEST(PdfObjects, LinesWithSolidArrowsAtBothEnds) {
  TViewsReport r([](TfrxBand* b) {
    auto* l = new TfrxLineView(b);
    l->SetName(u"Line1");
    l->SetBounds(100, 100, 200, 0);
    l->SetArrowStart(true);
    l->SetArrowEnd(true);
    l->SetArrowSolid(true);
  });
  std::string content;
  r.Export(&content);
  EXPECT_NE(content.find("75.00 767.25 m\r\n225.00 767.25 l\r\nS\r\n"), std::string::npos) << content;
  EXPECT_EQ(Count(content, "1 j\r\n"), 2);
  EXPECT_EQ(Count(content, "\r\nb\r\n"), 2);
  // The first head's tip is the start point, its base ArrowLength (20 px = 15 pt) further on.
  EXPECT_NE(content.find("90.00 763.50 m\r\n75.00 767.25 l\r\n90.00 771.00 l\r\n"), std::string::npos) << content;
}

TEST(PdfObjects, ShapesAreVectorPaths) {
  const struct {
    TfrxShapeKind Kind;
    const char* Expect;
  } cases[] = {
      {skRectangle, "0.75 w\r\n75.00 767.25 75.00 37.50 re\r\nS\r\n"},
      {skEllipse, "150.00 786.00 m\r\n"},
      {skTriangle, "112.50 804.75 m\r\n150.00 767.25 l\r\n75.00 767.25 l\r\n112.50 804.75 l\r\nS\r\n"},
      {skDiamond, "112.50 804.75 m\r\n150.00 786.00 l\r\n112.50 767.25 l\r\n75.00 786.00 l\r\n112.50 804.75 l\r\nS\r\n"},
      {skDiagonal1, "75.00 767.25 m\r\n150.00 804.75 l\r\nS\r\n"},
      {skDiagonal2, "75.00 804.75 m\r\n150.00 767.25 l\r\nS\r\n"},
      {skRoundRectangle, "80.61 767.25 m\r\n144.39 767.25 l\r\n147.19 767.25 150.00 770.06 150.00 772.86 c\r\n"},
  };
  for (const auto& c : cases) {
    TViewsReport r([&](TfrxBand* b) {
      auto* s = new TfrxShapeView(b);
      s->SetName(u"Shape1");
      s->SetShape(c.Kind);
      s->SetBounds(100, 50, 100, 50);
    });
    std::string content;
    r.Export(&content);
    EXPECT_NE(content.find(c.Expect), std::string::npos) << int(c.Kind) << "\n" << content;
  }
}

TEST(PdfObjects, PicturesAndPatternedMemosAreImageObjectsWithVectorFrames) {
  TViewsReport r([](TfrxBand* b) {
    TfrxMemoView* m = AddMemo(b, u"hatched", 100, 100, 100, 30);
    m->SetBrushStyle(bsHorizontal);
    m->Frame()->SetTyp(TfrxFrameTypes{ftTop});
    TfrxMemoView* tags = AddMemo(b, u"<b>bold</b>", 100, 200, 100, 30);
    tags->SetAllowHTMLTags(true);
    TfrxMemoView* noTags = AddMemo(b, u"plain", 100, 300, 100, 30);
    noTags->SetAllowHTMLTags(true);
  });
  std::string content;
  const std::string pdf = r.Export(&content);
  // A memo with tags is drawn as a picture at three times its size, (100 + 1) x 3 by
  // (30 + 1) x 3; a patterned one at its own size. Each is an image object the page draws.
  EXPECT_EQ(Count(pdf, "/Subtype /Image /Width 303 /Height 93 /ColorSpace /DeviceRGB /BitsPerComponent 8 "), 1);
  EXPECT_EQ(Count(pdf, "/Subtype /Image /Width 101 /Height 31 "), 1);
  EXPECT_EQ(Count(pdf, "/Filter /DCTDecode"), 2);
  EXPECT_EQ(Count(content, " Do\r\n"), 2);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(content, m, std::regex("^q\r\n75\\.00 0 0 22\\.50 75\\.00 744\\.75 cm\r\n/(Im\\d+) Do\r\n")));
  EXPECT_NE(pdf.find("/XObject << /" + m[1].str() + " "), std::string::npos);
  EXPECT_NE(content.find(" Do\r\nQ\r\n0.75 w\r\n75.00 767.25 m\r\n"), std::string::npos);
  EXPECT_EQ(Count(content, "BT\r\n"), 1);  // only the memo without tags is text
  // Without the export's tag switch the tagged memo is text too.
  r.Export(&content, [](TfrxPDFExport& f) { f.SetHTMLTags(false); });
  EXPECT_EQ(Count(content, "BT\r\n"), 2);
}

// A view whose picture would pass the bitmap limit at its scale (three times its size for a
// memo) is drawn at the largest scale that fits instead of being left out, over its whole box.
TEST(PdfObjects, AViewTooWideForItsPictureIsDrawnAtAScaleThatFits) {
  TViewsReport r([](TfrxBand* b) {
    TfrxMemoView* wide = AddMemo(b, u"<b>wide</b>", 0, 100, 11000, 20);
    wide->SetAllowHTMLTags(true);
  });
  std::string content;
  const std::string pdf = r.Export(&content);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(pdf, m, std::regex("/Subtype /Image /Width (\\d+) /Height (\\d+) "))) << "no picture";
  const int w = std::stoi(m[1]), h = std::stoi(m[2]);
  EXPECT_LE(w, 30000);
  EXPECT_GT(w, 29000);
  EXPECT_NEAR(double(h) / w, 21.0 / 11001, 0.0005);
  EXPECT_EQ(Count(content, " Do\r\n"), 1);
  EXPECT_NE(content.find("q\r\n8250.00 0 0 15.00 "), std::string::npos) << content.substr(0, 200);
}

// A stored picture drawn alike on several pages is one image object; drawn otherwise (another
// fill behind it, centred, wider, with a shadow) it is an image of its own, and a picture of no
// known identity is told by its pixels. The pages are handed to the filter one by one.
TEST(PdfObjects, AStoredPictureIsRenderedOnceForEachWayItIsDrawn) {
  EnsureUnits();
  TfrxReportPage page(nullptr);
  page.SetLeftMargin(0);
  page.SetTopMargin(0);
  auto* band = new TfrxReportTitle(&page);
  band->SetBounds(0, 0, 700, 200);
  auto* logo = new TfrxPictureView(band);
  logo->SetBounds(10, 10, 60, 40);
  logo->SetStretched(false);
  TBitmap bitmap(20, 10);
  bitmap.Canvas()->Brush()->SetColor(clRed);
  bitmap.Canvas()->FillRect(TRect(0, 0, 20, 10));
  logo->Picture()->Assign(&bitmap);
  logo->SetPictureIdentity(7);
  // Page by page: as first drawn, a blue fill, centred, wider, with a shadow, as first drawn
  // again, and so with its identity unknown.
  const std::vector<std::function<void()>> changes = {
      [] {},
      [&] { logo->SetColor(clBlue); },
      [&] { logo->SetColor(clWhite), logo->SetCenter(true); },
      [&] { logo->SetCenter(false), logo->SetWidth(80); },
      [&] { logo->SetWidth(60), logo->Frame()->SetDropShadow(true); },
      [&] { logo->Frame()->SetDropShadow(false); },
      [&] { logo->SetPictureIdentity(0); }};
  TMemoryStream out;
  TfrxPDFExport f(nullptr);
  f.SetCompressed(false);
  f.SetShowDialog(false);
  f.SetShowProgress(false);
  f.SetStream(&out);
  ASSERT_TRUE(f.Start());
  for (size_t i = 0; i < changes.size(); ++i) {
    changes[i]();
    f.StartPage(&page, Integer(i));
    f.ExportObject(logo);
    f.FinishPage(&page, Integer(i));
  }
  f.Finish();
  f.SetStream(nullptr);
  const std::string pdf(static_cast<const char*>(out.Memory()), size_t(out.Size()));
  EXPECT_EQ(Count(pdf, "/Subtype /Image "), 5);
  const auto contents = ContentStreams(pdf);
  ASSERT_EQ(contents.size(), changes.size());
  std::vector<std::string> drawn;
  for (const std::string& c : contents) {
    std::smatch m;
    ASSERT_TRUE(std::regex_search(c, m, std::regex("/(Im\\d+) Do"))) << c;
    drawn.push_back(m[1]);
  }
  EXPECT_EQ(drawn[5], drawn[0]);
  EXPECT_EQ(drawn[6], drawn[0]);
  for (size_t i = 0; i < 5; ++i)
    for (size_t k = i + 1; k < 5; ++k) EXPECT_NE(drawn[i], drawn[k]) << i << " " << k;
}

TEST(PdfObjects, PageBackgroundObjectOnlyWhenAskedFor) {
  TViewsReport colored([](TfrxBand* b) { AddMemo(b, u"x", 10, 10, 50, 20); }, 1, TColor(0x14FF00));
  std::string content;
  colored.Export(&content);
  // The page colour as a polygon over the page area (margins 0).
  EXPECT_EQ(content.rfind("0 w\r\n0 1 0.07 RG\r\n0 1 0.07 rg\r\n0.00 0.00 m\r\n", 0), 0u) << content.substr(0, 200);
  EXPECT_EQ(Count(content, " Do\r\n"), 0);
  colored.Export(&content, [](TfrxPDFExport& f) { f.SetBackground(true); });
  EXPECT_EQ(Count(content, " Do\r\n"), 1);
}

TEST(PdfObjects, LinksInsideTheDocumentAndOut) {
  TViewsReport r(
      [](TfrxBand* b) {
        AddMemo(b, u"to page 3", 10, 10, 100, 20)->SetURL(u"@3");
        AddMemo(b, u"to the total", 10, 40, 100, 20)->SetURL(u"#total");
        AddMemo(b, u"nowhere", 10, 70, 100, 20)->SetURL(u"#missing");
        AddMemo(b, u"bad page", 10, 100, 100, 20)->SetURL(u"@x");
        AddMemo(b, u"site", 10, 130, 100, 20)->SetURL(u"http://example.ir/فاکتور?a=(1)\\b");
      },
      3);
  const std::string pdf = r.Export();
  // Per page: two links inside the document and one out.
  EXPECT_EQ(Count(pdf, "/Subtype /Link\r\n"), 9);
  EXPECT_EQ(Count(pdf, "/Dest /L"), 6);
  EXPECT_NE(pdf.find("/URI (http://example.ir/%D9%81%D8%A7%DA%A9%D8%AA%D9%88%D8%B1?a=\\(1\\)\\\\b)\r\n"),
            std::string::npos);
  // The destinations name page objects: "@3" the third page, "#total" the first at its anchor.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(pdf, m, std::regex("/Kids \\[(\\d+) 0 R (\\d+) 0 R (\\d+) 0 R \\]")));
  EXPECT_NE(pdf.find("/L1 [" + m[3].str() + " 0 R /XYZ null 842.25 null]"), std::string::npos);
  EXPECT_NE(pdf.find("/L2 [" + m[1].str() + " 0 R /XYZ null "), std::string::npos);
  EXPECT_NE(pdf.find("/Dests "), std::string::npos);
}

TEST(PdfObjects, UnderlinesAreSolidAfterADashedShape) {
  TViewsReport r([](TfrxBand* b) {
    auto* s = new TfrxShapeView(b);
    s->SetName(u"Dashed");
    s->SetBounds(10, 10, 50, 50);
    s->Frame()->SetStyle(fsDash);
    TfrxMemoView* m = AddMemo(b, u"under", 100, 100, 100, 20);
    m->Font()->SetStyle(TFontStyles{fsUnderline, fsStrikeOut});
  });
  std::string content;
  r.Export(&content);
  EXPECT_NE(content.find("[6.00 ] 0 d\r\n"), std::string::npos);
  // The underline sets a solid dash and its width; the strike-out after it keeps them.
  const size_t solid = content.find("ET\r\n[] 0 d\r\n0.80 w\r\n");
  ASSERT_NE(solid, std::string::npos) << content;
  EXPECT_EQ(content.rfind(" 0 d\r\n"), solid + 6) << content;
  EXPECT_EQ(Count(content, " w\r\n"), 2) << content;  // the shape's and the rules'
  EXPECT_EQ(Count(content, " l\r\nS\r\n"), 2) << content;
}
