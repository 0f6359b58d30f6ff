// An invoice report whose prepared pages the benchmarks write by hand, as the engine writes
// them: a page header, 30 rows of three memos (a Persian description, a count, an amount) and a
// page footer with the page number. With Titled, the header carries a right-aligned Persian
// title and the descriptions are right-aligned too.
#pragma once

#include "platform/rtl/Formatting.h"
#include "report/engine/PreparedPages.h"
#include "report/model/Bands.h"
#include "report/model/MemoViews.h"
#include "report/model/Report.h"
#include "report/model/ReportPages.h"

struct THandWrittenInvoice {
  static constexpr int RowsPerPage = 30;

  TfrxReport Report{nullptr};
  TfrxReportPage* Page = new TfrxReportPage(&Report);
  TfrxPageHeader* Header = new TfrxPageHeader(Page);
  TfrxMemoView* Title = nullptr;
  TfrxMasterData* Data = new TfrxMasterData(Page);
  TfrxMemoView* Name = new TfrxMemoView(Data);
  TfrxMemoView* Count = new TfrxMemoView(Data);
  TfrxMemoView* Amount = new TfrxMemoView(Data);
  TfrxPageFooter* Footer = new TfrxPageFooter(Page);
  TfrxMemoView* PageNo = new TfrxMemoView(Footer);

  explicit THandWrittenInvoice(bool Titled = false) {
    Page->SetName(u"Page1");
    Header->SetName(u"PageHeader1");
    Header->SetBounds(0, 0, 700, 40);
    if (Titled) {
      Title = new TfrxMemoView(Header);
      Title->SetName(u"Title");
      Title->SetBounds(300, 5, 400, 28);
      Title->SetText(u"فاکتور فروش");
      Title->SetHAlign(haRight);
      Name->SetHAlign(haRight);
    }
    Data->SetName(u"MasterData1");
    Data->SetBounds(0, 60, 700, 20);
    Name->SetName(u"Name");
    Name->SetBounds(400, 0, 300, 18);
    Count->SetName(u"Count");
    Count->SetBounds(250, 0, 100, 18);
    Amount->SetName(u"Amount");
    Amount->SetBounds(10, 0, 200, 18);
    Footer->SetName(u"PageFooter1");
    Footer->SetBounds(0, 1000, 700, 20);
    PageNo->SetName(u"PageNo");
    PageNo->SetBounds(300, 0, 100, 18);
  }

  static String RowName(int Row) { return u"کالای شماره " + IntToStr(Row); }

  TfrxPreviewPages* Pages() { return static_cast<TfrxPreviewPages*>(Report.PreviewPages()); }

  void Prepare(int PageCount) {
    TfrxPreviewPages* pages = Pages();
    pages->Clear();
    pages->Initialize();
    pages->AddSourcePage(Page);
    pages->BeginPass();
    int row = 0;
    for (int p = 0; p < PageCount; ++p) {
      pages->AddPage(Page);
      pages->AddObject(Header);
      for (int k = 0; k < RowsPerPage; ++k) {
        ++row;
        Data->SetTop(40 + 20 * k);
        Name->SetText(RowName(row));
        Count->SetText(IntToStr(row % 17 + 1));
        Amount->SetText(FormatFloat(u"#,##0", row * 1250.0));
        pages->AddObject(Data);
      }
      PageNo->SetText(u"صفحه " + IntToStr(p + 1));
      pages->AddObject(Footer);
    }
    pages->Finish();
  }
};
