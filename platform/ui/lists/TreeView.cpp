// The tree view: nodes, expansion, selection, painting and input.
#include "platform/ui/lists/TreeView.h"

#include <algorithm>

#include "platform/rtl/Formatting.h"
#include "platform/ui/lists/ListView.h"  // TextHeightOf
#include "platform/ui/window/Messages.h"
#include "platform/ui/lists/RowScrollBars.h"
#include "platform/ui/controls/internal/ControlsInternal.h"

TESSOR_IMPLEMENT_CLASS(TTreeNode, TPersistent)
TESSOR_IMPLEMENT_CLASS(TTreeNodes, TPersistent)
TESSOR_IMPLEMENT_CLASS(TCustomTreeView, TCustomControl)
TESSOR_IMPLEMENT_CLASS(TTreeView, TCustomTreeView)

// ---- Nodes ---------------------------------------------------------------------------------

TTreeNode::TTreeNode(TTreeNodes* AOwner) : FOwner(AOwner) {}

// The children are held by unique_ptr, so destroying a node destroys its whole subtree. OnDeletion
// is not raised here; that happens only through TTreeNodes::Delete.
TTreeNode::~TTreeNode() = default;

TCustomTreeView* TTreeNode::TreeView() const { return FOwner ? FOwner->FView : nullptr; }

// The list that holds this node: the parent's children, or the roots when FParent is null. FOwner
// must be set.
std::vector<std::unique_ptr<TTreeNode>>& TTreeNode::Siblings() const { return FOwner->ChildrenOf(FParent); }

void TTreeNode::SetText(const String& Value) {
  FText = Value;
  if (auto* v = TreeView()) v->Invalidate();
}

void TTreeNode::SetImageIndex(Integer Value) {
  FImageIndex = Value;
  if (auto* v = TreeView()) v->Invalidate();
}

void TTreeNode::SetSelectedIndex(Integer Value) {
  FSelectedIndex = Value;
  if (auto* v = TreeView()) v->Invalidate();
}

// With a view the change goes through ChangeExpanded, where an event handler may refuse it;
// without one the flag is simply set.
void TTreeNode::SetExpanded(bool Value) {
  if (auto* v = TreeView()) v->ChangeExpanded(this, Value);
  else FExpanded = Value;
}

// Opens this node before its descendants. A refusal by OnExpanding does not stop the recursion,
// and leaves get their flag set too.
void TTreeNode::Expand(bool Recurse) {
  SetExpanded(true);
  if (Recurse)
    for (auto& c : FChildren) c->Expand(true);
}

// Works from the deepest level up, so a selection inside the subtree climbs one collapsed node at
// a time until it reaches this one.
void TTreeNode::Collapse(bool Recurse) {
  if (Recurse)
    for (auto& c : FChildren) c->Collapse(true);
  SetExpanded(false);
}

void TTreeNode::SetHasChildren(bool Value) {
  FHasChildren = Value;
  if (auto* v = TreeView()) v->Invalidate();
}

bool TTreeNode::Selected() const {
  auto* v = TreeView();
  return v && v->FSelected == this;
}

void TTreeNode::SetSelected(bool Value) {
  auto* v = TreeView();
  if (!v) return;
  if (Value) v->SetSelected(const_cast<TTreeNode*>(this));
  else if (v->FSelected == this) v->SetSelected(nullptr);
}

// Looks only at whether the ancestors are expanded; a node scrolled out of the window still counts
// as visible.
bool TTreeNode::IsVisible() const {
  for (TTreeNode* p = FParent; p; p = p->FParent)
    if (!p->FExpanded) return false;
  return true;
}

void TTreeNode::MakeVisible() {
  // Each ancestor can refuse to open. The node then has no row, RowOf gives -1 and MakeRowVisible
  // leaves the scroll position alone.
  for (TTreeNode* p = FParent; p; p = p->FParent)
    if (!p->FExpanded) p->SetExpanded(true);
  if (auto* v = TreeView()) v->MakeRowVisible(v->RowOf(this));
}

