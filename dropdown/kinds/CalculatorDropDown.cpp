/*
 * Implements an edit field whose popup is a panel of glossy calculator keys. A mouse release over
 * the pressed key goes from the panel through OnButtonClick to the drop-down, which hands the
 * key's tag to the calculation engine; typed keys reach the same engine from the edit or the
 * popup. Nearly all engine calls go through Run, which keeps the engine and the displayed value in
 * step. Key colours are derived from the component style, held by the drop-down and copied to the
 * panel when the popup is prepared. The panel can also stand alone, and then builds its own keys
 * and draws its own frame.
 */
#include "dropdown/kinds/CalculatorDropDown.h"

#include "drawing/GdiPlusHelpers.h"
#include "drawing/GdiPlusWrappers.h"
#include "dropdown/kinds/CalculatorKeys.h"
#include "dropdown/edit/DropDownDrawing.h"
#include "platform/ui/controls/ControlRegistration.h"
#include "platform/ui/window/Messages.h"

TESSOR_IMPLEMENT_CLASS(TCalcButtonAppearance, TPersistent)
TESSOR_IMPLEMENT_CLASS(TCustomButtonPanel, TCustomControl)
TESSOR_IMPLEMENT_CLASS(TCalcButtonItem, TCollectionItem)
TESSOR_IMPLEMENT_CLASS(TCalcButtonItems, TOwnedCollection)
TESSOR_IMPLEMENT_CLASS(TAdvCalculatorDropdown, TAdvCustomDropDown)

// ---- Key colours ---------------------------------------------------------------------------

TCalcButtonAppearance::TCalcButtonAppearance() : FFont(std::make_unique<TFont>()) {
  FFont->SetSize(10);
  FFont->SetStyle(TFontStyles{fsBold});
}

TCalcButtonAppearance::~TCalcButtonAppearance() = default;

// Setting the same colour again is silent, so OnChange means a real change.
void TCalcButtonAppearance::SetColorField(TColor& Field, TColor Value) {
  if (Field == Value) return;
  Field = Value;
  if (OnChange) OnChange(this);
}

// A source of another class, or null, is left to the base. Glow and shine colours are plain fields
// and are copied without going through SetColorField, so they raise no OnChange of their own.
void TCalcButtonAppearance::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TCalcButtonAppearance*>(Source);
  if (!s) return TPersistent::Assign(Source);
  SetBorderColor(s->FBorderColor), SetBorderColorHot(s->FBorderColorHot), SetBorderColorDown(s->FBorderColorDown);
  SetColor(s->FColor), SetColorTo(s->FColorTo), SetColorDown(s->FColorDown), SetColorDownTo(s->FColorDownTo);
  SetColorHot(s->FColorHot), SetColorHotTo(s->FColorHotTo);
  GlowColorHot = s->GlowColorHot, GlowColorDown = s->GlowColorDown, ShineColor = s->ShineColor;
  SetTextColor(s->FTextColor), SetSpecialTextColor(s->FSpecialTextColor);
  FFont->Assign(s->FFont.get());
}

// ---- Glossy keys ---------------------------------------------------------------------------

namespace {

// Fill is the area painted and Span the stretch over which the colours run; they differ when the
// gradient should not end exactly on the last painted row.
void FillGradient(TGPGraphics& G, const TGPRectF& Fill, const TGPRectF& Span, ARGB From, ARGB To,
                  LinearGradientMode Mode) {
  // GDI+ cannot build a gradient brush on an empty rectangle, which very small keys would
  // otherwise ask for.
  if (Fill.Width <= 0 || Fill.Height <= 0 || Span.Width <= 0 || Span.Height <= 0) return;
  TGPLinearGradientBrush brush(Span, From, To, Mode);
  G.FillRectangle(&brush, Fill);
}

}  // namespace

