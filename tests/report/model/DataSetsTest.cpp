// Data sets: navigation of a counted range and of an open one as a table of cases, record
// counts, values from the host's events, field lists and aliases, user names, the report's
// lists and look-ups, forgetting a freed data set, and a round trip through report XML.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/model/document/Bands.h"
#include "report/model/document/DataSets.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportPages.h"
#include "report/model/base/StringTable.h"
#include "tests/report/model/ModelFixtures.h"
#include "tests/report/model/ModelUnits.h"
#include "tests/report/model/PropertyCompare.h"

using namespace ModelFixtures;

namespace {

class DataSetsTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureModelUnits(); }
};

// A data set that counts the calls of its run steps.
class TCountingDataSet : public TfrxUserDataSet {
 public:
  explicit TCountingDataSet(TComponent* AOwner) : TfrxUserDataSet(AOwner) {}
  void Initialize() override { ++Initialized; }
  void Finalize() override { ++Finalized; }
  Integer Initialized = 0, Finalized = 0;
};

}  // namespace

TEST_F(DataSetsTest, NavigationOfTheUserDataSet) {
  // Steps: F First, N Next, P Prior. After each: RecNo and Eof; and at the end the number of
  // OnFirst, OnNext and OnPrior events.
  struct TCase {
    const char* Name;
    TfrxRangeEnd RangeEnd;
    Integer Count;
    Integer EofFrom;  // OnCheckEOF ends the records from this RecNo on (-1: no handler)
    std::string Steps;
    std::vector<Integer> RecNos;
    std::string Eofs;  // one letter per step: y or n
    Integer Firsts, Nexts, Priors;
  };
  const TCase cases[] = {
      {"three records", reCount, 3, -1, "FNNN", {0, 1, 2, 2}, "nnny", 1, 2, 0},
      {"on past the end stays on the last", reCount, 3, -1, "FNNNNN", {0, 1, 2, 2, 2, 2},
       "nnnyyy", 1, 2, 0},
      {"no records: at the end at once", reCount, 0, -1, "FN", {0, 0}, "yy", 1, 0, 0},
      {"one record", reCount, 1, -1, "FN", {0, 0}, "ny", 1, 0, 0},
      {"back one record", reCount, 3, -1, "FNNP", {0, 1, 2, 1}, "nnnn", 1, 2, 1},
      {"first again after the end", reCount, 2, -1, "FNNF", {0, 1, 1, 0}, "nnyn", 2, 1, 0},
      {"an open range never ends by itself", reLast, 0, -1, "FNNN", {0, 1, 2, 3}, "nnnn", 1, 3, 0},
      {"an open range ended by the event", reLast, 0, 2, "FNNN", {0, 1, 2, 3}, "nnyy", 1, 3, 0},
      {"the event may also end a counted range early", reCount, 5, 1, "FN", {0, 1}, "ny", 1, 1, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TfrxUserDataSet ds(nullptr);
    ds.SetRangeEnd(c.RangeEnd);
    ds.SetRangeEndCount(c.Count);
    Integer firsts = 0, nexts = 0, priors = 0;
    ds.OnFirst = [&](TObject* s) {
      EXPECT_EQ(s, &ds);
      ++firsts;
    };
    ds.OnNext = [&](TObject*) { ++nexts; };
    ds.OnPrior = [&](TObject*) { ++priors; };
    if (c.EofFrom >= 0)
      ds.OnCheckEOF = [&](TObject*, bool& Eof) { Eof = Eof || ds.RecNo() >= c.EofFrom; };
    ASSERT_EQ(c.Steps.size(), c.RecNos.size());
    for (size_t i = 0; i < c.Steps.size(); ++i) {
      switch (c.Steps[i]) {
        case 'F': ds.First(); break;
        case 'N': ds.Next(); break;
        case 'P': ds.Prior(); break;
      }
      EXPECT_EQ(ds.RecNo(), c.RecNos[i]) << "step " << i;
      EXPECT_EQ(ds.Eof(), c.Eofs[i] == 'y') << "step " << i;
    }
    EXPECT_EQ(firsts, c.Firsts);
    EXPECT_EQ(nexts, c.Nexts);
    EXPECT_EQ(priors, c.Priors);
  }
}

TEST_F(DataSetsTest, RecordCountOnlyForACountedRangeFromTheFirstRecord) {
  const struct {
    TfrxRangeBegin Begin;
    TfrxRangeEnd End;
    Integer Expected;
  } cases[] = {{rbFirst, reCount, 7}, {rbFirst, reLast, 0}, {rbFirst, reCurrent, 0},
               {rbCurrent, reCount, 0}};
  for (const auto& c : cases) {
    TfrxDataSet ds(nullptr);
    ds.SetRangeBegin(c.Begin);
    ds.SetRangeEnd(c.End);
    ds.SetRangeEndCount(7);
    EXPECT_EQ(ds.RecordCount(), c.Expected);
  }
}

TEST_F(DataSetsTest, ValuesAndTextsComeFromTheHostsEvents) {
  TfrxUserDataSet ds(nullptr);
  EXPECT_TRUE(VarIsNull(ds.GetValue(u"Name")));
  EXPECT_EQ(ds.GetDisplayText(u"Name"), u"");
  ds.OnGetValue = [](const String& Name, Variant& V) {
    EXPECT_TRUE(VarIsNull(V));
    if (Name == u"Qty") V = Variant(12);
  };
  EXPECT_EQ(ds.GetValue(u"Qty").AsInteger(), 12);
  EXPECT_EQ(ds.GetDisplayText(u"Qty"), u"12");
  EXPECT_EQ(ds.GetDisplayText(u"Other"), u"");
  // The second handler sees what the first set when values are read, but answers on its own
  // for texts.
  String seen;
  ds.OnNewGetValue = [&](TObject* Sender, const String&, Variant& V) {
    EXPECT_EQ(Sender, &ds);
    seen = VarIsNull(V) ? String(u"null") : VarToStr(V);
    V = Variant(u"new");
  };
  EXPECT_EQ(VarToStr(ds.GetValue(u"Qty")), u"new");
  EXPECT_EQ(seen, u"12");
  EXPECT_EQ(ds.GetDisplayText(u"Qty"), u"new");
  EXPECT_EQ(seen, u"null");

  // Base answers of a data set without records of its own.
  TfrxDataSet base(nullptr);
  EXPECT_EQ(base.GetDisplayWidth(u"x"), 10);
  EXPECT_EQ(base.GetFieldType(u"x"), fftNumeric);
  EXPECT_FALSE(base.IsBlobField(u"x"));
  EXPECT_EQ(base.FieldsCount(), 0);
}

TEST_F(DataSetsTest, FieldsAndAliases) {
  TfrxUserDataSet ds(nullptr);
  TStringList fields;
  fields.SetText(u"Code\r\nName\r\nPrice\r\n");
  ds.SetFields(&fields);
  EXPECT_EQ(ds.FieldsCount(), 3);
  TStringList list;
  list.Add(u"stale");
  ds.GetFieldList(&list);
  EXPECT_EQ(list.Text(), fields.Text());
  EXPECT_TRUE(ds.HasField(u"name"));
  EXPECT_FALSE(ds.HasField(u"Total"));

  TfrxCustomDBDataSet db(nullptr);
  db.FieldAliases()->SetText(u"CustName=Customer\r\nCode=Item code\r\nNoAlias\r\n");
  EXPECT_EQ(db.ConvertAlias(u"customer"), u"CustName");
  EXPECT_EQ(db.ConvertAlias(u"Item Code"), u"Code");
  EXPECT_EQ(db.ConvertAlias(u"Unknown"), u"Unknown");
  EXPECT_EQ(db.GetAlias(u"custname"), u"Customer");
  EXPECT_EQ(db.GetAlias(u"NoAlias"), u"NoAlias");
  EXPECT_EQ(db.FieldsCount(), 0);
  EXPECT_TRUE(db.OpenDataSource());
  Integer opened = 0, closed = 0;
  db.OnOpen = [&](TObject*) { ++opened; };
  db.OnClose = [&](TObject*) { ++closed; };
  db.Open();
  db.Close();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(closed, 1);
}

TEST_F(DataSetsTest, UserNamesComeFromTheFirstComponentName) {
  TfrxReport report(nullptr);
  auto* ds = new TfrxUserDataSet(&report);
  ds->SetName(u"Items");
  EXPECT_EQ(ds->UserName(), u"Items");
  // A rename leaves a user name that differs from the new name.
  ds->SetName(u"Goods");
  EXPECT_EQ(ds->UserName(), u"Items");
  ds->SetUserName(u"Rows");
  ds->SetName(u"Lines");
  EXPECT_EQ(ds->UserName(), u"Rows");
  for (const char16_t* blank : {u"", u"   "}) {
    try {
      ds->SetUserName(blank);
      ADD_FAILURE() << "a blank user name was taken";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), u"prInvProp");
    }
    EXPECT_EQ(ds->UserName(), u"Rows");
  }
  ds->SetUserName(u" Rows ");
  EXPECT_EQ(ds->UserName(), u" Rows ");  // kept as given
}

