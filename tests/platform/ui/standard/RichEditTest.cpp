// The rich-text edit: typed Persian text read back, character formats of the selection set and
// read (the vertical offset in twips exactly), a format record of the wrong size refused, and
// size requests to the parent growing with the lines typed, and the text kept to the formatting
// rectangle.
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/graphics/Graphics.h"
#include "platform/ui/standard/RichEdit.h"
#include "tests/platform/ui/UiTestSupport.h"

using namespace UiTest;

namespace {

// Records the size requests that reach it (reflected from its parent as CN_NOTIFY).
class TRequestingRichEdit : public TRichEdit {
 public:
  using TRichEdit::TRichEdit;
  std::vector<Integer> Heights;

 protected:
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == CN_NOTIFY) {
      auto* hdr = reinterpret_cast<NMHDR*>(Message.LParam);
      if (hdr && hdr->code == EN_REQUESTRESIZE) {
        auto* r = reinterpret_cast<REQRESIZE*>(Message.LParam);
        Heights.push_back(r->rc.Bottom - r->rc.Top);
        return;
      }
    }
    TRichEdit::Dispatch(Message);
  }
};

struct TRichForm {
  Owned<TForm> Form{new TForm(nullptr)};
  TRequestingRichEdit* Edit;
  TRichForm() {
    Form->SetBounds(50, 50, 320, 240);
    Edit = new TRequestingRichEdit(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(8, 8, 200, 40);
    ShowAndActivate(Form.get());
    Edit->SetFocus();
    Pump();
  }
};

}  // namespace

TEST(RichEdit, TypedTextAndTheOffsetOfTheSelection) {
  TRichForm f;
  TypeText(u"H2O آب");
  EXPECT_EQ(f.Edit->Text(), u"H2O آب");
  struct TCase {
    const char* Name;
    Integer From, To;
    LONG Offset;
  };
  const std::vector<TCase> cases = {{"Subscript", 1, 2, -40}, {"Superscript", 4, 6, 40}, {"Normal", 1, 2, 0}};
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    f.Edit->Perform(EM_SETSEL, k.From, k.To);
    CHARFORMATW cf;
    cf.dwMask = CFM_OFFSET;
    cf.yOffset = k.Offset;
    EXPECT_EQ(f.Edit->Perform(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf)), 1);
    CHARFORMATW back;
    back.dwMask = CFM_OFFSET;
    f.Edit->Perform(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&back));
    EXPECT_EQ(back.yOffset, k.Offset);
  }
  // The characters beside keep their own offset.
  f.Edit->Perform(EM_SETSEL, 0, 1);
  EXPECT_EQ(f.Edit->SelAttributes().yOffset, 0);
  f.Edit->Perform(EM_SETSEL, 4, 6);
  EXPECT_EQ(f.Edit->SelAttributes().yOffset, 40);
  // The text is unchanged by formats.
  EXPECT_EQ(f.Edit->Text(), u"H2O آب");
}

TEST(RichEdit, EffectsColourSizeAndFaceRoundTrip) {
  TRichForm f;
  TypeText(u"فاکتور");
  f.Edit->Perform(EM_SETSEL, 0, 3);
  CHARFORMATW cf;
  cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_COLOR | CFM_SIZE | CFM_FACE;
  cf.dwEffects = CFE_BOLD;
  cf.crTextColor = 0x0000C8;  // red
  cf.yHeight = 240;           // 12 points
  const String face = u"Liberation Serif";
  std::copy(face.begin(), face.end(), cf.szFaceName);
  f.Edit->SetSelAttributes(cf);
  const CHARFORMATW got = f.Edit->SelAttributes();
  EXPECT_TRUE(got.dwEffects & CFE_BOLD);
  EXPECT_FALSE(got.dwEffects & CFE_ITALIC);
  EXPECT_FALSE(got.dwEffects & CFE_AUTOCOLOR);
  EXPECT_EQ(got.crTextColor, COLORREF(0x0000C8));
  EXPECT_EQ(got.yHeight, 240);
  EXPECT_EQ(String(got.szFaceName), face);
  f.Edit->Perform(EM_SETSEL, 4, 5);
  const CHARFORMATW plain = f.Edit->SelAttributes();
  EXPECT_FALSE(plain.dwEffects & CFE_BOLD);
  EXPECT_TRUE(plain.dwEffects & CFE_AUTOCOLOR);
  // A record of another size is not read.
  CHARFORMATW wrong;
  wrong.cbSize = 60;
  wrong.dwMask = CFM_BOLD;
  wrong.dwEffects = CFE_BOLD;
  EXPECT_EQ(f.Edit->Perform(EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&wrong)), 0);
  f.Edit->Perform(EM_SETSEL, 4, 5);
  EXPECT_FALSE(f.Edit->SelAttributes().dwEffects & CFE_BOLD);
}

