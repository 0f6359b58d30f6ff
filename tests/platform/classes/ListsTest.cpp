// TList and TStringList: order, duplicates, search, moves, ownership and change events.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/classes/Lists.h"
#include "tests/platform/classes/ClassesTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using ClassesTestSupport::MessageOf;

// Copies the lines out in index order, so one expectation can compare both the content and the
// order of a list.
std::vector<String> Lines(const TStrings& L) {
  std::vector<String> out;
  for (Integer i = 0; i < L.Count(); ++i) out.push_back(L.Strings(i));
  return out;
}

// Counts its own destruction, to see who frees owned objects.
class TTracked : public TObject {
 public:
  explicit TTracked(int* Deaths) : FDeaths(Deaths) {}
  ~TTracked() override { ++*FDeaths; }

 private:
  // Borrowed: the counter has to outlive the object, because the destructor writes through it.
  int* FDeaths;
};

// The untyped list tests compare only the addresses of these; the values matter where the typed
// list is dereferenced.
int A = 1, B = 2, C = 3;

}  // namespace

// ---------------------------------------------------------------------------------------------
// TList

TEST(TListTest, RemoveTakesFirstOccurrenceAndReportsItsIndex) {
  TList list;
  list.Add(&A);
  list.Add(&B);
  list.Add(&A);
  EXPECT_EQ(list.Remove(&C), -1);
  EXPECT_EQ(list.Count(), 3);
  // The list is A B A here. Removing A takes index 0 and leaves B A, so the later duplicate
  // survives.
  EXPECT_EQ(list.Remove(&A), 0);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(0), &B);
  EXPECT_EQ(list.Items(1), &A);
  // Extract answers with the item itself, or null when it isn't in the list, where Remove answers
  // with an index or -1.
  EXPECT_EQ(list.Extract(&C), nullptr);
  EXPECT_EQ(list.Extract(&A), &A);
  EXPECT_EQ(list.Count(), 1);
}

