// The export matrix: views stacked page below page, styles shared, shadows, rectangles and lines
// turned into framed objects, and the grid that Prepare builds (edges merged and split, empty
// rows removed, overlaps cut, transparent objects coloured, doubled frames removed), each grid
// checked against the invariants the exports rely on.
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/ui/controls/Forms.h"
#include "report/export/BitmapLimits.h"
#include "report/export/ExportMatrix.h"
#include "tests/report/export/PdfFixtures.h"

using namespace FrxAlign;

namespace {

// The fixture behind the matrix tests. The matrices are locals of the tests, while the memos fed
// to them belong to the fixture and outlive the matrices, so an object may go on referring to its
// view until the test ends.
class ExportMatrix : public ::testing::Test {
 protected:
  void SetUp() override { PdfFixtures::EnsureUnits(); }

  // A memo at the given bounds, kept alive for the test.
  TfrxMemoView* Memo(Extended L, Extended T, Extended W, Extended H, TColor Color = clNone,
                     const String& Text = u"") {
    // The memo has no parent, so its bounds are page coordinates as they stand. The default colour
    // clNone makes it transparent, which matters to the tests on colouring and area fill.
    auto m = std::make_unique<TfrxMemoView>(nullptr);
    m->SetBounds(L, T, W, H);
    m->SetColor(Color);
    if (!Text.empty()) m->Memo()->SetText(Text);
    Views.push_back(std::move(m));
    // The raw pointer stays good while more memos are added: growth of the vector moves the owning
    // pointers, not the memos they own.
    return static_cast<TfrxMemoView*>(Views.back().get());
  }

  // Owner of what Memo hands out; tests must not delete those pointers.
  std::vector<std::unique_ptr<TfrxView>> Views;
};

// Left, top, width and height, in the order SetBounds takes them; the last two are sizes, not
// right and bottom.
struct TRect4 {
  Extended L, T, W, H;
};

// Edges ascend, every cell names a confirmed placement lying over it, and every confirmed
// placement owns exactly its rectangle, which never reaches the last edge.
void ExpectInvariants(const TfrxIEMatrix& M) {
  // Neighbouring edges may be equal here, so the check is for ascending order and not for strictly
  // growing positions.
  for (Integer i = 1; i < M.Width(); ++i) EXPECT_LE(M.GetXPosById(i - 1), M.GetXPosById(i));
  for (Integer i = 1; i < M.Height(); ++i) EXPECT_LE(M.GetYPosById(i - 1), M.GetYPosById(i));
  for (Integer y = 0; y < M.Height(); ++y)
    for (Integer x = 0; x < M.Width(); ++x) {
      // A negative cell is empty; anything else is an index into the object list.
      const Integer i = M.GetCell(x, y);
      if (i < 0) continue;
      // A failed ASSERT leaves this helper, not the calling test. That is enough to keep IsPlaced
      // from being asked about an index outside the list.
      ASSERT_LT(i, M.GetObjectsCount());
      EXPECT_TRUE(M.IsPlaced(i)) << "cell " << x << "," << y;
    }
  for (Integer i = 0; i < M.GetObjectsCount(); ++i) {
    // Objects without a placement stay in the list, for example a memo that others cover wholly,
    // so they are passed over and not reported.
    if (!M.IsPlaced(i)) continue;
    Integer x, y, dx, dy;
    M.GetObjectPos(i, x, y, dx, dy);
    // Width and Height count edges, one more than the columns and rows between them. A lone memo
    // gives 2 by 2 with its only cell at 0,0, so x + dx may reach 1 but not 2.
    EXPECT_LE(x + dx, M.Width() - 1);
    EXPECT_LE(y + dy, M.Height() - 1);
    for (Integer cy = y; cy < y + dy; ++cy)
      for (Integer cx = x; cx < x + dx; ++cx) EXPECT_EQ(M.GetCell(cx, cy), i) << "object " << i;
  }
}

// How many distinct objects the cells show.
Integer ShownObjects(const TfrxIEMatrix& M) {
  // One flag per object in the list, so that an object spanning many cells counts once. The result
  // can be below GetObjectsCount, which also counts covered objects and the originals of cut ones.
  std::vector<bool> seen(size_t(M.GetObjectsCount()), false);
  Integer n = 0;
  for (Integer y = 0; y < M.Height(); ++y)
    for (Integer x = 0; x < M.Width(); ++x) {
      const Integer i = M.GetCell(x, y);
      if (i >= 0 && !seen[size_t(i)]) {
        seen[size_t(i)] = true;
        ++n;
      }
    }
  return n;
}

// An export filter that only fills a matrix, as the table-shaped exports do.
class TMatrixFilter : public TfrxCustomExportFilter {
 public:
  // With the dialog and the progress window off, Export runs through without waiting for a user.
  TMatrixFilter() : TfrxCustomExportFilter(nullptr) {
    SetShowDialog(false);
    SetShowProgress(false);
  }
  void ExportObject(TfrxComponent* Obj) override {
    // Components that are not views add nothing to the grid.
    if (auto* view = dynamic_cast<TfrxView*>(Obj)) Matrix.AddObject(view);
  }
  void FinishPage(TfrxReportPage* Page, Integer Index) override {
    // The page is added after its objects. AddPage closes the page at the lowest object so far,
    // and the objects of the next page are stacked below that line.
    Matrix.AddPage(Page->Orientation(), Page->Width(), Page->Height(), Page->LeftMargin(),
                   Page->TopMargin(), Page->RightMargin(), Page->BottomMargin(), Page->MirrorMargins(),
                   Index);
  }
  // Public, so that a test can call Prepare itself after the export and then read the grid.
  TfrxIEMatrix Matrix;
};

}  // namespace

