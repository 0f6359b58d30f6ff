// The objects a report document is made of: TfrxComponent (the named tree with geometry in
// report pixels, inherited fonts, reading and writing as report XML, copying and lookup),
// TfrxReportComponent (an object that takes part in a report run), TfrxDialogComponent (a
// non-visual component on a dialog or data page) and TfrxDialogControl (a window control on a
// dialog page). Also the measurement constants and the difference texts by which the prepared
// pages record a printed copy against the object it was made from.
//
// Ownership: an object created with a report object as owner is owned (in the component sense)
// by that object's report and is a child of that object. Freeing an object frees its children.
#pragma once

#include <memory>
#include <vector>

#include "platform/classes/Component.h"
#include "platform/classes/Lists.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "report/model/document/ReportUtils.h"

class TControl;

class TfrxReport;
class TfrxPage;
class TfrxDataSet;
class TfrxXMLSerializer;

// Report pixels per 0.1 cm, per cm, per 0.1 inch and per inch; a dot-matrix character cell.
constexpr Extended fr01cm = 3.77953L;
constexpr Extended fr1cm = 37.7953L;
constexpr Extended fr01in = 9.6L;
constexpr Integer fr1in = 96;
constexpr Extended fr1CharX = 9.6L;
constexpr Integer fr1CharY = 17;

TESSOR_ENUM(TfrxRestriction, rfDontModify, rfDontSize, rfDontMove, rfDontDelete, rfDontEdit)
TESSOR_SET(TfrxRestrictions, TfrxRestriction)
TESSOR_ENUM(TfrxComponentStyles, csContainer, csPreviewVisible, csDefaultDiff)
TESSOR_SET(TfrxComponentStyle, TfrxComponentStyles)

// Script events of report objects are the names of script procedures.
using TfrxNotifyEvent = String;
using TfrxPreviewClickEvent = String;
using TfrxKeyEvent = String;
using TfrxKeyPressEvent = String;
using TfrxMouseEvent = String;
using TfrxMouseMoveEvent = String;

// The type of the Name property of report objects (a string), told apart for the property
// editors.
PTypeInfo ComponentNameTypeInfo();

class TfrxComponent : public TComponent {
  TESSOR_CLASS(TfrxComponent, TComponent)
 public:
  explicit TfrxComponent(TComponent* AOwner);
  // Leaves the parent, frees the children.
  ~TfrxComponent() override;

  // A new object of AClass (a TfrxComponent class) made in a designer.
  static TfrxComponent* DesignCreate(TClass AClass, TComponent* AOwner, Word Flags);

  virtual void SetParent(TfrxComponent* Value);
  virtual void SetLeft(Extended Value);
  virtual void SetTop(Extended Value);
  virtual void SetWidth(Extended Value);
  virtual void SetHeight(Extended Value);
  virtual void SetFont(TFont* Value);
  virtual void SetParentFont(bool Value);
  virtual void SetVisible(bool Value);
  // Runs on every change of the object's font.
  virtual void HandleFontChange();
  virtual TListOf<TfrxComponent>* GetContainerObjects();
  // The class name; object classes answer a UI text.
  virtual String GetDescription() const;
  virtual void AlignChildren();
  virtual void AddSourceObjects() {}
  virtual void BeforeStartReport() {}
  // Frees the children; children that come from an ancestor report are cleared and kept.
  virtual void Clear();
  // Clear, then the report XML of Stream read into this object and its new children. Problems
  // the serializer records are appended to the report's Errors.
  virtual void LoadFromStream(TStream* Stream);
  virtual void SaveToStream(TStream* Stream, bool SaveChildren = true,
                            bool SaveDefaultValues = false, bool Streaming = false);
  virtual void OnNotify(TObject*) {}
  virtual void OnPaste() {}
  virtual String Diff(TfrxComponent* AComponent);
  virtual bool ContainerAdd(TfrxComponent*) { return false; }
  virtual bool ContainerMouseDown(TObject*, Integer, Integer) { return false; }
  virtual void ContainerMouseMove(TObject*, Integer, Integer) {}
  virtual void ContainerMouseUp(TObject*, Integer, Integer) {}

  // Only another report object is taken: its properties (not its children) replace this
  // object's, and this object's children are freed. Anything else is ignored.
  void Assign(TPersistent* Source) override;
  // This object becomes a copy of Source with its whole subtree.
  void AssignAll(TfrxComponent* Source, bool Streaming = false);
  void SetBounds(Extended ALeft, Extended ATop, Extended AWidth, Extended AHeight);
  // BaseName followed by the first number that names no object of the report (of the parent
  // without a report).
  void CreateUniqueName();
  String AllDiff(TfrxComponent* AComponent);
  // The first descendant named AName (case ignored), nullptr when none.
  TfrxComponent* FindObject(const String& AName);
  TfrxDataSet* FindDataSet(TfrxDataSet* DataSet, const String& DSName);