TEST(RichEdit, SizeRequestsFollowTheContent) {
  TRichForm f;
  // Nothing is asked while the event mask leaves the requests out.
  TypeText(u"یک");
  Pump();
  EXPECT_TRUE(f.Edit->Heights.empty());
  f.Edit->Perform(EM_SETEVENTMASK, 0, ENM_REQUESTRESIZE);
  f.Edit->Perform(EM_REQUESTRESIZE, 0, 0);
  ASSERT_EQ(f.Edit->Heights.size(), 1u);
  const Integer one = f.Edit->Heights.back();
  EXPECT_GT(one, 8);
  for (int i = 0; i < 3; ++i) {
    PressKey(VK_RETURN);
    TypeText(u"سطر");
  }
  Pump();
  ASSERT_GE(f.Edit->Heights.size(), 2u);
  EXPECT_GT(f.Edit->Heights.back(), one * 3);
}

namespace {

// The bounds of what differs from the edit's colour in its painted window: left, top, right,
// bottom (exclusive); all -1 when nothing is drawn.
TRect RichInkBounds(TWinControl* C) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf32bit);
  b->SetSize(C->Width(), C->Height());
  b->Canvas()->Brush()->SetColor(clFuchsia);
  b->Canvas()->FillRect(TRect(0, 0, C->Width(), C->Height()));
  Pump();
  C->PaintTo(b->Canvas(), 0, 0);
  const TColor back = ColorToRGB(C->Color());
  TRect ink(-1, -1, -1, -1);
  for (Integer y = 0; y < C->Height(); ++y)
    for (Integer x = 0; x < C->Width(); ++x) {
      const TColor p = b->Canvas()->Pixels(x, y);
      if (p == back) continue;
      if (ink.Left < 0 || x < ink.Left) ink.Left = x;
      if (ink.Top < 0) ink.Top = y;
      ink.Right = std::max(ink.Right, x + 1);
      ink.Bottom = y + 1;
    }
  return ink;
}

}  // namespace

TEST(RichEdit, TheTextKeepsToTheFormattingRectangle) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TRichForm f;
    f.Edit->SetBiDiMode(rtl ? bdRightToLeft : bdLeftToRight);
    f.Edit->SetBorderStyle(bsNone);
    f.Edit->SetColor(clWhite);
    f.Edit->Font()->SetSize(14);
    f.Edit->SetText(u"HHH");
    f.Edit->Perform(EM_SETREADONLY, 1, 0);  // no caret in the pictures
    Pump();
    const TRect plain = RichInkBounds(f.Edit);
    ASSERT_GE(plain.Left, 0);
    // Without a rectangle the text stands a pixel's margin in from the window's edges.
    TRect r;
    f.Edit->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r, TRect(1, 1, f.Edit->ClientWidth() - 1, f.Edit->ClientHeight() - 1));
    // The rectangle moves the text in by its insets, painted in the edit's colour only.
    const TRect want(12, 9, f.Edit->ClientWidth() - 15, f.Edit->ClientHeight() - 2);
    f.Edit->Perform(EM_SETRECT, 0, reinterpret_cast<LPARAM>(&want));
    f.Edit->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r, want);
    const TRect inset = RichInkBounds(f.Edit);
    EXPECT_EQ(inset.Top - plain.Top, 8);
    if (rtl)
      EXPECT_EQ(plain.Right - inset.Right, 14);  // the text stands at the right inset
    else
      EXPECT_EQ(inset.Left - plain.Left, 11);
    // A new text keeps the rectangle, and so does typing; no rectangle gives the default back.
    f.Edit->SetText(u"HHH");
    EXPECT_EQ(RichInkBounds(f.Edit), inset);
    f.Edit->Perform(EM_SETRECTNP, 0, 0);
    EXPECT_EQ(RichInkBounds(f.Edit), plain);
  }
}
