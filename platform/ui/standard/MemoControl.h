// TCustomMemo and TMemo: the multi-line edit. Lines are the text's lines (a line break is CR LF,
// CR or LF); word wrapping changes how they show, never what they hold.
#pragma once

#include <memory>

#include "platform/classes/Lists.h"
#include "platform/ui/standard/StandardControls.h"

class TCustomMemo;

// The lines of a memo, read from and written to its text.
class TMemoStrings : public TStrings {
  TESSOR_CLASS(TMemoStrings, TStrings)
 public:
  explicit TMemoStrings(TCustomMemo* Memo) : FMemo(Memo) {}
  void Clear() override;
  void Delete(Integer Index) override;
  void Insert(Integer Index, const String& S) override;

 protected:
  String Get(Integer Index) const override;
  Integer GetCount() const override;
  void Put(Integer Index, const String& S) override;
  String GetTextStr() const override;
  void SetTextStr(const String& Value) override;
  void SetUpdateState(bool Updating) override;

 private:
  std::vector<String> Split() const;
  void Join(const std::vector<String>& Lines);
  TCustomMemo* FMemo;
};

class TCustomMemo : public TCustomEdit {
  TESSOR_CLASS(TCustomMemo, TCustomEdit)
 public:
  explicit TCustomMemo(TComponent* AOwner);
  ~TCustomMemo() override;

  TStrings* Lines() const { return FLines.get(); }
  void SetLines(TStrings* Value) { FLines->Assign(Value); }
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool Value) { FWantReturns = Value; }
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool Value) { FWantTabs = Value; }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  // Line and column of the caret, from 0.
  TPoint CaretPos() const;
  void SetCaretPos(TPoint Value);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void WMGetDlgCode(TMessage& Message) override;
  void KeyPress(Char& Key) override;
  void CNKeyDown(TMessage& Message) override;
  void CMEnter(TMessage& Message) override;
  bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;

 private:
  std::unique_ptr<TMemoStrings> FLines;
  TScrollStyle FScrollBars = ssNone;
  bool FWantReturns = true;
  bool FWantTabs = false;
  bool FWordWrap = true;
};

class TMemo : public TCustomMemo {
  TESSOR_CLASS(TMemo, TCustomMemo)
 public:
  explicit TMemo(TComponent* AOwner);
};

void InitMemoControl();
void DoneMemoControl();