// Paints a key in two halves: the lower runs from Color to ColorTo, the upper is plain Color under
// a veil of ShineColor. Borders follow, then the glow, which lies outside R.
void DrawGlossyButton(TCanvas* Canvas, const TRect& R, TColor BorderColor, TColor InnerBorderColor, TColor Color,
                      TColor ColorTo, TColor GlowColor, TColor ShineColor) {
  if (!Canvas) return;
  TGPGraphics g(Canvas->Handle());
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  // An odd height gives the spare row to the lower half: top 0 and bottom 31 put mid at 15.
  const Integer mid = R.Top + (R.Bottom - R.Top) / 2, w = R.Right - R.Left;
  const REAL l = REAL(R.Left), t = REAL(R.Top);
  // The span is one row taller than the fill, which keeps the painted rows off the brush's end,
  // where GDI+ starts the pattern over.
  FillGradient(g, MakeGPRectF(l, REAL(mid), REAL(w - 1), REAL(R.Bottom - mid - 1)),
               MakeGPRectF(l, REAL(mid), REAL(w - 1), REAL(R.Bottom - mid)), ColorToOpaqueARGB(Color),
               ColorToOpaqueARGB(ColorTo), LinearGradientModeVertical);
  const TGPRectF upper = MakeGPRectF(l, t, REAL(w - 1), REAL(mid - R.Top));
  TGPSolidBrush face(ColorToOpaqueARGB(Color));
  g.FillRectangle(&face, upper);
  // The shine is laid over the solid colour and thins out downward, from alpha 160 to 90.
  FillGradient(g, upper, upper, ColorToAlphaARGB(160, ShineColor), ColorToAlphaARGB(90, ShineColor),
               LinearGradientModeVertical);
  // A white line under the top edge and the inner border on the other three sides come before the
  // outer frame.
  TGPPen white(ColorToOpaqueARGB(clWhite));
  g.DrawLine(&white, l, t + 1, REAL(R.Right), t + 1);
  TGPPen inner(ColorToOpaqueARGB(InnerBorderColor));
  g.DrawLine(&inner, l + 1, t + 2, l + 1, REAL(R.Bottom - 2));
  g.DrawLine(&inner, l + 1, REAL(R.Bottom - 2), REAL(R.Right - 1), REAL(R.Bottom - 2));
  g.DrawLine(&inner, REAL(R.Right - 1), REAL(R.Bottom - 2), REAL(R.Right - 1), t + 1);
  TGPPen border(ColorToOpaqueARGB(BorderColor));
  g.DrawRectangle(&border, l, t, REAL(w), REAL(R.Bottom - R.Top - 1));
  // clNone is how a key at rest asks for no glow.
  if (GlowColor == clNone) return;
  TGPPen glowFrame(ColorToAlphaARGB(100, GlowColor));
  g.DrawRectangle(&glowFrame, l, t, REAL(w), REAL(R.Bottom - R.Top - 1));
  // The glow is strongest at the key (alpha 130) and fades to nothing outward.
  const ARGB in = ColorToAlphaARGB(130, GlowColor), out = ColorToAlphaARGB(0, GlowColor);
  auto band = [&](REAL x, REAL y, REAL bw, REAL bh, ARGB from, ARGB to, LinearGradientMode mode) {
    FillGradient(g, MakeGPRectF(x, y, bw, bh), MakeGPRectF(x, y, bw, bh), from, to, mode);
  };
  const REAL bottom = REAL(R.Bottom), right = REAL(R.Right), height = REAL(R.Bottom - R.Top);
  // Colours run left to right and top to bottom, so the left and top bands go from out to in and
  // the right and bottom ones from in to out. They extend up to 8 pixels from the key;
  // InvalidateButton has to use the same reach.
  band(l - 8, t, 8, height - 1, out, in, LinearGradientModeHorizontal);
  band(right - 1, t, 9, height - 1, in, out, LinearGradientModeHorizontal);
  band(l, t - 8, REAL(w), 8, out, in, LinearGradientModeVertical);
  band(l, bottom - 1, REAL(w), 8, in, out, LinearGradientModeVertical);
  // The corner patches pick the diagonal that starts or ends at the key, so the strong end always
  // touches it.
  band(l - 6, bottom - 1, 6, 6, in, out, LinearGradientModeBackwardDiagonal);
  band(right, bottom - 1, 6, 6, in, out, LinearGradientModeForwardDiagonal);
  band(l - 6, t - 6, 6, 6, out, in, LinearGradientModeForwardDiagonal);
  band(right, t - 6, 6, 6, out, in, LinearGradientModeBackwardDiagonal);
}

// ---- Key panel -----------------------------------------------------------------------------

TCustomButtonPanel::TCustomButtonPanel(TComponent* AOwner)
    : TCustomControl(AOwner),
      FButtons(std::make_unique<TCalcButtonItems>(this)),
      FButtonAppearance(std::make_unique<TCalcButtonAppearance>()) {
  SetDoubleBuffered(true);
  // A hosted panel does not repaint for each colour; the drop-down assigns them all at once in
  // PrepareDropDown.
  FButtonAppearance->OnChange = [this](TObject*) {
    if (!Hosted) Invalidate();
  };
}

TCustomButtonPanel::~TCustomButtonPanel() = default;

// The keys are copied, not adopted, so Value stays with the caller.
void TCustomButtonPanel::SetButtons(TCalcButtonItems* Value) {
  FButtons->Assign(Value);
  LayoutButtons();
  Invalidate();
}

