// Prepared pages as a small XML text for golden comparisons: every object's class, name and
// bounds (two decimals), its memo text with line breaks as "|", and optionally its fill colour
// and picture index.
#pragma once

#include <string>

class TfrxReport;

struct TDumpOptions {
  bool Colors = false;    // a view's fill colour when it has one
  bool Pictures = false;  // a picture view's index in the picture cache
};

std::string DumpPreparedPages(TfrxReport* Report, TDumpOptions Options = {});
