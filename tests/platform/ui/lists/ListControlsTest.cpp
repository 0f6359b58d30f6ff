// The list controls: items and their objects with and without a window, the selection through
// the keyboard and the mouse, owner drawing, combo box styles and their events, list box
// multi-selection, TopIndex and ItemAtPos, in both reading orders.
#include <gtest/gtest.h>

#include <filesystem>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>

#include "platform/classes/FormText.h"
#include "platform/rtl/Formatting.h"
#include "platform/ui/lists/ListControls.h"
#include "platform/ui/lists/ListMessages.h"
#include "platform/ui/window/internal/WindowHandle.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

using namespace UiTest;

// The form under test. Its event handlers append a line to Log as they run, so a test can compare
// the exact order of events with what it expects, and an event that should not have run shows up
// as an extra entry.
class TListForm : public TForm {
  TESSOR_CLASS(TListForm, TForm)
 public:
  explicit TListForm(TComponent* AOwner) : TForm(AOwner) {}
  // Looks the control up by name on each call. The result is null when the name is unknown or
  // belongs to another class, and the tests use it unchecked, so the names must match those in
  // ListFormText.
  TComboBox* Combo(const String& Name) const { return dynamic_cast<TComboBox*>(FindComponent(Name)); }
  TListBox* List() const { return dynamic_cast<TListBox*>(FindComponent(u"lstGoods")); }
  std::vector<String> Log;
  // The change entry records the text and the select entry the index, both read from the control
  // while the event runs. An entry therefore also proves that the control had its new state before
  // the handler was called.
  void cmbUnitChange(TObject*) { Log.push_back(u"change " + Combo(u"cmbUnit")->Text()); }
  void cmbUnitSelect(TObject*) { Log.push_back(u"select " + IntToStr(Combo(u"cmbUnit")->ItemIndex())); }
  void cmbUnitCloseUp(TObject*) { Log.push_back(u"closeup"); }
  void cmbKindChange(TObject*) { Log.push_back(u"kind " + Combo(u"cmbKind")->Text()); }
  void lstGoodsClick(TObject*) { Log.push_back(u"click " + IntToStr(List()->ItemIndex())); }
  // The object of each colour item is not an object but a colour number stored in the pointer. It
  // is only cast back to a number here and must not be dereferenced or freed.
  void cmbColourDrawItem(TWinControl* Control, Integer Index, TRect Rect, TOwnerDrawState State) {
    auto* c = static_cast<TComboBox*>(Control);
    Drawn.push_back({Index, Rect, State});
    c->Canvas()->Brush()->SetColor(TColor(reinterpret_cast<intptr_t>(c->Items()->Objects(Index))));
    c->Canvas()->FillRect(Rect);
  }
  // The arguments of one draw call, kept so that a test can check them after painting has
  // finished.
  struct TDrawn {
    Integer Index;
    TRect Rect;
    TOwnerDrawState State;
  };
  std::vector<TDrawn> Drawn;
};
TESSOR_IMPLEMENT_CLASS(TListForm, TForm)

const String ListFormText = uR"(object ListForm: TListForm
  Left = 100
  Top = 100
  BorderStyle = bsDialog
  Caption = 'فهرست‌ها'
  ClientHeight = 260
  ClientWidth = 360
  Font.Name = 'Tahoma'
  object cmbUnit: TComboBox
    Left = 8
    Top = 8
    Width = 150
    Style = csDropDownList
    DropDownCount = 5
    TabOrder = 0
    Items.Strings = (
      'عدد'
      'کیلوگرم'
      'متر'
      'بسته')
    ItemIndex = 1
    OnChange = cmbUnitChange
    OnSelect = cmbUnitSelect
    OnCloseUp = cmbUnitCloseUp
  end
  object cmbKind: TComboBox
    Left = 8
    Top = 40
    Width = 150
    TabOrder = 1
    Text = 'کالا'
    Items.Strings = (
      'کالا'
      'خدمات')
    OnChange = cmbKindChange
  end
  object cmbColour: TComboBox
    Left = 8
    Top = 72
    Width = 150
    Style = csOwnerDrawFixed
    ItemHeight = 19
    TabOrder = 2
    OnDrawItem = cmbColourDrawItem
  end
  object lstGoods: TListBox
    Left = 180
    Top = 8
    Width = 170
    Height = 120
    ItemHeight = 16
    TabOrder = 3
    Items.Strings = (
      'پیچ'
      'مهره'
      'واشر')
    OnClick = lstGoodsClick
  end
