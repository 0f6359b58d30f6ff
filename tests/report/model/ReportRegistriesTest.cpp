// The registries of object classes, export filters and property editors, the property
// editors, the library's start-up and its numeric helpers.
#include <gtest/gtest.h>

#include <thread>

#include "platform/graphics/Graphics.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/dialogs/CommonDialogs.h"
#include "report/model/base/XmlDocument.h"
#include "report/model/document/DataSets.h"
#include "report/model/document/LibraryStartup.h"
#include "report/model/document/PropertyEditors.h"
#include "report/model/document/ReportRegistries.h"
#include "report/model/document/ReportUtils.h"
#include "report/model/document/ReportVariables.h"
#include "tests/report/model/ModelFixtures.h"
#include "tests/report/model/ModelTestClasses.h"
#include "tests/support/TestSupport.h"

namespace {

// The tests check how classes and editors are looked up and how an editor passes a value between
// its text form and the selected objects. An editor first gets its objects and a property name
// through SetComponents; GetValue, SetValue and Edit then work on that property. The object and
// export registries are local to their tests, but the property editor registry, the load lock and
// the list of data sets belong to the process. EnsureModelUnits runs before every test because
// those shared objects must exist.
class ReportRegistriesTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureModelUnits(); }
};

TEST_F(ReportRegistriesTest, ObjectClassesGetTheirCategory) {
  TfrxObjectCollection reg;
  // With no category given, the entry gets one from its class: data sets become ctData, dialog
  // controls ctDialog and the memo ctReport.
  reg.RegisterObject1(TfrxDataSet::StaticClass(), nullptr);
  reg.RegisterObject1(TfrxDialogControl::StaticClass(), nullptr);
  reg.RegisterObject1(TTestMemo::StaticClass(), nullptr, u"hint", u"cat", 0, 5);
  reg.RegisterObject1(TTestMemo::StaticClass(), nullptr, u"again");  // same flags: ignored
  // Flags 1 instead of 0 make this a second entry for the same class, and the category passed here
  // replaces the one derived from the class.
  reg.RegisterObject1(TTestMemo::StaticClass(), nullptr, u"", u"", 1, -1,
                      TfrxObjectCategories{ctDMP});
  reg.RegisterCategory(u"Other", nullptr, u"a category", 3);
  // Six calls leave five entries, because the repeated memo with equal flags was dropped.
  ASSERT_EQ(reg.Count(), 5);
  EXPECT_EQ(reg.Items(0)->Category, TfrxObjectCategories{ctData});
  EXPECT_EQ(reg.Items(1)->Category, TfrxObjectCategories{ctDialog});
  EXPECT_EQ(reg.Items(2)->Category, TfrxObjectCategories{ctReport});
  EXPECT_EQ(reg.Items(2)->ButtonImageIndex, 5);
  EXPECT_EQ(reg.Items(3)->Category, TfrxObjectCategories{ctDMP});
  EXPECT_EQ(reg.Items(4)->ClassRef, nullptr);
  EXPECT_EQ(reg.Items(4)->CategoryName, u"Other");
  EXPECT_EQ(GetClass(u"TfrxDialogControl"), TfrxDialogControl::StaticClass());
  reg.Unregister(TTestMemo::StaticClass());
  // Unregister removes each entry of the class, so both memo entries go: 5 - 2 = 3.
  EXPECT_EQ(reg.Count(), 3);
}

TEST_F(ReportRegistriesTest, ExportFiltersAreListedOnce) {
  TfrxExportFilterCollection reg;
  auto* a = reinterpret_cast<TfrxCustomExportFilter*>(&reg);  // only its address is used
  reg.Register(nullptr);
  reg.Register(a);
  reg.Register(a);
  // Of three calls one entry remains: null is ignored and the second registration of the same
  // pointer adds nothing.
  EXPECT_EQ(reg.Count(), 1);
  reg.Unregister(a);
  EXPECT_EQ(reg.Count(), 0);
}

