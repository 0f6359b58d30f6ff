/*
 * Turns property values of the selected components into text for an inspector, and edited text
 * back into values. SetComponents fills two parallel lists, FCompList and FPropList; reading goes
 * through the first pair and writing goes to each pair whose property has a setter. The base class
 * supplies the shared reading, writing, value list and drawing, and each editor overrides the
 * parts where its type differs. The numeric types with names use one table for display, for the
 * drop-down list and for parsing. RegisterPropertyEditors ties the editors to property types, and
 * for some also to a class or property name.
 */
#include "report/model/document/PropertyEditors.h"

#include <algorithm>

#include "platform/graphics/Colors.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/controls/MessageBoxes.h"
#include "platform/ui/dialogs/CommonDialogs.h"
#include "report/model/document/ReportComponents.h"
#include "report/model/document/ReportRegistries.h"

TESSOR_IMPLEMENT_CLASS(TfrxPropertyEditor, TObject)
TESSOR_IMPLEMENT_CLASS(TfrxIntegerProperty, TfrxPropertyEditor)
TESSOR_IMPLEMENT_CLASS(TfrxStringProperty, TfrxPropertyEditor)
TESSOR_IMPLEMENT_CLASS(TfrxClassProperty, TfrxPropertyEditor)
TESSOR_IMPLEMENT_CLASS(TfrxNameProperty, TfrxStringProperty)
TESSOR_IMPLEMENT_CLASS(TfrxColorProperty, TfrxIntegerProperty)
TESSOR_IMPLEMENT_CLASS(TfrxFontProperty, TfrxClassProperty)
TESSOR_IMPLEMENT_CLASS(TfrxFontNameProperty, TfrxStringProperty)
TESSOR_IMPLEMENT_CLASS(TfrxFontCharsetProperty, TfrxIntegerProperty)
TESSOR_IMPLEMENT_CLASS(TfrxModalResultProperty, TfrxIntegerProperty)
TESSOR_IMPLEMENT_CLASS(TfrxShortCutProperty, TfrxPropertyEditor)
TESSOR_IMPLEMENT_CLASS(TfrxCursorProperty, TfrxIntegerProperty)
TESSOR_IMPLEMENT_CLASS(TfrxDateTimeProperty, TfrxPropertyEditor)
TESSOR_IMPLEMENT_CLASS(TfrxDateProperty, TfrxPropertyEditor)
TESSOR_IMPLEMENT_CLASS(TfrxTimeProperty, TfrxPropertyEditor)

namespace {

// Used both ways: number to name for display, name to number for input. A number not in the table
// is shown and entered as digits.
const TIdentMapEntry CharsetNames[] = {
    {0, u"ANSI_CHARSET"},        {1, u"DEFAULT_CHARSET"},    {2, u"SYMBOL_CHARSET"},
    {77, u"MAC_CHARSET"},        {128, u"SHIFTJIS_CHARSET"}, {129, u"HANGEUL_CHARSET"},
    {130, u"JOHAB_CHARSET"},     {134, u"GB2312_CHARSET"},   {136, u"CHINESEBIG5_CHARSET"},
    {161, u"GREEK_CHARSET"},     {162, u"TURKISH_CHARSET"},  {163, u"VIETNAMESE_CHARSET"},
    {177, u"HEBREW_CHARSET"},    {178, u"ARABIC_CHARSET"},   {186, u"BALTIC_CHARSET"},
    {204, u"RUSSIAN_CHARSET"},   {222, u"THAI_CHARSET"},     {238, u"EASTEUROPE_CHARSET"},
    {255, u"OEM_CHARSET"},
};

// -22 stands under two names, crSize and crSizeAll, and both are offered in the list. -5 has no
// entry, so it is shown as a number.
const TIdentMapEntry CursorNames[] = {
    {0, u"crDefault"},     {-1, u"crNone"},       {-2, u"crArrow"},     {-3, u"crCross"},
    {-4, u"crIBeam"},      {-22, u"crSize"},      {-6, u"crSizeNESW"},  {-7, u"crSizeNS"},
    {-8, u"crSizeNWSE"},   {-9, u"crSizeWE"},     {-10, u"crUpArrow"},  {-11, u"crHourGlass"},
    {-12, u"crDrag"},      {-13, u"crNoDrop"},    {-14, u"crHSplit"},   {-15, u"crVSplit"},
    {-16, u"crMultiDrag"}, {-17, u"crSQLWait"},   {-18, u"crNo"},       {-19, u"crAppStart"},
    {-20, u"crHelp"},      {-21, u"crHandPoint"}, {-22, u"crSizeAll"},
};

// The position in this array is the value itself: mrNone is 0, mrCancel is 2, mrYesToAll is 14.
// Inserting or reordering a name changes what the later ones mean.
const Char* const ModalResultNames[] = {
    u"mrNone", u"mrOk",  u"mrCancel",   u"mrAbort",    u"mrRetry",
    u"mrIgnore", u"mrYes", u"mrNo",     u"mrClose",    u"mrHelp",
    u"mrTryAgain", u"mrContinue", u"mrAll", u"mrNoToAll", u"mrYesToAll",
};

}  // namespace