TCalcButtonItem::TCalcButtonItem(TCollection* Collection)
    : TCollectionItem(Collection), FImage(std::make_unique<TPicture>()) {}

TCalcButtonItem::~TCalcButtonItem() = default;

void TCalcButtonItem::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TCalcButtonItem*>(Source);
  if (!s) return TCollectionItem::Assign(Source);
  Caption = s->Caption, CaptionColor = s->CaptionColor, Tag = s->Tag, ImageIndex = s->ImageIndex;
  FImage->Assign(s->FImage.get());
  Enabled = s->Enabled, Name = s->Name;
}

// Fills an empty panel only, so a second call, or keys that are already there, change nothing.
// Custom panels get no keys here.
void TCustomButtonPanel::BuildButtons() {
  if (ButtonCount() > 0) return;
  if (FButtonPanelType == plCalculator) {
    for (const TCalculatorKey& k : CalculatorKeySet()) {
      TCalcButtonItem* b = FButtons->Add();
      // The tag is the command that CalcButtonClick later passes to the engine; the caption is
      // only what the user sees.
      b->Caption = k.Caption, b->Name = k.Name, b->Tag = k.Tag, b->Special = k.Special;
      if (k.Special) b->CaptionColor = TColor(128);
    }
  }
  LayoutButtons();
}

// The hot and pressed indexes would otherwise point at keys that no longer exist.
void TCustomButtonPanel::ClearButtons() {
  FButtons->Clear();
  FButtonHot = FButtonDown = -1;
}

// Clearing has to come first, because BuildButtons does nothing while there are keys.
void TCustomButtonPanel::RebuildButtons() {
  ClearButtons();
  BuildButtons();
}

// The margins are taken off both sides: a width of 230 with FOffSetX = 4 leaves 4 to 226 for the
// keys.
TRect TCustomButtonPanel::GetButtonsRect() {
  const TRect client = ClientRect();
  return TRect(client.Left + FOffSetX, client.Top + FOffSetY, client.Right - FOffSetX, client.Bottom - FOffSetY);
}

void TCustomButtonPanel::LayoutButtons() {
  // Custom keys keep the rectangles their owner gave them.
  if (ButtonCount() == 0 || FButtonPanelType != plCalculator) return;
  const TRect client = ClientRect();
  // Remembered so that Paint can notice a size for which the keys have not been placed.
  FLaidOutSize = TPoint(client.Width(), client.Height());
  const auto rects = LayoutCalculatorKeys(GetButtonsRect());
  // Rectangles are matched to keys by index alone, so the order of CalculatorKeySet and that of
  // LayoutCalculatorKeys must agree. Keys beyond the last rectangle keep the one they had.
  for (Integer i = 0; i < ButtonCount() && i < Integer(rects.size()); ++i) Button(i).Rect = rects[size_t(i)];
}

// Changes how keys are placed, not which keys exist; RebuildButtons is what replaces them.
void TCustomButtonPanel::SetButtonPanelType(TButtonPanelType Value) {
  if (Value == FButtonPanelType) return;
  FButtonPanelType = Value;
  LayoutButtons();
  Invalidate();
}

void TCustomButtonPanel::SetImages(TCustomImageList* Value) {
  if (Value == FImages) return;
  FImages = Value;
  // The list is not owned here. This asks to be told when it is destroyed, so that Notification
  // can drop the pointer before it dangles.
  if (FImages) reinterpret_cast<TComponent*>(FImages)->FreeNotification(this);
  LayoutButtons();
  Invalidate();
}

// The edit belongs to someone else as well and is tracked in the same way as the image list.
void TCustomButtonPanel::SetEdit(TCustomEdit* Value) {
  FEdit = Value;
  if (FEdit) FEdit->FreeNotification(this);
}

void TCustomButtonPanel::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // Only removals matter, and once the panel itself is being destroyed its references need no
  // upkeep.
  if (Operation != opRemove || ComponentState().Contains(csDestroying)) return;
  if (reinterpret_cast<TComponent*>(FImages) == AComponent) FImages = nullptr;
  if (AComponent == FEdit) FEdit = nullptr;
}

void TCustomButtonPanel::Loaded() {
  TCustomControl::Loaded();
  // Runs after streaming, so keys loaded with the form are kept and the standard set fills in only
  // when there are none. A hosted panel is filled by its drop-down.
  if (!Hosted) BuildButtons();
}

