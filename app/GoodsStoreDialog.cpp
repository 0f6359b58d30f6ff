#include "app/GoodsStoreDialog.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "app/ImageButton.h"
#include "app/PersianText.h"
#include "grid/core/model/StringGrid.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/standard/Panels.h"
#include "platform/ui/lists/ListView.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/standard/StandardControls.h"
#include "platform/ui/common/TabControls.h"
#include "platform/ui/controls/Timers.h"

TESSOR_IMPLEMENT_CLASS(TfrmBank, TForm)

namespace {

template <class T>
T* FindStoreControl(TComponent* Owner, const String& Name) {
  T* c = dynamic_cast<T*>(Owner->FindComponent(Name));
  if (!c) throw EResNotFound(u"The goods store's description lacks " + Name);
  return c;
}

// The sub-items of a row: order, stock, price, name, code.
enum { siOrder, siStock, siPrice, siName, siCode };

Integer SubInt(TListItem* Item, Integer Index) {
  Integer v = 0;
  TryStrToInt(Item->SubItems()->Strings(Index), v);
  return v;
}

// Moves the focus to Control when it can take it now (a dialog not yet shown cannot).
void FocusIfShown(TWinControl* Control) {
  if (!Control->CanFocus()) return;
  try {
    Control->SetFocus();
  } catch (const EInvalidOperation&) {
  }
}

// A face of the back button: a rounded box with the caption, in the colours of a state.
std::unique_ptr<TPicture> ButtonFace(Integer W, Integer H, TColor Face, TColor Border, const String& Caption) {
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(W, H);
  TCanvas* c = b.Canvas();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(TRect(0, 0, W, H));
  c->Brush()->SetColor(Face);
  c->Pen()->SetColor(Border);
  c->RoundRect(0, 0, W, H, 8, 8);
  c->Font()->SetName(u"Tahoma");
  c->Font()->SetSize(8);
  c->Brush()->SetStyle(bsClear);
  c->TextOut((W - c->TextWidth(Caption)) / 2, (H - c->TextHeight(Caption)) / 2, Caption);
  auto p = std::make_unique<TPicture>();
  p->Assign(&b);
  return p;
}

// A price as the invoice shows amounts: digits grouped by thousands, a fraction only when
// there is one.
String StorePriceText(Currency Price) { return FormatCurr(u"#,##0.####", Price); }

void ErrorBox(const String& Text) {
  MessageBox(Text, Application->Title(), MB_OK | MB_ICONERROR | MB_RTLREADING | MB_RIGHT);
}

}  // namespace

TfrmBank::TfrmBank(TComponent* AOwner) : TForm(AOwner) { LoadFormDescription(); }

TfrmBank::~TfrmBank() = default;