TEST_F(ExportMatrix, PreparedReportBecomesOneGrid) {
  PdfFixtures::TInvoiceReport r;
  // Three pages of four rows each, which gives the twelve rows looked for below.
  r.Prepare(3, 4);
  TMatrixFilter f;
  ASSERT_TRUE(static_cast<TfrxPreviewPages*>(r.Pages())->Export(&f));
  TfrxIEMatrix& m = f.Matrix;
  // The progress window shows only while the grid is built.
  ASSERT_TRUE(m.ShowProgress);
  // The count of open forms is taken before Prepare and compared after it, so a progress window
  // left open would show as one form too many.
  const Integer forms = Screen->CustomFormCount();
  m.Prepare();
  EXPECT_EQ(Screen->CustomFormCount(), forms);
  ExpectInvariants(m);
  ASSERT_EQ(m.GetPagesCount(), 3);
  EXPECT_LT(m.GetPageBreak(0), m.GetPageBreak(1));
  EXPECT_LT(m.GetPageBreak(1), m.GetPageBreak(2));
  // The last break is the bottom of the whole run, as no page follows it.
  EXPECT_EQ(m.GetPageBreak(2), m.MaxHeight());
  // Every row's text is in the grid once, in page order.
  std::vector<Extended> tops;
  // Tops are gathered in row order, not in object order. That they come out sorted shows that a
  // later row never stands above an earlier one, across page boundaries too.
  for (Integer row = 1; row <= 12; ++row) {
    const String text = PdfFixtures::RowText(row);
    Integer found = 0;
    for (Integer i = 0; i < m.GetObjectsCount(); ++i)
      if (m.GetObjectById(i)->Memo()->Text().find(text) != String::npos) {
        // The count goes on after a hit, so a row that entered the grid twice fails as surely as
        // one that is missing.
        ++found;
        tops.push_back(m.GetObjectById(i)->Top);
      }
    EXPECT_EQ(found, 1) << PdfFixtures::Utf8(text);
  }
  EXPECT_TRUE(std::is_sorted(tops.begin(), tops.end()));
}

TEST_F(ExportMatrix, SecondPageBeginsBelowTheFirstPagesLowestObject) {
  TfrxIEMatrix m;
  m.AddObject(Memo(10, 400, 50, 100));  // ends at 500
  // The paper height of 1123 has no part in the stacking: the next page starts at 500, where the
  // memo ends, and not at 1123.
  m.AddPage(poPortrait, 794, 1123, 10, 10, 20, 10, true, 0);
  m.AddObject(Memo(10, 0, 50, 20));
  m.AddPage(poPortrait, 794, 1123, 10, 10, 20, 10, true, 1);
  EXPECT_EQ(m.GetObjectById(1)->Top, 500);
  EXPECT_EQ(m.GetPageBreak(0), 500);
  // The second memo is 20 high and was moved to 500, so its page ends at 520.
  EXPECT_EQ(m.GetPageBreak(1), 520);
  // Mirrored margins: the second page has left and right exchanged.
  EXPECT_FALSE(m.GetIEPages(0)->MirrorMargin);
  // Page 0 was added with mirroring on, yet keeps its left margin of 10: the exchange applies to
  // odd page indexes, here page 1 with 20 on the left and 10 on the right.
  EXPECT_EQ(m.GetIEPages(0)->LeftMargin, 10);
  EXPECT_TRUE(m.GetIEPages(1)->MirrorMargin);
  EXPECT_EQ(m.GetIEPages(1)->LeftMargin, 20);
  EXPECT_EQ(m.GetIEPages(1)->RightMargin, 10);
  // Past the last page the lookups answer with null and 0 instead of failing.
  EXPECT_EQ(m.GetIEPages(2), nullptr);
  EXPECT_EQ(m.GetPageBreak(2), 0);
}

TEST_F(ExportMatrix, LinkToAnAnchorBecomesItsPage) {
  PdfFixtures::TInvoiceReport r;
  r.Prepare(3, 2);
  // Pages are counted from 0 here, so the anchor lands on the third page. The link below names it
  // counted from 1, as @3.
  r.Pages()->SetCurPage(2);
  r.Pages()->AddAnchor(u"جمع");
  TfrxIEMatrix m;
  // The matrix looks anchors up through the report, so this has to be set before the linked memo
  // is added.
  m.Report = r.Report.get();
  TfrxMemoView* anchored = Memo(0, 0, 10, 10);
  anchored->SetURL(u"#جمع");
  TfrxMemoView* web = Memo(0, 20, 10, 10);
  // A # inside an address does not make it an anchor link; it has to come first.
  web->SetURL(u"https://example.com/#top");
  m.AddObject(anchored);
  m.AddObject(web);
  EXPECT_EQ(m.GetObjectById(0)->URL, u"@3");
  EXPECT_EQ(m.GetObjectById(1)->URL, u"https://example.com/#top");
}

TEST_F(ExportMatrix, HeaderAndFooterBandsMarkTheirPagesObjects) {
  PdfFixtures::TInvoiceReport r;
  TfrxIEMatrix m;
  // The bands are announced before their objects are added, since an object gets its mark when it
  // is added, by comparing its parent with the bands known at that moment.
  m.SetPageHeader(r.Header);
  m.SetPageFooter(r.Footer);
  m.AddObject(r.Title);
  m.AddObject(r.PageNo);
  m.AddObject(r.Desc);
  EXPECT_TRUE(m.GetObjectById(0)->Header);
  EXPECT_FALSE(m.GetObjectById(0)->Footer);
  EXPECT_TRUE(m.GetObjectById(1)->Footer);
  EXPECT_FALSE(m.GetObjectById(2)->Header || m.GetObjectById(2)->Footer);
  // The bands are the page's own: once the page is added, an object of a later page whose parent
  // stands where a band of the earlier page stood (its memory taken again) is the body's.
  m.AddPage(poPortrait, 794, 1123, 10, 10, 10, 10, false, 0);
  // The same views with the same parents are added again as objects 3 and 4. They come out
  // unmarked, which shows that AddPage forgot the bands.
  m.AddObject(r.Title);
  m.AddObject(r.PageNo);
  for (Integer id : {3, 4}) EXPECT_FALSE(m.GetObjectById(id)->Header || m.GetObjectById(id)->Footer) << id;
}

