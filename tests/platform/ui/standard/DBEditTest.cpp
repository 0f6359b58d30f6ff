// The data-aware edit and the small data set under it: the edit shows its field and follows every
// change of it; typing (real keys, both reading orders) puts the set into editing and writes the
// field; a closed set, an unknown field, a read-only field and freed sources and sets are safe.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/classes/DataSets.h"
#include "platform/ui/standard/DBEdit.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace db_edit_tests {

using namespace UiTest;

// A closed set with two fields, a source and an edit, wired together. The form owns the set, the
// source and the edit, so the raw pointers hold only while Form lives or until a test deletes one
// itself.
struct Bound {
  std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
  TDataSet* Set = nullptr;
  TField* Name = nullptr;
  TField* Code = nullptr;
  TDataSource* Source = nullptr;
  TDBEdit* Edit = nullptr;
  explicit Bound(TBiDiMode Mode = bdLeftToRight) {
    Form->SetBounds(100, 100, 300, 120);
    Form->SetBiDiMode(Mode);
    Set = new TDataSet(Form.get());
    Name = Set->AddField(u"Name");
    Code = Set->AddField(u"Code");
    Source = new TDataSource(Form.get());
    Source->SetDataSet(Set);
    Edit = new TDBEdit(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 10, 200, 24);
    Edit->SetDataSource(Source);
    Edit->SetDataField(u"name");  // names without regard to case
  }
};

TEST(DataSet, FieldsStatesAndErrors) {
  TDataSet set(nullptr);
  TField* f = set.AddField(u"Amount");
  EXPECT_EQ(set.FieldByName(u"AMOUNT"), f);
  EXPECT_EQ(set.FindField(u"Other"), nullptr);
  EXPECT_EQ(TestSupport::ErrorOf([&] { set.FieldByName(u"Other"); }), "Field 'Other' not found");
  // Names are compared without regard to case here too, and the message quotes the name as it was
  // passed in, not as it is stored.
  EXPECT_EQ(TestSupport::ErrorOf([&] { set.AddField(u"amount"); }), "Duplicate field name 'amount'");
  EXPECT_EQ(TestSupport::ErrorOf([&] { set.Edit(); }), "Cannot perform this operation on a closed dataset");
  set.Open();
  EXPECT_EQ(set.State(), dsBrowse);
  EXPECT_EQ(TestSupport::ErrorOf([&] { f->SetAsString(u"1"); }), "Dataset not in edit or insert mode");
  set.Edit();
  f->SetAsString(u"12");
  set.Cancel();
  // Nothing has been posted yet, so Cancel goes back to the empty value.
  EXPECT_EQ(f->AsString(), u"");
  set.Edit();
  f->SetAsString(u"13");
  set.Post();
  EXPECT_EQ(f->AsString(), u"13");
  EXPECT_EQ(set.State(), dsBrowse);
  // A read-only field does not keep the set from entering the edit state; it is the write that is
  // refused.
  f->ReadOnly = true;
  set.Edit();
  EXPECT_EQ(TestSupport::ErrorOf([&] { f->SetAsString(u"14"); }), "Field 'Amount' cannot be modified");
  set.Close();
  EXPECT_EQ(set.State(), dsInactive);
  // Closing out of the edit state leaves the posted 13 in the field.
  EXPECT_EQ(f->AsString(), u"13");
}

TEST(DBEdit, ShowsItsFieldAndFollowsIt) {
  Bound b;
  EXPECT_EQ(b.Edit->Field(), nullptr);  // closed
  b.Set->Open();
  ASSERT_EQ(b.Edit->Field(), b.Name);
  b.Set->Edit();
  b.Name->SetAsString(u"دفتر");
  // A write to the other field must not show in the edit, which is bound to Name.
  b.Code->SetAsString(u"17");
  EXPECT_EQ(b.Edit->Text(), u"دفتر");
  b.Set->Cancel();
  EXPECT_EQ(b.Edit->Text(), u"");
  b.Edit->SetDataField(u"Code");
  EXPECT_EQ(b.Edit->Field(), b.Code);
  // Unlike FieldByName, an unknown name raises nothing here: the edit just has no field and shows
  // no text.
  b.Edit->SetDataField(u"Missing");
  EXPECT_EQ(b.Edit->Field(), nullptr);
  EXPECT_EQ(b.Edit->Text(), u"");
}

TEST(DBEdit, TypingEditsTheSetAndWritesTheField) {
  for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    SCOPED_TRACE(mode == bdRightToLeft ? "right to left" : "left to right");
    Bound b(mode);
    b.Set->Open();
    Integer changes = 0;
    b.Edit->OnChange = [&](TObject*) { ++changes; };
    ShowAndActivate(b.Form.get());
    b.Edit->SetFocus();
    Pump();
    TypeText(u"قلم");
    Pump();
    // The test never calls Edit; the first letter typed did it.
    EXPECT_EQ(b.Set->State(), dsEdit);
    EXPECT_EQ(b.Name->AsString(), u"قلم");
    // One change for each of the three letters, with none added by the field's own notification
    // coming back to the edit.
    EXPECT_EQ(changes, 3);
    PressKey(VK_BACK);
    EXPECT_EQ(b.Name->AsString(), u"قل");
    b.Set->Post();
    EXPECT_EQ(b.Set->State(), dsBrowse);
  }
}

TEST(DBEdit, WithoutAFieldTypingChangesTheEditAlone) {
  Bound b;
  ShowAndActivate(b.Form.get());
  b.Edit->SetFocus();
  Pump();
  TypeText(u"ab");  // the set is closed
  EXPECT_EQ(b.Edit->Text(), u"ab");
  EXPECT_EQ(b.Set->State(), dsInactive);
  b.Set->Open();  // opening shows the field
  // The field's empty value replaces the "ab" typed while the set was closed.
  EXPECT_EQ(b.Edit->Text(), u"");
  b.Name->ReadOnly = true;
  TypeText(u"c");
  // Typing against a read-only field must not even put the set into editing.
  EXPECT_EQ(b.Set->State(), dsBrowse);
  EXPECT_EQ(b.Name->AsString(), u"");
}

TEST(DBEdit, FreedSourcesAndSetsAreForgotten) {
  Bound b;
  b.Set->Open();
  // The set belongs to the form, but a component leaves its owner's list when destroyed, so Bound
  // does not free it a second time. The same goes for the source below.
  delete b.Set;
  EXPECT_EQ(b.Source->DataSet(), nullptr);
  EXPECT_EQ(b.Edit->Field(), nullptr);
  delete b.Source;
  EXPECT_EQ(b.Edit->DataSource(), nullptr);
  // With neither source nor field left, the edit still works as a plain one.
  b.Edit->SetText(u"x");
  EXPECT_EQ(b.Edit->Text(), u"x");
}

}  // namespace db_edit_tests