void TfrmBank::FormCreate(TObject*) {
  lv1 = FindStoreControl<TListView>(this, u"lv1");
  PageSel = FindStoreControl<TTabControl>(this, u"PageSel");
  edtCode = FindStoreControl<TEdit>(this, u"edtCode");
  edtName = FindStoreControl<TEdit>(this, u"edtName");
  edtPrice = FindStoreControl<TEdit>(this, u"edtPrice");
  edtCountEx = FindStoreControl<TEdit>(this, u"edtCountEx");
  edtCount = FindStoreControl<TEdit>(this, u"edtCount");
  edtSearch = FindStoreControl<TEdit>(this, u"edtSearch");
  pnlSearch = FindStoreControl<TPanel>(this, u"pnlSearch");
  btnNew = FindStoreControl<TButton>(this, u"btnNew");
  btnADD = FindStoreControl<TButton>(this, u"btnADD");
  btnDelete = FindStoreControl<TButton>(this, u"btnDelete");
  btn1 = FindStoreControl<TButton>(this, u"btn1");
  ud1 = FindStoreControl<TUpDown>(this, u"ud1");
  btnBack = FindStoreControl<TZVImageBtn>(this, u"btnBack");
  tmrSUM = FindStoreControl<TTimer>(this, u"tmrSUM");
  lv1->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, Integer x, Integer y) {
    lv1MouseDown(s, b, sh, x, y);
  };
  lv1->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, Integer x, Integer y) {
    lv1MouseUp(s, b, sh, x, y);
  };
  const String back = u"بازگشت به تسور";
  const Integer bw = btnBack->Width(), bh = btnBack->Height();
  btnBack->SetNormalPicture(ButtonFace(bw, bh, TColor(0xF4ECE6), TColor(0xA08070), back).get());
  btnBack->Pictures()->SetPicEnter(ButtonFace(bw, bh, TColor(0xFBE3CC), TColor(0xD77800), back).get());
  btnBack->Pictures()->SetPicDown(ButtonFace(bw, bh, TColor(0xF0C898), TColor(0xA05000), back).get());
  btnBack->SetState(stDefault);
  ud1->OnClick = [this](TObject* s, TUDBtnType b) { ud1Click(s, b); };
  for (TEdit* e : {edtCode, edtName, edtPrice, edtCountEx, edtCount}) {
    e->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { EditsKeyDown(s, k, sh); };
    e->OnKeyPress = [this](TObject* s, Char& k) { EditsKeyPress(s, k); };
  }

  InAddNew = false;
  StoreFileName = DefaultStoreFileName();
  try {
    const Integer partial = LoadStore(StoreFileName, memData);
    if (partial > 0)
      MessageBox(u"پرونده انبار ناقص است: " + IntToStr(partial) +
                     u" بایت پایانی آن یک کالای کامل نیست و کنار گذاشته شد.",
                 Application->Title(), MB_OK | MB_ICONWARNING | MB_RTLREADING | MB_RIGHT);
    for (TDataMem& m : memData) m.Name = PersianYeh(m.Name);
    FStoreLoaded = true;
  } catch (const Exception& e) {
    ErrorBox(u"پرونده انبار خوانده نشد:\n" + StoreFileName + u"\n" + e.Message());
    FStoreLoaded = false;
  }
  ShowStoreItems(true);
  EditsChange(nullptr);
}

void TfrmBank::WndProc(TMessage& Message) {
  // Escape leaves the dialog as the back button does.
  if (Message.Msg == CM_DIALOGKEY && Message.WParam == VK_ESCAPE && KeyDataToShiftState(Message.LParam).Empty()) {
    btnBackClick(this);
    Message.Result = 1;
    return;
  }
  TForm::WndProc(Message);
  // The dialog has no caption bar of its own use: its body drags it. The back button is a
  // picture, not a window of its own, so the hit test must leave it its clicks.
  if (Message.Msg == WM_NCHITTEST && Message.Result == HTCLIENT) {
    const TPoint p = ScreenToClient(PointOfLParam(Message.LParam));
    if (!btnBack || ControlAtPos(p, false) != btnBack) Message.Result = HTCAPTION;
  }
}

void TfrmBank::AddRowFor(Integer Index) {
  const TDataMem& m = memData[size_t(Index)];
  TListItem* item = lv1->Items()->Add();
  item->SetCaption(IntToStr(Index));
  TStrings* sub = item->SubItems();
  sub->Add(IntToStr(m.Count));
  sub->Add(IntToStr(m.CountEx));
  sub->Add(StorePriceText(m.Price));
  sub->Add(m.Name);
  sub->Add(IntToStr(Int64(m.Code)));
}

void TfrmBank::ShowStoreItems(bool All) {
  {
    lv1->Items()->BeginUpdate();
    TScopeExit endUpdate([this] { lv1->Items()->EndUpdate(); });
    lv1->Items()->Clear();
    for (size_t i = 0; i < memData.size(); ++i)
      if (All || memData[i].Count > 0) AddRowFor(Integer(i));
  }
  PageSel->SetTabIndex(All ? 0 : 1);
}

void TfrmBank::SearchStoreItems(const String& Text) {
  {
    lv1->Items()->BeginUpdate();
    TScopeExit endUpdate([this] { lv1->Items()->EndUpdate(); });
    lv1->Items()->Clear();
    for (size_t i = 0; i < memData.size(); ++i)
      if (StoreItemMatches(memData[i], Text)) AddRowFor(Integer(i));
  }
  PageSel->SetTabIndex(2);
}

void TfrmBank::PageSelChange(TObject*) {
  switch (PageSel->TabIndex()) {
    case 0: ShowStoreItems(true); break;
    case 1: ShowStoreItems(false); break;
    default: edtSearchChange(nullptr); break;
  }
}

