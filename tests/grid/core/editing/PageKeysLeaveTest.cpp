// Page Up and Page Down leaving an open editor: the value goes through the check and the
// cells-changed notice as with Enter or an arrow (an invoice recomputes its totals on that notice).
#include "grid/core/editing/DatePickers.h"
#include "platform/ui/common/DateTimePicker.h"
#include "platform/ui/standard/StandardControls.h"
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

// Drives a live grid by key presses: F2 opens the editor on a cell, a character is typed, and Page
// Up or Page Down ends the edit. The handlers set on the grid choose the editor kind, record or
// refuse the value and count change notices, and the checks compare those records with the cell,
// the row and the edit mode. The accepting case comes first, then refusal in the plain editors,
// then refusal in both halves of the date-and-time editor. Each pass builds its own form, so no
// count or open editor carries over.
TEST(PageKeysLeave, EditorValueIsCheckedAndReportedChanged) {
  struct Case {
    const char* Name;
    TEditorType Kind;
    String Start;
    bool Reopens;  // the combo opens again on the cell it went on to
  };
  const Case cases[] = {
      {"text", edNormal, u"", false},
      {"unit edit button", edUnitEditBtn, u"", false},
      {"combo", edComboEdit, u"", true},
      {"edit button", edEditBtn, u"", false},
      {"date and time", edDateTimeEdit, u"2024/02/28 10:30", false},
  };
  // From a middle row, and from the row at the end the key points to, where the cursor stays.
  for (const Case& c : cases)
    for (Word key : {Word(VK_NEXT), Word(VK_PRIOR)})
      for (bool atEnd : {false, true}) {
        // Row 3 leaves room to move either way. At the end, Page Down starts on row 5 and Page Up
        // on row 1.
        const Integer row = !atEnd ? 3 : key == VK_NEXT ? 5 : 1;
        SCOPED_TRACE(std::string(c.Name) + (key == VK_NEXT ? " PgDn" : " PgUp") + (atEnd ? " at the end" : ""));
        TForm* form = nullptr;
        TRavUvuzovOvaz* grid = EditingGridOnForm(form, 5, 6);
        const TEditorType kind = c.Kind;
        grid->OnGetEditorType = [kind](TObject*, Integer, Integer, TEditorType& e) { e = kind; };
        std::vector<String> validated;
        int changed = 0;
        grid->OnCellValidate = [&](TObject*, Integer, Integer, String& v, bool&) { validated.push_back(v); };
        grid->OnCellsChanged = [&](TObject*, TRect) { ++changed; };
        grid->SetCells(2, 3, c.Start);
        ShowAndActivate(form);
        grid->SetFocus();
        Pump();
        grid->GotoCell(2, row);
        PressKey(VK_F2);
        Pump(2);
        if (kind == edDateTimeEdit) {
          auto* p = grid->DateAndTimePicker();
          // This editor has a separate time control, so the focus must move there before typing,
          // or the digit would miss the hour.
          p->TimePicker()->SetFocus();
          p->TimePicker()->SetFieldIndex(0);
          Pump();
          // One digit leaves the hour open to a second one, and the page key must still take it:
          // in row 3, 10:30 becomes 01:30.
          TypeText(u"1");
        } else {
          TypeText(u"7");
        }
        Pump();
        PressKey(key);
        Pump(2);
        EXPECT_NE(grid->Cells(2, row), c.Start) << "the new value is stored";
        // Comparing whole lists catches a second check as well as a checked value that differs
        // from the stored one.
        EXPECT_EQ(validated, std::vector<String>{grid->Cells(2, row)}) << "the value stored is checked once";
        EXPECT_EQ(changed, 1) << "the change is reported";
        // Skipped at the end rows, where the cursor has no other cell to go on to.
        if (!atEnd) EXPECT_EQ(grid->EditMode(), c.Reopens);
        // The handlers hold references to this pass's locals, so the form goes while those still
        // exist.
        TObject::Free(form);
      }
}

