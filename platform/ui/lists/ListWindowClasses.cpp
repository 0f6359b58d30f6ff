// The list window classes over native widgets: "LISTBOX" (a list widget) and "COMBOBOX" (a combo
// box, editable or not). Items, their data, the selection and the item heights are answered from
// the widget through the LB_ and CB_ messages; user changes reach the parent as LBN_ and CBN_
// notifications. Owner-drawn lists ask their parent to draw each item (WM_DRAWITEM) and, when
// the heights vary, to measure it (WM_MEASUREITEM).
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include "platform/graphics/internal/DcQt.h"
#include "platform/graphics/GdiGuards.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/lists/ListMessages.h"
#include "platform/ui/window/internal/NativeWidgets.h"

namespace {

constexpr int DataRole = Qt::UserRole + 1;
constexpr int HeightRole = Qt::UserRole + 2;  // measured height of a variable owner-drawn item

bool IsOwnerDraw(TWindowHandle* h, bool Combo) {
  return (h->Style & (Combo ? (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE) : (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE))) != 0;
}

bool IsVariable(TWindowHandle* h, bool Combo) {
  return (h->Style & (Combo ? CBS_OWNERDRAWVARIABLE : LBS_OWNERDRAWVARIABLE)) != 0;
}

// Asks the parent to draw item Row of the list in Rect (painter coordinates).
void DrawOwnerItem(TWindowHandle* h, bool Combo, QPainter* Painter, const QRect& Rect, int Row, UINT State,
                   ULONG_PTR Data, QSize DeviceSize) {
  HWND wnd = h;
  HWND parent = GetParent(wnd);
  if (!parent) return;
  Painter->save();
  TScopeExit restore([Painter] { Painter->restore(); });
  TDcHandle dc(CreatePainterDC(Painter, TDcKind::Window, TSize(DeviceSize.width(), DeviceSize.height())));
  DRAWITEMSTRUCT dis;
  dis.CtlType = Combo ? ODT_COMBOBOX : ODT_LISTBOX;
  dis.CtlID = UINT(h->Id);
  dis.itemID = UINT(Row);
  dis.itemAction = ODA_DRAWENTIRE;
  dis.itemState = State;
  dis.hwndItem = wnd;
  dis.hDC = dc;
  dis.rcItem = TRect(Rect.left(), Rect.top(), Rect.right() + 1, Rect.bottom() + 1);
  dis.itemData = Data;
  SendMessage(parent, WM_DRAWITEM, WPARAM(h->Id), reinterpret_cast<LPARAM>(&dis));
}

// Asks the parent for the height of an item of a variable owner-drawn list.
int MeasureOwnerItem(TWindowHandle* h, bool Combo, int Row, int Default, ULONG_PTR Data) {
  HWND parent = GetParent(HWND(h));
  MEASUREITEMSTRUCT mis;
  mis.CtlType = Combo ? ODT_COMBOBOX : ODT_LISTBOX;
  mis.CtlID = UINT(h->Id);
  mis.itemID = UINT(Row);
  mis.itemHeight = UINT(Default);
  mis.itemData = Data;
  if (parent) SendMessage(parent, WM_MEASUREITEM, WPARAM(h->Id), reinterpret_cast<LPARAM>(&mis));
  return std::max(1, int(mis.itemHeight));
}

// The height of a line of text in Font as the text layer sets it: the face's full ascent and
// descent, which Persian letters reach (a backend's own metrics may stop at the Latin ones).
int LineHeightOf(HFONT Font) {
  if (!Font) return 0;
  TDcHandle dc(GetScreenDC());
  TSelectObject selected(dc, Font);
  TEXTMETRIC tm{};
  if (!GetTextMetrics(dc, &tm)) return 0;
  return int(tm.tmAscent + tm.tmDescent);
}

// Draws or measures the items of an owner-drawn list through the parent; other lists draw as Qt
// draws them, in rows tall enough for a line of the list's font.
class TOwnerDrawDelegate : public QStyledItemDelegate {
 public:
  TOwnerDrawDelegate(HWND Wnd, bool Combo, QObject* Parent, std::function<int()> ItemHeight)
      : QStyledItemDelegate(Parent), FWnd(Wnd), FCombo(Combo), FItemHeight(std::move(ItemHeight)) {}
  // The line height of the list's font (0: none set).
  int TextHeight = 0;

  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    TWindowHandle* h = LiveWindow(FWnd);
    if (!h || !IsOwnerDraw(h, FCombo)) {
      QStyledItemDelegate::paint(Painter, Option, Index);
      return;
    }
    UINT state = 0;
    if (Option.state & QStyle::State_Selected) state |= ODS_SELECTED;
    if (!(Option.state & QStyle::State_Enabled)) state |= ODS_DISABLED;
    if (Option.state & QStyle::State_HasFocus) state |= ODS_FOCUS;
    QSize device = Painter->device() ? QSize(Painter->device()->width(), Painter->device()->height()) : Option.rect.size();
    DrawOwnerItem(h, FCombo, Painter, Option.rect, Index.row(), state, ULONG_PTR(Index.data(DataRole).toULongLong()),
                  device);
  }

  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    QSize s = QStyledItemDelegate::sizeHint(Option, Index);
    TWindowHandle* h = LiveWindow(FWnd);
    if (!h || !IsOwnerDraw(h, FCombo)) return QSize(s.width(), std::max(s.height(), TextHeight + 4));
    int height = FItemHeight();
    if (IsVariable(h, FCombo)) {
      QVariant measured = Index.data(HeightRole);
      height = measured.isValid() ? measured.toInt() : height;
    }
    return QSize(s.width(), height);
  }

 private:
  HWND FWnd;
  bool FCombo;
  std::function<int()> FItemHeight;
};