void TfrmBank::edtSearchChange(TObject*) {
  pnlSearch->SetVisible(edtSearch->Text().empty());
  SearchStoreItems(edtSearch->Text());
}

void TfrmBank::pnlSearchClick(TObject*) {
  if (edtSearch->Enabled()) FocusIfShown(edtSearch);
}

void TfrmBank::lv1SelectItem(TObject*, TListItem* Item, bool Selected) {
  if (!Item || !Selected || InAddNew) return;
  edtCount->SetText(Item->SubItems()->Strings(siOrder));
  edtCountEx->SetText(Item->SubItems()->Strings(siStock));
  // The list shows the price grouped; the edit takes the plain number.
  Integer i = -1;
  if (TryStrToInt(Item->Caption(), i) && i >= 0 && i < Integer(memData.size()))
    edtPrice->SetText(CurrToStr(memData[size_t(i)].Price));
  else
    edtPrice->SetText(String());
  edtName->SetText(Item->SubItems()->Strings(siName));
  edtCode->SetText(Item->SubItems()->Strings(siCode));
  ud1->SetPosition(SmallInt(std::clamp(SubInt(Item, siOrder), 0, 32767)));
  EditsChange(nullptr);
}

void TfrmBank::EditsChange(TObject*) {
  if (!btnADD) return;
  btnADD->SetEnabled(!edtName->Text().empty() && !edtPrice->Text().empty() && !edtCountEx->Text().empty());
  if (!edtCount->Text().empty() && btnADD->Enabled()) {
    Int64 stock = 0, order = 0;
    if (TryStrToInt64(AsciiDigits(edtCountEx->Text()), stock) && TryStrToInt64(AsciiDigits(edtCount->Text()), order) &&
        stock < order)
      edtCount->SetText(edtCountEx->Text());
  }
}

void TfrmBank::EditsKeyDown(TObject* Sender, Word& Key, TShiftState) {
  if (Key != VK_RETURN) return;
  Key = 0;
  if (Sender == edtCode) FocusIfShown(edtName);
  else if (Sender == edtName) FocusIfShown(edtPrice);
  else if (Sender == edtPrice) FocusIfShown(edtCountEx);
  else if (Sender == edtCountEx) FocusIfShown(edtCount);
  else if (Sender == edtCount && btnADD->Enabled()) btnADDClick(btnADD);
}

void TfrmBank::EditsKeyPress(TObject*, Char& Key) {
  if (Key == u'\r') Key = 0;
}

void TfrmBank::ClearEdits() {
  for (TEdit* e : {edtCode, edtName, edtPrice, edtCountEx, edtCount}) e->SetText(String());
}

void TfrmBank::SetNewItemMode(bool Value) {
  for (TControl* c : std::initializer_list<TControl*>{PageSel, lv1, ud1, btnDelete, edtSearch}) c->SetEnabled(!Value);
  InAddNew = Value;
  if (Value) {
    for (TEdit* e : {edtName, edtPrice, edtCount, edtCountEx}) e->SetText(String());
    FocusIfShown(edtCode);
  }
}

void TfrmBank::btnNewClick(TObject*) { SetNewItemMode(!InAddNew); }

