// The colour drop-down: TAdvColorPickerDropDown (a pick-only edit showing a box in the selected
// colour and a text for it, whose popup holds a list of named colours, the colour boxes, the
// colour cube or the spectrum), its colours TColorItem (a collection, TColorItems, streamed
// with the picker), and the colour texts (ColorValueString) in the formats of TColorValueText.
#pragma once

#include <memory>
#include <vector>

#include "dropdown/kinds/ColorPanels.h"
#include "dropdown/edit/DropDownEdit.h"
#include "dropdown/parts/ItemSelector.h"
#include "dropdown/parts/PickerParts.h"
#include "platform/classes/Collections.h"

TESSOR_ENUM(TColorValueText, cvtNone, cvtHex, cvtWebName, cvtRGB, cvtHTML)
TESSOR_ENUM(TColorSelectionStyle, csList, csDiscrete, csColorCube, csSpectrum)

class TColorItem : public TCollectionItem {
  TESSOR_CLASS(TColorItem, TCollectionItem)
 public:
  explicit TColorItem(TCollection* Collection) : TCollectionItem(Collection) {}
  // Caption, colour, hint and enabled flag.
  void Assign(TPersistent* Source) override;
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  String Hint;
  bool Enabled = true;

 private:
  String FCaption;
  TColor FColor = clNone;
};

class TColorItems : public TOwnedCollection {
  TESSOR_CLASS(TColorItems, TOwnedCollection)
 public:
  explicit TColorItems(TPersistent* AOwner) : TOwnedCollection(AOwner, TColorItem::StaticClass()) {}
  TColorItem* Add() { return static_cast<TColorItem*>(TCollection::Add()); }
  // A new item with a caption and a colour.
  TColorItem* Add(const String& Caption, TColor Color);
  TColorItem* Item(Integer Index) const { return static_cast<TColorItem*>(Items(Index)); }
  // An item's caption or colour changed.
  TNotifyEvent OnChange;

 protected:
  void Update(TCollectionItem* Item) override;
};

// A colour as text: hexadecimal in the colour's own byte order (at least six digits), its web
// name, "Red:r,Green:g,Blue:b" or "#RRGGBB"; empty for cvtNone.
String ColorValueString(TColor Color, TColorValueText Format);


class TAdvColorPickerDropDown;

class TAdvColorPickerDropDown : public TAdvCustomDropDown {
  TESSOR_CLASS(TAdvColorPickerDropDown, TAdvCustomDropDown)
 public:
  explicit TAdvColorPickerDropDown(TComponent* AOwner);
  ~TAdvColorPickerDropDown() override;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

  // ---- Colours and the selection
  TColorItems* Colors() const { return FColors.get(); }
  void SetColors(TColorItems* Value) { FColors->Assign(Value); }
  // The sixteen basic colours, appended.
  void AddDefaultColors();
  Integer ItemIndex() const { return FItemIndex; }
  void SetItemIndex(Integer Value);
  TColor SelectedColor() const { return FSelectedColor; }
  void SetSelectedColor(TColor Value);
  String SelectedColorText() { return GetSelectedColorText(); }
  void SelectFirst();
  void SelectLast();
  void SelectNext();
  void SelectPrevious();

  // ---- Settings
  Integer Columns = 1;
  TItemLayout Layout = ilCaptionRight;
  Integer ColorBoxWidth = 14;
  Integer ColorBoxHeight = 14;
  TItemAppearance* ItemAppearance() const { return FItemAppearance.get(); }
  void SetItemAppearance(TItemAppearance* Value);
  TColorValueText ColorValueText() const { return FColorValueText; }
  void SetColorValueText(TColorValueText Value);
  TColorSelectionStyle ColorSelectionStyle() const { return FColorSelectionStyle; }
  void SetColorSelectionStyle(TColorSelectionStyle Value);
  bool ShowText() const { return FShowText; }
  void SetShowText(bool Value);
  TNotifyEvent OnSelect;
  TOnDrawSelectedItem OnDrawSelectedColor;
  DropDownEvents::TDrawItemEvent OnDrawColor;

  // ---- The hosted controls (each made when first needed)
  // The list scrolls: a list longer than the popup shows the rest under its bar.
  TAdvCustomItemSelector* ItemSelector() const { return FItemSelector; }
  TCustomColorSelector* ColorSelector() const { return FColorSelector; }
  TAdvColorCubePanel* ColorCubePanel() const { return FColorCubePanel; }
  TAdvColorSpectrumPanel* SpectrumPanel() const { return FSpectrumPanel; }

  // The box and text of the value in R of Canvas.
  void DrawSelectedColor(TCanvas* Canvas, TRect Face);
  void SetComponentStyle(TVIZStyle AStyle) override;
  void SetSelectionColorStyle(TSelectionColorStyle Value) override;
  void DoHideDropDown(bool Cancelled) override;

  static constexpr Cardinal SearchPauseMs = 500;

 protected:
  virtual String GetSelectedColorText();
  void CreateDropDownForm() override;
  void PrepareDropDown() override;
  void PlaceDropDownControl() override;
  void ComputeDropDownSize() override;
  void DoWheelDown() override;
  void DoWheelUp() override;
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void CreateItemSelector();
  void CreateColorSelector();
  void CreateCubePanel();
  void CreateSpectrumPanel();
  void Host(TControl* Control);
  void PrepareStyle();
  void UpdateItemSelector();
  void HideOthers(TControl* Keep);
  void SelectorItemSelect(TObject* Sender);
  void ColorSelectorSelect(TObject* Sender);
  void PanelSelect(TColor Color);
  void PickerKeyDown(Word Key, bool Handled);
  void ListKeyDown(Word Key, bool Handled);
  void SearchKey(Char Key);
  void MoveSelector(Integer Delta);
  void RepaintValue();

  std::unique_ptr<TColorItems> FColors;
  Integer FItemIndex = -1;
  TColor FSelectedColor = clNone;
  std::unique_ptr<TItemAppearance> FItemAppearance;
  TColorValueText FColorValueText = cvtNone;
  TColorSelectionStyle FColorSelectionStyle = csList;
  bool FShowText = true;
  TAdvCustomItemSelector* FItemSelector = nullptr;   // owned as a component
  TCustomColorSelector* FColorSelector = nullptr;    // owned as a component
  TAdvColorCubePanel* FColorCubePanel = nullptr;     // owned as a component
  TAdvColorSpectrumPanel* FSpectrumPanel = nullptr;  // owned as a component
  TPickerFace* FView = nullptr;                  // owned as a component
  Integer FOldItemIndex = -1;
  TColor FOldSelectedColor = clNone;
  bool FInternalCall = false;
  String FCurSearch;
  Cardinal FLastSearchKey = 0;
};
