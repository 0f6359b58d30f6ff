/*
 * Drives a real line edit and its completer through events, in two modes. Typing uses inline
 * completion, where the edit fills in the rest of a match; opening the list switches to an
 * unfiltered popup, and Close switches back. Close therefore has to come between OpenAndPaint and
 * any further typing.
 */
#include "bench/peers/QtCompleterPeer.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QStringListModel>

struct TQtCompleterPeer::TImpl {
  QStringListModel Model;
  QLineEdit Edit;
  QCompleter Completer;
  int Shown = 0;
};

TQtCompleterPeer::TQtCompleterPeer(const std::vector<std::u16string>& Items) : FImpl(std::make_unique<TImpl>()) {
  QStringList list;
  list.reserve(qsizetype(Items.size()));
  for (const std::u16string& s : Items) list.append(QString::fromUtf16(s.data(), qsizetype(s.size())));
  FImpl->Model.setStringList(list);
  QCompleter& c = FImpl->Completer;
  c.setModel(&FImpl->Model);
  c.setCaseSensitivity(Qt::CaseInsensitive);
  // The items keep the caller's order, so the completer must not assume a sorted model and search
  // it by halves.
  c.setModelSorting(QCompleter::UnsortedModel);
  c.setCompletionMode(QCompleter::InlineCompletion);
  FImpl->Edit.setCompleter(&c);
  FImpl->Edit.resize(200, 22);
  // A line edit connects its completer's signals when it gains focus, so it is shown, activated
  // and focused, and the events run, before any typing.
  FImpl->Edit.show();
  FImpl->Edit.activateWindow();
  FImpl->Edit.setFocus();
  QCoreApplication::processEvents();
}

// Detaches the completer while both objects are still whole; the completer has no parent, so the
// edit does not delete it.
TQtCompleterPeer::~TQtCompleterPeer() { FImpl->Edit.setCompleter(nullptr); }

void TQtCompleterPeer::OpenAndPaint() {
  QCompleter& c = FImpl->Completer;
  c.setCompletionMode(QCompleter::UnfilteredPopupCompletion);
  c.setCompletionPrefix(QString());
  c.complete(QRect(0, 0, 260, 22));
  QAbstractItemView* v = c.popup();
  v->resize(260, 200);
  // grab() renders the popup at once, without waiting for a paint event.
  const QPixmap p = v->grab();
  // Counts all rows of the popup's model, not just those that fit in its height.
  FImpl->Shown = v->model() ? v->model()->rowCount() : 0;
  (void)p;
}

void TQtCompleterPeer::Close() {
  FImpl->Completer.popup()->hide();
  FImpl->Completer.setCompletionMode(QCompleter::InlineCompletion);
  QCoreApplication::processEvents();
}

void TQtCompleterPeer::Clear() {
  FImpl->Edit.clear();
  FImpl->Edit.setFocus();
}

void TQtCompleterPeer::TypeChar(char16_t C) {
  const QString text(QChar(static_cast<ushort>(C)));
  // The text, not the key code, is what the edit inserts. With the item "Apple", typing a leaves
  // "apple" with "pple" selected, so the next character replaces that tail.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
  QCoreApplication::sendEvent(&FImpl->Edit, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
  QCoreApplication::sendEvent(&FImpl->Edit, &release);
  FImpl->Edit.repaint();
  QCoreApplication::processEvents();
}

std::u16string TQtCompleterPeer::Text() const {
  const QString t = FImpl->Edit.text();
  return std::u16string(reinterpret_cast<const char16_t*>(t.utf16()), size_t(t.size()));
}

int TQtCompleterPeer::ShownRows() const { return FImpl->Shown; }
