// TTreeView: nodes in a hierarchy that the user expands, collapses and selects, drawn by the
// control itself through the platform's GDI (Persian text shaped, the tree mirrored right to
// left with BiDiMode bdRightToLeft). Holds TTreeNode and TTreeNodes. The single border is the
// window's frame, so the vertical scroll bar (shown while the rows do not fit, on the left of a
// right-to-left tree) stands inside it.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/controls/Controls.h"

class TCustomTreeView;
class TTreeNodes;

class TTreeNode : public TPersistent {
  TESSOR_CLASS(TTreeNode, TPersistent)
 public:
  explicit TTreeNode(TTreeNodes* AOwner);
  ~TTreeNode() override;

  String Text() const { return FText; }
  void SetText(const String& Value);
  void* Data() const { return FData; }
  void SetData(void* Value) { FData = Value; }
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  Integer SelectedIndex() const { return FSelectedIndex; }
  void SetSelectedIndex(Integer Value);
  Integer StateIndex() const { return FStateIndex; }
  void SetStateIndex(Integer Value) { FStateIndex = Value; }

  bool Expanded() const { return FExpanded; }
  void SetExpanded(bool Value);
  void Expand(bool Recurse);
  void Collapse(bool Recurse);
  // Shows a button though the node has no children yet (filled when it expands).
  bool HasChildren() const { return FHasChildren || !FChildren.empty(); }
  void SetHasChildren(bool Value);

  bool Selected() const;
  void SetSelected(bool Value);
  bool Focused() const { return Selected(); }
  bool IsVisible() const;  // every ancestor is expanded
  void MakeVisible();
  TRect DisplayRect(bool TextOnly) const;

  TTreeNode* Parent() const { return FParent; }
  Integer Count() const { return Integer(FChildren.size()); }
  TTreeNode* Item(Integer Index) const;
  Integer IndexOf(const TTreeNode* Child) const;
  Integer Index() const;          // among its siblings
  Integer AbsoluteIndex() const;  // in the whole tree, depth first
  Integer Level() const;
  bool HasAsParent(const TTreeNode* Value) const;
  TTreeNode* GetFirstChild() const { return FChildren.empty() ? nullptr : FChildren.front().get(); }
  TTreeNode* GetLastChild() const { return FChildren.empty() ? nullptr : FChildren.back().get(); }
  TTreeNode* getNextSibling() const;
  TTreeNode* getPrevSibling() const;
  TTreeNode* GetNext() const;  // depth first
  TTreeNode* GetPrev() const;
  TTreeNode* GetNextVisible() const;
  TTreeNode* GetPrevVisible() const;
  TTreeNodes* Owner() const { return FOwner; }
  TCustomTreeView* TreeView() const;

  void Delete();
  void DeleteChildren();

 private:
  friend class TTreeNodes;
  friend class TCustomTreeView;
  std::vector<std::unique_ptr<TTreeNode>>& Siblings() const;

  TTreeNodes* FOwner;
  TTreeNode* FParent = nullptr;
  std::vector<std::unique_ptr<TTreeNode>> FChildren;
  String FText;
  void* FData = nullptr;
  Integer FImageIndex = -1, FSelectedIndex = -1, FStateIndex = -1;
  bool FExpanded = false, FHasChildren = false;
};

class TTreeNodes : public TPersistent {
  TESSOR_CLASS(TTreeNodes, TPersistent)
 public:
  explicit TTreeNodes(TCustomTreeView* AOwner);
  ~TTreeNodes() override;

  // After the last sibling of Sibling (a root node when Sibling is null).
  TTreeNode* Add(TTreeNode* Sibling, const String& S);
  TTreeNode* AddObject(TTreeNode* Sibling, const String& S, void* Ptr);
  TTreeNode* AddFirst(TTreeNode* Sibling, const String& S);
  // The last (first) child of Parent (a root node when Parent is null).
  TTreeNode* AddChild(TTreeNode* Parent, const String& S);
  TTreeNode* AddChildObject(TTreeNode* Parent, const String& S, void* Ptr);
  TTreeNode* AddChildFirst(TTreeNode* Parent, const String& S);
  // Before Sibling (at the end of the roots when Sibling is null).
  TTreeNode* Insert(TTreeNode* Sibling, const String& S);
  void Delete(TTreeNode* Node);
  void Clear();
  Integer Count() const;  // every node
  TTreeNode* Item(Integer Index) const;  // depth first
  TTreeNode* GetFirstNode() const { return FRoots.empty() ? nullptr : FRoots.front().get(); }
  void BeginUpdate();
  void EndUpdate();
  TCustomTreeView* Owner() const { return FView; }

