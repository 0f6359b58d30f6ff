/*
 * Implements five controls that draw on a canvas: bevel lines, geometric shapes, a picture, an
 * area painted by an event handler, and a bar that resizes its neighbour by dragging. Most setters
 * store a value and ask for a repaint, and Paint then works everything out again from the stored
 * state. The image sends its changes through PictureChanged, which also settles size, transparency
 * and opacity. The splitter works as a sequence: MouseDown picks the neighbour and its limits,
 * MouseMove computes sizes from that starting point, and MouseUp ends the drag. The last part
 * registers the classes and their published properties.
 */
#include "platform/ui/standard/GraphicControls.h"

#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/controls/ControlRegistration.h"

TESSOR_IMPLEMENT_CLASS(TBevel, TGraphicControl)
TESSOR_IMPLEMENT_CLASS(TShape, TGraphicControl)
TESSOR_IMPLEMENT_CLASS(TImage, TGraphicControl)
TESSOR_IMPLEMENT_CLASS(TPaintBox, TGraphicControl)
TESSOR_IMPLEMENT_CLASS(TSplitter, TGraphicControl)

// ---------------------------------------------------------------------------------------------
// TBevel

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle.Include(csReplicatable);
  FWidth = 50;
  FHeight = 50;
}

void TBevel::SetShape(TBevelShape Value) {
  if (FShape == Value) return;
  FShape = Value;
  Invalidate();
}

void TBevel::SetStyle(TBevelStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Invalidate();
}

// Paint swaps the left and right lines with the reading direction, so a change of direction needs
// a repaint. The message still goes on to the base class.
void TBevel::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_BIDIMODECHANGED) Invalidate();
  TGraphicControl::Dispatch(Message);
}

void TBevel::Paint() {
  TCanvas* c = TGraphicControl::Canvas();
  // The first colour goes to the upper or left line of a pair, the second to the lower or right
  // one. Swapping the two is all that separates a lowered bevel from a raised one.
  TColor first = FStyle == bsLowered ? clBtnShadow : clBtnHighlight;
  TColor second = FStyle == bsLowered ? clBtnHighlight : clBtnShadow;
  Integer w = Width(), h = Height();
  c->Pen()->SetWidth(1);
  // LineTo leaves out its end point, as in GDI, so the callers pass w or h rather than w - 1 or h
  // - 1. From 0 to a width of 50, the pixels 0 to 49 are drawn.
  auto line = [c](TColor Color, Integer X1, Integer Y1, Integer X2, Integer Y2) {
    c->Pen()->SetColor(Color);
    c->MoveTo(X1, Y1);
    c->LineTo(X2, Y2);
  };
  // Only this local copy is mirrored; FShape keeps the value that was set, and the swap is decided
  // afresh at each paint.
  TBevelShape shape = FShape;
  // The side lines belong to the reading start and end.
  if (UseRightToLeftAlignment()) {
    if (shape == bsLeftLine) shape = bsRightLine;
    else if (shape == bsRightLine) shape = bsLeftLine;
  }
  switch (shape) {
    case bsBox: {
      // Frame3D of the panels: the first colour top-left, the second bottom-right.
      c->Pen()->SetColor(first);
      c->Polyline({TPoint(0, h - 1), TPoint(0, 0), TPoint(w - 1, 0)});
      c->Pen()->SetColor(second);
      // Starts on the top right corner, which the first polyline leaves out as its end point. It
      // ends at x = -1 so that the pixel at x = 0 is still drawn, which gives the bottom left
      // corner the second colour.
      c->Polyline({TPoint(w - 1, 0), TPoint(w - 1, h - 1), TPoint(-1, h - 1)});
      break;
    }
    case bsFrame: {
      // Two rectangles a pixel apart: an etched frame.
      c->Brush()->SetStyle(bsClear);
      // The clear brush set above keeps the second rectangle from filling over the first.
      // Rectangle excludes its right and bottom edges: at a width of 50 the first spans pixels 0
      // to 48 and the second 1 to 49, so together they fill the control.
      c->Pen()->SetColor(first);
      c->Rectangle(0, 0, w - 1, h - 1);
      c->Pen()->SetColor(second);
      c->Rectangle(1, 1, w, h);
      break;
    }
    case bsTopLine:
      line(first, 0, 0, w, 0);
      line(second, 0, 1, w, 1);
      break;
    case bsBottomLine:
      line(first, 0, h - 2, w, h - 2);
      line(second, 0, h - 1, w, h - 1);
      break;
    case bsLeftLine:
      line(first, 0, 0, 0, h);
      line(second, 1, 0, 1, h);
      break;
    case bsRightLine:
      line(first, w - 2, 0, w - 2, h);
      line(second, w - 1, 0, w - 1, h);
      break;
    // A spacer draws nothing and just takes up room.
    case bsSpacer: break;
  }
}

