// The export matrix's grid building: edges settled (sorted, merged, gaps split), cells filled,
// empty rows removed, overlapping objects cut into rectangles, doubled frame lines removed.
#include <algorithm>
#include <memory>

#include "platform/rtl/ScopeGuards.h"
#include "report/engine/ProgressWindow.h"
#include "report/export/ExportMatrix.h"
#include "report/model/base/StringTable.h"

// Turns the gathered objects and edges into the final grid. The order matters: spans need settled
// edges, cells need spans, cutting needs the final rows, and frames are compared once each visible
// object is a whole rectangle.
void TfrxIEMatrix::Prepare() {
  std::unique_ptr<TfrxProgress> progress;
  if (ShowProgress) {
    progress = std::make_unique<TfrxProgress>(nullptr);
    // 11 is the number of ProgressStep calls that follow: four in NormalizePositions for each
    // axis, and one each in AssignCellSpans, FillCells and SplitOverlaps.
    progress->Execute(11, ResourceTable()->Get(u"ProgressWait"), false, true);
  }
  // Declared after progress and so destroyed first, which takes FProgress off the window before it
  // is freed.
  TRestoreValue<TfrxProgress*> showing(FProgress, progress.get());
  if (AreaFill) AddAreaFill();
  AssignCellSpans();
  // Read only now, because settling the edges changes how many there are. With one column per
  // edge, the last column and row have no far edge.
  FWidth = Integer(FXPos.size());
  FHeight = Integer(FYPos.size());
  FillCells();
  if (!EmptyLines) DeleteEmptyLines();
  SplitOverlaps();
  if (FramesOptimization) OptimizeFrames();
}

void TfrxIEMatrix::ProgressStep() {
  if (FProgress) FProgress->Tick();
}

// A white background under everything, as the first object.
void TfrxIEMatrix::AddAreaFill() {
  auto style = std::make_unique<TfrxIEMStyle>();
  style->Color = clWhite;
  auto fill = std::make_unique<TfrxIEMObject>();
  SetObjectStyle(fill.get(), FindEqualStyle(std::move(style)));
  fill->IsText = true;
  fill->Left = CropAreaFill ? FMinLeft : 0;
  fill->Top = CropAreaFill ? FMinTop : 0;
  fill->Width = FMaxWidth;
  fill->Height = FMaxHeight;
  AddGridPosition(FXPos, 0);
  AddGridPosition(FYPos, 0);
  auto p = std::make_unique<TfrxIEMObjectList>();
  p->Obj = std::move(fill);
  p->dx = 1;
  p->dy = 1;
  FIEMObjectList.insert(FIEMObjectList.begin(), std::move(p));
}

// Binary search in sorted edges: gives the index of an edge equal to Value, else of the first one
// above it, or List.size() when all are below. In 0, 10, 25 the value 10 gives 1, 12 gives 2 and
// 30 gives 3.
Integer TfrxIEMatrix::FindPosition(const std::vector<TfrxIEMPos>& List, Extended Value) {
  Integer lo = 0, hi = Integer(List.size()) - 1;
  while (lo <= hi) {
    const Integer mid = (lo + hi) / 2;
    if (List[mid].Value - Value < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (List[mid].Value == Value) lo = mid;
    }
  }
  return lo;
}

// Steps from edge From to the first edge at or past Value, stopping at the last edge.
Integer TfrxIEMatrix::SpanTo(const std::vector<TfrxIEMPos>& List, Integer From, Extended Value) {
  const Integer last = Integer(List.size()) - 1;
  const Integer i = std::min(FindPosition(List, Value), last);
  return std::max(0, i - From);
}

// Both axes are settled first, since x and y are indexes into the edge lists. An object of zero
// width or height gets a span of 0 and so takes no cells.
void TfrxIEMatrix::AssignCellSpans() {
  NormalizePositions(FXPos, false);
  NormalizePositions(FYPos, true);
  ProgressStep();
  for (auto& p : FIEMObjectList) {
    const TfrxIEMObject& o = *p->Obj;
    const Integer x = FindPosition(FXPos, o.Left);
    if (x < Integer(FXPos.size())) {
      p->x = x;
      p->dx = o.Width == 0 ? 0 : SpanTo(FXPos, x, o.Left + o.Width);
    }
    const Integer y = FindPosition(FYPos, o.Top);
    if (y < Integer(FYPos.size())) {
      p->y = y;
      p->dy = o.Height == 0 ? 0 : SpanTo(FYPos, y, o.Top + o.Height);
    }
  }
}

