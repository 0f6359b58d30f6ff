// TDidOduvOrez: the rich-text edit the grid uses as the in-place editor of edRichEdit cells and,
// hidden, as the measurer of rich-text cells. It sets and reads the selection's vertical offset
// (subscript and superscript), grows the current row while typing when SizeWhileTyping.Height is
// on, and hands Up and Down to the grid in single-line cells. Rich text goes in and out as the
// cells hold it (RTF).
#pragma once

#include "platform/ui/standard/RichEdit.h"

class TRavUvuzovOvaz;

class TDidOduvOrez : public TRichEdit {
  TESSOR_CLASS(TDidOduvOrez, TRichEdit)
 public:
  explicit TDidOduvOrez(TComponent* AOwner);
  void ReCreate() { RecreateWnd(); }
  void SelNormal() { SetSelOffset(0); }
  void SelSubscript() { SetSelOffset(-40); }
  void SelSuperscript() { SetSelOffset(40); }
  bool IsSelNormal() { return SelOffset() == 0; }
  bool IsSelSubscript() { return SelOffset() == -40; }
  bool IsSelSuperscript() { return SelOffset() == 40; }
  // While locked, content changes do not grow the row (the grid locks it while loading a cell).
  void Lock() { FLocked = true; }
  void Unlock() { FLocked = false; }
  bool Locked() const { return FLocked; }
  // The size the content last asked for.
  Integer ReqHeight() const { return FReqHeight; }
  Integer ReqWidth() const { return FReqWidth; }
  // The content as RTF, and RTF (or plain text) loaded as content.
  String RichText();
  void SetRichText(const String& Value);

 protected:
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void SelectionChange() override;

 private:
  void SetSelOffset(LONG Twips);
  LONG SelOffset();
  void RequestResize(const REQRESIZE& Request);
  TRavUvuzovOvaz* FGrid;
  Integer FReqHeight = 0;
  Integer FReqWidth = 0;
  bool FLocked = false;
  Integer FInternalSelection = 0;
};
