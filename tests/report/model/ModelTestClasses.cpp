/*
 * Gives the test classes their type information, published properties and form data, and starts
 * the units they rely on. EnsureModelUnits runs the start-up in a fixed order, once, and ends with
 * RegisterTestClasses, which first describes the properties of the classes and then registers the
 * classes themselves. The two small templates hold property groups shared by several classes.
 * TTestKinds adds to its properties two entries written through DefineProperties, an integer and a
 * collection.
 */
#include "tests/report/model/ModelTestClasses.h"

#include "report/script/Grammars.h"

#include "platform/classes/Filer.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/ui/controls/Forms.h"
#include "report/bindings/BindingModules.h"
#include "report/model/document/DataSets.h"
#include "report/model/document/LibraryStartup.h"
#include "report/model/document/ReportVariables.h"
#include "report/model/base/StringTable.h"
#include "report/model/document/XmlSerializer.h"

TESSOR_IMPLEMENT_CLASS(TTestPage, TfrxPage)
TESSOR_IMPLEMENT_CLASS(TTestBand, TfrxBand)
TESSOR_IMPLEMENT_CLASS(TTestMemo, TfrxCustomMemoView)
TESSOR_IMPLEMENT_CLASS(TTestView, TfrxView)
TESSOR_IMPLEMENT_CLASS(TTestAbstractView, TfrxView)
TESSOR_IMPLEMENT_CLASS(TTestKinds, TfrxView)
TESSOR_IMPLEMENT_CLASS(TTestReport, TfrxReport)


TTestKinds::TTestKinds(TComponent* AOwner)
    : TfrxView(AOwner),
      FLines(std::make_unique<TStringList>()),
      FSubFont(std::make_unique<TFont>()),
      FItems(std::make_unique<TfrxVariables>()) {}

// Defined here and not in the header, which itself only forward-declares TfrxVariables: the
// unique_ptr needs the complete type to delete it.
TTestKinds::~TTestKinds() = default;

// The last argument of each entry says whether there is anything to write. FExtra at 0 and an
// empty FItems therefore add nothing to the saved form, and reading such a form leaves both as
// they were.
void TTestKinds::DefineProperties(TFiler* Filer) {
  TfrxView::DefineProperties(Filer);
  Filer->DefineProperty(
      u"Extra", [this](TReader* r) { FExtra = r->ReadInteger(); },
      [this](TWriter* w) { w->WriteInteger(FExtra); }, FExtra != 0);
  // The collection is carried as XML inside one form data entry. The reader and the writer must
  // stay a pair, and both are given the report this object belongs to.
  Filer->DefineProperty(
      u"Items", [this](TReader* r) { ReadCollectionFromXML(FItems.get(), r, Report()); },
      [this](TWriter* w) { WriteCollectionAsXML(FItems.get(), w, Report()); },
      FItems->Count() > 0);
}

