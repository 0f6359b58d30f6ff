// A script reaches the program's own spreadsheet by name and builds and saves a workbook with
// it; a refused call reaches the script as an automation error it can catch.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/os/SpreadsheetServer.h"
#include "platform/rtl/CodePages.h"
#include "tests/report/support/ScriptTestHost.h"

namespace {

TEST(SpreadsheetAutomation, AScriptBuildsAndSavesAWorkbook) {
  InitSpreadsheetServer();
  TScriptTestHost H(u"ZoraduZivede");
  const bool Ran = H.Run(
      u"var App, Book, Sheet: Variant;\n"
      u"begin\n"
      u"  App := CreateOleObject('Excel.Application');\n"
      u"  Book := App.Workbooks.Add;\n"
      u"  Sheet := Book.Worksheets(1);\n"
      u"  Sheet.Range('A1').Value := 'سلام';\n"
      u"  Sheet.Range('B1').Value := 12.5;\n"
      u"  Print(Sheet.Range('A1').Value);\n"
      u"  Print(Sheet.Range('B1').Value * 2);\n"
      u"  try\n"
      u"    Sheet.Range('A1;B2').Value := 1;\n"
      u"  except\n"
      u"    Print(Copy(ExceptionMessage, 1, Pos(#13, ExceptionMessage) - 1));\n"
      u"  end;\n"
      u"  Book.SaveAs(TestFolder + 'book.xlsx');\n"
      u"  App.Quit;\n"
      u"  Print(TestFolder);\n"
      u"end.");
  ASSERT_TRUE(Ran) << UTF8Encode(H.Script()->ErrorMsg);
  // The last line names the folder the workbook went to.
  const std::string Out = UTF8Encode(H.Output());
  const size_t Cut = Out.rfind('\n', Out.size() - 2) + 1;
  EXPECT_TRUE(std::filesystem::exists(Out.substr(Cut, Out.size() - Cut - 1) + "book.xlsx")) << Out;
  EXPECT_EQ(Out.substr(0, Cut), "سلام\n25\nOLE error 80070057: Range: The parameter is incorrect.\n");
}

}  // namespace
