// FormatMaskText against the oracle's table, and with our own settings.
#include <gtest/gtest.h>

#include "platform/rtl/MaskUtils.h"
#include "tests/platform/rtl/FormatTestTable.h"

using namespace FormatTestTable;

namespace {

TEST(FormatMaskText, MatchesTheOracleTable) {
  // The case column holds the mask itself, and the single argument is the text to put into it.
  for (const TRow& row : Read("mask-text.tsv")) {
    const String value = U(row.Args.at(0));
    EXPECT_EQ(Outcome([&] { return FormatMaskText(U(row.Case), value); }), row.Expected)
        << row.Where() << " [" << row.Args[0] << "]";
  }
}

TEST(FormatMaskText, UsesTheSeparatorsOfTheSettingsAndPersianText) {
  TFormatSettings fs;
  fs.DateSeparator = u'-';
  fs.TimeSeparator = u'.';
  // The 0 in the second field means the value comes without separators, so they are inserted, with
  // '/' shown as the DateSeparator.
  EXPECT_EQ(FormatMaskText(u"0000/00/00;0;_", u"14030512", fs), u"1403-05-12");
  // With 1 the value already contains its separators, and none is added.
  EXPECT_EQ(FormatMaskText(u"00:00;1;_", u"12.30", fs), u"12.30");
  EXPECT_EQ(FormatMaskText(u"LLL-000;0;_", u"فاک123"), u"فاک-123");
  EXPECT_EQ(FormatMaskText(u"\\;00;0;_", u"12"), u";12");  // an escaped ';' is no field separator
}

}  // namespace
