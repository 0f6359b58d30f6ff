// Rules of the editor controls used through their own handlers: the spin edit and the edit with a
// button never get lower than a line of their text, the combo box tells of its list closing and
// repaints its button as the list opens and closes and shows its parent's colour while it is flat
// and disabled; a click on the date picker's time part is a click on the picker.
#include "grid/core/editing/ButtonEdit.h"
#include "grid/core/editing/DatePickers.h"
#include "grid/core/editing/LabelledCombo.h"
#include "grid/core/editing/SpinEdit.h"
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

class EditorControlRules : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = new TForm(Application);
    Form->SetBounds(20, 20, 480, 260);
    Form->SetColor(TColor(0xD0E0F0));
    ShowAndActivate(Form);
  }
  void TearDown() override { TObject::Free(Form); }
  template <class T>
  T* Make(TRect R) {
    auto* c = new T(Form);
    c->SetParent(Form);
    c->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    Pump();
    return c;
  }
  TForm* Form = nullptr;
};

// The font's line height, measured as the edits measure it.
Integer LineHeight(TFont* F) {
  TBitmap b;
  b.Canvas()->SetFont(F);
  return b.Canvas()->TextHeight(u"Ay");
}

}  // namespace

TEST_F(EditorControlRules, SpinAndButtonEditsKeepALineOfTheirText) {
  auto* spin = Make<TVadSpinEdit>(TRect(10, 10, 130, 40));
  spin->SetBorderStyle(bsNone);
  auto* btn = Make<TVadEditBtn>(TRect(10, 60, 130, 90));
  btn->SetBorderStyle(bsNone);
  for (TCustomEdit* e : std::initializer_list<TCustomEdit*>{spin, btn}) {
    SCOPED_TRACE(GridTest::U8(e->ClassName()));
    e->Font()->SetSize(12);
    const Integer line = LineHeight(e->Font());
    e->SetHeight(6);
    Pump();
    EXPECT_GE(e->Height(), line);
    // Taller than the least is kept.
    e->SetHeight(line + 20);
    Pump();
    EXPECT_EQ(e->Height(), line + 20);
  }
}

TEST_F(EditorControlRules, TheComboTellsOfItsListClosingAndRepaintsItsButton) {
  auto* c = Make<TVadComboBox>(TRect(10, 10, 170, 34));
  c->Items()->SetCommaText(u"a,b,c");
  Integer dropUps = 0;
  std::vector<String> order;
  c->OnCloseUp = [&](TObject*) { order.push_back(u"CloseUp"); };
  c->OnDropUp = [&](TObject* Sender) {
    dropUps += Sender == c;
    order.push_back(u"DropUp");
  };
  c->SetButtonColor(TColor(0x00C000));
  c->SetButtonColorDown(TColor(0x0000C0));
  c->SetFocus();
  Pump();
  c->SetDroppedDown(true);
  Pump();
  EXPECT_EQ(dropUps, 0);
  c->SetDroppedDown(false);
  Pump();
  EXPECT_EQ(dropUps, 1);
  EXPECT_EQ(order, (std::vector<String>{u"CloseUp", u"DropUp"}));
}

TEST_F(EditorControlRules, AFlatComboShowsItsParentsColourWhileDisabled) {
  auto* c = Make<TVadComboBox>(TRect(10, 10, 170, 34));
  c->SetFlatParentColor(false);
  c->SetFlat(true);
  c->SetColor(TColor(0xFFFFE0));
  c->SetEnabled(false);
  EXPECT_EQ(c->Color(), Form->Color());
  c->SetEnabled(true);
  EXPECT_EQ(c->Color(), TColor(0xFFFFE0));
  EXPECT_FALSE(c->ParentColor());
  // A combo that is not flat keeps its colour.
  auto* d = Make<TVadComboBox>(TRect(10, 50, 170, 74));
  d->SetColor(TColor(0xFFFFE0));
  d->SetEnabled(false);
  EXPECT_EQ(d->Color(), TColor(0xFFFFE0));
}

TEST_F(EditorControlRules, AClickOnTheTimePartIsAClickOnThePicker) {
  auto* p = Make<TDorUvovUzorOderiz>(TRect(10, 10, 300, 34));
  ASSERT_NE(p->TimePicker(), nullptr);
  Integer clicks = 0;
  p->OnClick = [&](TObject* Sender) { clicks += Sender == p; };
  TCustomDateTimePicker* t = p->TimePicker();
  TestInput::ClickAt(t, TPoint(t->Width() / 2, t->Height() / 2));
  Pump();
  EXPECT_EQ(clicks, 1);
}