TRect TTreeNode::DisplayRect(bool TextOnly) const {
  auto* v = TreeView();
  if (!v) return TRect();
  Integer row = v->RowOf(this);
  // Also catches a node hidden under a collapsed parent, whose row is -1, since FTopRow does not
  // go below zero.
  if (row < v->FTopRow) return TRect();
  Integer h = v->RowHeight();
  Integer top = (row - v->FTopRow) * h;
  if (row < 0 || top >= v->ClientHeight()) return TRect();
  if (TextOnly) return v->TextRect(this, row);
  return TRect(0, top, v->ClientWidth(), top + h);
}

TTreeNode* TTreeNode::Item(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  return FChildren[Index].get();
}

Integer TTreeNode::IndexOf(const TTreeNode* Child) const {
  for (Integer i = 0; i < Count(); ++i)
    if (FChildren[i].get() == Child) return i;
  return -1;
}

Integer TTreeNode::Index() const {
  auto& s = Siblings();
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i].get() == this) return Integer(i);
  return -1;
}

// Position in a depth-first walk of the whole tree, collapsed branches included. It is found by
// walking from the first node, so the cost grows with the tree.
Integer TTreeNode::AbsoluteIndex() const {
  Integer n = 0;
  for (TTreeNode* p = FOwner->GetFirstNode(); p; p = p->GetNext(), ++n)
    if (p == this) return n;
  return -1;
}

Integer TTreeNode::Level() const {
  Integer n = 0;
  for (TTreeNode* p = FParent; p; p = p->FParent) ++n;
  return n;
}

bool TTreeNode::HasAsParent(const TTreeNode* Value) const {
  if (!Value) return false;
  for (TTreeNode* p = FParent; p; p = p->FParent)
    if (p == Value) return true;
  return false;
}

TTreeNode* TTreeNode::getNextSibling() const {
  auto& s = Siblings();
  Integer i = Index();
  return i + 1 < Integer(s.size()) ? s[i + 1].get() : nullptr;
}

TTreeNode* TTreeNode::getPrevSibling() const {
  auto& s = Siblings();
  Integer i = Index();
  return i > 0 ? s[i - 1].get() : nullptr;
}

// Depth-first order: the first child, else the next sibling of the nearest node on the way up that
// has one. With A holding A1 and A2, and A1 holding X, the step from X climbs to A1 and returns
// A2.
TTreeNode* TTreeNode::GetNext() const {
  if (!FChildren.empty()) return FChildren.front().get();
  for (const TTreeNode* n = this; n; n = n->FParent)
    if (TTreeNode* s = n->getNextSibling()) return s;
  return nullptr;
}

// The reverse of GetNext: the deepest last descendant of the previous sibling, or the parent when
// there is no previous sibling.
TTreeNode* TTreeNode::GetPrev() const {
  TTreeNode* s = getPrevSibling();
  if (!s) return FParent;
  while (!s->FChildren.empty()) s = s->FChildren.back().get();
  return s;
}

// Like GetNext, but enters the children only when this node is expanded. Starting from a node that
// has a row, it gives the node on the next row; Rows is built from this.
TTreeNode* TTreeNode::GetNextVisible() const {
  if (FExpanded && !FChildren.empty()) return FChildren.front().get();
  for (const TTreeNode* n = this; n; n = n->FParent)
    if (TTreeNode* s = n->getNextSibling()) return s;
  return nullptr;
}

TTreeNode* TTreeNode::GetPrevVisible() const {
  TTreeNode* s = getPrevSibling();
  if (!s) return FParent;
  while (s->FExpanded && !s->FChildren.empty()) s = s->FChildren.back().get();
  return s;
}

void TTreeNode::Delete() { FOwner->Delete(this); }

// Takes children from the back, so erasing one moves no others. Each goes through the owner's
// Delete, which handles its subtree, the events and the selection.
void TTreeNode::DeleteChildren() {
  while (!FChildren.empty()) FOwner->Delete(FChildren.back().get());
}

TTreeNodes::TTreeNodes(TCustomTreeView* AOwner) : FView(AOwner) {}

TTreeNodes::~TTreeNodes() {
  // Cut the link to the view before the nodes go, so that nothing reached from their destruction
  // calls back into it.
  FView = nullptr;
  FRoots.clear();
}

std::vector<std::unique_ptr<TTreeNode>>& TTreeNodes::ChildrenOf(TTreeNode* Parent) {
  return Parent ? Parent->FChildren : FRoots;
}

