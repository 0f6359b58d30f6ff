/*
 * Copies, streams and registers the settings for printing and for HTML export. Plain values sit in
 * fields made by the header's macro, while the title lines and fonts are owned objects whose
 * contents are copied and whose pointers stay the same. Registration ties each published name to
 * its getter and setter, and DefineProperties adds the two texts whose empty value would otherwise
 * be lost. A new published property therefore needs its field in the header, its line in Assign
 * and its registration, with the same default in the first and last.
 */
#include "grid/core/model/PrintSettings.h"

#include <utility>

#include "platform/classes/Filer.h"
#include "platform/rtl/System.h"

TESSOR_IMPLEMENT_CLASS(TPrintSettings, TPersistent)
TESSOR_IMPLEMENT_CLASS(THTMLSettings, TPersistent)

TPrintSettings::TPrintSettings(TRavUvuzovOvaz* AOwner) : FOwner(AOwner) {}
TPrintSettings::~TPrintSettings() = default;

// Copies the lines into the list owned here, so the caller keeps its own list and pointers handed
// out by TitleLines() stay valid. Null leaves the present lines alone.
void TPrintSettings::SetTitleLines(TStringList* Value) {
  if (Value) FTitleLines->Assign(Value);
}
// This and the other font setters follow the same rule as SetTitleLines: contents are copied, null
// changes nothing.
void TPrintSettings::SetFont(TFont* Value) {
  if (Value) FFont->Assign(Value);
}
void TPrintSettings::SetFixedFont(TFont* Value) {
  if (Value) FFixedFont->Assign(Value);
}
void TPrintSettings::SetHeaderFont(TFont* Value) {
  if (Value) FHeaderFont->Assign(Value);
}
void TPrintSettings::SetFooterFont(TFont* Value) {
  if (Value) FFooterFont->Assign(Value);
}

void TPrintSettings::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TPrintSettings*>(Source);
  // Null ends here as well, because the cast of a null pointer gives null. An object of a derived
  // class is accepted, but only the fields known here are copied.
  if (!s) throw EInvalidCast(u"Invalid class typecast");
  if (s == this) return;
  // Everything published; the fixed-cells flag and the owner belong to this grid.
  const bool keepFixed = FFixedCellsAlways;
  TRavUvuzovOvaz* keepOwner = FOwner;
  // Writing the fields directly skips nothing, as the macro's setters do no more than store the
  // value.
  FFooterSize = s->FFooterSize;
  FHeaderSize = s->FHeaderSize;
  FTime = s->FTime;
  FDate = s->FDate;
  FDateFormat = s->FDateFormat;
  FPageNr = s->FPageNr;
  FTitle = s->FTitle;
  FTitleText = s->FTitleText;
  // The owned objects take over contents rather than pointers, so the two settings share nothing
  // afterwards and each frees its own.
  FTitleLines->Assign(s->FTitleLines.get());
  FFont->Assign(s->FFont.get());
  FFixedFont->Assign(s->FFixedFont.get());
  FHeaderFont->Assign(s->FHeaderFont.get());
  FFooterFont->Assign(s->FFooterFont.get());
  FBorders = s->FBorders;
  FBorderStyle = s->FBorderStyle;
  FBorderColor = s->FBorderColor;
  FCentered = s->FCentered;
  FRepeatFixedRows = s->FRepeatFixedRows;
  FRepeatFixedCols = s->FRepeatFixedCols;
  FLeftSize = s->FLeftSize;
  FRightSize = s->FRightSize;
  FColumnSpacing = s->FColumnSpacing;
  FRowSpacing = s->FRowSpacing;
  FTitleSpacing = s->FTitleSpacing;
  FOrientation = s->FOrientation;
  FPagePrefix = s->FPagePrefix;
  FPageSuffix = s->FPageSuffix;
  FPageNumberOffset = s->FPageNumberOffset;
  FMaxPagesOffset = s->FMaxPagesOffset;
  FFixedWidth = s->FFixedWidth;
  FFixedHeight = s->FFixedHeight;
  FUseFixedHeight = s->FUseFixedHeight;
  FUseFixedWidth = s->FUseFixedWidth;
  FFitToPage = s->FFitToPage;
  FJobName = s->FJobName;
  FPageNumSep = s->FPageNumSep;
  FNoAutoSize = s->FNoAutoSize;
  FNoAutoSizeRow = s->FNoAutoSizeRow;
  FPrintGraphics = s->FPrintGraphics;
  FUseDisplayFont = s->FUseDisplayFont;
  FUseDefaultOrientation = s->FUseDefaultOrientation;
  FFixedCellsAlways = keepFixed;
  FOwner = keepOwner;
}

