/*
 * Fills, measures, splits and draws text objects, and records them as difference texts. While
 * printing, BeforePrint saves the template text, GetData replaces it by field values or expanded
 * expressions, and AfterPrint puts it back. InitPart and then repeated DrawPart calls cut a long
 * text into pieces, and Diff hands the paragraph state from one piece to the next. Layout goes
 * through one shared drawer, so the measuring and drawing methods lock it and load it with this
 * memo's font, options and rectangles before use. Page totals and copy names stay as macros in the
 * text until Draw.
 */
#include "report/model/document/MemoViews.h"

#include <cmath>

#include "platform/graphics/GdiGuards.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/Strings.h"
#include "report/model/document/DataSets.h"
#include "report/model/document/LibraryStartup.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportStyles.h"
#include "report/model/document/ReportVariables.h"
#include "report/model/base/StringTable.h"
#include "report/model/document/ViewProperties.h"
#include "report/model/base/XmlDocument.h"
#include "report/model/document/XmlSerializer.h"

using namespace FrxAlign;

TESSOR_IMPLEMENT_CLASS(TfrxFormat, TPersistent)
TESSOR_IMPLEMENT_CLASS(TfrxHighlight, TPersistent)
TESSOR_IMPLEMENT_CLASS(TfrxCustomMemoView, TfrxStretcheable)
TESSOR_IMPLEMENT_CLASS(TfrxMemoView, TfrxCustomMemoView)
TESSOR_IMPLEMENT_CLASS(TfrxSysMemoView, TfrxCustomMemoView)

// ---------------------------------------------------------------------------------------------
// Formats and highlights

void TfrxFormat::Assign(TPersistent* Source) {
  // A source of another class goes to the base method, which decides what to do with it.
  auto* src = dynamic_cast<TfrxFormat*>(Source);
  if (!src) return TPersistent::Assign(Source);
  FDecimalSeparator = src->FDecimalSeparator;
  FThousandSeparator = src->FThousandSeparator;
  FFormatStr = src->FFormatStr;
  FKind = src->FKind;
}

TfrxHighlight::TfrxHighlight() {
  FFont->SetPixelsPerInch(96);
  FFont->SetName(u"Arial");
  FFont->SetSize(10);
  FFont->SetColor(TColor(255));
  FFont->SetCharset(1);
}

TfrxHighlight::~TfrxHighlight() = default;

void TfrxHighlight::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TfrxHighlight*>(Source);
  if (!src) return TPersistent::Assign(Source);
  // The font's contents are copied into the font this object already owns. The Active state is not
  // carried over, since GetData works it out anew for each memo.
  FFont->Assign(src->FFont.get());
  FColor = src->FColor;
  FCondition = src->FCondition;
}

// ---------------------------------------------------------------------------------------------
// The memo

TfrxCustomMemoView::TfrxCustomMemoView(TComponent* AOwner)
    : TfrxStretcheable(AOwner),
      FLastValue(Null()) {
  SetParentFont(true);
  FComponentStyle.Exclude(csDefaultDiff);
}

TfrxCustomMemoView::~TfrxCustomMemoView() = default;

String TfrxCustomMemoView::Text() const { return FMemo->Text(); }

void TfrxCustomMemoView::SetText(const String& Value) { FMemo->SetText(Value); }

AnsiString TfrxCustomMemoView::AnsiText() const {
  // The font's charset picks the code page, so the same text can give other bytes after a font
  // change. SetAnsiText converts back by the same charset.
  return WideToAnsiByCharset(Text(), Font()->Charset());
}

void TfrxCustomMemoView::SetAnsiText(const AnsiString& Value) {
  SetText(AnsiToWideByCharset(Value, Font()->Charset()));
}

String TfrxCustomMemoView::GetDescription() const { return ResourceTable()->Get(u"obText"); }

String TfrxSysMemoView::GetDescription() const { return ResourceTable()->Get(u"obSysText"); }

TfrxHighlight* TfrxCustomMemoView::Highlight() const {
  // Created on first request, even from this const getter. Code that just wants to know whether a
  // highlight exists tests FHighlight instead, so that memos without one stay without one.
  if (!FHighlight) FHighlight = std::make_unique<TfrxHighlight>();
  return FHighlight.get();
}

bool TfrxCustomMemoView::IsHighlightStored() const {
  // A highlight whose condition is blank can never become active through GetData in a useful way,
  // so it is not worth storing.
  return FHighlight && !Trim(FHighlight->Condition()).empty();
}

void TfrxCustomMemoView::SetFlowTo(TfrxCustomMemoView* Value) {
  FFlowTo = Value;
  // Asks the target to report its destruction; Notification then clears the pointer, which would
  // otherwise dangle.
  if (Value) Value->FreeNotification(this);
}

void TfrxCustomMemoView::Notification(TComponent* AComponent, TOperation Operation) {
  TfrxStretcheable::Notification(AComponent, Operation);
  // The component may be half destroyed: only its address is compared.
  if (Operation == opRemove && FFlowTo && static_cast<TComponent*>(FFlowTo) == AComponent)
    FFlowTo = nullptr;
}

