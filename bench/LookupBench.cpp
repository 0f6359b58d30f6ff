// Name lookups an interpreter leans on: published properties by name, objects behind Variant
// handles, report XML attributes, and components named inside one owner.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/classes/Component.h"
#include "platform/classes/Lists.h"
#include "platform/classes/TypInfo.h"
#include "platform/classes/Variants.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "report/model/base/XmlDocument.h"

namespace {

// A report object with as many published properties as the real ones have.
class TBenchShape : public TComponent {
  TESSOR_CLASS(TBenchShape, TComponent)
 public:
  explicit TBenchShape(TComponent* AOwner) : TComponent(AOwner) {}
  Integer Values[40] = {};
};

}  // namespace

TESSOR_IMPLEMENT_CLASS(TBenchShape, TComponent)

namespace {

const char16_t* const kPropNames[] = {
    u"Left", u"Top", u"Width", u"Height", u"Align", u"Anchors", u"Color", u"Cursor", u"Frame",
    u"Fill", u"Visible", u"Printable", u"Stretched", u"ShiftMode", u"GapX", u"GapY",
    u"HAlign", u"VAlign", u"WordWrap", u"WordBreak", u"AutoWidth", u"Clipped", u"DataField",
    u"DataSet", u"DisplayFormat", u"ExpressionDelimiters", u"FlowTo", u"FirstParaBreak",
    u"LastParaBreak", u"LineSpacing", u"Rotation", u"RTLReading", u"Underlines", u"TagStr",
    u"URL", u"Hint", u"ParentFont", u"HideZeros", u"Highlight", u"SuppressRepeated"};
constexpr int kPropCount = int(std::size(kPropNames));

void RegisterBenchShape() {
  static const bool done = [] {
    InitClassesUnit();
    RegisterClassProps<TBenchShape>([](TPropRegistrar<TBenchShape>& r) {
      for (int i = 0; i < kPropCount; ++i)
        r.Property(
            kPropNames[i], [i](TBenchShape* s) { return s->Values[i]; },
            [i](TBenchShape* s, Integer v) { s->Values[i] = v; });
    });
    return true;
  }();
  (void)done;
}

// Inserting Count named components into one owner (as a form or report reader does: created
// with the owner, then named), and freeing the owner.
void BM_InsertNamedComponents(benchmark::State& State) {
  const Integer count = Integer(State.range(0));
  std::vector<String> names;
  names.reserve(size_t(count));
  for (Integer i = 0; i < count; ++i) names.push_back(u"Memo" + IntToStr(i));
  for (auto _ : State) {
    auto owner = new TComponent(nullptr);
    for (Integer i = 0; i < count; ++i) (new TComponent(owner))->SetName(names[size_t(i)]);
    benchmark::DoNotOptimize(owner->FindComponent(u"memo1"));
    TObject::Free(owner);
  }
  State.SetItemsProcessed(State.iterations() * count);
}
BENCHMARK(BM_InsertNamedComponents)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// 1,000,000 property lookups by name, in the case the script was written in.
void BM_PropertyLookups(benchmark::State& State) {
  RegisterBenchShape();
  static TBenchShape* shape = new TBenchShape(nullptr);
  std::vector<String> queries;
  for (int i = 0; i < kPropCount; ++i) {
    queries.push_back(kPropNames[i]);
    queries.push_back(UpperCase(kPropNames[i]));
  }
  queries.push_back(u"Name");
  queries.push_back(u"NoSuchProperty");
  constexpr int kLookups = 1000000;
  for (auto _ : State) {
    size_t q = 0;
    for (int i = 0; i < kLookups; ++i) {
      benchmark::DoNotOptimize(GetPropInfo(shape, queries[q]));
      if (++q == queries.size()) q = 0;
    }
  }
  State.SetItemsProcessed(State.iterations() * kLookups);
}
BENCHMARK(BM_PropertyLookups)->Unit(benchmark::kMillisecond)->UseRealTime()->Threads(1)->Threads(4);

// 1,000,000 dereferences of object handles carried in Variants, with the class check.
void BM_VariantObjectDereferences(benchmark::State& State) {
  // Made once, before any thread reads them.
  static const std::vector<Variant>& handles = *[] {
    auto* list = new std::vector<Variant>;
    for (int i = 0; i < 1000; ++i) list->push_back(VarFromObject(new TStringList));
    return list;
  }();
  constexpr int kDereferences = 1000000;
  for (auto _ : State) {
    size_t h = 0;
    for (int i = 0; i < kDereferences; ++i) {
      benchmark::DoNotOptimize(VarToObject(handles[h], TStrings::StaticClass()));
      if (++h == handles.size()) h = 0;
    }
  }
  State.SetItemsProcessed(State.iterations() * kDereferences);
}
BENCHMARK(BM_VariantObjectDereferences)->Unit(benchmark::kMillisecond)->UseRealTime()->Threads(1)->Threads(4);

// 1,000,000 attribute reads on a report object's element, by the names a loader asks for.
void BM_XmlAttributeReads(benchmark::State& State) {
  TfrxXMLItem item;
  item.SetName(u"TfrxMemoView");
  const char16_t* attrs[] = {u"Name", u"Left", u"Top", u"Width", u"Height", u"Font.Charset",
                             u"Font.Color", u"Font.Height", u"Font.Name", u"Font.Style",
                             u"Frame.Typ", u"HAlign", u"ParentFont", u"VAlign", u"Text"};
  for (const char16_t* a : attrs) item.SetProp(a, String(a) + u" value");
  const String queries[] = {u"Name", u"left", u"TOP", u"Font.Name", u"Text", u"HAlign", u"Missing"};
  constexpr int kReads = 1000000;
  for (auto _ : State) {
    size_t q = 0;
    for (int i = 0; i < kReads; ++i) {
      benchmark::DoNotOptimize(item.Prop(queries[q]));
      if (++q == std::size(queries)) q = 0;
    }
  }
  State.SetItemsProcessed(State.iterations() * kReads);
}
BENCHMARK(BM_XmlAttributeReads)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