TEST_F(ExportMatrix, EqualMemosShareOneStyle) {
  TfrxIEMatrix m;
  TfrxMemoView* a = Memo(0, 0, 50, 20, clYellow, u"یک");
  TfrxMemoView* b = Memo(0, 30, 80, 20, clYellow, u"دو");
  TfrxMemoView* c = Memo(0, 60, 50, 20, clYellow);
  // One point of font size is enough for a style of its own, and so is the alignment changed on
  // the next memo.
  c->Font()->SetSize(c->Font()->Size() + 1);
  TfrxMemoView* d = Memo(0, 90, 50, 20, clYellow);
  d->SetHAlign(haRight);
  TfrxMemoView* e = Memo(0, 120, 50, 20, clYellow);
  e->DisplayFormat()->SetThousandSeparator(u"٬");  // the thousands separator is not compared
  for (TfrxMemoView* v : {a, b, c, d, e}) m.AddObject(v);
  EXPECT_EQ(m.GetObjectById(0)->StyleIndex, m.GetObjectById(1)->StyleIndex);
  EXPECT_NE(m.GetObjectById(0)->StyleIndex, m.GetObjectById(2)->StyleIndex);
  EXPECT_NE(m.GetObjectById(0)->StyleIndex, m.GetObjectById(3)->StyleIndex);
  EXPECT_EQ(m.GetObjectById(0)->StyleIndex, m.GetObjectById(4)->StyleIndex);
  // Five memos give three styles: the first, second and fifth share one, the larger font and the
  // right alignment have their own.
  EXPECT_EQ(m.GetStylesCount(), 3);
  // Text belongs to the object and not to the style, so sharing a style leaves it alone. Reading
  // it back gives every line, the last too, a line end.
  EXPECT_EQ(m.GetObjectById(1)->Memo()->Text(), u"دو\r\n");
}

TEST_F(ExportMatrix, DropShadowGivesTheMemoAndTwoStrips) {
  TfrxIEMatrix m;
  TfrxMemoView* v = Memo(100, 50, 60, 30);
  v->Frame()->SetDropShadow(true);
  // The shadow is taken out of the memo's own bounds: 60 by 30 less 4 each way leaves 56 by 26 for
  // the memo.
  v->Frame()->SetShadowWidth(4);
  v->Frame()->SetShadowColor(clGray);
  m.AddObject(v);
  ASSERT_EQ(m.GetObjectsCount(), 3);
  const TfrxIEMObject* memo = m.GetObjectById(0);
  EXPECT_EQ(memo->Width, 56);
  EXPECT_EQ(memo->Height, 26);
  const TfrxIEMObject* right = m.GetObjectById(1);
  // The right strip starts where the shrunken memo ends, 100 + 56 = 156, and is let down by the
  // shadow width, 50 + 4 = 54.
  EXPECT_EQ(right->Left, 156);
  EXPECT_EQ(right->Top, 54);
  EXPECT_EQ(right->Width, 4);
  EXPECT_EQ(right->Height, 26);
  const TfrxIEMObject* bottom = m.GetObjectById(2);
  // The bottom strip runs from 104 to 160 and from 76 to 80, so it overlaps the right strip in the
  // 4 by 4 corner. Prepare below has to cut that corner for the invariants to hold.
  EXPECT_EQ(bottom->Left, 104);
  EXPECT_EQ(bottom->Top, 76);
  EXPECT_EQ(bottom->Width, 56);
  EXPECT_EQ(bottom->Height, 4);
  EXPECT_EQ(right->Style->Color, clGray);
  EXPECT_EQ(bottom->StyleIndex, right->StyleIndex);
  // The view handed in is left as it was.
  EXPECT_EQ(v->Width(), 60);
  EXPECT_TRUE(v->Frame()->DropShadow());
  m.Prepare();
  ExpectInvariants(m);
}

TEST_F(ExportMatrix, RectanglesBecomeLinesOrAFramedMemo) {
  TfrxShapeView empty(nullptr);
  // Without a colour the rectangle must not hide what lies inside it, so it becomes four thin
  // lines and leaves its middle free.
  empty.SetBounds(10, 10, 100, 50);
  TfrxShapeView filled(nullptr);
  filled.SetBounds(10, 100, 100, 50);
  filled.SetColor(clAqua);
  TfrxIEMatrix m;
  m.AddObject(&empty);
  ASSERT_EQ(m.GetObjectsCount(), 4);
  const TfrxFrameTypes top{ftTop}, left{ftLeft};
  EXPECT_EQ(m.GetObjectById(0)->Style->FrameTyp, top);
  EXPECT_EQ(m.GetObjectById(1)->Style->FrameTyp, left);
  // The bottom side is a line with a top frame at 10 + 50 = 60, and the right side one with a left
  // frame at 10 + 100 = 110. Each is 1 thick so that it takes up a row or column of the grid.
  EXPECT_EQ(m.GetObjectById(2)->Style->FrameTyp, top);
  EXPECT_EQ(m.GetObjectById(3)->Style->FrameTyp, left);
  EXPECT_EQ(m.GetObjectById(2)->Top, 60);
  EXPECT_EQ(m.GetObjectById(2)->Height, 1);
  EXPECT_EQ(m.GetObjectById(3)->Left, 110);
  EXPECT_EQ(m.GetObjectById(3)->Width, 1);
  m.AddObject(&filled);
  // The colour makes the difference: the filled rectangle adds a single object, with all four
  // sides as its frame.
  ASSERT_EQ(m.GetObjectsCount(), 5);
  const TfrxIEMObject* rect = m.GetObjectById(4);
  EXPECT_EQ(rect->Name, u"Rect");
  EXPECT_EQ(rect->Style->Color, clAqua);
  EXPECT_EQ(rect->Style->FrameTyp, (TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom}));
  m.Prepare();
  ExpectInvariants(m);
}