LRESULT ReturnText(TMessage& M, const QString& Text) {
  Char* buf = reinterpret_cast<Char*>(M.LParam);
  if (!buf) return LB_ERR;
  std::copy_n(reinterpret_cast<const Char*>(Text.utf16()), size_t(Text.size()), buf);
  buf[Text.size()] = 0;
  return LRESULT(Text.size());
}

QString MessageString(LPARAM L) {
  const Char* s = reinterpret_cast<const Char*>(L);
  return s ? ToQString(String(s)) : QString();
}

// Index where a sorted list places Text (after equal items).
template <class TextFn>
int SortedPlace(const QString& Text, int Count, TextFn ItemText) {
  int i = 0;
  while (i < Count && QString::compare(ItemText(i), Text, Qt::CaseInsensitive) <= 0) ++i;
  return i;
}

// Index of the first item starting with (or, Exact, equal to) Text after Start, wrapping.
template <class TextFn>
int FindItem(const QString& Text, int Count, int Start, bool Exact, TextFn ItemText) {
  for (int n = 0; n < Count; ++n) {
    int i = (Start + 1 + n) % Count;
    if (i < 0) i += Count;
    QString t = ItemText(i);
    if (Exact ? QString::compare(t, Text, Qt::CaseInsensitive) == 0 : t.startsWith(Text, Qt::CaseInsensitive)) return i;
  }
  return -1;
}

// ---- LISTBOX

class TListBoxWidget : public TScrollAreaWidget<QListWidget> {
 public:
  using TScrollAreaWidget<QListWidget>::TScrollAreaWidget;
  int ItemHeight = 16;
  bool Notifying = false;
};

TListBoxWidget* ListOf(TWindowHandle* h) { return static_cast<TListBoxWidget*>(h->Widget); }

void ApplyListStyle(TWindowHandle* h, TListBoxWidget* l) {
  DWORD s = h->Style;
  l->setSelectionMode((s & LBS_EXTENDEDSEL)   ? QAbstractItemView::ExtendedSelection
                      : (s & LBS_MULTIPLESEL) ? QAbstractItemView::MultiSelection
                                              : QAbstractItemView::SingleSelection);
  l->setFrameShape(((s & WS_BORDER) || (h->ExStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE))) ? QFrame::StyledPanel
                                                                                            : QFrame::NoFrame);
  l->setLayoutDirection(DirectionOf(h->ExStyle));
  l->setUniformItemSizes(!(s & LBS_OWNERDRAWVARIABLE));
}

void MeasureListItem(TWindowHandle* h, TListBoxWidget* l, int Row) {
  if (!(h->Style & LBS_OWNERDRAWVARIABLE)) return;
  QListWidgetItem* it = l->item(Row);
  if (!it) return;
  int height = MeasureOwnerItem(h, false, Row, l->ItemHeight, ULONG_PTR(it->data(DataRole).toULongLong()));
  it->setData(HeightRole, height);
}

QWidget* CreateListBox(TWindowHandle* h, QWidget* Parent, const CREATESTRUCT&) {
  auto* l = new TListBoxWidget(h, Parent);
  HWND wnd = h;
  l->setItemDelegate(new TOwnerDrawDelegate(wnd, false, l, [l] { return l->ItemHeight; }));
  l->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  ApplyListStyle(h, l);
  QObject::connect(l, &QListWidget::itemSelectionChanged, l, [wnd] {
    if (TWindowHandle* x = LiveWindow(wnd); x && (x->Style & LBS_NOTIFY)) NotifyParent(x, LBN_SELCHANGE);
  });
  QObject::connect(l, &QListWidget::itemDoubleClicked, l, [wnd] {
    if (TWindowHandle* x = LiveWindow(wnd); x && (x->Style & LBS_NOTIFY)) NotifyParent(x, LBN_DBLCLK);
  });
  return l;
}

int ListInsert(TWindowHandle* h, TListBoxWidget* l, int Index, const QString& Text) {
  int count = l->count();
  if (h->Style & LBS_SORT) Index = SortedPlace(Text, count, [l](int i) { return l->item(i)->text(); });
  if (Index < 0 || Index > count) Index = count;
  auto* it = new QListWidgetItem(Text);
  it->setData(DataRole, qulonglong(0));
  l->insertItem(Index, it);
  MeasureListItem(h, l, Index);
  return Index;
}

// What the parts of a list box's message handling share: the window, its widget, the item
// count when the message came.
struct TListCall {
  TWindowHandle* h;
  TListBoxWidget* l;
  int Count;
  bool Single;  // one item selected at most
  bool Valid(WPARAM Index) const { return Integer(Index) >= 0 && Integer(Index) < Count; }
};

