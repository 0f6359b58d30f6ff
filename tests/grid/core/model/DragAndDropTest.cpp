// Drag and drop of the grid: the data a drag offers (blocks, format lists, refusals), what a
// drop target takes and delivers, the drop source's answers, readers fed hostile blocks, and
// whole drags between two grids, from "other programs" and of files, through the desktop's
// media types.
#include <chrono>
#include <cstring>
#include <map>
#include <random>

#include "grid/core/exchange/CellStreams.h"
#include "grid/core/model/DragAndDrop.h"
#include "platform/ui/window/Clipboard.h"
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

// Serves exactly the given blocks, in the given order.
class TBlockObject : public IDataObject {
 public:
  // Format and bytes are paired as they come. If a format appears twice, the list names it twice
  // but GetData finds the first block, so a test that damages a format puts in one block for it.
  std::vector<std::pair<CLIPFORMAT, std::string>> Blocks;
  bool CanEnumerate = true;
  // Matches on the format id alone and ignores aspect, medium and index. The caller gets a fresh
  // global memory block on success and must release it with ReleaseStgMedium; the medium is reset
  // first, so a refusal leaves nothing to release.
  HRESULT GetData(const FORMATETC& F, STGMEDIUM& M) override {
    M = STGMEDIUM();
    for (auto& [f, b] : Blocks)
      if (f == F.cfFormat) {
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, b.size());
        // An empty block skips the lock and the copy, as there is nothing to copy into a block of
        // zero bytes. The reader still gets S_OK and must cope with the length itself.
        if (!b.empty()) std::memcpy(GlobalLock(h), b.data(), b.size()), GlobalUnlock(h);
        M.tymed = TYMED_HGLOBAL;
        M.hGlobal = h;
        return S_OK;
      }
    return DV_E_FORMATETC;
  }
  HRESULT GetDataHere(const FORMATETC&, STGMEDIUM&) override { return DV_E_FORMATETC; }
  // Says yes to every format, even one that GetData then refuses, so a reader cannot rely on this
  // answer in place of GetData's.
  HRESULT QueryGetData(const FORMATETC&) override { return S_OK; }
  HRESULT GetCanonicalFormatEtc(const FORMATETC&, FORMATETC&) override { return E_NOTIMPL; }
  HRESULT SetData(const FORMATETC&, STGMEDIUM&, bool) override { return E_NOTIMPL; }
  HRESULT EnumFormatEtc(DWORD, std::unique_ptr<IEnumFORMATETC>& E) override {
    // With the switch off E is left as it was, which stands for an object that cannot list what it
    // holds.
    if (!CanEnumerate) return E_NOTIMPL;
    // The ids are copied out, so the enumerator does not refer back to Blocks and its position is
    // its own.
    std::vector<CLIPFORMAT> ids;
    for (auto& [f, b] : Blocks) ids.push_back(f);
    struct TList : IEnumFORMATETC {
      std::vector<CLIPFORMAT> Ids;
      ULONG At = 0;
      // Fills up to N entries and reports how many came. With two ids left, Next(3) writes two,
      // sets Got to 2 and returns S_FALSE; Got may be null.
      HRESULT Next(ULONG N, FORMATETC* Out, ULONG* Got) override {
        ULONG k = 0;
        for (; k < N && At < Ids.size(); ++k) Out[k] = FORMATETC(), Out[k].cfFormat = Ids[At++];
        if (Got) *Got = k;
        return k == N ? S_OK : S_FALSE;
      }
      HRESULT Skip(ULONG) override { return S_FALSE; }
      HRESULT Reset() override { return At = 0, S_OK; }
      HRESULT Clone(std::unique_ptr<IEnumFORMATETC>&) override { return E_NOTIMPL; }
    };
    auto l = std::make_unique<TList>();
    l->Ids = ids;
    E = std::move(l);
    return S_OK;
  }
  HRESULT DAdvise(const FORMATETC&, DWORD, void*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT EnumDAdvise(void**) override { return OLE_E_ADVISENOTSUPPORTED; }
};

// Records what a drop delivers; optionally puts dropped text into a grid at the cell under the
// point (tab-separated columns, CR LF rows).
struct TRecordingTarget : TASGDropTarget {
  // Names of the hooks in the order they ran. The list grows until a test clears it, so a test
  // with several drops on one target empties it in between.
  std::vector<std::string> Calls;
  String Text, RTFText, URL;
  std::string Stream;
  // Starts at -2 because -1 already means "no column" to the readers; a value still at -2 shows
  // that the column hook did not run.
  Integer Column = -2;
  std::vector<String> Files;
  bool AllowMove = true;
  // Not owned. While it is null the dropped text is recorded and put nowhere.
  TRavUvuzovOvaz* Grid = nullptr;

 protected:
  void DropText(TPoint Pt, const String& T) override {
    Calls.push_back("text");
    Text = T;
    if (!Grid) return;
    // The drop point comes in screen coordinates, while MouseCoord wants them relative to the
    // grid.
    const TPoint c = Grid->ScreenToClient(Pt);
    const TGridCoord at = Grid->MouseCoord(c.X, c.Y);
    Integer row = at.Y;
    // Columns start again at the drop cell for each line. "1,1 tab 2,1 CR LF 1,2 tab 2,2" dropped
    // on cell (2,2) fills (2,2), (3,2), (2,3) and (3,3). Text ending in CR LF gives one more,
    // empty line, which blanks the first cell of the row below.
    for (const String& line : Split(T, u"\r\n")) {
      Integer col = at.X;
      for (const String& field : Split(line, u"\t")) Grid->SetCells(col++, row, field);
      ++row;
    }
  }
  void DropStream(TPoint, TMemoryStream* S) override {
    Calls.push_back("stream");
    // Copied by size and not as a zero-terminated string, since a cell stream may hold zero bytes
    // anywhere.
    Stream.assign(static_cast<const char*>(S->Memory()), size_t(S->Size()));
  }
  void DropCol(TPoint, Integer C) override {
    Calls.push_back("col");
    Column = C;
  }
  void DropRTF(TPoint, const String& T) override {
    Calls.push_back("rtf");
    RTFText = T;
  }
  void DropFiles(TPoint, TStrings* F) override {
    Calls.push_back("files");
    Files.clear();
    for (Integer i = 0; i < F->Count(); ++i) Files.push_back(F->Strings(i));
  }
  void DropURL(TPoint, const String& T) override {
    Calls.push_back("url");
    URL = T;
  }
  // Can turn an acceptance into a refusal but not the reverse, so what the target decided from its
  // formats and keys still counts.
  void DragMouseMove(TPoint, bool& Allow, TDropFormats) override { Allow = Allow && AllowMove; }