// Built on the first call and the same pointer is answered from then on, so a property declared
// with it and the registration below share one type. The range is that of an unsigned 16-bit
// number.
PTypeInfo ShortCutTypeInfo() {
  static const PTypeInfo info = MakeIntegerTypeInfo(u"TShortCut", otUWord, 0, 65535);
  return info;
}

// ---------------------------------------------------------------------------------------------
// TfrxPropertyEditor

TfrxPropertyEditor::TfrxPropertyEditor(TfrxCustomDesigner* Designer)
    : FDesigner(Designer), FValues(std::make_unique<TStringList>()) {}

TfrxPropertyEditor::~TfrxPropertyEditor() = default;

// Entry i of FPropList describes the property of entry i of FCompList; it is looked up for each
// object because the selected objects may be of different classes. The pointers are only held
// here, not owned. Call it with at least one object before reading a value, since the getters use
// entry 0.
void TfrxPropertyEditor::SetComponents(const std::vector<TPersistent*>& Components,
                                       const String& PropName) {
  FCompList.clear();
  FPropList.clear();
  for (TPersistent* c : Components) {
    FCompList.push_back(c);
    FPropList.push_back(FindPropInfo(c, PropName));
  }
}

// Null when the edited object is not a report component, a TFont for example.
TfrxComponent* TfrxPropertyEditor::frComponent() const {
  return dynamic_cast<TfrxComponent*>(Component());
}

// Steps to the next value in the list and wraps round. With three values, index 0 goes to 1 and
// index 2 goes back to 0; a current value that is not in the list also leads to the first. An
// editor that lists nothing answers false and changes nothing.
bool TfrxPropertyEditor::Edit() {
  GetValues();
  if (FValues->Count() == 0) return false;
  Integer i = FValues->IndexOf(GetValue());
  i = (i < 0 || i + 1 >= FValues->Count()) ? 0 : i + 1;
  SetValue(FValues->Strings(i));
  return true;
}

TfrxPropertyAttributes TfrxPropertyEditor::GetAttributes() {
  return TfrxPropertyAttributes{paMultiSelect};
}

String TfrxPropertyEditor::GetName() { return PropInfo() ? PropInfo()->Name : String(); }

// Room for the colour square, which is FItemHeight wide, and a gap of 2.
Integer TfrxPropertyEditor::GetExtraLBSize() { return FItemHeight + 2; }

String TfrxPropertyEditor::GetValue() { return u"(Unknown)"; }

// Overrides call this before adding their own names: it removes the names of the previous call and
// sets sorting while the list is empty. Whether to sort comes from the derived editor's
// attributes.
void TfrxPropertyEditor::GetValues() {
  FValues->Clear();
  FValues->SetSorted(GetAttributes().Contains(paSortList));
}

