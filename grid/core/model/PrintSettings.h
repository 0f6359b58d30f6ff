// TPrintSettings (how the grid's print engine lays out and decorates pages) and THTMLSettings
// (how the grid's HTML export writes its table). The grid owns one of each and streams them.
#pragma once

#include <memory>

#include "grid/core/cells/IntegerList.h"
#include "platform/classes/Lists.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/print/Printers.h"

class TRavUvuzovOvaz;

// Scoped: the picture fill of the drawing layer uses the same value names in another order.
enum class TPrintPosition { ppNone, ppTopLeft, ppTopRight, ppTopCenter, ppBottomLeft, ppBottomRight, ppBottomCenter };
TESSOR_ENUM_INFO(TPrintPosition, ppNone, ppTopLeft, ppTopRight, ppTopCenter, ppBottomLeft, ppBottomRight,
                 ppBottomCenter)
TESSOR_ENUM(TPrintBorders, pbNoborder, pbSingle, pbDouble, pbVertical, pbHorizontal, pbAround, pbAroundVertical,
            pbAroundHorizontal, pbCustom)
TESSOR_ENUM(TFitToPage, fpNever, fpGrow, fpShrink, fpAlways, fpCustom)

#define TESSOR_PRINT_PROP(Type, Name, Default)           \
 public:                                                 \
  Type Name() const { return F##Name; }                  \
  void Set##Name(Type Value) { F##Name = Value; }        \
                                                         \
 private:                                                \
  Type F##Name = Default;

class TPrintSettings : public TPersistent {
  TESSOR_CLASS(TPrintSettings, TPersistent)
  TESSOR_PRINT_PROP(Integer, FooterSize, 0)
  TESSOR_PRINT_PROP(Integer, HeaderSize, 0)
  TESSOR_PRINT_PROP(TPrintPosition, Time, TPrintPosition::ppNone)
  TESSOR_PRINT_PROP(TPrintPosition, Date, TPrintPosition::ppNone)
  TESSOR_PRINT_PROP(String, DateFormat, u"dd/mm/yyyy")
  TESSOR_PRINT_PROP(TPrintPosition, PageNr, TPrintPosition::ppNone)
  TESSOR_PRINT_PROP(TPrintPosition, Title, TPrintPosition::ppNone)
  TESSOR_PRINT_PROP(String, TitleText, u"")
  TESSOR_PRINT_PROP(TPrintBorders, Borders, pbSingle)
  TESSOR_PRINT_PROP(TPenStyle, BorderStyle, psSolid)
  TESSOR_PRINT_PROP(TColor, BorderColor, 0)
  TESSOR_PRINT_PROP(bool, Centered, true)
  TESSOR_PRINT_PROP(bool, RepeatFixedRows, false)
  TESSOR_PRINT_PROP(bool, RepeatFixedCols, false)
  TESSOR_PRINT_PROP(Integer, LeftSize, 0)
  TESSOR_PRINT_PROP(Integer, RightSize, 0)
  TESSOR_PRINT_PROP(Integer, ColumnSpacing, 0)
  TESSOR_PRINT_PROP(Integer, RowSpacing, 0)
  TESSOR_PRINT_PROP(Integer, TitleSpacing, 0)
  TESSOR_PRINT_PROP(TPrinterOrientation, Orientation, poPortrait)
  TESSOR_PRINT_PROP(String, PagePrefix, u"")
  TESSOR_PRINT_PROP(String, PageSuffix, u"")
  TESSOR_PRINT_PROP(Integer, PageNumberOffset, 0)
  TESSOR_PRINT_PROP(Integer, MaxPagesOffset, 0)
  TESSOR_PRINT_PROP(Integer, FixedWidth, 0)
  TESSOR_PRINT_PROP(Integer, FixedHeight, 0)
  TESSOR_PRINT_PROP(bool, UseFixedHeight, false)
  TESSOR_PRINT_PROP(bool, UseFixedWidth, false)
  TESSOR_PRINT_PROP(TFitToPage, FitToPage, fpNever)
  TESSOR_PRINT_PROP(String, JobName, u"")
  TESSOR_PRINT_PROP(String, PageNumSep, u"/")
  TESSOR_PRINT_PROP(bool, NoAutoSize, false)
  TESSOR_PRINT_PROP(bool, NoAutoSizeRow, false)
  TESSOR_PRINT_PROP(bool, PrintGraphics, false)
  TESSOR_PRINT_PROP(bool, UseDisplayFont, true)
  TESSOR_PRINT_PROP(bool, UseDefaultOrientation, false)
  // With the selection-only print methods: fixed rows and columns print whether selected or not.
  TESSOR_PRINT_PROP(bool, FixedCellsAlways, false)
 public:
  explicit TPrintSettings(TRavUvuzovOvaz* AOwner = nullptr);
  ~TPrintSettings() override;
  // Copies every published property (fonts and title lines as contents); EInvalidCast for a
  // source of another class. FixedCellsAlways and the owner stay.
  void Assign(TPersistent* Source) override;
  TRavUvuzovOvaz* Owner() const { return FOwner; }
  // An empty text where the default is not empty is written too, so that it loads empty.
  void DefineProperties(TFiler* Filer) override;

  TStringList* TitleLines() const { return FTitleLines.get(); }
  void SetTitleLines(TStringList* Value);
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value);
  TFont* FixedFont() const { return FFixedFont.get(); }
  void SetFixedFont(TFont* Value);
  TFont* HeaderFont() const { return FHeaderFont.get(); }
  void SetHeaderFont(TFont* Value);
  TFont* FooterFont() const { return FFooterFont.get(); }
  void SetFooterFont(TFont* Value);

 private:
  TRavUvuzovOvaz* FOwner;
  std::unique_ptr<TStringList> FTitleLines = std::make_unique<TStringList>();
  std::unique_ptr<TFont> FFont = std::make_unique<TFont>();
  std::unique_ptr<TFont> FFixedFont = std::make_unique<TFont>();
  std::unique_ptr<TFont> FHeaderFont = std::make_unique<TFont>();
  std::unique_ptr<TFont> FFooterFont = std::make_unique<TFont>();
};