void TfrxCustomMemoView::SetStyle(const String& Value) {
  // The name is kept even when there is no report yet or the report has no such style; the look
  // then stays as it is.
  FStyle = Value;
  if (TfrxReport* report = Report())
    if (TfrxStyleItem* item = report->Styles()->Find(Value)) ApplyStyle(item);
}

void TfrxCustomMemoView::ApplyStyle(TfrxStyleItem* Style) {
  if (!Style) return;
  SetColor(Style->Color());
  SetFont(Style->Font());
  Frame()->Assign(Style->Frame());
}

// ---------------------------------------------------------------------------------------------
// Values and their text

namespace {

bool IsZeroNumber(const Variant& V) {
  // A string is not a number here, so a text field holding "0" is not hidden by HideZeros. A value
  // that cannot be compared with 0 counts as not zero.
  if (VarIsStr(V) || VarIsNull(V)) return false;
  try {
    return V == Variant(0);
  } catch (const Exception&) {
    return false;
  }
}

// The last occurrence of What in S (0-based), npos when none.
size_t LastOf(const String& S, const String& What) {
  return What.empty() ? String::npos : S.rfind(What);
}

}  // namespace

// Turns a value into text by AFormat, or by the memo's own DisplayFormat when AFormat is null.
// Null gives an empty text.
String TfrxCustomMemoView::FormatData(const Variant& Value, TfrxFormat* AFormat) {
  TfrxFormat* format = AFormat ? AFormat : FDisplayFormat.get();
  if (VarIsNull(Value)) return String();
  // Made up front because it is also the answer when formatting throws, for instance on a value
  // that does not convert to a number.
  const String plain = VarToStr(Value);
  if (format->Kind() == fkText) return plain;
  try {
    const String& fs = format->FormatStr();
    switch (format->Kind()) {
      case fkNumeric: {
        String result;
        if (fs.find(u'#') != String::npos || (!fs.empty() && fs[0] == u'0'))
          result = FormatFloat(fs, Extended(Value.AsDouble()));
        else if (fs.find(u'd') != String::npos || fs.find(u'u') != String::npos)
          result = Format(fs, {Value.AsInteger()});
        else
          result = Format(fs, {Extended(Value.AsDouble())});
        // The formatters write the process-wide separators, which are exchanged here for the
        // format's own. A separator that is not exactly one character long is ignored.
        const String processDecimal(1, FormatSettings.DecimalSeparator);
        const String processThousands(1, FormatSettings.ThousandSeparator);
        const String& dec = format->DecimalSeparator();
        const String& thousands = format->ThousandSeparator();
        size_t decimalAt = String::npos;
        // The decimal position is found before the thousands are replaced and written after, since
        // the two characters may trade places. To turn "1,234.50" into the opposite style, index 5
        // is noted, the text becomes "1.234.50", and index 5 then gives "1.234,50". One character
        // replaces one, so the index stays valid.
        if (dec.size() == 1 && dec != processDecimal) decimalAt = LastOf(result, processDecimal);
        if (thousands.size() == 1 && thousands != processThousands)
          result = StringReplace(result, processThousands, thousands, {rfReplaceAll});
        if (decimalAt != String::npos) result[decimalAt] = dec[0];
        return result;
      }
      case fkDateTime: return FormatDateTime(fs, Value.AsDateTime());
      case fkBoolean: {
        // The part before the first comma stands for true and the part after it for false:
        // "Yes,No" gives Yes or No. Without a comma the whole string stands for true and false
        // gives an empty text.
        const size_t comma = fs.find(u',');
        const String yes = fs.substr(0, comma);
        const String no = comma == String::npos ? String() : fs.substr(comma + 1, 255);
        return Value == Variant(true) ? yes : no;
      }
      default: return plain;
    }
  } catch (const Exception&) {
    return plain;
  }
}

// Evaluates one expression, with an optional format after " #", and leaves the raw result in
// FValue for GetData to pass on. It needs a report, which GetData checks before expanding.
String TfrxCustomMemoView::ExpressionToText(const String& Expr) {
  String expression = Expr;
  std::unique_ptr<TfrxFormat> inlineFormat;
  const size_t mark = Expr.find(u" #");
  if (mark != String::npos) {
    String f = Expr.substr(mark + 2);
    // A closing parenthesis after the mark means that the mark lies within the expression, for
    // instance in an argument of a call, so nothing is cut off.
    if (f.find(u')') == String::npos) {
      expression = Expr.substr(0, mark);
      inlineFormat = std::make_unique<TfrxFormat>();
      // The first letter picks the kind; with no letter, or an unknown one, the value is shown as
      // plain text.
      const Char kind = f.empty() ? Char(0) : f[0];
      if (kind == u'N' || kind == u'n') {
        inlineFormat->SetKind(fkNumeric);
        // The character used as decimal mark in the format becomes the separator, and the format
        // itself gets the dot the formatters expect. "Total #N%2,2f" evaluates Total with the
        // format "%2.2f" and the separator ",", so 1234.5 shows as 1234,50.
        for (Char& c : f)
          if (c == u',' || c == u'-' || c == u'.') {
            inlineFormat->SetDecimalSeparator(String(1, c));
            c = u'.';
          }
      } else if (kind == u'D' || kind == u'd' || kind == u'T' || kind == u't') {
        inlineFormat->SetKind(fkDateTime);
      } else if (kind == u'B' || kind == u'b') {
        inlineFormat->SetKind(fkBoolean);
      } else {
        inlineFormat->SetKind(fkText);
      }
      // Drops the kind letter and keeps at most 255 characters.
      inlineFormat->SetFormatStr(f.empty() ? String() : f.substr(1, 255));
    }
  }
  // These two are not calculated but put back in brackets, and ExtractMacros fills them in when
  // the memo is drawn.
  if (SameText(expression, u"TOTALPAGES#"))
    FValue = String(u"[TotalPages#]");
  else if (SameText(expression, u"COPYNAME#"))
    FValue = String(u"[CopyName#]");
  else
    FValue = Report()->Calc(expression);
  // The value is tested, not its text: 0.001 shown as 0.00 is not hidden.
  if (FHideZeros && IsZeroNumber(FValue)) return String();
  return FormatData(FValue, inlineFormat.get());
}