TEST(TListTest, BadIndexesRaiseListErrorNamingTheIndex) {
  TList list;
  list.Add(&A);
  // Each call is wrapped in a function so that it runs inside the loop, where its exception can be
  // caught. The list holds one item, so index 1 is already out of range for Items and Delete, and
  // a capacity of 0 is too small.
  struct Case {
    const char* What;
    std::function<void()> Call;
    const char16_t* Message;
  } cases[] = {
      {"Items(1)", [&] { list.Items(1); }, u"List index out of bounds (1)"},
      {"Items(-1)", [&] { list.Items(-1); }, u"List index out of bounds (-1)"},
      {"Insert(2)", [&] { list.Insert(2, &B); }, u"List index out of bounds (2)"},
      {"Delete(1)", [&] { list.Delete(1); }, u"List index out of bounds (1)"},
      {"Move(0, 1)", [&] { list.Move(0, 1); }, u"List index out of bounds (1)"},
      {"Exchange(0, 5)", [&] { list.Exchange(0, 5); }, u"List index out of bounds (5)"},
      {"SetCount(-1)", [&] { list.SetCount(-1); }, u"List count out of bounds (-1)"},
      {"SetCapacity(0)", [&] { list.SetCapacity(0); }, u"List capacity out of bounds (0)"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(MessageOf<EListError>(c.Call), c.Message);
    // A refused call must not have added or dropped an item before it raised.
    EXPECT_EQ(list.Count(), 1);
  }
  TList empty;
  EXPECT_THROW(empty.First(), EListError);
  EXPECT_THROW(empty.Last(), EListError);
}

TEST(TListTest, MoveExchangePackAndCount) {
  TList list;
  for (int* p : {&A, &B, &C}) list.Add(p);
  list.Move(0, 2);  // B C A
  list.Exchange(0, 1);  // C B A
  EXPECT_EQ(list.List(), (std::vector<void*>{&C, &B, &A}));
  // Growing from 3 to 5 fills the new places with null. With the inserted one the list is C, null,
  // B, A, null, null, and Pack drops the three nulls without reordering the rest.
  list.SetCount(5);
  EXPECT_EQ(list.Items(4), nullptr);
  list.Insert(1, nullptr);
  list.Pack();
  EXPECT_EQ(list.List(), (std::vector<void*>{&C, &B, &A}));
  EXPECT_EQ(list.First(), &C);
  EXPECT_EQ(list.Last(), &A);
}

TEST(TListTest, SortIsStableAndSurvivesAnInconsistentComparison) {
  struct Rec {
    int Key, Seq;
  };
  std::vector<Rec> recs;
  TList list;
  // Forty records share three keys, so there are many ties; Seq records the original order within
  // a key.
  for (int i = 0; i < 40; ++i) recs.push_back({i % 3, i});
  // The pointers are taken only after recs is full, because push_back may move the records while
  // the vector grows.
  for (auto& r : recs) list.Add(&r);
  list.Sort([](void* a, void* b) { return static_cast<Rec*>(a)->Key - static_cast<Rec*>(b)->Key; });
  for (Integer i = 1; i < list.Count(); ++i) {
    auto* p = static_cast<Rec*>(list.Items(i - 1));
    auto* q = static_cast<Rec*>(list.Items(i));
    // Equal keys must still have rising Seq values, which is what makes the sort stable.
    ASSERT_TRUE(p->Key < q->Key || (p->Key == q->Key && p->Seq < q->Seq));
  }
  // A comparison that answers at random still leaves every item in the list exactly once.
  std::mt19937 rng(7);
  // Yields -1, 0 or 1 regardless of the items. The fixed seed above makes a failure repeatable.
  list.Sort([&](void*, void*) { return int(rng() % 3) - 1; });
  std::vector<bool> seen(recs.size());
  // An item lost by the sort would leave its flag false and bring the count below 40.
  for (void* p : list.List()) seen[size_t(static_cast<Rec*>(p)->Seq)] = true;
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 40);
}

TEST(TListTest, TypedListGivesTypedItems) {
  TListOf<int> list;
  list.Add(&B);
  list.Add(&C);
  EXPECT_EQ(*list.Items(1), 3);
  EXPECT_EQ(*list.First(), 2);
  EXPECT_EQ(list.IndexOf(&C), 1);
}

// ---------------------------------------------------------------------------------------------
// TStringList: sorted lists and duplicates

TEST(TStringListTest, CreatedEmptyUnsortedIgnoringDuplicates) {
  TStringList list;
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(list.Sorted());
  EXPECT_EQ(list.Duplicates(), dupIgnore);
  EXPECT_FALSE(list.CaseSensitive());
  EXPECT_EQ(list.ClassName(), u"TStringList");
}

TEST(TStringListTest, SortedAddFollowsTheDuplicatesMode) {
  // The lines go in as b, a, B, c, a, compared without case. When duplicates are ignored, B
  // returns 1, the index of the existing b. When they are accepted, B goes in at 1, ahead of b, so
  // c lands at 3. In error mode B raises, which leaves two returned indexes.
  struct Case {
    TDuplicates Mode;
    std::vector<String> Expected;
    std::vector<Integer> Returned;  // what each Add returned
    bool Raises;
  } cases[] = {
      {dupIgnore, {u"a", u"b", u"c"}, {0, 0, 1, 2, 0}, false},
      {dupAccept, {u"a", u"a", u"B", u"b", u"c"}, {0, 0, 1, 3, 0}, false},
      {dupError, {u"a", u"b"}, {0, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Mode));
    TStringList list;
    list.SetSorted(true);
    list.SetDuplicates(c.Mode);
    std::vector<Integer> returned;
    bool raised = false;
    try {
      // An Add that raises records no index and ends the loop, so the lines after it are not
      // tried.
      for (const Char* s : {u"b", u"a", u"B", u"c", u"a"}) returned.push_back(list.Add(s));
    } catch (const EStringListError& e) {
      raised = true;
      EXPECT_EQ(e.Message(), u"String list does not allow duplicates");
    }
    EXPECT_EQ(raised, c.Raises);
    EXPECT_EQ(Lines(list), c.Expected);
    EXPECT_EQ(returned, c.Returned);
  }
}