// The add and insert methods all end here. The index is clamped, so one past the end appends. The
// tree owns the new node; the returned pointer stays good until the node is deleted, because a
// growing list moves the unique_ptrs and not the nodes.
TTreeNode* TTreeNodes::InsertAt(TTreeNode* Parent, Integer Index, const String& S, void* Ptr) {
  if (Parent && Parent->FOwner != this) throw EInvalidOperation(u"The node belongs to another tree");
  auto node = std::make_unique<TTreeNode>(this);
  node->FParent = Parent;
  node->FText = S;
  node->FData = Ptr;
  TTreeNode* p = node.get();
  auto& list = ChildrenOf(Parent);
  list.insert(list.begin() + std::clamp<Integer>(Index, 0, Integer(list.size())), std::move(node));
  if (FView) FView->Changed();
  return p;
}

TTreeNode* TTreeNodes::Add(TTreeNode* Sibling, const String& S) { return AddObject(Sibling, S, nullptr); }

// Appends at the end of Sibling's list, not directly after Sibling. A null Sibling means the root
// level.
TTreeNode* TTreeNodes::AddObject(TTreeNode* Sibling, const String& S, void* Ptr) {
  TTreeNode* parent = Sibling ? Sibling->FParent : nullptr;
  return InsertAt(parent, Integer(ChildrenOf(parent).size()), S, Ptr);
}

TTreeNode* TTreeNodes::AddFirst(TTreeNode* Sibling, const String& S) {
  return InsertAt(Sibling ? Sibling->FParent : nullptr, 0, S, nullptr);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* Parent, const String& S) { return AddChildObject(Parent, S, nullptr); }

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* Parent, const String& S, void* Ptr) {
  return InsertAt(Parent, Integer(ChildrenOf(Parent).size()), S, Ptr);
}

TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* Parent, const String& S) { return InsertAt(Parent, 0, S, nullptr); }

TTreeNode* TTreeNodes::Insert(TTreeNode* Sibling, const String& S) {
  if (!Sibling) return InsertAt(nullptr, Integer(FRoots.size()), S, nullptr);
  // The new node takes Sibling's index and pushes it back: before a sibling at 2, the new node
  // lands at 2 and the sibling moves to 3.
  return InsertAt(Sibling->FParent, Sibling->Index(), S, nullptr);
}

// The order matters: children go first, then the view is told while the node is still linked to
// its neighbours, and only then is it erased. A null node or one from another tree is ignored.
void TTreeNodes::Delete(TTreeNode* Node) {
  if (!Node || Node->FOwner != this) return;
  Node->DeleteChildren();
  if (FView) FView->NodeRemoving(Node);
  auto& list = ChildrenOf(Node->FParent);
  // Looked up after the deletion event, since a handler may have changed the list.
  Integer i = Node->Index();
  list.erase(list.begin() + i);
  if (FView) FView->Changed();
}

void TTreeNodes::Clear() {
  while (!FRoots.empty()) Delete(FRoots.back().get());
}

Integer TTreeNodes::Count() const {
  Integer n = 0;
  for (TTreeNode* p = GetFirstNode(); p; p = p->GetNext()) ++n;
  return n;
}

// Walks from the first node each time, so a loop over all indexes costs quadratic time; GetNext is
// the cheaper way through the tree. An index outside the tree throws EListError.
TTreeNode* TTreeNodes::Item(Integer Index) const {
  Integer n = 0;
  if (Index >= 0)
    for (TTreeNode* p = GetFirstNode(); p; p = p->GetNext(), ++n)
      if (n == Index) return p;
  throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
}

void TTreeNodes::BeginUpdate() { ++FUpdateCount; }

void TTreeNodes::EndUpdate() {
  // Calls may nest: only the one that brings the count back to zero refreshes the view. A surplus
  // EndUpdate does nothing, so the count cannot turn negative.
  if (FUpdateCount > 0 && --FUpdateCount == 0 && FView) FView->Changed();
}

// ---- The view ------------------------------------------------------------------------------

