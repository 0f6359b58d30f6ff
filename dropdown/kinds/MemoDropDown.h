// The memo drop-down TAdvMemoDropDown: an edit standing for a multi-line text (MemoText) that
// its popup edits in a memo; the edit shows the first line, shortened to fit. MemoDisplayText
// makes that line. While the edit shows less than the whole value, typing in the edit is
// refused: the value is edited in the popup, never replaced by its shortened display.
#pragma once

#include <memory>

#include "dropdown/edit/DropDownEdit.h"

class TMemo;
class TPopupMenu;
class TStringList;

struct TMemoDisplay {
  String Text;
  // The display is the whole value: one line, not shortened.
  bool Whole = false;
};

// The edit's text for Lines: the first line as it is when it fits (with "..." when more lines
// follow), else shortened by Shorten.
TMemoDisplay MemoDisplayText(const std::vector<String>& Lines, const std::function<bool(const String&)>& Fits,
                             const std::function<String(const String&)>& Shorten);

void RegisterMemoDropDown();

class TAdvMemoDropDown : public TAdvCustomDropDown {
  TESSOR_CLASS(TAdvMemoDropDown, TAdvCustomDropDown)
 public:
  explicit TAdvMemoDropDown(TComponent* AOwner);
  ~TAdvMemoDropDown() override;

  TStringList* MemoText() const { return FMemoText.get(); }
  void SetMemoText(TStrings* Value);
  TMemo* Memo() const { return FMemo; }
  bool MemoReadOnly() const { return FMemoReadOnly; }
  void SetMemoReadOnly(bool Value);
  TScrollStyle MemoScrollBars = ssNone;
  // The memo's context menu; forgotten when freed.
  TPopupMenu* MemoPopup() const { return FMemoPopup; }
  void SetMemoPopup(TPopupMenu* Value);
  bool AutoDrop = false;
  // Whether the edit shows the whole value (and so may be typed into).
  bool WholeValueShown() const { return FWholeShown; }
  TNotifyEvent OnMemoChange;

  void DoHideDropDown(bool Cancelled) override;
  void AfterHideDropDown() override;
  void DropDownControlKeyDown(Word& Key, TShiftState Shift) override;
  void DropDownControlKeyUp(Word& Key, TShiftState Shift) override;
  void DropDownControlKeyPress(Char& Key) override;

 protected:
  void CreateDropDownForm() override;
  void PrepareDropDown() override;
  void Change() override;
  void KeyPress(Char& Key) override;
  void DoEnter() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void MemoTextChanged(TObject* Sender);
  std::unique_ptr<TStringList> FMemoText;
  TMemo* FMemo = nullptr;  // owned as a component
  bool FMemoReadOnly = false;
  TPopupMenu* FMemoPopup = nullptr;
  bool FInternalUpdate = false;
  bool FWholeShown = true;
};