 private:
  // Gives one piece more than there are separators, so an empty string yields one empty piece and
  // two tabs in a row yield an empty field. Sep must not be empty, or the search position would
  // not advance.
  static std::vector<String> Split(const String& S, const String& Sep) {
    std::vector<String> out;
    size_t from = 0;
    for (size_t at; (at = S.find(Sep, from)) != String::npos; from = at + Sep.size()) out.push_back(S.substr(from, at - from));
    out.push_back(S.substr(from));
    return out;
  }
};

// Keeps the source's hooks in one list, so that their order can be checked. Effects are logged as
// numbers: "effect0" is none, "effect1" copy and "effect2" move.
struct TRecordingSource : TASGDropSource {
  std::vector<std::string> Calls;

 protected:
  void DragDropStop() override { Calls.push_back("stop"); }
  void CurrentEffect(DWORD E) override { Calls.push_back("effect" + std::to_string(E)); }
  void QueryDrag() override { Calls.push_back("query"); }
};

// Fetches one format as a string of bytes, terminator included, so expected values have to add
// their own zeros. A refusal and an empty block both give an empty string; pass Result to tell
// them apart. The medium is released on either path, which relies on GetData resetting it when it
// refuses.
std::string BlockOf(IDataObject& D, CLIPFORMAT F, HRESULT* Result = nullptr) {
  FORMATETC f;
  f.cfFormat = F;
  STGMEDIUM m;
  const HRESULT hr = D.GetData(f, m);
  if (Result) *Result = hr;
  std::string b;
  if (hr == S_OK) {
    b.assign(static_cast<const char*>(GlobalLock(m.hGlobal)), GlobalSize(m.hGlobal));
    GlobalUnlock(m.hGlobal);
  }
  ReleaseStgMedium(&m);
  return b;
}

// The four bytes as they lie in memory, as the block heads hold them. On a little-endian machine 3
// becomes 03 00 00 00.
std::string Int32(Integer V) { return std::string(reinterpret_cast<const char*>(&V), 4); }

// UTF-16 bytes without a terminator; callers add two zero bytes where the format needs them, or
// leave them off to test that case.
std::string Wide(const String& S) {
  return std::string(reinterpret_cast<const char*>(S.data()), S.size() * 2);
}

// A DROPFILES block with the names at Offset (UTF-16 when Wide).
std::string DropFilesBlock(const std::vector<String>& Names, bool IsWide = true, Integer Offset = 20) {
  // The 20-byte head: the offset at 0, twelve zero bytes at 4 to 15, and the wide flag at 16.
  std::string b = Int32(Offset) + std::string(12, '\0') + Int32(IsWide ? 1 : 0);
  // An offset beyond 20 pads the gap with zeros, eight of them for 28. One below 20 leaves the
  // head whole, so the names then start at 20 and not at Offset.
  b.resize(size_t(std::max(Offset, 20)), '\0');
  for (const String& n : Names) b += IsWide ? Wide(n) + std::string(2, '\0') : AnsiOf(n) + '\0';
  // An empty name closes the list. For the single wide name "/a" the block is 20 + 4 + 2 + 2 = 28
  // bytes.
  b += IsWide ? std::string(2, '\0') : std::string(1, '\0');
  return b;
}

// Sets the program-wide rich text switch for one scope and puts the former value back at its end,
// also when a failed ASSERT leaves the test early. Without that, one test's setting would leak
// into the next.
struct TRtfFlag {
  explicit TRtfFlag(bool On) : Was(RTFDragDropEnabled()) { SetRTFDragDropEnabled(On); }
  ~TRtfFlag() { SetRTFDragDropEnabled(Was); }
  bool Was;
};

}  // namespace

// ---- What a drag offers --------------------------------------------------------------------

TEST(GridDragData, FormatListAndItsWalk) {
  RegisterDropFormats();
  // The two flags add the column and the cells entries after the three text formats, which makes
  // five here.
  TSourceEnumFormatEtc e(true, true);
  FORMATETC f[5];
  ULONG got = 0;
  // Three of five were asked for and delivered, hence S_OK; S_FALSE means fewer came than were
  // wanted.
  ASSERT_EQ(e.Next(3, f, &got), S_OK);
  EXPECT_EQ(got, 3u);
  EXPECT_EQ(f[0].cfFormat, CF_TEXT);
  EXPECT_EQ(f[1].cfFormat, CF_UNICODETEXT);
  EXPECT_EQ(f[2].cfFormat, CF_RTF());
  for (Integer i = 0; i < 3; ++i) {
    EXPECT_EQ(f[i].dwAspect, DVASPECT_CONTENT);
    EXPECT_EQ(f[i].lindex, -1);
    EXPECT_EQ(f[i].tymed, TYMED_HGLOBAL);
    EXPECT_EQ(f[i].ptd, nullptr);
  }
  std::unique_ptr<IEnumFORMATETC> copy;
  // Made after three entries were read, so the copy also stands at the fourth. The two then
  // advance separately: reading the original to its end must not move the copy.
  ASSERT_EQ(e.Clone(copy), S_OK);
  EXPECT_EQ(e.Next(5, f, &got), S_FALSE);
  EXPECT_EQ(got, 2u);
  EXPECT_EQ(f[0].cfFormat, CF_GRIDCOL());
  EXPECT_EQ(f[1].cfFormat, CF_GRIDCELLS());
  // The clone goes on from where it was made.
  ASSERT_EQ(copy->Next(1, f, nullptr), S_OK);
  EXPECT_EQ(f[0].cfFormat, CF_GRIDCOL());
  // One entry is left at this point. Skipping nine reports S_FALSE and still goes to the end,
  // which the next read shows by returning none.
  EXPECT_EQ(copy->Skip(9), S_FALSE);
  EXPECT_EQ(copy->Next(1, f, &got), S_FALSE);
  EXPECT_EQ(got, 0u);
  copy->Reset();
  // After the reset, skipping the two plain text formats leaves the rich text as the next entry.
  EXPECT_EQ(copy->Skip(2), S_OK);
  ASSERT_EQ(copy->Next(1, f, nullptr), S_OK);
  EXPECT_EQ(f[0].cfFormat, CF_RTF());
  // Without column and cells the list ends after the rich text.
  TSourceEnumFormatEtc plain(false, false);
  EXPECT_EQ(plain.Next(4, f, &got), S_FALSE);
  EXPECT_EQ(got, 3u);
}

