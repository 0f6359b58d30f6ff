// The external editor link with a plain edit as its control, in the cell and on the pop-up form:
// opened over the cell and filled, Enter storing after validation, a refused value re-opening the
// link on the same cell, Escape giving the cell its text back (on the pop-up form too), Tab and
// the arrows moving on through it, the keys a link keeps, the "gridform" form reused and an old
// one of that name replaced, and the change notifier told of the stored cell.
#include "grid/core/editing/EditLink.h"
#include "grid/core/model/GridHooks.h"
#include "platform/ui/standard/StandardControls.h"
#include "tests/grid/core/GridTestSupport.h"

using namespace GridTest;

namespace {

class TPlainEditLink : public TEditLink {
 public:
  explicit TPlainEditLink(TComponent* AOwner) : TEditLink(AOwner) {}
  TWinControl* GetEditControl() override { return Edit; }
  void CreateEditor(TWinControl* AParent) override {
    ++Created;
    if (Edit) {
      Edit->SetParent(AParent);
      return;
    }
    Edit = new TEdit(AParent);
    Edit->SetParent(AParent);
    Edit->OnKeyDown = [this](TObject* S, Word& K, TShiftState Sh) { EditKeyDown(S, K, Sh); };
    Edit->OnExit = [this](TObject* S) { EditExit(S); };
  }
  void DestroyEditor() override {
    ++Destroyed;
    TObject::Free(Edit);
    Edit = nullptr;
  }
  String GetEditorValue() override { return Edit ? Edit->Text() : String(); }
  void SetEditorValue(const String& s) override {
    if (Edit) Edit->SetText(s);
  }
  void SetCellProps(TColor AColor, TFont* AFont) override {
    PropsColor = AColor;
    PropsFont = AFont->Name() + u" " + IntToStr(AFont->Size()) + (AFont->Style().Contains(fsBold) ? u" bold" : u"");
  }
  TEdit* Edit = nullptr;
  Integer Created = 0, Destroyed = 0;
  TColor PropsColor = clNone;
  String PropsFont;
};

class TRecordingNotifier : public TGridChangeNotifier {
 public:
  using TGridChangeNotifier::TGridChangeNotifier;
  void CellsChanged(TRect R) override { Changed.push_back(R); }
  std::vector<TRect> Changed;
};

class EditLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Grid = GridTest::EditingGridOnForm(Form);
    Grid->Navigation()->SetAdvanceAutoEdit(false);
    Link = new TPlainEditLink(Form);
    Grid->OnGetEditorType = [this](TObject*, Integer, Integer, TEditorType& e) {
      e = edCustom;
      Grid->SetEditLink(Link);
    };
    Grid->OnGetEditorProp = [this](TObject*, Integer c, Integer r, TObject* l) {
      if (l) PropsAsked.push_back(TPoint(c, r));
    };
    Grid->OnCellValidate = [this](TObject*, Integer, Integer, String& v, bool& valid) {
      Validated.push_back(v);
      if (v == u"bad") {
        valid = false;
        v = u"fixed";
      }
    };
    ShowAndActivate(Form);
    Grid->SetFocus();
    Pump();
    Grid->GotoCell(1, 1);
  }
  void TearDown() override { TObject::Free(Form); }

  void Open() {
    PressKey(VK_F2);
    Pump(2);
  }
  // A key as the link's control gets it.
  void KeyToEdit(Word Vk) {
    ASSERT_NE(Link->Edit, nullptr);
    Link->Edit->Perform(WM_KEYDOWN, Vk, 0);
    Pump(2);
  }

  TForm* Form = nullptr;
  TRavUvuzovOvaz* Grid = nullptr;
  TPlainEditLink* Link = nullptr;
  std::vector<String> Validated;
  std::vector<TPoint> PropsAsked;
};