// ---------------------------------------------------------------------------------------------
// TShape

TShape::TShape(TComponent* AOwner) : TGraphicControl(AOwner), FBrush(new TBrush()), FPen(new TPen()) {
  FControlStyle.Include(csReplicatable);
  FWidth = 65;
  FHeight = 65;
  // Brush and pen can be changed in place, without a setter of the shape being called. These
  // handlers turn such a change into a repaint.
  FBrush->OnChange = [this](TObject*) { Invalidate(); };
  FPen->OnChange = [this](TObject*) { Invalidate(); };
}

TShape::~TShape() {
  // The handlers capture this, so they are detached before the brush and pen are destroyed along
  // with the other members.
  FBrush->OnChange = nullptr;
  FPen->OnChange = nullptr;
}

void TShape::SetShape(TShapeType Value) {
  if (FShape == Value) return;
  FShape = Value;
  Invalidate();
}

void TShape::Paint() {
  TCanvas* c = TGraphicControl::Canvas();
  c->Pen()->Assign(FPen.get());
  c->Brush()->Assign(FBrush.get());
  Integer pw = FPen->Width();
  // The pen is centred on the outline, so the outline moves in by half the pen width to keep the
  // stroke inside the control. In a control 65 wide with a pen of 5, x is 2 and w is 61: the edges
  // lie at 2 and 62, and the stroke covers 0 to 64.
  Integer half = pw / 2;
  Integer x = half, y = half;
  Integer w = Width() - pw + 1, h = Height() - pw + 1;
  // A pen of width 0 still draws one pixel. Without this step w would be Width() + 1; with it the
  // result is the same as for a pen of 1.
  if (pw == 0) {
    --w;
    --h;
  }
  // A pen wider than the control would otherwise give a negative extent.
  w = std::max(0, w);
  h = std::max(0, h);
  // These three shapes need equal sides, so the longer side is cut to the shorter and the rest is
  // split evenly. An area of 61 by 41 becomes 41 by 41, with x moved right by 10.
  if (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle) {
    if (w < h) {
      y += (h - w) / 2;
      h = w;
    } else {
      x += (w - h) / 2;
      w = h;
    }
  }
  switch (FShape) {
    case stRectangle:
    case stSquare: c->Rectangle(x, y, x + w, y + h); break;
    case stRoundRect:
    case stRoundSquare: {
      // The corner size follows the shorter side: 61 by 41 gives 10.
      Integer s = std::min(w, h) / 4;
      c->RoundRect(x, y, x + w, y + h, s, s);
      break;
    }
    case stEllipse:
    case stCircle: c->Ellipse(x, y, x + w, y + h); break;
  }
}

// ---------------------------------------------------------------------------------------------
// TImage

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(new TPicture()) {
  FControlStyle.Include(csReplicatable);
  FWidth = 105;
  FHeight = 105;
  FPicture->OnChange = [this](TObject* Sender) { PictureChanged(Sender); };
}

TImage::~TImage() {
  FPicture->OnChange = nullptr;
}