TEST(TStringListTest, SortedListsFollowThePersianAlphabet) {
  // By code point te (U+062A) comes before pe (U+067E); the Persian alphabet has be, pe, te.
  TStringList list;
  list.SetSorted(true);
  for (const Char* s : {u"تیر", u"پارس", u"بابا", u"گل", u"کتاب"}) list.Add(s);
  EXPECT_EQ(Lines(list), (std::vector<String>{u"بابا", u"پارس", u"تیر", u"کتاب", u"گل"}));
}

TEST(TStringListTest, FindHonoursCaseSensitivity) {
  // The sorted list is apple, Banana, cherry. When nothing matches, Index is where the line would
  // go: blue gives 2, between Banana and cherry, and zebra gives 3, the end. With case, lower case
  // sorts before upper case, so banana gives 1 and Cherry gives 3.
  struct Case {
    bool CaseSensitive;
    const Char* Sought;
    bool Found;
    Integer Index;
  } cases[] = {
      {false, u"banana", true, 1},  {false, u"BANANA", true, 1}, {false, u"apple", true, 0},
      {false, u"blue", false, 2},   {false, u"zebra", false, 3}, {false, u"", false, 0},
      {true, u"Banana", true, 1},   {true, u"banana", false, 1}, {true, u"Cherry", false, 3},
      {true, u"cherry", true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Sought) + (c.CaseSensitive ? " sensitive" : " insensitive"));
    TStringList list;
    list.SetCaseSensitive(c.CaseSensitive);
    list.SetSorted(true);
    for (const Char* s : {u"cherry", u"apple", u"Banana"}) list.Add(s);
    // A value Find can't return, so the check shows that the index is set even when nothing is
    // found.
    Integer index = -5;
    EXPECT_EQ(list.Find(c.Sought, index), c.Found);
    EXPECT_EQ(index, c.Index);
    EXPECT_EQ(list.IndexOf(c.Sought), c.Found ? c.Index : -1);
  }
}

TEST(TStringListTest, FindWithAcceptedDuplicatesGivesTheFirst) {
  TStringList list;
  list.SetSorted(true);
  list.SetDuplicates(dupAccept);
  for (const Char* s : {u"m", u"x", u"m", u"a", u"m"}) list.Add(s);
  Integer index;
  ASSERT_TRUE(list.Find(u"m", index));
  // The sorted lines are a, m, m, m, x, so the first m is at 1.
  EXPECT_EQ(index, 1);
}

TEST(TStringListTest, SwitchingCaseSensitivityResortsASortedList) {
  TStringList list;
  list.SetSorted(true);
  // Without this, B and A would be dropped as duplicates, since the list still ignores case while
  // they are added.
  list.SetDuplicates(dupAccept);
  for (const Char* s : {u"b", u"B", u"a", u"A"}) list.Add(s);
  // Equal lines are inserted ahead of each other, so the list is A, a, B, b until this call. The
  // new comparison puts lower case first, and the order has to be rebuilt to match.
  list.SetCaseSensitive(true);
  EXPECT_EQ(Lines(list), (std::vector<String>{u"a", u"A", u"b", u"B"}));
}

TEST(TStringListTest, SortedListsRefuseChangesOfOrder) {
  TStringList list;
  list.SetSorted(true);
  list.Add(u"a");
  list.Add(u"b");
  for (auto call : std::vector<std::function<void()>>{[&] { list.Insert(0, u"z"); },
                                                       [&] { list.SetStrings(0, u"z"); },
                                                       [&] { list.Move(0, 1); }}) {
    EXPECT_EQ(MessageOf<EStringListError>(call), u"Operation not allowed on sorted list");
    EXPECT_EQ(Lines(list), (std::vector<String>{u"a", u"b"}));
  }
}

