/*
 * Turns each object the engine stores into a tree of plain values on the current page, and later
 * writes those trees out as XML. The current page index steers most of it: AddPage moves it, while
 * storing, cutting and the position queries do nothing, or answer 0 or false, when it lies outside
 * the pages. Moving a block takes a fixed order: note GetCurPosition, add the objects, cut from
 * that position, change page, paste. BeginPass has to come before the pass that
 * ClearFirstPassPages drops.
 */
#include "tests/report/engine/RecordingPages.h"

#include <cmath>

#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "report/model/Bands.h"
#include "report/model/MemoViews.h"
#include "report/model/Report.h"
#include "report/model/XmlSerializer.h"

TESSOR_IMPLEMENT_CLASS(TRecordingPages, TfrxCustomPreviewPages)

namespace {

// Two decimals are enough to tell positions apart and keep the dumps readable.
String Num(Extended V) { return frxFloatToXMLText(std::nearbyint(V * 100) / 100); }

// Keeps a memo on one line of the dump: carriage returns vanish and line feeds become bars, so
// "a\r\nb" gives "a|b".
String Escape(const String& S) {
  String r;
  for (Char c : S) {
    switch (c) {
      case u'&': r += u"&amp;"; break;
      case u'<': r += u"&lt;"; break;
      case u'>': r += u"&gt;"; break;
      case u'"': r += u"&quot;"; break;
      case u'\r': break;
      case u'\n': r += u"|"; break;
      default: r += c;
    }
  }
  return r;
}

TRecordingPages::TElement Record(TfrxComponent* Obj) {
  TRecordingPages::TElement e;
  e.ClassName = Obj->ClassName();
  // Copies made during the run have no name of their own: they go by their source object's.
  e.Name = Obj->Name().empty() && Obj->FOriginalComponent ? Obj->FOriginalComponent->Name()
                                                           : Obj->Name();
  e.L = Obj->Left();
  e.T = Obj->Top();
  e.W = Obj->Width();
  e.H = Obj->Height();
  e.Source = Obj;
  if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(Obj)) {
    String text = memo->Text();
    // Only whole trailing CR LF pairs go; line breaks inside the text stay.
    while (text.size() >= 2 && text.compare(text.size() - 2, 2, u"\r\n") == 0)
      text.resize(text.size() - 2);
    e.Text = text;
  }
  for (Integer i = 0; i < Obj->Objects()->Count(); ++i) {
    TfrxComponent* c = Obj->Objects()->Items(i);
    // Children are filtered here, at every depth; the top object was already checked by AddObject.
    if (!c->Visible() || !c->frComponentStyle().Contains(csPreviewVisible)) continue;
    e.Children.push_back(Record(c));
  }
  return e;
}

void DumpElement(String& Out, const TRecordingPages::TElement& E, const String& Indent) {
  Out += Indent + u"<" + E.ClassName + u" name=\"" + E.Name + u"\" l=\"" + Num(E.L) +
         u"\" t=\"" + Num(E.T) + u"\" w=\"" + Num(E.W) + u"\" h=\"" + Num(E.H) + u"\"";
  if (E.Children.empty() && E.Text.empty()) {
    Out += u"/>\n";
    return;
  }
  if (E.Children.empty()) {
    Out += u">" + Escape(E.Text) + u"</" + E.ClassName + u">\n";
    return;
  }
  Out += u">\n";
  for (const auto& c : E.Children) DumpElement(Out, c, Indent + u"  ");
  Out += Indent + u"</" + E.ClassName + u">\n";
}

}  // namespace

void TRecordingPages::Clear() {
  FPages.clear();
  FCut.clear();
  Anchors.clear();
  // With no current page, the next AddPage lands on index 0.
  SetCurPage(-1);
}

void TRecordingPages::Initialize() { Report()->InternalOnProgressStart(ptRunning); }

void TRecordingPages::BeginPass() { FFirstPassStart = Count(); }

// With 2 pages at BeginPass and 5 now, FirstPassCount becomes 3, the first 2 pages stay, and the
// next AddPage opens index 2.
void TRecordingPages::ClearFirstPassPages() {
  FirstPassCount = Count() - FFirstPassStart;
  FPages.resize(size_t(FFirstPassStart));
  SetCurPage(Count() - 1);
  SetAddPageAction(apAdd);
}

void TRecordingPages::Finish() { Report()->InternalOnProgressStop(ptRunning); }