TEST_F(ExportMatrix, HorizontalLineBecomesAThinTextObject) {
  TfrxLineView line(nullptr);
  // The height of 0 is raised to 1, as an object without height would occupy no cell and the line
  // would be lost.
  line.SetBounds(20, 30, 200, 0);
  TfrxIEMatrix m;
  m.AddObject(&line);
  const TfrxIEMObject* o = m.GetObjectById(0);
  EXPECT_TRUE(o->IsText);
  EXPECT_EQ(o->Width, 200);
  EXPECT_EQ(o->Height, 1);
  EXPECT_EQ(o->Style->FrameTyp, TfrxFrameTypes{ftTop});
}

TEST_F(ExportMatrix, HatchedMemoIsAPictureOnlyWithBrushAsBitmap) {
  for (const bool asBitmap : {true, false}) {
    TfrxIEMatrix m;
    // Set before AddObject, which decides between text and picture as it takes the view in.
    m.BrushAsBitmap = asBitmap;
    TfrxMemoView* v = Memo(0, 0, 40, 20, clRed, u"x");
    v->SetBrushStyle(bsCross);
    m.AddObject(v);
    const TfrxIEMObject* o = m.GetObjectById(0);
    EXPECT_EQ(o->IsText, !asBitmap);
    EXPECT_EQ(o->Image() != nullptr, asBitmap);
    if (asBitmap) {
      // The bitmap is one pixel larger than the memo each way, 41 by 21 for 40 by 20.
      EXPECT_EQ(o->Image()->Width(), 41);
      EXPECT_EQ(o->Image()->Height(), 21);
    }
  }
}

TEST_F(ExportMatrix, APictureBeyondTheBitmapLimitIsRefusedByName) {
  TfrxIEMatrix m;
  m.BrushAsBitmap = true;
  // With the extra pixel this is 30000 wide, the widest picture shown to pass; the first case
  // below is one pixel wider and is refused.
  TfrxMemoView* fits = Memo(0, 0, 29999, 20, clRed, u"x");
  fits->SetBrushStyle(bsCross);
  m.AddObject(fits);
  EXPECT_EQ(m.GetObjectById(0)->Image()->Width(), 30000);
  // Too wide, too high, and too large in all: the last has sides well under 30000 but about a
  // hundred million pixels.
  for (const TRect4& r : {TRect4{0, 0, 30000, 20}, TRect4{0, 0, 20, 40000}, TRect4{0, 0, 10000, 10000}}) {
    TfrxMemoView* v = Memo(r.L, r.T, r.W, r.H, clRed, u"x");
    v->SetName(u"Huge");
    v->SetBrushStyle(bsCross);
    try {
      m.AddObject(v);
      ADD_FAILURE() << r.W << " x " << r.H;
    } catch (const EExportBitmapTooLarge& e) {
      // Searching backwards from position 0 tests for a beginning, so the message has to open with
      // the name of the view.
      EXPECT_EQ(e.Message().rfind(u"The picture of \"Huge\" would be ", 0), 0u) << PdfFixtures::Utf8(e.Message());
    }
  }
}

namespace {

// A view that paints its background and then fails, as a broken picture would.
class TFailingView : public TfrxView {
 public:
  TFailingView() : TfrxView(nullptr) {}
  void Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX, Extended OffsetY) override {
    // The background is painted before the throw, so that there is something to find in a metafile
    // that was kept.
    TfrxView::Draw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
    throw Exception(u"The picture is damaged");
  }
};

// The metafile replayed at its own size on white.
std::unique_ptr<TBitmap> Replayed(TMetafile* Mf) {
  auto b = std::make_unique<TBitmap>(Mf->Width(), Mf->Height());
  // White goes down first, so a pixel of another colour can only come from the metafile.
  b->Canvas()->Brush()->SetColor(clWhite);
  b->Canvas()->FillRect(TRect(0, 0, Mf->Width(), Mf->Height()));
  b->Canvas()->Draw(0, 0, Mf);
  return b;
}

}  // namespace

TEST_F(ExportMatrix, PicturesAreRecordedAsMetafilesWithEmfPictures) {
  TfrxIEMatrix m;
  m.EMFPictures = true;
  TfrxMemoView* v = Memo(10, 20, 40, 20, clRed, u"x");
  v->SetBrushStyle(bsCross);
  m.AddObject(v);
  TfrxIEMObject* o = m.GetObjectById(0);
  EXPECT_FALSE(o->IsText);
  EXPECT_EQ(o->Image(), nullptr);
  ASSERT_FALSE(o->Metafile()->Empty());
  // Its own size, drawn from the origin of the picture.
  EXPECT_EQ(o->Metafile()->Width(), 40);
  EXPECT_EQ(o->Metafile()->Height(), 20);
  auto b = Replayed(o->Metafile());
  Integer red = 0;
  // The hatch leaves gaps, so the test asks for some red and not for an exact number of pixels.
  for (Integer y = 0; y < 20; ++y)
    for (Integer x = 0; x < 40; ++x) red += b->Canvas()->Pixels(x, y) == clRed;
  EXPECT_GT(red, 0);
  // Without the option the metafile stays empty and the bitmap is drawn.
  TfrxIEMatrix plain;
  plain.AddObject(v);
  EXPECT_TRUE(plain.GetObjectById(0)->Metafile()->Empty());
  ASSERT_NE(plain.GetObjectById(0)->Image(), nullptr);
}