TCustomTreeView::TCustomTreeView(TComponent* AOwner)
    : TCustomControl(AOwner), FNodes(std::make_unique<TTreeNodes>(this)) {
  // Paint fills the entire client area itself, which fits csOpaque.
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  FWidth = 121;
  FHeight = 97;
  SetColor(clWindow);
  SetTabStop(true);
}

TCustomTreeView::~TCustomTreeView() {
  // Handlers are dropped before the nodes, so the owner gets no selection or deletion events from
  // a view that is half destroyed.
  OnChange = nullptr;
  OnDeletion = nullptr;
  FSelected = nullptr;
  FNodes.reset();
}

void TCustomTreeView::Changed() {
  // Marked stale even during a batch update, so that a call to Rows in the middle of one still
  // rebuilds from the current nodes. Only the repaint and the scroll bar wait for EndUpdate.
  FRowsValid = false;
  if (FNodes && FNodes->FUpdateCount > 0) return;
  Integer rows = Integer(Rows().size());
  // Rows may have vanished above or below; FTopRow must stay a valid index, or 0 for an empty
  // tree.
  FTopRow = std::clamp(FTopRow, 0, std::max(0, rows - 1));
  Invalidate();
  UpdateScrollBar();
}

// The nodes that have a row, top to bottom, cached until FRowsValid is cleared. The returned
// reference is to the cache itself, so a later rebuild changes what the caller sees and
// invalidates its iterators.
const std::vector<TTreeNode*>& TCustomTreeView::Rows() {
  if (!FRowsValid) {
    FRows.clear();
    for (TTreeNode* n = FNodes ? FNodes->GetFirstNode() : nullptr; n; n = n->GetNextVisible()) FRows.push_back(n);
    FRowsValid = true;
  }
  return FRows;
}

Integer TCustomTreeView::RowOf(const TTreeNode* Node) {
  const auto& rows = Rows();
  auto it = std::find(rows.begin(), rows.end(), Node);
  return it == rows.end() ? -1 : Integer(it - rows.begin());
}

// A node of another tree counts as no selection. Choosing the current node again raises no events,
// and OnChanging may refuse the change before anything is altered.
void TCustomTreeView::SetSelected(TTreeNode* Value) {
  if (Value && Value->TreeView() != this) Value = nullptr;
  if (Value == FSelected) return;
  bool allow = true;
  if (OnChanging) OnChanging(this, Value, allow);
  if (!allow) return;
  FSelected = Value;
  // Opens collapsed ancestors and scrolls, so OnExpanding and OnExpanded may run here, before
  // OnChange.
  if (Value) Value->MakeVisible();
  Invalidate();
  if (OnChange) OnChange(this, Value);
}

// Returns false only when a handler refuses; a node already in the wanted state gives true without
// events. The rows are rebuilt and the selection is moved before OnExpanded or OnCollapsed runs,
// so those handlers see the finished state.
bool TCustomTreeView::ChangeExpanded(TTreeNode* Node, bool Value) {
  if (Node->FExpanded == Value) return true;
  bool allow = true;
  if (Value) {
    if (OnExpanding) OnExpanding(this, Node, allow);
  } else if (OnCollapsing) {
    OnCollapsing(this, Node, allow);
  }
  if (!allow) return false;
  Node->FExpanded = Value;
  Changed();
  // A selection hidden by the collapse moves to the collapsed node.
  if (!Value && FSelected && FSelected->HasAsParent(Node)) SetSelected(Node);
  if (Value) {
    if (OnExpanded) OnExpanded(this, Node);
  } else if (OnCollapsed) {
    OnCollapsed(this, Node);
  }
  return true;
}

// Called by TTreeNodes::Delete while the node is still linked, so OnDeletion can read it and its
// siblings can be found. Its children are already gone by then.
void TCustomTreeView::NodeRemoving(TTreeNode* Node) {
  if (OnDeletion) OnDeletion(this, Node);
  FRowsValid = false;
  if (FSelected == Node) {
    // The selection goes to a neighbour, as the user would see it move.
    TTreeNode* next = Node->getNextSibling();
    if (!next) next = Node->getPrevSibling();
    if (!next) next = Node->FParent;
    // Set directly and not through SetSelected: OnChanging could refuse, which would leave
    // FSelected pointing at a node about to be destroyed. Of A, B, C with B selected, deleting B
    // selects C; deleting C after that selects A.
    FSelected = nullptr;
    if (next) {
      FSelected = next;
      Invalidate();
    }
    if (OnChange) OnChange(this, FSelected);
  }
}

