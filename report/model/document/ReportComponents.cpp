/*
 * Builds and maintains the tree of report objects. An object holds its children in FObjects, and
 * SetParent, the usual way to change a parent, moves the object between lists, passes the parent's
 * font on and keeps the name indexes above it current. Look-ups and naming walk that tree in
 * pre-order or use an index where one was asked for. Saving, loading and copying all go through
 * the XML serializer, and a load empties the object first. Dialog controls repeat each change of
 * place, font and visibility on a real window control, while the difference texts describe an
 * object by what sets it apart from a reference object.
 */
#include "report/model/document/ReportComponents.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/graphics/Colors.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/window/Messages.h"
#include "report/model/document/Bands.h"
#include "report/model/document/DataSets.h"
#include "report/model/document/DialogForms.h"
#include "report/model/document/DialogPage.h"
#include "report/model/base/DialogWindow.h"
#include "report/model/document/LibraryStartup.h"
#include "report/model/document/MemoViews.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportPages.h"
#include "report/model/document/ReportRegistries.h"
#include "report/model/document/ReportUtils.h"
#include "report/model/base/StringTable.h"
#include "report/model/document/Views.h"
#include "report/model/base/XmlDocument.h"
#include "report/model/document/XmlSerializer.h"

TESSOR_IMPLEMENT_CLASS(TfrxComponent, TComponent)
TESSOR_IMPLEMENT_CLASS(TfrxReportComponent, TfrxComponent)
TESSOR_IMPLEMENT_CLASS(TfrxDialogComponent, TfrxReportComponent)
TESSOR_IMPLEMENT_CLASS(TfrxDialogControl, TfrxReportComponent)

PTypeInfo ComponentNameTypeInfo() {
  // Built on the first call and kept until the program ends, so the pointer handed out stays valid
  // for the property registration that stores it.
  static const TTypeInfo info = [] {
    TTypeInfo t;
    t.Name = u"TComponentName";
    t.Kind = tkUString;
    return t;
  }();
  return &info;
}