// Text is ignored here; an editor that accepts typed text overrides this.
void TfrxPropertyEditor::SetValue(const String&) {}

// The text starts to the right of the square an editor may have drawn: with FItemHeight 16 and
// Left 0 it begins at 20. The pen is left grey on return.
void TfrxPropertyEditor::OnDrawLBItem(TCanvas* Canvas, Integer Index, const TRect& ARect) {
  Canvas->TextOut(ARect.Left + FItemHeight + 4, ARect.Top + 1, FValues->Strings(Index));
  Canvas->Pen()->SetColor(TColor(0x808080));
}

void TfrxPropertyEditor::OnDrawItem(TCanvas* Canvas, const TRect& ARect) {
  Canvas->TextOut(ARect.Left + FItemHeight - 2, ARect.Top, GetValue());
  Canvas->Pen()->SetColor(TColor(0x808080));
}

// With several components selected, the first one's value is shown for all of them, even where the
// others differ.
Int64 TfrxPropertyEditor::GetOrdValue() const { return GetOrdProp(FCompList[0], FPropList[0]); }

// The same value goes to each selected component; those whose property is read-only are passed
// over. SetStrValue and SetFloatValue keep the same rule.
void TfrxPropertyEditor::SetOrdValue(Int64 Value) {
  for (size_t i = 0; i < FCompList.size(); ++i)
    if (FPropList[i]->HasSetter()) SetOrdProp(FCompList[i], FPropList[i], Value);
}

void TfrxPropertyEditor::SetStrValue(const String& Value) {
  for (size_t i = 0; i < FCompList.size(); ++i)
    if (FPropList[i]->HasSetter()) SetStrProp(FCompList[i], FPropList[i], Value);
}

void TfrxPropertyEditor::SetFloatValue(Extended Value) {
  for (size_t i = 0; i < FCompList.size(); ++i)
    if (FPropList[i]->HasSetter()) SetFloatProp(FCompList[i], FPropList[i], Value);
}

// ---------------------------------------------------------------------------------------------
// The editors

String TfrxIntegerProperty::GetValue() { return IntToStr(GetOrdValue()); }
// The text is converted before anything is written, so when the conversion raises, no component is
// changed.
void TfrxIntegerProperty::SetValue(const String& Value) { SetOrdValue(StrToInt(Value)); }

String TfrxStringProperty::GetValue() { return GetStrProp(FCompList[0], FPropList[0]); }
void TfrxStringProperty::SetValue(const String& Value) { SetStrValue(Value); }

// The object's own properties are edited as sub-properties, so the line itself is read-only and
// shows just the type name in brackets, such as "(TFont)".
TfrxPropertyAttributes TfrxClassProperty::GetAttributes() {
  return TfrxPropertyAttributes{paMultiSelect, paSubProperties, paReadOnly};
}
String TfrxClassProperty::GetValue() { return u"(" + PropInfo()->PropType->Name + u")"; }

// No paMultiSelect: SetStrValue would give one and the same name to each selected component.
TfrxPropertyAttributes TfrxNameProperty::GetAttributes() { return TfrxPropertyAttributes{}; }

