// Bounded fuzz test of the prepared-report reader: damaged copies of saved prepared reports,
// read whole and partially, then every page rebuilt, drawn and the store saved again. Every
// input must end in the reader's error (leaving the store empty) or in pages that can be used,
// never in a crash, a hang, a sanitizer report or a huge allocation.
#include <gtest/gtest.h>

#include "platform/graphics/Graphics.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/Formatting.h"
#include "report/engine/PictureCache.h"
#include "tests/report/engine/StoreFixtures.h"
#include "tests/support/FuzzInputs.h"

using namespace FuzzInputs;
using namespace StoreFixtures;

namespace {

// Prepared reports of rows, of pictures, of a page stored whole.
std::vector<std::string> Seeds() {
  std::vector<std::string> seeds;
  {
    TStoreReport r;
    PrepareRows(r, 3, 2);
    seeds.push_back(SaveToText(r.Pages()));
  }
  {
    TStoreReport r;
    PrepareWithPictures(r);
    seeds.push_back(SaveToText(r.Pages()));
  }
  {
    TStoreReport r;
    PrepareRows(r, 1, 1);
    std::string text = SaveToText(r.Pages());
    const size_t at = text.find("</previewpages>");
    if (at != std::string::npos)
      text.insert(at, "<TfrxReportPage PaperWidth=\"100\" PaperHeight=\"50\"><TfrxMemoView Name=\"M\" "
                      "Left=\"5\" Width=\"40\" Height=\"10\" Text=\"kept\"/></TfrxReportPage>");
    seeds.push_back(text);
  }
  return seeds;
}

void UsePages(TfrxPreviewPages* Pages, bool Draw) {
  for (Integer i = 0; i < Pages->Count(); ++i) {
    try {
      TfrxReportPage* page = Pages->GetPage(i);
      if (!page) continue;
      DumpPage(page);
      if (Draw) {
        TMetafile mf;
        TMetafileCanvas canvas(&mf, nullptr);
        Pages->DrawPage(i, &canvas, 1, 1, 0, 0);
      }
    } catch (const Exception&) {
      // A page that cannot be rebuilt says so; the others stay usable.
    }
  }
}

}  // namespace

TEST(PreparedReportFuzz, DamagedFilesAreRefusedOrGiveUsablePages) {
  TFuzzMutator mutator(Seeds(), 0x5EED0101ull);
  mutator.SetTextShape({"<b2 t=\"1\">", "</b2>"});
  for (int n = 0; n < 150; ++n) {
    const std::string input = mutator.Next();
    SCOPED_TRACE("input " + std::to_string(n));
    const bool partial = n % 2 == 1;
    TStoreReport r;
    TfrxPreviewPages* pages = r.Pages();
    TMemoryStream stream;
    if (!input.empty()) stream.WriteBuffer(input.data(), Int64(input.size()));
    stream.SetPosition(0);
    try {
      pages->LoadFromStream(&stream, partial);
    } catch (const Exception&) {
      // A refused file leaves nothing half read behind.
      EXPECT_EQ(pages->Count(), 0);
      EXPECT_EQ(pages->SourcePageCount(), 0);
      continue;
    }
    UsePages(pages, n % 8 == 0);
    try {
      const std::string again = SaveToText(pages);
      TStoreReport other;
      TMemoryStream back;
      back.WriteBuffer(again.data(), Int64(again.size()));
      back.SetPosition(0);
      other.Pages()->LoadFromStream(&back, false);
    } catch (const Exception&) {
    }
  }
}