TEST_F(EditLinkTest, AnInplaceLinkOpensOverTheCellAndEnterStoresAfterValidation) {
  Grid->SetCells(1, 1, u"قلم");
  TRecordingNotifier notifier(nullptr);
  Grid->RegisterNotifier(&notifier);
  Open();
  ASSERT_TRUE(Grid->EditMode());
  TEdit* e = Link->Edit;
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Parent(), Grid);
  EXPECT_EQ(Grid->EditCtrl(), e);
  EXPECT_TRUE(e->Visible());
  EXPECT_TRUE(e->Focused());
  EXPECT_EQ(e->Text(), u"قلم");
  const TRect cell = Grid->CellRect(1, 1);
  EXPECT_EQ(e->Left(), cell.Left);
  EXPECT_EQ(e->Top(), cell.Top);
  EXPECT_EQ(e->Width(), cell.Width() - Grid->GridLineWidth());
  EXPECT_EQ(PropsAsked, (std::vector<TPoint>{TPoint(1, 1)})) << "the application sees the link";
  EXPECT_EQ(Link->Grid(), Grid);
  EXPECT_EQ(Link->EditCell(), TPoint(1, 1));

  e->SetText(u"مداد");
  PressKey(VK_RETURN);
  Pump(2);
  EXPECT_FALSE(Grid->EditMode());
  EXPECT_EQ(Grid->Cells(1, 1), u"مداد");
  EXPECT_EQ(Validated, (std::vector<String>{u"مداد"}));
  EXPECT_EQ(Grid->Col(), 2);
  EXPECT_TRUE(Grid->Focused());
  EXPECT_FALSE(e->Visible());
  ASSERT_EQ(notifier.Changed.size(), 1u);
  EXPECT_EQ(notifier.Changed[0], TRect(1, 1, 1, 1));
  Grid->UnRegisterNotifier(&notifier);

  // With AdvanceAutoEdit the link opens again on the next cell.
  Grid->Navigation()->SetAdvanceAutoEdit(true);
  Grid->SetCells(3, 1, u"سوم");
  Open();
  e->SetText(u"دوم");
  KeyToEdit(VK_RETURN);
  EXPECT_EQ(Grid->Cells(2, 1), u"دوم");
  EXPECT_TRUE(Grid->EditMode());
  EXPECT_EQ(Link->EditCell(), TPoint(3, 1));
  EXPECT_EQ(e->Text(), u"سوم");
  EXPECT_TRUE(e->Focused());
  KeyToEdit(VK_ESCAPE);
  EXPECT_EQ(Grid->Cells(3, 1), u"سوم");
}

TEST_F(EditLinkTest, ARefusedValueReopensTheLinkOnTheSameCell) {
  Open();
  Link->Edit->SetText(u"bad");
  KeyToEdit(VK_RETURN);
  EXPECT_TRUE(Grid->EditMode());
  EXPECT_EQ(Grid->Col(), 1);
  ASSERT_NE(Link->Edit, nullptr);
  EXPECT_TRUE(Link->Edit->Visible());
  EXPECT_EQ(Link->Edit->Text(), u"fixed");
  Link->Edit->SetText(u"good");
  KeyToEdit(VK_RETURN);
  EXPECT_EQ(Grid->Cells(1, 1), u"good");
  EXPECT_EQ(Grid->Col(), 2);
  EXPECT_FALSE(Grid->EditMode());
}

TEST_F(EditLinkTest, EscapeGivesTheCellItsTextBackInTheCellAndOnThePopup) {
  for (TEditStyle style : {esInplace, esPopup}) {
    SCOPED_TRACE(int(style));
    Link->EditStyle = style;
    Link->PopupWidth = 180;
    Link->PopupHeight = 90;
    Validated.clear();
    Grid->SetCells(1, 2, u"پیش");
    Grid->GotoCell(1, 2);
    Open();
    ASSERT_TRUE(Grid->EditMode());
    ASSERT_NE(Link->Edit, nullptr);
    Link->Edit->SetText(u"پس");
    KeyToEdit(VK_ESCAPE);
    EXPECT_FALSE(Grid->EditMode());
    EXPECT_EQ(Grid->Cells(1, 2), u"پیش");
    EXPECT_TRUE(Validated.empty());
    EXPECT_EQ(Grid->Row(), 2);
    if (style == esPopup) {
      ASSERT_NE(Link->PopupForm(), nullptr);
      EXPECT_FALSE(Link->PopupForm()->Visible());
      EXPECT_EQ(Link->Edit, nullptr) << "the pop-up's control is freed at every exit";
    }
  }
}