TEST(GridDragData, BlocksAsLaidOut) {
  RegisterDropFormats();
  TRtfFlag rtf(true);
  const String text = u"مداد\t۱۲";
  TMemoryStream cells;
  std::string payload(100, '\0');
  // The hundred bytes are all different, so a shifted or swapped copy shows up. Byte 73 is zero
  // (73 * 7 + 1 = 512), which would expose a copy that stops at the first zero.
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = char(i * 7 + 1);
  cells.Write(payload.data(), Int64(payload.size()));
  TSourceDataObject d(text, u"{\\rtf1 x}", -1, &cells);

  const std::string c = BlockOf(d, CF_GRIDCELLS());
  // Eight bytes of head, being the length and four zero bytes, and then the 100 bytes of payload.
  ASSERT_EQ(c.size(), 108u);
  EXPECT_EQ(c.substr(0, 4), Int32(100));
  EXPECT_EQ(c.substr(4, 4), std::string(4, '\0'));
  EXPECT_EQ(c.substr(8), payload);

  const std::string u = BlockOf(d, CF_UNICODETEXT);
  // Wide text ends in two zero bytes, while the 8-bit text and the rich text below end in one.
  EXPECT_EQ(u, Wide(text) + std::string(2, '\0'));
  const std::string a = BlockOf(d, CF_TEXT);
  EXPECT_EQ(a, AnsiOf(text) + '\0');
  EXPECT_EQ(BlockOf(d, CF_RTF()), std::string("{\\rtf1 x}") + '\0');

  HRESULT hr;
  BlockOf(d, CF_GRIDCOL(), &hr);
  EXPECT_EQ(hr, DV_E_FORMATETC);  // no column
  // With -1 the source offers no column; with 7 the whole block is the four bytes of that number.
  // A null cell stream and empty text are refused and not sent as empty blocks.
  TSourceDataObject col(String(), String(), 7, nullptr);
  EXPECT_EQ(BlockOf(col, CF_GRIDCOL()), Int32(7));
  BlockOf(col, CF_UNICODETEXT, &hr);
  EXPECT_EQ(hr, DV_E_FORMATETC);  // no text
  BlockOf(col, CF_GRIDCELLS(), &hr);
  EXPECT_EQ(hr, DV_E_FORMATETC);
}

TEST(GridDragData, RefusalsAreErrorCodes) {
  RegisterDropFormats();
  TSourceDataObject d(u"x", String(), -1, nullptr);
  // Each row changes the request against a source that holds only the text "x". The first three
  // ask for a format it does have, so the refusal comes from the aspect or the medium.
  struct {
    const char* What;
    CLIPFORMAT Format;
    DWORD Aspect, Tymed;
    bool RTFOn;
  } cases[] = {
      {"not the content", CF_UNICODETEXT, 4, TYMED_HGLOBAL, false},
      {"more media than global memory", CF_UNICODETEXT, DVASPECT_CONTENT, TYMED_HGLOBAL | 4, false},
      {"no medium", CF_UNICODETEXT, DVASPECT_CONTENT, TYMED_NULL, false},
      {"rich text while off", CF_RTF(), DVASPECT_CONTENT, TYMED_HGLOBAL, false},
      {"rich text on but none given", CF_RTF(), DVASPECT_CONTENT, TYMED_HGLOBAL, true},
      {"a file list", CF_HDROP, DVASPECT_CONTENT, TYMED_HGLOBAL, false},
      {"a format of nobody", 0xBEEF, DVASPECT_CONTENT, TYMED_HGLOBAL, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.What);
    TRtfFlag rtf(c.RTFOn);
    FORMATETC f;
    f.cfFormat = c.Format;
    f.dwAspect = c.Aspect;
    f.tymed = c.Tymed;
    STGMEDIUM m;
    // A value GetData must overwrite: on refusal the medium has to come back empty, otherwise a
    // caller that releases it would free something it was not given.
    m.tymed = 99;
    EXPECT_EQ(d.GetData(f, m), DV_E_FORMATETC);
    EXPECT_EQ(m.tymed, TYMED_NULL);
    EXPECT_EQ(m.hGlobal, nullptr);
  }
  FORMATETC f, out;
  // Set to something other than null beforehand, so that the null found after the call proves the
  // method cleared it. The sink pointer below is prepared in the same way.
  out.ptd = &out;
  STGMEDIUM m;
  EXPECT_EQ(d.GetDataHere(f, m), DV_E_FORMATETC);
  EXPECT_EQ(d.SetData(f, m, true), DV_E_FORMATETC);
  EXPECT_EQ(d.GetCanonicalFormatEtc(f, out), E_NOTIMPL);
  EXPECT_EQ(out.ptd, nullptr);
  void* sink = &m;
  EXPECT_EQ(d.EnumDAdvise(&sink), OLE_E_ADVISENOTSUPPORTED);
  EXPECT_EQ(sink, nullptr);
  EXPECT_EQ(d.DAdvise(f, 0, nullptr, nullptr), OLE_E_ADVISENOTSUPPORTED);
  EXPECT_EQ(d.DUnadvise(1), OLE_E_ADVISENOTSUPPORTED);
  std::unique_ptr<IEnumFORMATETC> e;
  // The object hands out data and takes none, so only the list for reading exists.
  EXPECT_EQ(d.EnumFormatEtc(DATADIR_SET, e), E_NOTIMPL);
  EXPECT_EQ(d.EnumFormatEtc(DATADIR_GET, e), S_OK);
  EXPECT_NE(e, nullptr);
}

// ---- Drop target ---------------------------------------------------------------------------