// Works together with the registered properties of the same names. A separator such as "-" is
// stored by the property and the entry here stays silent; an empty one is stored here, and without
// that a newly made object would keep its "/" after loading.
void TPrintSettings::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  // The stream leaves out an empty text as a default, which would load as "/" or the date
  // format; these two are written when empty, and read back through their published names.
  const std::pair<const Char*, String*> texts[] = {{u"DateFormat", &FDateFormat}, {u"PageNumSep", &FPageNumSep}};
  // The last argument tells whether there is anything to write, so the writer runs for an empty
  // text and can write a constant empty string. The reader captures the pointer itself, not the
  // loop's table, but that pointer leads into this object, which must outlive the reading.
  for (const auto& [name, value] : texts)
    Filer->DefineProperty(
        name, [value](TReader* Reader) { *value = Reader->ReadString(); },
        [](TWriter* Writer) { Writer->WriteString(String()); }, value->empty());
}

void THTMLSettings::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<THTMLSettings*>(Source);
  // Null, another class and the object itself all return here with nothing changed. Unlike
  // TPrintSettings::Assign this raises no exception, so a caller passing the wrong object gets no
  // sign of it.
  if (!s || s == this) return;
  FBorderSize = s->FBorderSize;
  FCellSpacing = s->FCellSpacing;
  FCellPadding = s->FCellPadding;
  FSaveColor = s->FSaveColor;
  FSaveFonts = s->FSaveFonts;
  FFooterFile = s->FFooterFile;
  FHeaderFile = s->FHeaderFile;
  FTableStyle = s->FTableStyle;
  FPrefixTag = s->FPrefixTag;
  FSuffixTag = s->FSuffixTag;
  FSummary = s->FSummary;
  FWidth = s->FWidth;
  FXHTML = s->FXHTML;
  FConvertSpecialChars = s->FConvertSpecialChars;
  FAutoPreview = s->FAutoPreview;
  FNonBreakingText = s->FNonBreakingText;
}