TEST_F(EditLinkTest, APopupLinkUsesOneFormBelowTheCell) {
  // An unrelated form of the same name goes at the first pop-up edit.
  TForm* stale = new TForm(Application);
  stale->SetName(u"gridform");
  bool staleFreed = false;
  struct TWatch : public TComponent {
    using TComponent::TComponent;
    bool* Flag = nullptr;
    TComponent* Target = nullptr;
    void Notification(TComponent* C, TOperation Op) override {
      if (Op == opRemove && C == Target) *Flag = true;
      TComponent::Notification(C, Op);
    }
  } w(nullptr);
  w.Flag = &staleFreed;
  w.Target = stale;
  stale->FreeNotification(&w);

  Link->EditStyle = esPopup;
  Link->PopupWidth = 200;
  Link->PopupHeight = 100;
  Link->PopupLeft = 100;  // only one coordinate: still at the cell
  Grid->SetCells(1, 1, u"یک");
  Open();
  ASSERT_TRUE(Grid->EditMode());
  EXPECT_TRUE(staleFreed);
  TForm* f = Link->PopupForm();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Name(), u"gridform");
  EXPECT_EQ(f->Owner(), Application);
  EXPECT_TRUE(f->Visible());
  EXPECT_EQ(f->BorderStyle(), bsNone);
  const TRect cell = Grid->CellRect(1, 1);
  const TPoint below = Grid->ClientToScreen(TPoint(cell.Left, cell.Bottom));
  EXPECT_EQ(f->Left(), below.X);
  EXPECT_EQ(f->Top(), below.Y);
  EXPECT_EQ(f->Width(), 200);
  EXPECT_EQ(f->Height(), 100);
  ASSERT_NE(Link->Edit, nullptr);
  EXPECT_EQ(Link->Edit->Parent(), f);
  EXPECT_EQ(Link->Edit->Text(), u"یک");
  Link->Edit->SetText(u"دو");
  KeyToEdit(VK_RETURN);
  EXPECT_EQ(Grid->Cells(1, 1), u"دو");
  EXPECT_FALSE(f->Visible());
  EXPECT_EQ(Grid->Col(), 2);

  // The next pop-up edit shows the same form again.
  Open();
  EXPECT_EQ(Link->PopupForm(), f);
  EXPECT_TRUE(f->Visible());
  EXPECT_EQ(Application->FindComponent(u"gridform"), f);
  KeyToEdit(VK_ESCAPE);
  EXPECT_EQ(Link->Created, 2);
  EXPECT_EQ(Link->Destroyed, 2);
}

// The user turns to the grid while the pop-up is open: the value is stored and the pop-up goes.
TEST_F(EditLinkTest, LeavingThePopupStoresItsValue) {
  Link->EditStyle = esPopup;
  Link->PopupWidth = 160;
  Link->PopupHeight = 80;
  Grid->SetCells(1, 1, u"کهنه");
  Open();
  ASSERT_NE(Link->Edit, nullptr);
  ASSERT_TRUE(Link->Edit->Focused());
  Link->Edit->SetText(u"نو");
  Grid->SetInvokedFocusChange(false);
  Grid->SetFocus();
  Pump(3);
  EXPECT_FALSE(Grid->EditMode());
  EXPECT_EQ(Grid->Cells(1, 1), u"نو");
  EXPECT_FALSE(Link->PopupForm()->Visible());
  EXPECT_EQ(Link->Edit, nullptr);
  // The grid was told the focus change came from outside and has passed over it.
  EXPECT_FALSE(Grid->InvokedFocusChange());
}

// The focus goes to another control of the form: the inplace link's value is stored.
TEST_F(EditLinkTest, LeavingAnInplaceLinkForAnotherControlStoresItsValue) {
  auto* other = new TEdit(Form);
  other->SetParent(Form);
  other->SetBounds(10, 320, 100, 24);
  Grid->SetCells(1, 1, u"کهنه");
  Open();
  ASSERT_NE(Link->Edit, nullptr);
  Link->Edit->SetText(u"نو");
  other->SetFocus();
  Pump(3);
  EXPECT_FALSE(Grid->EditMode());
  EXPECT_EQ(Grid->Cells(1, 1), u"نو");
  EXPECT_FALSE(Link->Edit->Visible());
  EXPECT_TRUE(other->Focused());
}

