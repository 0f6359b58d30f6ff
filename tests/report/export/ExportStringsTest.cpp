#include "report/export/ExportStrings.h"

#include <gtest/gtest.h>

#include "report/model/base/StringTable.h"
#include "tests/support/TestSupport.h"

TEST(ExportStrings, AreReadByNameAndByNumber) {
  frxrcClassInitialize();
  InitExportStringsUnit();
  InitExportStringsUnit();  // a second start-up step adds nothing
  const struct {
    const char16_t* Key;
    const char16_t* Text;
  } cases[] = {
      {u"8505", u".rtf"},
      {u"RTFexport", u"پرونده RTF"},
      {u"8601", u" جزئیات تصویر "},  // spaces at both ends kept
      {u"8504", u"پرونده RTF (*.rtf)|*.rtf"},
      {u"8707", u"پرونده Adobe PDF (*.pdf)|*.pdf"},
      {u"PDFexport", u"پرونده PDF "},
      {u"8964", u"کلمه رمز مالک"},
      {u"8965", u"کلمه رمز کاربر"},
      {u"XlsOLEexport", u"جدول Excel (OLE)"},
      {u"ProgressWait", u"لطفا صبر کنید"},
      {u"HTMLNavTotal", u"کل صفحات"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResourceTable()->Get(c.Key), String(c.Text));
  EXPECT_EQ(ResourceStringById(8505), u".rtf");
  EXPECT_EQ(ResourceStringById(8700), u"PDF صدور به فرمت");
  // The general texts are still there beside the export ones.
  EXPECT_EQ(ResourceStringById(8), u"جزئیات صدور");
  // A key the table lacks comes back as itself.
  EXPECT_EQ(ResourceStringById(8001), u"8001");
}
