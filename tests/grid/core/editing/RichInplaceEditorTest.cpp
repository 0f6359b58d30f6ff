// The grid's rich-text editor: sub- and superscript of the selection, rich text in and out with
// its looks, rich-text cells edited in place (Persian typing, Enter stores, Escape restores, Up
// leaves a single-line cell), the row grown while typing but never past the grid's bottom, and
// rich texts measured.
#include "drawing/RichText.h"
#include "grid/core/editing/RichInplaceEditor.h"
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

const String kRich = u"{\\rtf1\\ansi{\\fonttbl{\\f0 Tahoma;}}{\\colortbl;\\red200\\green0\\blue0;}\\f0 "
                     u"\\b \\u1601?\\u1575?\\u1705?\\u1578?\\u1608?\\u1585?\\b0  \\cf1 H\\dn4 2\\up0 O\\cf0}";

// A grid whose column 2 is edited with the rich editor.
struct TRichGrid : TShownGrid {
  explicit TRichGrid(bool Rtl = true, Integer Rows = 6) : TShownGrid(4, Rows, Rtl) {
    Grid->SetOptions(With(Grid->Options(), {goEditing}));
    Grid->SetColWidths(2, 180);
    Grid->OnGetEditorType = [](TObject*, Integer c, Integer, TEditorType& e) {
      if (c == 2) e = edRichEdit;
    };
    Pump();
  }
};

}  // namespace

TEST(GridRichEditor, OffsetOfTheSelection) {
  TRichGrid s;
  TDidOduvOrez* e = s.Grid->InplaceRichEdit();
  e->SetRichText(u"H2O");
  struct TCase {
    const char* Name;
    void (TDidOduvOrez::*Set)();
    bool Normal, Sub, Super;
  };
  const std::vector<TCase> cases = {
      {"Superscript", &TDidOduvOrez::SelSuperscript, false, false, true},
      {"Subscript", &TDidOduvOrez::SelSubscript, false, true, false},
      {"Normal", &TDidOduvOrez::SelNormal, true, false, false},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    e->Perform(EM_SETSEL, 1, 2);
    (e->*k.Set)();
    EXPECT_EQ(e->IsSelNormal(), k.Normal);
    EXPECT_EQ(e->IsSelSubscript(), k.Sub);
    EXPECT_EQ(e->IsSelSuperscript(), k.Super);
    // The character before keeps its place.
    e->Perform(EM_SETSEL, 0, 1);
    EXPECT_TRUE(e->IsSelNormal());
  }
}

TEST(GridRichEditor, RichTextInAndOutKeepsItsLooks) {
  TRichGrid s;
  TDidOduvOrez* e = s.Grid->InplaceRichEdit();
  e->SetRichText(kRich);
  EXPECT_EQ(e->Text(), u"فاکتور H2O");
  const TRichTextDocument doc = ParseRichText(e->RichText());
  ASSERT_EQ(doc.Paragraphs.size(), 1u);
  const auto& runs = doc.Paragraphs[0].Runs;
  ASSERT_GE(runs.size(), 4u);
  EXPECT_EQ(runs[0].Text, u"فاکتور");
  EXPECT_TRUE(runs[0].Styles.Contains(fsBold));
  String lowered;
  for (const TRichTextRun& r : runs) {
    if (r.Offset < 0) lowered += r.Text;
    if (r.Text == u"H") {
      EXPECT_EQ(r.Color, TColor(0x0000C8));
    }
  }
  EXPECT_EQ(lowered, u"2");
  // Plain text goes in as it is.
  e->SetRichText(u"ساده");
  EXPECT_EQ(e->Text(), u"ساده");
  EXPECT_EQ(ParseRichText(e->RichText()).PlainText(), u"ساده");
}

TEST(GridRichEditor, CellsEditedInPlace) {
  TRichGrid s;
  TRavUvuzovOvaz* g = s.Grid;
  g->SetCells(2, 1, kRich);
  g->SetCells(2, 2, u"دوم");
  g->FocusCell(2, 1);
  s.Focus();
  // A Persian letter opens the editor and reaches its field.
  TypeText(u"ن");
  ASSERT_TRUE(g->EditMode());
  TDidOduvOrez* e = g->InplaceRichEdit();
  ASSERT_TRUE(e->Visible() && e->Focused());
  EXPECT_EQ(e->Text(), u"ن");
  PressKeys(VK_ESCAPE);
  EXPECT_FALSE(e->Visible());
  EXPECT_EQ(g->Cells(2, 1), kRich);
  // F2 keeps the text; typing at its end and Enter store it as rich text with its looks.
  PressKeys(VK_F2);
  ASSERT_TRUE(e->Visible());
  e->Perform(EM_SETSEL, 10, 10);
  TypeText(u" تازه");
  PressKeys(VK_RETURN);
  EXPECT_FALSE(e->Visible());
  const TRichTextDocument doc = ParseRichText(g->Cells(2, 1));
  EXPECT_EQ(doc.PlainText(), u"فاکتور H2O تازه");
  ASSERT_FALSE(doc.Paragraphs[0].Runs.empty());
  EXPECT_TRUE(doc.Paragraphs[0].Runs[0].Styles.Contains(fsBold));
  // Up in a single-line cell: the grid's cursor moves up and the edit closes.
  g->SetWordWrap(false);
  g->FocusCell(2, 2);
  s.Focus();
  PressKeys(VK_F2);
  ASSERT_TRUE(e->Visible());
  PressKeys(VK_UP);
  EXPECT_EQ(g->Row(), 1);
  EXPECT_FALSE(e->Visible());
  EXPECT_EQ(g->Cells(2, 2), u"دوم");  // unchanged: still plain text
  // The focus back on the grid closes the edit and stores what was typed.
  g->FocusCell(2, 2);
  s.Focus();
  PressKeys(VK_F2);
  ASSERT_TRUE(e->Visible());
  e->Perform(EM_SETSEL, 3, 3);
  TypeText(u"ین");
  g->SetFocus();
  Pump();
  EXPECT_FALSE(e->Visible());
  EXPECT_EQ(ParseRichText(g->Cells(2, 2)).PlainText(), u"دومین");
  // A focus change an external editor's pop-up caused is passed over once; the next one counts.
  PressKeys(VK_F2);
  ASSERT_TRUE(e->Visible());
  g->SetInvokedFocusChange(true);
  e->Perform(WM_KILLFOCUS, reinterpret_cast<WPARAM>(g->Handle()), 0);
  EXPECT_TRUE(e->Visible());
  EXPECT_FALSE(g->InvokedFocusChange());
  e->Perform(WM_KILLFOCUS, reinterpret_cast<WPARAM>(g->Handle()), 0);
  EXPECT_FALSE(e->Visible());
}