end
)";

class ListControlsTest : public ::testing::Test {
 protected:
  // ListFormText names its handlers as text, and these registrations tie each name to a member
  // function. A handler added to the description needs its line here under exactly the same name.
  void SetUp() override {
    RegisterClassProps<TListForm>([](TPropRegistrar<TListForm>& r) {
      r.Method(u"cmbUnitChange", &TListForm::cmbUnitChange);
      r.Method(u"cmbUnitSelect", &TListForm::cmbUnitSelect);
      r.Method(u"cmbUnitCloseUp", &TListForm::cmbUnitCloseUp);
      r.Method(u"cmbKindChange", &TListForm::cmbKindChange);
      r.Method(u"lstGoodsClick", &TListForm::lstGoodsClick);
      r.Method(u"cmbColourDrawItem", &TListForm::cmbColourDrawItem);
    });
    RegisterClass(TListForm::StaticClass());
    // The list is shared between tests, so it is emptied here; what TearDown finds in it then
    // comes from this test alone.
    StrayBoxes().clear();
  }
  void TearDown() override {
    // Pending messages run first, so that a box opened late by the test is still counted.
    Pump(1);
    EXPECT_TRUE(StrayBoxes().empty());
  }
  // Returns a form that has been read from the text but not shown, so its controls have no windows
  // yet. The callers take it over with Owned. The reading order is set after the description is
  // read, which names none itself.
  static TListForm* MakeForm(bool RightToLeft = false) {
    auto* f = new TListForm(Application);
    f->ReadFormText(ListFormText);
    if (RightToLeft) f->SetBiDiMode(bdRightToLeft);
    return f;
  }
};

TEST_F(ListControlsTest, DescriptionFillsItemsAndIndexBeforeAndAfterTheWindow) {
  Owned<TListForm> f(MakeForm());
  TComboBox* unit = f->Combo(u"cmbUnit");
  EXPECT_EQ(unit->Style(), csDropDownList);
  EXPECT_EQ(unit->DropDownCount(), 5);
  EXPECT_EQ(unit->Items()->Count(), 4);
  EXPECT_EQ(unit->ItemIndex(), 1);
  EXPECT_EQ(unit->Text(), u"کیلوگرم");
  EXPECT_EQ(f->Combo(u"cmbKind")->Text(), u"کالا");
  EXPECT_EQ(f->Combo(u"cmbKind")->ItemIndex(), -1);  // typed text picks no item
  EXPECT_EQ(f->List()->Items()->Strings(2), u"واشر");
  ShowAndActivate(f.get());
  ASSERT_TRUE(unit->HandleAllocated());
  // This asks the window itself, not the control, so it shows that the four items were handed over
  // when the window was made.
  EXPECT_EQ(SendMessage(unit->Handle(), CB_GETCOUNT, 0, 0), 4);
  EXPECT_EQ(unit->ItemIndex(), 1);
  EXPECT_EQ(unit->Text(), u"کیلوگرم");
  EXPECT_EQ(f->Combo(u"cmbKind")->Text(), u"کالا");
  // Setting the index from code runs no event.
  unit->SetItemIndex(3);
  EXPECT_EQ(unit->Text(), u"بسته");
  EXPECT_TRUE(f->Log.empty());
  // The window can go and come back without losing items, objects or the index.
  unit->Items()->SetObjects(2, reinterpret_cast<TObject*>(intptr_t(77)));
  // The style changes while the window exists. The checks after it expect the items, the index 3
  // and the number stored as the object of item 2 to come through.
  unit->SetStyle(csDropDown);
  EXPECT_EQ(unit->Items()->Count(), 4);
  EXPECT_EQ(unit->ItemIndex(), 3);
  EXPECT_EQ(reinterpret_cast<intptr_t>(unit->Items()->Objects(2)), 77);
  // The description streams back with the items and the index.
  String text = WriteComponentToText(f.get());
  // The description said 1 and the code then chose 3, so finding 3 here proves that the current
  // state is written and not the one first read.
  EXPECT_NE(text.find(u"ItemIndex = 3"), String::npos);
  EXPECT_NE(text.find(u"'مهره'"), String::npos);
}