void TfrxIEMatrix::NormalizePositions(std::vector<TfrxIEMPos>& List, bool Vertical) {
  auto byValue = [](const TfrxIEMPos& a, const TfrxIEMPos& b) { return a.Value < b.Value; };
  std::stable_sort(List.begin(), List.end(), byValue);
  ProgressStep();
  // A run of close edges collapses onto its highest member.
  if (Inaccuracy > 0 && List.size() > 1) {
    std::vector<TfrxIEMPos> kept;
    kept.reserve(List.size());
    // An edge goes when its successor is nearer than Inaccuracy: with 0.5, the edges 10, 10.3,
    // 10.6, 20 leave 10.6 and 20. Lookups still work, as FindPosition sends 10 and 10.3 on to
    // 10.6.
    for (size_t i = 0; i + 1 < List.size(); ++i)
      if (!(Inaccuracy > List[i + 1].Value - List[i].Value)) kept.push_back(List[i]);
    kept.push_back(List.back());
    List.swap(kept);
  }
  ProgressStep();
  const Extended step = Vertical ? MaxCellHeight : MaxCellWidth;
  const size_t count = List.size();
  if (step > 0) {
    // The bound is the old count, so added edges are not split again. A gap of 250 with a step of
    // 100 gets edges 100 and 200 past its low side.
    for (size_t i = 0; i + 1 < count; ++i) {
      const Extended low = List[i].Value, gap = List[i + 1].Value - low;
      if (gap <= step) continue;
      const auto n = static_cast<long long>(gap / step);
      for (long long k = 1; k <= n; ++k) AddGridPosition(List, low + Extended(k) * step);
    }
  }
  ProgressStep();
  if (List.size() != count) std::stable_sort(List.begin(), List.end(), byValue);
  ProgressStep();
}

void TfrxIEMatrix::SetCell(Integer x, Integer y, Integer Value) {
  // Parts of an area outside the grid are dropped silently, so FillArea need not clip.
  if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) return;
  FMatrix[size_t(x) + size_t(y) * size_t(FWidth)] = Value;
}

void TfrxIEMatrix::FillArea(Integer x, Integer y, Integer dx, Integer dy, Integer Value) {
  for (Integer j = y; j < y + dy; ++j)
    for (Integer i = x; i < x + dx; ++i) SetCell(i, j, Value);
}

// Objects are painted in list order, so a later one takes over the cells of an earlier one; -1
// marks a free cell.
void TfrxIEMatrix::FillCells() {
  FMatrix.assign(size_t(FWidth) * size_t(FHeight), -1);
  for (Integer i = 0; i < GetObjectsCount(); ++i) {
    TfrxIEMObjectList& p = *FIEMObjectList[i];
    TfrxIEMObject* o = p.Obj.get();
    const Integer under = GetCell(p.x, p.y);
    // A transparent object shows the background of what lies under its first cell; an object
    // without a style (a dialog control) lends none.
    if (o->Style && o->Style->Color == clNone && under >= 0) {
      const TfrxIEMStyle* below = FIEMObjectList[under]->Obj->Style;
      if (below && below->Color != o->Style->Color && below->Color != o->Style->Font->Color()) {
        // Objects can share a style, so the colour goes into a copy. Lower objects were handled
        // earlier, so a background passes up through several transparent layers. A background
        // equal to the font colour is not taken, as it would hide the text.
        auto s = std::make_unique<TfrxIEMStyle>();
        s->Assign(*o->Style);
        s->Color = below->Color;
        SetObjectStyle(o, FindEqualStyle(std::move(s)));
      }
    }
    FillArea(p.x, p.y, p.dx, p.dy, i);
  }
  ProgressStep();
}