 private:
  friend class TTreeNode;
  friend class TCustomTreeView;
  TTreeNode* InsertAt(TTreeNode* Parent, Integer Index, const String& S, void* Ptr);
  std::vector<std::unique_ptr<TTreeNode>>& ChildrenOf(TTreeNode* Parent);

  TCustomTreeView* FView;
  std::vector<std::unique_ptr<TTreeNode>> FRoots;
  Integer FUpdateCount = 0;
};

using TTVChangedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;
using TTVChangingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowChange)>;
using TTVCollapsingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowCollapse)>;
using TTVExpandingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowExpansion)>;
using TTVExpandedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;

class TCustomTreeView : public TCustomControl {
  TESSOR_CLASS(TCustomTreeView, TCustomControl)
 public:
  explicit TCustomTreeView(TComponent* AOwner);
  ~TCustomTreeView() override;

  TTreeNodes* Items() const { return FNodes.get(); }
  TTreeNode* Selected() const { return FSelected; }
  void SetSelected(TTreeNode* Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  bool ShowButtons() const { return FShowButtons; }
  void SetShowButtons(bool Value);
  bool ShowLines() const { return FShowLines; }
  void SetShowLines(bool Value);
  bool ShowRoot() const { return FShowRoot; }
  void SetShowRoot(bool Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  bool RowSelect() const { return FRowSelect; }
  void SetRowSelect(bool Value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  Integer Indent() const { return FIndent; }
  void SetIndent(Integer Value);

  void FullExpand();
  void FullCollapse();
  TTreeNode* TopItem() const;
  void SetTopItem(TTreeNode* Value);
  TTreeNode* GetNodeAt(Integer X, Integer Y);
  Integer RowHeight();
  Integer VisibleRowCount();
  // Where the expand button of a node is drawn, in client coordinates (empty when none).
  TRect ButtonRect(const TTreeNode* Node);

  TTVChangedEvent OnChange;
  TTVChangingEvent OnChanging;
  TTVCollapsingEvent OnCollapsing;
  TTVExpandedEvent OnCollapsed;
  TTVExpandingEvent OnExpanding;
  TTVExpandedEvent OnExpanded;
  TTVExpandedEvent OnDeletion;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DblClick() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;
  void WMGetDlgCode(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CMFontChanged(TMessage& Message) override;
  void CMBiDiModeChanged(TMessage& Message) override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Resize() override;
  void WMScroll(TMessage& Message) override;

 private:
  friend class TTreeNode;
  friend class TTreeNodes;
  bool ChangeExpanded(TTreeNode* Node, bool Value);
  void NodeRemoving(TTreeNode* Node);
  void Changed();
  const std::vector<TTreeNode*>& Rows();
  Integer RowOf(const TTreeNode* Node);
  void MakeRowVisible(Integer Row);
  void UpdateScrollBar();
  // The node's horizontal layout from the leading edge: start of its button slot and of its text.
  Integer SlotStart(const TTreeNode* Node) const;
  TRect Mirror(TRect R);
  TRect TextRect(const TTreeNode* Node, Integer Row);

  std::unique_ptr<TTreeNodes> FNodes;
  TTreeNode* FSelected = nullptr;
  TCustomImageList* FImages = nullptr;
  bool FShowButtons = true, FShowLines = true, FShowRoot = true, FReadOnly = false, FHideSelection = true;
  bool FRowSelect = false;
  TBorderStyle FBorderStyle = bsSingle;
  Integer FIndent = 19;
  Integer FTopRow = 0;
  std::vector<TTreeNode*> FRows;
  bool FRowsValid = false;
};

class TTreeView : public TCustomTreeView {
  TESSOR_CLASS(TTreeView, TCustomTreeView)
 public:
  explicit TTreeView(TComponent* AOwner) : TCustomTreeView(AOwner) {}
};