TEST_F(ExportMatrix, AViewFailingIntoAMetafileKeepsWhatItDrewIntoABitmapFails) {
  TFailingView v;
  v.SetBounds(0, 0, 30, 10);
  v.SetColor(clBlue);
  TfrxIEMatrix m;
  m.EMFPictures = true;
  m.AddObject(&v);
  TfrxIEMObject* o = m.GetObjectById(0);
  ASSERT_FALSE(o->Metafile()->Empty());
  // The middle of the 30 by 10 view shows the background that was drawn before the failure. The
  // bitmap path below passes the exception on to the caller instead.
  EXPECT_EQ(Replayed(o->Metafile())->Canvas()->Pixels(15, 5), clBlue);
  TfrxIEMatrix plain;
  EXPECT_THROW(plain.AddObject(&v), Exception);
}

TEST_F(ExportMatrix, ACutPictureMovesItsMetafileToThePieceThatShowsIt) {
  TfrxIEMatrix m;
  m.EMFPictures = true;
  m.AreaFill = false;
  TfrxMemoView* pic = Memo(0, 0, 60, 60, clRed, u"x");
  // The hatched brush is what makes this memo a picture; a plain memo would stay text and have no
  // metafile to move.
  pic->SetBrushStyle(bsCross);
  m.AddObject(pic);
  // A memo over its lower half cuts the picture.
  m.AddObject(Memo(0, 30, 60, 30, clYellow, u"y"));
  m.Prepare();
  ExpectInvariants(m);
  Integer withPicture = 0;
  // Originals and pieces are both counted. Exactly one metafile means it was moved: a copy would
  // give two, a loss none.
  for (Integer i = 0; i < m.GetObjectsCount(); ++i) withPicture += !m.GetObjectById(i)->Metafile()->Empty();
  EXPECT_EQ(withPicture, 1);
}

TEST_F(ExportMatrix, AStyleOfTheDefaultCharacterSetTakesTheFacesOwn) {
  const struct {
    const Char* Face;
    Integer Charset;
  } faces[] = {{u"Nazli", ARABIC_CHARSET}, {u"Homa", ARABIC_CHARSET}, {u"Tahoma", ARABIC_CHARSET},
               {u"Liberation Serif", ANSI_CHARSET}, {u"Noto Sans", ANSI_CHARSET},
               {u"Noto Sans Hebrew", HEBREW_CHARSET}};
  TfrxIEMatrix m;
  Integer i = 0;
  for (const auto& f : faces) {
    TfrxMemoView* v = Memo(0, 20 * i++, 40, 20, clNone, u"x");
    v->Font()->SetName(f.Face);
    // DEFAULT_CHARSET leaves the choice to the matrix, which answers from the face: Arabic for
    // Nazli, Hebrew for Noto Sans Hebrew.
    v->Font()->SetCharset(DEFAULT_CHARSET);
    m.AddObject(v);
    EXPECT_EQ(m.GetObjectById(m.GetObjectsCount() - 1)->Style->Charset, f.Charset) << UTF8Encode(f.Face);
    EXPECT_EQ(m.GetFontCharset(v->Font()), f.Charset);
  }
  // A character set the font names is kept.
  TfrxMemoView* v = Memo(0, 200, 40, 20, clNone, u"x");
  v->Font()->SetName(u"Nazli");
  v->Font()->SetCharset(ANSI_CHARSET);
  m.AddObject(v);
  EXPECT_EQ(m.GetObjectById(m.GetObjectsCount() - 1)->Style->Charset, ANSI_CHARSET);
  // Cached by name: the answer for a name stays what it was first.
  TFont other;
  // Size plays no part in the lookup, and the Nazli memo with an explicit ANSI set just above has
  // not changed the remembered answer.
  other.SetName(u"Nazli");
  other.SetSize(30);
  EXPECT_EQ(m.GetFontCharset(&other), ARABIC_CHARSET);
}

TEST_F(ExportMatrix, EmptyRunGivesAnEmptyGrid) {
  TfrxIEMatrix m;
  m.Prepare();
  EXPECT_EQ(m.Width(), 0);
  EXPECT_EQ(m.Height(), 0);
  // With no edges at all, cell lookups still answer, with -1 and null, so callers need no check of
  // the size first.
  EXPECT_EQ(m.GetCell(0, 0), -1);
  EXPECT_EQ(m.GetObject(0, 0), nullptr);
}

TEST_F(ExportMatrix, AreaFillOfAnEmptyRun) {
  for (const bool crop : {true, false}) {
    TfrxIEMatrix m;
    m.AreaFill = true;
    m.CropAreaFill = crop;
    m.Prepare();
    // The fill adds an edge each way even when nothing was added. Cropped, it owns the single cell
    // as object 0; uncropped, the cell stays empty.
    EXPECT_EQ(m.Width(), 1);
    EXPECT_EQ(m.Height(), 1);
    EXPECT_EQ(m.GetCell(0, 0), crop ? 0 : -1);
  }
}

TEST_F(ExportMatrix, AreaFillLiesUnderEverything) {
  TfrxIEMatrix m;
  m.AreaFill = true;
  m.AddObject(Memo(10, 10, 20, 20, clRed));
  m.Prepare();
  ExpectInvariants(m);
  // The fill is put in front during Prepare and takes index 0, so the memo added first moves to
  // index 1. Indexes taken before Prepare do not hold after it when AreaFill is on.
  EXPECT_EQ(m.GetObjectById(0)->Style->Color, clWhite);
  EXPECT_EQ(m.GetObject(1, 1)->Style->Color, clRed);
  EXPECT_EQ(m.GetStyle(0, 0)->Color, clWhite);
}