TEST_F(DataSetsTest, EachReportFindsItsOwnDataSetOfAName) {
  TfrxReport a(nullptr), b(nullptr);
  auto* da = new TfrxUserDataSet(&a);
  da->SetName(u"Items");
  auto* db = new TfrxUserDataSet(&b);
  db->SetName(u"Items");
  EXPECT_EQ(a.FindDataSet(nullptr, u"items"), da);
  EXPECT_EQ(b.FindDataSet(nullptr, u"ITEMS"), db);
  // A data set no report owns is found from any report.
  TfrxUserDataSet free(nullptr);
  free.SetUserName(u"Loose");
  EXPECT_EQ(a.FindDataSet(nullptr, u"Loose"), &free);
  // A name nothing carries keeps what was there.
  EXPECT_EQ(a.FindDataSet(da, u"Nothing"), da);
  EXPECT_EQ(a.FindDataSet(da, u""), nullptr);
}

TEST_F(DataSetsTest, TheReportsListsAndLookUps) {
  TfrxReport report(nullptr);
  auto* user = new TfrxUserDataSet(&report);
  user->SetName(u"UserDataSet1");
  auto* db = new TfrxCustomDBDataSet(&report);
  db->SetName(u"Table1");
  auto* unlisted = new TfrxUserDataSet(&report);
  unlisted->SetName(u"Other");
  report.DataSets()->Add(user);
  report.DataSets()->Add(db);

  EXPECT_EQ(report.GetAlias(user), u"UserDataSet1");
  EXPECT_EQ(report.GetAlias(nullptr), u"");
  EXPECT_EQ(report.GetAlias(unlisted), ResourceTable()->Get(u"clDSNotIncl"));
  EXPECT_EQ(report.GetDataset(u"table1"), db);
  EXPECT_EQ(report.GetDataset(u"Other"), nullptr);

  TStringList list;
  report.GetDataSetList(&list);
  EXPECT_EQ(list.Text(), u"UserDataSet1\r\nTable1\r\n");
  report.GetDataSetList(&list, true);
  EXPECT_EQ(list.Text(), u"Table1\r\n");
  EXPECT_EQ(list.Objects(0), db);

  // Active data sets: the process-wide list, or the enabled ones.
  report.GetActiveDataSetList(&list);
  EXPECT_GE(list.IndexOf(u"Other"), 0);
  report.EngineOptions()->SetUseGlobalDataSetList(false);
  report.EnabledDataSets()->Add(db);
  report.GetActiveDataSetList(&list);
  EXPECT_EQ(list.Text(), u"Table1\r\n");
  // A disabled data set leaves the process-wide list's offer.
  unlisted->SetEnabled(false);
  GetGlobalDataSetList(&list);
  EXPECT_LT(list.IndexOf(u"Other"), 0);

  // An item's name looks its data set up. Through the process-wide list an unknown name keeps
  // the current data set; through the report's own list it finds none.
  TfrxDataSetItem* item = report.DataSets()->Items(0);
  item->SetDataSetName(u"Table1");
  EXPECT_EQ(item->DataSet(), db);
  item->SetDataSetName(u"Missing");
  EXPECT_EQ(item->DataSet(), nullptr);
  EXPECT_EQ(item->DataSetName(), u"Missing");
  report.EngineOptions()->SetUseGlobalDataSetList(true);
  item->SetDataSetName(u"table1");
  EXPECT_EQ(item->DataSet(), db);
  item->SetDataSetName(u"Missing");
  EXPECT_EQ(item->DataSet(), db);
  EXPECT_EQ(item->DataSetName(), u"Table1");
  item->SetDataSetName(u"");
  EXPECT_EQ(item->DataSet(), nullptr);
  report.DataSets()->Delete(u"table1");
  EXPECT_EQ(report.DataSets()->Count(), 1);
}

