// The status bar: a row of panels along the bottom of a window (or one simple panel across it),
// each with its text, width, alignment and bevel, or drawn by the program (psOwnerDraw panels,
// OnDrawPanel). The last panel reaches to the end of the bar. Under right-to-left alignment the
// first panel sits at the right edge and the panels follow leftwards; so flipping the bar's
// children (FlipChildren) leaves the panels where they are.
#pragma once

#include "platform/classes/Collections.h"
#include "platform/ui/controls/Controls.h"

TESSOR_ENUM(TStatusPanelStyle, psText, psOwnerDraw)
TESSOR_ENUM(TStatusPanelBevel, pbNone, pbLowered, pbRaised)

class TStatusBar;
class TStatusPanels;

class TStatusPanel : public TCollectionItem {
  TESSOR_CLASS(TStatusPanel, TCollectionItem)
 public:
  explicit TStatusPanel(TCollection* Collection);
  void Assign(TPersistent* Source) override;
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TStatusPanelBevel Bevel() const { return FBevel; }
  void SetBevel(TStatusPanelBevel Value);
  TStatusPanelStyle Style() const { return FStyle; }
  void SetStyle(TStatusPanelStyle Value);
  const String& Text() const { return FText; }
  void SetText(const String& Value);
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value);

 protected:
  String GetDisplayName() const override;

 private:
  TAlignment FAlignment = taLeftJustify;
  TStatusPanelBevel FBevel = pbLowered;
  TStatusPanelStyle FStyle = psText;
  String FText;
  Integer FWidth = 50;
};

class TStatusPanels : public TCollection {
  TESSOR_CLASS(TStatusPanels, TCollection)
 public:
  explicit TStatusPanels(TStatusBar* StatusBar);
  TStatusPanel* Add() { return static_cast<TStatusPanel*>(TCollection::Add()); }
  TStatusPanel* Items(Integer Index) const { return static_cast<TStatusPanel*>(TCollection::Items(Index)); }
  TStatusBar* StatusBar() const { return FStatusBar; }

 protected:
  TPersistent* GetOwner() const override;
  void Update(TCollectionItem* Item) override;

 private:
  TStatusBar* FStatusBar;
};

using TDrawPanelEvent = std::function<void(TStatusBar* StatusBar, TStatusPanel* Panel, const TRect& Rect)>;
TESSOR_EVENT_TYPE(TDrawPanelEvent, void(TStatusBar*, TStatusPanel*, const TRect&))

class TStatusBar : public TCustomControl {
  TESSOR_CLASS(TStatusBar, TCustomControl)
 public:
  explicit TStatusBar(TComponent* AOwner);
  ~TStatusBar() override;
  TStatusPanels* Panels() const { return FPanels.get(); }
  void SetPanels(TStatusPanels* Value) { FPanels->Assign(Value); }
  // One panel across the whole bar showing SimpleText, instead of the panels.
  bool SimplePanel() const { return FSimplePanel; }
  void SetSimplePanel(bool Value);
  const String& SimpleText() const { return FSimpleText; }
  void SetSimpleText(const String& Value);
  // The grip at the trailing bottom corner, shown while the form can be resized.
  bool SizeGrip() const { return FSizeGrip; }
  void SetSizeGrip(bool Value);
  // The panel's rectangle in client coordinates (an empty one for a panel that does not show).
  TRect PanelRect(Integer Index);
  // The panel under a client point, -1 for none (or while SimplePanel).
  Integer PanelAt(Integer X, Integer Y);
  void FlipChildren(bool AllLevels) override;

  TDrawPanelEvent OnDrawPanel;

 protected:
  void Paint() override;
  virtual void DrawPanel(TStatusPanel* Panel, const TRect& Rect);
  void Dispatch(TMessage& Message) override;

 private:
  bool GripShows();
  std::unique_ptr<TStatusPanels> FPanels;
  bool FSimplePanel = false;
  String FSimpleText;
  bool FSizeGrip = true;
};
