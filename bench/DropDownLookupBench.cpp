// The multi-column drop-down and the grid drop-down over 100,000 items, side by side with Qt's
// completer over a string list model of the same texts (bench/peers/QtCompleterPeer): the popup's
// first paint (opening and painting the list) and the time per typed character of completion in
// the edit, each character followed by the edit's repaint. Also the typed-character lookup in the
// open popup, and for the grid drop-down its narrowing while typing.
// Reported in milliseconds ("mine_..." and "peer_..."), with the ratios peer / mine (above 1:
// ours is faster). Both must end on the same chosen text: the first item, in the items' order,
// that starts with what was typed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/peers/QtCompleterPeer.h"
#include "bench/support/BenchSupport.h"
#include "drawing/GdiPlusUnit.h"
#include "dropdown/edit/DropDownUnits.h"
#include "dropdown/kinds/GridDropDown.h"
#include "dropdown/kinds/MultiColumnDropDown.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/window/Messages.h"
#include "grid/core/model/StringGrid.h"

namespace {

// 100,000 items; MULTI_COLUMN_BENCH_ITEMS sets another count for a quick run.
const Integer ItemCount = [] {
  const char* v = std::getenv("MULTI_COLUMN_BENCH_ITEMS");
  return v && std::atoi(v) > 100 ? Integer(std::atoi(v)) : Integer(100000);
}();

const char16_t* const kWords[] = {u"سیب", u"پسته", u"بادام", u"گردو", u"چای", u"ژاله", u"کشمش", u"یاس",
                                  u"زرد", u"جو", u"آب", u"نان", u"فندق", u"انجیر", u"خرما", u"هلو"};

// The lookup text of item i: two Persian words and the item's number, the same in both programs.
String ItemName(Integer i) {
  const uint32_t h = uint32_t(i) * 2654435761u;
  return String(kWords[h % 16]) + u" " + kWords[(h >> 8) % 16] + u" " + IntToStr(i);
}

double Ms(std::chrono::steady_clock::time_point Since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Since).count();
}

template <class F>
double TimeMs(F f) {
  const auto t = std::chrono::steady_clock::now();
  f();
  return Ms(t);
}

