// TRavUvuzovOvazCheck: the base of the pluggable checkers of cell texts (a spell checker, an
// auto-corrector). A grid checks cells through the one it is given (SetCellChecker,
// CellRangeOperations.h); the base checks nothing, descendants override MarkError and Correct.
#pragma once

#include "platform/classes/Classes.h"

class TRavUvuzovOvazCheck : public TComponent {
  TESSOR_CLASS(TRavUvuzovOvazCheck, TComponent)
 public:
  explicit TRavUvuzovOvazCheck(TComponent* AOwner) : TComponent(AOwner) {}
  // While cells are checked, the grid's current cell moves to each one and back at the end.
  bool GotoCell() const { return FGotoCell; }
  void SetGotoCell(bool Value) { FGotoCell = Value; }
  // Run Correct, MarkError on an edited value as the grid validates it.
  bool AutoCorrect() const { return FAutoCorrect; }
  void SetAutoCorrect(bool Value) { FAutoCorrect = Value; }
  bool AutoMarkError() const { return FAutoMarkError; }
  void SetAutoMarkError(bool Value) { FAutoMarkError = Value; }
  // Run Correct, MarkError on each cell checked.
  bool UseCorrect() const { return FUseCorrect; }
  void SetUseCorrect(bool Value) { FUseCorrect = Value; }
  bool UseMarkError() const { return FUseMarkError; }
  void SetUseMarkError(bool Value) { FUseMarkError = Value; }

  // s with its errors marked (markup tags, say); s as it is here.
  virtual String MarkError(Integer ACol, Integer ARow, const String& s);
  // s corrected; s as it is here.
  virtual String Correct(Integer ACol, Integer ARow, const String& s);
  // Around a range of cells checked.
  virtual void StartCheck() {}
  virtual void StopCheck() {}

 private:
  bool FGotoCell = false;
  bool FAutoCorrect = false;
  bool FAutoMarkError = false;
  bool FUseCorrect = false;
  bool FUseMarkError = false;
};

// Registers the checker's published properties (called by the grid unit's start-up).
void RegisterCellCheckProps();
