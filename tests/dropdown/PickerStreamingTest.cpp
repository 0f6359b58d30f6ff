// The pickers through a form description: the watch with its appearance and settings, the time
// picker, the colour picker with its colours as a collection, the detail list and the image
// picker with their items come back as written.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "dropdown/kinds/AnalogWatch.h"
#include "dropdown/kinds/ColorPickerDropDown.h"
#include "dropdown/kinds/DetailDropDown.h"
#include "dropdown/kinds/ImagePickerDropDown.h"
#include "dropdown/kinds/TimePickerDropDown.h"
#include "dropdown/parts/ItemAppearance.h"
#include "platform/classes/FormText.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/controls/Forms.h"
#include "tests/dropdown/FormRoundTrip.h"
#include "tests/support/UserInput.h"

namespace picker_streaming_tests {

// The style is set first and single looks are changed after it, so the text has to carry both: the
// style's name and the values that differ from it. If reading applied the style over the single
// values, the border width 7 or the hour pointer colour would be lost and the checks below would
// fail.
TEST(PickerStreaming, TheWatchComesBackWithItsLooks) {
  RoundTrip<TAdvWatch> t;
  t.Edit->SetBounds(10, 10, 120, 120);
  t.Edit->SetStyle(wsEmerald);
  t.Edit->Appearance()->SetBorderWidth(7);
  t.Edit->Appearance()->SetPointerStyle(psLineArrow);
  t.Edit->Appearance()->SetHourPointer(TColor(0x123456));
  t.Edit->Appearance()->HourFont()->SetSize(13);
  t.Edit->Appearance()->AMPMColor = TColor(0x00FF00);
  t.Edit->Settings()->SetTimeOffset(90);
  t.Edit->Settings()->SetSecond(false);
  t.Edit->SetAnimationFactor(4);
  t.Edit->SetShowNumbers(false);
  // Times are fractions of a day, so 0.75 is 18:00. The value is exact in binary, which is why it
  // can be compared without a wider tolerance.
  t.Edit->SetTime(0.75);
  TAdvWatch* b = t.Read();
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(t.Has(u"Style = wsEmerald")) << ToUtf8(t.Text);
  EXPECT_EQ(b->Style(), wsEmerald);
  EXPECT_EQ(b->Appearance()->BorderWidth(), 7);
  EXPECT_EQ(b->Appearance()->PointerStyle(), psLineArrow);
  EXPECT_EQ(b->Appearance()->HourPointer(), TColor(0x123456));
  EXPECT_EQ(b->Appearance()->HourFont()->Size(), 13);
  EXPECT_EQ(b->Appearance()->AMPMColor, TColor(0x00FF00));
  // The background is not set by hand here, so it is compared with the source watch rather than
  // with a literal.
  EXPECT_EQ(b->Appearance()->BackgroundColor(), t.Edit->Appearance()->BackgroundColor()) << "the design's colours";
  EXPECT_EQ(b->Settings()->TimeOffset(), 90);
  EXPECT_FALSE(b->Settings()->Second());
  EXPECT_EQ(b->AnimationFactor(), 4);
  EXPECT_FALSE(b->ShowNumbers());
  EXPECT_DOUBLE_EQ(b->Time(), 0.75);
}

TEST(PickerStreaming, TheTimePickerComesBackWithItsWatch) {
  RoundTrip<TAdvTimePickerDropDown> t;
  t.Edit->SetShowSeconds(false);
  // 14:35 is 875 of 1440 minutes, about 0.6076 of a day, which has no exact binary form. The read
  // time is therefore compared within 1e-9 of a day, roughly a tenth of a millisecond.
  t.Edit->SetTime(EncodeTime(14, 35, 0, 0));
  t.Edit->SetShowTimePicker(true);
  t.Edit->ShowWatchAMPM = false;
  t.Edit->Animation = false;
  t.Edit->AnimationFactor = 3;
  t.Edit->WatchAppearance()->SetShape(wsRoundRect);
  t.Edit->WatchAppearance()->SetMinuteColor(clRed);
  // A negative offset, so that the sign has to survive the text as well as the number.
  t.Edit->WatchSettings()->SetTimeOffset(-30);
  t.Edit->SetDropDownButtonHint(u"ساعت");
  TAdvTimePickerDropDown* b = t.Read();
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(t.Has(u"ShowSeconds = False")) << ToUtf8(t.Text);
  EXPECT_FALSE(b->ShowSeconds());
  EXPECT_NEAR(b->Time(), EncodeTime(14, 35, 0, 0), 1e-9);
  // The text is not set by the test; it follows from the time together with the seconds being
  // switched off.
  EXPECT_EQ(b->GetText(), u"14:35");
  EXPECT_TRUE(b->ShowTimePicker());
  EXPECT_FALSE(b->ShowWatchAMPM);
  EXPECT_FALSE(b->Animation);
  EXPECT_EQ(b->AnimationFactor, 3);
  EXPECT_EQ(b->WatchAppearance()->Shape(), wsRoundRect);
  EXPECT_EQ(b->WatchAppearance()->MinuteColor(), clRed);
  EXPECT_EQ(b->WatchSettings()->TimeOffset(), -30);
  EXPECT_EQ(b->DropDownButtonHint(), u"ساعت");
}

TEST(PickerStreaming, TheColourPickerComesBackWithItsColours) {
  RoundTrip<TAdvColorPickerDropDown> t;
  t.Edit->AddDefaultColors();
  // The added colour lands behind the sixteen defaults, at index 16, which makes the count of 17
  // expected below. Its caption and hint are not ASCII, so the text's encoding of strings is
  // exercised too.
  t.Edit->Colors()->Add(u"فیروزه‌ای", TColor(0xD0E040))->Hint = u"رنگ سنگ";
  // Has to follow the Add above, since index 16 does not exist with the defaults alone.
  t.Edit->SetItemIndex(16);
  t.Edit->SetColorValueText(cvtHTML);
  t.Edit->SetShowText(false);
  t.Edit->Columns = 2;
  t.Edit->ColorBoxWidth = 20;
  t.Edit->Layout = ilCaptionLeft;
  t.Edit->ItemAppearance()->ColorHotText = clMaroon;
  TAdvColorPickerDropDown* b = t.Read();
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(t.Has(u"Colors = <")) << ToUtf8(t.Text);
  ASSERT_EQ(b->Colors()->Count(), 17);
  EXPECT_EQ(b->Colors()->Item(9)->Caption(), u"Red");
  EXPECT_EQ(b->Colors()->Item(9)->Color(), clRed);
  EXPECT_EQ(b->Colors()->Item(16)->Caption(), u"فیروزه‌ای");
  EXPECT_EQ(b->Colors()->Item(16)->Hint, u"رنگ سنگ");
  EXPECT_EQ(b->ItemIndex(), 16);
  // The colour was never selected directly: it is reached through the read item index, so the
  // collection and the index must both have arrived.
  EXPECT_EQ(b->SelectedColor(), TColor(0xD0E040));
  EXPECT_EQ(b->ColorValueText(), cvtHTML);
  EXPECT_FALSE(b->ShowText());
  EXPECT_EQ(b->Columns, 2);
  EXPECT_EQ(b->ColorBoxWidth, 20);
  EXPECT_EQ(b->Layout, ilCaptionLeft);
  EXPECT_EQ(b->ItemAppearance()->ColorHotText, clMaroon);
  EXPECT_FALSE(b->EditorEnabled());
}

TEST(PickerStreaming, TheColourPickerKeepsItsSelectionStyle) {
  RoundTrip<TAdvColorPickerDropDown> t;
  // No colours are added on the writing side, so a count other than zero after reading could only
  // come from the reading picker itself.
  t.Edit->SetColorSelectionStyle(csColorCube);
  TAdvColorPickerDropDown* b = t.Read();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->ColorSelectionStyle(), csColorCube);
  EXPECT_EQ(b->Colors()->Count(), 0) << "a picker read from a form gets no default colours";
}

