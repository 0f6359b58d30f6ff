// The item grid's editor walked as the user meets it: the focus clicked away and back in the
// middle of an edit, the caret moved with the arrows after a completion, and completion from
// earlier entries of the same column only.
#include <gtest/gtest.h>

#include "app/MainWindow.h"
#include "app/Program.h"
#include "grid/core/editing/InplaceEditor.h"
#include "grid/core/model/StringGrid.h"
#include "platform/ui/standard/StandardControls.h"
#include "tests/app/WindowTestSupport.h"

using namespace WindowTest;

namespace {

constexpr Integer Description = 1, Quantity = 2, Price = 3, LineTotal = 4, Remark = 5;

class ItemEditorWalkTest : public WindowTestBase {
 protected:
  void SetUp() override {
    WindowTestBase::SetUp();
    W.reset(new TfrmTessorMain(nullptr));
    ShowAndActivate(W.get());
    W->Gride1->SetFocus();
    Pump();
  }
  void TearDown() override {
    W.reset();
    WindowTestBase::TearDown();
  }
  TRavUvuzovOvaz* G() const { return W->Gride1; }
  void TypeInto(Integer Col, Integer Row, const String& Text) {
    G()->GotoCell(Col, Row);
    Pump(1);
    TypeText(Text);
  }
  void TypeCell(Integer Col, Integer Row, const String& Text) {
    TypeInto(Col, Row, Text);
    PressKey(VK_RETURN);
    Pump(1);
  }
  String EditorText() const {
    VUzeVizozazOzav* e = G()->NormalEdit();
    return e && e->Visible() ? e->Text() : String(u"(no editor)");
  }
  TPoint CellCentre(Integer Col, Integer Row) const {
    const TRect r = G()->CellRect(Col, Row);
    return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  std::unique_ptr<TfrmTessorMain> W;
};

}  // namespace

// Quantity 5, the invoice number box clicked, the cell clicked again, twenty more digits and
// Enter: the long number is checked (and refused) as if typed straight; the amounts agree.
TEST_F(ItemEditorWalkTest, AnEditLeftForAnotherBoxIsCheckedAndWhatFollowsIsCheckedToo) {
  ScopedBoxes boxes;
  TypeCell(Price, 1, u"1000");
  TypeInto(Quantity, 1, u"5");
  ASSERT_EQ(EditorText(), u"5");
  TestInput::ClickAt(W->txtNumber, TPoint(5, 5));
  Pump();
  ASSERT_TRUE(W->txtNumber->Focused());
  EXPECT_EQ(G()->Cells(Quantity, 1), u"5");
  EXPECT_FALSE(G()->EditorMode()) << "no editor stays over the cell";
  const String total = G()->Cells(LineTotal, 1);
  EXPECT_FALSE(total.empty());

  TestInput::ClickAt(G(), CellCentre(Quantity, 1));
  Pump();
  TypeText(u"99999999999999999999");
  PressKey(VK_RETURN);
  Pump();
  EXPECT_EQ(G()->Cells(Quantity, 1), u"5");
  EXPECT_EQ(G()->Cells(LineTotal, 1), total);
}

// «سیبز» remembered; «سیر» typed over it (the completion's tail typed over), Right, Enter: what
// was typed.
TEST_F(ItemEditorWalkTest, AnArrowAfterTypingKeepsTheTypedText) {
  TypeCell(Description, 1, u"سیبز");
  TypeInto(Description, 1, u"سیر");
  ASSERT_EQ(EditorText(), u"سیر");
  for (Word key : {VK_RIGHT, VK_LEFT}) {
    PressKey(key);
    EXPECT_EQ(EditorText(), u"سیر");
  }
  PressKey(VK_RETURN);
  Pump();
  EXPECT_EQ(G()->Cells(Description, 1), u"سیر");
}

TEST_F(ItemEditorWalkTest, TypedTextCompletesFromEarlierEntriesOfItsOwnColumnOnly) {
  TypeCell(Description, 1, u"دفتر");
  TypeCell(Price, 1, u"45000");
  TypeCell(Remark, 1, u"بسته ۵۰۰ برگی");
  struct Case {
    const char* Name;
    Integer Col;
    String Typed, Shown;
  };
  const Case cases[] = {
      {"a remark's start in the description", Description, u"ب", u"ب"},
      {"a price's start in the description", Description, u"4", u"4"},
      {"a price's start in the remarks", Remark, u"4", u"4"},
      {"a description's start in the remarks", Remark, u"د", u"د"},
      {"the description's own entry", Description, u"د", u"دفتر"},
      {"the remarks' own entry", Remark, u"ب", u"بسته ۵۰۰ برگی"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TypeInto(c.Col, 2, c.Typed);
    EXPECT_EQ(U8(EditorText()), U8(c.Shown));
    PressKey(VK_ESCAPE);
    Pump(1);
    EXPECT_EQ(U8(G()->Cells(c.Col, 2)), "");
  }
  // A new invoice keeps each column's entries to itself as well.
  {
    ScopedBoxes boxes({mrNo});  // the save question: go on without saving
    W->NewTessor();
  }
  Pump();
  TypeInto(Description, 1, u"ب");
  EXPECT_EQ(EditorText(), u"ب");
  PressKey(VK_ESCAPE);
}

// The last item row deleted with Ctrl+Delete or the Delete command: the cursor stays on an item
// row, F2 opens its editor and what is typed is stored there, not in the totals row.
TEST_F(ItemEditorWalkTest, DeletingTheLastItemRowLeavesTheCursorWhereTypingWorks) {
  for (const bool command : {false, true}) {
    SCOPED_TRACE(command ? "the Delete command" : "Ctrl+Delete");
    ScopedBoxes boxes({mrYes, mrYes});
    // Three item rows, the last two appended with Down as a user does.
    const std::vector<String> items{u"دفتر", u"قلم", u"کاغذ"};
    for (Integer r = 1; r <= 3; ++r) {
      if (r > G()->RowCount() - 2) {
        G()->GotoCell(Description, G()->RowCount() - 2);
        Pump(1);
        PressKey(VK_DOWN);
        Pump(1);
      }
      ASSERT_GT(G()->RowCount() - 1, r);
      TypeCell(Description, r, items[size_t(r - 1)]);
    }
    const Integer totals = G()->RowCount() - 1;
    G()->GotoCell(Quantity, totals - 1);
    Pump(1);
    if (command) W->mnuDeleteClick(nullptr);
    else PressKey(VK_DELETE, TShiftState{ssCtrl});
    Pump();
    ASSERT_EQ(G()->RowCount(), totals);
    EXPECT_LT(G()->Row(), G()->RowCount() - 1) << "the cursor left on the totals row";
    PressKey(VK_F2);
    Pump(1);
    EXPECT_TRUE(G()->EditorMode());
    TypeText(u"7");
    PressKey(VK_RETURN);
    Pump(1);
    EXPECT_EQ(G()->Cells(Quantity, G()->RowCount() - 2), u"7");
    // The totals row still names itself and sums the quantity typed.
    EXPECT_EQ(G()->Cells(Description, G()->RowCount() - 1), u"مجموع");
    EXPECT_EQ(G()->Cells(Quantity, G()->RowCount() - 1), u"7");
  }
}

// A quantity typed and left with Page Down or Page Up: the line total and the invoice total
// follow it as after Enter.
TEST_F(ItemEditorWalkTest, APageKeyLeavingAQuantityUpdatesTheTotals) {
  for (Word key : {Word(VK_NEXT), Word(VK_PRIOR)}) {
    SCOPED_TRACE(key == VK_NEXT ? "PgDn" : "PgUp");
    TypeCell(Price, 1, u"1000");
    TypeCell(Quantity, 1, u"2");
    const String before = G()->Cells(LineTotal, 1);
    TypeInto(Quantity, 1, u"7");
    ASSERT_EQ(EditorText(), u"7");
    PressKey(key);
    Pump();
    EXPECT_EQ(G()->Cells(Quantity, 1), u"7");
    EXPECT_NE(G()->Cells(LineTotal, 1), before);
  }
}