TEST_F(EditLinkTest, TabAndTheArrowsMoveOnThroughTheLink) {
  TGridOptions o = Grid->Options();
  o.Include(goTabs);
  Grid->SetOptions(o);
  Grid->SetCells(2, 1, u"بعدی");
  Open();
  Link->Edit->SetText(u"الف");
  PressKey(VK_TAB);
  Pump(3);
  EXPECT_EQ(Grid->Cells(1, 1), u"الف");
  EXPECT_EQ(Grid->Col(), 2);
  // The link opens again on the next cell.
  ASSERT_TRUE(Grid->EditMode());
  ASSERT_NE(Link->Edit, nullptr);
  EXPECT_TRUE(Link->Edit->Visible());
  EXPECT_EQ(Link->Edit->Text(), u"بعدی");
  EXPECT_EQ(Link->EditCell(), TPoint(2, 1));

  // Down leaves the cell; with WantKeyUpDown it stays with the control.
  Link->Edit->SetText(u"ب");
  KeyToEdit(VK_DOWN);
  EXPECT_FALSE(Grid->EditMode());
  EXPECT_EQ(Grid->Cells(2, 1), u"ب");
  EXPECT_EQ(Grid->Row(), 2);
  Link->WantKeyUpDown = true;
  Open();
  KeyToEdit(VK_DOWN);
  EXPECT_TRUE(Grid->EditMode());
  EXPECT_EQ(Grid->Row(), 2);
  KeyToEdit(VK_ESCAPE);
  Link->WantKeyUpDown = false;

  // Left and Right likewise.
  Open();
  KeyToEdit(VK_LEFT);
  EXPECT_FALSE(Grid->EditMode());
  EXPECT_EQ(Grid->Col(), 1);
}

TEST_F(EditLinkTest, APersianLetterTypedOnTheCellStartsTheLinkWithIt) {
  Grid->SetCells(1, 1, u"");
  TypeText(u"ک");
  Pump(2);
  ASSERT_TRUE(Grid->EditMode());
  ASSERT_NE(Link->Edit, nullptr);
  EXPECT_TRUE(Link->Edit->Focused());
  EXPECT_EQ(Link->Edit->Text(), u"ک");
  PressKey(VK_RETURN);
  Pump(2);
  EXPECT_EQ(Grid->Cells(1, 1), u"ک");
}

TEST_F(EditLinkTest, WithoutALinkTheCellIsEditedAsText) {
  Grid->OnGetEditorType = [this](TObject*, Integer, Integer, TEditorType& e) {
    e = edCustom;
    Grid->SetEditLink(nullptr);
  };
  Grid->SetCells(1, 1, u"x");
  Open();
  EXPECT_TRUE(Grid->EditMode());
  EXPECT_EQ(Link->Edit, nullptr);
  PressKey(VK_ESCAPE);
  Pump();
  EXPECT_EQ(Grid->Cells(1, 1), u"x");
}

TEST_F(EditLinkTest, AFreedLinkLeavesTheGrid) {
  Grid->OnGetEditorType = nullptr;
  Grid->SetEditLink(Link);
  TObject::Free(Link);
  Link = nullptr;
  EXPECT_EQ(Grid->EditLink(), nullptr);
}

// A right-to-left grid with the link open in a cell and then on its pop-up, saved among the test
// outputs to look at.
TEST_F(EditLinkTest, PictureOfTheLinkInTheCellAndOnThePopup) {
  Grid->SetBiDiMode(bdRightToLeft);
  Grid->SetColWidths(1, 160);
  Grid->SetCells(1, 0, u"شرح کالا");
  Grid->SetCells(1, 1, u"دفتر یادداشت");
  Open();
  ASSERT_NE(Link->Edit, nullptr);
  TBitmap picture(640, 700);
  Form->PaintTo(picture.Canvas(), 0, 0);
  KeyToEdit(VK_ESCAPE);
  Link->EditStyle = esPopup;
  Link->PopupWidth = 220;
  Link->PopupHeight = 60;
  Open();
  ASSERT_NE(Link->PopupForm(), nullptr);
  // Right-to-left: the pop-up hangs from the cell's right edge and reads right to left.
  const TRect cell = Grid->CellRect(1, 1);
  EXPECT_EQ(Link->PopupForm()->Left() + 220, Grid->ClientToScreen(TPoint(cell.Right, cell.Bottom)).X);
  EXPECT_EQ(Link->PopupForm()->BiDiMode(), bdRightToLeft);
  Form->PaintTo(picture.Canvas(), 0, 330);
  const TPoint at = Form->ScreenToClient(TPoint(Link->PopupForm()->Left(), Link->PopupForm()->Top()));
  Link->PopupForm()->PaintTo(picture.Canvas(), at.X, 330 + at.Y);
  KeyToEdit(VK_ESCAPE);
  picture.SaveToFile(FromUtf8(TestSupport::OutputPath("grid/core/edit-link.bmp").string()));
}