// Gives the canvas of the picture's bitmap, not the one the control paints on. An image with no
// graphic first gets a bitmap of the control's current size, so drawing can start at once. The
// local bitmap dies with its block, which is why the graphic is read back from FPicture. A graphic
// of another kind raises the exception.
TCanvas* TImage::Canvas() {
  if (!FPicture->Graphic()) {
    TBitmap b;
    b.SetWidth(Width());
    b.SetHeight(Height());
    FPicture->SetGraphic(&b);
  }
  auto* bitmap = dynamic_cast<TBitmap*>(FPicture->Graphic());
  if (!bitmap) throw EInvalidOperation(u"Can only modify an image if it contains a bitmap");
  return bitmap->Canvas();
}

void TImage::SetCenter(bool Value) {
  if (FCenter == Value) return;
  FCenter = Value;
  PictureChanged(this);
}

void TImage::SetProportional(bool Value) {
  if (FProportional == Value) return;
  FProportional = Value;
  PictureChanged(this);
}

void TImage::SetStretch(bool Value) {
  if (FStretch == Value) return;
  FStretch = Value;
  PictureChanged(this);
}

void TImage::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  PictureChanged(this);
}

// Runs after any change to the picture or to a setting that affects how it is drawn. The size is
// adjusted first, because the opacity test below compares DestRect with the client area.
void TImage::PictureChanged(TObject*) {
  // Changing the graphic's transparency can raise OnChange and lead back here. The flag stops that
  // loop, and also keeps Paint from asking for another paint.
  if (FDrawing) return;
  if (AutoSize() && FPicture->Width() > 0 && FPicture->Height() > 0) SetBounds(Left(), Top(), FPicture->Width(), FPicture->Height());
  if (TGraphic* g = FPicture->Graphic()) {
    // The picture's transparency follows the image's setting.
    if (g->Transparent() != FTransparent) {
      TRestoreValue<bool> drawing(FDrawing, true);
      g->SetTransparent(FTransparent);
    }
  }
  // csOpaque promises that the control covers its whole area, so that nothing behind it needs
  // drawing. That holds only for a non-empty, non-transparent picture that fills the client area
  // exactly; a picture of 50 by 50 in a 105 square does not qualify unless it is stretched.
  if (FTransparent) FControlStyle.Exclude(csOpaque);
  else if (FPicture->Graphic() && !FPicture->Graphic()->Empty() && DestRect() == ClientRect()) FControlStyle.Include(csOpaque);
  else FControlStyle.Exclude(csOpaque);
  Invalidate();
}

TRect TImage::DestRect() const {
  Integer w = FPicture->Width(), h = FPicture->Height();
  auto* self = const_cast<TImage*>(this);
  Integer cw = self->ClientWidth(), ch = self->ClientHeight();
  // Stretch scales up or down; Proportional alone only shrinks a picture that does not fit. With
  // both off, the picture keeps its own size.
  if (FStretch || (FProportional && (w > cw || h > ch))) {
    if (FProportional && w > 0 && h > 0) {
      // Scale to fit, keeping the aspect.
      double aspect = double(w) / double(h);
      // The longer side is fitted first, and the other follows from the aspect. For 400 by 200 in
      // a 105 square, w is 105 and h is 52, the fraction being dropped.
      if (w > h) {
        w = cw;
        h = Integer(cw / aspect);
        // Fitting the width can still leave the height too large. For 400 by 300 in 200 by 100,
        // the first step gives 200 by 150, so the height is set to 100 and the width becomes 133.
        if (h > ch) {
          h = ch;
          w = Integer(ch * aspect);
        }
      } else {
        h = ch;
        w = Integer(ch * aspect);
        if (w > cw) {
          w = cw;
          h = Integer(cw / aspect);
        }
      }
    } else {
      w = cw;
      h = ch;
    }
  }
  Integer x = 0, y = 0;
  if (FCenter) {
    // A picture larger than the client area gets a negative offset, so it is cropped on both
    // sides: 200 wide in 105 gives x = -47.
    x = (cw - w) / 2;
    y = (ch - h) / 2;
  }
  return TRect(x, y, x + w, y + h);
}