TfrxPropertyAttributes TfrxColorProperty::GetAttributes() {
  return TfrxPropertyAttributes{paValueList, paMultiSelect, paOwnerDraw};
}
// A colour without a name is shown in decimal: 0x010203 reads 66051. SetValue takes both forms
// back.
String TfrxColorProperty::GetValue() {
  String ident;
  Integer c = Integer(GetOrdValue());
  return ColorToIdent(c, ident) ? ident : IntToStr(c);
}
void TfrxColorProperty::GetValues() {
  TfrxPropertyEditor::GetValues();
  GetColorValues([this](const String& s) { FValues->Add(s); });
}
// Names are tried first, and only text that names no colour is read as a number.
void TfrxColorProperty::SetValue(const String& Value) {
  Integer c = 0;
  if (!IdentToColor(Value, c)) c = StrToInt(Value);
  SetOrdValue(c);
}
// Opens a dialog in place of the base's step to the next value. It starts from the first
// component's colour; cancelling answers false and writes nothing, while OK writes the choice to
// the whole selection.
bool TfrxColorProperty::Edit() {
  TColorDialog dialog(nullptr);
  dialog.SetColor(TColor(GetOrdValue()));
  if (!dialog.Execute()) return false;
  SetOrdValue(Integer(dialog.Color()));
  return true;
}
void TfrxColorProperty::OnDrawLBItem(TCanvas* Canvas, Integer Index, const TRect& ARect) {
  Integer c = 0;
  // StrToIntDef and not StrToInt as in SetValue: drawing a list line should not raise, so
  // unreadable text gives colour 0.
  if (!IdentToColor(FValues->Strings(Index), c)) c = StrToIntDef(FValues->Strings(Index), 0);
  Canvas->Brush()->SetColor(TColor(c));
  Canvas->FillRect(TRect{ARect.Left, ARect.Top, ARect.Left + FItemHeight, ARect.Bottom});
  // The base draws the text after the square, to the right of it.
  TfrxPropertyEditor::OnDrawLBItem(Canvas, Index, ARect);
}
// The same square for the current value, taken from the number directly, so no name has to be
// parsed.
void TfrxColorProperty::OnDrawItem(TCanvas* Canvas, const TRect& ARect) {
  Canvas->Brush()->SetColor(TColor(GetOrdValue()));
  Canvas->FillRect(TRect{ARect.Left, ARect.Top, ARect.Left + FItemHeight, ARect.Bottom});
  TfrxPropertyEditor::OnDrawItem(Canvas, ARect);
}

TfrxPropertyAttributes TfrxFontProperty::GetAttributes() {
  return TfrxPropertyAttributes{paDialog, paMultiSelect, paSubProperties, paReadOnly};
}

// The dialog starts from the first component's font. The chosen font is then copied with Assign
// into the font each component already has, so no two of them come to share one object; a
// component without a font is skipped.
bool TfrxFontProperty::Edit() {
  auto* current = dynamic_cast<TFont*>(GetObjectProp(FCompList[0], FPropList[0]));
  TFontDialog dialog(nullptr);
  if (current) dialog.SetFont(current);
  // Added to the dialog's existing options, which stay in force.
  dialog.SetOptions(dialog.Options() + fdForceFontExist);
  dialog.SetDevice(fdBoth);
  if (!dialog.Execute()) return false;
  for (size_t i = 0; i < FCompList.size(); ++i)
    if (auto* font = dynamic_cast<TFont*>(GetObjectProp(FCompList[i], FPropList[i]))) font->Assign(dialog.Font());
  return true;
}

TfrxPropertyAttributes TfrxFontNameProperty::GetAttributes() {
  return TfrxPropertyAttributes{paValueList, paSortList, paMultiSelect};
}
void TfrxFontNameProperty::GetValues() {
  TfrxPropertyEditor::GetValues();
  // Without a Screen object the list stays empty, and a font name can still be typed.
  if (Screen) FValues->AddStrings(Screen->Fonts());
}

TfrxPropertyAttributes TfrxFontCharsetProperty::GetAttributes() {
  return TfrxPropertyAttributes{paValueList, paSortList, paMultiSelect};
}
String TfrxFontCharsetProperty::GetValue() {
  String ident;
  Integer v = Integer(GetOrdValue());
  return IntToIdent(v, ident, CharsetNames) ? ident : Format(u"%d", {v});
}
// The names go into a list sorted by text, so its order is not the numeric order of the table.
void TfrxFontCharsetProperty::GetValues() {
  TfrxPropertyEditor::GetValues();
  for (const TIdentMapEntry& e : CharsetNames) FValues->Add(e.Name);
}
void TfrxFontCharsetProperty::SetValue(const String& Value) {
  Integer v = 0;
  // A charset without a name can be entered by its number, the same text that GetValue shows for
  // it.
  if (!IdentToInt(Value, v, CharsetNames)) v = StrToInt(Value);
  SetOrdValue(v);
}

