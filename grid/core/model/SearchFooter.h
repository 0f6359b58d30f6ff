// Searching the grid: TFindParameters (how a search visits and compares cells) and
// TSearchFooter (the settings of the search bar along the grid's bottom edge). The grid's own
// search operations, the search bar's actions and the bar's accelerator keys are declared with
// the grid (StringGrid.h).
#pragma once

#include <functional>
#include <memory>

#include "platform/classes/Object.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/ui/lists/Grids.h"

// Keeps the search settings of a grid as plain values and tells one listener when they are set. An
// inline setter goes through Store, which writes the field and then calls Changed, and Changed
// calls OnChange if a handler is attached. The handler learns only that something was set, not
// which setting, so it has to read back what it needs through the getters. No searching happens in
// this class.
class TSearchPanel;

// The members are combined freely in a TFindParameters set. The set type itself does not stop
// contradictory pairs such as fnFindInCurrentRow with fnFindInCurrentCol, so the code that reads
// the set decides which one wins.
TESSOR_ENUM(TFindParameter, fnMatchCase, fnMatchFull, fnMatchRegular, fnDirectionLeftRight, fnMatchStart,
            fnFindInCurrentRow, fnFindInCurrentCol, fnIncludeFixed, fnAutoGoto, fnIgnoreHTMLTags, fnBackward,
            fnIncludeHiddenColumns, fnFindInPresetCol, fnFindInPresetRow, fnSelectedCells, fnIncludeHiddenRows)
TESSOR_SET(TFindParameters, TFindParameter)
TESSOR_ENUM(TSearchDirection, sdTopBottom, sdLeftRight)
TESSOR_ENUM(TSearchAction, saFindFirst, saFindPrevious, saFindNext)

using TSearchEditChangeEvent = std::function<void(TObject* Sender, const String& Value, bool& DefaultSearch)>;
using TSearchFooterActionEvent =
    std::function<void(TObject* Sender, const String& Value, Integer ACol, Integer ARow, TSearchAction SearchAction)>;
// The parameter lists given here repeat those of the std::function aliases above; a change to one
// has to be made in the other too.
TESSOR_EVENT_TYPE(TSearchEditChangeEvent, void(TObject*, const String&, bool&))
TESSOR_EVENT_TYPE(TSearchFooterActionEvent, void(TObject*, const String&, Integer, Integer, TSearchAction))

