// Text objects: TfrxFormat (how a value is shown), TfrxHighlight (a conditional colour and font),
// TfrxCustomMemoView (the memo: its lines, the expansion of bracketed expressions with formats,
// zero hiding, repeat suppression, highlight and flow into another memo; its layout, drawing,
// size, the cut across pages and the difference text of printed copies), and the published
// memo classes TfrxMemoView and TfrxSysMemoView.
#pragma once

#include <memory>

#include "platform/classes/Variants.h"
#include "report/model/base/MemoText.h"
#include "report/model/document/Views.h"
#include "report/model/base/WideStrings.h"

class TfrxStyleItem;

TESSOR_ENUM(TfrxFormatKind, fkText, fkNumeric, fkDateTime, fkBoolean)

class TfrxFormat : public TPersistent {
  TESSOR_CLASS(TfrxFormat, TPersistent)
 public:
  TfrxFormat() = default;
  // Copies the four values of another format.
  void Assign(TPersistent* Source) override;

  const String& DecimalSeparator() const { return FDecimalSeparator; }
  void SetDecimalSeparator(const String& Value) { FDecimalSeparator = Value; }
  const String& ThousandSeparator() const { return FThousandSeparator; }
  void SetThousandSeparator(const String& Value) { FThousandSeparator = Value; }
  const String& FormatStr() const { return FFormatStr; }
  void SetFormatStr(const String& Value) { FFormatStr = Value; }
  TfrxFormatKind Kind() const { return FKind; }
  void SetKind(TfrxFormatKind Value) { FKind = Value; }

 private:
  String FDecimalSeparator;
  String FThousandSeparator;
  String FFormatStr;
  TfrxFormatKind FKind = fkText;
};

// A colour and font a memo takes while its condition holds.
class TfrxHighlight : public TPersistent {
  TESSOR_CLASS(TfrxHighlight, TPersistent)
 public:
  // Arial 10, red.
  TfrxHighlight();
  ~TfrxHighlight() override;
  // Copies font, colour and condition; not Active.
  void Assign(TPersistent* Source) override;

  bool Active() const { return FActive; }
  void SetActive(bool Value) { FActive = Value; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  // An expression.
  const String& Condition() const { return FCondition; }
  void SetCondition(const String& Value) { FCondition = Value; }
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }

 private:
  bool FActive = false;
  TColor FColor = clNone;
  String FCondition;
  TfrxOwnedPart<TFont> FFont;
};

class TfrxCustomMemoView : public TfrxStretcheable {
  TESSOR_CLASS(TfrxCustomMemoView, TfrxStretcheable)
 public:
  // Hears only of the components it refers to, each registered with FreeNotification.
  TESSOR_FREE_NOTIFIED_ONLY(TfrxCustomMemoView);
  // Takes its parent's font; printed copies are recorded with their difference text.
  explicit TfrxCustomMemoView(TComponent* AOwner);
  ~TfrxCustomMemoView() override;

  // ---- Printing
  // Keeps the text (unless bound to a data field) to put it back after printing.
  void BeforePrint() override;
  // The text of this copy: the data field's value, or the lines with their bracketed
  // expressions replaced by their formatted values; then zero hiding, the highlight, repeat
  // suppression and the flow of what does not fit into FlowTo.
  void GetData() override;
  void AfterPrint() override;
  // The text for the exports, "[TotalPages]" replaced by the page count.
  String GetComponentText() override;
  String GetDescription() const override;
  // Value shown by AFormat (DisplayFormat when null); a formatting error gives the plain text.
  String FormatData(const Variant& Value, TfrxFormat* AFormat = nullptr);
  // Puts the page count and the copy name in place of their macros, on a printed copy.
  void ExtractMacros();
  // The next value prints even when it repeats the last one.
  void ResetSuppress() { FLastValue = String(); }
  // Takes the style's colour, font (no longer the parent's) and frame.
  void ApplyStyle(TfrxStyleItem* Style);