TEST(PageKeysLeave, RefusedValueKeepsTheEditorOnTheCell) {
  for (TEditorType kind : {edNormal, edEditBtn, edUnitEditBtn}) {
    SCOPED_TRACE(int(kind));
    TForm* form = nullptr;
    TRavUvuzovOvaz* grid = EditingGridOnForm(form, 5, 6);
    grid->OnGetEditorType = [kind](TObject*, Integer, Integer, TEditorType& e) { e = kind; };
    int changed = 0;
    // Only the flag is changed; the text passed by reference stays as typed.
    grid->OnCellValidate = [](TObject*, Integer, Integer, String&, bool& valid) { valid = false; };
    grid->OnCellsChanged = [&](TObject*, TRect) { ++changed; };
    grid->SetCells(2, 3, u"4");
    ShowAndActivate(form);
    grid->SetFocus();
    Pump();
    grid->GotoCell(2, 3);
    PressKey(VK_F2);
    Pump(2);
    TypeText(u"7");
    PressKey(VK_NEXT);
    Pump(2);
    EXPECT_EQ(grid->Cells(2, 3), u"4");
    EXPECT_EQ(changed, 0);
    EXPECT_TRUE(grid->EditMode()) << "the edit goes on";
    // Row 3 has rows on both sides, so staying there is due to the refusal and not to the grid's
    // edge.
    EXPECT_EQ(grid->Row(), 3);
    TObject::Free(form);
  }
}

// A refused moment left by a page key from either half of the date-and-time editor: the editor
// stays open on the cell, as after Enter, and the cell keeps its own value.
TEST(PageKeysLeave, RefusedDateAndTimeKeepsTheEditorOnTheCell) {
  struct Case {
    const char* Name;
    bool TimeHalf;
    Word Key;
  };
  const Case cases[] = {
      {"time half PgDn", true, VK_NEXT},
      {"time half PgUp", true, VK_PRIOR},
      {"date half PgDn", false, VK_NEXT},
      {"date half PgUp", false, VK_PRIOR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* form = nullptr;
    TRavUvuzovOvaz* grid = EditingGridOnForm(form, 5, 6);
    grid->OnGetEditorType = [](TObject*, Integer, Integer, TEditorType& e) { e = edDateTimeEdit; };
    int changed = 0;
    std::vector<String> validated;
    grid->OnCellValidate = [&](TObject*, Integer, Integer, String& v, bool& valid) {
      // Recorded before the refusal, since the cell will never show this value.
      validated.push_back(v);
      valid = false;
    };
    grid->OnCellsChanged = [&](TObject*, TRect) { ++changed; };
    const String start = u"2024/02/28 10:30";
    grid->SetCells(2, 3, start);
    ShowAndActivate(form);
    grid->SetFocus();
    Pump();
    grid->GotoCell(2, 3);
    PressKey(VK_F2);
    Pump(2);
    auto* p = grid->DateAndTimePicker();
    if (c.TimeHalf) {
      p->TimePicker()->SetFocus();
      p->TimePicker()->SetFieldIndex(0);
    } else {
      p->SetFocus();
      // Field 2 is the day in a year/month/day date.
      p->SetFieldIndex(2);
    }
    Pump();
    TypeText(u"1");
    Pump();
    PressKey(c.Key);
    Pump(2);
    // Stops the test here on a failure, because the next line reads the first element.
    ASSERT_EQ(validated.size(), 1u) << "the value is checked";
    const String typed = validated[0];
    // Shows that the typed digit reached the check; otherwise an unchanged cell would prove
    // nothing.
    EXPECT_NE(typed, start);
    EXPECT_EQ(grid->Cells(2, 3), start) << "the refused value is not stored";
    EXPECT_EQ(changed, 0);
    EXPECT_TRUE(grid->EditMode()) << "the edit goes on";
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(p->CellText(), start) << "the editor shows the value the check left";
    // Either half may hold the focus after the refusal.
    EXPECT_TRUE(p->Focused() || p->TimePicker()->Focused()) << "the typing goes on in the editor";
    TObject::Free(form);
  }
}