TEST_F(DataSetsTest, InitializeGivesEveryListedDataSetItsReport) {
  TfrxReport report(nullptr);
  auto* a = new TCountingDataSet(&report);
  auto* b = new TCountingDataSet(&report);
  report.DataSets()->Add(a);
  report.DataSets()->Add(b);
  report.DataSets()->Add(nullptr);
  report.DataSets()->Initialize();
  EXPECT_EQ(a->ReportRef(), &report);
  EXPECT_EQ(b->Initialized, 1);
  report.DataSets()->Finalize();
  EXPECT_EQ(a->Finalized, 1);
}

TEST_F(DataSetsTest, AFreedDataSetIsForgottenEverywhere) {
  TfrxReport report(nullptr);
  auto* page = new TfrxReportPage(&report);
  auto* band = new TfrxMasterData(page);
  auto* view = new TfrxView(page);
  // A data set of another owner: the references learn of its end too.
  auto* owner = new TComponent(nullptr);
  auto* ds = new TfrxUserDataSet(owner);
  ds->SetName(u"Items");
  report.DataSets()->Add(ds);
  report.SetDataSet(ds);
  page->SetDataSet(ds);
  band->SetDataSet(ds);
  view->SetDataSet(ds);
  view->SetDataField(u"Name");
  EXPECT_TRUE(view->IsDataField());
  TObject::Free(owner);
  EXPECT_EQ(report.DataSets()->Count(), 0);
  EXPECT_EQ(report.DataSet(), nullptr);
  EXPECT_EQ(page->DataSet(), nullptr);
  EXPECT_EQ(band->DataSet(), nullptr);
  EXPECT_EQ(view->DataSet(), nullptr);
  EXPECT_FALSE(view->IsDataField());
  // The names stay as they were stored.
  EXPECT_EQ(band->DataSetName(), u"Items");
}

