// The colour panels and the colour drop-down: cube cells and their hit tests, the spectrum
// picture and its swatches, the colour boxes' layout, hit tests and keys; colour texts in every
// format; the picker in its four selection styles opened by keyboard and by click, picked with
// the mouse, the keys and by typing (Persian captions), and Esc giving back the colour.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "dropdown/kinds/ColorPickerDropDown.h"
#include "platform/graphics/WebColorNames.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/window/WindowFunctions.h"
#include "tests/support/TestSupport.h"
#include "tests/support/UserInput.h"

namespace color_picker_tests {

// ---- The cube

TEST(ColorCube, CellsLieInThirteenRowsOfSevenToThirteen) {
  // Cell numbers start at 1. Cells in a row are 12 pixels apart (55 + 6 * 12 = 127 for cell 7) and
  // rows 10 apart. Each step from row 1 to row 2 starts half a cell further left, since the row is
  // one cell longer: cell 8 is at 49, 30.
  TAdvColorCubePanel cube(nullptr);
  EXPECT_EQ(cube.Cell(1).X, 55);
  EXPECT_EQ(cube.Cell(1).Y, 20);
  EXPECT_EQ(cube.Cell(1).Color, TColor(0x663300));
  EXPECT_EQ(cube.Cell(7).X, 127);
  EXPECT_EQ(cube.Cell(8).X, 49);
  EXPECT_EQ(cube.Cell(8).Y, 30);
  // The white cell is the middle one of row 7.
  EXPECT_EQ(cube.Cell(64).Color, TColor(0xFFFFFF));
  // Rows 1 to 6 hold 7 to 12 cells, 57 in all, so row 7 is cells 58 to 70 and its seventh is 64.
  // It starts at X 19, which gives 19 + 6 * 12 = 91, and lies at Y 20 + 6 * 10 = 80: the centre of
  // the 182 x 160 panel.
  EXPECT_EQ(cube.Cell(64).X, 91);
  EXPECT_EQ(cube.Cell(64).Y, 80);
  // The last row is again seven cells long, 121 to 127, so it starts at the same X as the first.
  EXPECT_EQ(cube.Cell(121).X, 55);
  EXPECT_EQ(cube.Cell(121).Y, 140);
  EXPECT_EQ(cube.Cell(127).Color, TColor(0x2100A5));
  EXPECT_EQ(cube.Width(), 182);
  EXPECT_EQ(cube.Height(), 160);
}

struct CubeHit {
  TPoint P;
  Integer Cell;
};

// The reach is a circle, not a square: 55, 27 is 7 below cell 1 and, from cell 8 at 49, 30, 6
// across and 3 down. A square of 6 pixels would give 8 there, but the true distance is about 6.7,
// so nothing is hit. 61, 20 is 6 away from both cell 1 and cell 2, and 62, 20 only reaches cell 2.
const CubeHit CubeHits[] = {
    {{55, 20}, 1},   {{61, 20}, 1},    // exactly 6 pixels away still hits, the lower number first
    {{55, 26}, 1},   {{55, 27}, -1},   // between the rows
    {{62, 20}, 2},   {{91, 80}, 64},   {{19, 80}, 58},  {{163, 80}, 70}, {{13, 80}, 58},
    {{12, 80}, -1},  {{0, 0}, -1},     {{127, 140}, 127}, {{181, 159}, -1},
};

TEST(ColorCube, HitTests) {
  TAdvColorCubePanel cube(nullptr);
  for (const CubeHit& h : CubeHits) EXPECT_EQ(cube.CellAtPoint(h.P), h.Cell) << h.P.X << "," << h.P.Y;
}

TEST(ColorCube, HintsNameTheThreeChannels) {
  // A TColor keeps red in its lowest byte, so 0x663300 reads as blue 0x66, green 0x33, red 0.
  EXPECT_EQ(TAdvColorCubePanel::CellHint(0x663300), u"Red: 0,  Green: 51,  Blue: 102");
}

TEST(ColorCube, SelectedColorFindsItsCell) {
  TAdvColorCubePanel cube(nullptr);
  cube.SetSelectedColor(0xFFFFFF);
  EXPECT_EQ(cube.SelectedIndex(), 64);
  // A colour that no cell has clears the index, but the panel still keeps the colour itself.
  cube.SetSelectedColor(0x123456);
  EXPECT_EQ(cube.SelectedIndex(), -1);
  EXPECT_EQ(cube.SelectedColor(), TColor(0x123456));
}

// ---- The spectrum

struct SpectrumPoint {
  Integer X, Y;
  TColor Color;
};

// The picture is 128 pixels wide for the full 360 degrees of hue, about 2.8 degrees a column.
// Column 21 is at 59.06 degrees, just short of yellow, so green is 59.06 / 60 * 255 = 251 (0xFB)
// beside a full red. Downwards, row 64 has the pure hue and row 32 is half white, hence 0x80 in
// the two other channels.
const SpectrumPoint SpectrumPoints[] = {
    {0, 0, 0xFFFFFF},    {70, 0, 0xFFFFFF},  {0, 64, 0x0000FF},   // white on top, red in the middle
    {0, 127, 0x000000},  {64, 127, 0x000000},                      // black at the bottom
    {64, 64, 0xFFFF00},                                           // cyan half way across
    {21, 64, 0x00FBFF}, {43, 64, 0x04FF00}, {85, 64, 0xFF0400}, {107, 64, 0xFB00FF},
    {0, 32, 0x8080FF},                                            // half way from white to red
};

TEST(ColorSpectrum, PictureRunsThroughTheHuesFromWhiteToBlack) {
  for (const SpectrumPoint& p : SpectrumPoints)
    EXPECT_EQ(SpectrumColorAt(p.X, p.Y), p.Color) << p.X << "," << p.Y << " " << std::hex << SpectrumColorAt(p.X, p.Y);
}

TEST(ColorSpectrum, LaysOutThePictureAndTheSwatches) {
  TAdvColorSpectrumPanel panel(nullptr);
  EXPECT_EQ(panel.Width(), 150);
  EXPECT_EQ(panel.Height(), 174);
  // The picture is 128 x 128. The two swatches start 8 pixels below it (138 + 8 = 146), are 63 x
  // 20 each with 4 pixels between them, and leave 8 pixels under them to the height of 174.
  EXPECT_EQ(panel.SpectrumRect(), TRect(11, 10, 139, 138));
  EXPECT_EQ(panel.SelectedRect(), TRect(10, 146, 73, 166));
  EXPECT_EQ(panel.HotRect(), TRect(77, 146, 140, 166));
  EXPECT_EQ(panel.SelectedColor(), clWhite);
}

TEST(ColorSpectrum, TheEyedropperIsInTheCursorTable) {
  EXPECT_EQ(EyedropperCursor(), crEyedropper);
  // Comparing the handles shows that the table holds a picture of its own under this number, which
  // the number alone would not prove.
  EXPECT_NE(Screen->Cursors(crEyedropper), Screen->Cursors(crDefault));
}

// ---- The colour boxes

TEST(ColorBoxes, ThePaletteIsSixRowsOfTenWithAGapAfterTheFirst) {
  TCustomColorSelector boxes(nullptr);
  boxes.LoadDiscretePalette();
  boxes.UpdateLayout();
  EXPECT_EQ(boxes.Width(), 165);
  EXPECT_EQ(boxes.Height(), 84);
  // Boxes are 12 pixels square and 16 apart across, so the tenth starts at 4 + 9 * 16 = 148. Below
  // the 4-pixel gap the rows touch: they start at 20, 32, 44, 56 and 68.
  EXPECT_EQ(boxes.Items()[0].Rect, TRect(4, 4, 16, 16));
  EXPECT_EQ(boxes.Items()[9].Rect, TRect(148, 4, 160, 16));
  EXPECT_EQ(boxes.Items()[10].Rect, TRect(4, 20, 16, 32));
  EXPECT_EQ(boxes.Items()[20].Rect, TRect(4, 32, 16, 44));
  EXPECT_EQ(boxes.Items()[59].Rect, TRect(148, 68, 160, 80));
}

struct BoxHit {
  TPoint P;
  Integer Box;
};

// A box's right and bottom edges do not belong to it: 15, 15 hits box 0 but 16, 4 falls between
// the columns. That also settles the touching rows, where Y 32 is the bottom edge of box 10 and
// the first line of box 20.
const BoxHit BoxHits[] = {
    {{4, 4}, 0},   {{15, 15}, 0}, {{16, 4}, -1}, {{20, 4}, 1},  {{4, 17}, -1},  // the gap under row 1
    {{4, 20}, 10}, {{4, 32}, 20}, {{159, 79}, 59}, {{160, 79}, -1}, {{3, 4}, -1},
};

TEST(ColorBoxes, HitTests) {
  TCustomColorSelector boxes(nullptr);
  boxes.LoadDiscretePalette();
  boxes.UpdateLayout();
  for (const BoxHit& h : BoxHits) EXPECT_EQ(boxes.ItemAtPos(h.P), h.Box) << h.P.X << "," << h.P.Y;
}

TEST(ColorBoxes, WithoutBoxesTheSelectorIsSmallAndKeysSelectNothing) {
  TCustomColorSelector boxes(nullptr);
  boxes.UpdateLayout();
  EXPECT_EQ(boxes.Width(), 100);
  EXPECT_EQ(boxes.Height(), 50);
  // With no boxes, even End must not turn the count into an index; the selection stays at -1.
  boxes.HandleKey(VK_DOWN, false, true);
  boxes.HandleKey(VK_END, false, true);
  EXPECT_EQ(boxes.ItemIndex(), -1);
}

TEST(ColorBoxes, UpAndDownMoveByARowWhenOpen) {
  TCustomColorSelector boxes(nullptr);
  boxes.LoadDiscretePalette();
  boxes.UpdateLayout();
  boxes.SetItemIndex(0);
  // The two flags of HandleKey say whether the picker is editable and whether its popup is open.
  // Up in the top row has no row to go to and leaves the index alone instead of wrapping or going
  // below 0.
  boxes.HandleKey(VK_UP, false, true);
  EXPECT_EQ(boxes.ItemIndex(), 0);
  boxes.HandleKey(VK_DOWN, false, true);
  EXPECT_EQ(boxes.ItemIndex(), 10);
  boxes.HandleKey(VK_DOWN, false, false);  // closed: the next box
  EXPECT_EQ(boxes.ItemIndex(), 11);
  boxes.HandleKey(VK_END, false, true);
  EXPECT_EQ(boxes.ItemIndex(), 59);
  boxes.HandleKey(VK_LEFT, true, false);  // closed and editable: Left stays in the text
  EXPECT_EQ(boxes.ItemIndex(), 59);
}

TEST(ColorBoxes, SelectedColorFindsItsBox) {
  TCustomColorSelector boxes(nullptr);
  boxes.LoadDiscretePalette();
  boxes.UpdateLayout();
  // Several boxes can share a colour, so picking by colour may land on another box than the one
  // clicked.
  boxes.SetSelectedColor(0x7F7F7F);
  EXPECT_EQ(boxes.ItemIndex(), 11);  // the first box of that colour
  boxes.SetSelectedColor(clNone);
  EXPECT_EQ(boxes.ItemIndex(), -1);
}

// ---- Colour texts

struct ColorText {
  TColor Color;
  TColorValueText Format;
  const char16_t* Text;
};

// The hex format writes the TColor as it is stored, blue first, while the HTML format puts red
// first: clRed is 0000FF in one and #FF0000 in the other. A system colour such as clBtnFace keeps
// its raw number in hex but is resolved to real channels for HTML, so that row depends on the
// system's button colour. A colour without a web name falls back to the HTML text.
const ColorText ColorTexts[] = {
    {clRed, cvtRGB, u"Red:255,Green:0,Blue:0"},
    {clRed, cvtHTML, u"#FF0000"},
    {clRed, cvtHex, u"0000FF"},
    {clRed, cvtWebName, u"red"},
    {clRed, cvtNone, u""},
    {0x00A5FF, cvtWebName, u"orange"},
    {0x00A5FF, cvtHTML, u"#FFA500"},
    {0x123456, cvtWebName, u"#563412"},
    {0x123456, cvtRGB, u"Red:86,Green:52,Blue:18"},
    {clBtnFace, cvtHex, u"FF00000F"},
    {clBtnFace, cvtHTML, u"#F0F0F0"},
    {clAqua, cvtWebName, u"aqua"},
    {clFuchsia, cvtWebName, u"fuchsia"},
    {0, cvtHex, u"000000"},
};

TEST(ColorTexts, InEveryFormat) {
  for (const ColorText& c : ColorTexts)
    EXPECT_EQ(ColorValueString(c.Color, c.Format), c.Text) << std::hex << c.Color << " " << Integer(c.Format);
}

TEST(ColorTexts, TheWebTableHasItsNames) {
  EXPECT_EQ(WebColorNameCount(), 138);
  TColor c = 0;
  ASSERT_TRUE(WebColorNameToColor(u"CornflowerBlue", c));
  // CornflowerBlue is #6495ED on the web; the bytes are the other way round in a TColor.
  EXPECT_EQ(c, TColor(0xED9564));
  EXPECT_FALSE(WebColorNameToColor(u"nosuchcolour", c));
}

// ---- The picker

struct PickerHost {
  std::unique_ptr<TForm> Form;
  TAdvColorPickerDropDown* Edit = nullptr;
  Integer Selects = 0;
  PickerHost(TColorSelectionStyle Style = csList) {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(100, 100, 400, 300);
    // The form owns the picker, so the host holds a plain pointer and must not delete it.
    Edit = new TAdvColorPickerDropDown(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(20, 20, 180, 22);
    Edit->AddDefaultColors();
    Edit->SetColorSelectionStyle(Style);
    // The handler keeps a pointer to this host, so a host must stay where it was built and not be
    // copied.
    Edit->OnSelect = [this](TObject*) { ++Selects; };
    TestInput::ShowAndActivate(Form.get());
    Edit->SetFocus();
    TestInput::Pump();
  }
  ~PickerHost() {
    // The body runs before the members are destroyed, so an open popup is closed while the form
    // and the picker still exist.
    if (Edit->DroppedDown()) Edit->HideDropDown(true);
  }
  // The message goes straight to the picker, past the message queue, so no WM_CHAR follows it.
  void Key(Word Vk) { Edit->Perform(WM_KEYDOWN, Vk, 0); }
  bool Open() const { return Edit->DroppedDown() && Edit->DropDownForm()->Visible(); }
  void Press(TControl* C, TPoint P) {
    C->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(P.X, P.Y));
    // A panel may pick and close the popup on the button's press already. The release is sent only
    // while the popup is still open.
    if (Open()) C->Perform(WM_LBUTTONUP, 0, MAKELPARAM(P.X, P.Y));
  }
};

TEST(ColorPicker, SixteenDefaultColoursAndTheCaptionWins) {
  PickerHost h;
  EXPECT_EQ(h.Edit->Colors()->Count(), 16);
  h.Edit->SetColorValueText(cvtHTML);
  // Red is one of the default items, so its caption is shown although the HTML format is set. The
  // format only counts once no item is selected, as at the end of this test.
  h.Edit->SetSelectedColor(clRed);
  EXPECT_EQ(h.Edit->ItemIndex(), 9);
  EXPECT_EQ(h.Edit->SelectedColorText(), u"Red");
  // A colour no item has keeps the item (and its caption).
  h.Edit->SetSelectedColor(0x123456);
  EXPECT_EQ(h.Edit->ItemIndex(), 9);
  EXPECT_EQ(h.Edit->SelectedColorText(), u"Red");
  // Dropping the item brings out the colour set before: 0x123456 was stored even though the item
  // stayed on Red.
  h.Edit->SetItemIndex(-1);
  EXPECT_EQ(h.Edit->SelectedColorText(), u"#563412");
}

// The picker does not size itself to its font: a height the form gives it stays through font
// changes, a new window, the popup and the styles.
TEST(ColorPicker, ItsHeightIsNotTakenFromTheFont) {
  PickerHost h;
  EXPECT_FALSE(h.Edit->AutoSize());
  h.Edit->SetBounds(20, 20, 180, 40);
  struct Step {
    const char* What;
    std::function<void()> Do;
  };
  const Step steps[] = {
      {"smaller font", [&] { h.Edit->Font()->SetSize(7); }},
      {"other face", [&] { h.Edit->Font()->SetName(u"Tahoma"); }},
      {"right to left", [&] { h.Edit->SetBiDiMode(bdRightToLeft); }},
      {"moved to another parent",
       [&] {
         h.Edit->SetParent(nullptr);
         h.Edit->SetParent(h.Form.get());
       }},
      {"opened and closed",
       [&] {
         h.Key(VK_F4);
         h.Key(VK_ESCAPE);
       }},
      {"discrete style", [&] { h.Edit->SetColorSelectionStyle(csDiscrete); }},
      {"form shown again",
       [&] {
         h.Form->Hide();
         TestInput::ShowAndActivate(h.Form.get());
       }},
  };
  // The steps run one after the other on the same picker, so each starts from the state the
  // earlier ones left, and a failure may come from a combination of them.
  for (const Step& s : steps) {
    s.Do();
    TestInput::Pump();
    EXPECT_EQ(h.Edit->Height(), 40) << s.What;
  }
}

TEST(ColorPicker, ListOpensByKeyboardAndKeysPick) {
  PickerHost h;
  h.Edit->SetItemIndex(2);
  // WM_SYSKEYDOWN is what Windows sends for a key held with Alt, so this is Alt+Down.
  h.Edit->Perform(WM_SYSKEYDOWN, VK_DOWN, 0);
  ASSERT_TRUE(h.Open());
  EXPECT_TRUE(h.Edit->ItemSelector()->Visible());
  h.Key(VK_DOWN);
  EXPECT_TRUE(h.Open());
  // Moving in the open list changes the picker's item at once; Return only closes the popup and
  // keeps it.
  EXPECT_EQ(h.Edit->ItemIndex(), 3);
  h.Key(VK_RETURN);
  EXPECT_FALSE(h.Open());
  EXPECT_EQ(h.Edit->SelectedColor(), TColor(0x008080));
  EXPECT_EQ(h.Edit->SelectedColorText(), u"Olive");
}

TEST(ColorPicker, EscInTheListGivesBackTheItem) {
  PickerHost h;
  h.Edit->SetItemIndex(2);
  h.Key(VK_F4);
  ASSERT_TRUE(h.Open());
  h.Key(VK_DOWN);
  h.Key(VK_DOWN);
  // The item has already moved from 2 to 4 while the list was open, so Esc has to restore what was
  // selected at the opening, not just close.
  EXPECT_EQ(h.Edit->ItemIndex(), 4);
  h.Key(VK_ESCAPE);
  EXPECT_FALSE(h.Open());
  EXPECT_EQ(h.Edit->ItemIndex(), 2);
  EXPECT_EQ(h.Edit->SelectedColor(), TColor(0x008000));
}

TEST(ColorPicker, AClickOpensTheListAndAClickPicks) {
  PickerHost h;
  TestInput::ClickAt(h.Edit, TPoint(30, 10));
  TestInput::Pump();
  ASSERT_TRUE(h.Open());
  TCustomItemSelector* list = h.Edit->ItemSelector()->SelectorPanel();
  // The rectangle is in the list's own coordinates, which is what Press sends to it.
  const TRect r = list->GetItemRect(10);
  h.Press(list, TPoint(r.Left + 3, r.Top + 3));
  EXPECT_FALSE(h.Open());
  EXPECT_EQ(h.Edit->ItemIndex(), 10);
  EXPECT_EQ(h.Edit->SelectedColor(), clLime);
}

// The sixteen colours need more than the popup's 200 pixels: the list scrolls, End shows the
// last colour, and a click where it is painted picks it.
TEST(ColorPicker, TheListScrollsToItsLastColour) {
  PickerHost h;
  h.Key(VK_F4);
  ASSERT_TRUE(h.Open());
  TDropDownForm* popup = h.Edit->DropDownForm();
  TAdvCustomItemSelector* window = h.Edit->ItemSelector();
  EXPECT_EQ(popup->Height(), 200);
  EXPECT_TRUE(window->VertScrollBar()->IsScrollBarVisible());
  h.Key(VK_END);
  EXPECT_TRUE(h.Open());
  EXPECT_EQ(h.Edit->ItemIndex(), 15);
  // The last cell lies inside the popup's window.
  TCustomItemSelector* list = window->SelectorPanel();
  const TRect cell = list->GetItemRect(15);
  // The list scrolls inside the popup, so its coordinates are not the popup's. Going through the
  // screen takes the scroll position into account.
  const TPoint top = popup->ScreenToClient(list->ClientToScreen(TPoint(cell.Left, cell.Top)));
  const TPoint bottom = popup->ScreenToClient(list->ClientToScreen(TPoint(cell.Right, cell.Bottom)));
  EXPECT_GE(top.Y, 0);
  EXPECT_LE(bottom.Y, popup->ClientHeight());
  // Back to the first, then a click where White shows.
  h.Key(VK_HOME);
  EXPECT_EQ(h.Edit->ItemIndex(), 0);
  // End scrolls to the same place as before, so the top and bottom worked out above are valid
  // again for the click.
  h.Key(VK_END);
  TestInput::Pump();
  TestInput::ClickAt(popup, TPoint(top.X + 10, (top.Y + bottom.Y) / 2));
  TestInput::Pump();
  EXPECT_FALSE(h.Open());
  EXPECT_EQ(h.Edit->SelectedColor(), clWhite);
}

TEST(ColorPicker, TypingFindsPersianCaptions) {
  PickerHost h;
  h.Edit->Colors()->Clear();
  // Two captions begin with the same letter, items 1 and 2, so the search must use the second
  // letter as well to reach item 2.
  for (const char16_t* name : {u"قرمز", u"سبز", u"سیاه", u"آبی"})
    h.Edit->Colors()->Add(name, name[0] == u'آ' ? clBlue : clBlack);
  h.Key(VK_F4);
  ASSERT_TRUE(h.Open());
  TestInput::TypeText(u"سی");
  TestInput::Pump();
  EXPECT_EQ(h.Edit->ItemIndex(), 2);
  EXPECT_TRUE(h.Open());
  // This plain alef is a different character from the one that begins item 3, so no caption starts
  // with it alone. Added to the text typed so far it still fits item 2.
  h.Edit->Perform(WM_CHAR, u'ا', 0);  // not a caption's start: the search goes on with "سیا"
  EXPECT_EQ(h.Edit->ItemIndex(), 2);
}

TEST(ColorPicker, EscInTheBoxesGivesBackThePickersColourToo) {
  PickerHost h(csDiscrete);
  h.Edit->SetSelectedColor(0x000000);
  h.Key(VK_F4);
  ASSERT_TRUE(h.Open());
  EXPECT_EQ(h.Edit->ColorSelector()->ItemIndex(), 1);
  h.Key(VK_RIGHT);
  EXPECT_TRUE(h.Open());
  // Right goes from box 1 to box 2 and the picker takes its colour at once, so Esc has two states
  // to put back: the picker's colour and the panel's selection.
  EXPECT_EQ(h.Edit->SelectedColor(), TColor(0xE1ECEE));
  h.Key(VK_ESCAPE);
  EXPECT_FALSE(h.Open());
  EXPECT_EQ(h.Edit->SelectedColor(), TColor(0x000000));
  EXPECT_EQ(h.Edit->ColorSelector()->SelectedColor(), TColor(0x000000));
}

TEST(ColorPicker, AClickOnABoxPicksItsColour) {
  PickerHost h(csDiscrete);
  h.Edit->SetColorValueText(cvtHTML);
  h.Key(VK_F4);
  ASSERT_TRUE(h.Open());
  TCustomColorSelector* boxes = h.Edit->ColorSelector();
  EXPECT_FALSE(h.Edit->DropDownForm()->Sizeable);
  // Box 15 is the sixth in the second row, at 4 + 5 * 16 = 84 and 20, so the click is at 86, 22.
  h.Press(boxes, TPoint(boxes->Items()[15].Rect.Left + 2, boxes->Items()[15].Rect.Top + 2));
  EXPECT_FALSE(h.Open());
  EXPECT_EQ(h.Edit->SelectedColor(), TColor(0xDBDCF2));
  // No item has this colour, so the index is -1 and the text comes from the HTML format, with
  // 0xDBDCF2 turned round to #F2DCDB.
  EXPECT_EQ(h.Edit->ItemIndex(), -1);
  EXPECT_EQ(h.Edit->SelectedColorText(), u"#F2DCDB");
}

TEST(ColorPicker, TheCubePicksACellAndEscKeepsTheLastClick) {
  PickerHost h(csColorCube);
  h.Edit->SetColorValueText(cvtWebName);
  h.Key(VK_F4);
  ASSERT_TRUE(h.Open());
  TAdvColorCubePanel* cube = h.Edit->ColorCubePanel();
  EXPECT_EQ(h.Edit->DropDownForm()->Width(), cube->Width() + 2);
  // This is the centre of cell 64, the white one.
  h.Press(cube, TPoint(91, 80));
  EXPECT_FALSE(h.Open());
  EXPECT_EQ(h.Edit->SelectedColor(), clWhite);
  EXPECT_EQ(h.Edit->SelectedColorText(), u"white");
  h.Key(VK_F4);
  // Esc goes back to the colour at this second opening, which is the white picked by the click,
  // not the one from before the first opening.
  h.Key(VK_ESCAPE);
  EXPECT_EQ(h.Edit->SelectedColor(), clWhite);
}

TEST(ColorPicker, TheSpectrumPicksThePixelUnderThePointer) {
  PickerHost h(csSpectrum);
  h.Edit->SetColorValueText(cvtRGB);
  h.Key(VK_F4);
  ASSERT_TRUE(h.Open());
  TAdvColorSpectrumPanel* spectrum = h.Edit->SpectrumPanel();
  const TRect p = spectrum->SpectrumRect();
  // The first column 64 rows down is pure red. Moving there only sets the hot colour and the
  // cursor; the press below picks it.
  spectrum->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(p.Left, p.Top + 64));
  EXPECT_EQ(spectrum->HotColor(), clRed);
  EXPECT_EQ(spectrum->Cursor(), crEyedropper);
  h.Press(spectrum, TPoint(p.Left, p.Top + 64));
  EXPECT_FALSE(h.Open());
  EXPECT_EQ(h.Edit->SelectedColorText(), u"Red:255,Green:0,Blue:0");
}

TEST(ColorPicker, EscOnTheClosedPickerKeepsTheColour) {
  PickerHost h;
  h.Key(VK_F4);
  // Nothing is selected at first, so Down goes to item 0.
  h.Key(VK_DOWN);
  h.Key(VK_RETURN);
  ASSERT_EQ(h.Edit->ItemIndex(), 0);
  h.Key(VK_ESCAPE);
  // Neither Esc nor an explicit hide may restore the colour from the last opening once Return has
  // accepted a new one and the popup is closed.
  h.Edit->HideDropDown(true);
  EXPECT_EQ(h.Edit->ItemIndex(), 0);
  EXPECT_EQ(h.Edit->SelectedColor(), clBlack);
}

TEST(ColorPicker, SwitchingStylesWhileClosedUsesTheNewPanel) {
  PickerHost h;
  h.Edit->SetColorSelectionStyle(csColorCube);
  h.Key(VK_F4);
  ASSERT_TRUE(h.Open());
  EXPECT_TRUE(h.Edit->ColorCubePanel()->Visible());
  // The panels share one popup, so the list must be hidden when the cube is the one in use.
  EXPECT_FALSE(h.Edit->ItemSelector()->Visible());
}

}  // namespace color_picker_tests
