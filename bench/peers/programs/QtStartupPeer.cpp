// A plain Qt Widgets window of the invoice window's make (right to left, Persian captions, the
// same kinds and numbers of widgets, the same size): shown, its events handled once, closed.
// The start-up benchmark runs it as a process of its own beside the program.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setLayoutDirection(Qt::RightToLeft);
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(11);
  app.setFont(font);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("فاکتور فروش"));
  // 33 commands in 13 menu entries and a tool bar.
  const QStringList menus = {QStringLiteral("پرونده"), QStringLiteral("ویرایش"), QStringLiteral("گزارش"),
                             QStringLiteral("تنظیمات"), QStringLiteral("راهنما")};
  QToolBar* tools = window.addToolBar(QStringLiteral("ابزار"));
  const QStyle::StandardPixmap icons[] = {QStyle::SP_FileIcon, QStyle::SP_DialogOpenButton,
                                          QStyle::SP_DialogSaveButton, QStyle::SP_FileDialogDetailedView,
                                          QStyle::SP_TrashIcon, QStyle::SP_ArrowUp};
  int made = 0;
  for (int m = 0; m < menus.size(); ++m) {
    QMenu* menu = window.menuBar()->addMenu(menus[m]);
    for (int a = 0; a < 7 && made < 33; ++a, ++made) {
      QAction* action = menu->addAction(window.style()->standardIcon(icons[made % 6]),
                                        QStringLiteral("فرمان شماره %1").arg(made + 1));
      if (made % 3 == 0) tools->addAction(action);
    }
  }
  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  // Seller and buyer: 15 edits with their labels, spin boxes and combo boxes.
  auto* fields = new QGridLayout;
  for (int i = 0; i < 15; ++i) {
    fields->addWidget(new QLabel(QStringLiteral("عنوان خانه %1:").arg(i + 1)), i / 3, (i % 3) * 2);
    fields->addWidget(new QLineEdit(QStringLiteral("مقدار نمونه %1").arg(i + 1)), i / 3, (i % 3) * 2 + 1);
  }
  for (int i = 0; i < 5; ++i) {
    fields->addWidget(new QLabel(QStringLiteral("شمار %1:").arg(i + 1)), 5, i * 2 % 6);
    auto* spin = new QSpinBox;
    spin->setValue(i + 1);
    fields->addWidget(spin, 6, i % 6);
  }
  for (int i = 0; i < 3; ++i) {
    auto* combo = new QComboBox;
    combo->addItems({QStringLiteral("نقدی"), QStringLiteral("چک"), QStringLiteral("کارت")});
    fields->addWidget(combo, 7, i * 2);
  }
  fields->addWidget(new QDateEdit(QDate(2024, 3, 20)), 7, 5);
  layout->addLayout(fields);
  // The items grid.
  auto* grid = new QTableWidget(20, 8);
  grid->setHorizontalHeaderLabels({QStringLiteral("ردیف"), QStringLiteral("کد کالا"), QStringLiteral("شرح کالا"),
                                   QStringLiteral("تعداد"), QStringLiteral("واحد"), QStringLiteral("قیمت واحد"),
                                   QStringLiteral("تخفیف"), QStringLiteral("مبلغ کل")});
  for (int r = 0; r < 3; ++r) {
    grid->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
    grid->setItem(r, 2, new QTableWidgetItem(QStringLiteral("کاغذ سفید A4")));
    grid->setItem(r, 7, new QTableWidgetItem(QStringLiteral("۱۲۰٬۰۰۰")));
  }
  layout->addWidget(grid, 1);
  // Totals, the amount in words and the notes.
  auto* totals = new QFormLayout;
  for (int i = 0; i < 3; ++i) totals->addRow(QStringLiteral("جمع %1:").arg(i + 1), new QLabel(QStringLiteral("۳۶۰٬۰۰۰ ریال")));
  layout->addLayout(totals);
  layout->addWidget(new QPlainTextEdit(QStringLiteral("سیصد و شصت هزار ریال")));
  layout->addWidget(new QPlainTextEdit(QStringLiteral("توضیحات")));
  window.setCentralWidget(central);
  window.statusBar()->showMessage(QStringLiteral("آماده"));
  window.resize(895, 543);
  window.show();
  app.processEvents();
  // The real work: the window came up with its grid (the benchmark takes any other end as a
  // failure).
  const bool shown = window.isVisible() && grid->isVisible() && grid->rowCount() == 20;
  window.close();
  app.processEvents();
  return shown ? 0 : 1;
}