bool TImage::CanAutoSize(Integer& NewWidth, Integer& NewHeight) {
  // Without a picture size the arguments stay untouched and the result is false, so an empty image
  // does not collapse to nothing.
  if (FPicture->Width() <= 0 || FPicture->Height() <= 0) return false;
  NewWidth = FPicture->Width();
  NewHeight = FPicture->Height();
  return true;
}

void TImage::Paint() {
  // The qualified call matters: TImage::Canvas would return the picture's own canvas, and would
  // create a bitmap for an empty image.
  TCanvas* c = TGraphicControl::Canvas();
  TGraphic* g = FPicture->Graphic();
  if (!g || g->Empty()) return;
  FDrawing = true;
  // Clears the flag on every way out, an exception from drawing included; left set, it would make
  // PictureChanged ignore all later changes.
  TScopeExit drawn([this] { FDrawing = false; });
  if (g->Transparent() != FTransparent) g->SetTransparent(FTransparent);
  c->StretchDraw(DestRect(), g);
}

// ---------------------------------------------------------------------------------------------
// TPaintBox

TPaintBox::TPaintBox(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle.Include(csReplicatable);
  FWidth = 105;
  FHeight = 105;
}

void TPaintBox::Paint() {
  TCanvas* c = Canvas();
  // The handler starts with the control's font and colour already on the canvas. The background is
  // not filled here; that is up to the handler.
  c->Font()->Assign(Font());
  c->Brush()->SetColor(Color());
  if (OnPaint) OnPaint(this);
}

// ---------------------------------------------------------------------------------------------
// TSplitter

TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner) {
  FWidth = 3;
  FHeight = 100;
  SetAlign(alLeft);
  SetCursor(crHSplit);
}

void TSplitter::SetBeveled(bool Value) {
  if (FBeveled == Value) return;
  FBeveled = Value;
  Invalidate();
}

void TSplitter::RequestAlign() {
  TGraphicControl::RequestAlign();
  TCursor c = Horizontal() ? crVSplit : crHSplit;
  // The cursor follows the orientation only while it is one of the two split cursors. Any other
  // cursor was set on purpose and stays.
  if (Cursor() != c && (Cursor() == crHSplit || Cursor() == crVSplit)) SetCursor(c);
}

// Finds the control that a drag resizes, or null when there is no parent, the alignment gives no
// direction, or no visible neighbour touches. For a left-aligned splitter at Left 100, a
// left-aligned panel at Left 0 with a width of 100 matches.
TControl* TSplitter::ResizeControl() const {
  TWinControl* p = Parent();
  if (!p || Align() == alNone || Align() == alClient || Align() == alCustom) return nullptr;
  // The neighbour aligned the same way whose edge touches the splitter's.
  for (Integer i = 0; i < p->ControlCount(); ++i) {
    TControl* c = p->Controls(i);
    if (c == this || !c->Visible() || c->Align() != Align()) continue;
    switch (Align()) {
      case alLeft:
        if (c->Left() + c->Width() == Left()) return c;
        break;
      case alRight:
        if (c->Left() == Left() + Width()) return c;
        break;
      case alTop:
        if (c->Top() + c->Height() == Top()) return c;
        break;
      case alBottom:
        if (c->Top() == Top() + Height()) return c;
        break;
      default: break;
    }
  }
  return nullptr;
}