void TfrxCustomMemoView::ExpandExpressions() {
  String s = Text();
  // The first comma parts the two delimiters: "[,]" gives "[" and "]".
  const size_t comma = FExpressionDelimiters.find(u',');
  const String open = FExpressionDelimiters.substr(0, comma);
  const String close = comma == String::npos ? String() : FExpressionDelimiters.substr(comma + 1, 255);
  if (open.empty() || s.find(open) == String::npos) return;
  // Positions are 1-based here, as FindBracketExpression takes them, hence the i - 1 at each
  // string access.
  Integer i = 1;
  for (;;) {
    while (i < Integer(s.size()) && s.compare(size_t(i - 1), open.size(), open) != 0) ++i;
    Integer j = i;
    const String expr = FindBracketExpression(s, open, close, i, j);
    // j still equal to i means that no further expression was found, which ends the loop.
    if (j == i) break;
    // Keeps the replaced range within the text.
    const Integer last = std::min<Integer>(j, Integer(s.size()));
    const String value = ExpressionToText(expr);
    s.replace(size_t(i - 1), size_t(last - i + 1), value);
    // Going on behind the inserted value keeps brackets in the data from being evaluated, and
    // keeps a macro that was put back from being found again without end. In "Sum: [x]." the
    // expression spans 6 to 8; with the value 12 the search goes on at 8, the full stop.
    i += Integer(value.size());
  }
  SetText(s);
}

void TfrxCustomMemoView::BeforePrint() {
  TfrxStretcheable::BeforePrint();
  // GetData overwrites the text with the expanded one, so the template is kept for AfterPrint. A
  // field memo needs no copy, as its text comes from the data set.
  if (!IsDataField()) FTempMemo = Text();
}

void TfrxCustomMemoView::AfterPrint() {
  // Without this the next record would show the values of the previous one, since no expressions
  // would be left in the text.
  if (!IsDataField()) SetText(FTempMemo);
  TfrxStretcheable::AfterPrint();
}

// Fills the memo for the current record. The order matters: the text and value come first, then
// the highlight that may depend on them, then the suppression of repeats, and last the overflow
// into another memo, which needs the final text.
void TfrxCustomMemoView::GetData() {
  TfrxStretcheable::GetData();
  TfrxReport* report = Report();
  if (IsDataField()) {
    TfrxDataSet* ds = DataSet();
    if (ds->IsBlobField(DataField())) {
      // Blob contents go straight into the lines, bypassing FormatData and HideZeros.
      ds->AssignBlobTo(DataField(), FMemo.get());
    } else {
      FValue = ds->GetValue(DataField());
      // With a text format the data set's own display text is used; any other kind formats the raw
      // value.
      if (FDisplayFormat->Kind() != fkText)
        SetText(FormatData(FValue));
      else
        SetText(ds->GetDisplayText(DataField()));
      if (FHideZeros && IsZeroNumber(FValue)) SetText(String());
    }
  } else if (FAllowExpressions && report) {
    ExpandExpressions();
  }
  // Handed over before the highlight condition is calculated, so that the condition can refer to
  // the value just read.
  if (report) report->SetLocalValue(FValue);
  if (FHighlight) {
    // Reset first, so a memo without a usable condition does not keep the state of the previous
    // record.
    FHighlight->SetActive(false);
    if (report && !FHighlight->Condition().empty())
      FHighlight->SetActive(report->Calc(FHighlight->Condition()).AsBoolean());
  }
  // Compares the finished texts, not the values. The texts A, A, B come out as A, an empty text
  // and B; FLastValue is left alone on a repeat, so a third A would be blanked too. A comparison
  // that throws counts as a difference.
  if (FSuppressRepeated) {
    const Variant current = Text();
    bool same = false;
    try {
      same = current == FLastValue;
    } catch (const Exception&) {
    }
    if (same)
      SetText(String());
    else
      FLastValue = current;
  }
  if (FFlowTo) {
    // InitPart and DrawPart split the text as for a page break: what fits stays in this memo and
    // the rest remains in FPartMemo for the target.
    InitPart();
    DrawPart();
    FFlowTo->SetText(FPartMemo);
    // The passed text is already expanded; brackets in it must not be evaluated a second time by
    // the target.
    FFlowTo->SetAllowExpressions(false);
  }
}