// The height is read before the erase, while both edges exist. Lower rows are copied up in place;
// FMatrix keeps its size and only FHeight shrinks.
void TfrxIEMatrix::DeleteMatrixLine(Integer y) {
  if (y < 0 || y >= FHeight) return;
  const Extended h = y + 1 < Integer(FYPos.size()) ? FYPos[y + 1].Value - FYPos[y].Value : 0;
  for (size_t i = size_t(y) + 1; i < FYPos.size(); ++i) FYPos[i].Value -= h;
  FYPos.erase(FYPos.begin() + y);
  const size_t w = size_t(FWidth);
  std::copy(FMatrix.begin() + (size_t(y) + 1) * w, FMatrix.begin() + size_t(FHeight) * w,
            FMatrix.begin() + size_t(y) * w);
  --FHeight;
}

// Removes every empty row but the last in one pass, as DeleteMatrixLine row by row would: the
// edges below a removed row move up by its height. One pass keeps long reports linear.
void TfrxIEMatrix::DeleteEmptyLines() {
  const size_t w = size_t(FWidth);
  std::vector<TfrxIEMPos> edges;
  edges.reserve(FYPos.size());
  Extended removed = 0;
  Integer kept = 0;
  // With edges 0, 10, 25, 40 and row 1 empty, removed becomes 15 and the edges 0, 10, 25 remain.
  // FYPos is untouched until the swap, so heights are measured between old edges.
  for (Integer y = 0; y < FHeight; ++y) {
    const auto row = FMatrix.begin() + ptrdiff_t(size_t(y) * w);
    // The last row has no lower edge to measure its height from, so it stays even when empty.
    const bool empty = y < FHeight - 1 && std::all_of(row, row + ptrdiff_t(w), [](Integer c) { return c == -1; });
    if (empty) {
      removed += FYPos[y + 1].Value - FYPos[y].Value;
      continue;
    }
    edges.push_back(TfrxIEMPos{FYPos[y].Value - removed});
    if (kept != y) std::copy(row, row + ptrdiff_t(w), FMatrix.begin() + ptrdiff_t(size_t(kept) * w));
    ++kept;
  }
  FYPos.swap(edges);
  FHeight = kept;
}

// The run of equal cells from x sets the width; rows are added while their run is at least as
// long. Rows of 3, 3, 2 and 3 cells give 3 by 2, and the rest is left for later calls.
void TfrxIEMatrix::FindRect(Integer x, Integer y, Integer& dx, Integer& dy) const {
  const Integer index = GetCell(x, y);
  auto run = [&](Integer row) {
    Integer n = 0;
    while (GetCell(x + n, row) == index) ++n;
    return n;
  };
  dx = run(y);
  dy = 1;
  while (GetCell(x, y + dy) == index && run(y + dy) >= dx) ++dy;
}

// Scans row by row. If the rectangle at an object's first visible cell matches its full span, the
// object is uncovered and stays whole; otherwise a piece is cut off and the remaining cells turn
// up later in the scan. Cut and fully covered objects do not get Exist set here.
void TfrxIEMatrix::SplitOverlaps() {
  for (Integer y = 0; y < FHeight; ++y)
    for (Integer x = 0; x < FWidth; ++x) {
      const Integer index = GetCell(x, y);
      if (index < 0 || FIEMObjectList[index]->Exist) continue;
      TfrxIEMObjectList& p = *FIEMObjectList[index];
      Integer w = 0, h = 0;
      FindRect(x, y, w, h);
      if (w == p.dx && h == p.dy) {
        p.x = x;
        p.y = y;
        p.Exist = true;
      } else {
        CutObject(index, x, y, w, h);
      }
    }
  ProgressStep();
}