TEST_F(ReportRegistriesTest, PropertyEditorLookup) {
  TfrxPropertyEditorCollection* reg = PropertyEditorRegistry();
  // The count is exact, so registering another editor at start-up means changing it here.
  ASSERT_EQ(reg->Count(), 11);
  TFont font;
  TTestMemo memo(nullptr);
  // GetPropertyEditor returns an index, negative when no editor fits; the helper turns that into a
  // null class so it can be compared directly.
  auto editor = [&](PTypeInfo t, TPersistent* c, const char16_t* name) -> TClass {
    Integer i = reg->GetPropertyEditor(t, c, name);
    return i < 0 ? nullptr : reg->Items(i)->EditorClass;
  };
  EXPECT_EQ(editor(MakeMethodTypeInfo(u"TfrxNotifyEvent", typeid(void)), &memo, u"OnClick"),
            nullptr);
  // The match depends on the owning class as well as on type and name: the same String property
  // called Name has no editor on the memo below.
  EXPECT_EQ(editor(TypeInfoOf<String>(), &font, u"Name"), TfrxFontNameProperty::StaticClass());
  EXPECT_EQ(editor(ComponentNameTypeInfo(), &memo, u"Name"), TfrxNameProperty::StaticClass());
  // A plain text property that happens to be called Name is no component name.
  EXPECT_EQ(editor(TypeInfoOf<String>(), &memo, u"Name"), nullptr);
  EXPECT_EQ(editor(TypeInfoOf<String>(), &memo, u"Caption"), nullptr);
  EXPECT_EQ(editor(ColorTypeInfo(), &memo, u"Color"), TfrxColorProperty::StaticClass());
  // The property name is given in lower case on purpose, since the lookup ignores case.
  EXPECT_EQ(editor(TypeInfoOf<Byte>(), &font, u"charset"), TfrxFontCharsetProperty::StaticClass());
  EXPECT_EQ(editor(ClassTypeInfo(TFont::StaticClass()), &memo, u"Font"),
            TfrxFontProperty::StaticClass());
}

TEST_F(ReportRegistriesTest, EditorsAsText) {
  TTestKinds k(nullptr);
  TTestKinds k2(nullptr);
  TfrxColorProperty color;
  color.SetComponents({&k, &k2}, u"Color");
  k.FColor = clRed;
  // The second object still has another colour, so the text comes from the first one selected.
  EXPECT_EQ(color.GetValue(), u"clRed");
  color.SetValue(u"clBlue");
  EXPECT_EQ(k2.FColor, clBlue);  // writes go to every selected object
  color.SetValue(u"123");
  EXPECT_EQ(k.FColor, 123);
  // Text that is neither a colour name nor a number raises an error.
  EXPECT_THROW(color.SetValue(u"purple-ish"), EConvertError);

  TfrxFontCharsetProperty charset;
  // The edited object is the font itself, not the component that holds it.
  charset.SetComponents({k.SubFont()}, u"Charset");
  charset.SetValue(u"ARABIC_CHARSET");
  EXPECT_EQ(k.SubFont()->Charset(), 178);
  EXPECT_EQ(charset.GetValue(), u"ARABIC_CHARSET");

  TfrxModalResultProperty modal;
  modal.SetComponents({&k}, u"IntegerProp");
  // Names are matched without regard to case, and mrCancel is stored as 2.
  modal.SetValue(u"MRCANCEL");
  EXPECT_EQ(k.FInteger, 2);
  EXPECT_EQ(modal.GetValue(), u"mrCancel");
  k.FInteger = -4;
  // A value with no name of its own is shown as its number.
  EXPECT_EQ(modal.GetValue(), u"-4");
  // Empty text writes 0.
  modal.SetValue(u"");
  EXPECT_EQ(k.FInteger, 0);
  EXPECT_TRUE(modal.Edit());  // the next value in the list
  EXPECT_EQ(k.FInteger, 1);

  TfrxShortCutProperty shortcut;
  shortcut.GetValues();
  EXPECT_EQ(shortcut.Values()->Count(), 109);
  EXPECT_EQ(shortcut.Values()->Strings(27), u"Shift+Ctrl+A");
  EXPECT_EQ(TextToShortCut(u"shift+ctrl+f1"), 0x6070);
  EXPECT_EQ(ShortCutToText(0x8008), u"Alt+BkSp");

  TfrxDateTimeProperty date;
  date.SetComponents({&k}, u"DateProp");
  // A zero date and empty text stand for each other in both directions, as the last two lines of
  // this block show.
  EXPECT_EQ(date.GetValue(), u"");
  date.SetValue(u"1403/01/02 10:30:00");
  EXPECT_NE(k.FDate, 0);
  date.SetValue(u"");
  EXPECT_EQ(k.FDate, 0);

  TfrxClassProperty cls;
  cls.SetComponents({&k}, u"SubFont");
  EXPECT_EQ(cls.GetValue(), u"(TFont)");
  TfrxPropertyEditor base;
  base.SetComponents({&k}, u"Left");
  // The base editor only names the property; the value text and editing come from the derived
  // classes.
  EXPECT_EQ(base.GetValue(), u"(Unknown)");
  EXPECT_EQ(base.GetName(), u"Left");
  EXPECT_FALSE(base.Edit());
}