namespace {

// The platform owner of a new report object: the report of a report-object owner.
TComponent* PlatformOwner(TComponent* AOwner) {
  // An owner that is itself in no report gives nullptr here, so the new object has no platform
  // owner. Its parent then has to free it, which the destructor of TfrxComponent does for
  // ownerless children.
  if (auto* c = dynamic_cast<TfrxComponent*>(AOwner)) return c->Report();
  return AOwner;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TfrxComponent

// Names are keyed in lower case letter by letter, which makes two keys equal exactly when
// AnsiSameText finds the names equal. Names may repeat (a descendant of the platform's
// component may store one without the checks).
struct TfrxComponent::TNameIndex {
  std::unordered_multimap<String, TfrxComponent*> Names;

  void Add(TfrxComponent* C, const String& Name) {
    // Unnamed objects are left out, so an empty name can't be looked up in the index; FindObject
    // walks the tree for it.
    if (!Name.empty()) Names.emplace(AnsiLowerCase(Name), C);
  }

  void Remove(TfrxComponent* C, const String& Name) {
    if (Name.empty()) return;
    auto [first, last] = Names.equal_range(AnsiLowerCase(Name));
    // Objects may share a key: "Memo1" and "memo1" both lie under "memo1". Only the entry of this
    // very object may go, or the other one could no longer be found.
    for (auto it = first; it != last; ++it)
      if (it->second == C) {
        Names.erase(it);
        return;
      }
  }
};

TfrxComponent::TfrxComponent(TComponent* AOwner)
    : TComponent(PlatformOwner(AOwner)) {
  FComponentStyle = TfrxComponentStyle{csPreviewVisible};
  FFont.SetPixelsPerInch(96);
  FFont.SetName(u"Arial");
  FFont.SetSize(10);
  FFont.SetColor(clBlack);
  FFont.SetCharset(DEFAULT_CHARSET);
  // Hooked up after the defaults are set, so that they do not run HandleFontChange.
  // SetParentFont(true) then marks the font as the parent's before SetParent, if there is a
  // parent, copies that parent's font. Calls made here reach the versions of this class, not the
  // overrides of descendants.
  FFont.OnChange = [this](TObject*) { HandleFontChange(); };
  FVisible = true;
  SetParentFont(true);
  if (auto* parent = dynamic_cast<TfrxComponent*>(AOwner)) SetParent(parent);
}

TfrxComponent::~TfrxComponent() {
  // Leaving the parent comes first, while the children are still in place: the indexes above then
  // drop the names of the whole subtree in one walk, and none keeps a pointer to an object about
  // to be freed.
  SetParent(nullptr);
  Clear();
  // Children kept by Clear come from an ancestor report: they no longer have this parent. Those
  // without an owner would be lost, so they go with it.
  while (FObjects.Count() > 0) {
    TfrxComponent* c = FObjects.Items(FObjects.Count() - 1);
    FObjects.Delete(FObjects.Count() - 1);
    // The child has already left the list, so the pointer is cleared directly instead of through
    // SetParent. An owned child lives on without a parent until its owner frees it.
    c->FParent = nullptr;
    if (!c->Owner()) TObject::Free(c);
  }
  // The handler holds a pointer to this object, and the font outlives the destructor body, so it
  // must not be able to call back any more.
  FFont.OnChange = nullptr;
}

// The text CreateUniqueName puts its numbers after. With the suffix "Control", a class called
// TfrxEditControl would give "Edit" and its first object "Edit1".
String TfrxComponent::BaseName() const {
  // Worked out on use: while the constructors run the object does not know its final class.
  return RemoveFirst(RemoveFirst(ClassName(), u"Tfrx"), FBaseNameSuffix);
}

TfrxComponent* TfrxComponent::DesignCreate(TClass AClass, TComponent* AOwner, Word) {
  // The static_cast below checks nothing itself, so a null or foreign class has to be refused
  // here. The designing flag is set only after construction, which leaves the constructors free of
  // the move and size restrictions.
  if (!AClass || !AClass->InheritsFrom(TfrxComponent::StaticClass()))
    throw EInvalidCast(u"Invalid class typecast");
  auto* c = static_cast<TfrxComponent*>(CreateObject(AClass, AOwner));
  c->FIsDesigning = true;
  return c;
}

// The order matters: IndexSubtree climbs from FParent, so the names are taken out while the old
// parent is still set and put in once the new one is. The loop starts at Value itself, which also
// refuses making an object its own parent, and it throws before anything has changed.
void TfrxComponent::SetParent(TfrxComponent* Value) {
  if (Value == FParent) return;
  // A tree never holds an object below itself.
  for (TfrxComponent* p = Value; p; p = p->FParent)
    if (p == this) throw EInvalidOperation(u"Cannot make an object a child of itself");
  if (FParent) {
    IndexSubtree(false);
    FParent->FObjects.Remove(this);
  }
  if (Value) Value->FObjects.Add(this);
  FParent = Value;
  if (Value) {
    IndexSubtree(true);
    // Setting the flag to its present value looks idle but is not: an object that follows its
    // parent's font takes the font of the new parent here, while one with its own font keeps it.
    SetParentFont(FParentFont);
  }
}

// Gives this object an index of all names below it, its own name not included. A second call does
// nothing, because from then on IndexSubtree and NameChanged keep the index right. The list from
// AllObjects is only borrowed and is emptied so that it holds no old pointers.
void TfrxComponent::KeepNameIndex() {
  if (FNameIndex) return;
  FNameIndex = std::make_unique<TNameIndex>();
  TListOf<TfrxComponent>* all = AllObjects();
  for (Integer i = 0; i < all->Count(); ++i) FNameIndex->Add(all->Items(i), all->Items(i)->Name());
  all->Clear();
}

// Adds or removes this object and everything below it in each index found above it. It needs
// FParent set. Without an index above, it returns before walking the subtree, which keeps moving
// objects cheap in trees that have none.
void TfrxComponent::IndexSubtree(bool Add) {
  std::vector<TNameIndex*> indexes;
  for (TfrxComponent* p = FParent; p; p = p->FParent)
    if (p->FNameIndex) indexes.push_back(p->FNameIndex.get());
  if (indexes.empty()) return;
  // Pre-order without recursion, this object first.
  std::vector<TfrxComponent*> pending{this};
  while (!pending.empty()) {
    TfrxComponent* c = pending.back();
    pending.pop_back();
    for (TNameIndex* index : indexes) {
      if (Add)
        index->Add(c, c->Name());
      else
        index->Remove(c, c->Name());
    }
    // Pushed from last to first, so that the first child is the next one taken from the back.
    for (Integer i = c->FObjects.Count(); i-- > 0;) pending.push_back(c->FObjects.Items(i));
  }
}

void TfrxComponent::NameChanged(const String& OldName) {
  TComponent::NameChanged(OldName);
  // Starts at the parent, since an object's own index does not list the object itself. The old
  // name is needed to find the entry, because Name() already answers the new one.
  for (TfrxComponent* p = FParent; p; p = p->FParent)
    if (p->FNameIndex) {
      p->FNameIndex->Remove(this, OldName);
      p->FNameIndex->Add(this, Name());
    }
}

void TfrxComponent::SetLeft(Extended Value) {
  // While designing, a position the restrictions protect stays as it is, without an error. Callers
  // that need the resulting value must read it back, as the dialog controls do. The other three
  // setters work alike, width and height with rfDontSize.
  if (!(IsDesigning() && FRestrictions.Contains(rfDontMove))) FLeft = Value;
}

void TfrxComponent::SetTop(Extended Value) {
  if (!(IsDesigning() && FRestrictions.Contains(rfDontMove))) FTop = Value;
}

void TfrxComponent::SetWidth(Extended Value) {
  if (!(IsDesigning() && FRestrictions.Contains(rfDontSize))) FWidth = Value;
}

void TfrxComponent::SetHeight(Extended Value) {
  if (!(IsDesigning() && FRestrictions.Contains(rfDontSize))) FHeight = Value;
}

void TfrxComponent::SetFont(TFont* Value) {
  FFont.Assign(Value);
  FParentFont = false;
}

void TfrxComponent::SetParentFont(bool Value) {
  // SetFont turns FParentFont off, so the flag must be written after the copy. With true and a
  // parent, it goes to false inside SetFont and ends as true on the next line.
  if (Value && FParent) SetFont(FParent->Font());
  FParentFont = Value;
}

void TfrxComponent::SetVisible(bool Value) { FVisible = Value; }

void TfrxComponent::HandleFontChange() {
  // A direct change to the font makes it the object's own. Children that follow their parent then
  // copy it again, and as their fonts change in turn, the new font travels down until it meets
  // objects with a font of their own.
  FParentFont = false;
  for (Integer i = 0; i < FObjects.Count(); ++i) {
    TfrxComponent* c = FObjects.Items(i);
    if (c->ParentFont()) c->SetParentFont(true);
  }
}

TListOf<TfrxComponent>* TfrxComponent::GetContainerObjects() { return &FObjects; }

String TfrxComponent::GetDescription() const { return ClassName(); }

// The search begins at the object itself, so a page answers itself. Report works the same way, and
// both give nullptr for an object whose chain of parents has no such object.
TfrxPage* TfrxComponent::Page() const {
  for (const TfrxComponent* c = this; c; c = c->FParent)
    if (c->Is<TfrxPage>()) return static_cast<TfrxPage*>(const_cast<TfrxComponent*>(c));
  return nullptr;
}

TfrxReport* TfrxComponent::Report() const {
  for (const TfrxComponent* c = this; c; c = c->FParent)
    if (c->Is<TfrxReport>()) return static_cast<TfrxReport*>(const_cast<TfrxComponent*>(c));
  return nullptr;
}

bool TfrxComponent::IsAncestor() const {
  return ComponentState().Contains(csAncestor) || FAncestor;
}

bool TfrxComponent::IsLoading() const {
  return FIsLoading || ComponentState().Contains(csLoading);
}

Extended TfrxComponent::AbsLeft() const {
  // Adds up the positions of the parents but stops below a dialog page, whose own place does not
  // count. An object at 10 in a parent at 5 stands at 15; directly on a dialog page it stands at
  // 10.
  if (FParent && !FParent->Is<TfrxDialogPage>()) return FLeft + FParent->AbsLeft();
  return FLeft;
}

Extended TfrxComponent::AbsTop() const {
  if (FParent && !FParent->Is<TfrxDialogPage>()) return FTop + FParent->AbsTop();
  return FTop;
}

void TfrxComponent::SetBounds(Extended ALeft, Extended ATop, Extended AWidth, Extended AHeight) {
  SetLeft(ALeft);
  SetTop(ATop);
  SetWidth(AWidth);
  SetHeight(AHeight);
}

// Lists everything below this object in pre-order, without the object itself: A holding B,
// followed by D, gives A, B, D. The list belongs to the object and is refilled by each call, so
// don't keep it across another call or a change of the tree.
TListOf<TfrxComponent>* TfrxComponent::AllObjects() {
  // Made on first use: most objects (the many of a prepared page) are never asked.
  if (!FAllObjects) FAllObjects = std::make_unique<TListOf<TfrxComponent>>();
  FAllObjects->Clear();
  // Pre-order without recursion, so a deep tree cannot exhaust the stack.
  std::vector<std::pair<const TfrxComponent*, Integer>> stack{{this, 0}};
  while (!stack.empty()) {
    auto& [node, index] = stack.back();
    if (index >= node->FObjects.Count()) {
      stack.pop_back();
      continue;
    }
    // The position must move on before the push: push_back may move the vector's storage, after
    // which node and index refer to memory that is gone.
    TfrxComponent* c = node->FObjects.Items(index++);
    FAllObjects->Add(c);
    stack.push_back({c, 0});
  }
  return FAllObjects.get();
}

// Finds the first object below this one with that name, ignoring letter case; the object's own
// name is not compared. With an index, no entry or a single one settles the matter at once, and
// only a repeated name needs the walk to decide which comes first.
TfrxComponent* TfrxComponent::FindObject(const String& AName) {
  if (FNameIndex && !AName.empty()) {
    auto [first, last] = FNameIndex->Names.equal_range(AnsiLowerCase(AName));
    if (first == last) return nullptr;
    if (std::next(first) == last) return first->second;
    // Several of that name: the first in the order of AllObjects, as the walk below finds.
  }
  // The order of AllObjects, without filling the list.
  std::vector<std::pair<const TfrxComponent*, Integer>> stack{{this, 0}};
  while (!stack.empty()) {
    auto& [node, index] = stack.back();
    if (index >= node->FObjects.Count()) {
      stack.pop_back();
      continue;
    }
    TfrxComponent* c = node->FObjects.Items(index++);
    if (AnsiSameText(c->Name(), AName)) return c;
    if (c->FObjects.Count() > 0) stack.push_back({c, 0});
  }
  return nullptr;
}

void TfrxComponent::SetName(const String& Value) {
  // Names that differ only in letter case count as equal, so such a change leaves the old
  // spelling. The checks below apply inside a report and to a non-empty name: it must be free in
  // the whole report, and an inherited object may not be renamed, as its name links it to its
  // counterpart in the template.
  if (AnsiSameText(Value, Name())) return;
  TfrxReport* report = Report();
  if (!Value.empty() && report) {
    TfrxComponent* c = report->FindObject(Value);
    if (c && c != this) throw EDuplicateName(ResourceTable()->Get(u"prDupl"));
    if (IsAncestor())
      throw Exception(Format(ResourceTable()->Get(u"clCantRen"), {Name()}));
  }
  TComponent::SetName(Value);
}

// Takes the lowest free number from 1 upwards, so with Memo1 and Memo3 present the next is Memo2.
// Names are compared within the report, or below the parent when there is no report. The name of
// the scope object is checked separately, since neither the index nor AllObjects includes it.
void TfrxComponent::CreateUniqueName() {
  TfrxComponent* scope = Report();
  if (!scope) scope = FParent;
  if (!scope) throw EInvalidOperation(u"An object needs a report or a parent to be named");
  const String base = BaseName();
  if (scope->FNameIndex) {
    // The names of the report's objects are at hand: each candidate is one look-up.
    for (Int64 i = 1;; ++i) {
      String candidate = base + IntToStr(i);
      if (!scope->FNameIndex->Names.contains(AnsiLowerCase(candidate)) &&
          !AnsiSameText(candidate, scope->Name())) {
        SetName(candidate);
        return;
      }
    }
  }
  // Without an index the names are gathered once into a sorted list, so that each candidate costs
  // a binary search instead of a walk through the tree.
  TStringList names;
  names.SetSorted(true);
  names.SetDuplicates(dupIgnore);
  TListOf<TfrxComponent>* all = scope->AllObjects();
  for (Integer i = 0; i < all->Count(); ++i) names.Add(all->Items(i)->Name());
  names.Add(scope->Name());
  Integer dummy = 0;
  for (Int64 i = 1;; ++i) {
    String candidate = base + IntToStr(i);
    if (!names.Find(candidate, dummy)) {
      SetName(candidate);
      return;
    }
  }
}

void TfrxComponent::Clear() {
  Integer i = 0;
  while (i < FObjects.Count()) {
    TfrxComponent* c = FObjects.Items(i);
    // A child that comes from an ancestor stays and is only emptied in the same way; the others
    // are freed. The position moves on only past a kept child, because a freed one leaves its
    // place to the next.
    if (c->ComponentState().Contains(csAncestor)) {
      c->Clear();
      ++i;
    } else {
      TObject::Free(c);
      // Freeing leaves the list; a child that stayed is taken out here.
      if (i < FObjects.Count() && FObjects.Items(i) == c) FObjects.Delete(i);
    }
  }
}

void TfrxComponent::GetChildren(const TGetChildProc& Proc, TComponent*) {
  // A report with StoreInDFM off hands no children to the form writer, so the form description
  // carries none of its pages.
  if (auto* r = dynamic_cast<TfrxReport*>(this); r && !r->StoreInDFM()) return;
  for (Integer i = 0; i < FObjects.Count(); ++i) Proc(FObjects.Items(i));
}

void TfrxComponent::SaveToStream(TStream* Stream, bool SaveChildren, bool SaveDefaultValues,
                                 bool Streaming) {
  TfrxXMLSerializer serializer(Stream);
  serializer.SetOwner(Report());
  serializer.SetSerializeDefaultValues(SaveDefaultValues);
  // Only a report can have a template copy. Through this hook the serializer finds the counterpart
  // of an object by name; for a report without a template, DoGetAncestor supplies none.
  if (auto* r = dynamic_cast<TfrxReport*>(this))
    serializer.OnGetAncestor = [r](const String& Name, TPersistent*& Ancestor) {
      r->DoGetAncestor(Name, Ancestor);
    };
  serializer.WriteRootComponent(this, SaveChildren, nullptr, Streaming);
}

void TfrxComponent::LoadFromStream(TStream* Stream) {
  // The old children go before anything is read, so a load that fails does not bring them back.
  Clear();
  TfrxReport* report = Report();
  TfrxXMLSerializer serializer(Stream);
  serializer.SetOwner(report);
  // The report knows the serializer of the load in progress.
  TfrxXMLSerializer* const outerSerializer = report ? report->XMLSerializer() : nullptr;
  if (report) report->SetXMLSerializer(&serializer);
  // Runs on failure too. The serializer is a local object, so the report must not keep its address
  // after this method; when loads are nested, the outer one's serializer becomes current again.
  TScopeExit publish([&] {
    if (report) report->SetXMLSerializer(outerSerializer);
  });
  TReportLoadLock lock(report && report->EngineOptions()->EnableThreadSafe());
  try {
    serializer.ReadRootComponent(this, nullptr);
  } catch (...) {
    // What was recorded before the failure is kept too.
    if (report) report->Errors()->AddStrings(serializer.Errors());
    throw;
  }
  if (report) report->Errors()->AddStrings(serializer.Errors());
}

// Copies through a stream. Default values are written as well, because otherwise a property at its
// default in the source would leave a different value standing in the target. The source's
// children are not copied, yet the target still loses its own, since LoadFromStream clears it. A
// source that is no report object is ignored.
void TfrxComponent::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TfrxComponent*>(Source);
  if (!src) return;
  TMemoryStream ms;
  src->SaveToStream(&ms, false, true, false);
  ms.SetPosition(0);
  LoadFromStream(&ms);
}

void TfrxComponent::AssignAll(TfrxComponent* Source, bool Streaming) {
  TMemoryStream ms;
  Source->SaveToStream(&ms, true, true, Streaming);
  // Saving leaves the position at the end of the stream; loading has to begin at the start.
  ms.SetPosition(0);
  LoadFromStream(&ms);
}

// With the process-wide list, or outside a report, both the object and the name are passed to the
// search. With the report's own list only DSName counts, and a name that is not listed gives
// nullptr.
TfrxDataSet* TfrxComponent::FindDataSet(TfrxDataSet* DataSet, const String& DSName) {
  TfrxReport* report = dynamic_cast<TfrxReport*>(this);
  if (!report) report = Report();
  if (!report || report->EngineOptions()->UseGlobalDataSetList())
    return FindGlobalDataSet(DataSet, DSName, report);
  TfrxDataSetItem* item = report->DataSets()->Find(DSName);
  return item ? item->DataSet() : nullptr;
}

// Places aligned views in three passes: left to right, right to left, then those that depend on
// the container alone. In a container 100 wide, take on one row a baLeft view 20 wide, a baWidth
// view and a baRight view 30 wide. The first pass puts them at 0 and 20, the second moves the last
// to 70 and gives the middle one a width of 70 - 20 = 50.
void TfrxComponent::AlignChildren() {
  // Nearly every container aligns nothing: then there is nothing to order or place.
  bool anyAligned = false;
  for (Integer i = 0; i < FObjects.Count() && !anyAligned; ++i) {
    TfrxComponent* c = FObjects.Items(i);
    anyAligned = c->Is<TfrxView>() && static_cast<TfrxView*>(c)->Align() != baNone;
  }
  if (!anyAligned) return;

  // Views left of zero come first, nearest to zero first; then the others from left to right.
  // Positions count to the hundredth, and equal ones keep their order.
  struct TEntry {
    bool Right;
    Int64 Hundredths;
    TfrxView* View;
  };
  std::vector<TEntry> list;
  for (Integer i = 0; i < FObjects.Count(); ++i) {
    auto* v = dynamic_cast<TfrxView*>(FObjects.Items(i));
    if (!v) continue;
    const Extended l = v->Left();
    // The limit of 1e16 keeps the product at 1e18, below the top of Int64 at about 9.2e18. A
    // not-a-number fails the comparison and so takes the other branch.
    const Extended distance = l >= 0 ? l : -l;
    // Far-off (or not-a-number) positions all sort last of their side.
    const Int64 hundredths = distance < 1e16 ? Int64(std::llround(double(distance * 100)))
                                             : std::numeric_limits<Int64>::max();
    list.push_back({l >= 0, hundredths, v});
  }
  // Left positions of -30, 15, -2 and 0 come out as -2, -30, 0, 15. The sort has to be stable for
  // views at equal positions to keep their order in FObjects.
  std::stable_sort(list.begin(), list.end(), [](const TEntry& a, const TEntry& b) {
    if (a.Right != b.Right) return b.Right;
    return a.Hundredths < b.Hundredths;
  });
  const Integer n = Integer(list.size());

  // True when the two share some height. The small tolerance keeps views that merely touch apart:
  // one from 0 to 20 and one starting at 20 do not overlap, so neither limits the other sideways.
  auto overlaps = [](TfrxView* P, TfrxView* V) {
    return P->AbsTop() < V->AbsTop() + V->Height() - 0.0001L &&
           V->AbsTop() < P->AbsTop() + P->Height() - 0.0001L;
  };
  // Looks for the nearest view in the list that shares height with view i, towards the left with d
  // = 1 and towards the right with d = -1, and aligns to its edge. When there is none, the
  // container's edge takes its place: 0 on the left, Width() on the right.
  auto alignView = [&](Integer i, Integer d) {
    TfrxView* v = list[size_t(i)].View;
    TfrxView* p = nullptr;
    for (Integer j = i - d; j >= 0 && j < n; j -= d) {
      TfrxView* q = list[size_t(j)].View;
      if (q == v) continue;
      // The list keeps the order from before any view was moved, so a stretching view checks the
      // present positions too. It passes over a neighbour that starts further right when looking
      // left, or ends further left when looking right.
      if (v->Align() == baWidth) {
        if (d == 1 && q->Left() > v->Left()) continue;
        if (d == -1 && q->Left() + q->Width() < v->Left() + v->Width()) continue;
      }
      if (overlaps(q, v)) {
        p = q;
        break;
      }
    }
    if (d == 1 && (v->Align() == baLeft || v->Align() == baWidth))
      v->SetLeft(p ? p->Left() + p->Width() : 0);
    else if (v->Align() == baRight)
      v->SetLeft((p ? p->Left() : Width()) - v->Width());
    else if (d == -1 && v->Align() == baWidth)
      v->SetWidth((p ? p->Left() : Width()) - v->Left());
  };

  for (Integer i = 0; i < n; ++i) {
    TfrxAlign a = list[size_t(i)].View->Align();
    if (a == baLeft || a == baWidth) alignView(i, 1);
  }
  // Must follow the first pass: the width of a baWidth view is measured from the left edge set
  // there. Going from the right, a view finds its right-hand neighbours already placed.
  for (Integer i = n - 1; i >= 0; --i) {
    TfrxAlign a = list[size_t(i)].View->Align();
    if (a == baRight || a == baWidth) alignView(i, -1);
  }
  // These alignments look only at the container and not at neighbours. baBottom changes just the
  // top, and baCenter just the left position.
  for (Integer i = 0; i < FObjects.Count(); ++i) {
    auto* v = dynamic_cast<TfrxView*>(FObjects.Items(i));
    if (!v) continue;
    switch (v->Align()) {
      case baCenter: v->SetLeft((Width() - v->Width()) / 2); break;
      case baBottom: v->SetTop(Height() - v->Height()); break;
      case baClient:
        v->SetLeft(0);
        v->SetTop(0);
        v->SetWidth(Width());
        v->SetHeight(Height());
        break;
      default: break;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Difference texts

void AddDiffAttr(String& S, const String& Name, const String& Value) {
  // Each attribute brings its own leading blank, so texts can be joined directly. The value goes
  // in as it is; a caller with free text must escape it first, as is done for the font name.
  S += u' ';
  S += Name;
  S += u"=\"";
  S += Value;
  S += u'"';
}

String DiffBoolText(bool V) { return V ? u"1" : u"0"; }

// Lists as XML attributes what differs from Ref, and gives an empty text when nothing does. A
// hidden object with Tag 5 against a visible one with Tag 0 yields Visible="0" Tag="5", with a
// blank before each. The top of a band is written even when equal, and the width of a memo with
// AutoWidth is left out.
String BaseComponentDiff(TfrxComponent* C, TfrxComponent* Ref) {
  String s;
  if (FloatsDiffer(C->Left(), Ref->Left())) AddDiffAttr(s, u"l", frxFloatToXMLText(C->Left()));
  if (C->Is<TfrxBand>() || FloatsDiffer(C->Top(), Ref->Top()))
    AddDiffAttr(s, u"t", frxFloatToXMLText(C->Top()));
  auto* memo = dynamic_cast<TfrxCustomMemoView*>(C);
  if (!(memo && memo->AutoWidth()) && FloatsDiffer(C->Width(), Ref->Width()))
    AddDiffAttr(s, u"w", frxFloatToXMLText(C->Width()));
  if (FloatsDiffer(C->Height(), Ref->Height())) AddDiffAttr(s, u"h", frxFloatToXMLText(C->Height()));
  if (C->Visible() != Ref->Visible()) AddDiffAttr(s, u"Visible", DiffBoolText(C->Visible()));
  // An object that follows its parent's font writes no font attributes; the ParentFont attribute
  // below tells the reader when this differs from the reference.
  if (!C->ParentFont()) {
    TFont* f = C->Font();
    TFont* rf = Ref->Font();
    if (f->Name() != rf->Name()) AddDiffAttr(s, u"Font.Name", XMLEscapeText(f->Name()));
    if (f->Size() != rf->Size()) AddDiffAttr(s, u"Font.Size", IntToStr(f->Size()));
    if (f->Color() != rf->Color()) AddDiffAttr(s, u"Font.Color", IntToStr(Integer(f->Color())));
    if (f->Style() != rf->Style()) AddDiffAttr(s, u"Font.Style", IntToStr(Int64(f->Style().Bits())));
    if (f->Charset() != rf->Charset()) AddDiffAttr(s, u"Font.Charset", IntToStr(f->Charset()));
  }
  if (C->ParentFont() != Ref->ParentFont()) AddDiffAttr(s, u"ParentFont", DiffBoolText(C->ParentFont()));
  if (C->Tag() != Ref->Tag()) AddDiffAttr(s, u"Tag", IntToStr(Int64(C->Tag())));
  return s;
}

String TfrxComponent::Diff(TfrxComponent* AComponent) { return BaseComponentDiff(this, AComponent); }

String TfrxComponent::AllDiff(TfrxComponent* AComponent) {
  TMemoryStream ms;
  {
    // The inner block ends the serializer's life before the stream is read, so nothing it does on
    // its way out can come too late.
    TfrxXMLSerializer serializer(&ms);
    serializer.SetOwner(Report());
    serializer.WriteComponent(this);
  }
  String text =
      UTF8Decode(std::string_view(static_cast<const char*>(ms.Memory()), size_t(ms.Size())));
  String result;
  // Keeps only the attributes: everything up to the first blank and the last two characters are
  // dropped, so an element text of <X a="1"/> leaves a="1". A text without a blank gives an empty
  // result, and the size check keeps the subtraction from wrapping below zero.
  size_t blank = text.find(u' ');
  if (blank != String::npos) {
    result = text.substr(blank + 1);
    result.resize(result.size() >= 2 ? result.size() - 2 : 0);
  }
  if (AComponent) result += u" " + BaseComponentDiff(this, AComponent);
  if (Is<TfrxNullBand>()) {
    AddDiffAttr(result, u"l", frxFloatToXMLText(Left()));
    AddDiffAttr(result, u"t", frxFloatToXMLText(Top()));
  }
  return result;
}

// ---------------------------------------------------------------------------------------------
// TfrxReportComponent

TfrxReportComponent::TfrxReportComponent(TComponent* AOwner)
    : TfrxComponent(AOwner) {}

TfrxReportComponent::~TfrxReportComponent() = default;

void TfrxReportComponent::BeforePrint() {
  // Right and Bottom hold the width and height here, not the far edges, and AfterPrint reads them
  // back that way. An object at 10 with width 50 stores 50, where GetRealBounds would give 60.
  FOriginalRect = TfrxRect{Left(), Top(), Width(), Height()};
}

void TfrxReportComponent::AfterPrint() {
  // Undoes whatever printing did to place and size. It relies on BeforePrint having run for the
  // same object, since nothing else here fills FOriginalRect.
  SetBounds(FOriginalRect.Left, FOriginalRect.Top, FOriginalRect.Right, FOriginalRect.Bottom);
}

TfrxRect TfrxReportComponent::GetRealBounds() {
  return TfrxRect{AbsLeft(), AbsTop(), AbsLeft() + Width(), AbsTop() + Height()};
}

// ---------------------------------------------------------------------------------------------
// TfrxDialogComponent

TfrxDialogComponent::TfrxDialogComponent(TComponent* AOwner) : TfrxReportComponent(AOwner) {
  FComponentStyle.Exclude(csPreviewVisible);
  SetWidth(28);
  SetHeight(28);
}

TfrxDialogComponent::~TfrxDialogComponent() = default;

void TfrxDialogComponent::DefineProperties(TFiler* Filer) {
  TfrxReportComponent::DefineProperties(Filer);
  // Inside a report the position is written as whole numbers under these two names; outside one,
  // nothing is written. In the default rounding mode nearbyint takes halves to the even number, so
  // 10.5 is stored as 10.
  bool inReport = Report() != nullptr;
  Filer->DefineProperty(
      u"pLeft", [this](TReader* r) { SetLeft(r->ReadInteger()); },
      [this](TWriter* w) { w->WriteInteger(Integer(std::nearbyint(Left()))); }, inReport);
  Filer->DefineProperty(
      u"pTop", [this](TReader* r) { SetTop(r->ReadInteger()); },
      [this](TWriter* w) { w->WriteInteger(Integer(std::nearbyint(Top()))); }, inReport);
}

void TfrxDialogComponent::Draw(TCanvas* Canvas, Extended, Extended, Extended, Extended) {
  // The icon has a fixed size of 28, so any other size set before is overwritten. Scale and offset
  // arguments are not used.
  SetWidth(28);
  SetHeight(28);
  TRect r{Integer(std::nearbyint(Left())), Integer(std::nearbyint(Top())),
          Integer(std::nearbyint(Left() + 28)), Integer(std::nearbyint(Top() + 28))};
  Canvas->Brush()->SetColor(clBtnFace);
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->FillRect(r);
  TRect edge = r;
  DrawEdge(Canvas->Handle(), &edge, EDGE_RAISED, BF_RECT);
  TfrxObjectCollection* objects = ObjectClassRegistry();
  for (Integer i = 0; i < objects->Count(); ++i) {
    TfrxObjectItem* item = objects->Items(i);
    // The class must match exactly; a descendant needs its own registry entry to show a picture.
    if (item->ClassRef == ClassType()) {
      // The library's object pictures are optional: without them the icon is the bare button.
      try {
        if (TImageList* images = ResourceTable()->ObjectImages())
          images->Draw(Canvas, r.Left + 6, r.Top + 6, item->ButtonImageIndex);
      } catch (const EResNotFound&) {
      }
      break;
    }
  }
  Canvas->Font()->SetName(u"Tahoma");
  Canvas->Font()->SetSize(8);
  Canvas->Font()->SetColor(clBlack);
  Canvas->Font()->SetStyle(TFontStyles{});
  Canvas->Brush()->SetColor(clWindow);
  Integer w = Canvas->TextWidth(Name());
  // Centres the name below the icon: a text 48 wide starts (48 - 28) / 2 = 10 to the left of it.
  Canvas->TextOut(r.Left - (w - 28) / 2, r.Bottom + 4, Name());
}

// ---------------------------------------------------------------------------------------------
// TfrxDialogControl

TfrxDialogControl::TfrxDialogControl(TComponent* AOwner) : TfrxReportComponent(AOwner) {
  FBaseNameSuffix = u"Control";
}

TfrxDialogControl::~TfrxDialogControl() {
  // The report object goes first, then its control: the objects inside go with their controls,
  // which sit on this control.
  Clear();
  // The control may already be gone, destroyed together with the window it sat on, so its
  // existence is checked before it is deleted.
  if (FControl && ControlExists(FControl)) delete FControl;
}

void TfrxDialogControl::SetControl(TControl* Value) {
  if (Value == FControl) return;
  // The report object owns its control: setting another one deletes the former, and the destructor
  // deletes the last. Callers must hand over a control that nothing else will free.
  delete FControl;
  FControl = Value;
  PlaceControl();
}

void TfrxDialogControl::PlaceControl() {
  if (!FControl) return;
  FControl->SetBounds(Integer(std::lround(Left())), Integer(std::lround(Top())),
                      Integer(std::lround(Width())), Integer(std::lround(Height())));
  FControl->SetVisible(Visible());
  FControl->Font()->Assign(Font());
  FControl->SetParentFont(ParentFont());
  // The parent does not change, so the base method returns at once; the call is made for the rest
  // of the override, which puts the new control on the parent's window.
  SetParent(Parent());
}

void TfrxDialogControl::SetParent(TfrxComponent* Value) {
  TfrxReportComponent::SetParent(Value);
  if (!FControl) return;
  TWinControl* window = nullptr;
  if (auto* control = dynamic_cast<TfrxDialogControl*>(Value))
    window = dynamic_cast<TWinControl*>(control->Control());
  else if (auto* page = dynamic_cast<TfrxDialogPage*>(Value))
    window = page->DialogForm() ? page->DialogForm()->WindowControl() : nullptr;
  // Used when the parent is neither a dialog control nor a dialog page, when it has no window yet,
  // and when there is no parent at all. The control thus keeps a window to live on while its
  // report object is detached.
  if (!window) window = DialogParentForm();
  FControl->SetParent(window);
}

void TfrxDialogControl::SetLeft(Extended Value) {
  TfrxReportComponent::SetLeft(Value);
  // Passes on Left() and not Value, because the base setter may have refused the move while
  // designing. Fractions are rounded with halves away from zero, so 10.5 becomes 11. The setters
  // for top, width and height follow the same pattern.
  if (FControl) FControl->SetLeft(Integer(std::lround(Left())));
}

void TfrxDialogControl::SetTop(Extended Value) {
  TfrxReportComponent::SetTop(Value);
  if (FControl) FControl->SetTop(Integer(std::lround(Top())));
}

void TfrxDialogControl::SetWidth(Extended Value) {
  TfrxReportComponent::SetWidth(Value);
  if (FControl) FControl->SetWidth(Integer(std::lround(Width())));
}

void TfrxDialogControl::SetHeight(Extended Value) {
  TfrxReportComponent::SetHeight(Value);
  if (FControl) FControl->SetHeight(Integer(std::lround(Height())));
}

void TfrxDialogControl::SetVisible(bool Value) {
  TfrxReportComponent::SetVisible(Value);
  if (FControl) FControl->SetVisible(Visible());
}

void TfrxDialogControl::SetParentFont(bool Value) {
  TfrxReportComponent::SetParentFont(Value);
  if (FControl) FControl->SetParentFont(ParentFont());
}

void TfrxDialogControl::HandleFontChange() {
  TfrxReportComponent::HandleFontChange();
  // Covers fonts set directly as well as those taken over from a parent, since both end in this
  // handler.
  if (FControl) FControl->Font()->Assign(Font());
}

void TfrxDialogControl::SetName(const String& Value) {
  const String old = Name();
  TfrxReportComponent::SetName(Value);
  // The caption follows the name only while the two are still equal: renaming Button1 to OkButton
  // changes the caption "Button1" but leaves "Cancel" alone. During loading it is left untouched,
  // so that a stored caption is not replaced. If the new name is refused, the exception leaves
  // before this point.
  if (FControl && FControl->ControlStyle().Contains(csSetCaption) && FControl->Caption() == old &&
      !IsLoading())
    FControl->SetCaption(Name());
}

// From here to TabStop the values live in the control alone. Without a control, reading gives a
// fixed answer and writing is lost, so a descendant has to set its control before these properties
// are loaded.
String TfrxDialogControl::Caption() const { return FControl ? FControl->Caption() : String(); }
void TfrxDialogControl::SetCaption(const String& Value) {
  if (FControl) FControl->SetCaption(Value);
}
TColor TfrxDialogControl::Color() const { return FControl ? FControl->Color() : clBtnFace; }
void TfrxDialogControl::SetColor(TColor Value) {
  if (FControl) FControl->SetColor(Value);
}
bool TfrxDialogControl::Enabled() const { return FControl ? FControl->Enabled() : true; }
void TfrxDialogControl::SetEnabled(bool Value) {
  if (FControl) FControl->SetEnabled(Value);
}
String TfrxDialogControl::Hint() const { return FControl ? FControl->Hint() : String(); }
void TfrxDialogControl::SetHint(const String& Value) {
  if (FControl) FControl->SetHint(Value);
}
bool TfrxDialogControl::ShowHint() const { return FControl && FControl->ShowHint(); }
void TfrxDialogControl::SetShowHint(bool Value) {
  if (FControl) FControl->SetShowHint(Value);
}
bool TfrxDialogControl::TabStop() const {
  auto* window = dynamic_cast<TWinControl*>(FControl);
  // Also true for a control without a window of its own, which has no tab stop to report; setting
  // the property has no effect there.
  return window ? window->TabStop() : true;
}
void TfrxDialogControl::SetTabStop(bool Value) {
  if (auto* window = dynamic_cast<TWinControl*>(FControl)) window->SetTabStop(Value);
}

void TfrxDialogControl::Draw(TCanvas* Canvas, Extended, Extended, Extended, Extended) {
  if (!FControl) return;
  TBitmap bitmap;
  bitmap.SetWidth(Integer(std::lround(Width())));
  bitmap.SetHeight(Integer(std::lround(Height())));
  bitmap.Canvas()->Brush()->SetColor(clBtnFace);
  bitmap.Canvas()->FillRect(TRect(0, 0, bitmap.Width() + 1, bitmap.Height() + 1));
  Canvas->Lock();
  try {
    HDC dc = bitmap.Canvas()->Handle();
    // A control with its own window can paint itself and its children onto the bitmap. One without
    // has to be sent the erase and paint messages, with the device context in the first parameter.
    if (auto* window = dynamic_cast<TWinControl*>(FControl)) {
      window->PaintTo(dc, 0, 0);
    } else {
      FControl->Perform(WM_ERASEBKGND, WPARAM(dc), 0);
      FControl->Perform(WM_PAINT, WPARAM(dc), 0);
    }
  } catch (...) {
    // The canvas must be unlocked on this way out too, or it would stay locked after a failed
    // paint.
    Canvas->Unlock();
    throw;
  }
  Canvas->Unlock();
  // Drawn at the absolute position in plain pixels; the scale and offset arguments have no
  // influence.
  Canvas->Draw(Integer(std::lround(AbsLeft())), Integer(std::lround(AbsTop())), &bitmap);
}

// ---------------------------------------------------------------------------------------------
// Published properties

void RegisterReportComponentProps() {
  // Name gets a type description of its own, and Stored(false) keeps it out of the ordinary
  // writing of properties.
  RegisterClassProps<TfrxComponent>([](TPropRegistrar<TfrxComponent>& r) {
    // The name setter of report objects checks the whole report.
    r.Property(u"Name", &TfrxComponent::Name, &TfrxComponent::SetName)
        .Type(ComponentNameTypeInfo())
        .Stored(false);
  });
  RegisterClassProps<TfrxReportComponent>([](TPropRegistrar<TfrxReportComponent>& r) {
    r.Property(u"Description", &TfrxReportComponent::Description,
               &TfrxReportComponent::SetDescription);
  });
  RegisterClassProps<TfrxDialogControl>([](TPropRegistrar<TfrxDialogControl>& r) {
    r.Property(u"Left", &TfrxDialogControl::Left, &TfrxDialogControl::SetLeft);
    r.Property(u"Top", &TfrxDialogControl::Top, &TfrxDialogControl::SetTop);
    r.Property(u"Width", &TfrxDialogControl::Width, &TfrxDialogControl::SetWidth);
    r.Property(u"Height", &TfrxDialogControl::Height, &TfrxDialogControl::SetHeight);
    // The font is written only when IsFontStored says so. The defaults given below must agree with
    // what a newly made control has, because a value equal to its default may be left out when
    // saving and is then not set on loading.
    r.Property(u"Font", &TfrxDialogControl::Font, &TfrxDialogControl::SetFont)
        .Stored(&TfrxDialogControl::IsFontStored);
    r.Property(u"GroupIndex", &TfrxDialogControl::GroupIndex, &TfrxDialogControl::SetGroupIndex)
        .Default(0);
    r.Property(u"ParentFont", &TfrxDialogControl::ParentFont, &TfrxDialogControl::SetParentFont)
        .Default(true);
    r.Property(u"Enabled", &TfrxDialogControl::Enabled, &TfrxDialogControl::SetEnabled)
        .Default(true);
    r.Property(u"Hint", &TfrxDialogControl::Hint, &TfrxDialogControl::SetHint);
    r.Property(u"ShowHint", &TfrxDialogControl::ShowHint, &TfrxDialogControl::SetShowHint);
    r.Property(u"Visible", &TfrxDialogControl::Visible, &TfrxDialogControl::SetVisible)
        .Default(true);
    // The event properties are bound straight to their fields for reading and writing, so setting
    // one has no side effect.
    r.Property(u"OnClick", &TfrxDialogControl::FOnClick, &TfrxDialogControl::FOnClick);
    r.Property(u"OnDblClick", &TfrxDialogControl::FOnDblClick, &TfrxDialogControl::FOnDblClick);
    r.Property(u"OnEnter", &TfrxDialogControl::FOnEnter, &TfrxDialogControl::FOnEnter);
    r.Property(u"OnExit", &TfrxDialogControl::FOnExit, &TfrxDialogControl::FOnExit);
    r.Property(u"OnKeyDown", &TfrxDialogControl::FOnKeyDown, &TfrxDialogControl::FOnKeyDown);
    r.Property(u"OnKeyPress", &TfrxDialogControl::FOnKeyPress, &TfrxDialogControl::FOnKeyPress);
    r.Property(u"OnKeyUp", &TfrxDialogControl::FOnKeyUp, &TfrxDialogControl::FOnKeyUp);
    r.Property(u"OnMouseDown", &TfrxDialogControl::FOnMouseDown,
               &TfrxDialogControl::FOnMouseDown);
    r.Property(u"OnMouseMove", &TfrxDialogControl::FOnMouseMove,
               &TfrxDialogControl::FOnMouseMove);
    r.Property(u"OnMouseUp", &TfrxDialogControl::FOnMouseUp, &TfrxDialogControl::FOnMouseUp);
  });
}