// A key's own picture wins over the image list, and (0, 0) means no image. DrawImage makes the
// same choice; change both together or the space reserved will not fit what is drawn.
TPoint TCustomButtonPanel::ImageSize(const TCalcButtonItem& B) const {
  if (B.Image()->Graphic() && !B.Image()->Graphic()->Empty()) return TPoint(B.Image()->Width(), B.Image()->Height());
  if (FImages && B.ImageIndex >= 0) return TPoint(FImages->Width(), FImages->Height());
  return TPoint(0, 0);
}

void TCustomButtonPanel::DrawImage(TCanvas* Canvas, const TCalcButtonItem& B, Integer X, Integer Y) {
  if (B.Image()->Graphic() && !B.Image()->Graphic()->Empty()) {
    Canvas->Draw(X, Y, B.Image()->Graphic());
    return;
  }
  if (FImages && B.ImageIndex >= 0) FImages->Draw(Canvas, X, Y, B.ImageIndex, B.Enabled);
}

// Finds one size that fits every key, from the largest caption and the largest picture, even when
// they belong to different keys.
void TCustomButtonPanel::GetButtonSize(Integer& W, Integer& H) {
  TPoint caption(0, 0), image(0, 0);
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  for (Integer i = 0; i < ButtonCount(); ++i) {
    const TCalcButtonItem& b = Button(i);
    if (!b.Caption.empty()) {
      TPoint size;
      MeasureText(c, b.Caption, size);
      caption.X = std::max(caption.X, size.X);
      caption.Y = std::max(caption.Y, size.Y);
    }
    const TPoint picture = ImageSize(b);
    image.X = std::max(image.X, picture.X);
    image.Y = std::max(image.Y, picture.Y);
  }
  // The gap counts only when there is both a caption and a picture to keep apart.
  const bool gap = caption.X > 0 && image.X > 0;
  if (FButtonLayout == ilCaptionLeft || FButtonLayout == ilCaptionRight) {
    // With captions up to 20 by 14, pictures of 16 by 16, a gap of 2 and offsets of 3, the width
    // is 20 + 16 + 2 + 6 = 44 and the height 16 + 6 = 22.
    W = caption.X + image.X + (gap ? FCaptionGap : 0);
    H = std::max(caption.Y, image.Y);
  } else {
    W = std::max(caption.X, image.X);
    H = caption.Y + image.Y + (gap ? FCaptionGap : 0);
  }
  W += 2 * FButtonOffSetX;
  H += 2 * FButtonOffSetY;
}

void TCustomButtonPanel::InvalidateButton(Integer Index) {
  // An index of -1 is normal here, since the setters pass the old index even when no key was hot
  // or pressed.
  if (Index < 0 || Index >= ButtonCount() || !HandleAllocated()) return;
  // The glow reaches 8 pixels beyond the key.
  TRect r = Button(Index).Rect;
  // Works on a copy, so the key's own rectangle keeps its size.
  InflateRect(&r, 8, 8);
  InvalidateRect(Handle(), &r, true);
}

void TCustomButtonPanel::ButtonClick(Integer Index) {
  if (OnButtonClick) OnButtonClick(this, Index);
}

// Places the keys again at once, without waiting for the size message that Dispatch also watches
// for.
void TCustomButtonPanel::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  LayoutButtons();
}

// Right and bottom edges are outside, so two keys sharing an edge never both match. Where custom
// keys overlap, the lowest index wins; between keys the result is -1.
Integer TCustomButtonPanel::ButtonAtPos(TPoint P) const {
  for (Integer i = 0; i < ButtonCount(); ++i) {
    const TRect& r = Button(i).Rect;
    if (P.X >= r.Left && P.X < r.Right && P.Y >= r.Top && P.Y < r.Bottom) return Integer(i);
  }
  return -1;
}

void TCustomButtonPanel::Dispatch(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  // The base handles the message first, so the layout sees the new client size.
  if (Message.Msg == WM_SIZE) LayoutButtons();
}

void TCustomButtonPanel::Paint() {
  // Aligned panels are sized without a size message of their own.
  const TRect client = ClientRect();
  if (FLaidOutSize != TPoint(client.Width(), client.Height())) LayoutButtons();
  TCanvas* c = Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  // The black frame is for a panel standing alone; a hosted one sits inside the popup.
  if (!Hosted) {
    c->Brush()->SetStyle(bsClear);
    c->Pen()->SetColor(clBlack);
    c->Rectangle(ClientRect());
  }
  // The hot key last, so its glow lies over its neighbours.
  for (Integer i = 0; i < ButtonCount(); ++i)
    if (i != FButtonHot) DrawButton(i, c);
  if (FButtonHot >= 0) DrawButton(FButtonHot, c);
}

