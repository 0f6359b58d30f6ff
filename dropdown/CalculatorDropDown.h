// The calculator drop-down: TAdvCalculatorDropdown (a number edit whose popup is a pocket
// calculator), its key panel TCustomButtonPanel with the keys TCalcButtonItem (a collection,
// TCalcButtonItems, streamed with the panel), and the key colours TCalcButtonAppearance. Keys are painted glossy through GDI+ (DrawGlossyButton).
#pragma once

#include <memory>
#include <vector>

#include "dropdown/CalculatorEngine.h"
#include "dropdown/DropDownEdit.h"
#include "platform/classes/Collections.h"

class TCalcButtonAppearance : public TPersistent {
  TESSOR_CLASS(TCalcButtonAppearance, TPersistent)
 public:
  TCalcButtonAppearance();
  ~TCalcButtonAppearance() override;
  void Assign(TPersistent* Source) override;

  TColor BorderColor = TColor(0), BorderColorHot = TColor(0), BorderColorDown = TColor(0);
  TColor Color = TColor(0x9A915F), ColorTo = TColor(0xB0A170);
  TColor ColorDown = TColor(0x4B2F08), ColorDownTo = TColor(0xADB514);
  TColor ColorHot = TColor(0x9F6F1C), ColorHotTo = TColor(0xD5C244);
  TColor GlowColorHot = TColor(0xD5C244), GlowColorDown = TColor(0xD5C244);
  TColor ShineColor = TColor(0xFFFFFF);
  TColor TextColor = TColor(0), SpecialTextColor = TColor(128);
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }

 private:
  std::unique_ptr<TFont> FFont;
};

class TCalcButtonItem : public TCollectionItem {
  TESSOR_CLASS(TCalcButtonItem, TCollectionItem)
 public:
  explicit TCalcButtonItem(TCollection* Collection) : TCollectionItem(Collection) {}
  // Caption, caption colour, tag, image index, enabled flag and name (not Special or Rect).
  void Assign(TPersistent* Source) override;
  String Caption;
  Integer ImageIndex = -1;
  bool Enabled = true;
  // The key's meaning for the calculator.
  Integer Tag = 0;
  String Name;
  TColor CaptionColor = TColor(0xFFFFFF);
  // Drawn in the appearance's special text colour.
  bool Special = false;
  // Set by the layout.
  TRect Rect;
};

class TCalcButtonItems : public TOwnedCollection {
  TESSOR_CLASS(TCalcButtonItems, TOwnedCollection)
 public:
  explicit TCalcButtonItems(TPersistent* AOwner) : TOwnedCollection(AOwner, TCalcButtonItem::StaticClass()) {}
  TCalcButtonItem* Add() { return static_cast<TCalcButtonItem*>(TCollection::Add()); }
  TCalcButtonItem* Item(Integer Index) const { return static_cast<TCalcButtonItem*>(Items(Index)); }
};

class TCustomButtonPanel : public TCustomControl {
  TESSOR_CLASS(TCustomButtonPanel, TCustomControl)
 public:
  explicit TCustomButtonPanel(TComponent* AOwner);
  ~TCustomButtonPanel() override;

  TCalcButtonItems* Buttons() const { return FButtons.get(); }
  void SetButtons(TCalcButtonItems* Value);
  Integer ButtonCount() const { return FButtons->Count(); }
  TCalcButtonItem& Button(Integer Index) const { return *FButtons->Item(Index); }
  void SetButtonAppearance(TCalcButtonAppearance* Value) { FButtonAppearance->Assign(Value); }
  TCalcButtonAppearance* ButtonAppearance() const { return FButtonAppearance.get(); }
  // The calculator key set, once.
  void BuildButtons();
  void LayoutButtons();
  Integer ButtonAtPos(TPoint P) const;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  Integer ButtonHot() const { return FButtonHot; }
  Integer ButtonDown() const { return FButtonDown; }
  bool Hosted = false;
  std::function<void(TObject* Sender, Integer Index)> OnButtonClick;

 protected:
  void Paint() override;
  void Dispatch(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void CMMouseLeave(TMessage& Message) override;

 private:
  void DrawButton(Integer Index, TCanvas* Canvas);
  void SetButtonHot(Integer Index);
  void SetButtonDown(Integer Index);
  std::unique_ptr<TCalcButtonItems> FButtons;
  std::unique_ptr<TCalcButtonAppearance> FButtonAppearance;
  Integer FButtonHot = -1;
  Integer FButtonDown = -1;
  TPoint FLaidOutSize;
};

// A glossy key through GDI+: lower half a gradient, upper half shined, inner frame, border and,
// with a glow colour, an 8-pixel glow around it.
void DrawGlossyButton(TCanvas* Canvas, const TRect& R, TColor BorderColor, TColor InnerBorderColor, TColor Color,
                      TColor ColorTo, TColor GlowColor, TColor ShineColor);

class TAdvCalculatorDropdown : public TAdvCustomDropDown {
  TESSOR_CLASS(TAdvCalculatorDropdown, TAdvCustomDropDown)
 public:
  explicit TAdvCalculatorDropdown(TComponent* AOwner);
  ~TAdvCalculatorDropdown() override;

  TCustomButtonPanel* ButtonPanel() const { return FAdvButtonPanel; }
  TCalcButtonAppearance* CalcButtonAppearance() const { return FCalcButtonAppearance.get(); }
  void SetCalcButtonAppearance(TCalcButtonAppearance* Value) { FCalcButtonAppearance->Assign(Value); }
  TCalculatorEngine& Engine() { return FEngine; }
  Extended GetValue();
  void SetValue(Extended X);
  void CalcResult();
  bool ShowThousandSeparator() const { return FShowThousandSeparator; }
  void SetShowThousandSeparator(bool Value);
  void SetComponentStyle(TVIZStyle AStyle) override;
  // A key of the panel by its index.
  void CalcButtonClick(TObject* Sender, Integer Index);

  void DropDownFormKeyPress(Char& Key) override;
  void DropDownFormKeyDown(Word& Key, TShiftState Shift) override;

 protected:
  void CreateDropDownForm() override;
  void PrepareDropDown() override;
  void KeyPress(Char& Key) override;

 private:
  template <class F>
  void Run(F&& Action);
  std::unique_ptr<TCalcButtonAppearance> FCalcButtonAppearance;
  TCustomButtonPanel* FAdvButtonPanel = nullptr;  // owned as a component
  TCalculatorEngine FEngine;
  bool FShowThousandSeparator = false;
};