// A focus change an external editor caused opens nothing on the grid, once; the next focus does.
TEST_F(EditLinkTest, TheGridPassesOverTheFocusAnExternalEditorGaveBack) {
  Grid->Navigation()->SetAlwaysEdit(true);
  auto* other = new TEdit(Form);
  other->SetParent(Form);
  other->SetBounds(10, 320, 80, 22);
  Grid->SetEditLink(nullptr);
  other->SetFocus();
  Pump();
  Grid->SetInvokedFocusChange(true);
  Grid->SetFocus();
  Pump();
  EXPECT_FALSE(Grid->EditMode());
  EXPECT_FALSE(Grid->InvokedFocusChange());
  other->SetFocus();
  Pump();
  Grid->SetFocus();
  Pump();
  EXPECT_TRUE(Grid->EditMode());
}

// The link gets the cell's colour and font as the cell is drawn: its own font settings, then
// the application's colour event.
TEST_F(EditLinkTest, TheLinkGetsTheCellsColourAndFont) {
  Grid->Font()->SetName(u"Tahoma");
  Grid->Font()->SetSize(9);
  Grid->SetColors(1, 1, TColor(0x00EEDD));
  Grid->SetFontSizes(1, 1, 14);
  Grid->SetFontNames(1, 1, u"Vazirmatn");
  Grid->OnGetCellColor = [](TObject*, Integer ARow, Integer ACol, TGridDrawState, TBrush*, TFont* AFont) {
    if (ACol == 1 && ARow == 1) AFont->SetStyle(TFontStyles{fsBold});
  };
  Open();
  ASSERT_NE(Link->Edit, nullptr);
  EXPECT_EQ(Link->PropsColor, TColor(0x00EEDD));
  EXPECT_EQ(Link->PropsFont, u"Vazirmatn 14 bold");
  PressKey(VK_ESCAPE);
  Pump();
}

// The show step of any editor passes the grid's edit link to OnGetEditorProp.
TEST_F(EditLinkTest, EveryEditorsPropertyEventGetsTheGridsLink) {
  Grid->OnGetEditorType = [](TObject*, Integer, Integer, TEditorType& e) { e = edNormal; };
  TObject* seen = nullptr;
  Grid->OnGetEditorProp = [&](TObject*, Integer, Integer, TObject* l) { seen = l; };
  Grid->SetEditLink(Link);
  Open();
  ASSERT_TRUE(Grid->EditMode());
  EXPECT_EQ(seen, static_cast<TObject*>(Link));
  PressKey(VK_ESCAPE);
  Pump();
}

}  // namespace

// Which keys end the link's edit: Tab, Enter, Escape, the page keys, End and the arrows, less
// those a Want... setting keeps for the control; Home is never one.
TEST_F(EditLinkTest, TheExitKeysLessTheOnesTheLinkWants) {
  Grid->SetRowCount(12);
  struct TCase {
    Word Key;
    bool* Want;
  };
  const TCase cases[] = {
      {VK_RETURN, &Link->WantKeyReturn}, {VK_ESCAPE, &Link->WantKeyEscape}, {VK_PRIOR, &Link->WantKeyPriorNext},
      {VK_NEXT, &Link->WantKeyPriorNext}, {VK_END, &Link->WantKeyHomeEnd},  {VK_LEFT, &Link->WantKeyLeftRight},
      {VK_RIGHT, &Link->WantKeyLeftRight}, {VK_UP, &Link->WantKeyUpDown},    {VK_DOWN, &Link->WantKeyUpDown},
      {VK_HOME, nullptr},
  };
  for (const TCase& c : cases) {
    for (bool want : {false, true}) {
      if (want && !c.Want) break;
      SCOPED_TRACE(std::to_string(c.Key) + (want ? " wanted" : ""));
      if (c.Want) *c.Want = want;
      Grid->GotoCell(2, 5);
      Grid->SetFocus();
      Pump();
      Open();
      ASSERT_TRUE(Grid->EditMode());
      KeyToEdit(c.Key);
      EXPECT_EQ(Grid->EditMode(), want || !c.Want);
      if (Grid->EditMode()) KeyToEdit(VK_TAB);
      if (c.Want) *c.Want = false;
    }
  }
}