void TCustomButtonPanel::DrawButton(Integer Index, TCanvas* Canvas) {
  if (Index < 0 || Index >= ButtonCount() || !Canvas) return;
  const TCalcButtonItem& b = Button(Index);
  // A key placed wholly left of the panel, with both sides negative, counts as hidden and is not
  // drawn.
  if (b.Rect.Left < 0 && b.Rect.Right < 0) return;
  const TCalcButtonAppearance* a = FButtonAppearance.get();
  TColor border = a->BorderColor(), from = a->Color(), to = a->ColorTo(), glow = clNone;
  // Pressed is tested after hot and overwrites it, so a key that is both shows its pressed
  // colours.
  if (Index == FButtonHot)
    border = a->BorderColorHot(), from = a->ColorHot(), to = a->ColorHotTo(), glow = a->GlowColorHot;
  if (Index == FButtonDown)
    border = a->BorderColorDown(), from = a->ColorDown(), to = a->ColorDownTo(), glow = a->GlowColorDown;
  DrawGlossyButton(Canvas, b.Rect, border, TColor(0xE7E0C7), from, to, glow, a->ShineColor);
  TRect content(b.Rect.Left + FButtonOffSetX, b.Rect.Top + FButtonOffSetY, b.Rect.Right - FButtonOffSetX,
                b.Rect.Bottom - FButtonOffSetY);
  Canvas->Font()->Assign(a->Font());
  // The colour is set after the font is assigned, since the assignment brings a colour along.
  Canvas->Font()->SetColor(b.Special ? a->SpecialTextColor() : a->TextColor());
  Canvas->Brush()->SetStyle(bsClear);
  const TPoint image = ImageSize(b);
  const bool hasImage = image.X > 0 && image.Y > 0;
  const bool side = FButtonLayout == ilCaptionLeft || FButtonLayout == ilCaptionRight;
  // Beside a picture the caption starts at the left, because the picture's place is worked out
  // from the measured text width; otherwise it is centred.
  const UINT align = side && hasImage ? DT_LEFT : DT_CENTER;
  auto caption = [&](TRect R) {
    if (b.Caption.empty()) return;
    DrawText(Canvas->Handle(), b.Caption.c_str(), Integer(b.Caption.size()), &R, DT_SINGLELINE | DT_VCENTER | align);
  };
  if (!hasImage) {
    caption(content);
    return;
  }
  // Centres the picture vertically: content from 10 with a height of 30 and a picture of 16 gives
  // 10 + 7 = 17.
  const Integer middle = content.Top + (content.Height() - image.Y) / 2;
  TPoint text(0, 0);
  if (!b.Caption.empty()) MeasureText(Canvas, b.Caption, text);
  switch (FButtonLayout) {
    case ilCaptionRight:
      DrawImage(Canvas, b, content.Left, middle);
      // With the content at 4, a picture 16 wide and a gap of 2, the caption starts at 22.
      content.Left += image.X + FCaptionGap;
      caption(content);
      break;
    case ilCaptionLeft:
      if (!b.Caption.empty()) {
        // The picture's width is reserved first, so that a long caption is cut off rather than run
        // to the key's edge.
        content.Right -= image.X;
        caption(content);
        DrawImage(Canvas, b, content.Left + text.X + FCaptionGap, middle);
      } else {
        DrawImage(Canvas, b, content.Left, middle);
      }
      break;
    case ilCaptionTop:
      if (!b.Caption.empty()) {
        content.Bottom -= image.Y;
        caption(content);
        DrawImage(Canvas, b, content.Left, content.Top + text.Y + FCaptionGap);
      } else {
        DrawImage(Canvas, b, content.Left, middle);
      }
      break;
    case ilCaptionBottom: {
      // Without a caption the picture is centred; the caption call below then returns at once.
      const Integer top = b.Caption.empty() ? middle : content.Top;
      DrawImage(Canvas, b, content.Left, top);
      content.Top = top + image.Y + FCaptionGap;
      caption(content);
      break;
    }
  }
}

// Index must be -1 for no key or a valid index. A disabled key is refused and leaves the former
// one hot, which is why MouseMove turns disabled keys into -1 beforehand.
void TCustomButtonPanel::SetButtonHot(Integer Index) {
  if (Index == FButtonHot || (Index >= 0 && !Button(Index).Enabled)) return;
  // Both the old and the new key need repainting, so the old one is invalidated before its index
  // is overwritten.
  InvalidateButton(FButtonHot);
  FButtonHot = Index;
  InvalidateButton(FButtonHot);
}

// Follows the same rules as SetButtonHot; -1 releases the pressed key.
void TCustomButtonPanel::SetButtonDown(Integer Index) {
  if (Index == FButtonDown || (Index >= 0 && !Button(Index).Enabled)) return;
  InvalidateButton(FButtonDown);
  FButtonDown = Index;
  InvalidateButton(FButtonDown);
}