TEST_F(DataSetsTest, DataSetsAndTheirReferencesRoundTripThroughReportXml) {
  TestSupport::ScopedClock clock(45000.5);
  TfrxReport report(nullptr);
  auto* data = new TfrxDataPage(&report);
  data->SetName(u"Data");
  auto* ds = new TfrxUserDataSet(data);
  ds->SetName(u"UserDataSet1");
  ds->SetRangeEnd(reCount);
  ds->SetRangeEndCount(4);
  ds->SetRangeBegin(rbCurrent);
  ds->SetEnabled(false);
  ds->Fields()->SetText(u"Code\r\nName\r\n");
  auto* db = new TfrxCustomDBDataSet(data);
  db->SetName(u"Table1");
  db->SetUserName(u"Goods");
  db->FieldAliases()->SetText(u"CustName=Customer\r\n");
  db->SetOpenDataSource(false);
  auto* page = new TfrxReportPage(&report);
  page->SetName(u"Page1");
  page->SetDataSet(ds);
  auto* band = new TfrxMasterData(page);
  band->SetName(u"MasterData1");
  band->SetDataSet(db);
  report.DataSets()->Add(ds);
  report.DataSets()->Add(db);
  report.SetDataSet(ds);

  const std::string bytes = Save(report);
  TfrxReport read(nullptr);
  Load(read, bytes);
  EXPECT_EQ(read.Errors()->Count(), 0) << ToUtf8(read.Errors()->Text());
  EXPECT_EQ(Save(read), bytes);
  auto* rds = dynamic_cast<TfrxUserDataSet*>(read.FindObject(u"UserDataSet1"));
  auto* rdb = dynamic_cast<TfrxCustomDBDataSet*>(read.FindObject(u"Table1"));
  ASSERT_TRUE(rds && rdb);
  EXPECT_TRUE(PropertyCompare::Differences(ds, rds).empty());
  EXPECT_TRUE(PropertyCompare::Differences(db, rdb).empty());
  EXPECT_EQ(rds->Fields()->Count(), 2);
  EXPECT_EQ(rdb->UserName(), u"Goods");
  EXPECT_EQ(dynamic_cast<TfrxReportPage*>(read.FindObject(u"Page1"))->DataSet(), rds);
  EXPECT_EQ(dynamic_cast<TfrxMasterData*>(read.FindObject(u"MasterData1"))->DataSet(), rdb);
  EXPECT_EQ(read.DataSet(), rds);
  ASSERT_EQ(read.DataSets()->Count(), 2);
  EXPECT_EQ(read.DataSets()->Items(1)->DataSet(), rdb);
}
