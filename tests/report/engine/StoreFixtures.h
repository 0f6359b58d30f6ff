// Shared set-up of the store tests: the units a report needs, a report with a page of a page
// header, a data band and a footer, a hand-driven "run" that writes prepared pages the way the
// engine does, and a text dump of a rebuilt page to compare pages by.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Graphics.h"
#include "platform/ui/controls/Forms.h"
#include "report/engine/PreparedPages.h"
#include "report/model/document/Bands.h"
#include "report/model/document/MemoViews.h"
#include "report/model/document/PictureView.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportPages.h"

namespace StoreFixtures {

// Classes, graphics, string table, report library and the store's factories, once.
void EnsureUnits();

// A report whose one page has a page header (b: PageHeader1 with Title memo), a master data
// band (MasterData1 with memos Name and Amount) and a page footer (PageFooter1 with PageNo).
struct TStoreReport {
  TStoreReport();
  ~TStoreReport();
  TfrxPreviewPages* Pages() const;

  std::unique_ptr<TfrxReport> Report;
  TfrxReportPage* Page = nullptr;
  TfrxPageHeader* Header = nullptr;
  TfrxMemoView* Title = nullptr;
  TfrxMasterData* Data = nullptr;
  TfrxMemoView* Name = nullptr;
  TfrxMemoView* Amount = nullptr;
  TfrxPageFooter* Footer = nullptr;
  TfrxMemoView* PageNo = nullptr;
};

// Writes Pages pages of RowsPerPage rows each, as the engine would: the header, the rows
// ("Item <n>", amount n * 1.5) one below the other, the footer with "Page <p>".
void PrepareRows(TStoreReport& R, Integer Pages, Integer RowsPerPage);
// The store saved as a prepared-report file.
std::string SaveToText(TfrxPreviewPages* Pages);
// One page of three rows with a picture view on the data band (pictures of two sizes), an
// anchor and an outline item.
void PrepareWithPictures(TStoreReport& R);

// One line per object of the page, depth-first: indentation, class, name, bounds and, for
// memos, the text; then picture sizes.
std::string DumpPage(TfrxReportPage* Page);
// Every page of the store, rebuilt.
std::string DumpAll(TfrxPreviewPages* Pages);

std::string Utf8(const String& S);

// The form's client area as painted now, also written to the test output as
// report/engine/<Name> to look at.
std::unique_ptr<TBitmap> FormPicture(TCustomForm* Form, const std::string& Name);

}  // namespace StoreFixtures