// The items, their texts and data.
bool ListItemMessage(const TListCall& L, TMessage& M) {
  switch (M.Msg) {
    case LB_ADDSTRING: M.Result = ListInsert(L.h, L.l, -1, MessageString(M.LParam)); return true;
    case LB_INSERTSTRING:
      if (Integer(M.WParam) > L.Count) M.Result = LB_ERR;
      else M.Result = ListInsert(L.h, L.l, Integer(M.WParam), MessageString(M.LParam));
      return true;
    case LB_DELETESTRING:
      if (!L.Valid(M.WParam)) {
        M.Result = LB_ERR;
        return true;
      }
      delete L.l->takeItem(int(M.WParam));
      M.Result = L.l->count();
      return true;
    case LB_RESETCONTENT: L.l->clear(); return true;
    case LB_GETCOUNT: M.Result = L.Count; return true;
    case LB_GETTEXT:
      M.Result = L.Valid(M.WParam) ? ReturnText(M, L.l->item(int(M.WParam))->text()) : LB_ERR;
      return true;
    case LB_GETTEXTLEN: M.Result = L.Valid(M.WParam) ? L.l->item(int(M.WParam))->text().size() : LB_ERR; return true;
    case LB_GETITEMDATA:
      M.Result = L.Valid(M.WParam) ? LRESULT(L.l->item(int(M.WParam))->data(DataRole).toULongLong()) : LB_ERR;
      return true;
    case LB_SETITEMDATA:
      if (!L.Valid(M.WParam)) {
        M.Result = LB_ERR;
        return true;
      }
      L.l->item(int(M.WParam))->setData(DataRole, qulonglong(M.LParam));
      return true;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
      M.Result = FindItem(MessageString(M.LParam), L.Count, Integer(M.WParam), M.Msg == LB_FINDSTRINGEXACT,
                          [&L](int i) { return L.l->item(i)->text(); });
      return true;
    default: return false;
  }
}

// The selection and the caret.
bool ListSelectionMessage(const TListCall& L, TMessage& M) {
  switch (M.Msg) {
    case LB_GETCURSEL:
      if (!L.Single) M.Result = L.l->currentRow();
      else {
        QList<QListWidgetItem*> sel = L.l->selectedItems();
        M.Result = sel.isEmpty() ? LB_ERR : L.l->row(sel.front());
      }
      return true;
    case LB_SETCURSEL:
      if (!L.Single) {
        M.Result = LB_ERR;
        return true;
      }
      if (!L.Valid(M.WParam)) {
        L.l->clearSelection();
        L.l->setCurrentRow(-1, QItemSelectionModel::Clear);
        M.Result = Integer(M.WParam) == -1 ? 0 : LB_ERR;
        return true;
      }
      L.l->setCurrentRow(int(M.WParam), QItemSelectionModel::ClearAndSelect);
      L.l->scrollToItem(L.l->item(int(M.WParam)));
      M.Result = LRESULT(M.WParam);
      return true;
    case LB_GETSEL: M.Result = L.Valid(M.WParam) ? (L.l->item(int(M.WParam))->isSelected() ? 1 : 0) : LB_ERR; return true;
    case LB_SETSEL: {
      if (L.Single) {
        M.Result = LB_ERR;
        return true;
      }
      Integer i = Integer(M.LParam);
      if (i == -1) {
        for (int r = 0; r < L.Count; ++r) L.l->item(r)->setSelected(M.WParam != 0);
      } else if (i >= 0 && i < L.Count) {
        L.l->item(int(i))->setSelected(M.WParam != 0);
      } else {
        M.Result = LB_ERR;
      }
      return true;
    }
    case LB_GETSELCOUNT: M.Result = L.Single ? LB_ERR : L.l->selectedItems().size(); return true;
    case LB_GETCARETINDEX: M.Result = L.l->currentRow() < 0 ? 0 : L.l->currentRow(); return true;
    case LB_SETCARETINDEX:
      if (L.Valid(M.WParam)) L.l->setCurrentRow(int(M.WParam), QItemSelectionModel::NoUpdate);
      return true;
    default: return false;
  }
}