// Unlike charsets and cursors there is no paSortList, so the list keeps the order of the values,
// from mrNone to mrYesToAll.
TfrxPropertyAttributes TfrxModalResultProperty::GetAttributes() {
  return TfrxPropertyAttributes{paValueList, paMultiSelect};
}
String TfrxModalResultProperty::GetValue() {
  Int64 v = GetOrdValue();
  // Both ends are checked before indexing: -1 or 15 lies outside the array and is shown as a
  // number.
  if (v >= 0 && v < Int64(std::size(ModalResultNames))) return ModalResultNames[v];
  return IntToStr(v);
}
void TfrxModalResultProperty::GetValues() {
  TfrxPropertyEditor::GetValues();
  for (const Char* n : ModalResultNames) FValues->Add(n);
}
void TfrxModalResultProperty::SetValue(const String& Value) {
  // Cleared text means mrNone, which is 0.
  if (Value.empty()) return SetOrdValue(0);
  // Letter case does not matter: "mrcancel" matches index 2 and stores 2. Text that is no name is
  // read as a number, so results beyond the array can be set too.
  for (size_t i = 0; i < std::size(ModalResultNames); ++i)
    if (SameText(Value, ModalResultNames[i])) return SetOrdValue(Int64(i));
  SetOrdValue(StrToInt(Value));
}

// Not sorted, so the list keeps the groups in which GetValues adds them.
TfrxPropertyAttributes TfrxShortCutProperty::GetAttributes() {
  return TfrxPropertyAttributes{paValueList, paMultiSelect};
}
// 0 means no shortcut and is shown as "(None)", the text that SetValue turns back into 0.
String TfrxShortCutProperty::GetValue() {
  TShortCut s = TShortCut(GetOrdValue());
  return s == 0 ? String(u"(None)") : ShortCutToText(s);
}
// Each entry is a key code with modifier bits combined into one value and then written as text.
// There are 109: "(None)", 26 letters with Ctrl, 26 with Ctrl and Shift, 12 key codes under four
// modifier sets, and 8 single combinations. A shortcut outside the list can still be typed, as
// SetValue does not consult it.
void TfrxShortCutProperty::GetValues() {
  TfrxPropertyEditor::GetValues();
  FValues->Add(u"(None)");
  for (Word k = 'A'; k <= 'Z'; ++k) FValues->Add(ShortCutToText(scCtrl | k));
  for (Word k = 'A'; k <= 'Z'; ++k) FValues->Add(ShortCutToText(scCtrl | scShift | k));
  for (TShortCut mods : {TShortCut(0), scCtrl, scShift, TShortCut(scShift | scCtrl)})
    for (Word k = 0x70; k <= 0x7B; ++k) FValues->Add(ShortCutToText(mods | k));
  for (TShortCut s : {TShortCut(0x2D), TShortCut(scShift | 0x2D), TShortCut(scCtrl | 0x2D),
                      TShortCut(0x2E), TShortCut(scShift | 0x2E), TShortCut(scCtrl | 0x2E),
                      TShortCut(scAlt | 0x08), TShortCut(scShift | scAlt | 0x08)})
    FValues->Add(ShortCutToText(s));
}
void TfrxShortCutProperty::SetValue(const String& Value) {
  // Handled before TextToShortCut because "(None)" is this editor's own word and names no key.
  if (Value.empty() || SameText(Value, u"(None)")) return SetOrdValue(0);
  SetOrdValue(TextToShortCut(Value));
}

