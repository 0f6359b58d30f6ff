// THTMLHintWindow: the grid's hint window, showing hint text written in the mini-HTML markup
// (bold, colours, pictures, links), or escaped wide text in one line in the grid's font.
// HTMLHintFontName is the font of escaped hints; the grid sets it to its own font's name as it
// prepares a cell hint (through GridHTMLHintFontName, which the paint unit's start-up sets).
#pragma once

#include "platform/ui/controls/Forms.h"

extern String HTMLHintFontName;

class THTMLHintWindow : public THintWindow {
  TESSOR_CLASS(THTMLHintWindow, THintWindow)
 public:
  explicit THTMLHintWindow(TComponent* AOwner);

  // The room the hint needs, measured MaxWidth wide at most, at (0, 0).
  TRect CalcHintRect(Integer MaxWidth, const String& AHint, void* AData) override;
  // Shows the hint at Rect's top-left, kept on the monitor, without taking the focus.
  void ActivateHint(TRect Rect, const String& AHint) override;

  // The measured size of the hint text shown, and the decoded text of an escaped hint.
  Integer TextHeight = 0;
  Integer TextWidth = 0;
  String WideCaption;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void WndProc(TMessage& Message) override;
  void CMTextChanged(TMessage& Message);

 private:
  // Width and height of AHint measured MaxWidth wide; Escaped tells escaped wide text, whose
  // decoded text goes to Wide.
  TSize MeasureHint(Integer MaxWidth, const String& AHint, bool& Escaped, String& Wide);
};

// The window class the grid hands the application while its HTML hints are on.
THintWindow* CreateHTMLHintWindow(TComponent* Owner);
