/*
 * Ties report objects and their page to a grid of character cells: a coordinate given to a
 * snapping setter is divided by the cell size, rounded or cut to a count, multiplied back and
 * passed to the base class. The font style runs downwards: the page's SetFontStyle calls
 * SetParentFont again on objects that take their parent's font, and the text and line classes then
 * copy the page's style. A style set on an object itself ends that link. InitDotMatrixUnit enters
 * the classes in the program's registries and DoneDotMatrixUnit takes them out again.
 */
#include "report/model/document/DotMatrix.h"

#include <cmath>

#include "platform/rtl/Formatting.h"
#include "platform/rtl/Math.h"
#include "report/model/document/DataSets.h"
#include "report/model/document/LibraryStartup.h"
#include "report/model/document/ReportRegistries.h"
#include "report/model/base/StringTable.h"
#include "report/model/document/ViewProperties.h"
#include "report/model/base/XmlDocument.h"

using namespace FrxAlign;

TESSOR_IMPLEMENT_CLASS(TfrxDMPMemoView, TfrxCustomMemoView)
TESSOR_IMPLEMENT_CLASS(TfrxDMPLineView, TfrxCustomLineView)
TESSOR_IMPLEMENT_CLASS(TfrxDMPCommand, TfrxView)
TESSOR_IMPLEMENT_CLASS(TfrxDMPPage, TfrxReportPage)