namespace {

// One grid case: memos at bounds, options, and the grid's expected size and shown objects.
struct TGridCase {
  const char* Name;
  std::vector<TRect4> Rects;
  // Inaccuracy is the distance within which edges merge. A MaxCellHeight of 0 turns the splitting
  // of gaps off.
  Extended Inaccuracy;
  Extended MaxCellHeight;
  // False has empty rows removed.
  bool EmptyLines;
  // Width and Height are counts of edges; Shown is the number of distinct objects left in the
  // cells.
  Integer Width, Height, Shown;
};

// Later rectangles lie over earlier ones. For the gap of two and a half maxima the edges 0, 10, 35
// and 45 gain 20 and 30, making 6. For the memo covered in its middle, four pieces surround the
// cover, making 5 shown.
const std::vector<TGridCase> GridCases = {
    {"one memo", {{0, 0, 10, 10}}, 0, 0, true, 2, 2, 1},
    {"edges closer than the inaccuracy merge", {{0, 0, 10, 10}, {10.4, 0, 10, 10}}, 0.5, 0, true, 3, 2, 2},
    {"a thousandth apart stays apart", {{0, 0, 10, 10}, {10.001, 0, 10, 10}}, 0, 0, true, 4, 2, 2},
    {"gap of two and a half maxima gets two edges", {{0, 0, 10, 10}, {0, 35, 10, 10}}, 0, 10, true, 2, 6, 2},
    {"gap of exactly the maximum gets none", {{0, 0, 10, 10}, {0, 20, 10, 10}}, 0, 10, true, 2, 4, 2},
    {"zero width occupies no cell", {{0, 0, 0, 10}, {5, 0, 10, 10}}, 0, 0, true, 3, 2, 1},
    {"empty rows stay", {{0, 0, 10, 10}, {0, 50, 10, 10}}, 0, 0, true, 2, 4, 2},
    {"empty rows are removed", {{0, 0, 10, 10}, {0, 50, 10, 10}}, 0, 0, false, 2, 3, 2},
    {"fully covered memo disappears", {{10, 10, 10, 10}, {0, 0, 40, 40}}, 0, 0, true, 4, 4, 1},
    {"half covered memo is cut", {{0, 0, 40, 20}, {20, 0, 40, 20}}, 0, 0, true, 4, 2, 2},
    {"memo covered in its middle becomes pieces", {{0, 0, 30, 30}, {10, 10, 10, 10}}, 0, 0, true, 4, 4, 5},
};

}  // namespace

TEST_F(ExportMatrix, GridCases) {
  for (const TGridCase& c : GridCases) {
    SCOPED_TRACE(c.Name);
    TfrxIEMatrix m;
    m.Inaccuracy = c.Inaccuracy;
    m.MaxCellHeight = c.MaxCellHeight;
    m.EmptyLines = c.EmptyLines;
    // Options are set before this and the objects follow in table order, which decides who covers
    // whom.
    for (const TRect4& r : c.Rects) m.AddObject(Memo(r.L, r.T, r.W, r.H, clRed));
    m.Prepare();
    EXPECT_EQ(m.Width(), c.Width);
    EXPECT_EQ(m.Height(), c.Height);
    EXPECT_EQ(ShownObjects(m), c.Shown);
    ExpectInvariants(m);
  }
}

TEST_F(ExportMatrix, InaccuracyKeepsTheHigherEdge) {
  TfrxIEMatrix m;
  m.Inaccuracy = 0.5;
  m.AddObject(Memo(0, 0, 10, 10));
  m.AddObject(Memo(10.4, 0, 10, 10));
  m.Prepare();
  // Of 10 and 10.4 the higher survives, so the first memo's right edge moves to 10.4 and no
  // average is taken.
  EXPECT_EQ(m.GetCellXPos(1), Extended(10.4));
}

TEST_F(ExportMatrix, GapSplittingInsertsEdgesAtMultiplesOfTheMaximum) {
  TfrxIEMatrix m;
  m.MaxCellHeight = 10;
  m.AddObject(Memo(0, 0, 10, 10));
  m.AddObject(Memo(0, 35, 10, 10));
  m.Prepare();
  // The edges are 0, 10, 20, 30, 35 and 45. The size is asserted first because the positions read
  // next would mean nothing in a smaller grid.
  ASSERT_EQ(m.Height(), 6);
  EXPECT_EQ(m.GetCellYPos(2), 20);
  EXPECT_EQ(m.GetCellYPos(3), 30);
}

TEST_F(ExportMatrix, CutContentStaysWithTheUpperLeftPiece) {
  TfrxIEMatrix m;
  TfrxMemoView* under = Memo(0, 0, 40, 20, clRed, u"متن");
  under->Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
  m.AddObject(under);
  m.AddObject(Memo(20, 0, 40, 20, clBlue, u"B"));
  m.Prepare();
  ExpectInvariants(m);
  const TfrxIEMObject* piece = m.GetObject(0, 0);
  ASSERT_NE(piece, nullptr);
  // The cut memo is replaced by a new object that points back to it. The text moves to that piece,
  // leaving the original without lines, so it is not written twice.
  EXPECT_EQ(piece->Parent, m.GetObjectById(0));
  EXPECT_EQ(piece->Memo()->Text(), u"متن\r\n");
  EXPECT_EQ(m.GetObjectById(0)->Memo()->Count(), 0);
  EXPECT_EQ(piece->Width, 20);
  // The piece keeps the sides it shares with the memo it was cut from.
  EXPECT_EQ(piece->Style->FrameTyp, (TfrxFrameTypes{ftLeft, ftTop, ftBottom}));
  EXPECT_EQ(m.GetObject(1, 0)->Memo()->Text(), u"B\r\n");
}

TEST_F(ExportMatrix, TransparentMemoTakesTheColourUnderIt) {
  struct TCase {
    TColor Font;
    TColor Expected;
  };
  // Black text takes the yellow beneath it. Yellow text stays transparent, since a background of
  // its own colour would make it unreadable.
  for (const TCase c : {TCase{clBlack, clYellow}, TCase{clYellow, clNone}}) {
    TfrxIEMatrix m;
    m.AddObject(Memo(0, 0, 100, 100, clYellow));
    TfrxMemoView* top = Memo(10, 10, 20, 20, clNone, u"x");
    top->Font()->SetColor(c.Font);
    m.AddObject(top);
    m.Prepare();
    ExpectInvariants(m);
    EXPECT_EQ(m.GetObject(1, 1)->Style->Color, c.Expected);
  }
}

