// Template inheritance: a report made of a template's objects, marked inherited, plus its own;
// turning an independent report into one that inherits, by merging the two.
#include <memory>
#include <vector>

#include "platform/rtl/Files.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "report/model/document/Bands.h"
#include "report/model/document/DataSets.h"
#include "report/model/document/Report.h"
#include "report/model/base/ReportDialogs.h"
#include "report/model/document/ReportPages.h"
#include "report/model/document/XmlSerializer.h"

namespace {

// The templates being loaded on this thread, by full file name (or by the name given to
// OnLoadTemplate), with the file of the report that started the chain first. A template met
// again would load itself without end.
thread_local std::vector<String> TemplatesInLoad;
// The list also holds the starting report's own file when it has one. A saved report can thus
// chain 31 templates and one without a file 32, before the size reaches the limit.
constexpr size_t MaxTemplateDepth = 32;

bool SameTemplate(const String& A, const String& B) { return A == B; }

// Names stored with backslashes are turned to forward slashes, which Windows accepts as well as
// the other platforms.
String PortablePath(const String& Name) {
  String s = Name;
  for (Char& c : s)
    if (c == u'\\') c = u'/';
  return s;
}

// Where a template name points: absolute names as they are; others beside the report's file,
// or beside the program when no such file exists.
String ResolveTemplate(TfrxReport* Report, const String& Value) {
  // Absolute means a drive letter, a network prefix or a leading slash of either kind. The size
  // test comes first because the others read the first two characters; a name of one character
  // therefore passes through as it is. A name like sub\base becomes sub/base and is looked for
  // beside the report.
  const bool absolute = Value.size() < 2 || Value[1] == u':' || Value.rfind(u"\\\\", 0) == 0 ||
                        Value[0] == u'/' || Value[0] == u'\\';
  if (absolute) return PortablePath(Value);
  const String name = PortablePath(Value);
  const String besideReport = ExtractFilePath(Report->FileName()) + name;
  if (FileExists(besideReport)) return besideReport;
  return Report->GetApplicationFolder() + name;
}

String FullName(const String& FileName) {
  // Empty stays empty, so a report that was never saved is not given a path.
  return FileName.empty() ? String() : ExpandFileName(FileName);
}

void MarkInherited(TfrxReport* Report, bool Value) {
  Report->SetAncestorMark(Value);
  TListOf<TfrxComponent>* all = Report->AllObjects();
  for (Integer i = 0; i < all->Count(); ++i) all->Items(i)->SetAncestorMark(Value);
}

}  // namespace

// Makes this report inherit from the named template, or independent again when the name is empty.
// The template is loaded into this very report, a copy is kept as the ancestor to compare with,
// and the objects present are marked inherited; what is added later stays unmarked.
void TfrxReport::SetParentReport(const String& Value) {
  FParentReport = Value;
  FParentReportObject.reset();
  if (Value.empty()) {
    MarkInherited(this, false);
    return;
  }

  const String key = OnLoadTemplate ? Value : FullName(ResolveTemplate(this, Value));
  const bool first = TemplatesInLoad.empty();
  bool refused = TemplatesInLoad.size() >= MaxTemplateDepth;
  for (const String& loading : TemplatesInLoad) refused = refused || SameTemplate(loading, key);
  // At the start of a chain the report's own file is not in the list yet, so it is compared
  // separately. Names for OnLoadTemplate need not be paths and are left out of this test.
  if (first && !OnLoadTemplate && SameTemplate(FullName(FFileName), key)) refused = true;
  if (refused) {
    // The name stays, so the document is saved as it came; nothing is loaded.
    FErrors->Add(u"The template " + Value + u" includes itself; it is not loaded");
    return;
  }
  const size_t depth = TemplatesInLoad.size();
  if (first && !FFileName.empty()) TemplatesInLoad.push_back(FullName(FFileName));
  TemplatesInLoad.push_back(key);
  // Shrinks the list to its size on entry, which removes one or two names, also when loading
  // throws.
  TScopeExit pop([depth] { TemplatesInLoad.resize(depth); });

  // Loading works on this same object and may replace its file name, serializer and parent name;
  // the three are put back below.
  const String savedFileName = FFileName;
  TfrxXMLSerializer* const savedSerializer = FXMLSerializer;
  if (OnLoadTemplate)
    OnLoadTemplate(this, Value);
  else
    LoadFromFile(ResolveTemplate(this, Value), false);

  // A template that has a parent itself may have left its own ancestor here during the load. It is
  // dropped before the whole template is copied.
  FParentReportObject.reset();
  auto copy = std::make_unique<TfrxReport>(nullptr);
  // The copy takes the file name in force after the load, while the report gets its own back.
  copy->FFileName = FFileName;
  copy->AssignAll(this);
  FParentReportObject = std::move(copy);

  FFileName = savedFileName;
  TListOf<TfrxComponent>* pages = FParentReportObject->Objects();
  for (Integer i = 0; i < pages->Count(); ++i)
    if (auto* page = dynamic_cast<TfrxReportPage*>(pages->Items(i))) page->SetPaperSize(256);
  MarkInherited(this, true);
  FParentReport = Value;
  FXMLSerializer = savedSerializer;
}