// Scrolling, the items' places and heights.
bool ListGeometryMessage(const TListCall& L, TMessage& M) {
  switch (M.Msg) {
    case LB_GETTOPINDEX: {
      QModelIndex top = L.l->indexAt(QPoint(2, 2));
      M.Result = top.isValid() ? top.row() : 0;
      return true;
    }
    case LB_SETTOPINDEX:
      if (!L.Valid(M.WParam)) {
        M.Result = L.Count == 0 && M.WParam == 0 ? 0 : LB_ERR;
        return true;
      }
      L.l->scrollToItem(L.l->item(int(M.WParam)), QAbstractItemView::PositionAtTop);
      return true;
    case LB_GETITEMRECT: {
      auto* r = reinterpret_cast<TRect*>(M.LParam);
      if (!L.Valid(M.WParam) || !r) {
        M.Result = LB_ERR;
        return true;
      }
      QRect q = L.l->visualItemRect(L.l->item(int(M.WParam)));
      q.translate(L.l->viewport()->mapTo(L.l, QPoint(0, 0)));
      *r = TRect(q.left(), q.top(), q.right() + 1, q.bottom() + 1);
      M.Result = 1;
      return true;
    }
    case LB_ITEMFROMPOINT: {
      QPoint p(GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam));
      QPoint vp = L.l->viewport()->mapFrom(L.l, p);
      QModelIndex i = L.l->indexAt(vp);
      bool outside = !i.isValid() || !L.l->viewport()->rect().contains(vp);
      int row = i.isValid() ? i.row() : std::max(0, L.Count - 1);
      M.Result = LRESULT(MAKELONG(row, outside ? 1 : 0));
      return true;
    }
    case LB_SETITEMHEIGHT:
      if (L.h->Style & LBS_OWNERDRAWVARIABLE) {
        if (L.Valid(M.WParam)) L.l->item(int(M.WParam))->setData(HeightRole, std::max(1, int(LOWORD(M.LParam))));
      } else {
        L.l->ItemHeight = std::max(1, int(LOWORD(M.LParam)));
      }
      L.l->doItemsLayout();
      return true;
    case LB_GETITEMHEIGHT:
      if ((L.h->Style & LBS_OWNERDRAWVARIABLE) && L.Valid(M.WParam))
        M.Result = L.l->item(int(M.WParam))->data(HeightRole).toInt();
      else if (L.h->Style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE))
        M.Result = L.l->ItemHeight;
      else
        M.Result = L.Count > 0 ? L.l->sizeHintForRow(0) : L.l->fontMetrics().height() + 2;
      return true;
    default: return false;
  }
}

// What the list takes of the keyboard, its font and its styles.
bool ListWindowMessage(const TListCall& L, TMessage& M) {
  switch (M.Msg) {
    case WM_GETDLGCODE: M.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; return true;
    case WM_SETFONT:
      L.l->setFont(NativeWidgetFont(reinterpret_cast<HFONT>(M.WParam)));
      if (auto* d = dynamic_cast<TOwnerDrawDelegate*>(L.l->itemDelegate()))
        d->TextHeight = LineHeightOf(reinterpret_cast<HFONT>(M.WParam));
      L.l->doItemsLayout();
      return true;
    case WM_STYLECHANGED: ApplyListStyle(L.h, L.l); return true;
    default: return false;
  }
}

bool ListBoxMessage(TWindowHandle* h, TMessage& M) {
  TListBoxWidget* l = ListOf(h);
  if (!l) return false;
  TDispatchScope scope;
  QSignalBlocker block(l);
  const TListCall call{h, l, l->count(), l->selectionMode() == QAbstractItemView::SingleSelection};
  return ListItemMessage(call, M) || ListSelectionMessage(call, M) || ListGeometryMessage(call, M) ||
         ListWindowMessage(call, M);
}

// ---- COMBOBOX

class TComboWidget : public TBridgedWidget<QComboBox> {
 public:
  TComboWidget(TWindowHandle* Wnd, QWidget* Parent) : TBridgedWidget<QComboBox>(Wnd, Parent), FWnd(Wnd) {}
  int ItemHeight = 16;
  int EditHeight = 0;  // 0: as the font needs
  int TextHeight = 0;  // line height of the box's font (0: none set)
  int DroppedWidth = 0;

  void AttachEdit() {
    if (QLineEdit* e = lineEdit()) {
      e->installEventFilter(this);
      setInsertPolicy(QComboBox::NoInsert);
      setCompleter(nullptr);
      HWND wnd = FWnd;
      QObject::connect(e, &QLineEdit::textEdited, this, [wnd](const QString&) {
        if (TWindowHandle* x = LiveWindow(wnd)) {
          NotifyParent(x, CBN_EDITUPDATE);
          if ((x = LiveWindow(wnd))) NotifyParent(x, CBN_EDITCHANGE);
        }
      });
    }
  }

  // A simple box (CBS_SIMPLE): the list stays open under the edit, inside the box's own rect.
  QListView* SimpleList = nullptr;

  void MakeSimple() {
    SimpleList = new QListView(this);
    SimpleList->setModel(model());
    SimpleList->setItemDelegate(itemDelegate());
    SimpleList->setFocusPolicy(Qt::NoFocus);  // the edit keeps the focus and the keys
    SimpleList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SimpleList->setSelectionMode(QAbstractItemView::SingleSelection);
    HWND wnd = FWnd;
    QObject::connect(SimpleList, &QListView::clicked, this, [this, wnd](const QModelIndex& Index) {
      if (!Index.isValid()) return;
      setCurrentIndex(Index.row());
      SyncSimpleList();
      if (TWindowHandle* x = LiveWindow(wnd)) NotifyParent(x, CBN_SELCHANGE);
    });
    QObject::connect(this, &QComboBox::currentIndexChanged, this, [this](int) { SyncSimpleList(); });
    // Typing shows the first item the text begins, as the list of a simple box does.
    if (QLineEdit* e = lineEdit())
      QObject::connect(e, &QLineEdit::textEdited, this, [this](const QString& Text) {
        if (Text.isEmpty()) return;
        for (int i = 0; i < count(); ++i)
          if (itemText(i).startsWith(Text, Qt::CaseInsensitive)) {
            SimpleList->scrollTo(model()->index(i, modelColumn()), QAbstractItemView::PositionAtTop);
            break;
          }
      });
  }