void TSplitter::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetColor(Color());
  c->Brush()->SetStyle(bsSolid);
  c->FillRect(r);
  if (!FBeveled) return;
  // Pulls the raised edge in by a pixel on the two long sides.
  if (Horizontal()) InflateRect(&r, 0, -1);
  else InflateRect(&r, -1, 0);
  DrawEdge(c->Handle(), &r, BDR_RAISEDINNER, BF_RECT);
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  FControl = ResizeControl();
  if (!FControl) return;
  // Kept in screen coordinates, because the splitter itself moves during the drag and client
  // coordinates would move with it.
  FDownPos = ClientToScreen(TPoint(X, Y));
  FStartSize = Horizontal() ? FControl->Height() : FControl->Width();
  // What the rest of the parent leaves: its client extent less the other aligned controls
  // that cannot shrink, and MinSize for the control that takes what is left.
  TWinControl* p = Parent();
  Integer extent = Horizontal() ? p->ClientHeight() : p->ClientWidth();
  // The splitter counts itself here, being aligned along the same axis. With a client width of
  // 400, a splitter of 3, another side panel of 100 and a MinSize of 30, used is 103 and the
  // largest size is 267.
  Integer used = 0;
  for (Integer i = 0; i < p->ControlCount(); ++i) {
    TControl* c = p->Controls(i);
    if (c == FControl || !c->Visible()) continue;
    if (Horizontal() && (c->Align() == alTop || c->Align() == alBottom)) used += c->Height();
    if (!Horizontal() && (c->Align() == alLeft || c->Align() == alRight)) used += c->Width();
  }
  FMaxSize = std::max(FMinSize, extent - used - FMinSize);
}

void TSplitter::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!FControl || !Shift.Contains(ssLeft)) return;
  TPoint p = ClientToScreen(TPoint(X, Y));
  // The distance is measured from the point of the press and added to the starting size, so a
  // snapped or refused step does not distort the steps after it.
  Integer delta = Horizontal() ? p.Y - FDownPos.Y : p.X - FDownPos.X;
  // The control grows towards the splitter: a left or top one with the movement, a right or
  // bottom one against it.
  if (Align() == alRight || Align() == alBottom) delta = -delta;
  ApplySize(FStartSize + delta);
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!FControl || Button != mbLeft) return;
  // Cleared before the event, so the drag is already over when the handler runs. OnMoved is raised
  // even if the size ended up unchanged.
  FControl = nullptr;
  if (OnMoved) OnMoved(this);
}

void TSplitter::ApplySize(Integer NewSize) {
  if (!FControl) return;
  // Below half of MinSize the control snaps shut, otherwise it stops at MinSize. With 30, a
  // request for 14 gives 0 and one for 15 gives 30; without AutoSnap both give 30.
  if (NewSize < FMinSize) NewSize = FAutoSnap && NewSize < FMinSize / 2 ? 0 : FMinSize;
  NewSize = std::min(NewSize, FMaxSize);
  bool accept = true;
  if (OnCanResize) OnCanResize(this, NewSize, accept);
  // A handler that leaves accept false keeps the current size for this step; the next mouse move
  // asks again.
  if (!accept) return;
  NewSize = std::max(0, NewSize);
  Integer current = Horizontal() ? FControl->Height() : FControl->Width();
  if (NewSize == current) return;
  // Keeps the splitter beside the control: alignment moves it with the new size.
  if (Horizontal()) FControl->SetHeight(NewSize);
  else FControl->SetWidth(NewSize);
  // Paints the parent at once, so the layout keeps up with the mouse during the drag.
  if (FControl->Parent()) FControl->Parent()->Update();
}

// ---------------------------------------------------------------------------------------------
// Registration

namespace {
// Shared by registration and removal, so the two cannot drift apart. As in any function returning
// a reference, the list has to be static.
const std::initializer_list<TClass>& GraphicClasses() {
  static const std::initializer_list<TClass> classes = {TBevel::StaticClass(), TShape::StaticClass(),
                                                        TImage::StaticClass(), TPaintBox::StaticClass(),
                                                        TSplitter::StaticClass()};
  return classes;
}
}  // namespace