TfrxPropertyAttributes TfrxCursorProperty::GetAttributes() {
  return TfrxPropertyAttributes{paValueList, paSortList, paMultiSelect};
}
String TfrxCursorProperty::GetValue() {
  String ident;
  Integer v = Integer(GetOrdValue());
  // A cursor number the table lacks, such as one an application has added, is shown as digits, and
  // SetValue accepts those digits again.
  return IntToIdent(v, ident, CursorNames) ? ident : IntToStr(v);
}
void TfrxCursorProperty::GetValues() {
  TfrxPropertyEditor::GetValues();
  for (const TIdentMapEntry& e : CursorNames) FValues->Add(e.Name);
}
void TfrxCursorProperty::SetValue(const String& Value) {
  Integer v = 0;
  if (!IdentToInt(Value, v, CursorNames)) v = StrToInt(Value);
  SetOrdValue(v);
}

// The value is a TDateTime held as a floating number. 0 stands for no date and is shown as empty
// text; SetValue turns empty text back into 0, so clearing the line clears the date.
String TfrxDateTimeProperty::GetValue() {
  Extended v = GetFloatProp(FCompList[0], FPropList[0]);
  return v == 0 ? String() : DateTimeToStr(TDateTime(v));
}
void TfrxDateTimeProperty::SetValue(const String& Value) {
  SetFloatValue(Value.empty() ? 0 : StrToDateTime(Value));
}
// Only the date part is shown, so a time of day held in the same value does not appear in the
// text.
String TfrxDateProperty::GetValue() {
  Extended v = GetFloatProp(FCompList[0], FPropList[0]);
  return v == 0 ? String() : DateToStr(TDateTime(v));
}
// The value is built from the text alone: a time of day held before is replaced along with the
// date.
void TfrxDateProperty::SetValue(const String& Value) {
  SetFloatValue(Value.empty() ? 0 : StrToDate(Value));
}
// 0 is midnight as well as no time, and both read as empty text.
String TfrxTimeProperty::GetValue() {
  Extended v = GetFloatProp(FCompList[0], FPropList[0]);
  return v == 0 ? String() : TimeToStr(TDateTime(v));
}
void TfrxTimeProperty::SetValue(const String& Value) {
  SetFloatValue(Value.empty() ? 0 : StrToTime(Value));
}

// Adds entries to the collection it is given and keeps nothing itself.
void RegisterPropertyEditors(TfrxPropertyEditorCollection* Registry) {
  // By type and name: a text property called Name is not a component's name.
  Registry->Register(ComponentNameTypeInfo(), nullptr, u"Name", TfrxNameProperty::StaticClass());
  Registry->Register(ColorTypeInfo(), nullptr, String(), TfrxColorProperty::StaticClass());
  Registry->Register(ClassTypeInfo(TFont::StaticClass()), nullptr, String(),
                     TfrxFontProperty::StaticClass());
  // Name and Charset of a font are a plain String and Integer, so the type alone would also cover
  // other texts and numbers; the class and the property name narrow these two entries to TFont.
  Registry->Register(TypeInfoOf<String>(), TFont::StaticClass(), u"Name",
                     TfrxFontNameProperty::StaticClass());
  Registry->Register(TypeInfoOf<Integer>(), TFont::StaticClass(), u"Charset",
                     TfrxFontCharsetProperty::StaticClass());
  Registry->Register(ModalResultTypeInfo(), nullptr, String(),
                     TfrxModalResultProperty::StaticClass());
  // Takes the type from ShortCutTypeInfo, the function that properties holding a shortcut must be
  // declared with to be given this editor.
  Registry->Register(ShortCutTypeInfo(), nullptr, String(), TfrxShortCutProperty::StaticClass());
  Registry->Register(CursorTypeInfo(), nullptr, String(), TfrxCursorProperty::StaticClass());
  Registry->Register(DateTimeTypeInfo(), nullptr, String(), TfrxDateTimeProperty::StaticClass());
  Registry->Register(DateTypeInfo(), nullptr, String(), TfrxDateProperty::StaticClass());
  Registry->Register(TimeTypeInfo(), nullptr, String(), TfrxTimeProperty::StaticClass());
}