void TCustomTreeView::SetImages(TCustomImageList* Value) {
  if (SetComponentReference(this, FImages, Value)) Invalidate();
}

void TCustomTreeView::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // Forgets an image list that is being destroyed, so that RowHeight and Paint do not use a
  // dangling pointer.
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

void TCustomTreeView::CMFontChanged(TMessage& Message) {
  TCustomControl::CMFontChanged(Message);
  Invalidate();
  // The font sets the row height, and with it how many rows make up a page.
  UpdateScrollBar();
}

void TCustomTreeView::CMBiDiModeChanged(TMessage& Message) {
  TCustomControl::CMBiDiModeChanged(Message);
  Invalidate();
}

void TCustomTreeView::SetShowButtons(bool Value) {
  FShowButtons = Value;
  Invalidate();
}
void TCustomTreeView::SetShowLines(bool Value) {
  FShowLines = Value;
  Invalidate();
}
void TCustomTreeView::SetShowRoot(bool Value) {
  FShowRoot = Value;
  Invalidate();
}
void TCustomTreeView::SetHideSelection(bool Value) {
  FHideSelection = Value;
  Invalidate();
}
void TCustomTreeView::SetRowSelect(bool Value) {
  FRowSelect = Value;
  Invalidate();
}
void TCustomTreeView::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // The border is a window style applied in CreateParams, so an existing window has to be created
  // again to show it.
  if (HandleAllocated()) RecreateWnd();
}
void TCustomTreeView::SetIndent(Integer Value) {
  FIndent = std::max(4, Value);
  Invalidate();
}

void TCustomTreeView::FullExpand() {
  // Without the batch each node would rebuild the rows and repaint. The expand and collapse events
  // still run for each node that changes.
  FNodes->BeginUpdate();
  for (auto& r : FNodes->FRoots) r->Expand(true);
  FNodes->EndUpdate();
}

void TCustomTreeView::FullCollapse() {
  FNodes->BeginUpdate();
  for (auto& r : FNodes->FRoots) r->Collapse(true);
  FNodes->EndUpdate();
}

TTreeNode* TCustomTreeView::TopItem() const {
  // Rows may have to refill its cache, which this const method could not do otherwise.
  auto* self = const_cast<TCustomTreeView*>(this);
  const auto& rows = self->Rows();
  // During a batch update FTopRow has not been clamped yet and can lie past the last row.
  return FTopRow < Integer(rows.size()) ? rows[FTopRow] : nullptr;
}

void TCustomTreeView::SetTopItem(TTreeNode* Value) {
  if (!Value || Value->TreeView() != this) return;
  Value->MakeVisible();
  Integer row = RowOf(Value);
  if (row >= 0) FTopRow = row;
  Invalidate();
  UpdateScrollBar();
}

// The taller of text plus 4 and image plus 2, but at least 16 pixels. A 13 pixel font with 16
// pixel images gives max(17, 18) = 18.
Integer TCustomTreeView::RowHeight() {
  Integer h = TextHeightOf(Font()) + 4;
  if (FImages) h = std::max(h, FImages->Height() + 2);
  return std::max(h, 16);
}

// Counts whole rows only, and gives 0 when the window is lower than one row; callers that need a
// page of at least one row apply their own minimum.
Integer TCustomTreeView::VisibleRowCount() { return std::max(0, ClientHeight() / RowHeight()); }

void TCustomTreeView::MakeRowVisible(Integer Row) {
  if (Row < 0) return;
  Integer visible = std::max(1, VisibleRowCount());
  if (Row < FTopRow) FTopRow = Row;
  else if (Row >= FTopRow + visible) FTopRow = Row - visible + 1;
  Invalidate();
  UpdateScrollBar();
}

void TCustomTreeView::UpdateScrollBar() {
  // Without a window there is no bar to set; CreateWnd calls this again once there is one. A batch
  // update catches up through Changed.
  if (!HandleAllocated() || !FNodes || FNodes->FUpdateCount > 0) return;
  SetRowScrollBar(Handle(), Integer(Rows().size()), VisibleRowCount(), FTopRow);
}