  void SyncSimpleList() {
    if (!SimpleList) return;
    const int row = currentIndex();
    if (row < 0) {
      SimpleList->clearSelection();
      return;
    }
    const QModelIndex i = model()->index(row, modelColumn());
    SimpleList->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    SimpleList->scrollTo(i);
  }

  int SimpleEditHeight() const { return std::min(height(), EditHeight > 0 ? EditHeight + 6 : QComboBox::sizeHint().height()); }

  void LayOutSimple() {
    if (!SimpleList) return;
    const int editHeight = SimpleEditHeight();
    const QRect editRect(3, 3, std::max(0, width() - 6), std::max(0, editHeight - 6));
    if (QLineEdit* e = lineEdit(); e && e->geometry() != editRect) e->setGeometry(editRect);
    SimpleList->setGeometry(0, editHeight, width(), std::max(0, height() - editHeight));
  }

  void showPopup() override {
    if (SimpleList) return;  // its list is always shown
    if (TWindowHandle* x = LiveWindow(FWnd)) NotifyParent(x, CBN_DROPDOWN);
    if (!LiveWindow(FWnd)) return;
    if (DroppedWidth > 0) view()->setMinimumWidth(DroppedWidth);
    QComboBox::showPopup();
    PlacePopup();
    // The chosen item comes to the top of the list unless the box keeps its first item there.
    if (!view() || !view()->isVisible() || !LiveWindow(FWnd)) return;
    const int chosen = currentIndex();
    if (SendMessage(FWnd, CM_DROPDOWNLISTTOP, WPARAM(chosen), 0)) view()->scrollToTop();
    else if (chosen >= 0 && LiveWindow(FWnd))
      view()->scrollTo(model()->index(chosen, modelColumn(), rootModelIndex()), QAbstractItemView::PositionAtTop);
  }

  void PlacePopup() {
    // The box may place its list itself: it is asked with the place the list is about to take.
    QWidget* popup = view() ? view()->window() : nullptr;
    if (!popup || popup == window() || !popup->isVisible()) return;
    const QRect g = popup->geometry();
    WINDOWPOS wp{};
    wp.hwnd = FWnd;
    wp.x = g.x(), wp.y = g.y(), wp.cx = g.width(), wp.cy = g.height();
    if (!SendMessage(FWnd, CM_DROPDOWNLISTPOS, 0, reinterpret_cast<LPARAM>(&wp)) || !LiveWindow(FWnd)) return;
    // A list that opened above the box keeps its bottom edge at the box.
    const bool above = g.bottom() < mapToGlobal(QPoint(0, 0)).y();
    if (above && wp.y == g.y()) wp.y = g.y() + g.height() - wp.cy;
    view()->setMinimumWidth(0);  // the box's own width wins over the dropped width
    popup->setMinimumSize(0, 0);
    popup->setGeometry(wp.x, wp.y, std::max(0, wp.cx), std::max(0, wp.cy));
  }

  void hidePopup() override {
    bool was = view() && view()->isVisible();
    QComboBox::hidePopup();
    if (was)
      if (TWindowHandle* x = LiveWindow(FWnd)) NotifyParent(x, CBN_CLOSEUP);
  }

  bool BaseEvent(QEvent* Event) override {
    // Keys routed from the edit part go back to it.
    if (FRoutingEdit && lineEdit() && IsKey(Event->type())) return QCoreApplication::sendEvent(lineEdit(), Event);
    return TBridgedWidget<QComboBox>::BaseEvent(Event);
  }

  QSize sizeHint() const override {
    QSize s = QComboBox::sizeHint();
    if (EditHeight > 0) s.setHeight(EditHeight + 6);
    return s;
  }

 protected:
  // The edit part is a widget of its own: its keys go through the combo box's window first.
  bool eventFilter(QObject* Object, QEvent* Event) override {
    // The box places its edit in its whole height now and then: a simple box's edit stays on top.
    if (SimpleList && Object == lineEdit() && (Event->type() == QEvent::Move || Event->type() == QEvent::Resize))
      LayOutSimple();
    else if (Object == lineEdit() && (Event->type() == QEvent::Move || Event->type() == QEvent::Resize)) PlaceEdit();
    if (Object == lineEdit() && IsKey(Event->type()) && !FRoutingEdit) {
      FRoutingEdit = true;
      bool r = RouteWidgetEvent(this, this, Event);
      FRoutingEdit = false;
      (void)r;
      return true;
    }
    return QComboBox::eventFilter(Object, Event);
  }

  void resizeEvent(QResizeEvent* Event) override {
    QComboBox::resizeEvent(Event);
    LayOutSimple();
    PlaceEdit();
  }
  void showEvent(QShowEvent* Event) override {
    QComboBox::showEvent(Event);
    LayOutSimple();
    PlaceEdit();
  }
  void changeEvent(QEvent* Event) override {
    QComboBox::changeEvent(Event);
    LayOutSimple();
    PlaceEdit();
  }