TEST(TStringListTest, SortIsStableAndCustomSortSeesIndexes) {
  TStringList list;
  for (const Char* s : {u"b2", u"a1", u"B1", u"a2", u"b1"}) list.Add(s);
  // Compare the first letter only, ignoring case: equal letters keep their order.
  list.CustomSort([](TStringList* l, Integer i, Integer j) {
    return Integer(l->Strings(i)[0] | 0x20) - Integer(l->Strings(j)[0] | 0x20);
  });
  EXPECT_EQ(Lines(list), (std::vector<String>{u"a1", u"a2", u"b2", u"B1", u"b1"}));
  list.Sort();
  // "B1" and "b1" compare equal without case: they keep the order the custom sort gave.
  EXPECT_EQ(Lines(list), (std::vector<String>{u"a1", u"a2", u"B1", u"b1", u"b2"}));
}

TEST(TStringListTest, SortRefusedByOnChangingLosesNothing) {
  TStringList list;
  for (const Char* s : {u"c", u"a", u"b"}) list.Add(s);
  // The event fires before any line is moved, so an exception from it leaves the old order intact.
  list.OnChanging = [](TObject*) { throw EAbort(u""); };
  EXPECT_THROW(list.Sort(), EAbort);
  EXPECT_EQ(Lines(list), (std::vector<String>{u"c", u"a", u"b"}));
}

// ---------------------------------------------------------------------------------------------
// TStringList: editing

TEST(TStringListTest, MoveToABadIndexLosesNothing) {
  TStringList list;
  for (const Char* s : {u"a", u"b", u"c"}) list.Add(s);
  // The target has to be checked before the line is taken out, or "a" would be lost when the call
  // raises.
  EXPECT_EQ(MessageOf<EStringListError>([&] { list.Move(0, 3); }), u"List index out of bounds (3)");
  EXPECT_EQ(Lines(list), (std::vector<String>{u"a", u"b", u"c"}));
  list.Move(0, 2);
  EXPECT_EQ(Lines(list), (std::vector<String>{u"b", u"c", u"a"}));
  list.Exchange(0, 2);
  EXPECT_EQ(Lines(list), (std::vector<String>{u"a", u"c", u"b"}));
}

TEST(TStringListTest, BadIndexesRaiseStringListError) {
  TStringList list;
  list.Add(u"a");
  std::function<void()> calls[] = {
      [&] { list.Strings(1); }, [&] { list.Objects(-1); }, [&] { list.Delete(1); },
      [&] { list.Insert(2, u"x"); }, [&] { list.SetStrings(1, u"x"); }, [&] { list.Exchange(0, 1); },
      [&] { list.Names(3); }, [&] { list.SetCapacity(0); },
  };
  for (auto& call : calls) EXPECT_THROW(call(), EStringListError);
  EXPECT_EQ(Lines(list), std::vector<String>{u"a"});
}

TEST(TStringListTest, OwnedObjectsAreFreedOnDeleteAndClearButNotOnMove) {
  int deaths = 0;
  {
    TStringList list;
    list.SetOwnsObjects(true);
    // The list owns these objects from here on, so the test never deletes them itself.
    for (const Char* s : {u"a", u"b", u"c", u"d"}) list.AddObject(s, new TTracked(&deaths));
    list.Move(0, 3);
    list.Exchange(0, 1);
    EXPECT_EQ(deaths, 0);
    // Moving and exchanging only reorder the entries. Delete frees one object, Clear the other
    // three, and the list's destructor the one added last, which makes five.
    list.Delete(0);
    EXPECT_EQ(deaths, 1);
    list.Clear();
    EXPECT_EQ(deaths, 4);
    list.AddObject(u"e", new TTracked(&deaths));
  }
  EXPECT_EQ(deaths, 5);
  // Lives on the stack, so a list that doesn't own its objects must leave it alone. It is
  // destroyed before deaths, which is declared earlier.
  TTracked kept(&deaths);
  {
    TStringList list;  // not owning
    list.AddObject(u"x", &kept);
    EXPECT_EQ(list.IndexOfObject(&kept), 0);
  }
  EXPECT_EQ(deaths, 5);
}