// The colour and font editors open the platform's dialogs on the current value and give the
// choice to every selected object; cancelling changes nothing. The font name offers the
// installed fonts.
TEST_F(ReportRegistriesTest, ColourAndFontEditorsOpenTheirDialogs) {
  TTestKinds k(nullptr), k2(nullptr);
  k.FColor = clRed;
  k.SubFont()->SetName(u"Tahoma");
  k.SubFont()->SetSize(9);
  TColor shownColor = clNone;
  String shownFont;
  bool forced = false;
  struct TCase {
    const char* Name;
    bool Accept;
    bool Edited;
    TColor Color;
    Integer Size;
  } cases[] = {{"cancelled", false, false, clRed, 9}, {"chosen", true, true, clBlue, 14}};
  // The order of the cases matters: the cancelled one must leave red and size 9 behind, because
  // the second pass expects its dialogs to open on those same values.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The hook answers in place of a real dialog. It changes the dialog's colour and size even
    // when the answer is cancel, so the checks prove that the editor discards them.
    TCommonDialogHook old = SetCommonDialogHook([&](TCommonDialog* d) {
      if (auto* colour = dynamic_cast<TColorDialog*>(d)) {
        shownColor = colour->Color();
        colour->SetColor(clBlue);
      } else if (auto* font = dynamic_cast<TFontDialog*>(d)) {
        shownFont = font->Font()->Name();
        forced = font->Options().Contains(fdForceFontExist) && font->Device() == fdBoth;
        font->Font()->SetSize(14);
      }
      return c.Accept;
    });
    TfrxColorProperty color;
    color.SetComponents({&k, &k2}, u"Color");
    EXPECT_EQ(color.Edit(), c.Edited);
    EXPECT_EQ(shownColor, clRed);
    EXPECT_EQ(k.FColor, c.Color);
    EXPECT_EQ(k2.FColor, c.Edited ? clBlue : clNone);

    TfrxFontProperty font;
    font.SetComponents({&k, &k2}, u"SubFont");
    EXPECT_EQ(font.Edit(), c.Edited);
    EXPECT_EQ(shownFont, u"Tahoma");
    EXPECT_TRUE(forced);
    EXPECT_EQ(k.SubFont()->Size(), c.Size);
    EXPECT_EQ(k2.SubFont()->Name(), c.Edited ? u"Tahoma" : k2.SubFont()->Name());
    // The hook refers to locals of this pass, so the earlier one is put back before the pass ends.
    SetCommonDialogHook(std::move(old));
  }

  ASSERT_NE(Screen, nullptr);
  ASSERT_GT(Screen->Fonts()->Count(), 0);
  TfrxFontNameProperty names;
  names.SetComponents({k.SubFont()}, u"Name");
  names.GetValues();
  EXPECT_EQ(names.Values()->Count(), Screen->Fonts()->Count());
  EXPECT_GE(names.Values()->IndexOf(Screen->Fonts()->Strings(0)), 0);
  // Starts at 1 because each name is compared with the one before it; equal neighbours are
  // allowed.
  for (Integer i = 1; i < names.Values()->Count(); ++i)
    EXPECT_LE(AnsiCompareText(names.Values()->Strings(i - 1), names.Values()->Strings(i)), 0);
}