// Code that picks an item of a combo on a form not shown yet reads the item back as the text,
// before the window exists and after, whatever the combo's style.
TEST_F(ListControlsTest, AnIndexSetBeforeTheWindowGivesTheItemsText) {
  struct TCase {
    TComboBoxStyle Style;
    Integer Index;
    String Text;
  };
  // The box starts with the text of its first item typed in and no item chosen. The rows with -1
  // expect an empty text, so clearing the index must also clear the text in the two styles that
  // have an edit.
  const TCase cases[] = {
      {csDropDown, 1, u"خدمات"},     {csSimple, 1, u"خدمات"},  {csDropDownList, 1, u"خدمات"},
      {csDropDown, 0, u"کالا"},      {csDropDown, -1, u""},    {csSimple, -1, u""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.Style) << " " << c.Index);
    Owned<TListForm> f(MakeForm());
    TComboBox* kind = f->Combo(u"cmbKind");
    kind->SetStyle(c.Style);
    // Choosing item 1 first gives every case a selection to start from. Without it the -1 cases
    // would set the index the box already has, and would not show that a chosen item can be
    // cleared.
    kind->SetItemIndex(1);
    kind->SetItemIndex(c.Index);
    // Guards the two checks that follow: they are meant to read what the control keeps by itself,
    // which would prove nothing if a window already existed.
    ASSERT_FALSE(kind->HandleAllocated());
    EXPECT_EQ(kind->ItemIndex(), c.Index);
    EXPECT_EQ(ToUtf8(kind->Text()), ToUtf8(c.Text));
    // Showing the form creates the window, and the same two answers are expected again from the
    // live box.
    ShowAndActivate(f.get());
    ASSERT_TRUE(kind->HandleAllocated());
    EXPECT_EQ(kind->ItemIndex(), c.Index);
    EXPECT_EQ(ToUtf8(kind->Text()), ToUtf8(c.Text));
  }
}

// The box starts at index 1, so Down chooses 2 and Up returns to 1. While OnSelect is assigned it
// alone is logged, although OnChange is assigned too; once it is cleared, the same kind of move
// logs a change instead.
TEST_F(ListControlsTest, KeyboardSelectionRunsSelectThenNotChangeWhenSelectIsSet) {
  Owned<TListForm> f(MakeForm());
  ShowAndActivate(f.get());
  TComboBox* unit = f->Combo(u"cmbUnit");
  unit->SetFocus();
  Pump();
  PressKey(VK_DOWN);
  EXPECT_EQ(unit->ItemIndex(), 2);
  EXPECT_EQ(f->Log, std::vector<String>{u"select 2"});
  // Without OnSelect the selection is a change.
  f->Log.clear();
  unit->OnSelect = nullptr;
  PressKey(VK_UP);
  EXPECT_EQ(f->Log, std::vector<String>{u"change کیلوگرم"});
}