TEST(GridDropTarget, WhatIsTakenAndWhatADropDelivers) {
  RegisterDropFormats();
  // The names under which the grid's own formats are registered. Setting data by name here must
  // lead to the same ids as CF_GRIDCELLS and CF_GRIDCOL.
  const String gcells = u"TRavUvuzovOvaz Cells", gcol = u"Grid Column";
  struct {
    const char* What;
    std::function<void(TDataObject&)> Fill;
    // AcceptAll drives the four switches for text, files, web addresses and columns together. Cell
    // streams have no switch here, which is why the first row delivers with everything turned off.
    bool AcceptAll, RTFOn;
    // With copy and move both offered and no key held the answer is move; Ctrl makes it copy. When
    // only copy is offered, the answer is copy or nothing.
    DWORD Keys, Offered;
    DWORD Effect;  // at entry and at the drop
    std::vector<std::string> Calls;
  } cases[] = {
      {"only cells, nothing accepted", [&](TDataObject& d) { d.SetData(gcells, Int32(2) + Int32(0) + "ab"); }, false,
       false, 0, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_MOVE, {"stream"}},
      {"column and text give the column only",
       [&](TDataObject& d) {
         // A column outranks text: both are accepted in this row, yet only the column hook runs.
         d.SetData(gcol, Int32(3));
         d.SetText(u"x");
       },
       true, false, 0, DROPEFFECT_COPY, DROPEFFECT_COPY, {"col"}},
      {"text and files",
       [](TDataObject& d) {
         d.SetText(u"سلام");
         d.SetFiles({u"/tmp/a.csv", u"/tmp/فاکتور.txt"});
       },
       true, false, 0, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_MOVE, {"text", "files"}},
      {"Ctrl copies although move is offered", [](TDataObject& d) { d.SetText(u"t"); }, true, false, MK_CONTROL,
       DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_COPY, {"text"}},
      {"text refused", [](TDataObject& d) { d.SetText(u"t"); }, false, false, 0, DROPEFFECT_COPY, DROPEFFECT_NONE, {}},
      {"rich text with the flag off goes as text",
       [](TDataObject& d) {
         // The rich text is present but switched off, so the plain text is delivered. In the next
         // row the same data gives the rich text and no plain text.
         d.SetText(u"plain");
         d.SetData(u"Rich Text Format", std::string("{\\rtf1 r}") + '\0');
       },
       true, false, 0, DROPEFFECT_COPY, DROPEFFECT_COPY, {"text"}},
      {"rich text with the flag on",
       [](TDataObject& d) {
         d.SetText(u"plain");
         d.SetData(u"Rich Text Format", std::string("{\\rtf1 r}") + '\0');
       },
       true, true, 0, DROPEFFECT_COPY, DROPEFFECT_COPY, {"rtf"}},
      {"a web address",
       [](TDataObject& d) {
         // An address does not push the text aside; both hooks run, the text first.
         d.SetText(u"https://example.org/x");
         d.SetData(u"UniformResourceLocator", std::string("https://example.org/x") + '\0');
       },
       true, false, 0, DROPEFFECT_COPY, DROPEFFECT_COPY, {"text", "url"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.What);
    TRtfFlag rtf(c.RTFOn);
    TDataObject d;
    c.Fill(d);
    TRecordingTarget t;
    t.SetAcceptText(c.AcceptAll);
    t.SetAcceptFiles(c.AcceptAll);
    t.SetAcceptURLs(c.AcceptAll);
    t.SetAcceptCols(c.AcceptAll);
    // The effect goes in as what the source offers and comes out as what the target chose. It is
    // set again before each call, otherwise the target would be offered its own earlier answer.
    DWORD e = c.Offered;
    EXPECT_EQ(t.DragEnter(&d, c.Keys, TPoint(1, 1), &e), S_OK);
    EXPECT_EQ(e, c.Effect);
    e = c.Offered;
    // DragOver is given no data object, so it answers from the formats noted at DragEnter; the
    // enter call has to come first.
    t.DragOver(c.Keys, TPoint(2, 2), &e);
    EXPECT_EQ(e, c.Effect);
    e = c.Offered;
    EXPECT_EQ(t.Drop(&d, c.Keys, TPoint(2, 2), &e), S_OK);
    EXPECT_EQ(e, c.Effect);
    EXPECT_EQ(t.Calls, c.Calls);
  }
  // What each hook received.
  TDataObject d;
  d.SetText(u"سلام");
  d.SetFiles({u"/tmp/a.csv", u"/tmp/فاکتور.txt"});
  d.SetData(gcells, Int32(2) + Int32(0) + "ab");
  TRecordingTarget t;
  DWORD e = DROPEFFECT_COPY;
  t.DragEnter(&d, 0, TPoint(), &e);
  // DropFormats tells what the object holds and not what will be delivered. Text is in the set,
  // yet the drop below passes over it because the cells come first; files are delivered beside
  // them.
  EXPECT_TRUE(t.DropFormats().Contains(dfText));
  EXPECT_TRUE(t.DropFormats().Contains(dfFile));
  EXPECT_TRUE(t.DropFormats().Contains(dfGridCells));
  EXPECT_FALSE(t.DropFormats().Contains(dfCol));
  t.Drop(&d, 0, TPoint(), &e);
  EXPECT_EQ(t.Calls, (std::vector<std::string>{"stream", "files"}));
  EXPECT_EQ(t.Stream, "ab");
  EXPECT_EQ(t.Files, (std::vector<String>{u"/tmp/a.csv", u"/tmp/فاکتور.txt"}));
}

TEST(GridDropTarget, MoveHookRefusesAndUnreadableObjectsAreRefused) {
  TDataObject d;
  d.SetText(u"t");
  TRecordingTarget t;
  // The hook is asked while the pointer moves and not on entry. DragEnter therefore still answers
  // copy and the first DragOver turns it into none.
  t.AllowMove = false;
  DWORD e = DROPEFFECT_COPY;
  t.DragEnter(&d, 0, TPoint(), &e);
  EXPECT_EQ(e, DROPEFFECT_COPY);
  e = DROPEFFECT_COPY;
  t.DragOver(0, TPoint(), &e);
  EXPECT_EQ(e, DROPEFFECT_NONE);

  // An object that cannot list its formats: the reader raises.
  TBlockObject bad;
  bad.CanEnumerate = false;
  // The raise comes from constructing the reader, before a single block is asked for.
  EXPECT_THROW(TEnumFormats{&bad}, EAssertionFailed);
  TRecordingTarget t2;
  e = DROPEFFECT_COPY;
  EXPECT_EQ(t2.DragEnter(nullptr, 0, TPoint(), &e), S_OK);  // nothing dragged
  EXPECT_EQ(e, DROPEFFECT_NONE);
}

TEST(GridDropSource, AnswersAndHooks) {
  // Escape wins even with the button still down. "stop" appears when the drag ends, either way,
  // and comes before "query"; a drag that goes on gives "query" alone.
  struct {
    const char* What;
    bool Escape;
    DWORD Keys;
    HRESULT Answer;
    std::vector<std::string> Calls;
  } cases[] = {
      {"Escape cancels", true, MK_LBUTTON, DRAGDROP_S_CANCEL, {"stop", "query"}},
      {"released drops", false, 0, DRAGDROP_S_DROP, {"stop", "query"}},
      {"held goes on", false, MK_LBUTTON, S_OK, {"query"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.What);
    TRecordingSource s;
    EXPECT_EQ(s.QueryContinueDrag(c.Escape, c.Keys), c.Answer);
    EXPECT_EQ(s.Calls, c.Calls);
  }
  TRecordingSource s;
  EXPECT_EQ(s.GiveFeedback(DROPEFFECT_NONE), DRAGDROP_S_USEDEFAULTCURSORS);
  // NoAccept follows the latest feedback: true after an effect of none, false again as soon as a
  // target offers to take the data.
  EXPECT_TRUE(s.NoAccept());
  s.GiveFeedback(DROPEFFECT_MOVE);
  EXPECT_FALSE(s.NoAccept());
  EXPECT_EQ(s.Calls, (std::vector<std::string>{"effect0", "effect2"}));
}

// ---- Readers fed blocks from other programs ------------------------------------------------

TEST(GridDropReaders, MalformedBlocksReadSafely) {
  RegisterDropFormats();
  struct {
    const char* What;
    CLIPFORMAT Format;
    // The bytes as another program might have left them, with a length or offset that does not fit
    // the block. The reader must go by the real size of the block and not by what the head claims.
    std::string Block;
    std::function<void(TEnumFormats&)> Check;
  } cases[] = {
      {"cells longer than the block", CF_GRIDCELLS(), Int32(50) + Int32(0) + "abc",
       [](TEnumFormats& e) { EXPECT_EQ(e.Stream(), nullptr); }},
      {"cells of negative length", CF_GRIDCELLS(), Int32(-1) + Int32(0) + "abc",
       [](TEnumFormats& e) { EXPECT_EQ(e.Stream(), nullptr); }},
      {"cells block shorter than its head", CF_GRIDCELLS(), "\x03\0\0", [](TEnumFormats& e) { EXPECT_EQ(e.Stream(), nullptr); }},
      {"cells shorter than the block", CF_GRIDCELLS(), Int32(2) + Int32(0) + "abc",
       [](TEnumFormats& e) {
         auto s = e.Stream();
         ASSERT_NE(s, nullptr);
         // The head says two bytes and three follow; the stated length counts and the surplus is
         // dropped.
         EXPECT_EQ(s->Size(), 2);
       }},
      {"column block of two bytes", CF_GRIDCOL(), "\x05\0", [](TEnumFormats& e) { EXPECT_EQ(e.Col(), -1); }},
      {"text without its zero", CF_UNICODETEXT, Wide(u"ab"), [](TEnumFormats& e) { EXPECT_EQ(e.Text(), u"ab"); }},
      {"text of an odd length", CF_UNICODETEXT, Wide(u"ab") + "c", [](TEnumFormats& e) { EXPECT_EQ(e.Text(), u"ab"); }},
      {"empty text block", CF_UNICODETEXT, "", [](TEnumFormats& e) { EXPECT_EQ(e.Text(), u""); }},
      {"rich text without its zero", CF_RTF(), "{\\rtf1}", [](TEnumFormats& e) { EXPECT_EQ(e.RTF(), u"{\\rtf1}"); }},
      {"files at an offset past the end", CF_HDROP, Int32(4000) + std::string(16, '\0'),
       [](TEnumFormats& e) {
         // HasFile goes by the format being listed, so it is true for a broken block as well.
         // ReadFiles is what looks into the block and reports that it holds no usable list.
         ASSERT_TRUE(e.HasFile());
         EXPECT_FALSE(e.ReadFiles());
       }},
      {"file list shorter than its head", CF_HDROP, Int32(20) + "\1",
       [](TEnumFormats& e) {
         ASSERT_TRUE(e.HasFile());
         EXPECT_FALSE(e.ReadFiles());
       }},
      {"8-bit file names", CF_HDROP, DropFilesBlock({u"/tmp/فاکتور.csv", u"/b"}, false),
       [](TEnumFormats& e) {
         ASSERT_TRUE(e.HasFile());
         ASSERT_TRUE(e.ReadFiles());
         ASSERT_EQ(e.Files()->Count(), 2);
         // The 8-bit name returns as the same UTF-16 text, Persian letters included.
         EXPECT_EQ(e.Files()->Strings(0), u"/tmp/فاکتور.csv");
       }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.What);
    TBlockObject o;
    o.Blocks.push_back({c.Format, c.Block});
    TEnumFormats e(&o);
    c.Check(e);
  }
  // A name running into the end of the block is left out.
  TBlockObject o;
  std::string b = DropFilesBlock({u"/a"});
  // Takes off the empty name that ends the list, 28 bytes down to 26. The eight bytes of "/cut"
  // then run up to the end of the block with no zero behind them.
  b.resize(b.size() - 2);
  b += Wide(u"/cut");
  o.Blocks.push_back({CF_HDROP, b});
  TEnumFormats e(&o);
  ASSERT_TRUE(e.HasFile());
  ASSERT_TRUE(e.ReadFiles());
  ASSERT_EQ(e.Files()->Count(), 1);
  EXPECT_EQ(e.Files()->Strings(0), u"/a");
}

// The file list as laid out: the names start where offset 0 says (not always right after the
// head), the flag at offset 16 says whether they are UTF-16 or 8-bit, and the list ends at the
// first empty name, whatever follows it.
TEST(GridDropReaders, FileListsFollowTheirOffsetWideFlagAndEmptyName) {
  RegisterDropFormats();
  struct {
    const char* What;
    // A reader that ignored the offset would start at byte 20, meet the zero padding of the longer
    // heads, take it for the empty name and return no files.
    std::string Block;
    std::vector<String> Want;
  } cases[] = {
      {"wide names after a longer head", DropFilesBlock({u"/tmp/الف.csv", u"/b"}, true, 28), {u"/tmp/الف.csv", u"/b"}},
      {"8-bit names after a longer head", DropFilesBlock({u"/x", u"/y"}, false, 24), {u"/x", u"/y"}},
      {"names after the empty one are not read", DropFilesBlock({u"/a"}) + Wide(u"/late") + std::string(4, '\0'),
       {u"/a"}},
      // The flag is read at offset 16: a non-zero point (offsets 4 to 15) does not make names wide.
      {"the point does not count as the flag",
       Int32(20) + Int32(1) + Int32(1) + Int32(1) + Int32(0) + std::string("/p") + '\0' + '\0', {u"/p"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.What);
    TBlockObject o;
    o.Blocks.push_back({CF_HDROP, c.Block});
    TEnumFormats e(&o);
    ASSERT_TRUE(e.HasFile());
    ASSERT_TRUE(e.ReadFiles());
    std::vector<String> got;
    for (Integer i = 0; i < e.Files()->Count(); ++i) got.push_back(e.Files()->Strings(i));
    EXPECT_EQ(got, c.Want);
  }
}

// Random and cut-down blocks in every format, for a bounded time: the readers and a whole drop
// keep inside the blocks (the sanitizers watch) and never raise.
TEST(GridDropReaders, RandomAndTruncatedBlocks) {
  RegisterDropFormats();
  TRtfFlag rtf(true);
  // Each format gets at most one block per round, so the size check further down compares the
  // stream with the block it came from.
  const CLIPFORMAT formats[] = {CF_UNICODETEXT, CF_HDROP, CF_RTF(), CF_GRIDCOL(), CF_GRIDCELLS(), CF_URL()};
  // Well-formed seeds that the loop cuts and damages.
  const std::string seeds[] = {
      Wide(u"سلام دنیا") + std::string(2, '\0'),
      DropFilesBlock({u"/tmp/a.csv", u"/tmp/ب.txt"}),
      DropFilesBlock({u"/x"}, false, 24),
      Int32(4) + Int32(0) + "cell",
      Int32(9),
      "{\\rtf1\\ansi x}" + std::string(1, '\0'),
  };
  // A fixed seed gives the same sequence of blocks on each run; only the number of rounds depends
  // on the machine.
  std::mt19937 rnd(42);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  Integer rounds = 0;
  // Goes on until the time is used up and 200 rounds are done, so a slow build with sanitizers
  // still gets its minimum.
  while (std::chrono::steady_clock::now() < until || rounds < 200) {
    ++rounds;
    TBlockObject o;
    for (CLIPFORMAT f : formats) {
      if (rnd() % 2) continue;
      // The seed is picked without regard to the format, so a file list may well arrive as a
      // column or as cells.
      std::string b = seeds[rnd() % std::size(seeds)];
      switch (rnd() % 4) {
        // The new length runs from zero up to the full size, both included, so empty and uncut
        // blocks occur too.
        case 0: b.resize(rnd() % (b.size() + 1)); break;  // cut
        case 1:
          for (Integer k = 0; k < 4 && !b.empty(); ++k) b[rnd() % b.size()] = char(rnd());
          break;
        case 2: {
          b.resize(rnd() % 64);
          for (char& ch : b) ch = char(rnd());
          break;
        }
        // One block in four stays as it was, which keeps well-formed data in the mix.
        default: break;
      }
      o.Blocks.push_back({f, b});
    }
    TEnumFormats e(&o);
    if (auto s = e.Stream()) {
      EXPECT_GE(s->Size(), 0);
      for (auto& [f, b] : o.Blocks)
        if (f == CF_GRIDCELLS()) {
          // Eight bytes are the head, so a stream can be at most the block less eight; anything
          // longer would have read past its end.
          EXPECT_LE(s->Size() + 8, Int64(b.size()));
        }
    }
    // The results do not matter here. The calls must come back without raising and without
    // touching memory outside the block.
    e.Col();
    e.Text();
    e.RTF();
    if (e.HasFile()) e.ReadFiles();
    TRecordingTarget t;
    t.SetAcceptCols(true);
    DWORD eff = DROPEFFECT_COPY;
    // Through a platform data object, as a drop hands it over.
    TDataObject d;
    for (auto& [f, b] : o.Blocks) {
      // Text and file lists are predefined formats without a registered name, so they cannot be
      // set by name. Their blocks have been read directly through the reader above.
      if (f == CF_UNICODETEXT) continue;
      if (f != CF_HDROP) d.SetData(GetClipboardFormatName(f), b);
    }
    t.DragEnter(&d, 0, TPoint(), &eff);
    eff = DROPEFFECT_COPY;
    t.Drop(&d, 0, TPoint(), &eff);
  }
  EXPECT_GE(rounds, 200);
}

TEST(GridDropReaders, FormatsKnownWhileTheClipboardIsHeld) {
  TShownGrid other(3, 3);
  ASSERT_TRUE(OpenClipboard(other.Form->Handle()));
  // Closes the clipboard on each way out of the test. Being declared after the grid, it runs
  // before the grid's window goes away.
  struct TClose {
    ~TClose() { CloseClipboard(); }
  } close;
  TDataObject d;
  // The format must be recognised by its name while another window has the clipboard open, so
  // looking up the ids may not depend on opening it.
  d.SetData(u"TRavUvuzovOvaz Cells", Int32(1) + Int32(0) + "z");
  TRecordingTarget t;
  DWORD e = DROPEFFECT_COPY;
  t.DragEnter(&d, 0, TPoint(), &e);
  EXPECT_TRUE(t.DropFormats().Contains(dfGridCells));
  EXPECT_NE(CF_GRIDCELLS(), 0);
  EXPECT_NE(CF_GRIDCOL(), 0);
}

// ---- Whole drags through the desktop's media types -----------------------------------------

namespace {

// Two grids side by side; B takes drops through a recording target.
struct TTwoGrids {
  // Owns both grids, so freeing the form in the destructor frees them as well.
  TForm* Form;
  TRavUvuzovOvaz *A, *B;
  TRecordingTarget Target;
  // The runner that was in place before this fixture, put back at the end. Fixtures may therefore
  // be nested, as long as the later one goes first.
  TDragRunner Old;
  // Holds what happens on A's side and the run of the drag itself; what B receives is in
  // Target.Calls.
  std::vector<String> Log;
  // The runner reads Escape, Keys and DropAt when the drag runs, so a test sets them after
  // building the fixture and before moving the mouse.
  bool Escape = false;
  DWORD Keys = 0;
  TGridCoord DropAt{2, 2};
  TTwoGrids() {
    Form = new TForm(Application);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 660, 260);
    A = new TRavUvuzovOvaz(Form);
    B = new TRavUvuzovOvaz(Form);
    for (TRavUvuzovOvaz* g : {A, B}) {
      g->SetParent(Form);
      g->SetColCount(5);
      g->SetRowCount(6);
    }
    A->SetBounds(0, 0, 320, 250);
    B->SetBounds(330, 0, 320, 250);
    // Each cell's text is its own address, column first: "2,1" stands in column 2, row 1. Moved or
    // cleared cells can be told by their text.
    for (Integer c = 1; c < 5; ++c)
      for (Integer r = 1; r < 6; ++r) A->SetCells(c, r, IntToStr(c) + u"," + IntToStr(r));
    A->SetCells(2, 0, u"ستون");
    A->DragDropSettings()->SetOleDropSource(true);
    ShowAndActivate(Form);
    Target.Grid = B;
    EXPECT_EQ(RegisterDragDrop(B->Handle(), &Target), S_OK);
    // Takes the place of the real drag loop and delivers to B at once, so the outcome can be
    // checked as soon as the mouse move returns. It captures this, so the fixture must stay where
    // it was built.
    Old = SetDragRunner([this](TDataObject& Carried, DWORD Ok) {
      Log.push_back(u"drag");
      const TPoint p = CellCentre(B, DropAt.X, DropAt.Y);
      return DeliverDrag(B->Handle(), Carried, Ok, p, Keys, Escape);
    });
    // The event passes the row before the column, while the log writes the column first, like the
    // cell texts.
    A->OnOleDragStart = [this](TObject*, Integer R, Integer C) { Log.push_back(u"start " + IntToStr(C) + u"," + IntToStr(R)); };
    A->OnOleDragStop = [this](TObject*, Integer E) { Log.push_back(u"stop " + IntToStr(E)); };
  }
  ~TTwoGrids() {
    // The runner refers to this fixture, so it goes first. The target is then revoked while B
    // still has its window, and only after that is the form freed.
    SetDragRunner(std::move(Old));
    RevokeDragDrop(B->Handle());
    Form->Free();
    Pump(1);
  }
  // Presses a selected cell of A and moves the pointer on with the button held.
  void DragFrom(Integer ACol, Integer ARow, Integer By = 10) {
    // The button stays down at the end, so the test has to send the release itself. The default of
    // ten pixels is well past the distance at which a drag begins.
    const TPoint p = CellCentre(A, ACol, ARow);
    LeftDown(A, p);
    MouseTo(A, TPoint(p.X + By, p.Y + 1), MK_LBUTTON);
  }
};

}  // namespace

TEST(GridDragBetweenGrids, CellsMoveAsText) {
  TTwoGrids t;
  t.A->SetSelection(TGridRect{1, 1, 2, 2});
  bool asked = false;
  t.A->OnOleDrag = [&](TObject*, Integer R, Integer C, const String& Data, bool& Allow) {
    asked = true;
    EXPECT_EQ(C, 1);
    EXPECT_EQ(R, 1);
    // The event gets the text of the pressed cell, not that of the whole selection.
    EXPECT_EQ(Data, u"1,1");
    EXPECT_TRUE(Allow);
  };
  // Three pixels are not yet a drag.
  const TPoint p = CellCentre(t.A, 1, 1);
  LeftDown(t.A, p);
  MouseTo(t.A, TPoint(p.X + 3, p.Y + 3), MK_LBUTTON);
  EXPECT_TRUE(t.Log.empty());
  // Four pixels along one axis are enough, where three along both were not.
  MouseTo(t.A, TPoint(p.X + 4, p.Y), MK_LBUTTON);
  EXPECT_TRUE(asked);
  // 2 is the move effect, the answer when no key is held and both effects are offered.
  EXPECT_EQ(t.Log, (std::vector<String>{u"start 1,1", u"drag", u"stop 2"}));
  EXPECT_EQ(t.Target.Calls, std::vector<std::string>{"text"});
  EXPECT_EQ(t.Target.Text, u"1,1\t2,1\r\n1,2\t2,2");
  EXPECT_EQ(t.B->Cells(2, 2), u"1,1");
  // The block keeps its shape: its top left cell lands on (2,2), so its bottom right cell lands on
  // (3,3).
  EXPECT_EQ(t.B->Cells(3, 3), u"2,2");
  // A move clears the dragged cells.
  EXPECT_EQ(t.A->Cells(1, 1), u"");
  EXPECT_EQ(t.A->Cells(2, 2), u"");
  // Lies outside the selection and must survive the clearing.
  EXPECT_EQ(t.A->Cells(3, 3), u"3,3");
  EXPECT_EQ(t.A->MoveForm(), nullptr);
  LeftUp(t.A, p);
}

// Moved cells past a hidden column are cleared where they stand: the hidden cell keeps its text.
TEST(GridDragBetweenGrids, AMoveClearsTheShownCellsPastAHiddenColumn) {
  TTwoGrids t;
  t.A->HideColumn(1);
  t.A->SetSelection(TGridRect{1, 1, 2, 1});  // real columns 2 and 3
  t.DragFrom(1, 1);
  LeftUp(t.A, CellCentre(t.A, 1, 1));
  // If the drag did not end as a move nothing would be cleared, and the checks below would say
  // nothing; the test stops here in that case.
  ASSERT_EQ(t.Log.back(), u"stop 2");
  // Cells counts real columns, hidden ones included, while the selection counts the shown ones.
  // Clearing by the selection's own numbers would have emptied this cell and left column 3 full.
  EXPECT_EQ(t.A->Cells(1, 1), u"1,1");
  EXPECT_EQ(t.A->Cells(2, 1), u"");
  EXPECT_EQ(t.A->Cells(3, 1), u"");
  EXPECT_EQ(t.A->Cells(4, 1), u"4,1");
}

// A move leaves a hidden column inside the dragged block, and a read-only cell, as they were.
TEST(GridDragBetweenGrids, AMoveLeavesAHiddenColumnInsideAndAReadOnlyCell) {
  TTwoGrids t;
  // Set while no column is hidden yet, so 4 is the real column, which is the third shown one once
  // column 2 is gone.
  t.A->SetReadOnly(4, 1, true);
  t.A->HideColumn(2);
  t.A->SetSelection(TGridRect{1, 1, 3, 1});  // real columns 1, 3 and 4
  t.DragFrom(1, 1);
  LeftUp(t.A, CellCentre(t.A, 1, 1));
  ASSERT_EQ(t.Log.back(), u"stop 2");
  EXPECT_EQ(t.A->Cells(1, 1), u"");
  EXPECT_EQ(t.A->Cells(2, 1), u"2,1");
  EXPECT_EQ(t.A->Cells(3, 1), u"");
  EXPECT_EQ(t.A->Cells(4, 1), u"4,1");
}

TEST(GridDragBetweenGrids, CopyCancelAndRefusal) {
  struct {
    const char* What;
    DWORD Keys;
    bool Escape, CopyAlways, Refuse;
    // With "always copy" the target still answers move and "stop 2" is logged; the grid merely
    // keeps its cells. Escape logs no stop, and a refusal by the event comes before the start, so
    // nothing is logged at all.
    std::vector<String> Log;
    bool Cleared;
  } cases[] = {
      {"Ctrl copies", MK_CONTROL, false, false, false, {u"start 1,1", u"drag", u"stop 1"}, false},
      {"always copy", 0, false, true, false, {u"start 1,1", u"drag", u"stop 2"}, false},
      {"Escape cancels", 0, true, false, false, {u"start 1,1", u"drag"}, false},
      {"refused by the event", 0, false, false, true, {}, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.What);
    // A new pair of grids for each row, since a drag changes the cells of both.
    TTwoGrids t;
    t.Keys = c.Keys;
    t.Escape = c.Escape;
    t.A->DragDropSettings()->SetOleCopyAlways(c.CopyAlways);
    if (c.Refuse) t.A->OnOleDrag = [](TObject*, Integer, Integer, const String&, bool& Allow) { Allow = false; };
    t.A->SetSelection(TGridRect{1, 1, 1, 1});
    t.DragFrom(1, 1);
    EXPECT_EQ(t.Log, c.Log);
    EXPECT_EQ(t.A->Cells(1, 1), c.Cleared ? u"" : u"1,1");
    EXPECT_EQ(t.B->Cells(2, 2), c.Escape || c.Refuse ? u"" : u"1,1");
    EXPECT_EQ(t.A->MoveForm(), nullptr);
    LeftUp(t.A, CellCentre(t.A, 1, 1));
  }
}

TEST(GridDragBetweenGrids, AClickOnTheSelectionWithoutDragSelectsTheCell) {
  TTwoGrids t;
  t.A->SetSelection(TGridRect{1, 1, 3, 3});
  const TPoint p = CellCentre(t.A, 2, 2);
  LeftDown(t.A, p);
  // The press leaves the selection for a drag to take.
  EXPECT_EQ(t.A->Selection().Right, 3);
  // Released where it was pressed, so no drag took place and the click now narrows the block of
  // nine cells to the one under the pointer.
  LeftUp(t.A, p);
  EXPECT_TRUE(t.Log.empty());
  const TGridRect s = t.A->Selection();
  EXPECT_EQ(s.Left, 2);
  EXPECT_EQ(s.Right, 2);
  EXPECT_EQ(s.Top, 2);
  EXPECT_EQ(s.Bottom, 2);
}

TEST(GridDragBetweenGrids, ColumnByItsHeader) {
  TTwoGrids t;
  t.A->SetEnhRowColMove(false);
  t.A->DragDropSettings()->SetOleColumnDragDrop(true);
  // A target does not take columns unless told to, as the second half of the test shows by leaving
  // this out.
  t.Target.SetAcceptCols(true);
  t.DragFrom(2, 0);
  EXPECT_EQ(t.Target.Calls, std::vector<std::string>{"col"});
  EXPECT_EQ(t.Target.Column, 2);
  ASSERT_EQ(t.Log.size(), 3u);
  EXPECT_EQ(t.Log[0], u"start 2,0");
  // The column stays where it was: what the target does with it is its own.
  EXPECT_EQ(t.A->Cells(2, 0), u"ستون");
  LeftUp(t.A, CellCentre(t.A, 2, 0));

  // A target that takes no columns refuses the drag.
  TTwoGrids u;
  // The second pair is built while the first still exists, so drags now go to the grid of the
  // second one until it is destroyed.
  u.A->SetEnhRowColMove(false);
  u.A->DragDropSettings()->SetOleColumnDragDrop(true);
  u.DragFrom(2, 0);
  EXPECT_TRUE(u.Target.Calls.empty());
  // The drag does start, because the source cannot know the target's answer beforehand; the
  // refusal shows in the missing stop.
  EXPECT_EQ(u.Log, (std::vector<String>{u"start 2,0", u"drag"}));
  LeftUp(u.A, CellCentre(u.A, 2, 0));
}

// With the format clipboard allowed a drag of cells carries the grid's cell stream of the
// selection, which the stream reader takes back.
TEST(GridDragBetweenGrids, DraggedCellsCarryTheirStream) {
  TTwoGrids t;
  t.A->Navigation()->SetAllowFmtClipboard(true);
  t.A->SetSelection(TGridRect{1, 1, 2, 2});
  TMemoryStream expected;
  // Written before the drag, because the move clears the selected cells and a stream saved
  // afterwards would differ.
  SaveRectToBinStream(t.A, TRect(1, 1, 2, 2), &expected);
  t.DragFrom(1, 1);
  EXPECT_EQ(t.Target.Calls, (std::vector<std::string>{"stream"}));
  EXPECT_EQ(t.Target.Stream, std::string(static_cast<const char*>(expected.Memory()), size_t(expected.Size())));
  LeftUp(t.A, CellCentre(t.A, 1, 1));
}

TEST(GridDragBetweenGrids, CellStreamAndRichTextCarried) {
  TTwoGrids t;
  TRtfFlag rtf(true);
  TMemoryStream cells;
  // The length is given because the first byte is zero; without it the string would be empty. The
  // zero also shows that the stream is not handled as text.
  const std::string payload("\x00\x01\x02grid\xff", 8);
  cells.Write(payload.data(), Int64(payload.size()));
  TRecordingSource source;
  // A value that is no effect, so the check below proves that the call has set it.
  DWORD effect = 99;
  // Text, rich text and cells are all on offer here, and the target takes the cells alone. The
  // drag goes through the fixture's runner and so lands on B.
  EXPECT_EQ(StartTextDrag(&source, u"a\tb", u"{\\rtf1 فارسی}", effect, DROPEFFECT_COPY, &cells), DRAGDROP_S_DROP);
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  EXPECT_EQ(t.Target.Calls, (std::vector<std::string>{"stream"}));
  EXPECT_EQ(t.Target.Stream, payload);
  EXPECT_EQ(source.Calls.front(), "effect1");
  EXPECT_NE(std::find(source.Calls.begin(), source.Calls.end(), "stop"), source.Calls.end());
  // Without cells the rich text goes, 8-bit, and comes back whole.
  t.Target.Calls.clear();
  EXPECT_EQ(StartTextDrag(&source, u"a\tb", u"{\\rtf1 فارسی}", effect, DROPEFFECT_COPY), DRAGDROP_S_DROP);
  EXPECT_EQ(t.Target.Calls, (std::vector<std::string>{"rtf"}));
  // Letters outside ASCII travel as RTF escapes: the Persian ye (U+06CC) has no place in the
  // Arabic code page.
  EXPECT_EQ(t.Target.RTFText, u"{\\rtf1 \\u1601?\\u1575?\\u1585?\\u1587?\\u1740?}");
}

TEST(GridDropFromOutside, TextFilesAndAddresses) {
  TTwoGrids t;
  // Text from another program.
  TDataObject text;
  text.SetText(u"کالا\tقیمت\r\nمداد\t۱۲۰۰");
  // Delivered straight to B's window, with neither the runner nor a grid as the source, as a drag
  // from another program would be.
  EXPECT_EQ(DeliverDrag(t.B->Handle(), text, DROPEFFECT_COPY, CellCentre(t.B, 1, 1), 0), DROPEFFECT_COPY);
  EXPECT_EQ(t.B->Cells(1, 1), u"کالا");
  EXPECT_EQ(t.B->Cells(2, 2), u"۱۲۰۰");
  // Files: the list and no text.
  t.Target.Calls.clear();
  TDataObject files;
  files.SetFiles({u"/tmp/فاکتور ۱.csv", u"/tmp/b.txt"});
  EXPECT_EQ(DeliverDrag(t.B->Handle(), files, DROPEFFECT_COPY | DROPEFFECT_MOVE, CellCentre(t.B, 1, 1), 0),
            DROPEFFECT_MOVE);
  EXPECT_EQ(t.Target.Calls, std::vector<std::string>{"files"});
  EXPECT_EQ(t.Target.Files, (std::vector<String>{u"/tmp/فاکتور ۱.csv", u"/tmp/b.txt"}));
  // Files refused by the target.
  t.Target.Calls.clear();
  t.Target.SetAcceptFiles(false);
  // The same files as before: with the switch off the effect is none and no hook runs.
  EXPECT_EQ(DeliverDrag(t.B->Handle(), files, DROPEFFECT_COPY, CellCentre(t.B, 1, 1), 0), DROPEFFECT_NONE);
  EXPECT_TRUE(t.Target.Calls.empty());
}
