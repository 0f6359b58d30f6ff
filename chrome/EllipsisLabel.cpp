/*
 * Paints a label's caption with the platform's DrawText and lets its flags do the aligning,
 * wrapping and shortening. Changing the ellipsis setting only invalidates the control; the next
 * Paint reads it again through DrawFlags, so no shortened text is kept anywhere. Registration
 * publishes the two properties and the class.
 */
#include "chrome/EllipsisLabel.h"

#include "drawing/ComponentVersion.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/Formatting.h"

TESSOR_IMPLEMENT_CLASS(TEllipsLabel, TLabel)

TEllipsLabel::TEllipsLabel(TComponent* AOwner) : TLabel(AOwner) {}

void TEllipsLabel::SetEllipsType(TEllipsType Value) {
  if (FEllipsType == Value) return;
  FEllipsType = Value;
  Invalidate();
}

String TEllipsLabel::Version() { return VersionNumberText(static_cast<Cardinal>(GetVersionNr())); }

Integer TEllipsLabel::DrawFlags() const {
  Integer f = 0;
  switch (Alignment()) {
    case taLeftJustify: f |= DT_LEFT; break;
    case taRightJustify: f |= DT_RIGHT; break;
    case taCenter: f |= DT_CENTER; break;
  }
  f |= WordWrap() ? DT_WORDBREAK : DT_SINGLELINE;
  switch (Layout()) {
    case tlTop: break;
    case tlCenter: f |= DT_VCENTER; break;
    case tlBottom: f |= DT_BOTTOM; break;
  }
  if (FEllipsType == etEndEllips) f |= DT_END_ELLIPSIS;
  if (FEllipsType == etPathEllips) f |= DT_PATH_ELLIPSIS;
  if (!ShowAccelChar()) f |= DT_NOPREFIX;
  return DrawTextBiDiModeFlags(f);
}

void TEllipsLabel::Paint() {
  TCanvas* C = Canvas();
  TRect r = ClientRect();
  if (!Transparent()) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Color());
    C->Pen()->SetColor(Color());
    C->Rectangle(r);
  }
  // The fill, if there was one, is done; a clear brush keeps the text output from laying a box of
  // its own behind the letters.
  C->Brush()->SetStyle(bsClear);
  const UINT flags = static_cast<UINT>(DrawFlags());
  // The disabled branch recolours the canvas font, so each paint starts again from the label's
  // font.
  C->Font()->Assign(Font());
  String text = Caption();
  if (Enabled()) {
    DrawText(C->Handle(), text.c_str(), Integer(text.size()), &r, flags);
  } else {
    TRect moved = r;
    OffsetRect(&moved, 1, 1);
    // The light copy, one pixel down and right, must come first: the grey text covers it and
    // leaves only an etched edge.
    C->Font()->SetColor(clBtnHighlight);
    DrawText(C->Handle(), text.c_str(), Integer(text.size()), &moved, flags);
    C->Font()->SetColor(clGrayText);
    DrawText(C->Handle(), text.c_str(), Integer(text.size()), &r, flags);
  }
}

void RegisterEllipsLabel() {
  RegisterClassProps<TEllipsLabel>([](TPropRegistrar<TEllipsLabel>& r) {
    r.Property(u"EllipsType", &TEllipsLabel::EllipsType, &TEllipsLabel::SetEllipsType).Default(etNone);
    r.Property(u"Version", &TEllipsLabel::Version, &TEllipsLabel::SetVersion).NoDefault();
  });
  RegisterClasses({TEllipsLabel::StaticClass()});
}