namespace {

// The caller names C and the compiler deduces R, as in Geometry<TTestBand>(r). The accessors are
// looked up in C, so any class that has or inherits these four pairs can use the group.
template <class C, class R>
void Geometry(R& r) {
  r.Property(u"Left", &C::Left, &C::SetLeft);
  r.Property(u"Top", &C::Top, &C::SetTop);
  r.Property(u"Width", &C::Width, &C::SetWidth);
  r.Property(u"Height", &C::Height, &C::SetHeight);
}

template <class C, class R>
void FontAndVisibility(R& r) {
  // The font is an object and has no plain default to compare with, so IsFontStored decides
  // whether it is written. The two flags below are compared with true.
  r.Property(u"Font", &C::Font, &C::SetFont).Stored(&C::IsFontStored);
  r.Property(u"ParentFont", &C::ParentFont, &C::SetParentFont).Default(true);
  r.Property(u"Visible", &C::Visible, &C::SetVisible).Default(true);
}

// The order of the Property calls is the order in which the properties are declared for a class,
// so moving one can change the order of saved output.
void RegisterTestClasses() {
  RegisterClassProps<TTestPage>([](TPropRegistrar<TTestPage>& r) {
    FontAndVisibility<TTestPage>(r);
    r.Property(u"PaperWidth", &TTestPage::PaperWidth, &TTestPage::SetPaperWidth);
  });
  RegisterClassProps<TTestBand>([](TPropRegistrar<TTestBand>& r) {
    Geometry<TTestBand>(r);
    FontAndVisibility<TTestBand>(r);
    r.Property(u"DataSet", &TTestBand::DataSet, &TTestBand::SetDataSet);
  });
  RegisterClassProps<TTestMemo>([](TPropRegistrar<TTestMemo>& r) {
    Geometry<TTestMemo>(r);
    r.Property(u"Align", &TTestMemo::Align, &TTestMemo::SetAlign).Default(baNone);
    r.Property(u"AutoWidth", &TTestMemo::AutoWidth, &TTestMemo::SetAutoWidth).Default(false);
    FontAndVisibility<TTestMemo>(r);
    r.Property(u"OnBeforePrint", &TTestMemo::OnBeforePrint, &TTestMemo::SetOnBeforePrint);
  });
  RegisterClassProps<TTestView>([](TPropRegistrar<TTestView>& r) {
    Geometry<TTestView>(r);
    r.Property(u"Align", &TTestView::Align, &TTestView::SetAlign).Default(baNone);
    FontAndVisibility<TTestView>(r);
  });
  RegisterClassProps<TTestKinds>([](TPropRegistrar<TTestKinds>& r) {
    Geometry<TTestKinds>(r);
    // The same member pointer serves as getter and setter, so the field is read and written
    // directly. The defaults here repeat the field initialisers in the class, such as 0, 'A' and
    // u'B'. Change both together, or a new object would no longer be at its defaults.
    r.Property(u"IntegerProp", &TTestKinds::FInteger, &TTestKinds::FInteger).Default(0);
    r.Property(u"CharProp", &TTestKinds::FChar, &TTestKinds::FChar).Default('A');
    r.Property(u"WCharProp", &TTestKinds::FWChar, &TTestKinds::FWChar).Default(u'B');
    // There is no field for the enumeration: it goes through the inherited Align accessors.
    r.Property(u"EnumProp", &TTestKinds::Align, &TTestKinds::SetAlign).Default(baNone);
    r.Property(u"BoolProp", &TTestKinds::FBool, &TTestKinds::FBool).Default(false);
    r.Property(u"SetProp", &TTestKinds::FSet, &TTestKinds::FSet).Default(TfrxRestrictions{});
    r.Property(u"Int64Prop", &TTestKinds::FInt64, &TTestKinds::FInt64).Default(Int64(0));
    r.Property(u"FloatProp", &TTestKinds::FFloat, &TTestKinds::FFloat);
    // The field is a plain double, so the date type has to be named or it would be published like
    // any other float.
    r.Property(u"DateProp", &TTestKinds::FDate, &TTestKinds::FDate).Type(DateTimeTypeInfo());
    r.Property(u"CurrProp", &TTestKinds::FCurr, &TTestKinds::FCurr);
    r.Property(u"StrProp", &TTestKinds::FStr, &TTestKinds::FStr);
    r.Property(u"AnsiProp", &TTestKinds::FAnsi, &TTestKinds::FAnsi);
    r.Property(u"VarProp", &TTestKinds::FVar, &TTestKinds::FVar);
    r.Property(u"Color", &TTestKinds::FColor, &TTestKinds::FColor)
        .Type(ColorTypeInfo())
        .Default(clNone);
    r.Property(u"Ref", &TTestKinds::FRef, &TTestKinds::FRef);
    r.Property(u"Lines", &TTestKinds::Lines, &TTestKinds::SetLines);
    r.Property(u"SubFont", &TTestKinds::SubFont, &TTestKinds::SetSubFont);
  });
  // TTestAbstractView is registered although its pure virtual method keeps it from being made and
  // it has no property list above, so its name can be looked up all the same.
  RegisterClasses({TTestPage::StaticClass(), TTestBand::StaticClass(), TTestMemo::StaticClass(),
                   TTestView::StaticClass(), TTestKinds::StaticClass(),
                   TTestAbstractView::StaticClass(),
                   TfrxDataSet::StaticClass(), TTestReport::StaticClass(),
                   // The program keeps these on its window; reports of the tests hold them.
                   TfrxUserDataSet::StaticClass(), TfrxCustomDBDataSet::StaticClass()});
}

}  // namespace

void EnsureModelUnits() {
  // The flag is set before the work starts, so a call made during the start-up returns at once,
  // and the call in the set-up of each test costs next to nothing after the first.
  static bool done = false;
  if (done) return;
  done = true;
  // The window layer's application: text drawing needs it, and so do the report's windows.
  InitClassesUnit();
  InitUiUnit();
  Application->Initialize();
  InitGraphicsUnit();
  frxrcClassInitialize();
  // The report library's binding module goes among the host libraries' ones.
  InitScriptBindingsUnit();
  InitReportLibrary();
  // Reports run their scripts and memo conditions in the script engine.
  InitScriptEngineUnit();
  // Comes last, when the class library and the report library that the test classes build on are
  // up.
  RegisterTestClasses();
}
