// The editors through a form description: each editor's published settings, its header and
// footer, its label and the two integers of its styles come back as written; Assign copies the
// settings but not the value; the calculator's key panel streams its keys as a collection.
#include <gtest/gtest.h>

#include <memory>

#include "dropdown/kinds/CalculatorDropDown.h"
#include "dropdown/kinds/MemoDropDown.h"
#include "dropdown/kinds/TrackBarDropDown.h"
#include "platform/classes/FormText.h"
#include "platform/classes/TypInfo.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/standard/StandardControls.h"
#include "tests/dropdown/FormRoundTrip.h"

namespace {

// The base settings every editor streams.
template <class T>
void SetBaseSettings(T* E) {
  // The style first: it sets colours of its own.
  E->SetComponentStyle(tsOffice2010Blue);
  // Each value set here is checked in ExpectBaseSettings, so a setting added to one belongs in the
  // other too. Pick values that differ from a new editor's own: one that equals the default would
  // pass even if it was never written.
  E->SetDropDownWidth(260);
  E->SetDropDownHeight(180);
  E->DropPosition = dpUp;
  E->DropDownShadow = false;
  E->DropDownBorderColor = TColor(0x102030);
  E->SetDropDownButtonWidth(21);
  E->SetDropDownButtonHint(u"باز کردن");
  E->DropDownSizeable = false;
  E->DropDownHeader()->SetCaption(u"<b>سرتیتر</b>");
  E->DropDownHeader()->SetHeight(28);
  E->DropDownFooter()->SetVisible(false);
  // Add returns the collection's general item type and static_cast does not check it, so the
  // footer's collection must really create TFooterButton items.
  static_cast<TFooterButton*>(E->DropDownFooter()->Buttons()->Add())->SetCaption(u"تأیید");
  E->ButtonAppearance()->SetColorHot(TColor(0x0000FF));
  E->SetSelectionColorStyle(scWindows7);
}

// Compares an editor with the values of SetBaseSettings and with the bounds RoundTrip gave it, so
// it suits editors read back through RoundTrip. A failed ASSERT leaves this function alone; the
// calling test goes on with its own checks.
template <class T>
void ExpectBaseSettings(T* E) {
  EXPECT_EQ(E->DropDownWidth(), 260);
  EXPECT_EQ(E->DropDownHeight(), 180);
  EXPECT_EQ(E->DropPosition, dpUp);
  EXPECT_FALSE(E->DropDownShadow);
  EXPECT_EQ(E->DropDownBorderColor, TColor(0x102030));
  EXPECT_EQ(E->DropDownButtonWidth(), 21);
  EXPECT_EQ(E->DropDownButtonHint(), u"باز کردن");
  // SetBaseSettings never turns hints on; setting the hint text is expected to do so on the
  // button, also when the text comes from the form description.
  EXPECT_TRUE(E->Button()->ShowHint());
  EXPECT_FALSE(E->DropDownSizeable);
  EXPECT_EQ(E->DropDownHeader()->Caption(), u"<b>سرتیتر</b>");
  EXPECT_EQ(E->DropDownHeader()->Height(), 28);
  EXPECT_FALSE(E->DropDownFooter()->Visible());
  ASSERT_EQ(E->DropDownFooter()->Buttons()->Count(), 1);
  EXPECT_EQ(E->DropDownFooter()->Buttons()->Button(0)->Caption(), u"تأیید");
  // The style sets colours of its own, so this fails if reading the description lets the style
  // overwrite the button's colour.
  EXPECT_EQ(E->ButtonAppearance()->ColorHot(), TColor(0x0000FF));
  EXPECT_EQ(E->GetComponentStyle(), tsOffice2010Blue);
  EXPECT_EQ(E->SelectionColorStyle(), scWindows7);
  EXPECT_EQ(E->Left(), 120);
  EXPECT_EQ(E->Width(), 180);
}

TEST(DropDownStreaming, TheCalculatorComesBackAsWritten) {
  RoundTrip<TAdvCalculatorDropdown> t;
  SetBaseSettings(t.Edit);
  t.Edit->SetPrecision(3);
  t.Edit->SetShowThousandSeparator(true);
  t.Edit->SetText(u"1234.5");
  t.Edit->CalcButtonAppearance()->SetColorHot(TColor(0x00FF00));
  t.Edit->CalcButtonAppearance()->Font()->SetSize(12);
  t.Edit->SetLabelCaption(u"مبلغ:");
  TAdvCalculatorDropdown* b = t.Read();
  ASSERT_NE(b, nullptr);
  // The styles go into the text as integers, tsOffice2010Blue as 13 and scWindows7 as 3.
  // Renumbering the enumerations could still pass the round trip, but forms saved earlier would
  // read differently; these literals catch it.
  EXPECT_TRUE(t.Has(u"VIZStyle = 13")) << ToUtf8(t.Text);
  EXPECT_TRUE(t.Has(u"SelectionColorStyle = 3"));
  EXPECT_TRUE(t.Has(u"Version = '1.2.1.1'"));
  // The caption is published; the label's other settings and the border colours are not.
  EXPECT_TRUE(t.Has(u"LabelCaption")) << ToUtf8(t.Text);
  // Asks for the published properties themselves, because a name missing from the text could also
  // mean a setting left at its default.
  for (const char16_t* name : {u"LabelPosition", u"LabelMargin", u"LabelTransparent", u"LabelAlwaysEnabled",
                               u"LabelFont", u"BorderColor", u"FocusBorderColor", u"DisabledBorder"})
    EXPECT_FALSE(IsPublishedProp(b, name)) << ToUtf8(name);
  EXPECT_EQ(b->LabelCaption(), u"مبلغ:");
  ExpectBaseSettings(b);
  EXPECT_EQ(b->Precision(), 3);
  EXPECT_TRUE(b->ShowThousandSeparator());
  // The text 1234.5 is compared as a number, which keeps the thousand separator out of it; 1234.5
  // is exact in binary, so plain equality holds.
  EXPECT_EQ(b->GetFloatValue(), 1234.5L);
  EXPECT_EQ(b->CalcButtonAppearance()->ColorHot(), TColor(0x00FF00));
  EXPECT_EQ(b->CalcButtonAppearance()->Font()->Size(), 12);
}

TEST(DropDownStreaming, TheMemoComesBackWithItsLinesAndLabel) {
  RoundTrip<TAdvMemoDropDown> t;
  SetBaseSettings(t.Edit);
  t.Edit->MemoText()->SetText(u"سطر اول\nسطر دوم");
  t.Edit->SetMemoReadOnly(true);
  t.Edit->AutoDrop = true;
  t.Edit->MemoScrollBars = ssVertical;
  t.Edit->SetParentFont(false);  // else the label takes the edit's font
  t.Edit->LabelFont()->SetName(u"Tahoma");
  t.Edit->LabelFont()->SetColor(clMaroon);
  t.Edit->SetLabelCaption(u"یادداشت:");
  t.Edit->SetLabelPosition(lpRighBottom);
  t.Edit->SetLabelMargin(6);
  t.Edit->SetLabelTransparent(true);
  t.Edit->LabelAlwaysEnabled = true;
  t.Edit->SetBorderColor(clGreen);
  t.Edit->FocusBorderColor = clBlue;
  t.Edit->SetDisabledBorder(false);
  TAdvMemoDropDown* b = t.Read();
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(t.Has(u"LabelPosition = lpRighBottom")) << ToUtf8(t.Text);
  EXPECT_FALSE(t.Has(u"DropDownColor")) << "the memo publishes no popup colour";
  ExpectBaseSettings(b);
  // The line feed in the text splits it in two; Strings counts from zero, so index 1 is the second
  // line.
  ASSERT_EQ(b->MemoText()->Count(), 2);
  EXPECT_EQ(b->MemoText()->Strings(1), u"سطر دوم");
  EXPECT_TRUE(b->MemoReadOnly());
  EXPECT_TRUE(b->AutoDrop);
  EXPECT_EQ(b->MemoScrollBars, ssVertical);
  EXPECT_EQ(b->LabelCaption(), u"یادداشت:");
  EXPECT_EQ(b->LabelPosition(), lpRighBottom);
  EXPECT_EQ(b->LabelMargin(), 6);
  EXPECT_TRUE(b->LabelTransparent());
  EXPECT_TRUE(b->LabelAlwaysEnabled);
  EXPECT_EQ(b->LabelFont()->Color(), clMaroon);
  // The label is an object of its own beside the stored LabelFont: its font is checked separately
  // to see that the colour reached it.
  ASSERT_NE(b->EditLabel(), nullptr);
  EXPECT_EQ(b->EditLabel()->Font()->Color(), clMaroon);
  EXPECT_EQ(b->BorderColor(), clGreen);
  EXPECT_EQ(b->FocusBorderColor, clBlue);
  EXPECT_FALSE(b->DisabledBorder());
}

TEST(DropDownStreaming, TheTrackBarComesBackWithItsRange) {
  RoundTrip<TAdvTrackBarDropDown> t;
  SetBaseSettings(t.Edit);
  // Range first, then position: 25 lies between 5 and 40 by the time it is set.
  t.Edit->SetMax(40);
  t.Edit->SetMin(5);
  t.Edit->SetPageSize(4);
  t.Edit->SetFrequency(5);
  t.Edit->SetPosition(25);
  t.Edit->SetEditorEnabled(true);
  TAdvTrackBarDropDown* b = t.Read();
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(t.Has(u"EditorEnabled = True")) << "the track bar's default is off";
  ExpectBaseSettings(b);
  EXPECT_EQ(b->Min(), 5);
  EXPECT_EQ(b->Max(), 40);
  EXPECT_EQ(b->PageSize(), 4);
  EXPECT_EQ(b->Frequency(), 5);
  EXPECT_EQ(b->Position(), 25);
  EXPECT_TRUE(b->EditorEnabled());
}

TEST(DropDownStreaming, AssignCopiesTheSettingsButNotTheValue) {
  TForm form(nullptr);
  auto* a = new TAdvCalculatorDropdown(&form);
  auto* b = new TAdvCalculatorDropdown(&form);
  SetBaseSettings(a);
  a->SetText(u"77");
  a->Flat = true;
  // The target gets a value and a style that differ from the source's, 5 against 77 and tsWindows7
  // against tsOffice2010Blue, so that a copied one shows.
  b->SetText(u"5");
  b->SetComponentStyle(tsWindows7);
  b->Assign(a);
  EXPECT_EQ(b->DropDownWidth(), 260);
  EXPECT_EQ(b->DropDownHeader()->Caption(), u"<b>سرتیتر</b>");
  EXPECT_EQ(b->ButtonAppearance()->ColorHot(), TColor(0x0000FF));
  EXPECT_EQ(b->SelectionColorStyle(), scWindows7);
  EXPECT_TRUE(b->Flat);
  EXPECT_EQ(b->GetFloatValue(), 5.0L) << "the value is not copied";
  EXPECT_EQ(b->GetComponentStyle(), tsWindows7) << "nor the style";
  TLabel other(nullptr);
  b->Assign(&other);  // another class: nothing changes
  EXPECT_EQ(b->DropDownWidth(), 260);
}

TEST(DropDownStreaming, TheKeyPanelStreamsItsKeys) {
  TForm form(nullptr);
  form.SetName(u"Form1");
  auto* p = new TCustomButtonPanel(&form);
  // FindComponent looks the panel up by this name in the second form.
  p->SetName(u"Keys1");
  p->SetParent(&form);
  p->SetBounds(0, 0, 200, 120);
  TCalcButtonItem* k = p->Buttons()->Add();
  k->Caption = u"۷";
  k->Tag = 7;
  k = p->Buttons()->Add();
  k->Caption = u"MC";
  k->CaptionColor = TColor(128);
  p->ButtonAppearance()->SetColor(TColor(0x445566));
  const String text = WriteComponentToText(&form);
  // The angle bracket opens a collection in the form text, so the keys are stored as items of
  // Buttons.
  EXPECT_NE(text.find(u"Buttons = <"), String::npos) << ToUtf8(text);
  TForm back(nullptr);
  ReadComponentFromText(text, &back);
  auto* q = dynamic_cast<TCustomButtonPanel*>(back.FindComponent(u"Keys1"));
  ASSERT_NE(q, nullptr);
  ASSERT_EQ(q->ButtonCount(), 2);
  EXPECT_EQ(q->Button(0).Caption, u"۷");
  EXPECT_EQ(q->Button(0).Tag, 7);
  EXPECT_EQ(q->Button(1).CaptionColor, TColor(128));
  EXPECT_EQ(q->ButtonAppearance()->Color(), TColor(0x445566));
}

}  // namespace