  // Equal to the current name ignoring case: nothing. Another object of the report with that
  // name raises EDuplicateName; an object from an ancestor report cannot be renamed.
  virtual void SetName(const String& Value);

  TListOf<TfrxComponent>* Objects() const { return const_cast<TListOf<TfrxComponent>*>(&FObjects); }
  // Every descendant in pre-order (refilled on each call).
  TListOf<TfrxComponent>* AllObjects();
  TListOf<TfrxComponent>* ContainerObjects() { return GetContainerObjects(); }
  TfrxComponent* Parent() const { return FParent; }
  TfrxPage* Page() const;
  TfrxReport* Report() const;
  bool IsAncestor() const;
  bool IsDesigning() const { return FIsDesigning; }
  void SetIsDesigning(bool Value) { FIsDesigning = Value; }
  bool IsLoading() const;
  void SetIsLoading(bool Value) { FIsLoading = Value; }
  bool IsPrinting() const { return FIsPrinting; }
  void SetIsPrinting(bool Value) { FIsPrinting = Value; }
  bool IsWriting() const { return FIsWriting; }
  void SetIsWriting(bool Value) { FIsWriting = Value; }
  // The class name without its first "Tfrx" and then its first "View" ("Control" for dialog
  // controls): TfrxMemoView gives "Memo".
  String BaseName() const;
  Integer GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(Integer Value) { FGroupIndex = Value; }
  TfrxComponentStyle frComponentStyle() const { return FComponentStyle; }
  void SetfrComponentStyle(TfrxComponentStyle Value) { FComponentStyle = Value; }
  Extended Left() const { return FLeft; }
  Extended Top() const { return FTop; }
  Extended Width() const { return FWidth; }
  Extended Height() const { return FHeight; }
  // Up to an object without parent or whose parent is a dialog page.
  Extended AbsLeft() const;
  Extended AbsTop() const;
  const String& Description() const { return FDescription; }
  void SetDescription(const String& Value) { FDescription = Value; }
  bool ParentFont() const { return FParentFont; }
  TfrxRestrictions Restrictions() const { return FRestrictions; }
  void SetRestrictions(TfrxRestrictions Value) { FRestrictions = Value; }
  bool Visible() const { return FVisible; }
  TFont* Font() const { return const_cast<TFont*>(&FFont); }
  bool Ancestor() const { return FAncestor; }
  void SetAncestorMark(bool Value) { FAncestor = Value; }
  // The stored test of Font: only a font of its own is stored.
  bool IsFontStored() const { return !FParentFont; }

  // Filled by the prepared pages for printed copies.
  String FAliasName;
  TfrxComponent* FOriginalComponent = nullptr;
  TfrxRect FOriginalRect;
  TfrxComponent* FOriginalBand = nullptr;

  // The children the component streams hand out (none for a report not stored in form data).
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  TComponent* GetChildOwner() override { return this; }

 protected:
  // From now on this object keeps an index of its descendants' names, so that renames and
  // lookups by name do not walk the tree (a report does).
  void KeepNameIndex();
  void NameChanged(const String& OldName) override;
  // The stem BaseName drops after "Tfrx".
  const Char* FBaseNameSuffix = u"View";
  TfrxComponentStyle FComponentStyle;

 private:
  friend class TfrxXMLSerializer;
  struct TNameIndex;
  // Adds this object's subtree to, or takes it out of, the name indexes of its ancestors.
  void IndexSubtree(bool Add);
  // Held in place: every object of a page has them, and pages are rebuilt often.
  TFont FFont;
  TListOf<TfrxComponent> FObjects;
  // Made by AllObjects on first use.
  std::unique_ptr<TListOf<TfrxComponent>> FAllObjects;
  TfrxComponent* FParent = nullptr;
  Extended FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  bool FParentFont = true;
  Integer FGroupIndex = 0;
  bool FIsDesigning = false;
  bool FIsLoading = false;
  bool FIsPrinting = false;
  bool FIsWriting = false;
  TfrxRestrictions FRestrictions;
  bool FVisible = true;
  String FDescription;
  bool FAncestor = false;
  // The descendants by name, case ignored; see KeepNameIndex.
  std::unique_ptr<TNameIndex> FNameIndex;
};

// How C differs from Ref: geometry, visibility, font (when C has its own), ParentFont and Tag,
// as attribute text (" l=\"10\" ...").
String BaseComponentDiff(TfrxComponent* C, TfrxComponent* Ref);
// The pieces of a difference text: one attribute ' Name="Value"' added to S, and a boolean as
// "1" or "0".
void AddDiffAttr(String& S, const String& Name, const String& Value);
String DiffBoolText(bool V);

class TfrxReportComponent : public TfrxComponent {
  TESSOR_CLASS(TfrxReportComponent, TfrxComponent)
 public:
  explicit TfrxReportComponent(TComponent* AOwner);
  ~TfrxReportComponent() override;

