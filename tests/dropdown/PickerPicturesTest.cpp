// Pictures of the detail list's popup (pictures, captions and notes), the image picker's popup
// and its closed face, compared with their references within a small tolerance.
#include <gtest/gtest.h>

#include <memory>

#include "dropdown/kinds/ColorPickerDropDown.h"
#include "platform/ui/standard/StandardControls.h"
#include "dropdown/kinds/DetailDropDown.h"
#include "dropdown/kinds/ImagePickerDropDown.h"
#include "platform/ui/controls/Forms.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/UserInput.h"

namespace picker_picture_tests {

std::unique_ptr<TBitmap> Swatch(Integer W, Integer H, TColor Color, TColor Border) {
  auto b = std::make_unique<TBitmap>(W, H);
  TCanvas* c = b->Canvas();
  c->Brush()->SetColor(Color);
  c->Pen()->SetColor(Border);
  c->Rectangle(0, 0, W, H);
  return b;
}

struct Shown {
  std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
  std::unique_ptr<TCustomImageList> Images = std::make_unique<TCustomImageList>(16, 16);
  Shown() {
    Form->SetBounds(100, 100, 360, 300);
    Form->SetColor(clWhite);
    for (TColor c : {TColor(0x3050E0), TColor(0x40A040), TColor(0xC08030)})
      Images->Add(Swatch(16, 16, c, clBlack).get(), nullptr);
    TestInput::ShowAndActivate(Form.get());
  }
  // The control as its form paints it, frame included, with a margin of 4.
  std::unique_ptr<TBitmap> OnForm(TControl* Control) {
    TestInput::Pump();
    auto out = std::make_unique<TBitmap>(Control->Width() + 8, Control->Height() + 8);
    Form->PaintTo(out->Canvas(), 4 - Control->Left(), 4 - Control->Top());
    return out;
  }
  static std::unique_ptr<TBitmap> Picture(TWinControl* Control) {
    TestInput::Pump();
    auto out = std::make_unique<TBitmap>(Control->Width(), Control->Height());
    Control->PaintTo(out->Canvas(), 0, 0);
    return out;
  }
};

TEST(PickerPictures, OpenDetailList) {
  Shown s;
  auto* edit = new TAdvDetailDropDown(s.Form.get());
  edit->SetParent(s.Form.get());
  edit->SetBounds(10, 10, 240, 22);
  edit->SetImages(s.Images.get());
  edit->SetItemHeight(38);
  edit->CaptionFont()->SetName(u"Tahoma");
  edit->CaptionFont()->SetStyle(TFontStyles{fsBold});
  edit->NotesFont()->SetName(u"Tahoma");
  edit->NotesFont()->SetColor(clGray);
  const struct {
    const char16_t* Caption;
    const char16_t* Notes;
    Integer Image;
  } items[] = {
      {u"دفتر صد برگ", u"جلد <b>سخت</b>، خط‌دار", 0},
      {u"Pencil HB", u"Box of <i>twelve</i>", 1},
      {u"خودکار آبی", u"", 2},
      {u"پاک‌کن", u"نرم", -1},
  };
  for (const auto& i : items) {
    TDetailItem* d = edit->Items()->Add();
    d->SetCaption(i.Caption);
    d->Notes = i.Notes;
    d->SetImageIndex(i.Image);
  }
  // The last one shows a picture of its own.
  edit->Items()->Item(3)->Image()->SetGraphic(Swatch(20, 12, TColor(0xE0E0FF), clRed).get());
  edit->SetDropDownHeight(180);
  edit->SetItemIndex(1);
  edit->SetFocus();
  edit->ShowDropDown();
  ASSERT_TRUE(edit->DroppedDown());
  auto out = Shown::Picture(edit->DropDownForm());
  edit->HideDropDown(true);
  edit->SetImages(nullptr);
  EXPECT_TRUE(GoldenImage::Matches(out.get(), "dropdown", "detail-list-open.png"));
}

// Notes with an explicit line break show both lines in the item (they are drawn without
// wrapping): the notes' red ink reaches over two lines.
TEST(PickerPictures, DetailNotesKeepTheirSecondLine) {
  for (const char16_t* notes : {u"first line<BR>second line", u"سطر اول\r\nسطر دوم"}) {
    Shown s;
    auto* edit = new TAdvDetailDropDown(s.Form.get());
    edit->SetParent(s.Form.get());
    edit->SetBounds(10, 10, 240, 22);
    edit->SetItemHeight(60);
    edit->NotesFont()->SetName(u"Tahoma");
    edit->NotesFont()->SetColor(clRed);
    TDetailItem* d = edit->Items()->Add();
    d->SetCaption(u"Caption");
    d->Notes = notes;
    edit->SetDropDownHeight(120);
    edit->SetFocus();
    edit->ShowDropDown();
    ASSERT_TRUE(edit->DroppedDown());
    auto out = Shown::Picture(edit->DropDownForm());
    edit->HideDropDown(true);
    TBitmap probe;
    probe.Canvas()->Font()->Assign(edit->NotesFont());
    const Integer lineH = probe.Canvas()->TextHeight(u"gh");
    Integer top = -1, bottom = -1;
    for (Integer y = 0; y < out->Height(); ++y)
      for (Integer x = 0; x < out->Width(); ++x)
        if (const TColor c = out->Canvas()->Pixels(x, y); GetRValue(c) > 150 && GetGValue(c) < 110 && GetBValue(c) < 110) {
          if (top < 0) top = y;
          bottom = y;
        }
    ASSERT_GE(top, 0);
    EXPECT_GT(bottom - top, lineH) << UTF8Encode(notes);
  }
}

struct ImagePickerShown : Shown {
  TAdvImagePickerDropDown* Edit = nullptr;
  ImagePickerShown() {
    Edit = new TAdvImagePickerDropDown(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 10, 90, 26);
    Edit->SetImages(Images.get());
    Edit->AddImagesFromImageList();
    const char16_t* names[] = {u"قرمز", u"سبز", u"آبی"};
    for (Integer i = 0; i < 3; ++i) Edit->Items()->Item(i)->SetCaption(names[i]);
    TImageItem* own = Edit->Items()->Add();
    own->SetCaption(u"Swatch");
    own->Image()->SetGraphic(Swatch(24, 14, TColor(0x80E0FF), clMaroon).get());
  }
  ~ImagePickerShown() { Edit->SetImages(nullptr); }
};

TEST(PickerPictures, OpenImagePicker) {
  ImagePickerShown s;
  s.Edit->SetItemIndex(2);
  s.Edit->SetFocus();
  s.Edit->ShowDropDown();
  ASSERT_TRUE(s.Edit->DroppedDown());
  auto out = Shown::Picture(s.Edit->DropDownForm());
  s.Edit->HideDropDown(true);
  EXPECT_TRUE(GoldenImage::Matches(out.get(), "dropdown", "image-picker-open.png"));
}

// Where the image list's pictures stand in their cells: a cell is as large as the largest
// picture and caption, and a smaller picture without a caption stands where the layout puts it,
// centred across the picture's side.
TEST(PickerPictures, ImagePickerPlacesSmallPicturesByTheLayout) {
  struct Case {
    TItemLayout Layout;
    bool CentredX, CentredY;  // else at the cell's inner left / top
  };
  const Case cases[] = {
      {ilCaptionRight, false, true},
      {ilCaptionLeft, false, true},
      {ilCaptionTop, true, true},
      {ilCaptionBottom, true, true},
  };
  for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "layout " << int(c.Layout)
                                      << (mode == bdRightToLeft ? ", right to left" : ""));
      Shown s;
      s.Form->SetBiDiMode(mode);
      auto* edit = new TAdvImagePickerDropDown(s.Form.get());
      edit->SetParent(s.Form.get());
      edit->SetBounds(10, 10, 90, 26);
      edit->SetLayout(c.Layout);
      TImageItem* small = edit->Items()->Add();
      small->Image()->SetGraphic(Swatch(10, 10, clRed, clRed).get());
      TImageItem* large = edit->Items()->Add();
      large->SetCaption(u"سیب درختی");
      large->Image()->SetGraphic(Swatch(30, 30, clBlue, clBlue).get());
      edit->SetFocus();
      edit->ShowDropDown();
      ASSERT_TRUE(edit->DroppedDown());
      TCustomItemSelector* panel = edit->ItemSelector()->SelectorPanel();
      auto out = Shown::Picture(panel);
      const TRect cell = panel->GetItemRect(0);
      edit->HideDropDown(true);
      Integer left = -1, top = -1;
      for (Integer y = cell.Top; y < cell.Bottom && top < 0; ++y)
        for (Integer x = cell.Left; x < cell.Right; ++x)
          if (out->Canvas()->Pixels(x, y) == clRed) {
            left = x;
            top = y;
            break;
          }
      ASSERT_GE(top, 0) << "no picture in the first cell";
      const TRect p(cell.Left + 4, cell.Top + 4, cell.Right - 4, cell.Bottom - 4);
      EXPECT_EQ(left, c.CentredX ? p.Left + (p.Width() - 10) / 2 : p.Left);
      EXPECT_EQ(top, c.CentredY ? p.Top + (p.Height() - 10) / 2 : p.Top);
    }
}