// The calls to PublishControlProps are split up so that each class's own properties fall into
// alphabetical order among the common ones, with events at the end. A new property belongs at its
// place in that order.
void InitGraphicControls() {
  RegisterClassProps<TBevel>([](TPropRegistrar<TBevel>& r) {
    PublishControlProps(r, {cpAlign, cpAnchors, cpConstraints, cpParentShowHint});
    r.Property(u"Shape", &TBevel::Shape, &TBevel::SetShape).Default(bsBox);
    PublishControlProps(r, {cpShowHint});
    r.Property(u"Style", &TBevel::Style, &TBevel::SetStyle).Default(bsLowered);
    PublishControlProps(r, {cpVisible});
  });
  RegisterClassProps<TShape>([](TPropRegistrar<TShape>& r) {
    PublishControlProps(r, {cpAlign, cpAnchors});
    r.Property(u"Brush", &TShape::Brush, &TShape::SetBrush);
    PublishControlProps(r, {cpConstraints, cpEnabled, cpParentShowHint});
    r.Property(u"Pen", &TShape::Pen, &TShape::SetPen);
    r.Property(u"Shape", &TShape::Shape, &TShape::SetShape).Default(stRectangle);
    PublishControlProps(r, {cpShowHint, cpVisible, cpOnMouseDown, cpOnMouseEnter, cpOnMouseLeave, cpOnMouseMove,
                            cpOnMouseUp});
  });
  RegisterClassProps<TImage>([](TPropRegistrar<TImage>& r) {
    PublishControlProps(r, {cpAlign, cpAnchors, cpAutoSize});
    r.Property(u"Center", &TImage::Center, &TImage::SetCenter).Default(false);
    PublishControlProps(r, {cpConstraints, cpEnabled, cpParentShowHint});
    r.Property(u"Picture", &TImage::Picture, &TImage::SetPicture);
    r.Property(u"Proportional", &TImage::Proportional, &TImage::SetProportional).Default(false);
    PublishControlProps(r, {cpShowHint});
    r.Property(u"Stretch", &TImage::Stretch, &TImage::SetStretch).Default(false);
    r.Property(u"Transparent", &TImage::Transparent, &TImage::SetTransparent).Default(false);
    PublishControlProps(r, {cpVisible, cpOnClick, cpOnContextPopup, cpOnDblClick, cpOnMouseDown, cpOnMouseEnter,
                            cpOnMouseLeave, cpOnMouseMove, cpOnMouseUp});
  });
  RegisterClassProps<TPaintBox>([](TPropRegistrar<TPaintBox>& r) {
    PublishControlProps(r, {cpAlign, cpAnchors, cpBiDiMode, cpColor, cpConstraints, cpFont, cpParentBiDiMode,
                            cpParentColor, cpParentFont, cpParentShowHint, cpShowHint, cpVisible, cpOnClick,
                            cpOnContextPopup, cpOnDblClick, cpOnMouseDown, cpOnMouseEnter, cpOnMouseLeave,
                            cpOnMouseMove, cpOnMouseUp});
    r.Property(u"OnPaint", &TPaintBox::OnPaint, &TPaintBox::OnPaint);
  });
  RegisterClassProps<TSplitter>([](TPropRegistrar<TSplitter>& r) {
    // Cursor is already published by a base class; only its default changes here, to match the
    // cursor set in the constructor.
    r.Inherit(u"Cursor").Default(crHSplit);
    r.Property(u"Align", &TControl::Align, &TControl::SetAlign).Default(alLeft);
    r.Property(u"AutoSnap", &TSplitter::AutoSnap, &TSplitter::SetAutoSnap).Default(true);
    r.Property(u"Beveled", &TSplitter::Beveled, &TSplitter::SetBeveled).Default(false);
    PublishControlProps(r, {cpColor, cpConstraints});
    r.Property(u"MinSize", &TSplitter::MinSize, &TSplitter::SetMinSize).Default(30);
    PublishControlProps(r, {cpParentColor});
    r.Property(u"ResizeStyle", &TSplitter::ResizeStyle, &TSplitter::SetResizeStyle).Default(rsPattern);
    PublishControlProps(r, {cpVisible});
    r.Property(u"OnCanResize", &TSplitter::OnCanResize, &TSplitter::OnCanResize);
    r.Property(u"OnMoved", &TSplitter::OnMoved, &TSplitter::OnMoved);
  });
  RegisterClasses(GraphicClasses());
}

void DoneGraphicControls() {
  for (TClass c : GraphicClasses()) UnRegisterClass(c);
}