void TCustomTreeView::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  if (FBorderStyle == bsSingle) Params.Style |= WS_BORDER;
}

void TCustomTreeView::CreateWnd() {
  TCustomControl::CreateWnd();
  UpdateScrollBar();
}

void TCustomTreeView::Resize() {
  TCustomControl::Resize();
  UpdateScrollBar();
}

void TCustomTreeView::WMScroll(TMessage& Message) {
  const Integer old = FTopRow;
  if (!RowScrollMessage(Handle(), Message, FTopRow, std::max(1, VisibleRowCount()), Integer(Rows().size()))) {
    TCustomControl::WMScroll(Message);
    return;
  }
  // RowScrollMessage has written the new position into FTopRow; dragging the thumb within the same
  // row needs no repaint.
  if (FTopRow != old) Invalidate();
}

// Left edge, before mirroring, of the column that holds a node's button and lines; its image or
// text starts one FIndent further on. With FIndent 19 and a root column, a root starts at 2 and
// its child at 21. Without one, a root starts at -17, which puts its content at 2.
Integer TCustomTreeView::SlotStart(const TTreeNode* Node) const {
  Integer depth = Node->Level() + (FShowRoot && (FShowButtons || FShowLines) ? 1 : 0);
  return 2 + (depth - 1) * FIndent;
}

// Layout is computed left to right and flipped here at the end. In a client width of 200, the span
// 10..30 becomes 170..190. Mirror a rectangle once only, as a second pass turns it back.
TRect TCustomTreeView::Mirror(TRect R) {
  if (!UseRightToLeftAlignment()) return R;
  Integer w = ClientWidth();
  return TRect(w - R.Right, R.Top, w - R.Left, R.Bottom);
}

// Empty when the node shows no button, is hidden or lies above the top row. Paint and MouseDown
// both use it, so the drawn box and the clickable one stay together.
TRect TCustomTreeView::ButtonRect(const TTreeNode* Node) {
  if (!Node || !FShowButtons || !Node->HasChildren()) return TRect();
  if (!FShowRoot && !Node->FParent) return TRect();
  Integer row = RowOf(Node);
  if (row < FTopRow) return TRect();
  Integer h = RowHeight();
  Integer top = (row - FTopRow) * h;
  Integer cx = SlotStart(Node) + FIndent / 2, cy = top + h / 2;
  // The right and bottom edges are exclusive, so this is a 9 by 9 box with cx, cy as its middle
  // pixel.
  return Mirror(TRect(cx - 4, cy - 4, cx + 5, cy + 5));
}

TRect TCustomTreeView::TextRect(const TTreeNode* Node, Integer Row) {
  Integer h = RowHeight();
  Integer top = (Row - FTopRow) * h;
  Integer x = SlotStart(Node) + FIndent;
  if (FImages) x += FImages->Width() + 3;
  TSize size = ScreenTextExtent(Font(), Node->FText);
  // The 6 extra pixels are the margin of 3 on either side that Paint takes off again before
  // drawing the text.
  return Mirror(TRect(x, top, x + size.cx + 6, top + h));
}

TTreeNode* TCustomTreeView::GetNodeAt(Integer X, Integer Y) {
  // Needed because integer division rounds toward zero: Y = -5 would otherwise give the top row.
  if (Y < 0) return nullptr;
  Integer row = FTopRow + Y / RowHeight();
  const auto& rows = Rows();
  if (row >= Integer(rows.size()) || X < 0 || X >= ClientWidth()) return nullptr;
  return rows[row];
}

// ---- Painting ------------------------------------------------------------------------------