  // ---- Layout and drawing
  void SetupDrawArea(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX,
                     Extended OffsetY) override;
  void Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX,
            Extended OffsetY) override;
  // Whole report pixels the text needs, gaps and frame included.
  Extended CalcHeight() override;
  virtual Extended CalcWidth();
  // Starts the cut across pages: the whole text is still to be placed.
  void InitPart() override;
  // Keeps the lines that fit the current height and leaves the rest in PartMemo; answers the
  // free height under the last line kept (the whole height when no line fits).
  Extended DrawPart() override;
  String Diff(TfrxComponent* AComponent) override;
  // The laid-out lines (WrapWords), or the text without its inline tags.
  String WrapText(bool WrapWords);
  // The drawer this memo lays its text out with.
  TfrxDrawText* GetDrawText() const;
  // Left and right (top and bottom) space between the frame and the text, report pixels.
  Extended TotalGapX() const;
  Extended TotalGapY() const;

  // ---- Properties
  TfrxWideStrings* Memo() const { return FMemo.get(); }
  void SetMemo(TfrxWideStrings* Value) { FMemo->Assign(Value); }
  TfrxWideStrings* Lines() const { return FMemo.get(); }
  void SetLines(TfrxWideStrings* Value) { FMemo->Assign(Value); }
  // The lines, each followed by CR LF; setting it splits the text into lines.
  String Text() const;
  void SetText(const String& Value);
  // The text in the code page of the font's character set.
  AnsiString AnsiText() const;
  void SetAnsiText(const AnsiString& Value);
  bool AllowExpressions() const { return FAllowExpressions; }
  void SetAllowExpressions(bool Value) { FAllowExpressions = Value; }
  bool AllowHTMLTags() const { return FAllowHTMLTags; }
  void SetAllowHTMLTags(bool Value) { FAllowHTMLTags = Value; }
  bool AutoWidth() const { return FAutoWidth; }
  void SetAutoWidth(bool Value) { FAutoWidth = Value; }
  Extended CharSpacing() const { return FCharSpacing; }
  void SetCharSpacing(Extended Value) { FCharSpacing = Value; }
  bool Clipped() const { return FClipped; }
  void SetClipped(bool Value) { FClipped = Value; }
  TfrxFormat* DisplayFormat() const { return FDisplayFormat.get(); }
  void SetDisplayFormat(TfrxFormat* Value) { FDisplayFormat->Assign(Value); }
  // "open,close".
  const String& ExpressionDelimiters() const { return FExpressionDelimiters; }
  void SetExpressionDelimiters(const String& Value) { FExpressionDelimiters = Value; }
  TfrxCustomMemoView* FlowTo() const { return FFlowTo; }
  void SetFlowTo(TfrxCustomMemoView* Value);
  bool FirstParaBreak() const { return FFirstParaBreak; }
  void SetFirstParaBreak(bool Value) { FFirstParaBreak = Value; }
  bool LastParaBreak() const { return FLastParaBreak; }
  void SetLastParaBreak(bool Value) { FLastParaBreak = Value; }
  Extended GapX() const { return FGapX; }
  void SetGapX(Extended Value) { FGapX = Value; }
  Extended GapY() const { return FGapY; }
  void SetGapY(Extended Value) { FGapY = Value; }
  TfrxHAlign HAlign() const { return FHAlign; }
  void SetHAlign(TfrxHAlign Value) { FHAlign = Value; }
  bool HideZeros() const { return FHideZeros; }
  void SetHideZeros(bool Value) { FHideZeros = Value; }
  // Made when first asked for: most memos never have one.
  TfrxHighlight* Highlight() const;
  void SetHighlight(TfrxHighlight* Value) { Highlight()->Assign(Value); }
  // Without making the highlight.
  bool HighlightActive() const { return FHighlight && FHighlight->Active(); }
  Extended LineSpacing() const { return FLineSpacing; }
  void SetLineSpacing(Extended Value) { FLineSpacing = Value; }
  Extended ParagraphGap() const { return FParagraphGap; }
  void SetParagraphGap(Extended Value) { FParagraphGap = Value; }
  // Degrees counter-clockwise, kept modulo 360 with the sign given.
  Integer Rotation() const { return FRotation; }
  void SetRotation(Integer Value) { FRotation = Value % 360; }
  bool RTLReading() const { return FRTLReading; }
  void SetRTLReading(bool Value) { FRTLReading = Value; }
  // The name of a style of the report's style sheet; setting it applies that style when the
  // sheet has it.
  const String& Style() const { return FStyle; }
  void SetStyle(const String& Value);
  bool SuppressRepeated() const { return FSuppressRepeated; }
  void SetSuppressRepeated(bool Value) { FSuppressRepeated = Value; }
  bool Underlines() const { return FUnderlines; }
  void SetUnderlines(bool Value) { FUnderlines = Value; }
  TfrxVAlign VAlign() const { return FVAlign; }
  void SetVAlign(TfrxVAlign Value) { FVAlign = Value; }
  // The data field's value or the last bracket's.
  const Variant& Value() const { return FValue; }
  void SetValue(const Variant& V) { FValue = V; }
  bool WordBreak() const { return FWordBreak; }
  void SetWordBreak(bool Value) { FWordBreak = Value; }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value) { FWordWrap = Value; }
  bool Wysiwyg() const { return FWysiwyg; }
  void SetWysiwyg(bool Value) { FWysiwyg = Value; }
  bool UseDefaultCharset() const { return FUseDefaultCharset; }
  void SetUseDefaultCharset(bool Value) { FUseDefaultCharset = Value; }
  // The text still to be placed while the memo is cut across pages.
  const String& PartMemo() const { return FPartMemo; }

  bool IsCharSpacingStored() const { return FCharSpacing != 0; }
  bool IsExprDelimitersStored() const { return FExpressionDelimiters != u"[,]"; }
  bool IsGapXStored() const { return FGapX != 2; }
  bool IsGapYStored() const { return FGapY != 1; }
  bool IsHighlightStored() const;
  bool IsLineSpacingStored() const { return FLineSpacing != 2; }
  bool IsParagraphGapStored() const { return FParagraphGap != 0; }

  // Set by the prepared pages before a copy is drawn or exported.
  Integer FTotalPages = 0;
  Integer FCopyNo = 0;
  Extended FPrintScale = 1;
  // The text area, device pixels (report pixels after a measure).
  TRect FTextRect;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void ExpandExpressions();
  String ExpressionToText(const String& Expr);
  // Configures the drawer (already locked) for the canvas, scale and offset and, with LayOut,
  // lays the text out.
  void PrepareDrawText(TfrxDrawText* Drawer, TCanvas* Canvas, Extended ScaleX, Extended ScaleY,
                       Extended OffsetX, Extended OffsetY, bool LayOut = true);
  void SetDrawerFontAndOptions(TfrxDrawText* Drawer, bool TakeHighlightColor);
  void DrawUnderlines(TfrxDrawText* Drawer);

  bool FAllowExpressions = true;
  bool FAllowHTMLTags = false;
  bool FAutoWidth = false;
  Extended FCharSpacing = 0;
  bool FClipped = true;
  TfrxOwnedPart<TfrxFormat> FDisplayFormat;
  String FExpressionDelimiters = u"[,]";
  TfrxCustomMemoView* FFlowTo = nullptr;
  bool FFirstParaBreak = false;
  Extended FGapX = 2;
  Extended FGapY = 1;
  TfrxHAlign FHAlign = TfrxHAlign::haLeft;
  bool FHideZeros = false;
  mutable std::unique_ptr<TfrxHighlight> FHighlight;
  bool FLastParaBreak = false;
  Extended FLineSpacing = 2;
  TfrxOwnedPart<TfrxWideStrings> FMemo;
  Extended FParagraphGap = 0;
  String FPartMemo;
  Integer FRotation = 0;
  bool FRTLReading = false;
  String FStyle;
  bool FSuppressRepeated = false;
  String FTempMemo;
  bool FUnderlines = false;
  TfrxVAlign FVAlign = TfrxVAlign::vaTop;
  Variant FValue;
  bool FWordBreak = false;
  bool FWordWrap = true;
  bool FWysiwyg = true;
  bool FUseDefaultCharset = false;
  Variant FLastValue;
};

class TfrxMemoView : public TfrxCustomMemoView {
  TESSOR_CLASS(TfrxMemoView, TfrxCustomMemoView)
 public:
  explicit TfrxMemoView(TComponent* AOwner) : TfrxCustomMemoView(AOwner) {}
};

// The memo for system texts and aggregate values: its expressions are always expanded and it
// has no data field.
class TfrxSysMemoView : public TfrxCustomMemoView {
  TESSOR_CLASS(TfrxSysMemoView, TfrxCustomMemoView)
 public:
  explicit TfrxSysMemoView(TComponent* AOwner) : TfrxCustomMemoView(AOwner) {}
  String GetDescription() const override;
};

void RegisterMemoProps();
