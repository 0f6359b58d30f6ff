/*
 * Loads a whole table into typed values once, then sorts and filters it through a proxy model,
 * with a table view on top when widgets can run. A filter can be set on the live proxy, which
 * refilters rows it already serves, or on a new proxy that gets its source only afterwards.
 * Sorting and filtering live in the proxy, so the source model never changes, and the rows read
 * back are the proxy's rows.
 */
#include "bench/peers/QtTablePeer.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDate>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QTableView>

namespace {

class TTableModel : public QAbstractTableModel {
 public:
  // Cell is called here once for each row and column and not kept, so later sorting and filtering
  // cost nothing for producing text.
  TTableModel(int Rows, const std::vector<char>& Kinds, const std::function<std::u16string(int, int)>& Cell)
      : FRows(Rows), FKinds(Kinds) {
    FCols.resize(Kinds.size());
    for (size_t c = 0; c < Kinds.size(); ++c) {
      FCols[c].reserve(size_t(Rows));
      for (int r = 0; r < Rows; ++r) {
        const std::u16string s = Cell(r, int(c));
        const QString q = QString::fromUtf16(s.data(), qsizetype(s.size()));
        // The stored type decides how the proxy compares: as integers 9 sorts before 10, while as
        // text "10" would come before "9". Dates likewise sort as dates.
        switch (Kinds[c]) {
          case 'i': FCols[c].push_back(q.toLongLong()); break;
          case 'a': FCols[c].push_back(q.toDouble()); break;
          case 'd': FCols[c].push_back(QDate::fromString(q, QStringLiteral("yyyy/MM/dd"))); break;
          default: FCols[c].push_back(q); break;
        }
      }
    }
  }
  int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : FRows; }
  int columnCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : int(FKinds.size());
  }
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override {
    // Sorting and filtering read the display role by default, so they see the same typed values as
    // the view.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return QVariant();
    return FCols[size_t(index.column())][size_t(index.row())];
  }

 private:
  int FRows;
  std::vector<char> FKinds;
  std::vector<std::vector<QVariant>> FCols;
};

// Accepts the rows whose number in a column lies within a range.
class TRangeProxy : public QSortFilterProxyModel {
 public:
  int Col = -1;
  double Lo = 0, Hi = 0;
  // invalidateFilter makes the proxy test its rows again; changing the fields alone would leave
  // the old result standing.
  void SetRange(int C, double L, double H) {
    Col = C;
    Lo = L;
    Hi = H;
    invalidateFilter();
  }

 protected:
  bool filterAcceptsRow(int Row, const QModelIndex& Parent) const override {
    // A negative Col turns the range test off and hands the row to the base class's pattern
    // filter, so just one of the two filters is in force at a time.
    if (Col < 0) return QSortFilterProxyModel::filterAcceptsRow(Row, Parent);
    const double v = sourceModel()->data(sourceModel()->index(Row, Col, Parent)).toDouble();
    // Both ends are included: with Lo 10 and Hi 20, the values 10 and 20 are accepted.
    return v >= Lo && v <= Hi;
  }
};

}  // namespace

struct TQtTablePeer::TImpl {
  std::unique_ptr<TTableModel> Model;
  std::unique_ptr<TRangeProxy> Proxy;
  std::unique_ptr<QTableView> View;
  // The view goes before the proxy it shows is replaced. The new proxy starts with no sort order
  // and no filter, so an earlier Sort is lost.
  void NewProxy(bool Attach) {
    View.reset();
    Proxy = std::make_unique<TRangeProxy>();
    if (Attach) Attach_();
  }
  void Attach_() {
    Proxy->setSourceModel(Model.get());
    // A view over the proxy, as an application shows it (only where widgets run).
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
      View = std::make_unique<QTableView>();
      View->setModel(Proxy.get());
    }
  }
};

TQtTablePeer::TQtTablePeer(int Rows, const std::vector<char>& Kinds,
                           const std::function<std::u16string(int, int)>& Cell)
    : FImpl(std::make_unique<TImpl>()) {
  FImpl->Model = std::make_unique<TTableModel>(Rows, Kinds, Cell);
  FImpl->NewProxy(true);
}

// Users go before what they use: the view, then the proxy, and last the model, which is destroyed
// with FImpl.
TQtTablePeer::~TQtTablePeer() {
  FImpl->View.reset();
  FImpl->Proxy.reset();
}

void TQtTablePeer::Sort(int Col, bool Ascending) {
  FImpl->Proxy->sort(Col, Ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void TQtTablePeer::WildcardFilter(int Col, const std::u16string& Pattern, bool BeforeSource) {
  if (BeforeSource) FImpl->NewProxy(false);
  // Switches off a range left by RangeFilter, which would otherwise override the pattern.
  FImpl->Proxy->Col = -1;
  FImpl->Proxy->setFilterKeyColumn(Col);
  // The converted expression is anchored, so the pattern must match the whole cell: "ab*" accepts
  // "abc" but not "cab".
  FImpl->Proxy->setFilterRegularExpression(QRegularExpression(QRegularExpression::wildcardToRegularExpression(
      QString::fromUtf16(Pattern.data(), qsizetype(Pattern.size())))));
  if (BeforeSource) FImpl->Attach_();
}

void TQtTablePeer::RangeFilter(int Col, double Lo, double Hi, bool BeforeSource) {
  if (BeforeSource) FImpl->NewProxy(false);
  FImpl->Proxy->SetRange(Col, Lo, Hi);
  if (BeforeSource) FImpl->Attach_();
}

void TQtTablePeer::ClearFilter() {
  FImpl->Proxy->Col = -1;
  // An empty expression matches every row, and setting it also refilters, which puts the Col
  // change into effect.
  FImpl->Proxy->setFilterRegularExpression(QRegularExpression());
}

int TQtTablePeer::ShownRows() const { return FImpl->Proxy->rowCount(); }

std::u16string TQtTablePeer::ShownCell(int Row, int Col) const {
  const QString s = FImpl->Proxy->data(FImpl->Proxy->index(Row, Col)).toString();
  return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), size_t(s.size()));
}
