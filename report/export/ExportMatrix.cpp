// The export matrix's data model and the adding of views, pages and styles.
#include "report/export/ExportMatrix.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/controls/DialogTexts.h"
#include "report/export/BitmapLimits.h"
#include "report/model/document/Bands.h"
#include "report/model/document/EngineInterfaces.h"
#include "report/model/document/LineView.h"
#include "report/model/document/Report.h"
#include "report/model/document/ShapeView.h"

namespace {

// Only a strictly horizontal or vertical line counts. A slanted line fails this test and
// SetContent exports it as a picture, while a straight one becomes a text cell with a single frame
// side.
bool IsLine(TfrxView* Obj) {
  return dynamic_cast<TfrxCustomLineView*>(Obj) && (Obj->Width() == 0 || Obj->Height() == 0);
}

// Other shapes, such as ones with rounded corners, fall through to the picture path; only a plain
// rectangle can be rebuilt from cell frames.
bool IsRectShape(TfrxView* Obj) {
  auto* shape = dynamic_cast<TfrxShapeView*>(Obj);
  return shape && shape->Shape() == skRectangle;
}

}  // namespace

// The font and the display format are allocated here once, so Assign, SameAs and Hash dereference
// them without a null test.
TfrxIEMStyle::TfrxIEMStyle() : Font(std::make_unique<TFont>()), FDisplayFormat(std::make_unique<TfrxFormat>()) {}

TfrxIEMStyle::~TfrxIEMStyle() = default;

// A field added to the class has to be added here and in SameAs too. If SameAs misses it,
// FindEqualStyle merges styles that differ in it, and if this method misses it, a copied style
// loses it.
void TfrxIEMStyle::Assign(const TfrxIEMStyle& Style) {
  Font->Assign(Style.Font.get());
  LineSpacing = Style.LineSpacing;
  VAlign = Style.VAlign;
  HAlign = Style.HAlign;
  FrameTyp = Style.FrameTyp;
  FrameWidth = Style.FrameWidth;
  FrameColor = Style.FrameColor;
  FrameStyle = Style.FrameStyle;
  Color = Style.Color;
  Rotation = Style.Rotation;
  BrushStyle = Style.BrushStyle;
  ParagraphGap = Style.ParagraphGap;
  GapX = Style.GapX;
  GapY = Style.GapY;
  CharSpacing = Style.CharSpacing;
  WordBreak = Style.WordBreak;
  Charset = Style.Charset;
  FDisplayFormat->Assign(Style.FDisplayFormat.get());
  WordWrap = Style.WordWrap;
}

// Sizes and gaps are compared exactly, without tolerance, so a tiny difference in GapX yields a
// separate table entry.
bool TfrxIEMStyle::SameAs(const TfrxIEMStyle& o) const {
  const TfrxFormat& f = *FDisplayFormat;
  const TfrxFormat& g = *o.FDisplayFormat;
  return Font->Size() == o.Font->Size() && HAlign == o.HAlign && VAlign == o.VAlign &&
         Font->Color() == o.Font->Color() && Font->Name() == o.Font->Name() &&
         Font->Style() == o.Font->Style() && FrameTyp == o.FrameTyp && FrameWidth == o.FrameWidth &&
         FrameColor == o.FrameColor && FrameStyle == o.FrameStyle && Color == o.Color &&
         f.Kind() == g.Kind() && f.DecimalSeparator() == g.DecimalSeparator() &&
         f.FormatStr() == g.FormatStr() && LineSpacing == o.LineSpacing && GapX == o.GapX &&
         GapY == o.GapY && ParagraphGap == o.ParagraphGap && CharSpacing == o.CharSpacing &&
         Charset == o.Charset && WordBreak == o.WordBreak && Rotation == o.Rotation &&
         WordWrap == o.WordWrap && BrushStyle == o.BrushStyle;
}

// The memo and the metafile exist from the start, while the bitmap stays null until SetImage is
// called.
TfrxIEMObject::TfrxIEMObject()
    : FMemo(std::make_unique<TfrxWideStrings>()), FMetafile(std::make_unique<TMetafile>()) {}

