#include "tests/report/engine/EngineFixtures.h"
#include "tests/report/engine/StoreFixtures.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Formatting.h"
#include "report/model/Bands.h"
#include "report/model/LibraryStartup.h"
#include "report/model/MemoViews.h"
#include "report/model/ReportPages.h"
#include "report/model/XmlSerializer.h"
#include "report/model/ReportServices.h"
#include "report/model/StringTable.h"
#include "report/script/Grammars.h"

namespace EngineFixtures {

TESSOR_IMPLEMENT_CLASS(TRowsDataSet, TfrxUserDataSet)

TRowsDataSet::TRowsDataSet(const String& UserName, std::vector<String> Fields,
                           std::vector<std::vector<Variant>> Rows)
    : TfrxUserDataSet(nullptr), FFieldNames(std::move(Fields)), FAll(std::move(Rows)) {
  SetUserName(UserName);
  for (const String& f : FFieldNames) this->Fields()->Add(f);
  SetRangeEnd(reCount);
  for (const auto& row : FAll) FRows.push_back(&row);
  SetRangeEndCount(Integer(FRows.size()));
  OnGetValue = [this](const String& VarName, Variant& Value) {
    for (size_t f = 0; f < FFieldNames.size(); ++f)
      if (AnsiSameText(FFieldNames[f], VarName) && size_t(RecNo()) < FRows.size())
        Value = (*FRows[size_t(RecNo())])[f];
  };
}

void TRowsDataSet::First() {
  FRows.clear();
  for (const auto& row : FAll)
    if (!Filter || Filter(row)) FRows.push_back(&row);
  SetRangeEndCount(Integer(FRows.size()));
  TfrxUserDataSet::First();
}

TfrxFieldType TRowsDataSet::GetFieldType(const String& Index) {
  for (size_t f = 0; f < FFieldNames.size(); ++f) {
    if (!AnsiSameText(FFieldNames[f], Index)) continue;
    for (const auto& row : FAll)
      if (!VarIsNull(row[f])) return VarIsStr(row[f]) ? fftString : fftNumeric;
  }
  return fftNumeric;
}

void EnsureEngineUnits() {
  // One set-up for every test of this program, whichever runs first.
  StoreFixtures::EnsureUnits();
}

std::string FixturePath(const std::string& Name) {
  return TestSupport::SourcePath("tests/report/engine/fixtures/" + Name).string();
}

std::string Fixture(const std::string& Name) {
  std::ifstream in(FixturePath(Name), std::ios::binary);
  if (!in) return std::string();
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ErrorsOf(TfrxReport* Report) { return ToUtf8(Report->Errors()->Text()); }

TfrxPreviewPages* PagesOf(TfrxReport* Report) {
  return dynamic_cast<TfrxPreviewPages*>(Report->PreviewPages());
}

namespace {

// Two decimals are enough to tell positions apart and keep the dumps readable.
String Num(Extended V) { return frxFloatToXMLText(std::nearbyint(V * 100) / 100); }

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

void DumpObject(String& Out, TfrxComponent* Obj, const String& Indent) {
  String name = Obj->Name();
  Out += Indent + u"<" + Obj->ClassName() + u" name=\"" + name + u"\" l=\"" + Num(Obj->Left()) +
         u"\" t=\"" + Num(Obj->Top()) + u"\" w=\"" + Num(Obj->Width()) + u"\" h=\"" +
         Num(Obj->Height()) + u"\"";
  String text;
  if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(Obj)) {
    text = memo->Text();
    while (text.size() >= 2 && text.compare(text.size() - 2, 2, u"\r\n") == 0)
      text.resize(text.size() - 2);
  }
  TListOf<TfrxComponent>* children = Obj->Objects();
  if (children->Count() == 0) {
    Out += text.empty() ? String(u"/>\n") : u">" + Escape(text) + u"</" + Obj->ClassName() + u">\n";
    return;
  }
  Out += u">\n";
  for (Integer i = 0; i < children->Count(); ++i)
    DumpObject(Out, children->Items(i), Indent + u"  ");
  Out += Indent + u"</" + Obj->ClassName() + u">\n";
}

}  // namespace

std::string Dump(TfrxReport* Report) {
  TfrxCustomPreviewPages* pages = Report->PreviewPages();
  String out = u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<preparedpages>\n";
  for (Integer i = 0; i < pages->Count(); ++i) {
    TfrxReportPage* page = pages->GetPage(i);
    out += u"  <page n=\"" + IntToStr(i + 1) + u"\">\n";
    if (page)
      for (Integer k = 0; k < page->Objects()->Count(); ++k)
        DumpObject(out, page->Objects()->Items(k), u"    ");
    out += u"  </page>\n";
  }
  out += u"</preparedpages>\n";
  return UTF8Encode(out);
}

TfrxEngine* EngineOf(TfrxReport* Report) { return dynamic_cast<TfrxEngine*>(Report->Engine()); }

std::unique_ptr<TfrxReport> EngineTest::Load(const std::string& Name,
                                             std::initializer_list<TfrxDataSet*> DataSets) {
  auto report = std::make_unique<TfrxReport>(nullptr);
  for (TfrxDataSet* ds : DataSets) report->DataSets()->Add(ds);
  report->LoadFromFile(FromUtf8(FixturePath(Name)), true);
  EXPECT_EQ(report->Errors()->Count(), 0) << ErrorsOf(report.get());
  for (TfrxDataSet* ds : DataSets)
    if (!report->DataSets()->Find(ds)) report->DataSets()->Add(ds);
  return report;
}

void EngineTest::ExpectGolden(const std::string& Actual, const std::string& Name) {
  if (TestSupport::UpdatingReferences()) {
    std::ofstream out(FixturePath(Name), std::ios::binary);
    out << Actual;
  }
  EXPECT_EQ(Actual, Fixture(Name)) << Name;
}

}  // namespace EngineFixtures