// Each Default has to equal the field's initial value in the header, because streaming leaves out
// a value that equals its default. If Centered were registered with false while the field starts
// as true, a saved false would be left out and come back as true.
void RegisterPrintSettingsProps() {
  RegisterClassProps<TPrintSettings>([](TPropRegistrar<TPrintSettings>& r) {
    using C = TPrintSettings;
    r.Property(u"FooterSize", &C::FooterSize, &C::SetFooterSize).Default(0);
    r.Property(u"HeaderSize", &C::HeaderSize, &C::SetHeaderSize).Default(0);
    r.Property(u"Time", &C::Time, &C::SetTime).Default(TPrintPosition::ppNone);
    r.Property(u"Date", &C::Date, &C::SetDate).Default(TPrintPosition::ppNone);
    // The field starts as "dd/mm/yyyy", not empty, which is why DefineProperties handles an empty
    // value; PageNumSep is the other such text.
    r.Property(u"DateFormat", &C::DateFormat, &C::SetDateFormat);
    r.Property(u"PageNr", &C::PageNr, &C::SetPageNr).Default(TPrintPosition::ppNone);
    r.Property(u"Title", &C::Title, &C::SetTitle).Default(TPrintPosition::ppNone);
    r.Property(u"TitleText", &C::TitleText, &C::SetTitleText);
    // For the owned objects the getter gives out the internal pointer and the setter copies into
    // it, so setting one through its property never replaces the object.
    r.Property(u"TitleLines", &C::TitleLines, &C::SetTitleLines);
    r.Property(u"Font", &C::Font, &C::SetFont);
    r.Property(u"FixedFont", &C::FixedFont, &C::SetFixedFont);
    r.Property(u"HeaderFont", &C::HeaderFont, &C::SetHeaderFont);
    r.Property(u"FooterFont", &C::FooterFont, &C::SetFooterFont);
    r.Property(u"Borders", &C::Borders, &C::SetBorders).Default(pbSingle);
    r.Property(u"BorderStyle", &C::BorderStyle, &C::SetBorderStyle).Default(psSolid);
    // The type information is given explicitly so that the value is treated as a colour rather
    // than by the type of its getter.
    r.Property(u"BorderColor", &C::BorderColor, &C::SetBorderColor).Type(ColorTypeInfo()).Default(0);
    r.Property(u"Centered", &C::Centered, &C::SetCentered).Default(true);
    r.Property(u"RepeatFixedRows", &C::RepeatFixedRows, &C::SetRepeatFixedRows).Default(false);
    r.Property(u"RepeatFixedCols", &C::RepeatFixedCols, &C::SetRepeatFixedCols).Default(false);
    r.Property(u"LeftSize", &C::LeftSize, &C::SetLeftSize).Default(0);
    r.Property(u"RightSize", &C::RightSize, &C::SetRightSize).Default(0);
    r.Property(u"ColumnSpacing", &C::ColumnSpacing, &C::SetColumnSpacing).Default(0);
    r.Property(u"RowSpacing", &C::RowSpacing, &C::SetRowSpacing).Default(0);
    r.Property(u"TitleSpacing", &C::TitleSpacing, &C::SetTitleSpacing).Default(0);
    r.Property(u"Orientation", &C::Orientation, &C::SetOrientation).Default(poPortrait);
    // This text starts empty, so leaving an empty value out of the stream loses nothing and it
    // needs no entry in DefineProperties.
    r.Property(u"PagePrefix", &C::PagePrefix, &C::SetPagePrefix);
    r.Property(u"PageSuffix", &C::PageSuffix, &C::SetPageSuffix);
    r.Property(u"PageNumberOffset", &C::PageNumberOffset, &C::SetPageNumberOffset).Default(0);
    r.Property(u"MaxPagesOffset", &C::MaxPagesOffset, &C::SetMaxPagesOffset).Default(0);
    r.Property(u"FixedWidth", &C::FixedWidth, &C::SetFixedWidth).Default(0);
    r.Property(u"FixedHeight", &C::FixedHeight, &C::SetFixedHeight).Default(0);
    r.Property(u"UseFixedHeight", &C::UseFixedHeight, &C::SetUseFixedHeight).Default(false);
    r.Property(u"UseFixedWidth", &C::UseFixedWidth, &C::SetUseFixedWidth).Default(false);
    r.Property(u"FitToPage", &C::FitToPage, &C::SetFitToPage).Default(fpNever);
    r.Property(u"JobName", &C::JobName, &C::SetJobName);
    r.Property(u"PageNumSep", &C::PageNumSep, &C::SetPageNumSep);
    r.Property(u"NoAutoSize", &C::NoAutoSize, &C::SetNoAutoSize).Default(false);
    r.Property(u"NoAutoSizeRow", &C::NoAutoSizeRow, &C::SetNoAutoSizeRow).Default(false);
    r.Property(u"PrintGraphics", &C::PrintGraphics, &C::SetPrintGraphics).Default(false);
    r.Property(u"UseDisplayFont", &C::UseDisplayFont, &C::SetUseDisplayFont).Default(true);
    r.Property(u"UseDefaultOrientation", &C::UseDefaultOrientation, &C::SetUseDefaultOrientation).Default(false);
  });
  // The same rule for defaults holds here. BorderSize starts at 1, so a border of 0 differs from
  // the default and is stored, while 1 is left out. The column widths are not registered.
  RegisterClassProps<THTMLSettings>([](TPropRegistrar<THTMLSettings>& r) {
    using C = THTMLSettings;
    r.Property(u"AutoPreview", &C::AutoPreview, &C::SetAutoPreview).Default(false);
    r.Property(u"BorderSize", &C::BorderSize, &C::SetBorderSize).Default(1);
    r.Property(u"CellSpacing", &C::CellSpacing, &C::SetCellSpacing).Default(0);
    r.Property(u"CellPadding", &C::CellPadding, &C::SetCellPadding).Default(0);
    r.Property(u"ConvertSpecialChars", &C::ConvertSpecialChars, &C::SetConvertSpecialChars).Default(false);
    // Streamed like the rest, although THTMLSettings::Assign does not carry it over.
    r.Property(u"ExportImages", &C::ExportImages, &C::SetExportImages).Default(true);
    // The texts of this class all start empty, so it does without a DefineProperties of its own.
    r.Property(u"FooterFile", &C::FooterFile, &C::SetFooterFile);
    r.Property(u"HeaderFile", &C::HeaderFile, &C::SetHeaderFile);
    r.Property(u"NonBreakingText", &C::NonBreakingText, &C::SetNonBreakingText).Default(false);
    r.Property(u"PrefixTag", &C::PrefixTag, &C::SetPrefixTag);
    r.Property(u"SaveColor", &C::SaveColor, &C::SetSaveColor).Default(true);
    r.Property(u"SaveFonts", &C::SaveFonts, &C::SetSaveFonts).Default(true);
    r.Property(u"SuffixTag", &C::SuffixTag, &C::SetSuffixTag);
    r.Property(u"Summary", &C::Summary, &C::SetSummary);
    r.Property(u"TableStyle", &C::TableStyle, &C::SetTableStyle);
    r.Property(u"Width", &C::Width, &C::SetWidth).Default(100);
    r.Property(u"XHTML", &C::XHTML, &C::SetXHTML).Default(false);
  });
  // Makes both classes known by name, after their properties have been described.
  RegisterClasses({TPrintSettings::StaticClass(), THTMLSettings::StaticClass()});
}