  // The box may place its edit part itself: it is asked with the place the edit has now.
  void PlaceEdit() {
    QLineEdit* e = lineEdit();
    if (!e || SimpleList || FPlacingEdit) return;
    const QRect g = e->geometry();
    TRect r(g.x(), g.y(), g.x() + g.width(), g.y() + g.height());
    if (!SendMessage(FWnd, CM_EDITPARTPOS, 0, reinterpret_cast<LPARAM>(&r)) || !LiveWindow(FWnd)) return;
    const QRect want(r.Left, r.Top, std::max(0, r.Right - r.Left), std::max(0, r.Bottom - r.Top));
    if (want == g) return;
    FPlacingEdit = true;
    e->setGeometry(want);
    FPlacingEdit = false;
  }

  void paintEvent(QPaintEvent* Event) override {
    if (SimpleList) {
      // Only the edit's frame: the list draws itself below it.
      QStylePainter p(this);
      QStyleOptionFrame opt;
      opt.initFrom(this);
      opt.rect = QRect(0, 0, width(), SimpleEditHeight());
      opt.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, this);
      opt.state |= QStyle::State_Sunken;
      p.drawPrimitive(QStyle::PE_PanelLineEdit, opt);
      return;
    }
    TWindowHandle* h = LiveWindow(FWnd);
    if (!h || !IsOwnerDraw(h, true) || isEditable()) {
      QComboBox::paintEvent(Event);
      return;
    }
    // The closed box: the frame and the arrow as the style draws them, the item by the owner.
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    QRect r = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    UINT state = ODS_COMBOBOXEDIT;
    if (hasFocus()) state |= ODS_SELECTED | ODS_FOCUS;
    if (!isEnabled()) state |= ODS_DISABLED;
    int row = currentIndex();
    ULONG_PTR data = row >= 0 ? ULONG_PTR(itemData(row, DataRole).toULongLong()) : 0;
    DrawOwnerItem(h, true, &p, r, row, state, data, size());
  }

 private:
  static bool IsKey(QEvent::Type T) {
    return T == QEvent::KeyPress || T == QEvent::KeyRelease || T == QEvent::InputMethod;
  }
  HWND FWnd;
  bool FRoutingEdit = false;
  bool FPlacingEdit = false;
};

TComboWidget* ComboOf(TWindowHandle* h) { return static_cast<TComboWidget*>(h->Widget); }

// A line of the box's font and Room pixels around it (a row of the drop-down list has 4, as
// the list's rows are drawn).
int ListRowHeight(TComboWidget* c, int Room) { return std::max(c->fontMetrics().height() + 2, c->TextHeight + Room); }

void MeasureComboItem(TWindowHandle* h, TComboWidget* c, int Row) {
  if (!(h->Style & CBS_OWNERDRAWVARIABLE)) return;
  int height = MeasureOwnerItem(h, true, Row, c->ItemHeight, ULONG_PTR(c->itemData(Row, DataRole).toULongLong()));
  c->setItemData(Row, height, HeightRole);
}

QWidget* CreateComboBox(TWindowHandle* h, QWidget* Parent, const CREATESTRUCT& Cs) {
  auto* c = new TComboWidget(h, Parent);
  HWND wnd = h;
  DWORD kind = DWORD(Cs.style) & 0x3;
  c->setEditable(kind != CBS_DROPDOWNLIST);
  c->AttachEdit();
  c->setLayoutDirection(DirectionOf(Cs.dwExStyle));
  c->setItemDelegate(new TOwnerDrawDelegate(wnd, true, c, [c] { return c->ItemHeight; }));
  c->setMaxVisibleItems(8);
  if (kind == CBS_SIMPLE) c->MakeSimple();
  if (c->isEditable()) c->setEditText(ToQString(Cs.lpszName));
  QObject::connect(c, &QComboBox::activated, c, [wnd](int) {
    if (TWindowHandle* x = LiveWindow(wnd)) NotifyParent(x, CBN_SELCHANGE);
  });
  return c;
}

int ComboInsert(TWindowHandle* h, TComboWidget* c, int Index, const QString& Text) {
  int count = c->count();
  if (h->Style & CBS_SORT) Index = SortedPlace(Text, count, [c](int i) { return c->itemText(i); });
  if (Index < 0 || Index > count) Index = count;
  // Inserting into an empty editable box would select the item and replace the typed text.
  QString edit = c->isEditable() ? c->currentText() : QString();
  int current = c->currentIndex();
  c->insertItem(Index, Text);
  c->setItemData(Index, qulonglong(0), DataRole);
  if (current < 0) {
    c->setCurrentIndex(-1);
    if (c->isEditable()) c->setEditText(edit);
  }
  MeasureComboItem(h, c, Index);
  return Index;
}

// What the parts of a combo box's message handling share: the window, its widget, the item
// count when the message came.
struct TComboCall {
  TWindowHandle* h;
  TComboWidget* c;
  int Count;
  bool Valid(WPARAM Index) const { return Integer(Index) >= 0 && Integer(Index) < Count; }
};

// The text the box shows: an editable box's own, else the chosen item's.
bool ComboTextMessage(const TComboCall& C, TMessage& M) {
  switch (M.Msg) {
    case WM_SETTEXT:
      if (C.c->isEditable()) {
        C.c->setEditText(MessageString(M.LParam));
        M.Result = 1;
      } else {
        int i = C.c->findText(MessageString(M.LParam), Qt::MatchFixedString);
        if (i >= 0) C.c->setCurrentIndex(i);
        M.Result = i >= 0 ? 1 : CB_ERR;
      }
      return true;
    case WM_GETTEXTLENGTH:
    case WM_GETTEXT: return NativeTextMessage(M, C.c->currentText(), nullptr);
    default: return false;
  }
}