void TCustomTreeView::Paint() {
  TCanvas* c = Canvas();
  TRect client = ClientRect();
  HDC dc = c->Handle();
  c->Font()->Assign(Font());
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(client);
  c->TextHeight(u"W");  // selects the canvas font into the DC for the DrawText calls below
  const bool reading = UseRightToLeftReading();
  const Integer h = RowHeight();
  const auto& rows = Rows();
  // An unfocused tree still shows its selection unless FHideSelection is set.
  const bool showSel = Focused() || !FHideSelection;
  // Draws a line one pixel thick as a filled rectangle. Both end points are included, hence the +
  // 1, and they may be given in either order.
  auto line = [&](Integer x1, Integer y1, Integer x2, Integer y2) {
    TRect r = Mirror(TRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1));
    c->Brush()->SetColor(clBtnShadow);
    c->FillRect(r);
  };
  for (Integer row = FTopRow; row < Integer(rows.size()); ++row) {
    Integer top = (row - FTopRow) * h;
    if (top >= client.Bottom) break;
    TTreeNode* node = rows[row];
    Integer slot = SlotStart(node);
    Integer cy = top + h / 2;
    // Roots have a column of their own only with FShowRoot and either buttons or lines, the same
    // condition as in SlotStart.
    bool hasSlot = node->FParent || (FShowRoot && (FShowButtons || FShowLines));
    if (FShowLines && hasSlot) {
      Integer cx = slot + FIndent / 2;
      // Down from the row above to this node, on to its next sibling, across to the text.
      bool first = !node->getPrevSibling() && !node->FParent;
      // The first root has nothing above it, so its line starts at the middle; a node without a
      // next sibling ends there.
      line(cx, first ? cy : top, cx, node->getNextSibling() ? top + h - 1 : cy);
      line(cx, cy, slot + FIndent - 2, cy);
      // The lines of the ancestors that have siblings still to come.
      Integer ax = cx;
      for (TTreeNode* a = node->FParent; a; a = a->FParent) {
        ax -= FIndent;
        // Each step outward moves one FIndent left. Roots are skipped without FShowRoot, as they
        // have no column to draw in.
        if (a->getNextSibling() && (a->FParent || FShowRoot)) line(ax, top, ax, top + h - 1);
      }
    }
    // Painted after the lines, so that the filled box covers the part running beneath it.
    TRect btn = ButtonRect(node);
    if (!btn.IsEmpty()) {
      c->Brush()->SetColor(Color());
      c->FillRect(btn);
      c->Brush()->SetColor(clBtnShadow);
      c->FrameRect(btn);
      c->Brush()->SetColor(clWindowText);
      Integer mx = (btn.Left + btn.Right) / 2, my = (btn.Top + btn.Bottom) / 2;
      c->FillRect(TRect(btn.Left + 2, my, btn.Right - 2, my + 1));
      // The vertical stroke turns the minus into a plus, marking a node that can be opened.
      if (!node->FExpanded) c->FillRect(TRect(mx, btn.Top + 2, mx + 1, btn.Bottom - 2));
    }
    Integer x = slot + FIndent;
    bool selected = node == FSelected && showSel;
    if (FImages) {
      // A negative FSelectedIndex means the node keeps its normal image when selected.
      Integer index = selected && node->FSelectedIndex >= 0 ? node->FSelectedIndex : node->FImageIndex;
      if (index >= 0 && index < FImages->Count()) {
        // Only Left and Top are used, so the bottom can stay 0. Right is needed because mirroring
        // turns it into the left edge.
        TRect ir = Mirror(TRect(x, top + (h - FImages->Height()) / 2, x + FImages->Width(), 0));
        FImages->Draw(c, ir.Left, ir.Top, index, Enabled());
      }
    }
    TRect tr = TextRect(node, row);
    if (FRowSelect && selected) tr = TRect(client.Left, top, client.Right, top + h);
    if (selected) {
      c->Brush()->SetColor(Focused() ? clHighlight : clBtnFace);
      c->FillRect(tr);
    }
    // Lets the background or the highlight painted before show through between the letters.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(selected ? (Focused() ? clHighlightText : clBtnText)
                                         : (Enabled() ? Font()->Color() : clGrayText)));
    // Computed afresh because tr may have been widened to the full row; the text keeps its place
    // in either case.
    TRect text = TextRect(node, row);
    text.Left += 3;
    text.Right -= 3;
    // DT_NOPREFIX shows an ampersand in the text as it is instead of underlining the next
    // character.
    UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP | (reading ? DT_RTLREADING : 0) |
                 (UseRightToLeftAlignment() ? DT_RIGHT : DT_LEFT);
    DrawText(dc, node->FText.c_str(), Integer(node->FText.size()), &text, flags);
    if (node == FSelected && Focused()) c->DrawFocusRect(tr);
  }
}