TEST(TStringListTest, UpdatesBracketTheChangeEvents) {
  TStringList list;
  std::vector<std::string> events;
  list.OnChanging = [&](TObject* s) { events.push_back(s == &list ? "changing" : "?"); };
  list.OnChange = [&](TObject*) { events.push_back("change"); };
  list.Add(u"a");
  EXPECT_EQ(events, (std::vector<std::string>{"changing", "change"}));
  events.clear();
  // Updates nest: the first BeginUpdate reports "changing", the edits inside stay silent, and only
  // the EndUpdate that matches the first reports "change".
  list.BeginUpdate();
  list.BeginUpdate();
  list.Add(u"b");
  list.SetText(u"x\r\ny");
  list.EndUpdate();
  EXPECT_TRUE(events == std::vector<std::string>{"changing"});
  list.EndUpdate();
  list.EndUpdate();  // unbalanced: ignored, and later changes still notify
  EXPECT_EQ(events, (std::vector<std::string>{"changing", "change"}));
  events.clear();
  list.Delete(0);
  EXPECT_EQ(events, (std::vector<std::string>{"changing", "change"}));
}

TEST(TStringListTest, AssignCopiesLinesObjectsAndSettings) {
  TStringList source;
  source.SetDelimiter(u';');
  // With ':' as separator "k:v" reads as name k and value v, so the lookups on dest succeed only
  // if the settings were copied too.
  source.SetNameValueSeparator(u':');
  source.AddObject(u"k:v", &source);
  source.Add(u"z");
  TStringList dest;
  dest.Add(u"old");
  dest.Assign(&source);
  EXPECT_EQ(Lines(dest), (std::vector<String>{u"k:v", u"z"}));
  // The object pointer is shared with the source, not cloned.
  EXPECT_EQ(dest.Objects(0), &source);
  EXPECT_EQ(dest.Values(u"k"), u"v");
  EXPECT_EQ(dest.DelimitedText(), u"k:v;z");
  EXPECT_TRUE(dest.Equals(&source));
  dest.Assign(&dest);  // assigning a list to itself keeps it
  EXPECT_TRUE(dest.Equals(&source));
  dest.SetStrings(1, u"Z");
  EXPECT_FALSE(dest.Equals(&source));
  TList notStrings;
  EXPECT_THROW(dest.Assign(reinterpret_cast<TPersistent*>(0) ), EConvertError);
}

TEST(TStringListTest, AddStringsOfItselfDoublesOnce) {
  TStringList list;
  list.Add(u"a");
  list.Add(u"b");
  // The lines to add must be fixed before the first one is appended; a loop that followed the
  // growing count would never end.
  list.AddStrings(&list);
  EXPECT_EQ(Lines(list), (std::vector<String>{u"a", u"b", u"a", u"b"}));
}

TEST(TStringListTest, IndexOfIgnoresCaseUnlessCaseSensitive) {
  TStringList list;
  for (const Char* s : {u"Alpha", u"beta", u"ALPHA"}) list.Add(s);
  // Both Alpha and ALPHA match without case, and the lower index wins; with case only the exact
  // spelling at 2 does.
  EXPECT_EQ(list.IndexOf(u"alpha"), 0);
  EXPECT_EQ(list.IndexOf(u"gamma"), -1);
  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOf(u"ALPHA"), 2);
  EXPECT_EQ(list.IndexOf(u"alpha"), -1);
}