// The bitmap is moved, so Other's becomes null. The metafiles are swapped instead, because
// Metafile() has to stay non-null on both objects; Other ends up with the one this object held.
void TfrxIEMObject::TakePictureFrom(TfrxIEMObject& Other) {
  FImage = std::move(Other.FImage);
  std::swap(FMetafile, Other.FMetafile);
}

TfrxIEMObject::~TfrxIEMObject() = default;

TfrxIEMatrix::TfrxIEMatrix() = default;

TfrxIEMatrix::~TfrxIEMatrix() = default;

// Decides whether a view is exported as text or as a picture. A memo stops counting as text when
// its brush is hatched and BrushAsBitmap is set, or when it is rotated and RotatedAsImage is set.
// AddStyle and SetContent both ask this question, so the style and the content of one view agree.
bool TfrxIEMatrix::IsMemo(TfrxView* Obj) const {
  auto* memo = dynamic_cast<TfrxCustomMemoView*>(Obj);
  if (!memo) return false;
  const bool hatched = memo->BrushStyle() != bsSolid && memo->BrushStyle() != bsClear;
  if (hatched && BrushAsBitmap) return false;
  return !(memo->Rotation() != 0 && RotatedAsImage);
}

// Takes ownership of the object and returns its index in the placement list. Grid cells refer to
// objects by this index, as GetObject shows.
Integer TfrxIEMatrix::AddPlacement(std::unique_ptr<TfrxIEMObject> Obj, Integer x, Integer y, Integer dx,
                                   Integer dy) {
  auto p = std::make_unique<TfrxIEMObjectList>();
  p->Obj = std::move(Obj);
  p->x = x;
  p->y = y;
  p->dx = dx;
  p->dy = dy;
  FIEMObjectList.push_back(std::move(p));
  return Integer(FIEMObjectList.size()) - 1;
}