void TCustomButtonPanel::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  const Integer i = ButtonAtPos(TPoint(X, Y));
  // The parameter Button hides the method of that name, hence this->.
  if (i >= 0 && this->Button(i).Enabled) SetButtonDown(i);
}

void TCustomButtonPanel::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  Integer i = ButtonAtPos(TPoint(X, Y));
  if (i >= 0 && !Button(i).Enabled) i = -1;
  SetButtonHot(i);
}

void TCustomButtonPanel::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (FButtonDown < 0) return;
  // The pressed index is saved because the next line resets it. The key is released before the
  // click is reported, so a handler that changes the keys finds none pressed.
  const Integer pressed = FButtonDown, at = ButtonAtPos(TPoint(X, Y));
  SetButtonDown(-1);
  // Releasing elsewhere cancels: pressed on key 3 and let go over key 4 or a gap, nothing is
  // clicked.
  if (at == pressed) ButtonClick(at);
}

void TCustomButtonPanel::CMMouseLeave(TMessage& Message) {
  TCustomControl::CMMouseLeave(Message);
  // Only the hot key is cleared; a pressed key stays pressed until the button is released.
  SetButtonHot(-1);
}

// ---- The calculator drop-down --------------------------------------------------------------

TAdvCalculatorDropdown::TAdvCalculatorDropdown(TComponent* AOwner)
    : TAdvCustomDropDown(AOwner),
      FCalcButtonAppearance(std::make_unique<TCalcButtonAppearance>()),
      FEngine(Value()) {
  DropDownColor = TColor(0xFFFFFF);
  SetDropDownWidth(230);
  DropDownHeader()->SetVisible(false);
  DropDownFooter()->SetVisible(false);
  SetEditType(etFloat);
  SetPrecision(2);
  // The base applied its style before the key colours existed.
  SetComponentStyle(GetComponentStyle());
  CreateDropDownForm();
}

TAdvCalculatorDropdown::~TAdvCalculatorDropdown() = default;

// Wraps an engine action: SyncedValue before it and ShowValue after it. The action runs before Run
// returns, so the lambdas can capture locals by reference and hand results back through them.
template <class F>
void TAdvCalculatorDropdown::Run(F&& Action) {
  SyncedValue();
  Action();
  ShowValue();
}

void TAdvCalculatorDropdown::CreateDropDownForm() {
  TAdvCustomDropDown::CreateDropDownForm();
  // Makes repeated calls harmless: the panel is created once, and only when there is a form to put
  // it on.
  if (FAdvButtonPanel || !DropDownForm()) return;
  // The drop-down is the panel's owner and frees it; the form is only its visual parent.
  FAdvButtonPanel = new TCustomButtonPanel(this);
  FAdvButtonPanel->SetParent(DropDownForm());
  // Hosted and the height are set before the keys are built, because BuildButtons also lays them
  // out in the size the panel has then.
  FAdvButtonPanel->Hosted = true;
  FAdvButtonPanel->SetHeight(150);
  FAdvButtonPanel->BuildButtons();
  FAdvButtonPanel->OnButtonClick = [this](TObject* s, Integer i) { CalcButtonClick(s, i); };
  SetControl(FAdvButtonPanel);
}

void TAdvCalculatorDropdown::PrepareDropDown() {
  TAdvCustomDropDown::PrepareDropDown();
  if (DropDownForm()) DropDownForm()->CancelOnDeActivate = false;
  if (FAdvButtonPanel) {
    // The panel has its own appearance object, so changes to the drop-down's key colours reach it
    // here and not when they are made.
    FAdvButtonPanel->ButtonAppearance()->Assign(FCalcButtonAppearance.get());
    FAdvButtonPanel->SetColor(DropDownColor);
    FAdvButtonPanel->LayoutButtons();
  }
  FEngine.StartNumber();
}

void TAdvCalculatorDropdown::CalcButtonClick(TObject*, Integer Index) {
  if (!FAdvButtonPanel || Index < 0 || Index >= FAdvButtonPanel->ButtonCount()) return;
  BeforeCalcAction();
  // Checked again because BeforeCalcAction may have changed the keys or the panel in the meantime.
  if (!FAdvButtonPanel || Index >= FAdvButtonPanel->ButtonCount()) return;
  // The tag is copied out, so the action no longer depends on the key itself.
  const Integer tag = FAdvButtonPanel->Button(Index).Tag;
  Run([&] { FEngine.ButtonTag(tag); });
}