TEST_F(ListControlsTest, TypingPersianIntoAnEditableComboRunsOnChangeAndKeyEvents) {
  Owned<TListForm> f(MakeForm());
  ShowAndActivate(f.get());
  TComboBox* kind = f->Combo(u"cmbKind");
  std::vector<Char> keys;
  // The key is passed by reference, so the handler can replace it. Every key is recorded before
  // the filter acts, which is why the dropped one still counts in keys.
  kind->OnKeyPress = [&](TObject*, Char& Key) {
    keys.push_back(Key);
    if (Key == u'x') Key = 0;  // a filter drops it
  };
  kind->SetFocus();
  Pump();
  // Selects the text from the description so that the first typed letter replaces it; otherwise
  // the new letters would be mixed with the old ones.
  kind->SelectAll();
  TypeText(u"سxرویس");
  EXPECT_EQ(kind->Text(), u"سرویس");
  // Five Persian letters and the dropped x make six key events, while the text holds only the five
  // letters.
  EXPECT_EQ(keys.size(), 6u);
  ASSERT_FALSE(f->Log.empty());
  EXPECT_EQ(f->Log.back(), u"kind سرویس");
  // The edit part's selection.
  kind->SetSelStart(1);
  // Positions count from zero: start 1 and length 2 skip the first letter and take the second and
  // third.
  kind->SetSelLength(2);
  EXPECT_EQ(kind->SelText(), u"رو");
}

// A simple box shows its edit with the list open under it, inside its own rect: a click on an
// item chooses it, the arrow keys walk the list, typing edits the text, and it never drops down.
TEST_F(ListControlsTest, ASimpleComboKeepsItsListOpenUnderTheEdit) {
  // Each pass builds a new form, so nothing chosen or typed in one reading order can reach the
  // other.
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    Owned<TListForm> f(MakeForm(rtl));
    TComboBox* kind = f->Combo(u"cmbKind");
    // A third item gives the Down key somewhere to go after the click has chosen row 1.
    kind->Items()->Add(u"کالای امانی");
    kind->SetStyle(csSimple);
    kind->SetHeight(110);
    f->Combo(u"cmbColour")->SetVisible(false);  // it would lie under the open list
    std::vector<String> log;
    // Both handlers write to a local log, which is compared once at the end. A drop-down event, or
    // a select event caused by code, would appear there as an extra entry.
    kind->OnSelect = [&](TObject*) { log.push_back(u"select " + IntToStr(kind->ItemIndex())); };
    kind->OnDropDown = [&](TObject*) { log.push_back(u"dropdown"); };
    ShowAndActivate(f.get());
    EXPECT_EQ(kind->Height(), 110);
    EXPECT_EQ(kind->Text(), u"کالا");

    // The checks reach through the window handle to the Qt widget, because the place of the inner
    // list and its current row are facts of the widget that the control does not report here.
    QWidget* w = LiveWindow(kind->Handle())->Widget;
    auto* list = w->findChild<QListView*>();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    // The list must start at least 18 pixels down, which leaves room for the edit above it.
    EXPECT_GE(list->geometry().top(), 18);
    // The second row, by the mouse.
    const QRect row = list->visualRect(list->model()->index(1, 0));
    ASSERT_FALSE(row.isEmpty());
    // The row's centre is given in the list's coordinates, while ClickAt is handed a point in the
    // combo, so it is mapped from one to the other first.
    const QPoint at = list->mapTo(w, row.center());
    ClickAt(kind, TPoint(at.x(), at.y()));
    EXPECT_EQ(kind->ItemIndex(), 1);
    EXPECT_EQ(kind->Text(), u"خدمات");
    EXPECT_EQ(list->currentIndex().row(), 1);
    kind->SetFocus();
    Pump();
    PressKey(VK_DOWN);
    EXPECT_EQ(kind->ItemIndex(), 2);
    EXPECT_EQ(kind->Text(), u"کالای امانی");
    EXPECT_EQ(list->currentIndex().row(), 2);
    // Set from code, the open list follows.
    kind->SetItemIndex(0);
    EXPECT_EQ(list->currentIndex().row(), 0);
    // Asking a simple box to drop down must change nothing: DroppedDown stays false, and the final
    // log shows that OnDropDown did not run either.
    kind->SetDroppedDown(true);
    Pump();
    EXPECT_FALSE(kind->DroppedDown());
    kind->SelectAll();
    TypeText(u"سرویس");
    EXPECT_EQ(kind->Text(), u"سرویس");
    // Only the click and the arrow key are logged. Setting the index to 0 from code and typing
    // text added no select entry.
    EXPECT_EQ(log, (std::vector<String>{u"select 1", u"select 2"}));
    auto* edit = w->findChild<QLineEdit*>();
    EXPECT_LT(edit->geometry().bottom(), list->geometry().top()) << "the edit stays above the list";
    const auto shot = TestSupport::OutputPath(rtl ? "ui/simple-combo-rtl.png" : "ui/simple-combo.png");
    // Saving a picture with Qt does not create missing folders, so the folder is made first. The
    // picture is for looking at; no check depends on it.
    std::filesystem::create_directories(shot.parent_path());
    LiveWindow(f->Handle())->Widget->grab().save(QString::fromStdString(shot.string()));
  }
}

