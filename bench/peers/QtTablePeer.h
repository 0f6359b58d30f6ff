// A table model with a sort-and-filter proxy and a table view over it, run side by side with the
// string grid's sorting and filtering in the same benchmark binary. The interface names no Qt
// type, so the benchmarks that call it stay outside the backend.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TQtTablePeer {
 public:
  // Column kinds: 'i' integer, 'a' amount (a decimal number), 'd' date (text "yyyy/mm/dd"),
  // 't' text. Cell gives the text of a row and column.
  TQtTablePeer(int Rows, const std::vector<char>& Kinds, const std::function<std::u16string(int, int)>& Cell);
  ~TQtTablePeer();
  TQtTablePeer(const TQtTablePeer&) = delete;
  TQtTablePeer& operator=(const TQtTablePeer&) = delete;

  void Sort(int Col, bool Ascending);
  // Rows whose column matches a wildcard pattern; BeforeSource: a new proxy gets the filter
  // first and the model after it, else the filter is set on the live proxy.
  void WildcardFilter(int Col, const std::u16string& Pattern, bool BeforeSource);
  // Rows whose number in the column lies in Lo..Hi (a proxy that tests the values itself).
  void RangeFilter(int Col, double Lo, double Hi, bool BeforeSource);
  void ClearFilter();
  int ShownRows() const;
  std::u16string ShownCell(int Row, int Col) const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};