TEST(PickerPictures, ClosedImagePickerShowsThePicture) {
  ImagePickerShown s;
  s.Edit->SetItemIndex(3);
  auto out = s.OnForm(s.Edit);
  EXPECT_TRUE(GoldenImage::Matches(out.get(), "dropdown", "image-picker-closed.png"));
  s.Edit->SetItemIndex(1);
  out = s.OnForm(s.Edit);
  EXPECT_TRUE(GoldenImage::Matches(out.get(), "dropdown", "image-picker-closed-list-image.png"));
}

}  // namespace picker_picture_tests

namespace picker_picture_tests {

TEST(PickerPictures, ClosedColourPickerOnItsForm) {
  Shown s;
  auto* picker = new TAdvColorPickerDropDown(s.Form.get());
  picker->SetParent(s.Form.get());
  picker->SetBounds(10, 10, 180, 22);
  picker->AddDefaultColors();
  picker->SetSelectedColor(clRed);
  auto out = s.OnForm(picker);
  EXPECT_TRUE(GoldenImage::Matches(out.get(), "dropdown", "color-picker-closed-on-form.png"));
}

// The closed colour picker keeps the height it is given; its colour box lies four pixels in from
// the value's area (which starts one pixel in) and is centred in the editor's height. Focused,
// only the text's own extent is highlighted; without a colour nothing is drawn.
TEST(PickerPictures, ClosedColourPickerPlacesItsBoxAndHighlight) {
  struct Case {
    const char* Name;
    TColor Colour;
    bool Focused;
    bool Box;
  };
  const Case cases[] = {
      {"red", clRed, false, true},
      {"red focused", clRed, true, true},
      {"none focused", clNone, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Shown s;
    auto* picker = new TAdvColorPickerDropDown(s.Form.get());
    picker->SetParent(s.Form.get());
    picker->SetBounds(10, 10, 120, 24);
    picker->AddDefaultColors();
    picker->SetSelectedColor(c.Colour);
    auto* other = new TEdit(s.Form.get());
    other->SetParent(s.Form.get());
    other->SetBounds(10, 60, 80, 22);
    if (c.Focused) picker->SetFocus();
    else other->SetFocus();
    TestInput::Pump();
    ASSERT_EQ(picker->Focused(), c.Focused);
    EXPECT_EQ(picker->Height(), 24);
    auto out = Shown::Picture(picker);
    TCanvas* pc = out->Canvas();
    const Integer top = (24 - picker->ColorBoxHeight) / 2 + 1;
    if (c.Box) {
      EXPECT_EQ(pc->Pixels(5, top), clBlack);
      EXPECT_NE(pc->Pixels(4, top), clBlack);
      EXPECT_NE(pc->Pixels(5, top - 1), clBlack);
      EXPECT_EQ(pc->Pixels(5 + picker->ColorBoxWidth / 2, top + picker->ColorBoxHeight / 2), clRed);
    }
    // Between the value area's edge and the box, and far right of the text: never highlighted.
    EXPECT_NE(pc->Pixels(3, 12), ColorToRGB(clHighlight));
    EXPECT_NE(pc->Pixels(picker->Width() - picker->DropDownButtonWidth() - 6, 12), ColorToRGB(clHighlight));
    // Behind the text's start: highlighted exactly when focused with a colour.
    bool lit = false;
    for (Integer x = 5 + picker->ColorBoxWidth + 4; x < 5 + picker->ColorBoxWidth + 10; ++x)
      lit = lit || pc->Pixels(x, top) == ColorToRGB(clHighlight);
    EXPECT_EQ(lit, c.Focused && c.Box);
  }
}

}  // namespace picker_picture_tests
