/*
 * Serves paper sizes from the printing platform's table and printer defaults from an installed
 * function.
 */
#include "report/model/base/PaperSizes.h"

#include <vector>

namespace {

std::function<TfrxPrinterDefaults()>& DefaultsSource() {
  static std::function<TfrxPrinterDefaults()> source;
  return source;
}

}  // namespace

const TPaperInfo* PaperTable(Integer& Count) {
  // The printing platform's table, in the form the report hands out.
  static const std::vector<TPaperInfo> table = [] {
    // Copied once, on the first call; the vector never changes afterwards, so the pointer handed
    // out stays valid until the program ends.
    std::vector<TPaperInfo> t;
    for (const TPaperSize& p : PaperSizes()) t.push_back({p.Id, p.Width, p.Height});
    return t;
  }();
  Count = Integer(table.size());
  return table.data();
}

bool PaperDimensionsById(Integer Id, Extended& Width, Extended& Height) {
  const TPaperSize* p = FindPaperSize(Id);
  if (!p) return false;
  // Tenths become millimetres: 2100 by 2970 gives 210 by 297.
  Width = p->Width / 10.0L;
  Height = p->Height / 10.0L;
  return true;
}

void SetPrinterDefaultsSource(std::function<TfrxPrinterDefaults()> Source) {
  DefaultsSource() = std::move(Source);
}

TfrxPrinterDefaults CurrentPrinterDefaults() {
  const auto& source = DefaultsSource();
  return source ? source() : TfrxPrinterDefaults();
}
