// Searching the grid: TFindParameters (how a search visits and compares cells) and
// TSearchFooter (the settings of the search bar along the grid's bottom edge). The grid's own
// search operations, the search bar's actions and the bar's accelerator keys are declared by
// TESSOR_GRID_SEARCH_API, expanded once inside TRavUvuzovOvaz.
#pragma once

#include <functional>
#include <memory>

#include "platform/classes/Object.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/ui/Grids.h"

// Only a pointer to the panel is stored and handed out here, so the forward declaration is enough
// and users of this header don't pull in the panel's definition.
class TSearchPanel;

// The enumerators are independent flags that travel together in a TFindParameters set, so one
// search can carry, say, fnMatchCase and fnBackward at once. TSearchDirection and TSearchAction,
// in contrast, hold a single choice each.
TESSOR_ENUM(TFindParameter, fnMatchCase, fnMatchFull, fnMatchRegular, fnDirectionLeftRight, fnMatchStart,
            fnFindInCurrentRow, fnFindInCurrentCol, fnIncludeFixed, fnAutoGoto, fnIgnoreHTMLTags, fnBackward,
            fnIncludeHiddenColumns, fnFindInPresetCol, fnFindInPresetRow, fnSelectedCells, fnIncludeHiddenRows)
TESSOR_SET(TFindParameters, TFindParameter)
TESSOR_ENUM(TSearchDirection, sdTopBottom, sdLeftRight)
TESSOR_ENUM(TSearchAction, saFindFirst, saFindPrevious, saFindNext)

using TSearchEditChangeEvent = std::function<void(TObject* Sender, const String& Value, bool& DefaultSearch)>;
using TSearchFooterActionEvent =
    std::function<void(TObject* Sender, const String& Value, Integer ACol, Integer ARow, TSearchAction SearchAction)>;
// These lines repeat the signatures of the two std::function aliases without the parameter names,
// so a change to an alias has to be made here as well. DefaultSearch is a non-const reference:
// what a handler writes to it reaches the code that raised the event, while Value is read-only for
// the handler.
TESSOR_EVENT_TYPE(TSearchEditChangeEvent, void(TObject*, const String&, bool&))
TESSOR_EVENT_TYPE(TSearchFooterActionEvent, void(TObject*, const String&, Integer, Integer, TSearchAction))

class TSearchFooter : public TPersistent {
  TESSOR_CLASS(TSearchFooter, TPersistent)
 public:
  TSearchFooter();
  ~TSearchFooter() override;
  // Copies everything but AutoSearch, SearchFixedCells and OnChange.
  void Assign(TPersistent* Source) override;

  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  bool AutoSearch() const { return FAutoSearch; }
  // Like the other setters written with Store, this one raises OnChange even if the value is
  // already set: SetAutoSearch(true) on a new object changes nothing but still notifies.
  void SetAutoSearch(bool Value) { Store(FAutoSearch, Value); }
  bool AlwaysHighLight() const { return FAlwaysHighLight; }
  void SetAlwaysHighLight(bool Value) { Store(FAlwaysHighLight, Value); }
  bool AutoThemeAdapt() const { return FAutoThemeAdapt; }
  void SetAutoThemeAdapt(bool Value) { Store(FAutoThemeAdapt, Value); }
  TColor Color() const { return FColor; }
  // Color and ColorTo are stored apart, so changing both raises OnChange twice, and the handler
  // sees the new Color with the old ColorTo in between.
  void SetColor(TColor Value) { Store(FColor, Value); }
  TColor ColorTo() const { return FColorTo; }
  void SetColorTo(TColor Value) { Store(FColorTo, Value); }
  // Lends the font: FFont stays the owner, so the caller must not delete the result or keep it
  // beyond the life of this object.
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value);
  // The text getters return by value, so the caller's string does not follow a later change of the
  // setting.
  String FindNextCaption() const { return FFindNextCaption; }
  // Each text is stored and reported on its own. Setting the four captions and four hints one
  // after another therefore raises OnChange eight times, and a handler must cope with a
  // half-filled set in between.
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
  // Independent of SearchColumn: setting either one leaves the other as it was. Both can be in
  // force at once, so the code that reads them has to decide which one wins.
  void SetSearchActiveColumnOnly(bool Value) { Store(FSearchActiveColumnOnly, Value); }
  Integer SearchColumn() const { return FSearchColumn; }
  // There is no range check. A negative or too large index is stored as given and reported through
  // OnChange, so a reader must compare it with the grid's columns before using it.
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
  // Called by Changed() with this object as Sender, after the new value is in its field, so the
  // handler can read the current settings through the getters. It may be empty. A handler must not
  // write back through setters that use Store, since those notify on equal values too and would
  // call it again without end.
  TNotifyEvent OnChange;

 private:
  // T is deduced from both arguments, so the field and the value must have exactly the same type;
  // a literal 1 for a bool field would not compile.
  template <class T>
  void Store(T& Field, const T& Value) {
    // The assignment has to come before Changed(): a handler that copies the settings from this
    // object would otherwise take over the old value.
    Field = Value;
    Changed();
  }
  // The quiet variant for bool settings: writing false over false returns before OnChange, writing
  // true over false goes through Store and notifies once. A handler may write the same value back
  // through it without starting a loop.
  void StoreIfChanged(bool& Field, bool Value) {
    if (Field == Value) return;
    Store(Field, Value);
  }
  void Changed() {
    // Calling an empty std::function throws std::bad_function_call, so a footer without a handler
    // must skip the call.
    if (OnChange) OnChange(this);
  }
  bool FVisible = false, FAutoSearch = true, FAlwaysHighLight = false, FAutoThemeAdapt = false;
  TColor FColor = clWhite, FColorTo = clBtnFace;
  // Held by pointer and owned here alone. The unique_ptr also makes the class non-copyable, so
  // settings pass between objects through Assign.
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

