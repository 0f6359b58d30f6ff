// A picture of a Persian right-to-left grid with controls in its cells, saved among the test
// outputs to look at: markup form controls (an edit open over its control, a combo), a radio
// group, a control attached to a cell, and a rich-text cell.
#include <gtest/gtest.h>

#include "grid/core/editing/RichInplaceEditor.h"
#include "gridpaint/GridLooks.h"
#include "platform/rtl/Formatting.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/standard/StandardControls.h"
#include "tests/gridpaint/GridPaintSupport.h"
#include "tests/support/UserInput.h"

namespace {

using TestInput::Pump;

TEST(CellControlsPicture, PersianGridWithFormControlsAndARichCell) {
  InitGridLooksUnit();
  auto* form = new TForm(nullptr);
  form->SetBounds(100, 100, 620, 300);
  auto* g = new TRavUvuzovOvaz(form);
  g->SetParent(form);
  g->SetBounds(0, 0, 600, 280);
  g->SetBiDiMode(bdRightToLeft);
  g->Font()->SetName(u"Tahoma");
  g->SetColCount(4);
  g->SetRowCount(6);
  g->SetDefaultRowHeight(40);
  g->SetColWidths(0, 40);
  g->SetColWidths(1, 220);
  g->SetColWidths(2, 170);
  g->SetColWidths(3, 150);
  TGridOptions o = g->Options();
  o.Include(goEditing);
  g->SetOptions(o);
  g->SetCells(1, 0, u"فرم");
  g->SetCells(2, 0, u"پرداخت");
  g->SetCells(3, 0, u"توضیح");
  g->SetCells(1, 1, u"نام: <CONTROL TYPE=\"EDIT\" ID=\"name\" WIDTH=\"110\" VALUE=\"علی\">");
  g->SetCells(1, 2, u"شهر: <CONTROL TYPE=\"COMBO\" ID=\"city\" WIDTH=\"110\" VALUE=\"تهران\">");
  g->SetCells(1, 3, u"<CONTROL TYPE=\"CHECK\" ID=\"ok\" WIDTH=\"20\" VALUE=\"TRUE\"> تحویل شد");
  TStrings* radio = g->CreateRadio(2, 1, 1, -1);
  radio->Add(u"نقد");
  radio->Add(u"چک");
  radio->Add(u"کارت");
  g->SetCells(2, 1, u"چک");
  g->SetCells(3, 1, u"{\\rtf1\\ansi{\\fonttbl{\\f0 Tahoma;}}{\\colortbl;\\red200\\green0\\blue0;}"
                    u"\\f0\\fs20 \\b\\u1601?\\u1575?\\u1705?\\u1578?\\u1608?\\u1585?\\b0  \\cf1\\i\\u1605?\\u1607?\\u1605?\\i0\\cf0}");
  g->SetCells(3, 2, u"{\\rtf1\\ansi \\b \\u1588?\\u1585?\\u1581?\\b0  H\\dn4 2\\up0 O}");
  auto* attached = new TEdit(form);
  attached->SetText(u"پیوست");
  g->SetCellControls(2, 3, attached);
  TestInput::ShowAndActivate(form);
  g->SetFocus();
  Pump();
  // The edit control of the first cell open over its control, with new text.
  g->GotoCell(1, 1);
  const TRect r = g->CellRect(1, 1);
  const TPoint p(r.Right - 40, r.Top + 12);
  SendMessage(g->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(p.X, p.Y));
  SendMessage(g->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.X, p.Y));
  SendMessage(g->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(p.X, p.Y));
  Pump();
  EXPECT_TRUE(g->ControlEditing());
  // Attached before the grid had a window, the control still sits over its cell.
  EXPECT_TRUE(attached->Visible());
  const TRect cell = g->CellRect(2, 3);
  EXPECT_EQ(attached->Left(), cell.Left - 1);
  EXPECT_EQ(attached->Top(), cell.Top - 1);
  EXPECT_EQ(attached->Width(), cell.Width() + 1);
  auto picture = std::make_unique<TBitmap>();
  picture->SetPixelFormat(pf32bit);
  picture->SetSize(620, 600);
  form->PaintTo(picture->Canvas(), 0, 0);
  // Below: the rich editor open on a cell of the last column, grown by two typed lines.
  g->ControlEditDone();
  g->SizeWhileTyping()->SetHeight(true);
  g->OnGetEditorType = [](TObject*, Integer c, Integer, TEditorType& e) {
    if (c == 3) e = edRichEdit;
  };
  g->GotoCell(3, 2);
  g->SetFocus();
  Pump();
  SendMessage(g->Handle(), WM_KEYDOWN, VK_F2, 0);
  Pump();
  ASSERT_TRUE(g->EditMode());
  const Integer before = g->RowHeights(2);
  TDidOduvOrez* rich = g->InplaceRichEdit();
  rich->Perform(EM_SETSEL, 7, 7);
  rich->Perform(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(u"\r\nسطر دوم\r\nسطر سوم\r\nسطر چهارم"));
  Pump();
  EXPECT_GT(g->RowHeights(2), before);
  form->PaintTo(picture->Canvas(), 0, 300);
  GridPaintTest::SavePng(picture.get(), TestSupport::OutputPath("gridpaint/persian-cell-controls.png").string());
  TObject::Free(form);
  DoneGridLooksUnit();
}

}  // namespace