// Every field mixed in here must also be compared by SameAs; otherwise two equal styles could hash
// differently and both enter the table. The reverse is harmless: fields left out, such as GapX or
// CharSpacing, only put more styles under one hash, and SameAs then tells them apart.
size_t TfrxIEMStyle::Hash() const {
  size_t h = std::hash<String>()(Font->Name());
  auto mix = [&h](uint64_t v) { h ^= std::hash<uint64_t>()(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  mix(uint64_t(Font->Size()));
  mix(uint64_t(Font->Color()));
  mix(Font->Style().Bits());
  // Both alignments share one value, the horizontal one shifted up by 8 bits so that the two do
  // not mix.
  mix(uint64_t(HAlign) << 8 | uint64_t(VAlign));
  mix(FrameTyp.Bits());
  mix(uint64_t(Color));
  mix(uint64_t(FrameColor));
  mix(uint64_t(Rotation));
  return h;
}

// The table never holds two equal styles, so the index finds the one match there is without a
// scan of the whole table: long reports with many styles stay linear.
Integer TfrxIEMatrix::FindEqualStyle(std::unique_ptr<TfrxIEMStyle> Style) {
  const size_t hash = Style->Hash();
  // Different styles may share a hash, so each candidate in the range still has to pass SameAs.
  auto [from, to] = FStyleIndex.equal_range(hash);
  for (auto it = from; it != to; ++it)
    if (FIEMStyleList[size_t(it->second)]->SameAs(*Style)) return it->second;
  // The style is appended first, so its index is the new size minus one: with 4 styles already
  // filed, the fifth gets index 4. The hash was taken before the move, because Style is null
  // afterwards.
  FIEMStyleList.push_back(std::move(Style));
  const Integer index = Integer(FIEMStyleList.size()) - 1;
  FStyleIndex.emplace(hash, index);
  return index;
}

// Keeps the index and the pointer in step; a negative index means no style and gives a null
// pointer. The pointer survives later additions, since the table holds each style through its own
// unique_ptr and growing the vector does not move the style itself.
void TfrxIEMatrix::SetObjectStyle(TfrxIEMObject* Obj, Integer Index) {
  Obj->StyleIndex = Index;
  Obj->Style = Index >= 0 ? FIEMStyleList[Index].get() : nullptr;
}

// Collects the look of a view into a fresh style and files it, returning the table index. There
// are three cases, tested in the same order as in SetContent: a text memo, a straight line, and
// anything that is drawn as a picture.
Integer TfrxIEMatrix::AddStyle(TfrxView* Obj) {
  // AddObject breaks rectangles up before asking for a style, and their lines or memo bring styles
  // of their own.
  if (IsRectShape(Obj)) return -1;
  auto s = std::make_unique<TfrxIEMStyle>();
  TfrxFrame* frame = Obj->Frame();
  s->FrameWidth = float(frame->Width());
  s->FrameColor = frame->Color();
  s->FrameStyle = frame->Style();
  if (IsMemo(Obj)) {
    auto* memo = static_cast<TfrxCustomMemoView*>(Obj);
    // An active highlight replaces the memo's own font and colour; all other settings still come
    // from the memo.
    const bool lit = memo->HighlightActive();
    TfrxHighlight* h = lit ? memo->Highlight() : nullptr;
    s->Font->Assign(lit ? h->Font() : memo->Font());
    s->Color = lit ? h->Color() : memo->Color();
    s->SetDisplayFormat(memo->DisplayFormat());
    s->HAlign = memo->HAlign();
    s->VAlign = memo->VAlign();
    s->LineSpacing = memo->LineSpacing();
    s->GapX = memo->GapX();
    s->GapY = memo->GapY();
    s->CharSpacing = memo->CharSpacing();
    s->ParagraphGap = memo->ParagraphGap();
    s->WordBreak = memo->WordBreak();
    s->WordWrap = memo->WordWrap();
    s->Rotation = memo->Rotation();
    s->BrushStyle = memo->BrushStyle();
    s->FrameTyp = frame->Typ();
    // The default character set names no particular one, so the set the font really uses is looked
    // up instead.
    s->Charset = s->Font->Charset() == DEFAULT_CHARSET ? GetFontCharset(s->Font.get()) : s->Font->Charset();
    if (DotMatrix) s->Font->SetSize(9);
  } else if (IsLine(Obj)) {
    // A straight line is shown as one side of a cell's frame: the left side when its width is 0,
    // otherwise the top side.
    s->Color = Obj->Color();
    if (Obj->Width() == 0)
      s->FrameTyp = TfrxFrameTypes{ftLeft};
    else
      s->FrameTyp = TfrxFrameTypes{ftTop};
    s->Font->SetName(u"Arial");
    // The smallest font size is used because the cell holds no text and should not be made taller
    // by its font.
    s->Font->SetSize(1);
  } else {
    s->Font->Assign(Obj->Font());
    s->Color = Obj->Color();
    // A slanted line is drawn into its picture by its own frame, so the style gets no frame sides;
    // they would box in the picture.
    if (!dynamic_cast<TfrxCustomLineView*>(Obj)) s->FrameTyp = frame->Typ();
    if (DotMatrix) s->Font->SetSize(9);
  }
  return FindEqualStyle(std::move(s));
}

// The cache is keyed by font name alone, so the first font seen under a name settles the answer
// for its other sizes and styles.
Integer TfrxIEMatrix::GetFontCharset(TFont* Font) {
  const String name = Font->Name();
  if (auto it = FFontList.find(name); it != FFontList.end()) return it->second;
  // The one-pixel bitmap only supplies a device context in which the font can be selected and
  // measured.
  TBitmap scratch(1, 1);
  TCanvas* canvas = scratch.Canvas();
  canvas->Lock();
  TScopeExit unlock([canvas] { canvas->Unlock(); });
  canvas->Font()->Assign(Font);
  OUTLINETEXTMETRIC metric{};
  bool found = GetOutlineTextMetrics(canvas->Handle(), sizeof metric, &metric) != 0;
  if (!found) {
    // Outline metrics exist only for outline fonts such as TrueType, so a raster font ends up
    // here. Arial's result is then cached under the name that was asked for.
    canvas->Font()->SetName(u"Arial");
    found = GetOutlineTextMetrics(canvas->Handle(), sizeof metric, &metric) != 0;
  }
  // A total failure is not cached, so the next call with this name tries again.
  if (!found) return 0;
  const Integer charset = metric.otmTextMetrics.tmCharSet;
  FFontList.emplace(name, charset);
  return charset;
}

void TfrxIEMatrix::AddGridPosition(std::vector<TfrxIEMPos>& List, Extended Value) {
  // Only the last 100 edges are searched, which keeps the cost per object constant in a long
  // report. Neighbouring objects tend to share edges, so most repeats are caught here, but an edge
  // equal to a much older one can enter the list again.
  const size_t from = List.size() > 100 ? List.size() - 100 : 0;
  for (size_t i = from; i < List.size(); ++i)
    if (List[i].Value == Value) return;
  List.push_back(TfrxIEMPos{Value});
}

// The memo a shadow's width smaller, then its right and bottom strips in the shadow colour.
void TfrxIEMatrix::AddShadow(TfrxCustomMemoView* Memo) {
  TfrxFrame* frame = Memo->Frame();
  const Extended sw = frame->ShadowWidth();
  const Extended left = Memo->AbsLeft(), top = Memo->AbsTop();
  const Extended w = Memo->Width(), h = Memo->Height();
  {
    // The memo belongs to the report, so its size and shadow are put back even when AddObject
    // throws.
    TScopeExit restore([&] {
      Memo->SetWidth(w);
      Memo->SetHeight(h);
      frame->SetDropShadow(true);
    });
    Memo->SetWidth(w - sw);
    Memo->SetHeight(h - sw);
    // Without this, AddObject would see the shadow again and call AddShadow without end.
    frame->SetDropShadow(false);
    AddObject(Memo);
  }
  TfrxMemoView strip(nullptr);
  strip.SetName(u"Shadow");
  // The strips carry no text, so the smallest font keeps it from affecting their height.
  strip.Font()->SetSize(1);
  strip.SetColor(frame->ShadowColor());
  strip.SetBounds(left + w - sw, top + sw, sw, h - sw);
  AddObject(&strip);
  strip.SetBounds(left + sw, top + h - sw, w - sw, sw);
  AddObject(&strip);
}

// A rectangle becomes four lines when unfilled, else one memo framed on all sides.
void TfrxIEMatrix::AddRectangle(TfrxView* Obj) {
  const Extended left = Obj->AbsLeft(), top = Obj->AbsTop();
  const Extended w = Obj->Width(), h = Obj->Height();
  if (Obj->Color() == clNone) {
    // One local view serves all four sides, because a stored item takes its name, bounds and style
    // from the view and keeps no pointer to it.
    TfrxLineView line(nullptr);
    line.SetName(u"Line");
    line.SetFrame(Obj->Frame());
    line.SetBounds(left, top, w, 0);
    AddObject(&line);
    line.SetBounds(left, top, 0, h);
    AddObject(&line);
    line.SetBounds(left, top + h, w, 0);
    AddObject(&line);
    line.SetBounds(left + w, top, 0, h);
    AddObject(&line);
    return;
  }
  TfrxMemoView rect(nullptr);
  rect.SetName(u"Rect");
  rect.SetFrame(Obj->Frame());
  rect.Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
  rect.SetColor(Obj->Color());
  rect.Font()->SetSize(1);
  rect.SetBounds(left, top, w, h);
  AddObject(&rect);
}

// Fills in the text or the picture of an item. It may also move and resize the item, so AddObject
// calls it after setting the bounds and before recording the extents.
void TfrxIEMatrix::SetContent(TfrxView* Obj, TfrxIEMObject* Item) {
  if (IsMemo(Obj)) {
    auto* memo = static_cast<TfrxCustomMemoView*>(Obj);
    // In these two cases the lines stored are those WrapText produces; otherwise the memo's own
    // lines are copied.
    if ((DeleteHTMLTags && memo->AllowHTMLTags()) || WrapText)
      Item->Memo()->SetText(memo->WrapText(true));
    else
      Item->SetMemo(memo->Memo());
    // Tells the export that the text still contains tags to interpret, which holds only when they
    // were not asked to be deleted.
    Item->HTMLTags = memo->AllowHTMLTags() && !DeleteHTMLTags;
    // Text in an OEM font stays as it is: our strings are Unicode already, and a trip through
    // an 8-bit code page would lose every character it lacks.
    Item->IsText = true;
    Item->IsRichText = false;
    Item->RTL = memo->RTLReading();
    return;
  }
  if (IsLine(Obj)) {
    Item->IsText = true;
    Item->IsRichText = false;
    // A line drawn backwards is turned round: Left 50 with Width -20 becomes Left 30 with Width 20
    // and covers the same stretch.
    if (Item->Width < 0) {
      Item->Left += Item->Width;
      Item->Width = -Item->Width;
    }
    if (Item->Height < 0) {
      Item->Top += Item->Height;
      Item->Height = -Item->Height;
    }
    // The zero side becomes 1 so that the line has two distinct grid edges and takes up a cell.
    if (Item->Width == 0) Item->Width = 1;
    if (Item->Height == 0) Item->Height = 1;
    return;
  }
  const bool background = Obj->Name() == u"_pagebackground";
  // The item then stays an empty text cell, which still has its place and its style.
  if (!Images || (background && !BackgroundImage)) return;
  Item->IsText = false;
  Item->IsRichText = false;
  TfrxFrame* frame = Obj->Frame();
  const bool line = dynamic_cast<TfrxCustomLineView*>(Obj) != nullptr;
  // The frame is exported by the style, so the picture is drawn without it; a line is drawn by
  // its frame and keeps it.
  const Extended frameWidth = frame->Width();
  TScopeExit restoreFrame([&] { frame->SetWidth(frameWidth); });
  // The width is cleared before the bounds are read and the picture is drawn, so that both work
  // with the same frame. The guard above restores it on every way out.
  if (!frame->Typ().Empty() && frameWidth > 0 && !line) frame->SetWidth(0);
  const TfrxRect r = Obj->GetRealBounds();
  Extended dw = r.Right - r.Left, dh = r.Bottom - r.Top;
  const Extended absLeft = Obj->AbsLeft(), absTop = Obj->AbsTop();
  // Finds how far the real bounds reach out before the view's own left or top edge. With a view at
  // 100 of size 50, real bounds of 98 to 152 give (54 - 50) / 2 = 2, and bounds of 96 to 150 give
  // the whole excess of 4, as the far edge matches. Equal sizes or equal starting edges give 0.
  auto offset = [](Extended d, Extended size, Extended lo, Extended abs, Extended hi) -> Extended {
    if (d == size || lo == abs) return 0;
    return hi != abs + size ? (d - size) / 2 : d - size;
  };
  const Extended offX = offset(dw, Obj->Width(), r.Left, absLeft, r.Right);
  const Extended offY = offset(dh, Obj->Height(), r.Top, absTop, r.Bottom);
  Item->Left -= offX;
  Item->Top -= offY;
  // The drawing origin is tracked in the view's own coordinates, apart from the item's position,
  // which AddObject has clamped at 0 and shifted down by the earlier pages.
  Extended originX = absLeft - offX, originY = absTop - offY;
  // A size that rounds to 0 is raised to 1, so that the picture has at least one pixel and its
  // item a cell.
  if (std::round(dw) == 0) dw = 1;
  // Negative bounds are turned round as for lines, and the drawing origin moves along: a dw of -30
  // becomes 30, with both Left and originX 30 smaller.
  if (dw < 0) {
    dw = -dw;
    Item->Left -= dw;
    originX -= dw;
  }
  if (std::round(dh) == 0) dh = 1;
  if (dh < 0) {
    dh = -dh;
    Item->Top -= dh;
    originY -= dh;
  }
  Item->Width = dw;
  Item->Height = dh;
  // A view of absurd size is refused with its name rather than drawn in part.
  CheckExportBitmapSize(
      std::round(dw) + 1, std::round(dh) + 1,
      PersianDialogs() ? u"تصویر «" + Obj->Name() + u"»" : u"The picture of \"" + Obj->Name() + u"\"",
      PersianDialogs() ? String(u"آن را کوچک‌تر کنید.") : String(u"Make the object smaller."));
  // The size check above uses the same rounding plus one as the bitmap made here, so it has to
  // come first, before any memory is taken for the picture.
  DrawPicture(Obj, Item, originX, originY);
}

// The view drawn at scale 1 with its origin at the picture's corner: recorded into the object's
// metafile, or into a new bitmap one pixel larger each way.
void TfrxIEMatrix::DrawPicture(TfrxView* Obj, TfrxIEMObject* Item, Extended OriginX, Extended OriginY) {
  if (EMFPictures) {
    TMetafile* mf = Item->Metafile();
    mf->SetWidth(Integer(std::round(Item->Width)));
    mf->SetHeight(Integer(std::round(Item->Height)));
    TMetafileCanvas canvas(mf, nullptr);
    // A view that fails part way keeps what it drew: the recording ends with the canvas.
    try {
      Obj->Draw(&canvas, 1, 1, -OriginX, -OriginY);
    } catch (const std::exception&) {
    }
    return;
  }
  // A width of 99.6 rounds to 100 and gives a bitmap 101 pixels wide, leaving room for a line
  // drawn on the far edge.
  const Integer bw = Integer(std::round(Item->Width) + 1);
  const Integer bh = Integer(std::round(Item->Height) + 1);
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(bw, bh);
  bitmap->Canvas()->Brush()->SetColor(clWhite);
  // The whole bitmap is painted white first, so the parts the view does not draw come out white.
  bitmap->Canvas()->FillRect(TRect{0, 0, bw, bh});
  // An exception here passes on to the caller before the item receives the bitmap, unlike in the
  // metafile case.
  Obj->Draw(bitmap->Canvas(), 1, 1, -OriginX, -OriginY);
  Item->SetImage(std::move(bitmap));
}

// Has to see the item's final bounds. FMaxHeight matters beyond reporting the extents: AddPage
// takes it as the starting height of the next page.
void TfrxIEMatrix::AddExtents(TfrxIEMObject* Item, bool LeftTop) {
  FMaxHeight = std::max(FMaxHeight, Item->Top + Item->Height);
  FMaxWidth = std::max(FMaxWidth, Item->Left + Item->Width);
  FMinLeft = std::min(FMinLeft, Item->Left);
  FMinTop = std::min(FMinTop, Item->Top);
  if (LeftTop) {
    if (Item->Left < FLeft || FLeft == 0) FLeft = Item->Left;
    if (Item->Top < FTop || FTop == 0) FTop = Item->Top;
  }
  // Both edges in each direction become candidate grid lines, so an object from 10 to 60 adds 10
  // and 60 to FXPos unless they were found there.
  AddGridPosition(FXPos, Item->Left);
  AddGridPosition(FXPos, Item->Left + Item->Width);
  AddGridPosition(FYPos, Item->Top);
  AddGridPosition(FYPos, Item->Top + Item->Height);
}

// The entry point for each view. Shadowed memos and rectangles are broken up and come back here
// piece by piece; any other view becomes one item, which gets its style, then its bounds, then its
// content, and finally its extents and placement.
void TfrxIEMatrix::AddObject(TfrxView* Obj) {
  if (Obj->Name() == u"_pagebackground" && !Background) return;
  auto* memo = dynamic_cast<TfrxCustomMemoView*>(Obj);
  // Tested before anything is stored, because the shadow's parts replace the memo altogether.
  if (memo && memo->Frame()->DropShadow()) {
    AddShadow(memo);
    return;
  }
  if (IsRectShape(Obj)) {
    AddRectangle(Obj);
    return;
  }
  auto item = std::make_unique<TfrxIEMObject>();
  item->Name = Obj->Name();
  SetObjectStyle(item.get(), AddStyle(Obj));
  item->URL = Obj->URL();
  if (Report && Report->PreviewPages() && !item->URL.empty() && item->URL[0] == u'#') {
    // A link to an anchor becomes a link to the page that holds it.
    const Integer page = Report->PreviewPages()->GetAnchorPage(item->URL.substr(1));
    // The leading # is dropped for the lookup: when GetAnchorPage returns 3 for the anchor intro,
    // the link #intro becomes @3.
    item->URL = u"@" + IntToStr(page);
  }
  const Extended absLeft = Obj->AbsLeft(), absTop = Obj->AbsTop();
  item->Left = absLeft < 0 ? 0 : absLeft;
  // Pages are stacked on one vertical axis. When the earlier pages reach down to 1000, a view at
  // 20 lands at 1020, and one above the page's top edge is held at 1000.
  item->Top = absTop < 0 ? FDeltaY : absTop + FDeltaY;
  item->Width = Obj->Width();
  item->Height = Obj->Height();
  SetContent(Obj, item.get());
  if (Obj->Parent() && (FHeader || FFooter)) {
    // Bands are recognised by address, so SetPageHeader and SetPageFooter must be called before
    // the views of those bands are added.
    item->Header = Obj->Parent() == FHeader;
    item->Footer = Obj->Parent() == FFooter;
  }
  // This has to come before the next line, which moves the item away and leaves the pointer null.
  AddExtents(item.get());
  // Cell 0, 0 with a span of 1 is only a starting value, as the item's real cells depend on the
  // complete set of edges.
  AddPlacement(std::move(item), 0, 0, 1, 1);
}

void TfrxIEMatrix::AddDialogObject(TfrxReportComponent* Obj) {
  auto* control = dynamic_cast<TfrxDialogControl*>(Obj);
  if (!control) return;
  auto item = std::make_unique<TfrxIEMObject>();
  item->StyleIndex = 0;
  item->Left = control->AbsLeft();
  item->Top = control->AbsTop();
  item->Width = control->Width();
  item->Height = control->Height();
  item->IsText = false;
  item->IsRichText = false;
  // A plain pointer that the item does not own, so the control has to outlive any use of the link.
  item->Link = control;
  // A dialog control does not move the report's Left and Top.
  AddExtents(item.get(), false);
  AddPlacement(std::move(item), 0, 0, 1, 1);
}

// Closes a page after its objects have been added, and makes the bottom of everything so far the
// zero line of the next one.
void TfrxIEMatrix::AddPage(TPrinterOrientation Orientation, Extended Width, Extended Height,
                           Extended LeftMargin, Extended TopMargin, Extended RightMargin,
                           Extended BottomMargin, bool MirrorMargins, Integer Index) {
  // The page's bands go with it: a later page's band may come to stand at the same address.
  FHeader = FFooter = nullptr;
  FDeltaY = FMaxHeight;
  auto page = std::make_unique<TfrxIEMPage>();
  page->Value = FMaxHeight;
  page->Orientation = Orientation;
  page->Width = Width;
  page->Height = Height;
  page->TopMargin = TopMargin;
  page->BottomMargin = BottomMargin;
  // Counting from 0, every second page is mirrored: with margins of 20 left and 10 right, page 1
  // gets 10 left and 20 right. The flag has to be set before the two margins that depend on it.
  page->MirrorMargin = MirrorMargins && Index % 2 == 1;
  page->LeftMargin = page->MirrorMargin ? RightMargin : LeftMargin;
  page->RightMargin = page->MirrorMargin ? LeftMargin : RightMargin;
  FPages.push_back(std::move(page));
}

void TfrxIEMatrix::Clear() {
  FIEMObjectList.clear();
  FIEMStyleList.clear();
  // The index holds positions in the style table, so it must be emptied together with it; a
  // leftover entry would point past the end.
  FStyleIndex.clear();
  FXPos.clear();
  FYPos.clear();
  FPages.clear();
  FMatrix.clear();
  FFontList.clear();
  FDeltaY = 0;
}

// Cells are stored row by row: in a grid 10 wide, cell 3, 2 is entry 3 + 2 * 10 = 23. A position
// outside the grid gives -1, the same as a cell without an object, so callers may look past the
// edges.
Integer TfrxIEMatrix::GetCell(Integer x, Integer y) const {
  if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) return -1;
  const size_t at = size_t(x) + size_t(y) * size_t(FWidth);
  return at < FMatrix.size() ? FMatrix[at] : -1;
}

// An object spanning several cells is returned for each of them; GetObjectPos tells where it
// starts.
TfrxIEMObject* TfrxIEMatrix::GetObject(Integer x, Integer y) const {
  const Integer i = GetCell(x, y);
  return i < 0 ? nullptr : FIEMObjectList[i]->Obj.get();
}

// Null for a cell without an object as well as for an object without a valid style index.
TfrxIEMStyle* TfrxIEMatrix::GetStyle(Integer x, Integer y) const {
  TfrxIEMObject* o = GetObject(x, y);
  return o && o->StyleIndex >= 0 && o->StyleIndex < GetStylesCount() ? FIEMStyleList[o->StyleIndex].get()
                                                                     : nullptr;
}

// An index past the end gives null, but a negative one becomes huge in the conversion to size_t
// and makes at() throw std::out_of_range.
TfrxIEMObject* TfrxIEMatrix::GetObjectById(Integer ObjIndex) const {
  if (ObjIndex >= GetObjectsCount()) return nullptr;
  return FIEMObjectList.at(size_t(ObjIndex))->Obj.get();
}

// Unlike GetObjectById, this throws for an index past the end too, so the caller has to stay below
// GetObjectsCount.
void TfrxIEMatrix::GetObjectPos(Integer ObjIndex, Integer& x, Integer& y, Integer& dx, Integer& dy) const {
  const TfrxIEMObjectList& p = *FIEMObjectList.at(size_t(ObjIndex));
  x = p.x;
  y = p.y;
  dx = p.dx;
  dy = p.dy;
}

TfrxIEMStyle* TfrxIEMatrix::GetStyleById(Integer StyleIndex) const {
  return FIEMStyleList.at(size_t(StyleIndex)).get();
}

// This and GetYPosById throw std::out_of_range for an index outside the edge list.
Extended TfrxIEMatrix::GetXPosById(Integer PosIndex) const { return FXPos.at(size_t(PosIndex)).Value; }

Extended TfrxIEMatrix::GetYPosById(Integer PosIndex) const { return FYPos.at(size_t(PosIndex)).Value; }

TfrxIEMPage* TfrxIEMatrix::GetIEPages(Integer Index) const {
  return Index >= 0 && Index < GetPagesCount() ? FPages[Index].get() : nullptr;
}

// The height on the common axis at which the page ended: if the objects of the first two pages
// reach down to 1000 and 1900, their breaks are 1000 and 1900.
Extended TfrxIEMatrix::GetPageBreak(Integer Page) const {
  if (Page >= GetPagesCount()) return 0;
  return FPages.at(size_t(Page))->Value;
}

Extended TfrxIEMatrix::GetPageWidth(Integer Page) const {
  if (Page >= GetPagesCount()) return 0;
  return FPages.at(size_t(Page))->Width;
}

Extended TfrxIEMatrix::GetPageHeight(Integer Page) const {
  if (Page >= GetPagesCount()) return 0;
  return FPages.at(size_t(Page))->Height;
}

Extended TfrxIEMatrix::GetPageLMargin(Integer Page) const {
  if (Page < 0 || Page >= GetPagesCount()) return 0;
  return FPages[size_t(Page)]->LeftMargin;
}

Extended TfrxIEMatrix::GetPageTMargin(Integer Page) const {
  if (Page >= GetPagesCount()) return 0;
  return FPages.at(size_t(Page))->TopMargin;
}

Extended TfrxIEMatrix::GetPageRMargin(Integer Page) const {
  if (Page >= GetPagesCount()) return 0;
  return FPages.at(size_t(Page))->RightMargin;
}

Extended TfrxIEMatrix::GetPageBMargin(Integer Page) const {
  if (Page >= GetPagesCount()) return 0;
  return FPages.at(size_t(Page))->BottomMargin;
}

TPrinterOrientation TfrxIEMatrix::GetPageOrientation(Integer Page) const {
  if (Page >= GetPagesCount()) return poPortrait;
  return FPages.at(size_t(Page))->Orientation;
}

bool TfrxIEMatrix::GetPageMirrorMargin(Integer Page) const {
  if (Page < 0 || Page >= GetPagesCount()) return false;
  return FPages[size_t(Page)]->MirrorMargin;
}

TfrxRect TfrxIEMatrix::GetObjectBounds(const TfrxIEMObject* Obj) {
  return TfrxRect{Obj->Left, Obj->Top, Obj->Left + Obj->Width, Obj->Top + Obj->Height};
}