  virtual void Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX,
                    Extended OffsetY) = 0;
  // Saves the bounds (FOriginalRect: Left, Top, Width, Height); AfterPrint puts them back.
  virtual void BeforePrint();
  virtual void GetData() {}
  virtual void AfterPrint();
  virtual String GetComponentText() { return String(); }
  virtual TfrxRect GetRealBounds();

  const TfrxNotifyEvent& OnAfterData() const { return FOnAfterData; }
  void SetOnAfterData(const TfrxNotifyEvent& V) { FOnAfterData = V; }
  const TfrxNotifyEvent& OnAfterPrint() const { return FOnAfterPrint; }
  void SetOnAfterPrint(const TfrxNotifyEvent& V) { FOnAfterPrint = V; }
  const TfrxNotifyEvent& OnBeforePrint() const { return FOnBeforePrint; }
  void SetOnBeforePrint(const TfrxNotifyEvent& V) { FOnBeforePrint = V; }
  const TfrxPreviewClickEvent& OnPreviewClick() const { return FOnPreviewClick; }
  void SetOnPreviewClick(const TfrxPreviewClickEvent& V) { FOnPreviewClick = V; }
  const TfrxPreviewClickEvent& OnPreviewDblClick() const { return FOnPreviewDblClick; }
  void SetOnPreviewDblClick(const TfrxPreviewClickEvent& V) { FOnPreviewDblClick = V; }

  // Set and read by the engine while it runs; the list is made by the engine when needed.
  Extended FShiftAmount = 0;
  std::unique_ptr<TListOf<TfrxReportComponent>> FShiftChildren;

 private:
  TfrxNotifyEvent FOnAfterData;
  TfrxNotifyEvent FOnAfterPrint;
  TfrxNotifyEvent FOnBeforePrint;
  TfrxPreviewClickEvent FOnPreviewClick;
  TfrxPreviewClickEvent FOnPreviewDblClick;
};

// A non-visual component on a dialog or data page, drawn as a 28 x 28 icon in a designer and
// never recorded on prepared pages.
class TfrxDialogComponent : public TfrxReportComponent {
  TESSOR_CLASS(TfrxDialogComponent, TfrxReportComponent)
 public:
  explicit TfrxDialogComponent(TComponent* AOwner);
  ~TfrxDialogComponent() override;

  // The design-time icon: a raised button face with the class's object image and the name
  // below it. Scale and offset do not apply.
  void Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX,
            Extended OffsetY) override;

  TComponent* Component() const { return FComponent.get(); }
  void SetComponent(TComponent* Value) { FComponent.reset(Value); }
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value) { FImageIndex = Value; }

 protected:
  // Form data: "pLeft" and "pTop", the rounded position (written only inside a report).
  void DefineProperties(TFiler* Filer) override;

 private:
  std::unique_ptr<TComponent> FComponent;
  Integer FImageIndex = 0;
};

// A window control placed on a dialog page: the report object keeps the control's position,
// font, visibility and window parent in step with itself. The concrete dialog controls give it
// their control; an object without one only changes itself.
class TfrxDialogControl : public TfrxReportComponent {
  TESSOR_CLASS(TfrxDialogControl, TfrxReportComponent)
 public:
  explicit TfrxDialogControl(TComponent* AOwner);
  ~TfrxDialogControl() override;

  // The control draws itself into a bitmap at the object's place; scale and offset are not
  // applied.
  void Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX,
            Extended OffsetY) override;

  TControl* Control() const { return FControl; }
  // Takes the control (freed with the object) and puts it where the object is.
  void SetControl(TControl* Value);

  void SetParent(TfrxComponent* Value) override;
  void SetLeft(Extended Value) override;
  void SetTop(Extended Value) override;
  void SetWidth(Extended Value) override;
  void SetHeight(Extended Value) override;
  void SetVisible(bool Value) override;
  void SetParentFont(bool Value) override;
  void HandleFontChange() override;
  void SetName(const String& Value) override;

  // Passed straight through to the control.
  String Caption() const;
  void SetCaption(const String& Value);
  TColor Color() const;
  void SetColor(TColor Value);
  bool Enabled() const;
  void SetEnabled(bool Value);
  String Hint() const;
  void SetHint(const String& Value);
  bool ShowHint() const;
  void SetShowHint(bool Value);
  // True for a control without a window of its own; written only to windowed controls.
  bool TabStop() const;
  void SetTabStop(bool Value);

  TfrxNotifyEvent FOnClick, FOnDblClick, FOnEnter, FOnExit;
  TfrxKeyEvent FOnKeyDown, FOnKeyUp;
  TfrxKeyPressEvent FOnKeyPress;
  TfrxMouseEvent FOnMouseDown, FOnMouseUp;
  TfrxMouseMoveEvent FOnMouseMove;
  TNotifyEvent FOnActivate;

 private:
  void PlaceControl();
  TControl* FControl = nullptr;
};

// Registers the published properties of the classes of this file and the Name type.
void RegisterReportComponentProps();