TEST_F(ListControlsTest, DropDownAndCloseUpRunTheirEvents) {
  Owned<TListForm> f(MakeForm());
  ShowAndActivate(f.get());
  TComboBox* unit = f->Combo(u"cmbUnit");
  bool dropped = false;
  // OnDropDown has no handler in the description, so it is set here and only raises a flag; the
  // close-up goes through the form's own handler into Log.
  unit->OnDropDown = [&](TObject*) { dropped = true; };
  unit->SetDroppedDown(true);
  Pump();
  EXPECT_TRUE(dropped);
  EXPECT_TRUE(unit->DroppedDown());
  unit->SetDroppedDown(false);
  Pump();
  EXPECT_FALSE(unit->DroppedDown());
  // Opening and closing the list without choosing anything logs the close-up alone, with no select
  // or change entry.
  EXPECT_EQ(f->Log, std::vector<String>{u"closeup"});
}

TEST_F(ListControlsTest, OwnerDrawnComboDrawsEachItemThroughOnDrawItem) {
  Owned<TListForm> f(MakeForm());
  TComboBox* colour = f->Combo(u"cmbColour");
  // The colour number travels in the object pointer, and the form's draw handler turns it back
  // into the brush colour.
  colour->Items()->AddObject(u"قرمز", reinterpret_cast<TObject*>(intptr_t(clRed)));
  colour->Items()->AddObject(u"سبز", reinterpret_cast<TObject*>(intptr_t(clGreen)));
  colour->SetItemIndex(1);
  ShowAndActivate(f.get());
  colour->Repaint();
  Pump();
  // The checks below read the last entry, which must exist first, so an empty list ends the test
  // here.
  ASSERT_FALSE(f->Drawn.empty());
  // The closed box draws the selected item in its edit part.
  EXPECT_EQ(f->Drawn.back().Index, 1);
  EXPECT_TRUE(f->Drawn.back().State.Contains(odComboBoxEdit));
  // What the handler drew is on the screen.
  QImage shot = LiveWindow(colour->Handle())->Widget->grab().toImage();
  // The rectangle comes from the last draw call and is used as a place in the grabbed picture. Its
  // centre is sampled, well away from any frame around the edge.
  TRect r = f->Drawn.back().Rect;
  QColor c = shot.pixelColor(r.Left + r.Width() / 2, r.Top + r.Height() / 2);
  // Item 1 carries clGreen, which is the half-bright green 0, 128, 0 and not the full 255.
  EXPECT_EQ(c, QColor(0, 128, 0));
  EXPECT_EQ(colour->ItemHeight(), 19);
}