void TAdvCalculatorDropdown::DropDownFormKeyPress(Char& Key) {
  TAdvCustomDropDown::DropDownFormKeyPress(Key);
  BeforeCalcAction();
  bool close = false, cancelled = false;
  // GetKeyState is negative while the key is held down, so this argument tells whether Alt is
  // pressed. The engine answers through close and cancelled.
  Run([&] { FEngine.PopupKey(Key, GetKeyState(VK_MENU) < 0, close, cancelled); });
  // Hidden only after Run is done, so ShowValue has been called before the popup closes.
  if (close) DoHideDropDown(cancelled);
}

void TAdvCalculatorDropdown::DropDownFormKeyDown(Word& Key, TShiftState Shift) {
  TAdvCustomDropDown::DropDownFormKeyDown(Key, Shift);
  // Tab and F4 close the popup without cancelling: false is the same flag that
  // DropDownFormKeyPress passes as cancelled.
  if (Key == VK_TAB || Key == VK_F4) DoHideDropDown(false);
  else if (Key == VK_BACK) Run([&] { FEngine.PopupBackspace(); });
}

void TAdvCalculatorDropdown::KeyPress(Char& Key) {
  const bool popupOpen = DropDownForm() && DropDownForm()->Visible();
  Run([&] { FEngine.EditKeyPress(Key, popupOpen); });
  // A key that is 0 after the engine has seen it is used up; passing it on would let the edit
  // handle it a second time.
  if (Key != 0) TAdvCustomDropDown::KeyPress(Key);
}

void TAdvCalculatorDropdown::Dispatch(TMessage& Message) {
  TAdvCustomDropDown::Dispatch(Message);
  // Delete produces no character message, so KeyPress never sees it. The base goes first so that
  // the engine acts after the edit has handled the key, and ControlExists guards against handlers
  // that destroyed this control on the way.
  if (Message.Msg == WM_KEYDOWN && Message.WParam == VK_DELETE && ControlExists(this))
    Run([&] { FEngine.AfterDelete(); });
}

// Reading the value goes through Run too, so it also calls ShowValue and is not free of side
// effects.
Extended TAdvCalculatorDropdown::GetValue() {
  Extended x = 0;
  Run([&] { x = FEngine.Value(); });
  return x;
}

void TAdvCalculatorDropdown::SetValue(Extended X) {
  Run([&] { FEngine.SetValue(X); });
}

// Lets program code finish a pending calculation through the engine's equals action.
void TAdvCalculatorDropdown::CalcResult() {
  Run([&] { FEngine.Equals(); });
}

void TAdvCalculatorDropdown::SetShowThousandSeparator(bool Value) {
  if (Value == FShowThousandSeparator) return;
  FShowThousandSeparator = Value;
  // The number is read before the edit type changes and written back after it, so it is carried
  // over as a value and not as text in the old format.
  const Extended x = GetFloatValue();
  SetEditType(Value ? etMoney : etFloat);
  SetFloatValue(x);
}

void TAdvCalculatorDropdown::SetComponentStyle(TVIZStyle AStyle) {
  // The base runs first, so that the button colours read below are those of the new style.
  TAdvCustomDropDown::SetComponentStyle(AStyle);
  // Before the key colours exist there is nothing to derive, and the base's work is enough.
  if (!FCalcButtonAppearance) return;
  const TAdvButtonAppearance* b = ButtonAppearance();
  TCalcButtonAppearance* c = FCalcButtonAppearance.get();
  // Key colours are taken from the drop-down button, so setting a style overwrites colours set by
  // hand. Font, text and shine colours are left alone.
  c->SetBorderColor(b->BorderColor()), c->SetBorderColorHot(b->BorderColorHot());
  c->SetBorderColorDown(b->BorderColorDown()), c->SetColor(b->Color()), c->SetColorTo(b->ColorTo());
  c->SetColorDown(b->ColorDown()), c->SetColorDownTo(b->ColorDownTo()), c->SetColorHot(b->ColorHot());
  c->SetColorHotTo(b->ColorHotTo());
  // The Office 2010 styles glow in the hot colour for both states; the others use a fixed colour
  // when pressed and the button's ColorDownTo when hot.
  if (AStyle == tsOffice2010Blue || AStyle == tsOffice2010Silver || AStyle == tsOffice2010Black) {
    c->GlowColorHot = c->GlowColorDown = b->ColorHot();
  } else {
    c->GlowColorDown = TColor(0xD5C244);
    c->GlowColorHot = b->ColorDownTo();
  }
}

