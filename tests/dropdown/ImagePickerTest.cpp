// The image drop-down: items from pictures, an image list and a folder (whose subfolders and
// unreadable files add nothing), the index and the image index with their events, the list
// opened by keyboard and by click, picked with the mouse, the keys and by typing Persian
// captions, and Esc giving back the item.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "dropdown/kinds/ImagePickerDropDown.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/window/WindowFunctions.h"
#include "tests/support/TestSupport.h"
#include "tests/support/UserInput.h"

namespace image_picker_tests {

// A square of one colour.
std::unique_ptr<TBitmap> Square(Integer Size, TColor Color) {
  auto b = std::make_unique<TBitmap>(Size, Size);
  b->Canvas()->Brush()->SetColor(Color);
  b->Canvas()->FillRect(TRect(0, 0, Size, Size));
  return b;
}

// Holds a focused picker on a shown form, with four 16 x 16 images in red, green, blue and yellow
// at indices 0 to 3. The event handlers capture this, so the host has to stay where it was built;
// its unique_ptr members and its own destructor already keep it from being copied or moved.
struct PickerHost {
  std::unique_ptr<TForm> Form;
  std::unique_ptr<TCustomImageList> Images;
  TAdvImagePickerDropDown* Edit = nullptr;
  Integer Selects = 0, Changes = 0;
  PickerHost() {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(100, 100, 400, 300);
    Images = std::make_unique<TCustomImageList>(16, 16);
    // Each square is a temporary that dies at the end of this statement, so nothing may rely on
    // the bitmap afterwards.
    for (TColor c : {clRed, clGreen, clBlue, clYellow}) Images->Add(Square(16, c).get(), nullptr);
    Edit = new TAdvImagePickerDropDown(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(20, 20, 120, 26);
    Edit->SetImages(Images.get());
    Edit->OnSelect = [this](TObject*) { ++Selects; };
    Edit->OnChange = [this](TObject*) { ++Changes; };
    TestInput::ShowAndActivate(Form.get());
    Edit->SetFocus();
    TestInput::Pump();
  }
  // Members are destroyed in reverse order, so Images goes before Form, and Form owns the picker.
  // The picker therefore outlives its image list, and has to let go of it here while both still
  // exist.
  ~PickerHost() {
    if (Edit->DroppedDown()) Edit->HideDropDown(true);
    Edit->SetImages(nullptr);
  }
  // Item i shows image i, so the item index and the image index agree in the tests that use this.
  // Items 1 and 2 start with the same letter, which makes a typed search need its second letter to
  // reach item 2.
  void Captioned() {
    const char16_t* names[] = {u"قرمز", u"سبز", u"سیاه", u"آبی"};
    for (Integer i = 0; i < 4; ++i) {
      TImageItem* item = Edit->Items()->Add();
      item->SetImageIndex(i);
      item->SetCaption(names[i]);
    }
  }
  // Sends the key-down straight to the picker, past the message queue. No character message or
  // key-up follows, so a test that needs a typed letter sends it another way.
  void Key(Word Vk) { Edit->Perform(WM_KEYDOWN, Vk, 0); }
  // The drop-down form is asked for only once the picker reports itself dropped down.
  bool Open() const { return Edit->DroppedDown() && Edit->DropDownForm()->Visible(); }
};

// ---- Items

TEST(ImagePicker, TheImageListGivesOneItemPerImage) {
  PickerHost h;
  h.Edit->AddImagesFromImageList();
  ASSERT_EQ(h.Edit->Items()->Count(), 4);
  EXPECT_EQ(h.Edit->Items()->Item(3)->ImageIndex(), 3);
  EXPECT_EQ(h.Edit->Items()->Item(3)->Caption(), u"");
}

TEST(ImagePicker, AFolderGivesItsPicturesOnly) {
  const std::filesystem::path dir = TestSupport::OutputPath("dropdown/image-folder");
  // Pictures left by an earlier run would be counted as added, so the folder starts empty.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "sub.bmp");  // a folder the mask matches
  // The two pictures differ in size, 12 and 20, so the checks below can tell which file each item
  // was loaded from.
  Square(12, clRed)->SaveToFile(FromUtf8((dir / "red.bmp").string()));
  Square(20, clBlue)->SaveToFile(FromUtf8((dir / "آبی.bmp").string()));
  // The stream is a temporary, so the file is closed and written before the folder is read.
  std::ofstream(dir / "broken.bmp") << "not a picture";
  std::ofstream(dir / "notes.txt") << "not a picture either";
  PickerHost h;
  const Integer added = h.Edit->AddImagesFromFolder(FromUtf8((dir / "*.*").string()), true);
  EXPECT_EQ(added, 2);
  ASSERT_EQ(h.Edit->Items()->Count(), 2) << "no items for the folder, the broken file or the text";
  EXPECT_EQ(h.Edit->Items()->Item(0)->Caption(), u"red.bmp");
  EXPECT_EQ(h.Edit->Items()->Item(0)->Image()->Width(), 12);
  EXPECT_EQ(h.Edit->Items()->Item(1)->Caption(), u"آبی.bmp");
  EXPECT_EQ(h.Edit->Items()->Item(1)->Image()->Height(), 20);
  // Without captions, and a mask that matches nothing.
  EXPECT_EQ(h.Edit->AddImagesFromFolder(FromUtf8((dir / "red.bmp").string()), false), 1);
  // The new item lands at index 2, behind the two from the first call: adding from a folder
  // appends and does not replace.
  EXPECT_EQ(h.Edit->Items()->Item(2)->Caption(), u"");
  EXPECT_EQ(h.Edit->AddImagesFromFolder(FromUtf8((dir / "*.png").string()), true), 0);
  EXPECT_EQ(h.Edit->AddImagesFromFolder(FromUtf8((dir / "missing" / "*.*").string()), true), 0);
}

TEST(ImagePicker, TheIndexRaisesChangeThenSelect) {
  PickerHost h;
  h.Edit->AddImagesFromImageList();
  std::vector<char> order;
  // These handlers replace the host's counters, so Selects and Changes stay at 0 in this test.
  h.Edit->OnChange = [&](TObject*) { order.push_back('c'); };
  h.Edit->OnSelect = [&](TObject*) { order.push_back('s'); };
  h.Edit->SetItemIndex(2);
  EXPECT_EQ(order, (std::vector<char>{'c', 's'}));
  h.Edit->SetItemIndex(2);
  // The four items have indices 0 to 3, so 4 is the first index out of range.
  h.Edit->SetItemIndex(4);
  EXPECT_EQ(order.size(), 2u) << "the same index and one beyond the items raise nothing";
  EXPECT_EQ(h.Edit->ImageIndex(), 2);
  h.Edit->SetImageIndex(1);
  EXPECT_EQ(h.Edit->ItemIndex(), 1);
  h.Edit->SetImageIndex(9);
  EXPECT_EQ(h.Edit->ItemIndex(), -1);
  EXPECT_EQ(h.Edit->ImageIndex(), -1);
  // Three index changes raise two events each: to 2, to 1, and to -1 when image 9 is not found.
  // Clearing the index is thus reported like any other change.
  EXPECT_EQ(order.size(), 6u);
}

TEST(ImagePicker, SelectionStepsStopAtTheEnds) {
  PickerHost h;
  h.Edit->SelectNext();
  EXPECT_EQ(h.Edit->ItemIndex(), -1) << "nothing without items";
  h.Edit->AddImagesFromImageList();
  // With nothing selected, a step back lands on the first item instead of staying at -1.
  h.Edit->SelectPrevious();
  EXPECT_EQ(h.Edit->ItemIndex(), 0);
  h.Edit->SelectLast();
  h.Edit->SelectNext();
  EXPECT_EQ(h.Edit->ItemIndex(), 3);
  h.Edit->SelectFirst();
  h.Edit->SelectPrevious();
  EXPECT_EQ(h.Edit->ItemIndex(), 0);
}

// ---- The popup

TEST(ImagePicker, OpensByKeyboardAndKeysPick) {
  PickerHost h;
  h.Captioned();
  h.Edit->SetItemIndex(1);
  // Windows reports Alt+Down as WM_SYSKEYDOWN, not WM_KEYDOWN.
  h.Edit->Perform(WM_SYSKEYDOWN, VK_DOWN, 0);
  ASSERT_TRUE(h.Open());
  TAdvCustomItemSelector* list = h.Edit->ItemSelector();
  EXPECT_EQ(list->ItemCount(), 4);
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_GE(h.Edit->DropDownForm()->Width(), list->GetSelectorSize().X);
  // The key goes to the picker although the list is open, and the picker's index moves at once,
  // before Enter confirms it.
  h.Key(VK_DOWN);
  EXPECT_TRUE(h.Open());
  EXPECT_EQ(h.Edit->ItemIndex(), 2);
  h.Key(VK_RETURN);
  EXPECT_FALSE(h.Open());
  EXPECT_EQ(h.Edit->ItemIndex(), 2);
  EXPECT_EQ(h.Edit->ImageIndex(), 2);
}

TEST(ImagePicker, EscGivesBackTheItem) {
  PickerHost h;
  h.Captioned();
  h.Edit->SetItemIndex(1);
  h.Key(VK_F4);
  ASSERT_TRUE(h.Open());
  h.Key(VK_DOWN);
  h.Key(VK_DOWN);
  // Two steps down from item 1 have already changed the picker's own index, so Esc has to restore
  // the value from the opening.
  EXPECT_EQ(h.Edit->ItemIndex(), 3);
  h.Key(VK_ESCAPE);
  EXPECT_FALSE(h.Open());
  EXPECT_EQ(h.Edit->ItemIndex(), 1);
}

TEST(ImagePicker, AClickOpensTheListAndAClickPicks) {
  PickerHost h;
  h.Captioned();
  TestInput::ClickAt(h.Edit, TPoint(30, 10));
  TestInput::Pump();
  ASSERT_TRUE(h.Open());
  TCustomItemSelector* list = h.Edit->ItemSelector()->SelectorPanel();
  const TRect r = list->GetItemRect(3);
  // The image is 16 high and the cell adds 4 above and 4 below.
  EXPECT_GE(r.Height(), 16 + 8) << "the cell holds the picture";
  // Only the press is sent. The pick and the closing happen on button-down, without waiting for
  // the release.
  list->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.Left + 3, r.Top + 3));
  EXPECT_FALSE(h.Open());
  EXPECT_EQ(h.Edit->ItemIndex(), 3);
  EXPECT_EQ(h.Selects, 1);
}

