// The calculator drop-down: TAdvCalculatorDropdown (a number edit whose popup is a pocket
// calculator), its key panel TCustomButtonPanel with the keys TCalcButtonItem (a collection,
// TCalcButtonItems, streamed with the panel), and the key colours TCalcButtonAppearance. Keys are
// painted glossy through GDI+ (DrawGlossyButton), with a picture beside, above or below the
// caption. The panel lays out the calculator key set itself, or holds custom keys placed by
// their owner (TButtonPanelType).
#pragma once

#include <memory>
#include <vector>

#include "dropdown/kinds/CalculatorEngine.h"
#include "dropdown/edit/DropDownEdit.h"
#include "dropdown/parts/ItemSelector.h"
#include "platform/classes/Collections.h"

TESSOR_ENUM(TButtonPanelType, plCalculator, plCustom)

class TCalcButtonAppearance : public TPersistent {
  TESSOR_CLASS(TCalcButtonAppearance, TPersistent)
 public:
  TCalcButtonAppearance();
  ~TCalcButtonAppearance() override;
  void Assign(TPersistent* Source) override;

  // A changed colour notifies OnChange; the shine and glow colours and the font do not.
#define TESSOR_CALC_COLOR(Name, Initial)                      \
  TColor Name() const { return F##Name; }                     \
  void Set##Name(TColor Value) { SetColorField(F##Name, Value); }
  TESSOR_CALC_COLOR(BorderColor, 0)
  TESSOR_CALC_COLOR(BorderColorHot, 0)
  TESSOR_CALC_COLOR(BorderColorDown, 0)
  TESSOR_CALC_COLOR(Color, 0x9A915F)
  TESSOR_CALC_COLOR(ColorTo, 0xB0A170)
  TESSOR_CALC_COLOR(ColorDown, 0x4B2F08)
  TESSOR_CALC_COLOR(ColorDownTo, 0xADB514)
  TESSOR_CALC_COLOR(ColorHot, 0x9F6F1C)
  TESSOR_CALC_COLOR(ColorHotTo, 0xD5C244)
  TESSOR_CALC_COLOR(TextColor, 0)
  TESSOR_CALC_COLOR(SpecialTextColor, 128)
#undef TESSOR_CALC_COLOR
  TColor GlowColorHot = TColor(0xD5C244), GlowColorDown = TColor(0xD5C244);
  TColor ShineColor = TColor(0xFFFFFF);
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TNotifyEvent OnChange;

 private:
  void SetColorField(TColor& Field, TColor Value);
  TColor FBorderColor = TColor(0), FBorderColorHot = TColor(0), FBorderColorDown = TColor(0);
  TColor FColor = TColor(0x9A915F), FColorTo = TColor(0xB0A170);
  TColor FColorDown = TColor(0x4B2F08), FColorDownTo = TColor(0xADB514);
  TColor FColorHot = TColor(0x9F6F1C), FColorHotTo = TColor(0xD5C244);
  TColor FTextColor = TColor(0), FSpecialTextColor = TColor(128);
  std::unique_ptr<TFont> FFont;
};

class TCalcButtonItem : public TCollectionItem {
  TESSOR_CLASS(TCalcButtonItem, TCollectionItem)
 public:
  explicit TCalcButtonItem(TCollection* Collection);
  ~TCalcButtonItem() override;
  // Caption, caption colour, tag, image index, image, enabled flag and name (not Special or Rect).
  void Assign(TPersistent* Source) override;
  String Caption;
  Integer ImageIndex = -1;
  // A picture of the key's own: shown instead of the image list's entry when not empty.
  TPicture* Image() const { return FImage.get(); }
  void SetImage(TPicture* Value) { FImage->Assign(Value); }
  bool Enabled = true;
  // The key's meaning for the calculator.
  Integer Tag = 0;
  String Name;
  TColor CaptionColor = TColor(0xFFFFFF);
  // Drawn in the appearance's special text colour.
  bool Special = false;
  // Set by the calculator layout; custom keys get theirs from their owner.
  TRect Rect;