namespace {

const Char* const OrderNotANumber = u"تعداد سفارش باید یک عدد باشد.";

// The order typed into its edit: empty is no order; Persian and Arabic-Indic digits count as
// Latin ones. False when the text is no whole number of at least 0.
bool OrderFromEdit(TEdit* Order, Integer& Count) {
  Count = 0;
  const String typed = AsciiDigits(Trim(Order->Text()));
  return typed.empty() || (IsAllDigits(typed) && TryStrToInt(typed, Count));
}

// The values of the five edits as an element; a value that is empty or out of range is named
// in a clear message, and nothing changes. Numbers are taken in Persian and Arabic-Indic digits
// as in Latin ones, as the invoice's grid takes them.
TDataMem ItemFromEdits(TEdit* Code, TEdit* Name, TEdit* Price, TEdit* Stock, TEdit* Order) {
  TDataMem m;
  Int64 code = 0;
  if (!TryStrToInt64(AsciiDigits(Code->Text()), code) || code < 0 || code > Int64(std::numeric_limits<Cardinal>::max()))
    throw EConvertError(u"کد کالا باید عددی از 0 تا 4294967295 باشد.");
  m.Code = Cardinal(code);
  m.Name = Name->Text();
  if (!TryStrToCurr(AsciiDigits(Price->Text()), m.Price) || m.Price.Value < 0)
    throw EConvertError(u"قیمت کالا باید یک عدد باشد.");
  if (!TryStrToInt(AsciiDigits(Stock->Text()), m.CountEx) || m.CountEx < 0 || m.CountEx > 32767)
    throw EConvertError(u"موجودی باید عددی از 0 تا 32767 باشد.");
  if (!OrderFromEdit(Order, m.Count)) throw EConvertError(OrderNotANumber);
  m.Count = std::min(m.Count, m.CountEx);
  return m;
}
}  // namespace

void TfrmBank::WarnNameDigits(const String& Name) {
  // The goods file keeps names in the system code page, which has only Latin digits: said once
  // per dialog, as the invoice's save says it once per invoice.
  if (FDigitsNoticeShown || !HasNonLatinDigits(Name)) return;
  FDigitsNoticeShown = true;
  MessageBox(u"کالا ذخیره شد، اما رقم‌های فارسی نام «" + Name + u"» در پرونده انبار با رقم‌های لاتین نوشته می‌شوند.",
             Application->Title(), MB_OK | MB_ICONWARNING | MB_RTLREADING | MB_RIGHT);
}

void TfrmBank::btnADDClick(TObject*) {
  if (!btnADD->Enabled()) return;
  if (InAddNew) {
    TDataMem m = ItemFromEdits(edtCode, edtName, edtPrice, edtCountEx, edtCount);
    m.Count = 0;
    // Another window may have sold or changed goods since this list was read: the new goods
    // go onto the file as it is now.
    AddStoreItemToFile(memData, StoreFileName, m);
    for (TDataMem& d : memData) d.Name = PersianYeh(d.Name);
    ShowStoreItems(true);
    ClearEdits();
    SetNewItemMode(false);
    FocusIfShown(btnNew);
    WarnNameDigits(m.Name);
    return;
  }
  TListItem* item = lv1->Selected();
  if (!item) return;
  Integer i = -1;
  if (!TryStrToInt(item->Caption(), i) || i < 0 || i >= Integer(memData.size())) return;
  const TDataMem m = ItemFromEdits(edtCode, edtName, edtPrice, edtCountEx, edtCount);
  const std::vector<TDataMem> before = memData;
  const Integer at = ReplaceStoreItemInFile(memData, StoreFileName, i, m);
  for (TDataMem& d : memData) d.Name = PersianYeh(d.Name);
  WarnNameDigits(m.Name);
  bool othersKept = at == i && memData.size() == before.size();
  for (size_t k = 0; othersKept && k < memData.size(); ++k) {
    const TDataMem &a = before[k], &b = memData[k];
    othersKept = Integer(k) == i || (a.Code == b.Code && a.Name == b.Name && a.Price.Value == b.Price.Value &&
                                     a.CountEx == b.CountEx && a.Count == b.Count);
  }
  if (!othersKept) {
    // The file had changed beneath the list: show it as it is now, the edited goods selected.
    PageSelChange(nullptr);
    for (Integer k = 0; k < lv1->Items()->Count(); ++k)
      if (lv1->Items()->Item(k)->Caption() == IntToStr(at)) lv1->SetItemIndex(k);
    return;
  }
  const TDataMem& saved = memData[size_t(at)];
  TStrings* sub = item->SubItems();
  sub->SetStrings(siOrder, IntToStr(saved.Count));
  sub->SetStrings(siStock, IntToStr(saved.CountEx));
  sub->SetStrings(siPrice, StorePriceText(saved.Price));
  sub->SetStrings(siName, saved.Name);
  sub->SetStrings(siCode, IntToStr(Int64(saved.Code)));
}

