// Report objects for character-cell (dot-matrix) printing: TfrxDMPMemoView (text),
// TfrxDMPLineView (a line through the middle of cells), TfrxDMPCommand (raw printer codes) and
// TfrxDMPPage. Their geometry snaps to cells of fr1CharX by fr1CharY report pixels and their
// screen font is a 12-point monospaced face whose style comes from a set of dot-matrix styles.
// The program has no dot-matrix output: reports holding them load, show and save.
#pragma once

#include "report/model/document/LineView.h"
#include "report/model/document/MemoViews.h"
#include "report/model/document/ReportPages.h"

TESSOR_ENUM(TfrxDMPFontStyle, fsxBold, fsxItalic, fsxUnderline, fsxSuperScript, fsxSubScript,
            fsxCondensed, fsxWide, fsx12cpi, fsx15cpi)
TESSOR_SET(TfrxDMPFontStyles, TfrxDMPFontStyle)

class TfrxDMPMemoView : public TfrxCustomMemoView {
  TESSOR_CLASS(TfrxDMPMemoView, TfrxCustomMemoView)
 public:
  explicit TfrxDMPMemoView(TComponent* AOwner);

  // Whole cells: Left rounds (truncates with right alignment), Top, Width and Height round.
  void SetLeft(Extended Value) override;
  void SetTop(Extended Value) override;
  void SetWidth(Extended Value) override;
  void SetHeight(Extended Value) override;
  // On a dot-matrix page the parent's font also brings the page's font style.
  void SetParentFont(bool Value) override;
  String GetDescription() const override;
  String Diff(TfrxComponent* AComponent) override;
  // The frame lies half a cell outside the object's bounds.
  void PaintFrame() override;
  Extended CalcHeight() override;
  Extended CalcWidth() override;

  // Courier New 12 in the style FontStyle gives; no spacing, no gaps.
  void ResetFontOptions();
  // The bounds as given, without snapping.
  void SetBoundsDirect(Extended ALeft, Extended ATop, Extended AWidth, Extended AHeight);
  // The lines that fit the cells of the object, each cut to the cells of a line.
  String GetoutBoundText();

  TfrxDMPFontStyles FontStyle() const { return FFontStyle; }
  // The object's own font from now on.
  void SetFontStyle(TfrxDMPFontStyles Value);
  bool TruncOutboundText() const { return FTruncOutboundText; }
  void SetTruncOutboundText(bool Value) { FTruncOutboundText = Value; }
  bool IsFontStyleStored() const { return !ParentFont(); }

 private:
  TfrxDMPFontStyles FFontStyle;
  bool FTruncOutboundText = false;
};

class TfrxDMPLineView : public TfrxCustomLineView {
  TESSOR_CLASS(TfrxDMPLineView, TfrxCustomLineView)
 public:
  explicit TfrxDMPLineView(TComponent* AOwner) : TfrxCustomLineView(AOwner) {}

  // Through the middle of cells: Left and Top at half cells, Width whole cells.
  void SetLeft(Extended Value) override;
  void SetTop(Extended Value) override;
  void SetWidth(Extended Value) override;
  void SetParentFont(bool Value) override;
  String GetDescription() const override;
  String Diff(TfrxComponent* AComponent) override;

  TfrxDMPFontStyles FontStyle() const { return FFontStyle; }
  void SetFontStyle(TfrxDMPFontStyles Value);
  bool IsFontStyleStored() const { return !ParentFont(); }

 private:
  TfrxDMPFontStyles FFontStyle;
};

class TfrxDMPCommand : public TfrxView {
  TESSOR_CLASS(TfrxDMPCommand, TfrxView)
 public:
  explicit TfrxDMPCommand(TComponent* AOwner) : TfrxView(AOwner) {}

  void SetLeft(Extended Value) override;
  void SetTop(Extended Value) override;
  String GetDescription() const override;
  String Diff(TfrxComponent* AComponent) override;
  void Draw(TCanvas*, Extended, Extended, Extended, Extended) override {}

  // "#27#64" (decimal codes after "#") or "1B40" (pairs of hexadecimal digits; an odd last
  // digit is ignored). EConvertError for a code that does not parse.
  String ToChr() const;

  const String& Command() const { return FCommand; }
  void SetCommand(const String& Value) { FCommand = Value; }

 private:
  String FCommand;
};

class TfrxDMPPage : public TfrxReportPage {
  TESSOR_CLASS(TfrxDMPPage, TfrxReportPage)
 public:
  explicit TfrxDMPPage(TComponent* AOwner);

  // The ordinary setters, then the sizes in whole cells.
  void SetPaperWidth(Extended Value) override;
  void SetPaperHeight(Extended Value) override;
  void SetPaperSize(Integer Value) override;
  // The ordinary defaults with margins of one cell and the paper cut to whole cells.
  void SetDefaults() override;
  bool IsDotMatrix() const override { return true; }

  void ResetFontOptions();
  TfrxDMPFontStyles FontStyle() const { return FFontStyle; }
  // Also gives the objects that take their parent's font the new style.
  void SetFontStyle(TfrxDMPFontStyles Value);

 private:
  TfrxDMPFontStyles FFontStyle;
};

void RegisterDotMatrixProps();
// Registers the page class by name and the three objects in the object registry (category
// ctDMP); DoneDotMatrixUnit undoes it.
void InitDotMatrixUnit();
void DoneDotMatrixUnit();