// Puts the page total and the copy name into the text. Draw calls it outside the designer, when
// FTotalPages and FCopyNo are to be shown.
void TfrxCustomMemoView::ExtractMacros() {
  // Both macros open with a bracket: most texts have none and are neither joined nor
  // upper-cased to look.
  if (!FAllowExpressions || !FMemo->AnyLineHas(u'[')) return;
  String s = Text();
  // The upper-case copy serves for searching regardless of case. Its positions are used in the
  // original text, which relies on both having the same length.
  const String upper = AnsiUpperCase(s);
  size_t at = upper.find(u"[TOTALPAGES#]");
  if (at != String::npos) {
    // 13 is the length of [TOTALPAGES#] with its brackets, as 11 below is that of [COPYNAME#].
    s.replace(at, 13, IntToStr(FTotalPages));
    SetText(s);
  }
  // Searched in a fresh upper-case copy because the replacement above may have shifted the
  // positions: a total of 12 shortens the text by 11 characters.
  at = AnsiUpperCase(s).find(u"[COPYNAME#]");
  if (at != String::npos) {
    String name;
    // Copy 1 takes its name from the variable CopyName1. If the variable is not there, the macro
    // is replaced by nothing.
    const String var = u"CopyName" + IntToStr(FCopyNo);
    if (GlobalVariables && GlobalVariables->IndexOf(var) >= 0)
      name = VarToStr(GlobalVariables->GetVariable(var));
    s.replace(at, 11, name);
    SetText(s);
  }
}

// Works on a copy, so the memo keeps its text. The macro replaced here is the form without #,
// unlike the one in ExtractMacros.
String TfrxCustomMemoView::GetComponentText() {
  String s = Text();
  if (FAllowExpressions && s.find(u'[') != String::npos) {
    const size_t at = AnsiUpperCase(s).find(u"[TOTALPAGES]");
    if (at != String::npos) s.replace(at, 12, IntToStr(FTotalPages));
  }
  return s;
}

// ---------------------------------------------------------------------------------------------
// Layout and drawing

TfrxDrawText* TfrxCustomMemoView::GetDrawText() const {
  // Created on demand, so a memo can be measured before InitReportLibrary has run. All memos share
  // this drawer, which is why its users hold a TfrxDrawTextLock while they set it up and read it.
  if (!SharedDrawText) InitDrawTextUnit();
  return SharedDrawText;
}

// The width a memo needs beyond its text, unscaled. With GapX 2 and a frame 1 wide on both sides
// it is 4 + 0 + 0.5 = 4.5; a drop shadow adds its own width.
Extended TfrxCustomMemoView::TotalGapX() const {
  const TfrxFrame* f = Frame();
  Extended g = 2 * FGapX;
  if (f->Typ().Contains(ftLeft)) g += (f->Width() - 1) / 2;
  if (f->Typ().Contains(ftRight)) g += f->Width() / 2;
  if (f->DropShadow()) g += f->ShadowWidth();
  return g;
}

Extended TfrxCustomMemoView::TotalGapY() const {
  const TfrxFrame* f = Frame();
  Extended g = 2 * FGapY;
  if (f->Typ().Contains(ftTop)) g += (f->Width() - 1) / 2;
  if (f->Typ().Contains(ftBottom)) g += f->Width() / 2;
  if (f->DropShadow()) g += f->ShadowWidth();
  return g;
}

