// Goods for the tests of the goods store and its dialog.
#pragma once

#include "app/GoodsStore.h"

namespace WindowTest {

// A good of whole rials, with no order.
inline TDataMem Goods(Cardinal Code, const String& Name, Int64 Price, Integer Stock) {
  TDataMem m;
  m.Code = Code;
  m.Name = Name;
  m.Price = Currency::FromRaw(Price * 10000);
  m.CountEx = Stock;
  return m;
}

}  // namespace WindowTest