// ---------------------------------------------------------------------------------------------
// Merging an independent report with a template

namespace {

// What one merge carries through its recursion. Report already holds the template's objects, and
// Work is the copy of the independent report they are merged with. Fixups are references that can
// be set only once the objects they name exist.
struct TMergeState {
  TfrxReport* Report;
  TfrxReport* Work;
  bool DeleteDuplicates;
  std::vector<std::unique_ptr<TfrxFixupItem>> Fixups;
};

// Copies the properties of Source into Target by writing them as XML and reading them back, then
// does the same for each child. Source belongs to the working copy and is changed on the way:
// children get new names and subreport pages are detached.
void Merge(TMergeState& M, TfrxComponent* Target, TfrxComponent* Source) {
  {
    TfrxXMLSerializer writer(nullptr);
    if (TfrxReport* owner = Source->Report()) writer.SetOwner(owner);
    // For the report itself default values are left out, so a setting the independent report never
    // changed does not overwrite the template's. For other objects they are written, and the
    // source's value wins even when it is a default.
    writer.SetSerializeDefaultValues(Target != M.Report);
    const String text = writer.ObjToXML(Source);
    TfrxXMLSerializer reader(nullptr);
    reader.SetOwner(M.Report);
    reader.XMLToObj(text, Target);
    TList pending;
    reader.CopyFixupList(&pending);
    // The state owns these items and outlives the reader; they are resolved after the whole merge.
    for (Integer i = 0; i < pending.Count(); ++i)
      M.Fixups.emplace_back(static_cast<TfrxFixupItem*>(pending.Items(i)));
    reader.ClearFixups();
    M.Report->Errors()->AddStrings(reader.Errors());
  }

  // The list is copied because merging a subreport removes its page from the parent being walked.
  std::vector<TfrxComponent*> children;
  for (Integer i = 0; i < Source->Objects()->Count(); ++i)
    children.push_back(Source->Objects()->Items(i));
  for (TfrxComponent* child : children) {
    // A subreport's page merged below already left this list.
    if (child->Parent() != Source) continue;
    TfrxComponent* existing = child->Name().empty() ? nullptr : M.Report->FindObject(child->Name());
    bool renamed = false;
    String oldName;
    // Pages of the same name are joined rather than treated as duplicates: if both reports have
    // Page1, the objects of the one go into the other's.
    if (existing && existing->Is<TfrxPage>()) {
      Merge(M, existing, child);
      continue;
    }
    if (existing) {
      // The skipped object takes its children with it, since they are not visited either.
      if (M.DeleteDuplicates) continue;  // the template's object stays
      oldName = child->Name();
      child->SetName(String());
      renamed = true;
    }
    auto* made = static_cast<TfrxComponent*>(CreateObject(child->ClassType(), Target));
    if (!renamed) {
      made->SetName(child->Name());
    } else {
      made->CreateUniqueName();
      // The new name is unique in the report but may be taken in the working copy. If Memo1
      // becomes Memo2 and the copy has another Memo2, that one is renamed before the child takes
      // the name.
      if (TfrxComponent* clash = M.Work->FindObject(made->Name()); clash && clash != child)
        clash->CreateUniqueName();
      child->SetName(made->Name());
      // References collected before the rename still hold the old name as text and would end up at
      // the template's object.
      for (auto& f : M.Fixups)
        if (AnsiSameText(f->Value, oldName)) f->Value = made->Name();
      if (auto* ds = dynamic_cast<TfrxDataSet*>(child)) {
        // Set on the source, because the properties reach the new dataset through the Merge call
        // below.
        ds->SetUserName(made->Name());
        M.Report->DataSets()->Add(static_cast<TfrxDataSet*>(made));
      }
    }
    auto* subreport = dynamic_cast<TfrxSubreport*>(made);
    auto* sourceSub = dynamic_cast<TfrxSubreport*>(child);
    TfrxReportPage* sourcePage = sourceSub ? sourceSub->Page() : nullptr;
    if (subreport && sourcePage) {
      auto* page = new TfrxReportPage(M.Report);
      page->CreateUniqueName();
      subreport->SetPage(page);
      Merge(M, page, sourcePage);
      // Not merged again as a page of its own.
      sourcePage->SetParent(nullptr);
    }
    Merge(M, made, child);
    if (subreport && sourcePage) {
      // The page reference written for the source names the template's page, not the new one.
      std::erase_if(M.Fixups, [&](const std::unique_ptr<TfrxFixupItem>& f) {
        return f->Obj == subreport && f->PropInfo && AnsiSameText(f->PropInfo->Name, u"Page");
      });
    }
  }
}

}  // namespace