// Publishes the properties of the classes above and registers the classes by name; it has to run
// before a form that uses them is loaded.
void InitCalculatorDropDownUnit() {
  RegisterClassProps<TCalcButtonAppearance>([](TPropRegistrar<TCalcButtonAppearance>& r) {
    using A = TCalcButtonAppearance;
    // One row per colour that has a getter and a setter, so the loop below can register them all
    // alike.
    struct TColorProp {
      const Char* Name;
      TColor (A::*Get)() const;
      void (A::*Set)(TColor);
      TColor Default;
    };
    const TColorProp colors[] = {
        {u"BorderColor", &A::BorderColor, &A::SetBorderColor, TColor(0)},
        {u"BorderColorHot", &A::BorderColorHot, &A::SetBorderColorHot, TColor(0)},
        {u"BorderColorDown", &A::BorderColorDown, &A::SetBorderColorDown, TColor(0)},
        {u"Color", &A::Color, &A::SetColor, TColor(0x9A915F)},
        {u"ColorTo", &A::ColorTo, &A::SetColorTo, TColor(0xB0A170)},
        {u"ColorDown", &A::ColorDown, &A::SetColorDown, TColor(0x4B2F08)},
        {u"ColorDownTo", &A::ColorDownTo, &A::SetColorDownTo, TColor(0xADB514)},
        {u"ColorHot", &A::ColorHot, &A::SetColorHot, TColor(0x9F6F1C)},
        {u"ColorHotTo", &A::ColorHotTo, &A::SetColorHotTo, TColor(0xD5C244)},
    };
    for (const TColorProp& c : colors) r.Property(c.Name, c.Get, c.Set).Type(ColorTypeInfo()).Default(c.Default);
    // Glow and shine are plain fields, so the same member pointer serves for reading and writing.
    r.Property(u"GlowColorHot", &A::GlowColorHot, &A::GlowColorHot).Type(ColorTypeInfo()).Default(TColor(0xD5C244));
    r.Property(u"GlowColorDown", &A::GlowColorDown, &A::GlowColorDown).Type(ColorTypeInfo()).Default(TColor(0xD5C244));
    r.Property(u"ShineColor", &A::ShineColor, &A::ShineColor).Type(ColorTypeInfo()).Default(TColor(0xFFFFFF));
    r.Property(u"Font", &A::Font, &A::SetFont);
    r.Property(u"TextColor", &A::TextColor, &A::SetTextColor).Type(ColorTypeInfo()).Default(TColor(0));
    r.Property(u"SpecialTextColor", &A::SpecialTextColor, &A::SetSpecialTextColor)
        .Type(ColorTypeInfo())
        .Default(TColor(128));
  });
  RegisterClassProps<TCalcButtonItem>([](TPropRegistrar<TCalcButtonItem>& r) {
    using B = TCalcButtonItem;
    r.Property(u"Caption", &B::Caption, &B::Caption);
    r.Property(u"ImageIndex", &B::ImageIndex, &B::ImageIndex).Default(-1);
    r.Property(u"Image", &B::Image, &B::SetImage);
    r.Property(u"Tag", &B::Tag, &B::Tag).Default(0);
    r.Property(u"CaptionColor", &B::CaptionColor, &B::CaptionColor).Type(ColorTypeInfo()).Default(TColor(0xFFFFFF));
  });
  RegisterClassProps<TCustomButtonPanel>([](TPropRegistrar<TCustomButtonPanel>& r) {
    using P = TCustomButtonPanel;
    PublishControlProps(r, {cpAlign, cpAnchors, cpColor, cpEnabled, cpFont, cpVisible});
    r.Property(u"Buttons", &P::Buttons, &P::SetButtons);
    r.Property(u"ButtonAppearance", &P::ButtonAppearance, &P::SetButtonAppearance);
  });
  RegisterClassProps<TAdvCalculatorDropdown>([](TPropRegistrar<TAdvCalculatorDropdown>& r) {
    using C = TAdvCalculatorDropdown;
    TDropDownPublished what;
    // Leaves the label properties out of what this drop-down publishes.
    what.Label = false;
    PublishDropDownProps(r.ClassInfo(), what);
    r.Property(u"CalcButtonAppearance", &C::CalcButtonAppearance, &C::SetCalcButtonAppearance);
    r.Property(u"ShowThousandSeparator", &C::ShowThousandSeparator, &C::SetShowThousandSeparator).Default(false);
    r.Property(u"Precision", &C::Precision, &C::SetPrecision).Default(SmallInt(2));
    r.Property(u"Text", &C::GetText, &C::SetText);
  });
  RegisterClasses({TCustomButtonPanel::StaticClass(), TAdvCalculatorDropdown::StaticClass(),
                   TCalcButtonAppearance::StaticClass(), TCalcButtonItems::StaticClass()});
}