TEST_F(ExportMatrix, FramesOptimizationDrawsASharedBorderOnce) {
  for (const bool optimize : {true, false}) {
    TfrxIEMatrix m;
    m.FramesOptimization = optimize;
    const TfrxFrameTypes all{ftLeft, ftRight, ftTop, ftBottom};
    TfrxMemoView* a = Memo(0, 0, 20, 10);
    TfrxMemoView* b = Memo(20, 0, 20, 10);
    TfrxMemoView* c = Memo(0, 10, 20, 10);
    for (TfrxMemoView* v : {a, b, c}) v->Frame()->SetTyp(all);
    for (TfrxMemoView* v : {a, b, c}) m.AddObject(v);
    m.Prepare();
    ExpectInvariants(m);
    // The first memo keeps all its sides. Its neighbours give up the shared one, the memo to the
    // right its left side and the memo below its top.
    EXPECT_EQ(m.GetStyle(0, 0)->FrameTyp, all);
    EXPECT_EQ(m.GetStyle(1, 0)->FrameTyp, optimize ? all - ftLeft : all);
    EXPECT_EQ(m.GetStyle(0, 1)->FrameTyp, optimize ? all - ftTop : all);
  }
}

TEST_F(ExportMatrix, EmptyRowRemovalMovesLowerObjectsUp) {
  TfrxIEMatrix m;
  m.EmptyLines = false;
  m.AddObject(Memo(0, 0, 10, 10, clRed));
  m.AddObject(Memo(0, 50, 10, 10, clBlue));
  m.Prepare();
  ExpectInvariants(m);
  EXPECT_EQ(m.GetStyle(0, 1)->Color, clBlue);
  // The edges 0, 10, 50 and 60 lose the empty row of 40, so the blue memo keeps its height and now
  // runs from 10 to 20.
  EXPECT_EQ(m.GetCellYPos(1), 10);
  EXPECT_EQ(m.GetCellYPos(2), 20);
}

TEST_F(ExportMatrix, DialogControlIsKeptAsALinkWithoutStyle) {
  TfrxIEMatrix m;
  TfrxDialogControl control(nullptr);
  control.SetBounds(0, 0, 40, 20);
  m.AddDialogObject(&control);
  m.AddDialogObject(Memo(0, 0, 5, 5));  // not a dialog control: ignored
  ASSERT_EQ(m.GetObjectsCount(), 1);
  // The object holds the control itself, so the control has to live as long as the link is used.
  EXPECT_EQ(m.GetObjectById(0)->Link, &control);
  EXPECT_FALSE(m.GetObjectById(0)->IsText);
  // A transparent memo over it takes no colour from it.
  m.AddObject(Memo(0, 0, 10, 10, clNone, u"x"));
  m.Prepare();
  ExpectInvariants(m);
  // The step that colours transparent memos meets the control beneath this one and has to pass it
  // by, as it has no colour to give.
  EXPECT_EQ(m.GetObjectById(1)->Style->Color, clNone);
}

TEST_F(ExportMatrix, RemovingEmptyRowsInOnePassEqualsRemovingThemOneByOne) {
  // The rows at 10 to 30, 40 to 70 and 75 to 100 are empty. Removing them takes the eight edges
  // down to five: 0, 10, 20, 25 and 35.
  const std::vector<TRect4> rects = {{0, 0, 10, 10}, {0, 30, 10, 10}, {20, 70, 10, 5}, {0, 100, 30, 10}};
  TfrxIEMatrix batch, single;
  batch.EmptyLines = false;
  for (const TRect4& r : rects) {
    batch.AddObject(Memo(r.L, r.T, r.W, r.H, clRed));
    single.AddObject(Memo(r.L, r.T, r.W, r.H, clRed));
  }
  batch.Prepare();
  single.Prepare();
  // Rows by one: delete the empty ones from the bottom up so the indexes stay put.
  for (Integer y = single.Height() - 2; y >= 0; --y) {
    // A row counts as empty when all its cells are -1. The loop starts at Height - 2 because the
    // last edge has no row below it.
    bool empty = true;
    for (Integer x = 0; x < single.Width(); ++x) empty = empty && single.GetCell(x, y) == -1;
    if (empty) single.DeleteMatrixLine(y);
  }
  // Indexes outside the grid must change nothing; the comparison of heights that follows would
  // show a row lost here.
  single.DeleteMatrixLine(-1);
  single.DeleteMatrixLine(single.Height());
  ASSERT_EQ(batch.Height(), single.Height());
  EXPECT_EQ(batch.Height(), 5);
  for (Integer y = 0; y < batch.Height(); ++y) {
    EXPECT_EQ(batch.GetCellYPos(y), single.GetCellYPos(y));
    // The grids are compared by which cells are empty, not by object index.
    for (Integer x = 0; x < batch.Width(); ++x)
      EXPECT_EQ(batch.GetCell(x, y) == -1, single.GetCell(x, y) == -1) << x << "," << y;
  }
  ExpectInvariants(batch);
}

TEST_F(ExportMatrix, ClearEmptiesButKeepsTheExtents) {
  TfrxIEMatrix m;
  m.AddObject(Memo(0, 0, 10, 30));
  m.AddPage(poPortrait, 794, 1123, 10, 10, 10, 10, false, 0);
  m.Prepare();
  m.Clear();
  EXPECT_EQ(m.GetObjectsCount(), 0);
  EXPECT_EQ(m.GetStylesCount(), 0);
  EXPECT_EQ(m.GetPagesCount(), 0);
  // The extents outlive Clear: the memo was 30 high and that is still the bottom of the run.
  EXPECT_EQ(m.MaxHeight(), 30);
  EXPECT_EQ(m.GetCell(0, 0), -1);
}

