// Report variables: categories, look-ups, insertion and deletion, and the variables file.
#include <gtest/gtest.h>

#include "report/model/document/ReportVariables.h"
#include "report/model/base/XmlDocument.h"
#include "tests/report/model/ModelFixtures.h"
#include "tests/report/model/ModelUnits.h"

namespace {

// Starts each test with two categories and three variables. A name with a leading space is a
// category, and the entries after it belong to it until the next such name.
class ReportVariablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureModelUnits();
    // The order of this list is what assigns variables to categories. Each value is its name plus
    // an exclamation mark.
    for (const char16_t* n : {u" Totals", u"Sum", u"Count", u" Dates", u"Today"})
      vars.SetVariable(n, Variant(String(n) + u"!"));
  }
  std::vector<String> Names() const {
    std::vector<String> r;
    for (Integer i = 0; i < vars.Count(); ++i) r.push_back(vars.Items(i)->Name());
    return r;
  }
  TfrxVariables vars;
};

std::vector<String> Lines(TStrings& l) {
  std::vector<String> r;
  for (Integer i = 0; i < l.Count(); ++i) r.push_back(l.Strings(i));
  return r;
}

TEST_F(ReportVariablesTest, Categories) {
  TStringList list;
  // Category names are listed without their leading space.
  vars.GetCategoriesList(&list);
  EXPECT_EQ(Lines(list), (std::vector<String>{u"Totals", u"Dates"}));
  // The category is found regardless of case, and the list filled by the previous call is
  // replaced.
  vars.GetVariablesList(u"totals", &list);
  EXPECT_EQ(Lines(list), (std::vector<String>{u"Sum", u"Count"}));
  vars.GetVariablesList(u"", &list);
  EXPECT_EQ(list.Count(), 0);
  vars.GetVariablesList(u"Missing", &list);
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(ReportVariablesTest, AddAndDelete) {
  // The new variable goes to the end of its category, before the next category's entry, not to the
  // end of the whole list.
  vars.AddVariable(u"Totals", u"Avg", Variant(3));
  EXPECT_EQ(Names(), (std::vector<String>{u" Totals", u"Sum", u"Count", u"Avg", u" Dates", u"Today"}));
  // An unknown category adds nothing and is not created, so the count stays at the six entries
  // from above.
  vars.AddVariable(u"Nowhere", u"X", Variant(1));
  EXPECT_EQ(vars.Count(), 6);
  vars.AddVariable(u"Dates", u"sum", Variant(9));  // an existing name keeps its place
  EXPECT_EQ(vars.GetVariable(u"Sum").AsInteger(), 9);
  EXPECT_EQ(vars.IndexOf(u"SUM"), 1);
  // Removes the category's own entry together with its three variables, which turns six entries
  // into two.
  vars.DeleteCategory(u"Totals");
  EXPECT_EQ(Names(), (std::vector<String>{u" Dates", u"Today"}));
  EXPECT_TRUE(VarIsNull(vars.GetVariable(u"Sum")));
  // Setting an unknown name appends it at the end, here at index 2, where it falls under the last
  // category.
  vars.SetVariable(u"New", Variant(u"v"));
  EXPECT_EQ(vars.Items(2)->Name(), u"New");
  vars.DeleteVariable(u"today");
  EXPECT_EQ(Names(), (std::vector<String>{u" Dates", u"New"}));
}

TEST_F(ReportVariablesTest, FileRoundTripKeepsOrderAndGivesText) {
  vars.SetVariable(u"Number", Variant(12));
  vars.SetVariable(u"Quote", Variant(u"a \"b\" & <c>"));
  TMemoryStream ms;
  vars.SaveToStream(&ms);
  std::string bytes = ModelFixtures::BytesOf(ms);
  EXPECT_NE(bytes.find("<variables>\r\n  <item Name=\" Totals\" Value=\" Totals!\"/>"),
            std::string::npos);
  EXPECT_NE(bytes.find("<item Name=\"Quote\" Value=\"a &#34;b&#34; &#38; &#60;c&#62;\"/>"),
            std::string::npos);
  TfrxVariables back;
  // Writing left the position at the end of the stream, so it is moved back before reading.
  ms.SetPosition(0);
  back.LoadFromStream(&ms);
  // The loop below indexes both lists, so differing counts must stop the test here.
  ASSERT_EQ(back.Count(), vars.Count());
  for (Integer i = 0; i < vars.Count(); ++i) {
    EXPECT_EQ(back.Items(i)->Name(), vars.Items(i)->Name());
    // The file keeps no value types: the number 12 comes back as the text 12.
    EXPECT_TRUE(VarIsStr(back.Items(i)->Value()));
    EXPECT_EQ(VarToStr(back.Items(i)->Value()), VarToStr(vars.Items(i)->Value()));
  }
  // Another root leaves the list empty; broken XML raises after emptying it.
  auto other = ModelFixtures::StreamOf("<?xml version=\"1.0\"?><other><item Name=\"a\"/></other>");
  back.LoadFromStream(other.get());
  EXPECT_EQ(back.Count(), 0);
  // Gives the list an entry, so the failing load below can be seen to empty it.
  back.SetVariable(u"x", Variant(1));
  auto broken = ModelFixtures::StreamOf("<?xml version=\"1.0\"?><variables><item Name=");
  EXPECT_THROW(back.LoadFromStream(broken.get()), TfrxInvalidXMLException);
  EXPECT_EQ(back.Count(), 0);
}

TEST_F(ReportVariablesTest, ArraysByVariantKey) {
  TfrxArray a;
  // Keys are compared as text without regard to case, so the number 7 is found again by the string
  // 7.
  a.SetVariable(Variant(7), Variant(u"seven"));
  a.SetVariable(Variant(u"Key"), Variant(1));
  EXPECT_EQ(VarToStr(a.GetVariable(Variant(u"7"))), u"seven");
  EXPECT_EQ(a.IndexOf(Variant(u"KEY")), 1);
  EXPECT_TRUE(VarIsNull(a.GetVariable(Variant(8))));
  TfrxVariable copy(nullptr);
  copy.Assign(a.Items(0));
  EXPECT_EQ(copy.Name(), u"7");
}

}  // namespace