// ---- Input ---------------------------------------------------------------------------------

void TCustomTreeView::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (CanFocus() && !Focused()) SetFocus();
  if (Button == mbLeft || Button == mbRight) {
    if (TTreeNode* node = GetNodeAt(X, Y)) {
      // The button with a little room around it, as a finger misses by a pixel or two.
      TRect btn = ButtonRect(node);
      // Two pixels on each side make the 9 pixel box a 13 pixel target.
      bool onButton = !btn.IsEmpty() && X >= btn.Left - 2 && X < btn.Right + 2 && Y >= btn.Top - 2 && Y < btn.Bottom + 2;
      // Only the left button toggles; a right click on the box selects the node like a click
      // elsewhere in its row.
      if (Button == mbLeft && onButton) node->SetExpanded(!node->FExpanded);
      else SetSelected(node);
    }
  }
  // Comes last, so that the inherited handling sees the selection already moved.
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomTreeView::DblClick() {
  TCustomControl::DblClick();
  if (FSelected && FSelected->HasChildren()) FSelected->SetExpanded(!FSelected->FExpanded);
}

void TCustomTreeView::KeyDown(Word& Key, TShiftState Shift) {
  // Runs first, so a handler can move the selection or clear Key; a cleared Key matches none of
  // the cases below and returns.
  TCustomControl::KeyDown(Key, Shift);
  const auto& rows = Rows();
  if (rows.empty()) return;
  TTreeNode* cur = FSelected;
  // One row less than fits, so that a row of the old page stays in sight.
  Integer page = std::max(1, VisibleRowCount() - 1);
  // With nothing selected the row is -1, which makes the down arrow select row 0.
  Integer row = cur ? RowOf(cur) : -1;
  // Clamps to the existing rows, so moving past either end stops at the first or last row. It
  // needs at least one row, which the check above ensures.
  auto go = [&](Integer r) { SetSelected(Rows()[std::clamp<Integer>(r, 0, Integer(Rows().size()) - 1)]); };
  // In a mirrored tree the arrow that points at the children is the left one.
  Word inward = UseRightToLeftAlignment() ? VK_LEFT : VK_RIGHT;
  Word outward = UseRightToLeftAlignment() ? VK_RIGHT : VK_LEFT;
  if (Key == VK_UP) go(row < 0 ? 0 : row - 1);
  else if (Key == VK_DOWN) go(row + 1);
  else if (Key == VK_HOME) go(0);
  else if (Key == VK_END) go(Integer(rows.size()) - 1);
  else if (Key == VK_PRIOR) go(row - page);
  else if (Key == VK_NEXT) go(row + page);
  else if (Key == inward && cur) {
    // The first press opens a closed node, the next one enters its first child.
    if (cur->HasChildren() && !cur->FExpanded) cur->SetExpanded(true);
    else if (TTreeNode* c = cur->GetFirstChild()) SetSelected(c);
  } else if (Key == outward && cur) {
    // The opposite: an open node closes first, and a closed one passes the selection to its
    // parent.
    if (cur->FExpanded) cur->SetExpanded(false);
    else if (cur->FParent) SetSelected(cur->FParent);
  } else if (Key == VK_ADD && cur) {
    cur->SetExpanded(true);
  } else if (Key == VK_SUBTRACT && cur) {
    cur->SetExpanded(false);
  } else {
    return;
  }
  // Marks the key as used up; keys not handled here keep their value.
  Key = 0;
}

bool TCustomTreeView::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  Integer rows = Integer(Rows().size());
  // A wheel step of 120 scrolls three rows, so a delta of 240 moves FTopRow up by 6. The upper
  // limit keeps the last page filled.
  FTopRow = std::clamp(FTopRow - (WheelDelta / 120) * 3, 0, std::max(0, rows - std::max(1, VisibleRowCount())));
  Invalidate();
  UpdateScrollBar();
  return true;
}

void TCustomTreeView::WMGetDlgCode(TMessage& Message) {
  TCustomControl::WMGetDlgCode(Message);
  // Asks for the arrow keys, which a dialog would otherwise use to move the focus between
  // controls. The inherited flags are kept.
  Message.Result |= DLGC_WANTARROWS;
}
