// The help pages name what the windows show: each name a page puts in «» is a caption, command,
// column, tab or choice of the window the page is about (the program's own windows, made here,
// read for their texts), the invoice window's page names every column of the item grid, and the
// pages call the invoice «تسور», as the program does. Names are compared without regard to the
// Arabic or Persian form of ی and ک, to the zero-width non-joiner, and to a closing colon.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "app/GoodsStoreDialog.h"
#include "app/MainWindow.h"
#include "app/Program.h"
#include "grid/core/model/StringGrid.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "platform/ui/common/Ribbon.h"
#include "platform/ui/common/TabControls.h"
#include "platform/ui/common/TabSets.h"
#include "platform/ui/controls/Actions.h"
#include "platform/ui/lists/Grids.h"
#include "platform/ui/lists/ListControls.h"
#include "platform/ui/standard/ButtonControls.h"
#include "platform/ui/window/Help.h"
#include "report/engine/PageSettingsDialog.h"
#include "report/engine/PrintDialog.h"
#include "report/export/HtmlOptionsDialog.h"
#include "report/export/ImageOptionsDialog.h"
#include "report/export/PdfOptionsDialog.h"
#include "report/export/RtfOptionsDialog.h"
#include "report/export/XlsOptionsDialog.h"
#include "tests/app/WindowTestSupport.h"

using namespace WindowTest;

namespace {

class HelpPagesTest : public WindowTestBase {};

String HelpFile() { return ExtractFilePath(Application->ExeName()) + u"DEZodu.roz"; }

// A name as the user reads it: Persian ی and ک, spaces for non-joiners and runs of spaces, no
// closing colon or dots.
String Normalized(String S) {
  for (Char& c : S) {
    if (c == u'ي' || c == u'ى') c = u'ی';
    else if (c == u'ك') c = u'ک';
    else if (c == u'\u200C' || c == u'\u200E' || c == u'\u200F') c = u' ';
  }
  String out;
  for (Char c : S)
    if (c != u' ' || (!out.empty() && out.back() != u' ')) out += c;
  while (!out.empty() && (out.back() == u' ' || out.back() == u':' || out.back() == u'.')) out.pop_back();
  return out;
}

// Every text Root and the components it owns show.
void AddTexts(TComponent* Root, std::set<String>& Out) {
  auto add = [&](const String& S) {
    if (!Normalized(S).empty()) Out.insert(Normalized(S));
  };
  auto addAll = [&](TStrings* L) {
    for (Integer i = 0; L && i < L->Count(); ++i) add(L->Strings(i));
  };
  if (auto* c = dynamic_cast<TControl*>(Root)) add(c->Caption());
  if (auto* a = dynamic_cast<TCustomAction*>(Root)) add(a->Caption());
  if (auto* t = dynamic_cast<TTabSet*>(Root)) addAll(t->Tabs());
  if (auto* t = dynamic_cast<TTabControl*>(Root)) addAll(t->Tabs());
  if (auto* b = dynamic_cast<TCustomComboBox*>(Root)) addAll(b->Items());
  if (auto* r = dynamic_cast<TCustomRadioGroup*>(Root)) addAll(r->Items());
  if (auto* g = dynamic_cast<TStringGrid*>(Root))
    for (Integer c = 0; c < g->ColCount(); ++c) add(g->Cells(c, 0));
  if (auto* r = dynamic_cast<TRibbon*>(Root))
    for (Integer t = 0; t < r->TabCount(); ++t) {
      add(r->Tabs(t)->Caption());
      for (Integer g = 0; g < r->Tabs(t)->GroupCount(); ++g) {
        TRibbonGroup* group = r->Tabs(t)->Groups(g);
        add(group->Caption());
        for (Integer i = 0; i < group->Count(); ++i) add(group->Items(i)->Caption());
      }
    }
  for (Integer i = 0; i < Root->ComponentCount(); ++i) AddTexts(Root->Components(i), Out);
}

// The names a page puts in «».
std::vector<String> QuotedNames(const String& Text) {
  std::vector<String> names;
  for (size_t at = Text.find(u'«'); at != String::npos; at = Text.find(u'«', at + 1)) {
    const size_t end = Text.find(u'»', at);
    if (end == String::npos) break;
    names.push_back(Normalized(Text.substr(at + 1, end - at - 1)));
  }
  return names;
}

String ShownText(const String& Page) {
  HtmlHelp(nullptr, (HelpFile() + u"::/" + Page).c_str(), HH_DISPLAY_TOPIC, 0);
  Pump(1);
  const THelpViewerState s = HelpViewerState();
  EXPECT_EQ(s.Page, Page);
  EXPECT_EQ(s.Refusal, u"");
  return s.Text;
}

}  // namespace