TEST(ImagePicker, TypingFindsPersianCaptions) {
  PickerHost h;
  h.Captioned();
  // The clock stands still at 5000 until the test moves it, so a slow run cannot split the two
  // letters into separate searches.
  Cardinal now = 5000;
  SetTickSource([&] { return now; });
  // Declared after now, so it is destroyed first and the tick source is gone before the variable
  // it reads. The host's destructor then runs without the test clock.
  TScopeExit reset([] { SetTickSource(nullptr); });
  h.Key(VK_F4);
  ASSERT_TRUE(h.Open());
  TestInput::TypeText(u"سی");
  TestInput::Pump();
  EXPECT_EQ(h.Edit->ItemIndex(), 2);
  EXPECT_TRUE(h.Open());
  now += TAdvImagePickerDropDown::SearchPauseMs + 1;
  h.Edit->Perform(WM_CHAR, u'آ', 0);  // a new search after the pause
  EXPECT_EQ(h.Edit->ItemIndex(), 3);
  h.Key(VK_RETURN);
  EXPECT_FALSE(h.Open());
  EXPECT_EQ(h.Edit->ItemIndex(), 3);
}

TEST(ImagePicker, TheWheelStepsTheClosedPicker) {
  PickerHost h;
  h.Captioned();
  // The wheel distance is the signed high word. A notch of -120 steps forward, and from no
  // selection that gives item 0.
  h.Edit->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)), 0);
  EXPECT_EQ(h.Edit->ItemIndex(), 0);
  h.Edit->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)), 0);
  EXPECT_EQ(h.Edit->ItemIndex(), 1);
  h.Edit->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  EXPECT_EQ(h.Edit->ItemIndex(), 0);
}

}  // namespace image_picker_tests