TEST(GridRichEditor, RowGrowsWhileTypingWithinTheGrid) {
  struct TCase {
    const char* Name;
    bool SizeWhileTyping;
    Integer GridHeight;
    bool Grows;
  };
  const std::vector<TCase> cases = {
      {"Off", false, 300, false},
      {"On", true, 300, true},
      {"NotPastTheBottom", true, 50, false},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TRichGrid s(false, 4);
    TRavUvuzovOvaz* g = s.Grid;
    g->SetHeight(k.GridHeight);
    g->SizeWhileTyping()->SetHeight(k.SizeWhileTyping);
    std::vector<Integer> ended;
    g->OnEndRowSize = [&](TObject*, Integer r) { ended.push_back(r); };
    const Integer before = g->RowHeights(1);
    g->FocusCell(2, 1);
    s.Focus();
    PressKeys(VK_F2);
    ASSERT_TRUE(g->InplaceRichEdit()->Visible());
    // Loading the cell grows nothing.
    EXPECT_TRUE(ended.empty());
    for (const char16_t* line : {u"یک", u"دو", u"سه", u"چهار"}) {
      TypeText(line);
      PressKeys(VK_RETURN, TShiftState{ssShift});
    }
    Pump();
    if (k.Grows) {
      EXPECT_GT(g->RowHeights(1), before);
      ASSERT_FALSE(ended.empty());
      EXPECT_EQ(ended.back(), 1);
      EXPECT_EQ(g->InplaceRichEdit()->Height(), g->RowHeights(1) - 1);
    } else {
      EXPECT_EQ(g->RowHeights(1), before);
      EXPECT_TRUE(ended.empty());
    }
    PressKeys(VK_ESCAPE);
  }
}

TEST(GridRichEditor, RichTextsAreMeasured) {
  TRichGrid s;
  const Integer one = s.Grid->RichTextHeight(kRich, 200);
  const String three = u"{\\rtf1\\ansi \\u1740?\\u1705?\\par \\u1583?\\u1608?\\par \\fs40 \\u1587?\\u1607?}";
  const Integer taller = s.Grid->RichTextHeight(three, 200);
  EXPECT_GT(one, 8);
  EXPECT_GT(taller, 3 * one);
  // Narrower, a long text needs more lines.
  const String longText = u"{\\rtf1 " + String(60, u'\u0628') + u" " + String(60, u'\u0628') + u"}";
  EXPECT_GT(s.Grid->RichTextHeight(longText, 60), s.Grid->RichTextHeight(longText, 600));
}

namespace {

// The leftmost column that differs from the editor's colour in its painted window, and the top
// of the ink in that column (the first letter's stem; the caret waits after the text).
TPoint RichInkStart(TWinControl* C) {
  auto b = ControlPicture(C);
  const TColor back = ColorToRGB(C->Color());
  TPoint at(-1, -1);
  for (Integer x = 0; x < b->Width() && at.X < 0; ++x)
    for (Integer y = 0; y < b->Height(); ++y)
      if (b->Canvas()->Pixels(x, y) != back) {
        at = TPoint(x, y);
        break;
      }
  return at;
}

}  // namespace

TEST(GridRichEditor, TheTextStandsTwoPixelsOffTheCellsEdges) {
  TRichGrid s(false);
  TRavUvuzovOvaz* g = s.Grid;
  g->SetColors(2, 1, clWhite);
  g->SetCells(2, 1, u"HHH");
  g->FocusCell(2, 1);
  s.Focus();
  PressKeys(VK_F2);
  TDidOduvOrez* e = g->InplaceRichEdit();
  ASSERT_TRUE(e->Visible());
  e->Perform(EM_SETSEL, 3, 3);
  const TRect cell = g->CellRect(2, 1);
  TRect r;
  e->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r, TRect(2, 2, cell.Width() - 2, cell.Height() - 2));
  // Read back: the text begins a pixel further in than the edit's own one-pixel margin puts it.
  const TPoint framed = RichInkStart(e);
  ASSERT_GE(framed.X, 0);
  e->Perform(EM_SETRECT, 0, 0);
  const TPoint plain = RichInkStart(e);
  EXPECT_EQ(framed.X - plain.X, 1);
  EXPECT_EQ(framed.Y - plain.Y, 1);
  // Every show places the rectangle anew.
  PressKeys(VK_ESCAPE);
  PressKeys(VK_F2);
  ASSERT_TRUE(e->Visible());
  e->Perform(EM_SETSEL, 3, 3);
  EXPECT_EQ(RichInkStart(e), framed);
}