void TfrxIEMatrix::CutObject(Integer ObjIndex, Integer x, Integer y, Integer dx, Integer dy) {
  TfrxIEMObject* parent = FIEMObjectList[ObjIndex]->Obj.get();
  auto piece = std::make_unique<TfrxIEMObject>();
  piece->StyleIndex = parent->StyleIndex;
  piece->Style = parent->Style;
  piece->Left = FXPos[x].Value;
  piece->Top = FYPos[y].Value;
  piece->Width = FXPos[x + dx].Value - piece->Left;
  piece->Height = FYPos[y + dy].Value - piece->Top;
  piece->Parent = parent;
  piece->IsText = parent->IsText;
  piece->IsRichText = parent->IsRichText;
  piece->HTMLTags = parent->HTMLTags;
  // The content goes to the piece that begins in the parent's upper-left two thirds.
  if (parent->Top + parent->Height - piece->Top > parent->Height / 3 &&
      parent->Left + parent->Width - piece->Left > parent->Width / 3) {
    // The parent is emptied afterwards, so text and link appear in one piece only. In a parent 300
    // wide, a piece starting 150 in has 150 left, more than 100, and passes the width test; one
    // starting at 220 has 80 left and fails.
    piece->TakePictureFrom(*parent);
    piece->Link = parent->Link;
    piece->IsText = parent->IsText;
    piece->SetMemo(parent->Memo());
    parent->Memo()->Clear();
    parent->IsText = true;
    parent->Link = nullptr;
  }
  CutFrame(parent, piece.get());
  const Integer pieceIndex = AddPlacement(std::move(piece), x, y, dx, dy);
  ReplaceArea(ObjIndex, x, y, dx, dy, pieceIndex);
  // Marks the piece as finished, or the scan would cut it again at its next cell.
  FIEMObjectList[pieceIndex]->Exist = true;
}

void TfrxIEMatrix::ReplaceArea(Integer ObjIndex, Integer x, Integer y, Integer dx, Integer dy,
                               Integer NewIndex) {
  for (Integer j = y; j < y + dy; ++j)
    for (Integer i = x; i < x + dx; ++i)
      if (GetCell(i, j) == ObjIndex) SetCell(i, j, NewIndex);
}

// A piece keeps the parent's frame sides only where it shares that edge.
void TfrxIEMatrix::CutFrame(TfrxIEMObject* Parent, TfrxIEMObject* Piece) {
  if (!Parent->Style || !Piece->Style) return;
  const TfrxFrameTypes f = Parent->Style->FrameTyp;
  TfrxFrameTypes kept;
  if (f.Contains(ftTop) && Parent->Top == Piece->Top) kept.Include(ftTop);
  if (f.Contains(ftLeft) && Parent->Left == Piece->Left) kept.Include(ftLeft);
  if (f.Contains(ftBottom) && Parent->Top + Parent->Height == Piece->Top + Piece->Height) kept.Include(ftBottom);
  if (f.Contains(ftRight) && Parent->Left + Parent->Width == Piece->Left + Piece->Width) kept.Include(ftRight);
  if (kept != Piece->Style->FrameTyp) RestyleWithFrame(Piece, kept);
}

// Works on a copy, since other objects may share the style of Obj.
void TfrxIEMatrix::RestyleWithFrame(TfrxIEMObject* Obj, TfrxFrameTypes Frame) {
  auto s = std::make_unique<TfrxIEMStyle>();
  s->Assign(*Obj->Style);
  s->FrameTyp = Frame;
  SetObjectStyle(Obj, FindEqualStyle(std::move(s)));
}

// A shared border is drawn once, by the object above or to the left.
void TfrxIEMatrix::OptimizeFrames() {
  auto joins = [](const TfrxIEMStyle* Mine, const TfrxIEMStyle* Other, TfrxFrameType Side) {
    return Other && Other->FrameTyp.Contains(Side) && Other->FrameWidth == Mine->FrameWidth &&
           Other->FrameColor == Mine->FrameColor;
  };
  for (Integer y = 0; y < FHeight; ++y)
    for (Integer x = 0; x < FWidth; ++x) {
      TfrxIEMObject* o = GetObject(x, y);
      if (!o || !o->Style) continue;
      TfrxFrameTypes f = o->Style->FrameTyp;
      TfrxIEMObject* above = GetObject(x, y - 1);
      if (f.Contains(ftTop) && above && above != o && joins(o->Style, above->Style, ftBottom))
        f.Exclude(ftTop);
      TfrxIEMObject* left = GetObject(x - 1, y);
      if (f.Contains(ftLeft) && left && left != o && joins(o->Style, left->Style, ftRight))
        f.Exclude(ftLeft);
      if (f != o->Style->FrameTyp) RestyleWithFrame(o, f);
    }
}