TEST_F(ListControlsTest, ListBoxSelectionByMouseAndKeyboardInBothReadingOrders) {
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    Owned<TListForm> f(MakeForm(rtl));
    TListBox* list = f->List();
    ShowAndActivate(f.get());
    TRect second = list->ItemRect(1);
    ASSERT_GT(second.Height(), 0);
    // Points are taken relative to the row's own rectangle, so the same code works in both reading
    // orders.
    EXPECT_EQ(list->ItemAtPos(TPoint(second.Left + 5, second.Top + 2), true), 1);
    // The box is 120 high and its three rows of 16 take 48, so a point near the bottom is below
    // the last row. With true as the last argument the answer is then -1; with false it is 3, one
    // past the last index.
    EXPECT_EQ(list->ItemAtPos(TPoint(5, list->ClientHeight() - 2), true), -1);
    EXPECT_EQ(list->ItemAtPos(TPoint(5, list->ClientHeight() - 2), false), 3);
    ClickAt(list, TPoint(second.Left + 10, second.Top + second.Height() / 2));
    EXPECT_EQ(list->ItemIndex(), 1);
    // One mouse click must log exactly one event. Below, the arrow key is expected to run OnClick
    // as well, with the new index already set.
    EXPECT_EQ(f->Log, std::vector<String>{u"click 1"});
    PressKey(VK_DOWN);
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(f->Log.back(), u"click 2");
  }
}

TEST_F(ListControlsTest, MultiSelectKeepsItsSelectionAcrossWindowsAndStyles) {
  Owned<TListForm> f(MakeForm());
  TListBox* list = f->List();
  list->SetMultiSelect(true);
  // Both rows are selected before there is a window, so the control has to remember them and pass
  // them on when the form is shown.
  list->SetSelected(0, true);
  list->SetSelected(2, true);
  EXPECT_EQ(list->SelCount(), 2);
  ShowAndActivate(f.get());
  EXPECT_EQ(list->SelCount(), 2);
  EXPECT_TRUE(list->Selected(0));
  EXPECT_FALSE(list->Selected(1));
  EXPECT_TRUE(list->Selected(2));
  // Ctrl+click adds to the selection.
  TRect second = list->ItemRect(1);
  list->SetFocus();
  Pump();
  // Ctrl goes down in one call and up in another, with the click between them, so the click is
  // seen with the key held.
  INPUT in[2];
  in[0].type = in[1].type = INPUT_KEYBOARD;
  in[0].ki.wVk = VK_CONTROL;
  in[0].ki.dwFlags = 0;
  SendInput(1, in);
  ClickAt(list, TPoint(second.Left + 10, second.Top + 3));
  in[1].ki.wVk = VK_CONTROL;
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  // The release matters beyond this test: a Ctrl key left down would change the meaning of later
  // clicks and keys.
  SendInput(1, in + 1);
  Pump(1);
  EXPECT_EQ(list->SelCount(), 3);
  list->SetBorderStyle(bsNone);  // a new window
  EXPECT_EQ(list->SelCount(), 3);
  // By now all three rows are selected, so deleting the selected ones leaves the list empty.
  list->DeleteSelected();
  EXPECT_EQ(list->Count(), 0);
}

TEST_F(ListControlsTest, TopIndexScrollsAndSortedListsKeepOrder) {
  Owned<TListForm> f(MakeForm());
  TListBox* list = f->List();
  list->Items()->Clear();
  // Forty rows of 16 need 640 pixels in a box 120 high, so row 10 can really become the top one.
  for (Integer i = 0; i < 40; ++i) list->Items()->Add(u"ردیف " + IntToStr(i));
  ShowAndActivate(f.get());
  EXPECT_EQ(list->TopIndex(), 0);
  list->SetTopIndex(10);
  Pump(1);
  EXPECT_EQ(list->TopIndex(), 10);
  // After scrolling, row 10 lies at the top of the box. The rectangle and the hit test must both
  // allow for the scrolling for this to give 10 again.
  EXPECT_EQ(list->ItemAtPos(TPoint(5, list->ItemRect(10).Top + 1), true), 10);
  list->Items()->Clear();
  list->SetSorted(true);
  // The letters are added in reverse order to an already sorted list, so each one has to be
  // inserted before those present.
  for (const char16_t* s : {u"ج", u"ب", u"الف"}) list->Items()->Add(s);
  EXPECT_EQ(list->Items()->CommaText(), u"الف,ب,ج");
  EXPECT_EQ(list->Items()->IndexOf(u"ب"), 1);
  // The list holds three items, so index 5 is past the end and must raise an error instead of
  // returning an empty text.
  EXPECT_THROW(list->Items()->Strings(5), EStringListError);
}