TEST(PickerStreaming, TheDetailListComesBackWithItsItems) {
  RoundTrip<TAdvDetailDropDown> t;
  TDetailItem* i = t.Edit->Items()->Add();
  i->SetCaption(u"خودکار");
  // The notes carry markup and have to come back with their tags as plain characters, not
  // interpreted or stripped.
  i->Notes = u"<b>آبی</b> و مشکی";
  i->SetImageIndex(1);
  TBitmap square(8, 8);
  square.Canvas()->Brush()->SetColor(clRed);
  // FillRect leaves out the right and bottom edges, so a rectangle to 8, 8 covers the whole 8 by 8
  // bitmap.
  square.Canvas()->FillRect(TRect(0, 0, 8, 8));
  t.Edit->Items()->Add()->SetCaption(u"مداد");
  // The first item refers to a picture by index and the second holds one of its own, so both ways
  // of giving a picture pass through the text.
  t.Edit->Items()->Item(1)->Image()->SetGraphic(&square);
  t.Edit->SetItemIndex(1);
  t.Edit->SetItemHeight(40);
  t.Edit->SetLayout(ilCaptionTop);
  t.Edit->CaptionFont()->SetSize(11);
  t.Edit->NotesFont()->SetColor(clGray);
  TAdvDetailDropDown* b = t.Read();
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(t.Has(u"Items = <")) << ToUtf8(t.Text);
  ASSERT_EQ(b->Items()->Count(), 2);
  EXPECT_EQ(b->Items()->Item(0)->Caption(), u"خودکار");
  EXPECT_EQ(b->Items()->Item(0)->Notes, u"<b>آبی</b> و مشکی");
  EXPECT_EQ(b->Items()->Item(0)->ImageIndex(), 1);
  EXPECT_EQ(b->Items()->Item(1)->Image()->Width(), 8);
  EXPECT_EQ(b->ItemIndex(), 1);
  EXPECT_EQ(b->GetText(), u"مداد");
  EXPECT_EQ(b->ItemHeight(), 40);
  EXPECT_EQ(b->Layout(), ilCaptionTop);
  EXPECT_EQ(b->CaptionFont()->Size(), 11);
  EXPECT_EQ(b->NotesFont()->Color(), clGray);
}