TEST_F(HelpPagesTest, PagesNameWhatTheirWindowsShow) {
  if (!FileExists(HelpFile())) {
    if (TestSupport::ToolsRequired()) FAIL() << "no help file: chmcmd missing (CI=true)";
    GTEST_SKIP() << "no help file beside the test program: chmcmd (fp-utils) is missing";
  }
  TessorStartupArgument.clear();
  std::unique_ptr<TfrmTessorMain> main(new TfrmTessorMain(nullptr));
  std::set<String> mainTexts;
  AddTexts(main.get(), mainTexts);
  // The invoice is a «تسور» in the window's title, tabs and fields.
  ASSERT_EQ(main->Caption(), u"تسور");

  // Each page and the windows it is about, besides the invoice window where it is.
  struct TPage {
    const Char* Name;
    bool InvoiceWindow;
  };
  const TPage pages[] = {{u"index.htm", true},       {u"Invoice_window.htm", true}, {u"Preview.htm", true},
                         {u"Goods.htm", false},      {u"Printing.htm", true},       {u"Export_PDF.htm", true},
                         {u"Export_HTML.htm", true}, {u"Export_image.htm", true},   {u"Export_RTF.htm", true},
                         {u"Export_spreadsheet.htm", true}};
  auto windowsOf = [](const String& Page) {
    // The export filters register their dialogs when they first show one.
    InitPdfExportDialogUnit();
    InitHtmlExportDialogUnit();
    InitImageExportDialogUnit();
    InitRtfExportDialogUnit();
    InitXlsExportDialogUnit();
    std::vector<std::unique_ptr<TForm>> v;
    if (Page == u"Goods.htm") v.emplace_back(new TfrmBank(nullptr));
    if (Page == u"Printing.htm") {
      v.emplace_back(new TfrxPrintDialog(nullptr));
      v.emplace_back(new TfrxPageSettingsForm(nullptr));
    }
    if (Page == u"Export_PDF.htm") v.emplace_back(new TfrxPDFExportDialog(nullptr));
    if (Page == u"Export_HTML.htm") v.emplace_back(new TfrxHTMLExportDialog(nullptr));
    if (Page == u"Export_image.htm") v.emplace_back(new TfrxIMGExportDialog(nullptr));
    if (Page == u"Export_RTF.htm") v.emplace_back(new TfrxRTFExportDialog(nullptr));
    if (Page == u"Export_spreadsheet.htm") v.emplace_back(new TfrxXLSExportDialog(nullptr));
    return v;
  };
  for (const TPage& p : pages) {
    SCOPED_TRACE(ToUtf8(p.Name));
    const String text = ShownText(p.Name);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find(u"فاکتور"), String::npos) << "the program calls the invoice «تسور»";
    std::set<String> texts = p.InvoiceWindow ? mainTexts : std::set<String>();
    for (auto& w : windowsOf(p.Name)) AddTexts(w.get(), texts);
    for (const String& name : QuotedNames(text))
      EXPECT_TRUE(texts.count(name)) << "«" << ToUtf8(name) << "» is no text of the window";
  }

  // The invoice window's page names each column of the item grid.
  const std::vector<String> named = QuotedNames(ShownText(u"Invoice_window.htm"));
  for (Integer c = 0; c < main->Gride1->ColCount(); ++c) {
    const String column = Normalized(main->Gride1->Cells(c, 0));
    if (column.empty()) continue;
    EXPECT_NE(std::find(named.begin(), named.end(), column), named.end()) << "column «" << ToUtf8(column) << "»";
  }
  HtmlHelp(nullptr, nullptr, HH_CLOSE_ALL, 0);
  Pump(1);
}