TEST_F(ListControlsTest, OwnerDrawnVariableListMeasuresEachItem) {
  Owned<TListForm> f(MakeForm());
  TListBox* list = f->List();
  list->SetStyle(lbOwnerDrawVariable);
  std::vector<Integer> measured;
  // Gives each row its own height, 16, 26 and 36 for rows 0 to 2, so a list that used one height
  // for all rows would fail.
  list->OnMeasureItem = [&](TWinControl*, Integer Index, Integer& Height) {
    measured.push_back(Index);
    Height = 16 + Index * 10;
  };
  std::vector<Integer> drawn;
  list->OnDrawItem = [&](TWinControl*, Integer Index, TRect, TOwnerDrawState) { drawn.push_back(Index); };
  // The style and both handlers are set before the items are replaced and the window is made, so
  // the measuring can reach the handler from the start.
  list->Items()->Clear();
  for (const char16_t* s : {u"یک", u"دو", u"سه"}) list->Items()->Add(s);
  ShowAndActivate(f.get());
  list->Repaint();
  Pump();
  // Each row is measured exactly once and in order; the repaint before this line must not measure
  // them again.
  EXPECT_EQ(measured, (std::vector<Integer>{0, 1, 2}));
  EXPECT_EQ(list->ItemRect(0).Height(), 16);
  EXPECT_EQ(list->ItemRect(2).Height(), 36);
  EXPECT_FALSE(drawn.empty());
}

}  // namespace

namespace {

// A line of Persian text in Font as the text layer measures it (ascent and descent).
Integer PersianLineHeight(TFont* Font) {
  // The bitmap only supplies a canvas to measure on, so its size does not matter.
  TBitmap b;
  b.SetSize(8, 8);
  b.Canvas()->Font()->Assign(Font);
  TEXTMETRIC tm{};
  b.Canvas()->TextHeight(u"W");
  GetTextMetrics(b.Canvas()->Handle(), &tm);
  // Ascent plus descent is the height of the letters' cell; the extra spacing between lines is
  // left out.
  return tm.tmAscent + tm.tmDescent;
}

// The rows of a drop-down list hold a line of their Persian text, in every size of Tahoma.
TEST_F(ListControlsTest, DropDownRowsAreTallEnoughForPersianText) {
  // A negative font height asks for the height of the characters themselves, without the internal
  // leading, so the line measured below is taller than the number suggests.
  for (Integer height : {-11, -13, -16, -20}) {
    SCOPED_TRACE(height);
    Owned<TListForm> f(MakeForm(true));
    TComboBox* kind = f->Combo(u"cmbKind");
    kind->Font()->SetName(u"Tahoma");
    kind->Font()->SetHeight(height);
    kind->Items()->Add(u"پیش فاکتور");
    ShowAndActivate(f.get());
    const Integer line = PersianLineHeight(kind->Font());
    // Item 0 asks for the height of a list row, not of the edit part. Two pixels beyond the
    // measured line are required.
    EXPECT_GE(Integer(SendMessage(kind->Handle(), CB_GETITEMHEIGHT, 0, 0)), line + 2);
    kind->SetDroppedDown(true);
    Pump();
    // The cast is unchecked and relies on this style of combo being a QComboBox underneath.
    auto* box = static_cast<QComboBox*>(LiveWindow(kind->Handle())->Widget);
    QAbstractItemView* view = box->view();
    ASSERT_TRUE(view->isVisible());
    for (int row = 0; row < box->count(); ++row)
      EXPECT_GE(view->visualRect(box->model()->index(row, 0)).height(), line + 2) << row;
    // The list is closed before the form goes at the end of the pass, so no open popup is carried
    // into the next size.
    kind->SetDroppedDown(false);
    Pump();
  }
}

}  // namespace