void TfrxCustomMemoView::SetupDrawArea(TCanvas* Canvas, Extended ScaleX, Extended ScaleY,
                                       Extended OffsetX, Extended OffsetY) {
  TfrxStretcheable::SetupDrawArea(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
  const TfrxFrame* f = Frame();
  const Extended w = f->Width();
  const TfrxFrameTypes typ = f->Typ();
  // The text area is the object's area less the frame lines and gaps, each rounded to device
  // pixels on its own. Without frame lines, from FX 0 to FX1 100 with GapX 2 at scale 1, it runs
  // from 2 to 99.
  FTextRect.Left = FX + (typ.Contains(ftLeft) ? frxDeviceRound((ScaleX * w - 1) / 2) : 0) +
                   frxDeviceRound(ScaleX * FGapX);
  FTextRect.Top = FY + (typ.Contains(ftTop) ? frxDeviceRound((ScaleY * w - 1) / 2) : 0) +
                  frxDeviceRound(ScaleY * FGapY);
  FTextRect.Right = FX1 - (typ.Contains(ftRight) ? frxDeviceRound(ScaleX * w / 2) : 0) -
                    frxDeviceRound(ScaleX * FGapX) + 1;
  FTextRect.Bottom = FY1 - (typ.Contains(ftBottom) ? frxDeviceRound(ScaleY * w / 2) : 0) -
                     frxDeviceRound(ScaleY * FGapY) + 1;
}

void TfrxCustomMemoView::SetDrawerFontAndOptions(TfrxDrawText* Drawer, bool TakeHighlightColor) {
  Drawer->SetUseDefaultCharset(FUseDefaultCharset);
  if (HighlightActive()) {
    Drawer->SetFont(FHighlight->Font());
    // This changes the memo's own colour so that the background is painted with it. Callers that
    // ask for it hold a TColorKeeper to restore the colour; CalcHeight and CalcWidth pass false
    // and need none.
    if (TakeHighlightColor) SetColor(FHighlight->Color());
  } else {
    Drawer->SetFont(Font());
  }
  Drawer->SetOptions(FWordWrap, FAllowHTMLTags, FRTLReading, FWordBreak, FClipped, FWysiwyg,
                     FRotation);
  Drawer->SetGaps(FParagraphGap, FCharSpacing, FLineSpacing);
}

namespace {
// A box wide enough to measure text without wrapping it at the memo's own width.
const TRect FreeSize(0, 0, 10000, 10000);
}

// Loads the shared drawer with this memo's font, options, rectangles and, if LayOut is set, its
// text. The caller must hold the drawer's lock and a TColorKeeper.
void TfrxCustomMemoView::PrepareDrawText(TfrxDrawText* Drawer, TCanvas* Canvas, Extended ScaleX,
                                         Extended ScaleY, Extended OffsetX, Extended OffsetY,
                                         bool LayOut) {
  SetDrawerFontAndOptions(Drawer, true);
  if (!IsDesigning() && FAutoWidth) {
    // The natural width is measured at scale 1, before the rectangles are computed, because it
    // changes the object they are computed from.
    Drawer->SetDimensions(1, 1, 1, FreeSize, FreeSize);
    Drawer->SetText(FMemo.get());
    const Extended oldWidth = Width();
    SetWidth(Drawer->CalcWidth() + TotalGapX());
    // Keeps the aligned edge in place. With Left 10 and a width going from 100 to 60, right
    // alignment moves Left to 50, so the right edge stays at 110, and centring moves it to 30.
    if (FHAlign == haRight)
      SetLeft(Left() + oldWidth - Width());
    else if (FHAlign == haCenter)
      SetLeft(Left() + (oldWidth - Width()) / 2);
    // Siblings may be aligned to this memo and have to follow its new size.
    if (Parent()) Parent()->AlignChildren();
  }
  SetupDrawArea(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
  // Each SetupDrawArea call overwrites FTextRect, so the scaled rectangle is copied before the
  // unscaled one is made. The drawer gets both.
  const TRect scaled = FTextRect;
  SetupDrawArea(Canvas, 1, 1, 0, 0);
  const TRect unscaled = FTextRect;
  if (!IsPrinting()) FPrintScale = 1;
  Drawer->SetDimensions(ScaleX, ScaleY, FPrintScale, unscaled, scaled);
  // Draw stops here, because DrawLaidOut receives the text and the paragraph flags itself.
  if (!LayOut) return;
  Drawer->SetText(FMemo.get());
  // Tells the drawer that the text starts or ends inside a paragraph, as a piece cut by DrawPart
  // may.
  Drawer->SetParaBreaks(FFirstParaBreak, FLastParaBreak);
}

namespace {

// Puts the memo's colour back when a drawing operation ends, also by an exception.
class TColorKeeper {
 public:
  [[nodiscard]] explicit TColorKeeper(TfrxView* View) : FView(View), FColor(View->Color()) {}
  ~TColorKeeper() { FView->SetColor(FColor); }
  TColorKeeper(const TColorKeeper&) = delete;
  TColorKeeper& operator=(const TColorKeeper&) = delete;

 private:
  TfrxView* FView;
  TColor FColor;
};

}  // namespace

void TfrxCustomMemoView::DrawUnderlines(TfrxDrawText* Drawer) {
  if (!FCanvas) return;
  TPen* pen = FCanvas->Pen();
  pen->SetStyle(psSolid);
  pen->SetColor(Frame()->Color());
  pen->SetWidth(FFrameWidth);
  pen->SetMode(pmCopy);
  const Extended step = Drawer->LineHeight() * FScaleY;
  // A step of zero would keep y from ever reaching FY1, and the loop would not end.
  if (!(step > 0)) return;
  // The first line lies one line height down, corrected by gap and line spacing. At scale 1 with
  // FY 0, GapY 0, line spacing 2 and line height 15 the lines fall at 14, 29, 44 and so on.
  Extended y = FY + (FGapY - FLineSpacing + 1) * FScaleY + step;
  while (y < FY1) {
    // Only the drawn position is rounded; y keeps its fraction, so errors do not add up over many
    // lines.
    const Integer yy = frxDeviceRound(y);
    FCanvas->MoveTo(FX, yy);
    FCanvas->LineTo(FX1, yy);
    y += step;
  }
}

void TfrxCustomMemoView::Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY,
                              Extended OffsetX, Extended OffsetY) {
  TfrxDrawText* drawer = GetDrawText();
  drawer->SetUseDefaultCharset(FUseDefaultCharset);
  if (!IsDesigning()) {
    ExtractMacros();
  } else if (IsDataField()) {
    // In the designer a field memo shows its binding, such as [Orders."Total"], in place of data.
    SetText(u"[" + DataSetName() + u".\"" + DataField() + u"\"]");
  }
  TColorKeeper color(this);
  TfrxDrawTextLock lock(drawer);
  // Laid out while drawn: the drawer draws a text it has drawn alike before without laying it
  // out again.
  PrepareDrawText(drawer, Canvas, ScaleX, ScaleY, OffsetX, OffsetY, false);
  // The view's own drawing comes before the underlines and the text, so that the text ends up on
  // top.
  TfrxView::Draw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
  // The underlines are horizontal and spaced by line height, so they suit unrotated text alone.
  if (FUnderlines && FRotation == 0) DrawUnderlines(drawer);
  drawer->DrawLaidOut(FMemo.get(), FFirstParaBreak, FLastParaBreak, FCanvas, FHAlign, FVAlign);
}

// The height the text needs at the memo's present width, or without wrapping at that width when
// AutoWidth is on. Gaps and frame are included.
Extended TfrxCustomMemoView::CalcHeight() {
  TfrxDrawText* drawer = GetDrawText();
  TfrxDrawTextLock lock(drawer);
  SetDrawerFontAndOptions(drawer, false);
  if (FAutoWidth) {
    drawer->SetDimensions(1, 1, 1, FreeSize, FreeSize);
  } else {
    // No canvas is needed here: the call serves to compute FTextRect at scale 1.
    SetupDrawArea(nullptr, 1, 1, 0, 0);
    drawer->SetDimensions(1, 1, 1, FTextRect, FTextRect);
  }
  drawer->SetText(FMemo.get());
  // Rounded to whole report pixels: 30.4 of text and 4.5 of gaps give 35.
  return Extended(Round(drawer->CalcHeight() + TotalGapY()));
}

Extended TfrxCustomMemoView::CalcWidth() {
  TfrxDrawText* drawer = GetDrawText();
  TfrxDrawTextLock lock(drawer);
  SetDrawerFontAndOptions(drawer, false);
  // The free box is used whether or not AutoWidth is set, so the result does not depend on the
  // current width.
  drawer->SetDimensions(1, 1, 1, FreeSize, FreeSize);
  drawer->SetText(FMemo.get());
  return Extended(Round(drawer->CalcWidth() + TotalGapX()));
}

void TfrxCustomMemoView::InitPart() {
  // Starts a split and must run before the first DrawPart, which takes its text from FPartMemo.
  // Clearing the flags makes the first piece begin at a paragraph start.
  FPartMemo = Text();
  FFirstParaBreak = false;
  FLastParaBreak = false;
}

// Cuts off the piece that fits the memo's current size: the memo receives that piece and FPartMemo
// keeps the remainder for the next call. An empty FPartMemo afterwards means that the text is used
// up.
Extended TfrxCustomMemoView::DrawPart() {
  TfrxDrawText* drawer = GetDrawText();
  TfrxDrawTextLock lock(drawer);
  TColorKeeper color(this);
  SetText(FPartMemo);
  PrepareDrawText(drawer, nullptr, 1, 1, 0, 0);
  bool paraBreak = false;
  FPartMemo = drawer->GetOutBoundsText(paraBreak);
  SetText(drawer->GetInBoundsText());
  // True when the cut fell inside a paragraph. Diff records this and turns it into the
  // first-paragraph flag of the next piece, so it belongs between two DrawPart calls.
  FLastParaBreak = paraBreak;
  const Extended unused = drawer->UnusedSpace();
  // An unused space of exactly 0 is reported as the full height of the memo.
  return unused == 0 ? Height() : unused;
}

String TfrxCustomMemoView::WrapText(bool WrapWords) {
  // A one-pixel bitmap lends its canvas for the layout; nothing is painted on it.
  TBitmap scratch(1, 1);
  TfrxDrawText* drawer = GetDrawText();
  TfrxDrawTextLock lock(drawer);
  TColorKeeper color(this);
  // Outside the designer this also adjusts the size of a memo with AutoWidth, as drawing does.
  PrepareDrawText(drawer, scratch.Canvas(), 1, 1, 0, 0);
  return WrapWords ? drawer->WrappedText() : drawer->DeleteTags(Text());
}

// ---------------------------------------------------------------------------------------------
// Difference texts

String TfrxCustomMemoView::Diff(TfrxComponent* AComponent) {
  String s = TfrxStretcheable::Diff(AComponent);
  auto* m = dynamic_cast<TfrxCustomMemoView*>(AComponent);
  if (!m) return s;
  if (FAutoWidth != m->FAutoWidth) AddDiffAttr(s, u"AutoWidth", DiffBoolText(FAutoWidth));
  // FloatsDiffer ignores tiny deviations, so 2 against 2.00005 adds no attribute.
  if (FloatsDiffer(FCharSpacing, m->FCharSpacing))
    AddDiffAttr(s, u"CharSpacing", frxFloatToXMLText(FCharSpacing));
  if (FloatsDiffer(FGapX, m->FGapX)) AddDiffAttr(s, u"GapX", frxFloatToXMLText(FGapX));
  if (FloatsDiffer(FGapY, m->FGapY)) AddDiffAttr(s, u"GapY", frxFloatToXMLText(FGapY));
  if (FHAlign != m->FHAlign) AddDiffAttr(s, u"HAlign", IntToStr(Integer(FHAlign)));
  // The outcome of the condition is recorded, as GetData evaluated it for this record.
  if (HighlightActive() != m->HighlightActive())
    AddDiffAttr(s, u"Highlight.Active", DiffBoolText(HighlightActive()));
  if (FloatsDiffer(FLineSpacing, m->FLineSpacing))
    AddDiffAttr(s, u"LineSpacing", frxFloatToXMLText(FLineSpacing));
  if (FUseDefaultCharset != m->FUseDefaultCharset)
    AddDiffAttr(s, u"UseDefaultCharset", DiffBoolText(FUseDefaultCharset));
  // Lines are joined without a break after the last one: a and b give a, a line break, b. The text
  // is written even when it equals that of the other memo.
  String text;
  for (Integer i = 0; i < FMemo->Count(); ++i) {
    if (i > 0) text += u"\r\n";
    text += FMemo->Strings(i);
  }
  AddDiffAttr(s, u"u", XMLEscapeText(text));
  if (FloatsDiffer(FParagraphGap, m->FParagraphGap))
    AddDiffAttr(s, u"ParagraphGap", frxFloatToXMLText(FParagraphGap));
  if (FRotation != m->FRotation) AddDiffAttr(s, u"Rotation", IntToStr(FRotation));
  if (FRTLReading != m->FRTLReading) AddDiffAttr(s, u"RTLReading", DiffBoolText(FRTLReading));
  if (FUnderlines != m->FUnderlines) AddDiffAttr(s, u"Underlines", DiffBoolText(FUnderlines));
  if (FVAlign != m->FVAlign) AddDiffAttr(s, u"VAlign", IntToStr(Integer(FVAlign)));
  if (FWordWrap != m->FWordWrap) AddDiffAttr(s, u"WordWrap", DiffBoolText(FWordWrap));
  // The parts of the format are compared one by one and written under dotted names, so a change of
  // kind alone adds one attribute.
  TfrxFormat* f = FDisplayFormat.get();
  TfrxFormat* rf = m->FDisplayFormat.get();
  if (f->Kind() != rf->Kind()) AddDiffAttr(s, u"DisplayFormat.Kind", IntToStr(Integer(f->Kind())));
  if (f->DecimalSeparator() != rf->DecimalSeparator())
    AddDiffAttr(s, u"DisplayFormat.DecimalSeparator", XMLEscapeText(f->DecimalSeparator()));
  if (f->ThousandSeparator() != rf->ThousandSeparator())
    AddDiffAttr(s, u"DisplayFormat.ThousandSeparator", XMLEscapeText(f->ThousandSeparator()));
  if (f->FormatStr() != rf->FormatStr())
    AddDiffAttr(s, u"DisplayFormat.FormatStr", XMLEscapeText(f->FormatStr()));
  // Written whenever set, without a comparison, because the flags belong to this piece and not to
  // the memo it was made from.
  if (FFirstParaBreak) AddDiffAttr(s, u"FirstParaBreak", u"1");
  if (FLastParaBreak) AddDiffAttr(s, u"LastParaBreak", u"1");
  // The next part of the same memo starts inside the paragraph this one ended in.
  FFirstParaBreak = FLastParaBreak;
  FLastParaBreak = false;
  return s;
}

// ---------------------------------------------------------------------------------------------
// Published properties

namespace {

// Publishes one memo property by name on class C. Being a template, it lets TfrxMemoView and
// TfrxSysMemoView offer different selections of the same accessors. A name not listed here is
// passed on to PublishViewProps, so a new memo property needs its branch here as well as an entry
// in the lists below.
template <class C>
void PublishMemoProp(TPropRegistrar<C>& r, const String& n) {
  using M = TfrxCustomMemoView;
  // Simple values state a default, which has to agree with the field's initial value; those with a
  // Stored test decide through their own method.
  if (n == u"AutoWidth") r.Property(n, &M::AutoWidth, &M::SetAutoWidth).Default(false);
  else if (n == u"AllowExpressions")
    r.Property(n, &M::AllowExpressions, &M::SetAllowExpressions).Default(true);
  else if (n == u"AllowHTMLTags")
    r.Property(n, &M::AllowHTMLTags, &M::SetAllowHTMLTags).Default(false);
  else if (n == u"CharSpacing")
    r.Property(n, &M::CharSpacing, &M::SetCharSpacing).Stored(&M::IsCharSpacingStored);
  else if (n == u"Clipped") r.Property(n, &M::Clipped, &M::SetClipped).Default(true);
  else if (n == u"DisplayFormat") r.Property(n, &M::DisplayFormat, &M::SetDisplayFormat);
  else if (n == u"ExpressionDelimiters")
    r.Property(n, &M::ExpressionDelimiters, &M::SetExpressionDelimiters)
        .Stored(&M::IsExprDelimitersStored);
  else if (n == u"FlowTo") r.Property(n, &M::FlowTo, &M::SetFlowTo);
  else if (n == u"Font") r.Property(n, &M::Font, &M::SetFont).Stored(&M::IsFontStored);
  else if (n == u"GapX") r.Property(n, &M::GapX, &M::SetGapX).Stored(&M::IsGapXStored);
  else if (n == u"GapY") r.Property(n, &M::GapY, &M::SetGapY).Stored(&M::IsGapYStored);
  else if (n == u"HAlign") r.Property(n, &M::HAlign, &M::SetHAlign).Default(haLeft);
  else if (n == u"HideZeros") r.Property(n, &M::HideZeros, &M::SetHideZeros).Default(false);
  else if (n == u"Highlight")
    r.Property(n, &M::Highlight, &M::SetHighlight).Stored(&M::IsHighlightStored);
  else if (n == u"LineSpacing")
    r.Property(n, &M::LineSpacing, &M::SetLineSpacing).Stored(&M::IsLineSpacingStored);
  else if (n == u"Memo") r.Property(n, &M::Memo, &M::SetMemo);
  else if (n == u"ParagraphGap")
    r.Property(n, &M::ParagraphGap, &M::SetParagraphGap).Stored(&M::IsParagraphGapStored);
  else if (n == u"ParentFont") r.Property(n, &M::ParentFont, &M::SetParentFont).Default(true);
  else if (n == u"Rotation") r.Property(n, &M::Rotation, &M::SetRotation).Default(0);
  else if (n == u"RTLReading") r.Property(n, &M::RTLReading, &M::SetRTLReading).Default(false);
  else if (n == u"Style") r.Property(n, &M::Style, &M::SetStyle);
  else if (n == u"SuppressRepeated")
    r.Property(n, &M::SuppressRepeated, &M::SetSuppressRepeated).Default(false);
  else if (n == u"Underlines") r.Property(n, &M::Underlines, &M::SetUnderlines).Default(false);
  else if (n == u"UseDefaultCharset")
    r.Property(n, &M::UseDefaultCharset, &M::SetUseDefaultCharset).Default(false);
  else if (n == u"WordBreak") r.Property(n, &M::WordBreak, &M::SetWordBreak).Default(false);
  else if (n == u"WordWrap") r.Property(n, &M::WordWrap, &M::SetWordWrap).Default(true);
  else if (n == u"Wysiwyg") r.Property(n, &M::Wysiwyg, &M::SetWysiwyg).Default(true);
  else if (n == u"VAlign") r.Property(n, &M::VAlign, &M::SetVAlign).Default(vaTop);
  else PublishViewProps(r, {n.c_str()});
}

template <class C>
void PublishMemoProps(TPropRegistrar<C>& r, std::initializer_list<const char16_t*> Names) {
  // Publishes in the order of the list.
  for (const char16_t* n : Names) PublishMemoProp(r, n);
}

}  // namespace

void RegisterMemoProps() {
  RegisterClassProps<TfrxFormat>([](TPropRegistrar<TfrxFormat>& r) {
    using F = TfrxFormat;
    r.Property(u"DecimalSeparator", &F::DecimalSeparator, &F::SetDecimalSeparator);
    r.Property(u"FormatStr", &F::FormatStr, &F::SetFormatStr);
    r.Property(u"Kind", &F::Kind, &F::SetKind).Default(fkText);
    r.Property(u"ThousandSeparator", &F::ThousandSeparator, &F::SetThousandSeparator);
  });
  RegisterClassProps<TfrxHighlight>([](TPropRegistrar<TfrxHighlight>& r) {
    using H = TfrxHighlight;
    // Diff records this state as Highlight.Active, so the name has to stay the same in both
    // places.
    r.Property(u"Active", &H::Active, &H::SetActive).Default(false);
    r.Property(u"Color", &H::Color, &H::SetColor).Type(ColorTypeInfo()).Default(clNone);
    r.Property(u"Condition", &H::Condition, &H::SetCondition);
    r.Property(u"Font", &H::Font, &H::SetFont);
  });
  RegisterClassProps<TfrxCustomMemoView>([](TPropRegistrar<TfrxCustomMemoView>& r) {
    using M = TfrxCustomMemoView;
    // Published on the common base under the names Diff writes, which makes them available to both
    // memo classes.
    r.Property(u"FirstParaBreak", &M::FirstParaBreak, &M::SetFirstParaBreak).Default(false);
    r.Property(u"LastParaBreak", &M::LastParaBreak, &M::SetLastParaBreak).Default(false);
    PublishViewProps(r, {u"Cursor", u"TagStr", u"URL"});
  });
  RegisterClassProps<TfrxMemoView>([](TPropRegistrar<TfrxMemoView>& r) {
    PublishMemoProps(
        r, {u"AutoWidth", u"AllowExpressions", u"AllowHTMLTags", u"BrushStyle", u"CharSpacing",
            u"Clipped", u"Color", u"DataField", u"DataSet", u"DataSetName", u"DisplayFormat",
            u"ExpressionDelimiters", u"FlowTo", u"Font", u"Frame", u"GapX", u"GapY", u"HAlign",
            u"HideZeros", u"Highlight", u"LineSpacing", u"Memo", u"ParagraphGap", u"ParentFont",
            u"Rotation", u"RTLReading", u"Style", u"SuppressRepeated", u"Underlines",
            u"UseDefaultCharset", u"WordBreak", u"WordWrap", u"Wysiwyg", u"VAlign"});
  });
  RegisterClassProps<TfrxSysMemoView>([](TPropRegistrar<TfrxSysMemoView>& r) {
    // A narrower selection than for TfrxMemoView: data binding, FlowTo and the expression settings
    // are among those left out, though the accessors still exist in code.
    PublishMemoProps(
        r, {u"AutoWidth", u"BrushStyle", u"CharSpacing", u"Color", u"DisplayFormat", u"Font",
            u"Frame", u"GapX", u"GapY", u"HAlign", u"HideZeros", u"Highlight", u"Memo",
            u"ParentFont", u"Rotation", u"RTLReading", u"Style", u"SuppressRepeated", u"VAlign",
            u"WordWrap"});
  });
}