class TSearchFooter : public TPersistent {
  TESSOR_CLASS(TSearchFooter, TPersistent)
 public:
  TSearchFooter();
  ~TSearchFooter() override;
  // Copies the published settings but AutoSearch and SearchFixedCells (AutoThemeAdapt, which
  // the grid hands on, and OnChange stay).
  void Assign(TPersistent* Source) override;

  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  bool AutoSearch() const { return FAutoSearch; }
  // Like the other setters that call Store directly, this one notifies even when the value stays
  // the same.
  void SetAutoSearch(bool Value) { Store(FAutoSearch, Value); }
  bool AlwaysHighLight() const { return FAlwaysHighLight; }
  void SetAlwaysHighLight(bool Value) { Store(FAlwaysHighLight, Value); }
  bool AutoThemeAdapt() const { return FAutoThemeAdapt; }
  void SetAutoThemeAdapt(bool Value) { Store(FAutoThemeAdapt, Value); }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { Store(FColor, Value); }
  TColor ColorTo() const { return FColorTo; }
  void SetColorTo(TColor Value) { Store(FColorTo, Value); }
  // The footer keeps ownership through FFont, so callers must not free the pointer or keep it
  // longer than the footer lives.
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value);
  String FindNextCaption() const { return FFindNextCaption; }
  void SetFindNextCaption(const String& Value) { Store(FFindNextCaption, Value); }
  String FindPrevCaption() const { return FFindPrevCaption; }
  void SetFindPrevCaption(const String& Value) { Store(FFindPrevCaption, Value); }
  String MatchCaseCaption() const { return FMatchCaseCaption; }
  void SetMatchCaseCaption(const String& Value) { Store(FMatchCaseCaption, Value); }
  String HighLightCaption() const { return FHighLightCaption; }
  void SetHighLightCaption(const String& Value) { Store(FHighLightCaption, Value); }
  String HintClose() const { return FHintClose; }
  void SetHintClose(const String& Value) { Store(FHintClose, Value); }
  String HintFindNext() const { return FHintFindNext; }
  void SetHintFindNext(const String& Value) { Store(FHintFindNext, Value); }
  String HintFindPrev() const { return FHintFindPrev; }
  void SetHintFindPrev(const String& Value) { Store(FHintFindPrev, Value); }
  String HintHighlight() const { return FHintHighlight; }
  void SetHintHighlight(const String& Value) { Store(FHintHighlight, Value); }
  bool ShowClose() const { return FShowClose; }
  void SetShowClose(bool Value) { Store(FShowClose, Value); }
  bool ShowFindNext() const { return FShowFindNext; }
  void SetShowFindNext(bool Value);
  bool ShowFindPrev() const { return FShowFindPrev; }
  void SetShowFindPrev(bool Value);
  bool ShowHighLight() const { return FShowHighLight; }
  void SetShowHighLight(bool Value);
  bool ShowMatchCase() const { return FShowMatchCase; }
  void SetShowMatchCase(bool Value);
  bool SearchActiveColumnOnly() const { return FSearchActiveColumnOnly; }
  void SetSearchActiveColumnOnly(bool Value) { Store(FSearchActiveColumnOnly, Value); }
  Integer SearchColumn() const { return FSearchColumn; }
  void SetSearchColumn(Integer Value) { Store(FSearchColumn, Value); }
  bool SearchMatchStart() const { return FSearchMatchStart; }
  void SetSearchMatchStart(bool Value) { Store(FSearchMatchStart, Value); }
  bool SearchFixedCells() const { return FSearchFixedCells; }
  void SetSearchFixedCells(bool Value) { Store(FSearchFixedCells, Value); }
  bool SearchHiddenRows() const { return FSearchHiddenRows; }
  void SetSearchHiddenRows(bool Value) { Store(FSearchHiddenRows, Value); }
  TSearchDirection SearchDirection() const { return FSearchDirection; }
  void SetSearchDirection(TSearchDirection Value) { Store(FSearchDirection, Value); }
  // The texts a grid newly placed on a form starts with (a grid made at run time has none).
  void SetDesignDefaults();
  // There is a single slot, so assigning a handler replaces the one before it. It may stay empty.
  TNotifyEvent OnChange;

 private:
  // T is deduced from both arguments, so the field and the value must have exactly the same type;
  // an Integer passed for a bool field does not compile.
  template <class T>
  void Store(T& Field, const T& Value) {
    // The field is written before the notification so that a handler reading the property already
    // gets the new value.
    Field = Value;
    Changed();
  }
  // For flags where setting the same value again must stay silent: setting true on a field that is
  // already true returns before OnChange is reached.
  void StoreIfChanged(bool& Field, bool Value) {
    if (Field == Value) return;
    Store(Field, Value);
  }
  // The test is needed because calling an empty std::function throws.
  void Changed() {
    if (OnChange) OnChange(this);
  }
  bool FVisible = false, FAutoSearch = true, FAlwaysHighLight = false, FAutoThemeAdapt = false;
  TColor FColor = clWhite, FColorTo = clBtnFace;
  // Null until a font is put in; Font() hands out the pointer without checking it.
  std::unique_ptr<TFont> FFont;
  String FFindNextCaption, FFindPrevCaption, FMatchCaseCaption, FHighLightCaption;
  String FHintClose, FHintFindNext, FHintFindPrev, FHintHighlight;
  bool FShowClose = true, FShowFindNext = true, FShowFindPrev = true, FShowHighLight = true, FShowMatchCase = true;
  bool FSearchActiveColumnOnly = false;
  // Columns count from 0, so the starting value -1 names no column.
  Integer FSearchColumn = -1;
  bool FSearchMatchStart = false, FSearchFixedCells = false, FSearchHiddenRows = false;
  TSearchDirection FSearchDirection = sdTopBottom;
};

// Published properties of TSearchFooter (called by the grid unit's start-up).
void RegisterSearchFooterProps();