TEST(PickerStreaming, TheImagePickerComesBackWithItsItems) {
  RoundTrip<TAdvImagePickerDropDown> t;
  // The sides differ, so a height of 6 after reading cannot be a width taken by mistake.
  TBitmap square(10, 6);
  square.Canvas()->Brush()->SetColor(clBlue);
  square.Canvas()->FillRect(TRect(0, 0, 10, 6));
  TImageItem* i = t.Edit->Items()->Add();
  i->SetCaption(u"آبی");
  i->Image()->SetGraphic(&square);
  i->Hint = u"مربع";
  // This item has only an image index. No image list is assigned, so the number 3 must be kept
  // without a list to check it against.
  t.Edit->Items()->Add()->SetImageIndex(3);
  t.Edit->SetItemIndex(1);
  t.Edit->SetColumns(3);
  t.Edit->SetLayout(ilCaptionBottom);
  TAdvImagePickerDropDown* b = t.Read();
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->Items()->Count(), 2);
  EXPECT_EQ(b->Items()->Item(0)->Caption(), u"آبی");
  EXPECT_EQ(b->Items()->Item(0)->Image()->Height(), 6);
  EXPECT_EQ(b->Items()->Item(0)->Hint, u"مربع");
  // Asked of the picker, not of an item: item 1 is selected, and its image index is 3.
  EXPECT_EQ(b->ImageIndex(), 3);
  EXPECT_EQ(b->Columns(), 3);
  EXPECT_EQ(b->Layout(), ilCaptionBottom);
  EXPECT_FALSE(b->EditorEnabled());
}

// The pickers' drawing events come from a form description by name: the colour list's cells and
// the closed colour face, the image list's cells and the closed image face are then drawn by
// the form's handlers, and the description written back names them.
class TPickerDrawForm : public TForm {
  TESSOR_CLASS(TPickerDrawForm, TForm)
 public:
  explicit TPickerDrawForm(TComponent* AOwner) : TForm(AOwner) {}
  // Cell indices in the order they were drawn. A repaint appends the same index again, so the test
  // searches for an index and does not compare the whole list.
  std::vector<Integer> ColourCells, ImageCells;
  Integer ColourFaces = 0, ImageFaces = 0;
  // A plain RGB value rather than a system colour, so a pixel read back can be compared with it
  // directly.
  static constexpr TColor Ink = TColor(0x30C060);
  static void Fill(TCanvas* Canvas, TRect R) {
    // The style is set along with the colour so that the fill does not depend on how the brush was
    // left by earlier drawing.
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(Ink);
    Canvas->FillRect(R);
  }
  void DrawColour(TObject*, TCanvas* Canvas, TRect R, Integer Index) {
    ColourCells.push_back(Index);
    Fill(Canvas, R);
  }
  void DrawColourFace(TObject*, TCanvas* Canvas, TRect R) {
    ++ColourFaces;
    Fill(Canvas, R);
  }
  void DrawImage(TObject*, TCanvas* Canvas, TRect R, Integer Index) {
    ImageCells.push_back(Index);
    Fill(Canvas, R);
  }
  void DrawImageFace(TObject*, TCanvas* Canvas, TRect R) {
    ++ImageFaces;
    Fill(Canvas, R);
  }
};
TESSOR_IMPLEMENT_CLASS(TPickerDrawForm, TForm)

