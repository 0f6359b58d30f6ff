// A special editor's cell reached while the text editor stands open on the cell the cursor came
// from (Enter went on and opened it there): the editor that opens is the grid's open edit, and
// what is typed into it is validated and stored, as after F2.
#include "grid/core/editing/EditorControls.h"
#include "grid/core/editing/InplaceEditor.h"
#include "platform/classes/TypInfo.h"
#include "tests/grid/core/GridTestSupport.h"

using namespace GridTest;

namespace {

// A value OnCellValidate was asked about.
struct Check {
  Integer Col, Row;
  String Value;
  bool operator==(const Check&) const = default;
};

void PrintTo(const Check& c, std::ostream* os) {
  *os << "(" << c.Col << ", " << c.Row << ", \"" << U8(c.Value) << "\")";
}

class TypingAfterEnter : public ::testing::Test {
 protected:
  void SetUp() override {
    Grid = EditingGridOnForm(Form, 5, 6);
    // Column 1 uses the editor under test, the others the text editor.
    Grid->OnGetEditorType = [this](TObject*, Integer c, Integer, TEditorType& e) { e = c == 1 ? Kind : edNormal; };
    Grid->OnCellValidate = [this](TObject*, Integer c, Integer r, String& v, bool&) { Validated.push_back({c, r, v}); };
    ShowAndActivate(Form);
    Grid->SetFocus();
    Pump();
  }
  void TearDown() override { TObject::Free(Form); }

  TForm* Form = nullptr;
  TRavUvuzovOvaz* Grid = nullptr;
  TEditorType Kind = edNormal;
  std::vector<Check> Validated;
};

enum TMove { mvByCode, mvArrowAlwaysEdit, mvArrowAlwaysShown };

}  // namespace

TEST_F(TypingAfterEnter, TextTypedIntoASpecialEditorReachedFromTheOpenTextEditorIsStored) {
  struct Case {
    TEditorType Kind;
    TMove Move;
    String Typed;   // empty: nothing typed
    String Stored;  // what the cell holds after Enter
  };
  const String floatSeven = Format(Grid->FloatFormat(), {7.0});
  std::vector<Case> cases;
  for (TMove m : {mvByCode, mvArrowAlwaysEdit, mvArrowAlwaysShown}) {
    cases.push_back({edEditBtn, m, u"7", u"7"});
    cases.push_back({edComboEdit, m, u"7", u"7"});
    cases.push_back({edSpinEdit, m, u"7", u"7"});
    cases.push_back({edFloatSpinEdit, m, u"7", floatSeven});
    cases.push_back({edDateEdit, m, u"", u""});
  }
  // Enter goes down: the text editor opens on (2, 2), left of it is the special editor's cell.
  Grid->Navigation()->SetAdvanceDirection(adTopBottom);
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(GetEnumName(TypeInfoOf<TEditorType>(), c.Kind)) + " move " + std::to_string(int(c.Move)));
    Kind = c.Kind;
    Grid->Navigation()->SetAlwaysEdit(c.Move == mvArrowAlwaysEdit);
    TGridOptions o = Grid->Options();
    if (c.Move == mvArrowAlwaysShown) o.Include(goAlwaysShowEditor);
    else o.Exclude(goAlwaysShowEditor);
    Grid->SetOptions(o);
    Grid->SetCells(1, 2, u"");
    Grid->SetCells(2, 2, u"zz");
    Grid->GotoCell(2, 1);
    Grid->SetFocus();
    Pump();
    PressKey(VK_F2);
    Pump(2);
    PressKey(VK_RETURN);
    Pump(2);
    ASSERT_EQ(Grid->Col(), 2);
    ASSERT_EQ(Grid->Row(), 2);
    ASSERT_TRUE(Grid->NormalEdit() && Grid->NormalEdit()->Visible());
    Validated.clear();
    if (c.Move == mvByCode) {
      Grid->GotoCell(1, 2);
    } else {
      PressKey(VK_HOME);
      PressKey(VK_LEFT);
    }
    Pump(2);
    ASSERT_EQ(Grid->Col(), 1);
    // The special editor opened on arrival, and it is the grid's open edit.
    EXPECT_TRUE(Grid->EditMode());
    ASSERT_NE(Grid->EditCtrl(), nullptr);
    EXPECT_TRUE(Grid->EditCtrl()->Focused());
    // The neighbour's text stays in its own cell.
    EXPECT_EQ(Grid->Cells(1, 2), u"");
    TypeText(c.Typed);
    Pump();
    PressKey(VK_RETURN);
    Pump(2);
    EXPECT_EQ(Grid->Cells(1, 2), c.Stored);
    EXPECT_EQ(Grid->Cells(2, 2), u"zz");
    if (!c.Typed.empty()) EXPECT_EQ(Validated, (std::vector<Check>{{1, 2, c.Typed}}));
    PressKey(VK_ESCAPE);
    Pump();
  }
}