 private:
  std::unique_ptr<TPicture> FImage;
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
  // Where a key's picture sits beside its caption.
  TItemLayout ButtonLayout() const { return FButtonLayout; }
  void SetButtonLayout(TItemLayout Value) { FButtonLayout = Value; }
  TSelectionColorStyle ItemColorStyle() const { return FItemColorStyle; }
  void SetItemColorStyle(TSelectionColorStyle Value) { FItemColorStyle = Value; }
  // The pictures of the keys' ImageIndex.
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  // The edit the panel serves, kept for its owner (forgotten when freed).
  TCustomEdit* Edit() const { return FEdit; }
  void SetEdit(TCustomEdit* Value);
  // The calculator key set laid out by the panel, or keys of the owner's own.
  TButtonPanelType ButtonPanelType() const { return FButtonPanelType; }
  void SetButtonPanelType(TButtonPanelType Value);
  // The key set of the type, once.
  virtual void BuildButtons();
  virtual void ClearButtons();
  virtual void RebuildButtons();
  virtual void LayoutButtons();
  // The key area: the client rectangle less the margins.
  virtual TRect GetButtonsRect();
  // The size a key needs for the widest caption and the largest picture.
  virtual void GetButtonSize(Integer& W, Integer& H);
  // The key's rectangle with its glow around it (out-of-range indexes are ignored).
  virtual void InvalidateButton(Integer Index);
  virtual void ButtonClick(Integer Index);
  Integer ButtonAtPos(TPoint P) const;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  Integer ButtonHot() const { return FButtonHot; }
  Integer ButtonDown() const { return FButtonDown; }
  // Hosted by a drop-down: no frame, and its owner repaints it after changing the appearance.
  bool Hosted = false;
  std::function<void(TObject* Sender, Integer Index)> OnButtonClick;

 protected:
  void Paint() override;
  virtual void DrawButton(Integer Index, TCanvas* Canvas);
  void Dispatch(TMessage& Message) override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void CMMouseLeave(TMessage& Message) override;

 private:
  void SetButtonHot(Integer Index);
  void SetButtonDown(Integer Index);
  // The key's picture and its size (0 x 0 without one).
  TPoint ImageSize(const TCalcButtonItem& B) const;
  void DrawImage(TCanvas* Canvas, const TCalcButtonItem& B, Integer X, Integer Y);
  std::unique_ptr<TCalcButtonItems> FButtons;
  std::unique_ptr<TCalcButtonAppearance> FButtonAppearance;
  TItemLayout FButtonLayout = ilCaptionRight;
  TSelectionColorStyle FItemColorStyle = scOffice2007;
  TCustomImageList* FImages = nullptr;
  TCustomEdit* FEdit = nullptr;
  TButtonPanelType FButtonPanelType = plCalculator;
  Integer FOffSetX = 8, FOffSetY = 8;
  Integer FButtonOffSetX = 4, FButtonOffSetY = 4;
  Integer FCaptionGap = 0;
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
  // Runs before each key of the panel and each key typed in the popup acts.
  virtual void BeforeCalcAction() {}
  void DropDownFormKeyDown(Word& Key, TShiftState Shift) override;

 protected:
  void CreateDropDownForm() override;
  void PrepareDropDown() override;
  void KeyPress(Char& Key) override;
  // Delete that leaves nothing (or "Error") shows "0".
  void Dispatch(TMessage& Message) override;

 private:
  template <class F>
  void Run(F&& Action);
  std::unique_ptr<TCalcButtonAppearance> FCalcButtonAppearance;
  TCustomButtonPanel* FAdvButtonPanel = nullptr;  // owned as a component
  TCalculatorEngine FEngine;
  bool FShowThousandSeparator = false;
};

