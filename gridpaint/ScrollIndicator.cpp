/*
 * Shows one header cell in a popup: the grid, when set, paints its fixed cell 0,0 as background,
 * then the caption goes over it. SetCaption stores the text and invalidates, so the next Paint
 * shows it.
 */
#include "gridpaint/ScrollIndicator.h"


#include "drawing/MiniHtml.h"
#include "platform/graphics/Gdi.h"

TESSOR_IMPLEMENT_CLASS(THeaderDragButton, TCustomControl)

THeaderDragButton::THeaderDragButton(TComponent* AOwner) : TCustomControl(AOwner) { SetColor(clBtnFace); }

// A bordered popup over everything that never takes the focus from the grid being dragged from.
void THeaderDragButton::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Assigned rather than combined, so style bits set by the base class are dropped; ExStyle and
  // the class style only gain bits.
  Params.Style = WS_POPUP | WS_BORDER;
  Params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST;
  Params.WindowClass.style |= CS_SAVEBITS;
  Params.WndParent = nullptr;
}

void THeaderDragButton::SetCaption(const String& Value) {
  FCaption = Value;
  Invalidate();
}

void THeaderDragButton::Paint() {
  TCanvas* C = Canvas();
  TRect r = ClientRect();
  if (Grid) Grid->PaintCellExt(C, 0, 0, r, TGridDrawState{gdFixed});
  SetBkMode(C->Handle(), TRANSPARENT);
  // Only a closing tag selects the HTML path: "<b>Qty</b>" is rendered as markup, "a<br>b" is
  // drawn literally.
  if (FCaption.find(u"</") == String::npos) {
    DrawText(C->Handle(), FCaption.c_str(), Integer(FCaption.size()), &r,
             DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  } else {
    THTMLDrawParams p;
    p.Canvas = C;
    p.Text = FCaption;
    p.Rect = r;
    p.LinkColor = clBlue;
    if (Grid) {
      p.Images = Grid->GridImages();
      p.ImageCache = Grid->ImageCache();
      p.PictureContainer = Grid->PictureContainer();
    }
    HTMLDrawCanvas(p);
  }
}