void TfrmBank::btnDeleteClick(TObject*) {
  TListItem* item = lv1->Selected();
  if (!item) return;
  Integer i = -1;
  TryStrToInt(item->Caption(), i);
  if (MessageBox(u"آیا از پاک کردن این آیتم مطمئنید؟", Application->Title(),
                 MB_YESNOCANCEL | MB_ICONWARNING | MB_RTLREADING | MB_RIGHT) == IDYES &&
      i >= 0 && i < Integer(memData.size())) {
    DeleteStoreItemFromFile(memData, StoreFileName, i);
    for (TDataMem& d : memData) d.Name = PersianYeh(d.Name);
  }
  ShowStoreItems(true);
}

void TfrmBank::ChangeOrder(bool Up) {
  TListItem* item = lv1->Selected();
  if (!item) return;
  Integer i = -1;
  if (!TryStrToInt(item->Caption(), i) || i < 0 || i >= Integer(memData.size())) return;
  Integer q = SubInt(item, siOrder);
  const Integer s = SubInt(item, siStock);
  if (Up) {
    if (q < s) ++q;
  } else if (q > 0) {
    --q;
  }
  if (q == 0) tmrSUM->SetEnabled(false);
  item->SubItems()->SetStrings(siOrder, IntToStr(q));
  memData[size_t(i)].Count = q;
  ud1->SetPosition(SmallInt(std::min(q, 32767)));
  edtCount->SetText(IntToStr(q));
}

void TfrmBank::ud1Click(TObject*, TUDBtnType Button) { ChangeOrder(Button == btNext); }

void TfrmBank::lv1MouseDown(TObject*, TMouseButton Button, TShiftState, Integer X, Integer Y) {
  if (!lv1->GetItemAt(X, Y)) return;
  if (Button == mbLeft) {
    OrderRepeatMode = 1;
    ChangeOrder(true);
  } else if (Button == mbRight) {
    OrderRepeatMode = 2;
  } else {
    return;
  }
  tmrSUM->SetEnabled(true);
}

void TfrmBank::lv1MouseUp(TObject*, TMouseButton, TShiftState, Integer, Integer) {
  OrderRepeatMode = 0;
  tmrSUM->SetEnabled(false);
}

void TfrmBank::tmrSUMTimer(TObject*) {
  switch (OrderRepeatMode) {
    case 1: ChangeOrder(true); break;
    case 2: ChangeOrder(false); break;
    default: tmrSUM->SetEnabled(false); break;
  }
}

bool TfrmBank::TakeTypedOrder() {
  if (InAddNew) return true;
  TListItem* item = lv1->Selected();
  Integer i = -1;
  if (!item || !TryStrToInt(item->Caption(), i) || i < 0 || i >= Integer(memData.size())) return true;
  Integer q = 0;
  if (!OrderFromEdit(edtCount, q)) {
    ErrorBox(OrderNotANumber);
    FocusIfShown(edtCount);
    return false;
  }
  // As typing does: never more than the stock.
  memData[size_t(i)].Count = std::clamp(q, 0, std::max(0, memData[size_t(i)].CountEx));
  return true;
}

void TfrmBank::btn1Click(TObject*) {
  // The order in the edit counts whether or not Enter took it there.
  if (TakeTypedOrder()) SetModalResult(mrOk);
}

void TfrmBank::btnBackClick(TObject*) { SetModalResult(mrCancel); }

void AddOrderedGoods(TRavUvuzovOvaz* Grid, const std::vector<TDataMem>& Items) {
  // The item row before the totals row, when it holds nothing yet (a new invoice has one).
  const auto emptyLastItemRow = [Grid]() {
    const Integer r = Grid->RowCount() - 2;
    if (r < 1) return false;
    for (Integer c = 1; c < Grid->ColCount(); ++c)
      if (!Trim(Grid->Cells(c, r)).empty()) return false;
    return true;
  };
  for (const TDataMem& m : Items) {
    if (m.Count <= 0) continue;
    if (!emptyLastItemRow()) Grid->AddRow();
    const Integer r = Grid->RowCount() - 2;
    Grid->SetCells(1, r, m.Name);
    Grid->SetCells(2, r, IntToStr(m.Count));
    Grid->SetCells(3, r, CurrToStr(m.Price));
    Grid->SetCells(4, r, IntToStr(StoreLineTotal(m)));
  }
}