namespace {

// Dividing a length by one of these gives a count of cells, and multiplying turns the count back
// into report pixels.
constexpr Extended CX = fr1CharX;
constexpr Extended CY = fr1CharY;

// Back to Extended so that the product with the cell size keeps its fraction. Truncated cuts
// towards zero, so -2.7 becomes -2, which the line's SetLeft has to allow for.
Extended Rounded(Extended x) { return Extended(Round(x)); }
Extended Truncated(Extended x) { return Extended(Trunc(x)); }

// The font a dot-matrix object shows: Courier New 12 with the screen part of the style. The
// font does not tell its owner while it changes.
void ResetDMPFont(TFont* Font, TfrxDMPFontStyles Style) {
  // The handler is off for all three setters and comes back last, so it never sees a half-changed
  // font.
  TNotifyEvent saved = Font->OnChange;
  Font->OnChange = nullptr;
  Font->SetName(u"Courier New");
  Font->SetSize(12);
  // Starts from an empty set, so styles the font had before are dropped. Only bold, italic and
  // underline reach the screen font; the other styles stay in FFontStyle without changing it.
  TFontStyles s;
  if (Style.Contains(fsxBold)) s.Include(fsBold);
  if (Style.Contains(fsxItalic)) s.Include(fsItalic);
  if (Style.Contains(fsxUnderline)) s.Include(fsUnderline);
  Font->SetStyle(s);
  Font->OnChange = saved;
}

// Gives nullptr both for an object without a page and for one on an ordinary page, so callers need
// a single test.
TfrxDMPPage* DMPPageOf(TfrxComponent* C) { return dynamic_cast<TfrxDMPPage*>(C->Page()); }

// The leading space parts the attribute from the text Diff has already gathered.
String FontStyleAttr(TfrxDMPFontStyles Style) {
  return u" FontStyle=\"" + IntToStr(Int64(Style.Bits())) + u"\"";
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Text

TfrxDMPMemoView::TfrxDMPMemoView(TComponent* AOwner) : TfrxCustomMemoView(AOwner) {
  // FFontStyle is still empty here, so a new object starts with the plain face.
  ResetFontOptions();
}

void TfrxDMPMemoView::ResetFontOptions() {
  ResetDMPFont(Font(), FFontStyle);
  // Extra spacing or gaps would push characters off the cell grid.
  SetCharSpacing(0);
  SetLineSpacing(1);
  SetGapX(0);
  SetGapY(0);
}

String TfrxDMPMemoView::GetDescription() const { return ResourceTable()->Get(u"obDMPText"); }

// With a cell 10 wide, 27 becomes 30, but 20 under right alignment: cutting a positive value keeps
// a right-aligned object from moving further right.
void TfrxDMPMemoView::SetLeft(Extended Value) {
  TfrxCustomMemoView::SetLeft(Align() == baRight ? Truncated(Value / CX) * CX : Rounded(Value / CX) * CX);
}

void TfrxDMPMemoView::SetTop(Extended Value) { TfrxCustomMemoView::SetTop(Rounded(Value / CY) * CY); }

// A width of less than half a cell comes out as zero.
void TfrxDMPMemoView::SetWidth(Extended Value) {
  TfrxCustomMemoView::SetWidth(Rounded(Value / CX) * CX);
}

void TfrxDMPMemoView::SetHeight(Extended Value) {
  TfrxCustomMemoView::SetHeight(Rounded(Value / CY) * CY);
}

void TfrxDMPMemoView::SetBoundsDirect(Extended ALeft, Extended ATop, Extended AWidth,
                                      Extended AHeight) {
  // The qualified calls pass by the snapping overrides above; a plain SetLeft here would round the
  // value to the grid.
  TfrxCustomMemoView::SetLeft(ALeft);
  TfrxCustomMemoView::SetTop(ATop);
  TfrxCustomMemoView::SetWidth(AWidth);
  TfrxCustomMemoView::SetHeight(AHeight);
}

// The style is copied before the base call, so it is already in place when the base setter runs.
// On a page of another kind, or with false, FFontStyle keeps its value.
void TfrxDMPMemoView::SetParentFont(bool Value) {
  if (Value)
    if (TfrxDMPPage* page = DMPPageOf(this)) FFontStyle = page->FontStyle();
  TfrxCustomMemoView::SetParentFont(Value);
}

// Turning ParentFont off makes IsFontStyleStored true and makes the page's SetFontStyle pass this
// object by. The font is rebuilt after FFontStyle is assigned, because ResetFontOptions reads it.
void TfrxDMPMemoView::SetFontStyle(TfrxDMPFontStyles Value) {
  FFontStyle = Value;
  TfrxCustomMemoView::SetParentFont(false);
  ResetFontOptions();
}

String TfrxDMPMemoView::Diff(TfrxComponent* AComponent) {
  String s = TfrxCustomMemoView::Diff(AComponent);
  // For a component of another class the cast gives nullptr and the style is left out, even when
  // one is set.
  auto* m = dynamic_cast<TfrxDMPMemoView*>(AComponent);
  if (m && m->FFontStyle != FFontStyle) s += FontStyleAttr(FFontStyle);
  return s;
}

// Moves the device rectangle out by half a cell on each side before the base paints. With a cell
// 10 wide, scale 2 and no offset, a left edge at 100 gives (100 - 5) * 2 = 190. Two objects one
// cell apart therefore meet on the same frame line.
void TfrxDMPMemoView::PaintFrame() {
  FX = frxDeviceRound((AbsLeft() - CX / 2) * FScaleX + FOffsetX);
  FY = frxDeviceRound((AbsTop() - CY / 2) * FScaleY + FOffsetY);
  FX1 = frxDeviceRound((AbsLeft() + Width() + CX / 2) * FScaleX + FOffsetX);
  FY1 = frxDeviceRound((AbsTop() + Height() + CY / 2) * FScaleY + FOffsetY);
  TfrxCustomMemoView::PaintFrame();
}

// Takes the nearest count of cells, not the next higher one, so the result may lie up to half a
// cell to either side of the base's figure.
Extended TfrxDMPMemoView::CalcHeight() {
  return Rounded(TfrxCustomMemoView::CalcHeight() / CY) * CY;
}

Extended TfrxDMPMemoView::CalcWidth() { return Rounded(TfrxCustomMemoView::CalcWidth() / CX) * CX; }

String TfrxDMPMemoView::GetoutBoundText() {
  // Rounding, not cutting, absorbs small floating-point errors: 29.999 over a cell of 10 still
  // counts as 3 lines.
  const Int64 lines = Round(Height() / CY);
  const Int64 chars = Round(Width() / CX);
  String s;
  for (Integer i = 0; i < Memo()->Count() && i < lines; ++i) {
    const String line = Memo()->Strings(i);
    // The lower bound of 0 matters because a negative count turned into size_t would be huge and
    // let the whole line through. A line shorter than the limit is taken as it is.
    s += line.substr(0, size_t(std::max<Int64>(chars, 0)));
    s += u"\r\n";
  }
  return s;
}

// ---------------------------------------------------------------------------------------------
// Line

String TfrxDMPLineView::GetDescription() const { return ResourceTable()->Get(u"obDMPLine"); }

// Finds the middle of a cell. With a cell 10 wide, 27 is cut to 20 and gives 25. For -27, cutting
// towards zero gives -20, so the half cell is taken off to reach -25, the middle of the cell that
// holds it. The negative case comes first and ignores alignment. Right alignment rounds and then
// steps back: 27 gives 30 - 5 = 25, and 23 gives 20 - 5 = 15.
void TfrxDMPLineView::SetLeft(Extended Value) {
  Extended x;
  if (Value < 0)
    x = Truncated(Value / CX) * CX - CX / 2;
  else if (Align() == baRight)
    x = Rounded(Value / CX) * CX - CX / 2;
  else
    x = Truncated(Value / CX) * CX + CX / 2;
  TfrxCustomLineView::SetLeft(x);
}

// Setting an already snapped, nonnegative value again changes nothing: with a cell 10 high, 25 is
// cut to 20 and returns to 25.
void TfrxDMPLineView::SetTop(Extended Value) {
  TfrxCustomLineView::SetTop(Truncated(Value / CY) * CY + CY / 2);
}

// With baWidth the width is cut, 27 to 20 for a cell of 10, so snapping never makes the line
// longer than the width it was given. Otherwise 27 rounds to 30.
void TfrxDMPLineView::SetWidth(Extended Value) {
  TfrxCustomLineView::SetWidth(Align() == baWidth ? Truncated(Value / CX) * CX : Rounded(Value / CX) * CX);
}

void TfrxDMPLineView::SetParentFont(bool Value) {
  if (Value)
    if (TfrxDMPPage* page = DMPPageOf(this)) FFontStyle = page->FontStyle();
  TfrxCustomLineView::SetParentFont(Value);
}

// Unlike the text object, no font is rebuilt here; the style is simply kept for Diff and the
// property table.
void TfrxDMPLineView::SetFontStyle(TfrxDMPFontStyles Value) {
  FFontStyle = Value;
  TfrxCustomLineView::SetParentFont(false);
}

String TfrxDMPLineView::Diff(TfrxComponent* AComponent) {
  String s = TfrxCustomLineView::Diff(AComponent);
  auto* l = dynamic_cast<TfrxDMPLineView*>(AComponent);
  if (l && l->FFontStyle != FFontStyle) s += FontStyleAttr(FFontStyle);
  return s;
}

// ---------------------------------------------------------------------------------------------
// Command

String TfrxDMPCommand::GetDescription() const { return ResourceTable()->Get(u"obDMPCmd"); }

// Rounds under every alignment, unlike the text object. Width and height are not snapped for a
// command.
void TfrxDMPCommand::SetLeft(Extended Value) { TfrxView::SetLeft(Rounded(Value / CX) * CX); }

void TfrxDMPCommand::SetTop(Extended Value) { TfrxView::SetTop(Rounded(Value / CY) * CY); }

String TfrxDMPCommand::Diff(TfrxComponent* AComponent) {
  String s = TfrxView::Diff(AComponent);
  auto* c = dynamic_cast<TfrxDMPCommand*>(AComponent);
  // Escaped because the command is free text placed inside a quoted attribute.
  if (c && c->FCommand != FCommand) s += u" Command=\"" + XMLEscapeText(FCommand) + u"\"";
  return s;
}

// The first character picks the notation: "#" means decimal codes, anything else pairs of
// hexadecimal digits. An empty command gives an empty string.
String TfrxDMPCommand::ToChr() const {
  String out;
  if (!FCommand.empty() && FCommand[0] == u'#') {
    // For "#27#64" the first number runs from 1 to the "#" at 3 and gives 27; the search goes on
    // from 4, finds no further "#", and 64 is the last code.
    size_t from = 1;
    for (;;) {
      const size_t hash = FCommand.find(u'#', from);
      const String number = FCommand.substr(from, hash == String::npos ? String::npos : hash - from);
      const Integer code = StrToInt(number);
      // A code has to fit one 16-bit Char; without the check 65536 would wrap to 0.
      if (code < 0 || code > 0xFFFF)
        throw EConvertError(u"'" + number + u"' is not a character code");
      out += Char(code);
      if (hash == String::npos) break;
      from = hash + 1;
    }
    return out;
  }
  // The "$" makes StrToInt read hexadecimal: "1B40" gives 27 and 64. Testing i + 1 leaves out an
  // odd last digit, and two digits cannot exceed 255, so no range check follows.
  for (size_t i = 0; i + 1 < FCommand.size(); i += 2)
    out += Char(StrToInt(u"$" + FCommand.substr(i, 2)));
  return out;
}

// ---------------------------------------------------------------------------------------------
// Page

TfrxDMPPage::TfrxDMPPage(TComponent* AOwner) : TfrxReportPage(AOwner) { ResetFontOptions(); }

void TfrxDMPPage::ResetFontOptions() { ResetDMPFont(Font(), FFontStyle); }

void TfrxDMPPage::SetFontStyle(TfrxDMPFontStyles Value) {
  // Assigned before the loop, because the objects read the style back from the page.
  FFontStyle = Value;
  ResetFontOptions();
  TListOf<TfrxComponent>* all = AllObjects();
  for (Integer i = 0; i < all->Count(); ++i) {
    TfrxComponent* c = all->Items(i);
    // Looks redundant for an object whose ParentFont is already true, but it is this repeated call
    // that makes the override copy the page's new style.
    if (c->ParentFont()) c->SetParentFont(true);
  }
}

namespace {
constexpr Extended F = fr01cm;  // report pixels per millimetre
}

// The base setter stores the value first; the result is then read back and snapped. Millimetres
// become pixels, then cells, then millimetres again: with 4 pixels per millimetre and a cell of
// 10, 211 mm is 844 pixels, 84 cells and so 210 mm. The height passes through unchanged.
void TfrxDMPPage::SetPaperWidth(Extended Value) {
  TfrxReportPage::SetPaperWidth(Value);
  SetSizeAndDimensions(PaperSize(), Rounded(PaperWidth() * F / CX) * CX / F, PaperHeight());
}

void TfrxDMPPage::SetPaperHeight(Extended Value) {
  TfrxReportPage::SetPaperHeight(Value);
  SetSizeAndDimensions(PaperSize(), PaperWidth(), Rounded(PaperHeight() * F / CY) * CY / F);
}

// Both dimensions are read after the base call, so they are those that belong to the new paper
// size.
void TfrxDMPPage::SetPaperSize(Integer Value) {
  TfrxReportPage::SetPaperSize(Value);
  SetSizeAndDimensions(PaperSize(), Rounded(PaperWidth() * F / CX) * CX / F,
                       Rounded(PaperHeight() * F / CY) * CY / F);
}

void TfrxDMPPage::SetDefaults() {
  // Has to come first, or the ordinary defaults would replace the margins set below.
  TfrxReportPage::SetDefaults();
  SetLeftMargin(CX / F);
  SetRightMargin(CX / F);
  SetTopMargin(CY / F);
  SetBottomMargin(CY / F);
  // Cut here, where the setters round, so the default sheet never grows: with 4 pixels per
  // millimetre and a cell of 10, 219 mm becomes 217.5 mm, while rounding would give 220.
  SetSizeAndDimensions(PaperSize(), Truncated(PaperWidth() * F / CX) * CX / F,
                       Truncated(PaperHeight() * F / CY) * CY / F);
}

// ---------------------------------------------------------------------------------------------
// Registration

void RegisterDotMatrixProps() {
  RegisterClassProps<TfrxDMPMemoView>([](TPropRegistrar<TfrxDMPMemoView>& r) {
    using M = TfrxCustomMemoView;
    using D = TfrxDMPMemoView;
    r.Property(u"AutoWidth", &M::AutoWidth, &M::SetAutoWidth).Default(false);
    r.Property(u"AllowExpressions", &M::AllowExpressions, &M::SetAllowExpressions).Default(true);
    PublishViewProps(r, {u"DataField", u"DataSet", u"DataSetName"});
    r.Property(u"DisplayFormat", &M::DisplayFormat, &M::SetDisplayFormat);
    r.Property(u"ExpressionDelimiters", &M::ExpressionDelimiters, &M::SetExpressionDelimiters)
        .Stored(&M::IsExprDelimitersStored);
    r.Property(u"FlowTo", &M::FlowTo, &M::SetFlowTo);
    // Stored only while the object has its own font; otherwise the style comes from the page.
    r.Property(u"FontStyle", &D::FontStyle, &D::SetFontStyle)
        .Default(TfrxDMPFontStyles{})
        .Stored(&D::IsFontStyleStored);
    PublishViewProps(r, {u"Frame"});
    r.Property(u"HAlign", &M::HAlign, &M::SetHAlign).Default(haLeft);
    r.Property(u"HideZeros", &M::HideZeros, &M::SetHideZeros).Default(false);
    r.Property(u"Memo", &M::Memo, &M::SetMemo);
    // Although named through the base class, the setter is virtual, so the call still reaches the
    // override that copies the page's style.
    r.Property(u"ParentFont", &M::ParentFont, &M::SetParentFont).Default(true);
    r.Property(u"RTLReading", &M::RTLReading, &M::SetRTLReading).Default(false);
    r.Property(u"SuppressRepeated", &M::SuppressRepeated, &M::SetSuppressRepeated).Default(false);
    r.Property(u"WordWrap", &M::WordWrap, &M::SetWordWrap).Default(true);
    // The default agrees with the field's initial value; change the two together.
    r.Property(u"TruncOutboundText", &D::TruncOutboundText, &D::SetTruncOutboundText)
        .Default(false);
    r.Property(u"VAlign", &M::VAlign, &M::SetVAlign).Default(vaTop);
  });
  RegisterClassProps<TfrxDMPLineView>([](TPropRegistrar<TfrxDMPLineView>& r) {
    using D = TfrxDMPLineView;
    r.Property(u"FontStyle", &D::FontStyle, &D::SetFontStyle)
        .Default(TfrxDMPFontStyles{})
        .Stored(&D::IsFontStyleStored);
    r.Property(u"ParentFont", &D::ParentFont, &D::SetParentFont).Default(true);
  });
  RegisterClassProps<TfrxDMPCommand>([](TPropRegistrar<TfrxDMPCommand>& r) {
    r.Property(u"Command", &TfrxDMPCommand::Command, &TfrxDMPCommand::SetCommand);
  });
  RegisterClassProps<TfrxDMPPage>([](TPropRegistrar<TfrxDMPPage>& r) {
    // Has no Stored condition, since the page is where the inherited style starts.
    r.Property(u"FontStyle", &TfrxDMPPage::FontStyle, &TfrxDMPPage::SetFontStyle)
        .Default(TfrxDMPFontStyles{});
  });
}

void InitDotMatrixUnit() {
  RegisterDotMatrixProps();
  RegisterClass(TfrxDMPPage::StaticClass());
  TfrxObjectCollection* objects = ObjectClassRegistry();
  objects->RegisterObject1(TfrxDMPMemoView::StaticClass(), nullptr, String(), String(), 0, 2,
                           {ctDMP});
  objects->RegisterObject1(TfrxDMPLineView::StaticClass(), nullptr, String(), String(), 0, 5,
                           {ctDMP});
  objects->RegisterObject1(TfrxDMPCommand::StaticClass(), nullptr, String(), String(), 0, 21,
                           {ctDMP});
}

// Takes back the class and object entries; the property tables are not touched here.
void DoneDotMatrixUnit() {
  UnRegisterClass(TfrxDMPPage::StaticClass());
  TfrxObjectCollection* objects = ObjectClassRegistry();
  objects->Unregister(TfrxDMPMemoView::StaticClass());
  objects->Unregister(TfrxDMPLineView::StaticClass());
  objects->Unregister(TfrxDMPCommand::StaticClass());
}