// Enter with Shift moves back; the control gets the cell's text without its tags unless the
// grid edits with them.
TEST_F(EditLinkTest, ShiftEnterMovesBackAndTheTextComesWithoutTags) {
  Grid->SetCells(2, 1, u"<b>قلم</b>");
  Grid->GotoCell(2, 1);
  Open();
  ASSERT_NE(Link->Edit, nullptr);
  EXPECT_EQ(Link->Edit->Text(), u"قلم");
  Link->Edit->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  Pump(2);
  Grid->SetEditWithTags(true);
  Grid->SetFocus();
  Open();
  EXPECT_EQ(Link->Edit->Text(), u"<b>قلم</b>");
  Link->Edit->SetText(u"مداد");
  PressKey(VK_RETURN, TShiftState{ssShift});
  Pump(2);
  EXPECT_EQ(Grid->Cells(2, 1), u"مداد");
  EXPECT_EQ(Grid->Col(), 1);
  EXPECT_EQ(Grid->Row(), 1);
}

// A pop-up with AutoPopupWidth takes the cell's width.
TEST_F(EditLinkTest, AnAutoWidthPopupIsAsWideAsTheCell) {
  Link->EditStyle = esPopup;
  Link->AutoPopupWidth = true;
  Link->PopupWidth = 40;
  Link->PopupHeight = 90;
  Grid->SetColWidths(1, 170);
  Open();
  ASSERT_NE(Link->PopupForm(), nullptr);
  EXPECT_EQ(Link->PopupWidth, Grid->CellRect(1, 1).Width());
  EXPECT_EQ(Link->PopupForm()->Width(), Link->PopupWidth);
  KeyToEdit(VK_ESCAPE);
}

// Tab in a grid that does not take Tab still ends the link's edit: the value is stored, the
// control hidden and the grid focused, and F2 opens the link again.
TEST_F(EditLinkTest, TabWithoutGridTabsEndsTheEdit) {
  Grid->GotoCell(2, 3);
  Open();
  ASSERT_TRUE(Grid->EditMode());
  Link->Edit->SetText(u"سبد");
  KeyToEdit(VK_TAB);
  EXPECT_EQ(Grid->Cells(2, 3), u"سبد");
  EXPECT_FALSE(Grid->EditMode());
  EXPECT_TRUE(Grid->Focused());
  ASSERT_NE(Link->Edit, nullptr);
  EXPECT_FALSE(Link->Edit->Visible());
  Open();
  EXPECT_TRUE(Grid->EditMode());
  EXPECT_TRUE(Link->Edit->Visible());
  EXPECT_TRUE(Link->Edit->Enabled());
  EXPECT_TRUE(Link->Edit->Focused());
  KeyToEdit(VK_ESCAPE);
}

// The link's show step tells the application as every editor's does: the event with the link,
// and the hook a grid hosting this one listens to, once per opening, for the cell opened.
TEST_F(EditLinkTest, OpeningALinkTellsTheHostsHookAsWell) {
  std::vector<TPoint> hooked;
  Grid->OnGetEditorPropInt = [&](TObject* s, Integer r, Integer c) {
    EXPECT_EQ(s, Grid);
    hooked.push_back(TPoint(c, r));
  };
  struct Case {
    Integer Col, Row;
  };
  const Case cases[] = {{1, 1}, {3, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Col * 10 + c.Row);
    hooked.clear();
    PropsAsked.clear();
    Grid->GotoCell(c.Col, c.Row);
    Open();
    ASSERT_TRUE(Grid->EditMode());
    EXPECT_EQ(PropsAsked, (std::vector<TPoint>{TPoint(c.Col, c.Row)}));
    EXPECT_EQ(hooked, (std::vector<TPoint>{TPoint(c.Col, c.Row)}));
    PressKey(VK_ESCAPE);
    Pump(2);
  }
}