class THTMLSettings : public TPersistent {
  TESSOR_CLASS(THTMLSettings, TPersistent)
  TESSOR_PRINT_PROP(bool, AutoPreview, false)
  TESSOR_PRINT_PROP(Integer, BorderSize, 1)
  TESSOR_PRINT_PROP(Integer, CellSpacing, 0)
  TESSOR_PRINT_PROP(Integer, CellPadding, 0)
  TESSOR_PRINT_PROP(bool, ConvertSpecialChars, false)
  TESSOR_PRINT_PROP(bool, ExportImages, true)
  TESSOR_PRINT_PROP(String, FooterFile, u"")
  TESSOR_PRINT_PROP(String, HeaderFile, u"")
  TESSOR_PRINT_PROP(bool, NonBreakingText, false)
  TESSOR_PRINT_PROP(String, PrefixTag, u"")
  TESSOR_PRINT_PROP(bool, SaveColor, true)
  TESSOR_PRINT_PROP(bool, SaveFonts, true)
  TESSOR_PRINT_PROP(String, SuffixTag, u"")
  TESSOR_PRINT_PROP(String, Summary, u"")
  TESSOR_PRINT_PROP(String, TableStyle, u"")
  TESSOR_PRINT_PROP(Integer, Width, 100)
  TESSOR_PRINT_PROP(bool, XHTML, false)
 public:
  THTMLSettings() = default;
  // Copies the table settings from another THTMLSettings (not ExportImages nor ColWidths); a
  // source of another class is ignored.
  void Assign(TPersistent* Source) override;
  // Column widths the HTML export reads.
  TIntList* ColWidths() const { return FColWidths.get(); }

 private:
  std::unique_ptr<TIntList> FColWidths = std::make_unique<TIntList>();
};

#undef TESSOR_PRINT_PROP

void RegisterPrintSettingsProps();