// The processor time of this thread, which a loaded machine does not inflate as it does the clock.
template <class F>
double ThreadCpuMs(F f) {
  timespec a{}, b{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
  f();
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
  return double(b.tv_sec - a.tv_sec) * 1e3 + double(b.tv_nsec - a.tv_nsec) / 1e6;
}

struct KeyTimes {
  double Max = 0, Sum = 0;
  Integer Count = 0;
  void Add(double Ms) {
    Max = std::max(Max, Ms);
    Sum += Ms;
    ++Count;
  }
  double Mean() const { return Count ? Sum / Count : 0; }
};

// Shows the form with the edit focused, then times the opening popup's first paint.
double ShowAndTimeFirstPaint(TForm* Form, TAdvCustomDropDown* Edit) {
  Form->Show();
  Edit->SetFocus();
  Application->ProcessMessages();
  TDropDownForm* popup = Edit->DropDownForm();
  return TimeMs([&] {
    Edit->ShowDropDown();
    TBitmap picture(popup->Width(), popup->Height());
    popup->PaintTo(picture.Canvas(), 0, 0);
  });
}

void BM_MultiColumnDropDown(benchmark::State& state) {
  BenchSupport::StartWindows({InitGdiPlusUnit, InitDropDownUnit, InitMultiColumnDropDownUnit});
  std::vector<String> names;
  names.reserve(size_t(ItemCount));
  for (Integer i = 0; i < ItemCount; ++i) names.push_back(ItemName(i));
  // An item near the end, typed in full: the last keys look through almost every item.
  const String typed = names[size_t(ItemCount - ItemCount / 80)];
  Integer expected = -1;
  for (Integer i = 0; i < ItemCount && expected < 0; ++i)
    if (names[size_t(i)].starts_with(typed)) expected = i;

  for (auto _ : state) {
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(50, 50, 500, 400);
    auto* edit = new TAdvMultiColumnDropDown(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(10, 10, 260, 22);
    for (const char16_t* h : {u"کد", u"نام", u"واحد"}) edit->Columns()->Add()->Header = h;
    edit->SetLookupColumn(1);
    const double fillMs = TimeMs([&] {
      for (Integer i = 0; i < ItemCount; ++i) {
        auto* item = edit->Items()->Add();
        item->Text()->Add(IntToStr(i + 1));
        item->Text()->Add(names[size_t(i)]);
        item->Text()->Add(u"عدد");
      }
    });
    // The lookup list over every item (also built on entering the edit and on opening).
    const double lookupMs = TimeMs([&] { edit->EndUpdate(); });
    std::vector<std::u16string> peerItems(names.begin(), names.end());
    TQtCompleterPeer peer(peerItems);
    // The first paint of the open popup.
    const double mineOpen = ShowAndTimeFirstPaint(form.get(), edit);
    if (!edit->DroppedDown() || edit->PopupGrid()->RowCount() != ItemCount + 1)
      state.SkipWithError("the popup did not open over every item");
    const double peerOpen = TimeMs([&] { peer.OpenAndPaint(); });
    if (peer.ShownRows() != ItemCount) state.SkipWithError("the peer's list did not show every item");

    // Typed characters looked up in the open popup, with the list's repaint.
    KeyTimes popupKeys;
    for (Char c : typed) popupKeys.Add(TimeMs([&] {
      edit->PopupGrid()->Perform(WM_CHAR, c, 0);
      edit->PopupGrid()->Repaint();
    }));
    if (edit->ItemIndex() != expected) state.SkipWithError("the popup's lookup chose another item");
    edit->HideDropDown(true);
    peer.Close();

    // Completion in the edit, one character after the other, each with the edit's repaint.
    edit->SetItemIndex(-1);
    Application->ProcessMessages();
    KeyTimes mineKeys, peerKeys;
    for (Char c : typed) mineKeys.Add(TimeMs([&] {
      edit->Perform(WM_KEYDOWN, 0x41, 0);
      edit->Perform(WM_CHAR, c, 0);
      edit->Perform(WM_KEYUP, 0x41, 0);
      edit->Repaint();
    }));
    peer.Clear();
    for (Char c : typed) peerKeys.Add(TimeMs([&] { peer.TypeChar(c); }));
    if (edit->ItemIndex() != expected || edit->Text() != names[size_t(expected)])
      state.SkipWithError("the completion chose another item");
    if (String(peer.Text()) != names[size_t(expected)]) state.SkipWithError("the peer completed another text");

    state.counters["items"] = ItemCount;
    state.counters["mine_fill_items_ms"] = fillMs;
    state.counters["mine_lookup_list_ms"] = lookupMs;
    state.counters["mine_first_paint_ms"] = mineOpen;
    state.counters["peer_first_paint_ms"] = peerOpen;
    state.counters["ratio_first_paint"] = peerOpen / mineOpen;
    state.counters["mine_key_max_ms"] = mineKeys.Max;
    state.counters["mine_key_mean_ms"] = mineKeys.Mean();
    state.counters["peer_key_max_ms"] = peerKeys.Max;
    state.counters["peer_key_mean_ms"] = peerKeys.Mean();
    state.counters["ratio_key_mean"] = peerKeys.Mean() / mineKeys.Mean();
    state.counters["ratio_key_max"] = peerKeys.Max / mineKeys.Max;
    state.counters["mine_popup_key_max_ms"] = popupKeys.Max;
    state.counters["mine_popup_key_mean_ms"] = popupKeys.Mean();
    state.counters["keys_typed"] = double(typed.size());
  }
  state.counters["peak_mb"] = double(BenchSupport::StatusKb("VmHWM")) / 1024.0;
}
BENCHMARK(BM_MultiColumnDropDown)->Iterations(1)->Unit(benchmark::kMillisecond);

// The grid drop-down: a full string grid in the popup. Lookup and completion as above, then
// narrowing: the popup's rows filtered to those holding the typed text, per character.
void BM_GridDropDown(benchmark::State& state) {
  BenchSupport::StartWindows({InitGdiPlusUnit, InitDropDownUnit, InitGridUnit, InitGridDropDownUnit});
  std::vector<String> names;
  names.reserve(size_t(ItemCount));
  for (Integer i = 0; i < ItemCount; ++i) names.push_back(ItemName(i));
  const String typed = names[size_t(ItemCount - ItemCount / 80)];
  Integer expected = -1, matching = 0;
  for (Integer i = 0; i < ItemCount; ++i)
    if (names[size_t(i)].starts_with(typed)) {
      if (expected < 0) expected = i;
      ++matching;
    }

  for (auto _ : state) {
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(50, 50, 500, 400);
    auto* edit = new TCustomVurAzurDropDown(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(10, 10, 260, 22);
    for (const char16_t* h : {u"کد", u"نام", u"واحد"}) edit->Columns()->Add()->Header = h;
    const double fillMs = TimeMs([&] {
      edit->Items()->BeginUpdate();
      for (Integer i = 0; i < ItemCount; ++i) {
        auto* item = edit->Items()->Add();
        item->Text()->Add(IntToStr(i + 1));
        item->Text()->Add(names[size_t(i)]);
        item->Text()->Add(u"عدد");
      }
      edit->Items()->EndUpdate();
    });
    edit->SetLookupColumn(1);
    std::vector<std::u16string> peerItems(names.begin(), names.end());
    TQtCompleterPeer peer(peerItems);
    const double mineOpen = ShowAndTimeFirstPaint(form.get(), edit);
    if (!edit->DroppedDown()) state.SkipWithError("the popup did not open");
    const double peerOpen = TimeMs([&] { peer.OpenAndPaint(); });
    if (peer.ShownRows() != ItemCount) state.SkipWithError("the peer's list did not show every item");
    peer.Close();

    KeyTimes popupKeys;
    for (Char c : typed) popupKeys.Add(TimeMs([&] {
      edit->GetGrid()->Perform(WM_CHAR, c, 0);
      edit->GetGrid()->Repaint();
    }));
    if (edit->Text() != names[size_t(expected)]) state.SkipWithError("the popup's lookup chose another item");
    edit->HideDropDown(true);

    // The rows each key should leave, counted from the names: those holding the text typed so
    // far, blanks at its ends trimmed (an empty text shows every row).
    std::vector<Integer> narrowedRows;
    for (size_t k = 1; k <= typed.size(); ++k) {
      const String part = Trim(typed.substr(0, k));
      narrowedRows.push_back(Integer(std::count_if(names.begin(), names.end(), [&](const String& n) {
        return n.find(part) != String::npos;
      })));
    }
    edit->LookupMethod = lmNarrowDown;
    edit->ShowDropDown();
    KeyTimes narrowKeys, narrowCpu;
    bool narrowedRight = true;
    for (Char c : typed) {
      double cpu = 0;
      narrowKeys.Add(TimeMs([&] {
        cpu = ThreadCpuMs([&] {
          edit->GetGrid()->Perform(WM_CHAR, c, 0);
          edit->GetGrid()->Repaint();
        });
      }));
      narrowCpu.Add(cpu);
      const Integer rowsShown = edit->GetGrid()->RowCount() - edit->GetGrid()->FixedRows();
      narrowedRight = narrowedRight && rowsShown == narrowedRows[size_t(narrowCpu.Count - 1)];
    }
    if (!narrowedRight) state.SkipWithError("a narrowing key left another number of rows");
    const Integer shown = edit->GetGrid()->RowCount() - edit->GetGrid()->FixedRows();
    if (shown != matching || edit->GetGrid()->Cells(1, edit->GetGrid()->FixedRows()) != names[size_t(expected)])
      state.SkipWithError("narrowing left other rows");
    edit->HideDropDown(true);
    edit->LookupMethod = lmLookup;

    edit->SetText(u"");
    Application->ProcessMessages();
    KeyTimes mineKeys, peerKeys;
    for (Char c : typed) mineKeys.Add(TimeMs([&] {
      edit->Perform(WM_CHAR, c, 0);
      edit->Repaint();
    }));
    peer.Clear();
    for (Char c : typed) peerKeys.Add(TimeMs([&] { peer.TypeChar(c); }));
    if (edit->Text() != names[size_t(expected)]) state.SkipWithError("the completion chose another item");
    if (String(peer.Text()) != names[size_t(expected)]) state.SkipWithError("the peer completed another text");

    state.counters["items"] = ItemCount;
    state.counters["mine_fill_items_ms"] = fillMs;
    state.counters["mine_first_paint_ms"] = mineOpen;
    state.counters["peer_first_paint_ms"] = peerOpen;
    state.counters["ratio_first_paint"] = peerOpen / mineOpen;
    state.counters["mine_key_max_ms"] = mineKeys.Max;
    state.counters["mine_key_mean_ms"] = mineKeys.Mean();
    state.counters["peer_key_max_ms"] = peerKeys.Max;
    state.counters["peer_key_mean_ms"] = peerKeys.Mean();
    state.counters["ratio_key_mean"] = peerKeys.Mean() / mineKeys.Mean();
    state.counters["mine_popup_key_max_ms"] = popupKeys.Max;
    state.counters["mine_narrow_key_max_ms"] = narrowKeys.Max;
    state.counters["mine_narrow_key_mean_ms"] = narrowKeys.Mean();
    state.counters["mine_narrow_key_max_cpu_ms"] = narrowCpu.Max;
    state.counters["keys_typed"] = double(typed.size());
  }
  state.counters["peak_mb"] = double(BenchSupport::StatusKb("VmHWM")) / 1024.0;
}
BENCHMARK(BM_GridDropDown)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