void TRecordingPages::AddPage(TfrxReportPage*) {
  SetCurPage(CurPage() + 1);
  // An existing next page is used again with its objects kept, and neither progress nor
  // OnPageAdded is reported for it. With apAdd a new page goes at the end instead.
  if (CurPage() < Count() && AddPageAction() != apAdd) return;
  FPages.emplace_back();
  SetAddPageAction(apWriteOver);
  SetCurPage(Count() - 1);
  Report()->InternalOnProgress(ptRunning, CurPage() + 1);
  if (OnPageAdded) OnPageAdded(Count());
}

void TRecordingPages::AddObject(TfrxComponent* Obj) {
  if (CurPage() < 0 || CurPage() >= Count()) return;
  if (!Obj->Visible() || !Obj->frComponentStyle().Contains(csPreviewVisible)) return;
  FPages[size_t(CurPage())].Objects.push_back(Record(Obj));
}

Integer TRecordingPages::GetCurPosition() {
  if (CurPage() < 0 || CurPage() >= Count()) return 0;
  return Integer(FPages[size_t(CurPage())].Objects.size());
}

void TRecordingPages::CutObjects(Integer APosition) {
  if (CurPage() < 0 || CurPage() >= Count()) return;
  auto& objects = FPages[size_t(CurPage())].Objects;
  if (APosition < 0 || size_t(APosition) >= objects.size()) return;
  // Appended, so several cuts made before one paste stay together in order.
  FCut.insert(FCut.end(), objects.begin() + APosition, objects.end());
  objects.erase(objects.begin() + APosition, objects.end());
}

void TRecordingPages::PasteObjects(Extended X, Extended Y) {
  if (!FCut.empty() && CurPage() >= 0 && CurPage() < Count()) {
    // The first cut element lands on X, Y and the rest keep their distance from it: tops 700 and
    // 720 pasted at 100 become 100 and 120.
    const Extended dx = X - FCut.front().L, dy = Y - FCut.front().T;
    for (auto& e : FCut) {
      e.L += dx;
      e.T += dy;
      FPages[size_t(CurPage())].Objects.push_back(e);
    }
  }
  FCut.clear();
}

bool TRecordingPages::BandExists(TfrxBand* Band) {
  if (CurPage() < 0 || CurPage() >= Count()) return false;
  for (const auto& e : FPages[size_t(CurPage())].Objects) {
    if (e.Source == Band) return true;
    // Footers also match by class, so a different footer object of the same class counts as
    // present.
    if ((dynamic_cast<TfrxPageFooter*>(Band) || dynamic_cast<TfrxColumnFooter*>(Band)) &&
        e.ClassName == Band->ClassName())
      return true;
  }
  return false;
}

// Gives the lowest bottom edge among the page's bands. Column position 0 takes in every column;
// otherwise page headers and report titles still count, whatever their left edge. Source is read
// here, so stored objects must still be alive.
Extended TRecordingPages::GetLastY(Extended ColumnPosition) {
  if (CurPage() < 0 || CurPage() >= Count()) return 0;
  Extended result = 0;
  for (const auto& e : FPages[size_t(CurPage())].Objects) {
    auto* band = dynamic_cast<TfrxBand*>(e.Source);
    if (!band || dynamic_cast<TfrxPageFooter*>(band) || dynamic_cast<TfrxOverlay*>(band))
      continue;
    if (ColumnPosition == 0 || std::abs(e.L - ColumnPosition) < 0.001 ||
        dynamic_cast<TfrxPageHeader*>(band) || dynamic_cast<TfrxReportTitle*>(band))
      result = std::max(result, e.T + e.H);
  }
  return result;
}

void TRecordingPages::AddAnchor(const String& Text) {
  Anchors.push_back({Text, CurPage(),
                     Integer(std::nearbyint(Engine() ? Engine()->CurY() : 0))});
}

// From is the last anchor before the block, as GetAnchorCurPosition gives it; -1 moves them all.
void TRecordingPages::ShiftAnchors(Integer From, Integer NewTop) {
  const size_t i = size_t(From + 1);
  if (i >= Anchors.size()) return;
  // Read before the loop, which overwrites this first top. Tops 700 and 730 moved to 50 become 50
  // and 80.
  const Integer top0 = Anchors[i].Top;
  for (size_t k = i; k < Anchors.size(); ++k) {
    // The anchors go with their block to the page being written.
    Anchors[k].Page = CurPage();
    Anchors[k].Top = NewTop + Anchors[k].Top - top0;
  }
}

std::string TRecordingPages::Dump() const {
  String out = u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<preparedpages>\n";
  for (size_t i = 0; i < FPages.size(); ++i) {
    out += u"  <page n=\"" + IntToStr(Integer(i + 1)) + u"\">\n";
    for (const auto& e : FPages[i].Objects) DumpElement(out, e, u"    ");
    out += u"  </page>\n";
  }
  out += u"</preparedpages>\n";
  return UTF8Encode(out);
}