// The items, their texts and data, and the chosen one.
bool ComboItemMessage(const TComboCall& C, TMessage& M) {
  switch (M.Msg) {
    case CB_ADDSTRING: M.Result = ComboInsert(C.h, C.c, -1, MessageString(M.LParam)); return true;
    case CB_INSERTSTRING:
      M.Result = Integer(M.WParam) > C.Count ? CB_ERR : ComboInsert(C.h, C.c, Integer(M.WParam), MessageString(M.LParam));
      return true;
    case CB_DELETESTRING:
      if (!C.Valid(M.WParam)) {
        M.Result = CB_ERR;
        return true;
      }
      C.c->removeItem(int(M.WParam));
      M.Result = C.c->count();
      return true;
    case CB_RESETCONTENT: {
      QString edit = C.c->isEditable() ? C.c->currentText() : QString();
      C.c->clear();
      if (C.c->isEditable()) C.c->setEditText(edit);
      return true;
    }
    case CB_GETCOUNT: M.Result = C.Count; return true;
    case CB_GETCURSEL: M.Result = C.c->currentIndex(); return true;
    case CB_SETCURSEL:
      if (!C.Valid(M.WParam)) {
        C.c->setCurrentIndex(-1);
        if (C.c->isEditable()) C.c->setEditText(QString());
        M.Result = CB_ERR;
        return true;
      }
      C.c->setCurrentIndex(int(M.WParam));
      M.Result = LRESULT(M.WParam);
      return true;
    case CB_GETLBTEXT: M.Result = C.Valid(M.WParam) ? ReturnText(M, C.c->itemText(int(M.WParam))) : CB_ERR; return true;
    case CB_GETLBTEXTLEN: M.Result = C.Valid(M.WParam) ? C.c->itemText(int(M.WParam)).size() : CB_ERR; return true;
    case CB_GETITEMDATA:
      M.Result = C.Valid(M.WParam) ? LRESULT(C.c->itemData(int(M.WParam), DataRole).toULongLong()) : CB_ERR;
      return true;
    case CB_SETITEMDATA:
      if (!C.Valid(M.WParam)) M.Result = CB_ERR;
      else C.c->setItemData(int(M.WParam), qulonglong(M.LParam), DataRole);
      return true;
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
      M.Result = FindItem(MessageString(M.LParam), C.Count, Integer(M.WParam), M.Msg == CB_FINDSTRINGEXACT,
                          [&C](int i) { return C.c->itemText(i); });
      return true;
    default: return false;
  }
}

// The drop-down list: shown or not, its items' heights, its length and width.
bool ComboDropDownMessage(const TComboCall& C, TMessage& M) {
  switch (M.Msg) {
    case CB_SHOWDROPDOWN:
      if (M.WParam) C.c->showPopup();
      else C.c->hidePopup();
      M.Result = 1;
      return true;
    case CB_GETDROPPEDSTATE: M.Result = C.c->view() && C.c->view()->isVisible() ? 1 : 0; return true;
    case CB_GETTOPINDEX: {
      const QModelIndex top = C.c->view() ? C.c->view()->indexAt(QPoint(1, 1)) : QModelIndex();
      M.Result = top.isValid() ? top.row() : 0;
      return true;
    }
    case CB_GETDROPPEDCONTROLRECT: {
      auto* r = reinterpret_cast<TRect*>(M.LParam);
      if (!r) return true;
      // The open list's place, else where the box itself is.
      QWidget* popup = C.c->view() && C.c->view()->isVisible() ? C.c->view()->window() : nullptr;
      const QRect g = popup && popup != C.c->window() ? popup->geometry()
                                                       : QRect(C.c->mapToGlobal(QPoint(0, 0)), C.c->size());
      *r = TRect(g.x(), g.y(), g.x() + g.width(), g.y() + g.height());
      M.Result = 1;
      return true;
    }
    case CB_SETITEMHEIGHT:
      if (Integer(M.WParam) == -1) {
        C.c->EditHeight = std::max(1, int(LOWORD(M.LParam)));
        C.c->updateGeometry();
      } else if ((C.h->Style & CBS_OWNERDRAWVARIABLE) && C.Valid(M.WParam)) {
        C.c->setItemData(int(M.WParam), std::max(1, int(LOWORD(M.LParam))), HeightRole);
      } else {
        C.c->ItemHeight = std::max(1, int(LOWORD(M.LParam)));
      }
      return true;
    case CB_GETITEMHEIGHT:
      if (Integer(M.WParam) == -1) M.Result = C.c->EditHeight > 0 ? C.c->EditHeight : ListRowHeight(C.c, 2);
      else if ((C.h->Style & CBS_OWNERDRAWVARIABLE) && C.Valid(M.WParam)) M.Result = C.c->itemData(int(M.WParam), HeightRole).toInt();
      else M.Result = (C.h->Style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) ? C.c->ItemHeight : ListRowHeight(C.c, 4);
      return true;
    case CB_SETMINVISIBLE:
      if (Integer(M.WParam) < 1) {
        M.Result = 0;
        return true;
      }
      C.c->setMaxVisibleItems(int(M.WParam));
      M.Result = 1;
      return true;
    case CB_GETMINVISIBLE: M.Result = C.c->maxVisibleItems(); return true;
    case CB_SETDROPPEDWIDTH:
      C.c->DroppedWidth = int(M.WParam);
      M.Result = std::max(C.c->DroppedWidth, C.c->width());
      return true;
    case CB_GETDROPPEDWIDTH: M.Result = std::max(C.c->DroppedWidth, C.c->width()); return true;
    default: return false;
  }
}