// Must be expanded inside the class body. It opens with public: and also ends with it, so members
// declared after the expansion are public whatever section stood before. Comments inside have to
// stay in the block form: the backslashes join the lines, and a double-slash comment would swallow
// the rest of the macro. SetSearchFooter hands Value to Assign instead of keeping the pointer, so
// the grid's own footer object stays in place; it dereferences FSearchFooter unchecked and
// therefore needs the footer to exist. FSearchPanel is a raw pointer and null until set.
#define TESSOR_GRID_SEARCH_API                                                                              \
 public:                                                                                                    \
  TSearchFooter* SearchFooter() const { return FSearchFooter.get(); }                                      \
  void SetSearchFooter(TSearchFooter* Value) { FSearchFooter->Assign(Value); }                             \
  /* The search bar (made with the grid; shown while SearchFooter.Visible). */                             \
  TSearchPanel* SearchPanel() const { return FSearchPanel; }                                               \
  /* (-1, -1) when nothing is found; never wraps round. */                                                  \
  TPoint Find(TPoint StartCell, const String& s, TFindParameters FindParams);                              \
  TPoint FindFirst(const String& s, TFindParameters FindParams);                                           \
  TPoint FindNext();                                                                                        \
  /* Replaces OrigStr in every hit (letter case as FindParams say); returns the cells changed. */          \
  Integer Replace(const String& OrigStr, const String& NewStr, TFindParameters FindParams);                \
  /* The first row whose sort column starts with s (given in upper case); -1 when none. */                  \
  Integer Search(const String& s);                                                                          \
  TPoint SearchCell() const { return FSearchCell; }                                                        \
  TFindParameters FindParams() const { return FFindParams; }                                               \
  Integer FindCol() const { return FFindCol; }                                                             \
  void SetFindCol(Integer Value) { FFindCol = Value; }                                                     \
  Integer FindRow() const { return FFindRow; }                                                             \
  void SetFindRow(Integer Value) { FFindRow = Value; }                                                     \
  /* Search highlighting: matches wrapped in the "hi" tag (base cells only). */                            \
  void HilightInCol(bool DoFixed, bool DoCase, Integer ACol, const String& HiText);                        \
  void HilightInGrid(bool DoFixed, bool DoCase, const String& HiText);                                     \
  void UnHilightInCol(bool DoFixed, Integer ACol);                                                         \
  void UnHilightInGrid(bool DoFixed);                                                                      \
  /* The search bar's actions, as its edit and buttons report them. */                                      \
  void SearchEditChange(TObject* Sender);                                                                  \
  void SearchForward(TObject* Sender);                                                                     \
  void SearchBackward(TObject* Sender);                                                                    \
  void SearchClose(TObject* Sender);                                                                       \
  void SearchHighlight(TObject* Sender);                                                                   \
  /* Export and import progress hooks (empty here). */                                                     \
  virtual void ExportNotification(Integer, Integer) {}                                                     \
  TSearchEditChangeEvent OnSearchEditChange;                                                               \
  TSearchFooterActionEvent OnSearchFooterAction;                                                           \
  TNotifyEvent OnSearchFooterClose;                                                                        \
  TNotifyEvent OnCreatedSearchFooter;                                                                      \
                                                                                                            \
 protected:                                                                                                 \
  /* The search bar takes its settings from SearchFooter (every change of it). */                          \
  void UpdateSearchPanel(TObject* Sender = nullptr);                                                       \
  /* The bar's accelerators: find next, find previous, highlight. */                                       \
  void CMDialogChar(TMessage& Message) override;                                                           \
  /* Height of the bar while it shows, else 0. */                                                          \
  Integer SearchPanelHeight();                                                                             \
  /* Scrolls the current last row clear of the bar. */                                                     \
  void ScrollClearOfSearchPanel();                                                                         \
                                                                                                            \
 private:                                                                                                   \
  void CreateSearchFooter();                                                                               \
  bool FindCellMatches(Integer c, Integer r, const String& s, TFindParameters P);                          \
  TFindParameters SearchPanelParams(bool Typing);                                                          \
  void SearchStep(bool Backward);                                                                          \
  std::unique_ptr<TSearchFooter> FSearchFooter;                                                            \
  TSearchPanel* FSearchPanel = nullptr;                                                                    \
  String FSearchCache, FLastSearch;                                                                        \
  TPoint FSearchCell{-1, -1};                                                                              \
  TFindParameters FFindParams;                                                                             \
  Integer FFindCol = -1, FFindRow = -1;                                                                    \
  bool FFindBusy = false;                                                                                  \
                                                                                                            \
 public:
