// The list view in report style: columns laid out right to left, hidden zero-width columns,
// selection by mouse and keyboard with its events, item data, sorting, and the picture of a
// Persian list.
#include <gtest/gtest.h>

#include "platform/classes/FormText.h"
#include "platform/graphics/Graphics.h"
#include "platform/ui/lists/ListView.h"
#include "platform/ui/lists/TreeView.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

using namespace UiTest;

// True only if all three channels are below 110, so black text counts, while pale grid lines and
// strongly coloured fills do not.
bool Dark(TColor c) { return GetRValue(c) < 110 && GetGValue(c) < 110 && GetBValue(c) < 110; }

// Returns the smallest rectangle around the pixels of Area that pass Test. The box starts inside
// out, so the first hit sets all four sides. Right and Bottom are exclusive: a single hit at 5, 7
// gives 5, 7, 6, 8. If nothing passes, Left keeps its starting value and an empty rectangle is
// returned.
TRect InkBox(TBitmap* Bmp, const TRect& Area, bool (*Test)(TColor)) {
  TRect box(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
  for (Integer y = Area.Top; y < Area.Bottom; ++y)
    for (Integer x = Area.Left; x < Area.Right; ++x)
      if (Test(Bmp->Canvas()->Pixels(x, y))) {
        box.Left = std::min(box.Left, x);
        box.Top = std::min(box.Top, y);
        box.Right = std::max(box.Right, x + 1);
        box.Bottom = std::max(box.Bottom, y + 1);
      }
  return box.Left == INT32_MAX ? TRect() : box;
}

// Gives each test a right-to-left report view with four columns and four rows that has not been
// shown yet. Tests that need a window call ShowAndActivate themselves.
class ListViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = new TForm(Application);
    // Without a border the form's client area is the whole form, and the view at 0, 0 fills it, so
    // places in the view can be looked up in a picture of the form.
    Form->SetBorderStyle(bsNone);
    Form->SetClientWidth(360);
    Form->SetClientHeight(200);
    Form->SetBiDiMode(bdRightToLeft);
    View = new TListView(Form);
    View->SetParent(Form);
    View->SetBounds(0, 0, 360, 200);
    View->SetViewStyle(vsReport);
    View->SetRowSelect(true);
    View->Font()->SetName(u"Tahoma");
    View->Font()->SetHeight(-13);
    // The widths add up to 340 in a view 360 wide, so all columns fit and a strip stays free at
    // the left. The second column has width 0 and holds texts that must not be seen.
    struct {
      const char16_t* Caption;
      Integer Width;
      TAlignment Align;
    } cols[] = {{u"نام کالا", 140, taLeftJustify}, {u"کد", 0, taLeftJustify}, {u"تعداد", 80, taRightJustify},
                {u"قیمت", 120, taRightJustify}};
    for (auto& c : cols) {
      TListColumn* col = View->Columns()->Add();
      col->SetCaption(c.Caption);
      col->SetWidth(c.Width);
      col->SetAlignment(c.Align);
    }
    // The data numbers do not follow the order of the rows, so a sort by data gives a different
    // result from the order of adding or of the names.
    struct {
      const char16_t* Name;
      const char16_t* Code;
      const char16_t* Count;
      const char16_t* Price;
      NativeInt Data;
    } rows[] = {{u"دفتر", u"SECRET-1", u"12", u"45,000", 3},
                {u"مداد", u"SECRET-2", u"150", u"3,500", 1},
                {u"پاک‌کن", u"SECRET-3", u"80", u"2,000", 2},
                {u"خودکار آبی", u"SECRET-4", u"200", u"5,000", 4}};
    for (auto& r : rows) {
      TListItem* it = View->Items()->Add();
      it->SetCaption(r.Name);
      // The caption fills column 0, so subitem 0 belongs to column 1, the hidden one, and subitem
      // 1 to column 2.
      it->SubItems()->Add(r.Code);
      it->SubItems()->Add(r.Count);
      it->SubItems()->Add(r.Price);
      it->SetData(reinterpret_cast<void*>(r.Data));
    }
    // Logs a plus sign for selecting and a minus sign for unselecting, followed by the caption.
    // The handler is attached after the rows are filled, so filling them leaves no entries.
    View->OnSelectItem = [this](TObject*, TListItem* Item, bool Selected) {
      Events.push_back((Selected ? u"+" : u"-") + Item->Caption());
    };
  }
  // The form owns the view, so freeing it frees both. Events belongs to the fixture and is still
  // there if a handler runs while they go.
  void TearDown() override {
    Form->Free();
    Pump(1);
  }

  // Paints the form with its view into a bitmap the size of the client area, so that tests can
  // read single pixels. The caller owns the result.
  std::unique_ptr<TBitmap> Render() {
    auto bmp = std::make_unique<TBitmap>();
    bmp->SetPixelFormat(pf32bit);
    bmp->SetSize(Form->ClientWidth(), Form->ClientHeight());
    Form->PaintTo(bmp->Canvas(), 0, 0);
    return bmp;
  }
  void Save(TBitmap* Bitmap, const std::string& Name) {
    TPngImage png;
    png.Assign(Bitmap);
    png.SaveToFile(FromUtf8(TestSupport::OutputPath("platform/ui/" + Name).string()));
  }
  // A point at mid-height of a row. The default X of 300 falls in the first column, which covers
  // the 140 pixels at the right end.
  TPoint RowPoint(Integer Row, Integer X = 300) {
    TRect r = View->Items()->Item(Row)->DisplayRect();
    return TPoint(X, (r.Top + r.Bottom) / 2);
  }

  TForm* Form = nullptr;
  TListView* View = nullptr;
  std::vector<String> Events;
};

}  // namespace

TEST_F(ListViewTest, ColumnsRunFromTheRightAndZeroWidthOnesAreHidden) {
  ShowAndActivate(Form);
  const Integer w = View->ClientWidth();
  TRect first = View->ColumnRect(0);
  EXPECT_EQ(first.Right, w);  // the border is the window's frame, outside the client
  EXPECT_EQ(first.Width(), 140);
  EXPECT_TRUE(View->ColumnRect(1).IsEmpty());
  // Column 2 starts right where column 0 ends, since the hidden column between them takes no
  // space.
  EXPECT_EQ(View->ColumnRect(2).Right, first.Left);
  EXPECT_EQ(View->ColumnRect(3).Right, View->ColumnRect(2).Left);
  // Walks over every pixel of the width: no click may ever land in the hidden column, not even on
  // the border between its neighbours.
  for (Integer x = 0; x < w; ++x) EXPECT_NE(View->ColumnAt(x), 1) << x;

  // The selected row has to stay coloured even if the view lacks the focus, because the pixel
  // checks below look for its fill.
  View->SetHideSelection(false);
  View->SetGridLines(true);
  View->SetItemIndex(2);
  auto bmp = Render();
  Save(bmp.get(), "listview-rtl.png");
  // The names stand against the right edge of the first column; the hidden codes are nowhere.
  TRect row0 = View->Items()->Item(0)->DisplayRect();
  // Only the part of the first row inside the first column is searched, so ink from neighbours
  // cannot blur the result.
  TRect name = InkBox(bmp.get(), TRect(first.Left, row0.Top, first.Right, row0.Bottom), Dark);
  ASSERT_FALSE(name.IsEmpty());
  EXPECT_GT(name.Right, first.Right - 12);
  // The ink must also keep 40 pixels away from the left edge; together with the check before it,
  // this rules out text that is centred or stretched.
  EXPECT_GT(name.Left, first.Left + 40);
  // Right-aligned numbers in a right-to-left view sit at the column's left edge.
  TRect count = View->ColumnRect(2);
  TRect digits = InkBox(bmp.get(), TRect(count.Left, row0.Top, count.Right, row0.Bottom), Dark);
  ASSERT_FALSE(digits.IsEmpty());
  EXPECT_LT(digits.Left, count.Left + 12);
  // The selected row is filled across, the others not at all.
  TRect row2 = View->Items()->Item(2)->DisplayRect(), row3 = View->Items()->Item(3)->DisplayRect();
  // clHighlight names a system colour and is not an RGB value, so it is resolved before being
  // compared with pixels.
  const TColor hl = ColorToRGB(clHighlight);
  // One pixel near the top of the leftmost column and one near the bottom of the rightmost show
  // that the fill spans the whole row.
  EXPECT_EQ(bmp->Canvas()->Pixels(View->ColumnRect(3).Left + 2, row2.Top + 2), hl);
  EXPECT_EQ(bmp->Canvas()->Pixels(first.Right - 2, row2.Bottom - 2), hl);
  // An ASSERT is used so that the test stops at the first wrong pixel and does not report
  // thousands.
  for (Integer y = row3.Top; y < row3.Bottom; ++y)
    for (Integer x = row3.Left; x < row3.Right; ++x) ASSERT_NE(bmp->Canvas()->Pixels(x, y), hl) << x << "," << y;
  // The header shows the captions.
  TRect header(first.Left, 0, first.Right, View->HeaderHeight());
  EXPECT_FALSE(InkBox(bmp.get(), header, Dark).IsEmpty());
}

TEST_F(ListViewTest, MouseAndKeysSelectAndTellTheView) {
  Integer dbl = 0;
  View->OnDblClick = [&](TObject*) { ++dbl; };
  ShowAndActivate(Form);
  ClickAt(View, RowPoint(1));
  EXPECT_EQ(View->Selected(), View->Items()->Item(1));
  EXPECT_EQ(Events, std::vector<String>{u"+مداد"});
  Events.clear();
  PressKey(VK_DOWN);
  Pump(1);
  EXPECT_EQ(View->ItemIndex(), 2);
  // The old item is reported as unselected before the new one is reported as selected.
  EXPECT_EQ(Events, (std::vector<String>{u"-مداد", u"+پاک‌کن"}));
  TPoint p = RowPoint(2);
  // The double click is sent straight to the control as one message, with the point packed into
  // its parameter, so the result does not depend on the timing of two clicks.
  View->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.X, p.Y));
  EXPECT_EQ(dbl, 1);
  // Below the last row: nothing is selected.
  Events.clear();
  ClickAt(View, TPoint(300, 190));
  EXPECT_EQ(View->Selected(), nullptr);
  EXPECT_EQ(Events, std::vector<String>{u"-پاک‌کن"});

  // Several at once with Ctrl and Shift.
  View->SetMultiSelect(true);
  View->SetItemIndex(0);
  // Shift keeps row 0 as the starting point while the focus moves down twice, so rows 0 to 2 are
  // selected.
  PressKey(VK_DOWN, TShiftState{ssShift});
  PressKey(VK_DOWN, TShiftState{ssShift});
  Pump(1);
  EXPECT_EQ(View->SelCount(), 3);
  // Turning multiple selection off must shrink the three selected rows to one, and row 0 is the
  // one that stays.
  View->SetMultiSelect(false);
  EXPECT_EQ(View->SelCount(), 1);
  EXPECT_EQ(View->ItemIndex(), 0);
}

TEST_F(ListViewTest, ItemsKeepTheirDataThroughSortingAndDeletion) {
  // Setting the sort type sorts the rows already present. The form is not shown in this test, so
  // all of it works without a window.
  View->SetSortType(stText);
  std::vector<String> names;
  for (Integer i = 0; i < View->Items()->Count(); ++i) names.push_back(View->Items()->Item(i)->Caption());
  EXPECT_EQ(names, (std::vector<String>{u"پاک‌کن", u"خودکار آبی", u"دفتر", u"مداد"}));
  // The first row now has the data 2 and the count 80 it was added with, so the whole item moved
  // and not just its caption.
  EXPECT_EQ(View->Items()->Item(0)->Data(), reinterpret_cast<void*>(2));
  EXPECT_EQ(View->Items()->Item(0)->SubItems()->Strings(1), u"80");
  // A new item goes where the order puts it.
  TListItem* added = View->Items()->Add();
  added->SetCaption(u"الف");
  // The item was added without a caption; setting the caption afterwards must leave it in its
  // sorted place, at the front.
  EXPECT_EQ(added->Index(), 0);
  // A comparison of the caller's: by the data, descending.
  View->OnCompare = [](TObject*, TListItem* a, TListItem* b, Integer, Integer& r) {
    // Subtracting the first from the second sorts downwards: for data 3 and 4 the result is 1, so
    // the item with 4 comes first.
    r = Integer(reinterpret_cast<NativeInt>(b->Data()) - reinterpret_cast<NativeInt>(a->Data()));
  };
  View->AlphaSort();
  EXPECT_EQ(View->Items()->Item(0)->Caption(), u"خودکار آبی");
  // Deleting the selected item unselects it first.
  View->SetSelected(View->Items()->Item(0));
  // Cleared after the selection is made, so that only the events of the deletion are compared.
  Events.clear();
  View->Items()->Item(0)->Delete();
  EXPECT_EQ(Events, std::vector<String>{u"-خودکار آبی"});
  EXPECT_EQ(View->Selected(), nullptr);
  EXPECT_EQ(View->ItemFocused(), nullptr);
  // Four items are left after the deletion, so index 10 is out of range and must raise an error.
  EXPECT_THROW(View->Items()->Item(10), EListError);
}

// A form description carries the columns and the settings of a list view and a tree view.
TEST(ViewsFromFormText, ColumnsAndSettingsStreamInAndOut) {
  // The right-to-left order is given on the form alone, and the middle column has nothing but a
  // width of 0.
  static const char16_t* text = uR"(object ViewsForm: TForm
  Left = 0
  Top = 0
  BiDiMode = bdRightToLeft
  ClientWidth = 400
  ClientHeight = 200
  object lvGoods: TListView
    Left = 0
    Top = 0
    Width = 250
    Height = 200
    Columns = <
      item
        Caption = 'نام کالا'
        Width = 120
      end
      item
        Width = 0
      end
      item
        Alignment = taRightJustify
        Caption = 'قیمت'
        Width = 80
      end>
    GridLines = True
    ReadOnly = True
    RowSelect = True
    SortType = stText
    TabOrder = 0
    ViewStyle = vsReport
  end
  object tvPages: TTreeView
    Left = 260
    Top = 0
    Width = 140
    Height = 200
    BorderStyle = bsNone
    Indent = 15
    ShowRoot = False
    TabOrder = 1
  end
end
)";
  UiTest::Owned<TForm> f(new TForm(Application));
  f->ReadFormText(text);
  auto* lv = dynamic_cast<TListView*>(f->FindComponent(u"lvGoods"));
  ASSERT_NE(lv, nullptr);
  ASSERT_EQ(lv->Columns()->Count(), 3);
  EXPECT_EQ(lv->Columns()->Items(0)->Caption(), u"نام کالا");
  // Zero has to be taken as a real width and not be mistaken for a value that was left out.
  EXPECT_EQ(lv->Columns()->Items(1)->Width(), 0);
  EXPECT_EQ(lv->Columns()->Items(2)->Alignment(), taRightJustify);
  EXPECT_EQ(lv->ViewStyle(), vsReport);
  EXPECT_TRUE(lv->RowSelect());
  EXPECT_EQ(lv->SortType(), stText);
  EXPECT_TRUE(lv->UseRightToLeftAlignment());  // from the form
  auto* tv = dynamic_cast<TTreeView*>(f->FindComponent(u"tvPages"));
  ASSERT_NE(tv, nullptr);
  EXPECT_EQ(tv->BorderStyle(), bsNone);
  EXPECT_EQ(tv->Indent(), 15);
  EXPECT_FALSE(tv->ShowRoot());
  String out = WriteComponentToText(f.get());
  // The zero width must be written too, or the hidden column would come back visible with the
  // default width.
  EXPECT_NE(out.find(u"Width = 0"), String::npos);
  EXPECT_NE(out.find(u"ViewStyle = vsReport"), String::npos);
  EXPECT_NE(out.find(u"ShowRoot = False"), String::npos);
}