TEST_F(ReportRegistriesTest, StartUpObjectsAndHelpers) {
  EXPECT_NE(ReportLoadLock, nullptr);
  EXPECT_NE(GlobalDataSetList, nullptr);
  ASSERT_NE(GlobalVariables, nullptr);
  EXPECT_EQ(GlobalVariables->Count(), 0);
  EXPECT_NE(CompatibilityEvents, nullptr);
  EXPECT_EQ(CompressorClassRef, nullptr);
  EXPECT_EQ(GetClass(u"TfrxNullBand"), TfrxNullBand::StaticClass());
  // The excess of 0.000000004 is less than half a unit in the eighth place, so it rounds away.
  EXPECT_EQ(RoundToEightPlaces(210.000000004L), 210);
  // A difference of 0.0001 still counts as equal, while 0.00011 in the next line does not.
  EXPECT_FALSE(FloatsDiffer(1.0L, 1.0001L));
  EXPECT_TRUE(FloatsDiffer(1.0L, 1.00011L));

  // A data set enters the process-wide list for its lifetime.
  TStringList names;
  {
    // The inner block ends the data set's life, and its destruction takes it off the list.
    TfrxDataSet ds(nullptr);
    ds.SetName(u"Global1");
    GetGlobalDataSetList(&names);
    EXPECT_GE(names.IndexOf(u"Global1"), 0);
  }
  // The same string list is passed again: the old name would still be in it if the call only added
  // names.
  GetGlobalDataSetList(&names);
  EXPECT_LT(names.IndexOf(u"Global1"), 0);
}

TEST_F(ReportRegistriesTest, LoadingWithThreadSafeHoldsTheLoadLock) {
  TfrxReport report(nullptr);
  // This option makes the load take the process-wide lock, so it is set before loading.
  report.EngineOptions()->SetEnableThreadSafe(true);
  auto s = ModelFixtures::StreamOf(
      "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?><TfrxReport>"
      "<TTestPage Name=\"P\"/></TfrxReport>");
  report.LoadFromStream(s.get());
  EXPECT_NE(report.FindObject(u"P"), nullptr);
  EXPECT_EQ(report.XMLSerializer(), nullptr);  // the load's serializer is gone
  // The lock was given back: another thread can take it.
  bool free = false;
  // The attempt is made from another thread because a lock that admits its owner again would let
  // this thread in even while still held.
  std::thread other([&] {
    free = ReportLoadLock->TryEnter();
    if (free) ReportLoadLock->Leave();
  });
  // Joining first makes it safe to read the flag the other thread wrote.
  other.join();
  EXPECT_TRUE(free);
}

TEST_F(ReportRegistriesTest, ErrorsBySilentMode) {
  TfrxReport report(nullptr);
  TestSupport::TCapture boxes;
  ShowErrorBySilentMode(&report, u"shown");
  ASSERT_EQ(boxes.Shown.size(), 1u);
  report.EngineOptions()->SetNewSilentMode(simSilent);
  ShowErrorBySilentMode(&report, u"ignored");
  // The count is still 1, so the silent call opened no box.
  EXPECT_EQ(boxes.Shown.size(), 1u);
  report.EngineOptions()->SetNewSilentMode(simReThrow);
  try {
    ShowErrorBySilentMode(&report, u"raised");
    // Reached only if nothing was thrown, which would otherwise pass unnoticed.
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"raised");
  }
}

}  // namespace