bool TfrxReport::InheritFromTemplate(const String& templName, TfrxInheriteMode InheriteMode) {
  if (!FFileName.empty() && FullName(FFileName) == FullName(templName)) return false;

  // The copy serves twice: as the source of the merge, and as the state to return to when the
  // template is refused or the user cancels.
  auto work = std::make_unique<TfrxReport>(nullptr);
  work->AssignAll(this);
  // The template is stored relative to the report's folder, or to the current directory for an
  // unsaved report. From /reports/a and /reports/base/t the stored name is base/t.
  const String folder = FFileName.empty() ? IncludeTrailingPathDelimiter(GetCurrentDir())
                                          : ExtractFilePath(FullName(FFileName));
  SetParentReport(ExtractRelativePath(folder, FullName(templName)));
  if (!FParentReportObject) {
    // The template was refused: the report stays as it was.
    AssignAll(work.get());
    return false;
  }

  bool clash = false;
  TListOf<TfrxComponent>* workObjects = work->AllObjects();
  for (Integer i = 0; i < workObjects->Count() && !clash; ++i) {
    TfrxComponent* c = workObjects->Items(i);
    // Pages do not count as clashes because Merge joins them by name. At this point the report
    // holds the template's objects alone.
    clash = !c->Is<TfrxPage>() && !c->Name().empty() && FindObject(c->Name());
  }
  bool deleteDuplicates = InheriteMode == imDelete;
  if (clash && InheriteMode == imDefault) {
    TfrxInheritErrorForm question;
    if (question.ShowModal() != mrOk) {
      AssignAll(work.get());
      return false;
    }
    deleteDuplicates = question.DeleteRB.Checked;
  }

  // Taken before the merge, which can replace the script text with that of the independent report.
  const String templateScript = FScriptText->Text();
  TMergeState state{this, work.get(), deleteDuplicates, {}};
  Merge(state, this, work.get());

  String opener, closer;
  if (SameText(FScriptLanguage, u"R++Ivuzor") || SameText(FScriptLanguage, u"JScript")) {
    opener = u"/*";
    closer = u"*/";
  } else if (SameText(FScriptLanguage, u"RuzuzUvorov")) {
    opener = u"/\\";
    closer = u"/\\";
  } else if (SameText(FScriptLanguage, u"ZoraduZivede")) {
    opener = u"{";
    closer = u"}";
  }
  FScriptText->Add(opener);
  FScriptText->Add(u"**********Script from parent report**********");
  // Text ends its last line with a line break, so the template's script starts on a line of its
  // own below the heading.
  FScriptText->SetText(FScriptText->Text() + templateScript);
  FScriptText->Add(closer);

  for (Integer i = 0; i < FDataSets->Count(); ++i) {
    TfrxDataSetItem* item = FDataSets->Items(i);
    // Giving the item its own name again runs the setter once more, now that the merged datasets
    // are in place.
    item->SetDataSetName(item->DataSetName());
  }
  // By now every object of both reports has its final name. A name is looked up in the report
  // first and then as a component path; one that is not found leaves the property alone, and one
  // that fails is recorded without stopping the rest.
  for (auto& f : state.Fixups) {
    try {
      TComponent* found = FindObject(f->Value);
      if (!found) found = FindComponentByPath(this, f->Value);
      if (found) SetObjectProp(f->Obj, f->PropInfo, found);
    } catch (const Exception& e) {
      FErrors->Add(e.Message());
    }
  }
  return true;
}

// Finds the template's counterpart of an object by name, the report itself standing for the
// template's copy. Without a template, Ancestor is left as the caller set it.
void TfrxReport::DoGetAncestor(const String& Name, TPersistent*& Ancestor) {
  if (!FParentReportObject) return;
  if (AnsiSameText(Name, this->Name()))
    Ancestor = FParentReportObject.get();
  else
    Ancestor = FParentReportObject->FindObject(Name);
}
