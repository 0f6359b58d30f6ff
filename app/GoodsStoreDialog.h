// TfrmBank: the goods store dialog. The user adds, edits, deletes and searches goods and chooses
// order quantities; on confirmation the main window adds the ordered goods to the invoice and
// the store lowers its stock. The goods file is GoodsStore.h.
#pragma once

#include <vector>

#include "app/GoodsStore.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/common/SpinControls.h"

class TButton;
class TEdit;
class TListItem;
class TListView;
class TPanel;
class TRavUvuzovOvaz;
class TTabControl;
class TTimer;
class TZVImageBtn;

class TfrmBank : public TForm {
  TESSOR_CLASS(TfrmBank, TForm)
 public:
  explicit TfrmBank(TComponent* AOwner);
  ~TfrmBank() override;

  // The goods in file order; an element's index is its identity in the list.
  std::vector<TDataMem> memData;
  String StoreFileName;
  // Press and hold on the list: 0 none, 1 raise, 2 lower.
  Integer OrderRepeatMode = 0;
  bool InAddNew = false;
  // False when the goods file could not be read (the dialog has said why and must not show).
  bool StoreLoaded() const { return FStoreLoaded; }

  void ShowStoreItems(bool All);
  void SearchStoreItems(const String& Text);
  // Raises (Up) or lowers the order of the selected row by one within 0..stock.
  void ChangeOrder(bool Up);
  void SetNewItemMode(bool Value);

  TListView* lv1 = nullptr;
  TTabControl* PageSel = nullptr;
  TEdit *edtCode = nullptr, *edtName = nullptr, *edtPrice = nullptr, *edtCountEx = nullptr, *edtCount = nullptr,
        *edtSearch = nullptr;
  TPanel* pnlSearch = nullptr;
  TButton *btnNew = nullptr, *btnADD = nullptr, *btnDelete = nullptr, *btn1 = nullptr;
  TUpDown* ud1 = nullptr;
  TZVImageBtn* btnBack = nullptr;
  TTimer* tmrSUM = nullptr;

  // Handlers named by the form description.
  void FormCreate(TObject* Sender);
  void PageSelChange(TObject* Sender);
  void edtSearchChange(TObject* Sender);
  void pnlSearchClick(TObject* Sender);
  void lv1SelectItem(TObject* Sender, TListItem* Item, bool Selected);
  void EditsChange(TObject* Sender);
  void EditsKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void EditsKeyPress(TObject* Sender, Char& Key);
  void btnNewClick(TObject* Sender);
  void btnADDClick(TObject* Sender);
  void btnDeleteClick(TObject* Sender);
  void ud1Click(TObject* Sender, TUDBtnType Button);
  void lv1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void lv1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void tmrSUMTimer(TObject* Sender);
  void btn1Click(TObject* Sender);
  void btnBackClick(TObject* Sender);

 protected:
  void WndProc(TMessage& Message) override;

 private:
  void AddRowFor(Integer Index);
  void ClearEdits();
  // Gives the selected goods the order typed into its edit; false (having said why) when the
  // edit holds no number.
  bool TakeTypedOrder();
  // After a save: says that the file writes the name's Persian digits as Latin ones.
  void WarnNameDigits(const String& Name);
  bool FStoreLoaded = false;
  bool FDigitsNoticeShown = false;
};

// Puts the ordered goods (order above 0), in order, into the invoice grid before its totals
// row: into its last item row while that is empty (so a new invoice's empty first row is
// filled, not left above the goods), else into a new row.
void AddOrderedGoods(TRavUvuzovOvaz* Grid, const std::vector<TDataMem>& Items);
