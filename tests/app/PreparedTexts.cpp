/*
 * Collects memo texts from a report's prepared pages by walking each page's object tree depth
 * first, a parent's text before its children's.
 */
#include "tests/app/PreparedTexts.h"

#include <functional>

#include "report/model/EngineInterfaces.h"
#include "report/model/MemoViews.h"
#include "report/model/Report.h"
#include "report/model/ReportPages.h"

std::vector<String> PreparedTexts(TfrxReport* Report) {
  std::vector<String> texts;
  TfrxCustomPreviewPages* pages = Report->PreviewPages();
  // Held in a std::function because the lambda has to call itself by name.
  std::function<void(TfrxComponent*)> walk = [&](TfrxComponent* c) {
    if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(c)) texts.push_back(memo->Text());
    for (Integer i = 0; i < c->Objects()->Count(); ++i) walk(c->Objects()->Items(i));
  };
  for (Integer p = 0; p < pages->Count(); ++p)
    if (TfrxReportPage* page = pages->GetPage(p)) walk(page);
  return texts;
}