TEST(PickerStreaming, DrawingEventsComeFromTheDescriptionAndDraw) {
  // The handlers are registered under the names used in the description, and before it is read,
  // because the reader has only those names to find the methods by.
  RegisterClassProps<TPickerDrawForm>([](TPropRegistrar<TPickerDrawForm>& r) {
    r.Method(u"DrawColour", &TPickerDrawForm::DrawColour);
    r.Method(u"DrawColourFace", &TPickerDrawForm::DrawColourFace);
    r.Method(u"DrawImage", &TPickerDrawForm::DrawImage);
    r.Method(u"DrawImageFace", &TPickerDrawForm::DrawImageFace);
  });
  std::unique_ptr<TPickerDrawForm> f(new TPickerDrawForm(nullptr));
  f->ReadFormText(
      uR"(object PickerDrawForm: TPickerDrawForm
  Left = 100
  Top = 100
  Width = 400
  Height = 300
  Caption = 'x'
  object Colours: TAdvColorPickerDropDown
    Left = 20
    Top = 20
    Width = 150
    Height = 24
    OnDrawSelectedColor = DrawColourFace
    OnDrawColor = DrawColour
  end
  object Pictures: TAdvImagePickerDropDown
    Left = 20
    Top = 60
    Width = 150
    Height = 24
    OnDrawSelectedImage = DrawImageFace
    OnDrawItem = DrawImage
  end
end
)");
  // The cast gives null both for a missing component and for one of another class, so the
  // assertions below cover either case.
  auto* colours = dynamic_cast<TAdvColorPickerDropDown*>(f->FindComponent(u"Colours"));
  auto* pictures = dynamic_cast<TAdvImagePickerDropDown*>(f->FindComponent(u"Pictures"));
  ASSERT_NE(colours, nullptr);
  ASSERT_NE(pictures, nullptr);
  // The description holds no colours or items, so they are added here, before the form is shown;
  // the selected indices 3 and 1 need them to exist.
  colours->AddDefaultColors();
  colours->SetItemIndex(3);
  for (Integer i = 0; i < 3; ++i) pictures->Items()->Add()->SetCaption(u"تصویر");
  pictures->SetItemIndex(1);
  TestInput::ShowAndActivate(f.get());
  TestInput::Pump();
  // The number of repaints is up to the platform, so the test asks only that the closed faces were
  // drawn at least once.
  EXPECT_GT(f->ColourFaces, 0);
  EXPECT_GT(f->ImageFaces, 0);

  struct Case {
    TAdvCustomDropDown* Picker;
    TAdvCustomItemSelector* List;
    // A pointer to the form's vector, not a copy, because the indices are recorded only once the
    // popup is drawn.
    const std::vector<Integer>* Cells;
  };
  for (const Case& c :
       {Case{colours, nullptr, &f->ColourCells}, Case{pictures, pictures->ItemSelector(), &f->ImageCells}}) {
    SCOPED_TRACE(ToUtf8(c.Picker->Name()));
    c.Picker->SetFocus();
    c.Picker->ShowDropDown();
    ASSERT_TRUE(c.Picker->DroppedDown());
    // The colour picker's list is taken from its popup control, so it is looked up after the popup
    // is open; the image picker hands its selector over directly.
    TAdvCustomItemSelector* list = c.List ? c.List : dynamic_cast<TAdvCustomItemSelector*>(c.Picker->Control());
    ASSERT_NE(list, nullptr);
    TCustomItemSelector* panel = list->SelectorPanel();
    TestInput::Pump();
    auto out = std::make_unique<TBitmap>(panel->Width(), panel->Height());
    // Painting into a bitmap runs the cell handlers and gives pixels that do not depend on what
    // covers the window on screen.
    panel->PaintTo(out->Canvas(), 0, 0);
    // Cell 0 is selected in neither picker, so this shows that the handler draws unselected cells
    // too.
    EXPECT_NE(std::find(c.Cells->begin(), c.Cells->end(), 0), c.Cells->end());
    const TRect cell = panel->GetItemRect(0);
    // The centre is sampled to stay clear of a frame at the cell's edge.
    EXPECT_EQ(out->Canvas()->Pixels((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2), TPickerDrawForm::Ink);
    c.Picker->HideDropDown(true);
  }
  // Writing goes the other way: the bound methods must be turned back into their registered names.
  const String text = WriteComponentToText(f.get());
  for (const char16_t* line : {u"OnDrawSelectedColor = DrawColourFace", u"OnDrawColor = DrawColour",
                               u"OnDrawSelectedImage = DrawImageFace", u"OnDrawItem = DrawImage"})
    EXPECT_NE(text.find(line), String::npos) << ToUtf8(line);
}

}  // namespace picker_streaming_tests