TEST_F(ExportMatrix, ThousandPagesOfRowsMakeOneGrid) {
  TfrxIEMatrix m;
  m.AreaFill = true;
  m.EmptyLines = false;
  m.FramesOptimization = true;
  // One set of views reused on every page, as the export driver hands each page's copies.
  TfrxMemoView* title = Memo(20, 10, 700, 40, clSilver, u"فاکتور");
  std::vector<TfrxMemoView*> cells;
  for (Integer c = 0; c < 4; ++c) {
    // Four columns of 175 from 20 to 720, the same span as the title, so all pages share the same
    // few vertical edges and the grid grows in height alone.
    TfrxMemoView* v = Memo(20 + 175 * c, 0, 175, 24, clNone, u"x");
    v->Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
    cells.push_back(v);
  }
  for (Integer page = 0; page < 1000; ++page) {
    m.AddObject(title);
    for (Integer row = 0; row < 20; ++row)
      for (TfrxMemoView* v : cells) {
        // Moving the view between calls works because AddObject takes the position at the moment
        // of the call; objects added before stay where they were.
        v->SetTop(60 + 24 * row);
        m.AddObject(v);
      }
    m.AddPage(poPortrait, 794, 1123, 10, 10, 10, 10, false, page);
  }
  m.Prepare();
  // A page gives 81 objects, one title and 20 rows of 4 cells, and the area fill adds the 1 in
  // front.
  EXPECT_GE(m.GetObjectsCount(), 1 + 1000 * 81);  // and the pieces cut from the fill
  EXPECT_EQ(m.GetPagesCount(), 1000);
  ExpectInvariants(m);
}

// The page getters read each page's settings; past the last page they give 0, and the left
// margin and the mirror flag give that also for a negative page.
TEST_F(ExportMatrix, PageGettersGiveEachPagesSettings) {
  TfrxIEMatrix m;
  m.AddObject(Memo(10, 10, 50, 20));
  m.AddPage(poPortrait, 210, 297, 10, 11, 12, 13, false, 0);
  m.AddObject(Memo(10, 10, 50, 20));
  // Left is given as 5 and right as 7. As page 1 is odd and mirrored, they are read back as 7 and
  // 5.
  m.AddPage(poLandscape, 297, 210, 5, 6, 7, 8, true, 1);
  struct TRow {
    Integer Page;
    Extended W, H, L, T, R, B;
    TPrinterOrientation O;
    bool Mirror;
  } Rows[] = {
      {0, 210, 297, 10, 11, 12, 13, poPortrait, false},
      // Mirrored: the odd page has left and right exchanged.
      {1, 297, 210, 7, 6, 5, 8, poLandscape, true},
      {2, 0, 0, 0, 0, 0, 0, poPortrait, false},
      {9, 0, 0, 0, 0, 0, 0, poPortrait, false},
  };
  // Page 2 is the first past the end and page 9 lies well beyond; both give zeros and portrait,
  // the same answer for any distance.
  for (const TRow& r : Rows) {
    SCOPED_TRACE(r.Page);
    EXPECT_EQ(m.GetPageWidth(r.Page), r.W);
    EXPECT_EQ(m.GetPageHeight(r.Page), r.H);
    EXPECT_EQ(m.GetPageLMargin(r.Page), r.L);
    EXPECT_EQ(m.GetPageTMargin(r.Page), r.T);
    EXPECT_EQ(m.GetPageRMargin(r.Page), r.R);
    EXPECT_EQ(m.GetPageBMargin(r.Page), r.B);
    EXPECT_EQ(m.GetPageOrientation(r.Page), r.O);
    EXPECT_EQ(m.GetPageMirrorMargin(r.Page), r.Mirror);
  }
  EXPECT_EQ(m.GetPageLMargin(-1), 0);
  EXPECT_FALSE(m.GetPageMirrorMargin(-1));
  // Width and orientation do not take a negative page as the left margin does: they throw, so a
  // caller must not pass one.
  EXPECT_ANY_THROW(m.GetPageWidth(-1));
  EXPECT_ANY_THROW(m.GetPageOrientation(-1));
}

TEST_F(ExportMatrix, ObjectBoundsAreLeftTopRightBottom) {
  TfrxIEMatrix m;
  m.AddObject(Memo(15, 25, 50, 20, clNone, u"x"));
  // The sizes become far edges: 15 + 50 = 65 and 25 + 20 = 45.
  const TfrxRect r = TfrxIEMatrix::GetObjectBounds(m.GetObjectById(0));
  EXPECT_EQ(r.Left, 15);
  EXPECT_EQ(r.Top, 25);
  EXPECT_EQ(r.Right, 65);
  EXPECT_EQ(r.Bottom, 45);
}

// A dialog control takes part in the grid and the extents but not in Left and Top.
TEST_F(ExportMatrix, ADialogControlLeavesLeftAndTop) {
  TfrxIEMatrix m;
  TfrxDialogControl control(nullptr);
  control.SetBounds(4, 6, 40, 20);
  m.AddDialogObject(&control);
  // Left and Top stay 0 although MinLeft is already 4. MaxWidth is the right end of the extents, 4
  // + 40 = 44, not a width.
  EXPECT_EQ(m.Left(), 0);
  EXPECT_EQ(m.Top(), 0);
  EXPECT_EQ(m.MinLeft(), 4);
  EXPECT_EQ(m.MaxWidth(), 44);
  m.AddObject(Memo(30, 50, 10, 10, clNone, u"x"));
  // The first real view sets both values outright: 30 and 50, neither held down by the initial 0
  // nor drawn to the control's 4 and 6.
  EXPECT_EQ(m.Left(), 30);
  EXPECT_EQ(m.Top(), 50);
}