// The edit part: its length limit and selection.
bool ComboEditMessage(const TComboCall& C, TMessage& M) {
  switch (M.Msg) {
    case CB_LIMITTEXT:
      if (C.c->lineEdit()) C.c->lineEdit()->setMaxLength(M.WParam == 0 ? 0x7FFFFFFE : int(std::min<WPARAM>(M.WParam, 0x7FFFFFFE)));
      M.Result = 1;
      return true;
    case CB_GETEDITSEL: {
      QLineEdit* e = C.c->lineEdit();
      int start = e && e->hasSelectedText() ? e->selectionStart() : e ? e->cursorPosition() : 0;
      int end = e && e->hasSelectedText() ? e->selectionEnd() : start;
      if (M.WParam) *reinterpret_cast<DWORD*>(M.WParam) = DWORD(start);
      if (M.LParam) *reinterpret_cast<DWORD*>(M.LParam) = DWORD(end);
      M.Result = LRESULT(MAKELONG(start, end));
      return true;
    }
    case CB_SETEDITSEL: {
      QLineEdit* e = C.c->lineEdit();
      if (!e) {
        M.Result = CB_ERR;
        return true;
      }
      int len = int(e->text().size());
      int start = SmallInt(LOWORD(M.LParam)), end = SmallInt(HIWORD(M.LParam));
      if (start < 0) {
        e->deselect();
      } else {
        if (end < 0 || end > len) end = len;
        start = std::min(start, len);
        e->setSelection(start, end - start);
      }
      M.Result = 1;
      return true;
    }
    case EM_SETREADONLY:
      // The edit part refuses every change the user makes: typing, Delete, paste and cut.
      if (QLineEdit* e = C.c->lineEdit()) e->setReadOnly(M.WParam != 0);
      M.Result = 1;
      return true;
    case EM_SHOWBALLOONTIP:
    case EM_HIDEBALLOONTIP:
      // The box's edit field shows the balloon; a drop-down list has no edit field to show it.
      if (QLineEdit* e = C.c->lineEdit()) return EditBalloonMessage(e, M);
      M.Result = 0;
      return true;
    case EM_CHARFROMPOS: {
      // The character at a point of the box (its client co-ordinates) in the edit part.
      QLineEdit* e = C.c->lineEdit();
      const QPoint at = e ? e->mapFrom(C.c, QPoint(GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam))) : QPoint();
      M.Result = LRESULT(MAKELONG(e ? e->cursorPositionAt(at) : 0, 0));
      return true;
    }
    default: return false;
  }
}

// What the box takes of the keyboard, and its font.
bool ComboWindowMessage(const TComboCall& C, TMessage& M) {
  switch (M.Msg) {
    case WM_GETDLGCODE: M.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; return true;
    case WM_SETFONT: {
      QFont f = NativeWidgetFont(reinterpret_cast<HFONT>(M.WParam));
      C.c->setFont(f);
      if (C.c->view()) C.c->view()->setFont(f);
      if (C.c->SimpleList) C.c->SimpleList->setFont(f);
      C.c->TextHeight = LineHeightOf(reinterpret_cast<HFONT>(M.WParam));
      if (auto* d = dynamic_cast<TOwnerDrawDelegate*>(C.c->itemDelegate())) d->TextHeight = C.c->TextHeight;
      return true;
    }
    default: return false;
  }
}

bool ComboBoxMessage(TWindowHandle* h, TMessage& M) {
  TComboWidget* c = ComboOf(h);
  if (!c) return false;
  TDispatchScope scope;
  QSignalBlocker block(c);
  const TComboCall call{h, c, c->count()};
  const bool handled = ComboTextMessage(call, M) || ComboItemMessage(call, M) || ComboDropDownMessage(call, M) ||
                       ComboEditMessage(call, M) || ComboWindowMessage(call, M);
  // The signals are blocked here: a simple box's open list follows the choice by hand.
  if (handled) c->SyncSimpleList();
  return handled;
}

}  // namespace

void RegisterListWindowClasses() {
  TWindowClass list;
  list.Name = u"LISTBOX";
  list.Style = CS_DBLCLKS;
  list.CursorId = IDC_ARROW;
  list.CreateWidget = CreateListBox;
  list.ClassMessage = ListBoxMessage;
  RegisterNativeClass(std::move(list));

  TWindowClass combo;
  combo.Name = u"COMBOBOX";
  combo.Style = CS_DBLCLKS;
  combo.CursorId = IDC_ARROW;
  combo.CreateWidget = CreateComboBox;
  combo.ClassMessage = ComboBoxMessage;
  RegisterNativeClass(std::move(combo));
}
