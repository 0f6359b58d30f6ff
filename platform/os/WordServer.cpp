#include "platform/os/WordServer.h"

#include <cmath>
#include <memory>
#include <mutex>

#include "platform/os/WordDocument.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"

const String WordProgID = u"Word.Application";

namespace {

[[noreturn]] void Fail(const String& Description, Integer Code = DISP_E_EXCEPTION) {
  throw EAutomationCallError(Code, Description);
}

[[noreturn]] void BadArgument(const String& Member) { Fail(u"Invalid argument for " + Member, E_INVALIDARG); }

Integer ToInteger(const Variant& V, const String& Member) {
  if (!VarIsStr(V) && !VarIsNumeric(V)) BadArgument(Member);
  const double D = V.AsDouble();
  if (!(std::fabs(D) < 2147483647.0)) BadArgument(Member);
  return Integer(std::lround(D));
}

struct TDocState {
  TWordDocument Doc;
  Integer Selection = 0;  // the selection is always a point
};

struct TAppState {
  std::vector<std::unique_ptr<TDocState>> Docs;
  TDocState* Active = nullptr;
  bool Quit = false;
};

// Applications running: created and not yet quit.
struct TRunning {
  std::mutex Lock;
  std::vector<Variant> Apps;
};

TRunning& Running() {
  static TRunning R;
  return R;
}

void Forget(IDispatch* App) {
  // Released outside the lock: the last reference may go with it.
  Variant Gone;
  TRunning& R = Running();
  std::lock_guard<std::mutex> G(R.Lock);
  for (auto It = R.Apps.begin(); It != R.Apps.end(); ++It)
    if (It->AsDispatch() == App) {
      Gone = std::move(*It);
      R.Apps.erase(It);
      break;
    }
}

#define MEMBERS(...)                                                          \
  std::span<const StringView> Members() const override {                      \
    static const StringView Names[] = {__VA_ARGS__};                           \
    return Names;                                                             \
  }

// Every object but the application holds the application's Variant, so its documents stay
// alive while any part of them is held.
class TPart : public TAutomationObject {
 public:
  TPart(const Variant& AApp, TAppState* AState) : FApp(AApp), FState(AState) {}

 protected:
  String Source() const override { return u"Word processor"; }
  void CheckRunning() const {
    if (FState->Quit) Fail(u"The application has quit");
  }
  static void GetOnly(const TAutomationCall& C) {
    if (C.IsPut()) Fail(C.Member() + u" cannot be set", E_INVALIDARG);
  }
  Variant FApp;
  TAppState* FState;
};

// ---- Ranges ----------------------------------------------------------------------------------

class TParagraphFormatObject : public TPart {
 public:
  TParagraphFormatObject(const Variant& App, TAppState* S, TWordTable* T, Integer R, Integer C)
      : TPart(App, S), FTable(T), FRow(R), FColumn(C) {}
  MEMBERS(u"Alignment")
  Variant Call(Integer, const TAutomationCall& C) override {
    CheckRunning();
    C.ExpectProperty();
    if (C.IsGet()) {
      const Integer A = FTable->Cell(FRow, FColumn).front().Alignment;
      return Variant(A == WordAlignNone ? WordAlignLeft : A);
    }
    const Integer A = ToInteger(C.Value(), C.Member());
    if (A < WordAlignLeft || A > WordAlignJustify) BadArgument(C.Member());
    FTable->SetAlignment(FRow, FColumn, A);
    return Variant();
  }

 private:
  TWordTable* FTable;
  Integer FRow, FColumn;
};

// A stretch of a document's body, or the content of one table cell.
class TRangeObject : public TPart {
 public:
  TRangeObject(const Variant& App, TAppState* S, TDocState* D, Integer AStart, Integer AEnd)
      : TPart(App, S), FDoc(D), FStart(AStart), FEnd(AEnd) {}
  TRangeObject(const Variant& App, TAppState* S, TDocState* D, TWordTable* T, Integer R, Integer C)
      : TPart(App, S), FDoc(D), FTable(T), FRow(R), FColumn(C) {}
  MEMBERS(u"InsertAfter", u"ParagraphFormat")
  Variant Call(Integer M, const TAutomationCall& C) override {
    CheckRunning();
    if (M == 0) {
      C.Expect(1, 1);
      if (C.IsPut()) BadArgument(C.Member());
      const String Text = VarToStr(C.Arg(0));
      if (FTable) {
        FTable->InsertAfter(FRow, FColumn, Text);
      } else {
        Integer P = FDoc->Doc.ClampPosition(FEnd);
        FDoc->Doc.InsertText(P, Text);
        FEnd = P;
      }
      return Variant();
    }
    C.ExpectProperty();
    GetOnly(C);
    if (!FTable) Fail(u"Paragraph formatting is set on table cells only");
    return Variant(new TParagraphFormatObject(FApp, FState, FTable, FRow, FColumn));
  }

  TDocState* Doc() const { return FDoc; }
  bool IsCell() const { return FTable != nullptr; }
  Integer Start() const { return FStart; }
  Integer End() const { return FEnd; }

 private:
  TDocState* FDoc;
  Integer FStart = 0, FEnd = 0;
  TWordTable* FTable = nullptr;
  Integer FRow = 0, FColumn = 0;
};

// ---- Tables, bookmarks, paragraphs -----------------------------------------------------------

class TCellObject : public TPart {
 public:
  TCellObject(const Variant& App, TAppState* S, TDocState* D, TWordTable* T, Integer R, Integer C)
      : TPart(App, S), FDoc(D), FTable(T), FRow(R), FColumn(C) {}
  MEMBERS(u"Range")
  Variant Call(Integer, const TAutomationCall& C) override {
    CheckRunning();
    C.ExpectProperty();
    GetOnly(C);
    return Variant(new TRangeObject(FApp, FState, FDoc, FTable, FRow, FColumn));
  }

 private:
  TDocState* FDoc;
  TWordTable* FTable;
  Integer FRow, FColumn;
};

class TTableObject : public TPart {
 public:
  TTableObject(const Variant& App, TAppState* S, TDocState* D, TWordTable* T) : TPart(App, S), FDoc(D), FTable(T) {}
  MEMBERS(u"Cell")
  Variant Call(Integer, const TAutomationCall& C) override {
    CheckRunning();
    C.Expect(2, 2);
    GetOnly(C);
    const Integer R = ToInteger(C.Arg(0), C.Member()), Col = ToInteger(C.Arg(1), C.Member());
    if (R < 1 || R > FTable->Rows() || Col < 1 || Col > FTable->Columns())
      Fail(u"The table has no cell (" + IntToStr(R) + u", " + IntToStr(Col) + u")", E_INVALIDARG);
    return Variant(new TCellObject(FApp, FState, FDoc, FTable, R, Col));
  }

 private:
  TDocState* FDoc;
  TWordTable* FTable;
};

class TTablesObject : public TPart {
 public:
  TTablesObject(const Variant& App, TAppState* S, TDocState* D) : TPart(App, S), FDoc(D) {}
  MEMBERS(u"Add")
  Variant Call(Integer, const TAutomationCall& C) override {
    CheckRunning();
    C.Expect(3, 3);
    GetOnly(C);
    auto* R = VarType(C.Arg(0)) == varDispatch ? dynamic_cast<TRangeObject*>(C.Arg(0).AsDispatch()) : nullptr;
    if (!R || R->IsCell() || R->Doc() != FDoc) Fail(u"A table is added at a range of this document", E_INVALIDARG);
    if (R->Start() != R->End()) Fail(u"A table is added at a point: the range must be empty", E_INVALIDARG);
    const Integer Rows = ToInteger(C.Arg(1), C.Member()), Columns = ToInteger(C.Arg(2), C.Member());
    TWordTable* T = FDoc->Doc.AddTable(R->Start(), Rows, Columns);
    return Variant(new TTableObject(FApp, FState, FDoc, T));
  }

 private:
  TDocState* FDoc;
};

class TBookmarksObject : public TPart {
 public:
  TBookmarksObject(const Variant& App, TAppState* S, TDocState* D) : TPart(App, S), FDoc(D) {}
  MEMBERS(u"Exists")
  Variant Call(Integer, const TAutomationCall& C) override {
    CheckRunning();
    C.Expect(1, 1);
    GetOnly(C);
    Integer P = 0;
    return Variant(FDoc->Doc.FindBookmark(VarToStr(C.Arg(0)), P));
  }

 private:
  TDocState* FDoc;
};

class TParagraphsObject : public TPart {
 public:
  TParagraphsObject(const Variant& App, TAppState* S, TDocState* D) : TPart(App, S), FDoc(D) {}
  MEMBERS(u"Add")
  Variant Call(Integer, const TAutomationCall& C) override {
    CheckRunning();
    C.Expect(0, 0);
    GetOnly(C);
    const Integer P = FDoc->Doc.AddParagraph();
    return Variant(new TRangeObject(FApp, FState, FDoc, P, P));
  }

 private:
  TDocState* FDoc;
};

// Goto of the selection and of a document: What, Which, Count, Name. A line is a paragraph
// here (there is no layout); the result is the point where the item starts.
Integer GotoPosition(TDocState* D, const TAutomationCall& C) {
  C.Expect(1, 4);
  const Integer What = ToInteger(C.Arg(0), C.Member());
  if (What == WordGoToBookmark) {
    if (!C.Has(3)) Fail(u"Going to a bookmark needs its name", E_INVALIDARG);
    Integer P = 0;
    if (!D->Doc.FindBookmark(VarToStr(C.Arg(3)), P)) Fail(u"The document has no bookmark " + VarToStr(C.Arg(3)));
    return P;
  }
  if (What == WordGoToLine) {
    const Integer Which = C.Has(1) ? ToInteger(C.Arg(1), C.Member()) : WordGoToFirst;
    if (C.Has(2) || (Which != WordGoToFirst && Which != WordGoToLast))
      Fail(u"Only the first and the last line can be gone to", E_INVALIDARG);
    return Which == WordGoToLast ? D->Doc.LastParagraphStart() : D->Doc.FirstParagraphStart();
  }
  Fail(u"Going to item " + IntToStr(What) + u" is not supported", E_INVALIDARG);
}

// ---- Documents, selection, application -------------------------------------------------------

class TDocumentObject : public TPart {
 public:
  TDocumentObject(const Variant& App, TAppState* S, TDocState* D) : TPart(App, S), FDoc(D) {}
  MEMBERS(u"ShowSpellingErrors", u"Bookmarks", u"Goto", u"Paragraphs", u"Range", u"Tables", u"SaveAs")
  Variant Call(Integer M, const TAutomationCall& C) override {
    CheckRunning();
    TWordDocument& Doc = FDoc->Doc;
    if (M == 0) {
      C.ExpectProperty();
      if (C.IsGet()) return Variant(Doc.ShowSpellingErrors());
      Doc.SetShowSpellingErrors(C.Value().AsBoolean());
      return Variant();
    }
    GetOnly(C);
    switch (M) {
      case 1: C.ExpectProperty(); return Variant(new TBookmarksObject(FApp, FState, FDoc));
      case 2: {
        const Integer P = GotoPosition(FDoc, C);
        return Variant(new TRangeObject(FApp, FState, FDoc, P, P));
      }
      case 3: C.ExpectProperty(); return Variant(new TParagraphsObject(FApp, FState, FDoc));
      case 4: {
        C.Expect(0, 2);
        const Integer Last = Doc.ClampPosition(0x3FFFFFFF);
        const Integer S = C.Has(0) ? ToInteger(C.Arg(0), C.Member()) : 0;
        const Integer E = C.Has(1) ? ToInteger(C.Arg(1), C.Member()) : Last;
        if (S < 0 || E < S) Fail(u"The range's start and end are out of order", E_INVALIDARG);
        return Variant(new TRangeObject(FApp, FState, FDoc, Doc.ClampPosition(S), Doc.ClampPosition(E)));
      }
      case 5: C.ExpectProperty(); return Variant(new TTablesObject(FApp, FState, FDoc));
      default: {
        C.Expect(1, 2);
        const String Name = VarToStr(C.Arg(0));
        if (Name.empty()) BadArgument(C.Member());
        if (C.Has(1)) {
          const Integer Format = ToInteger(C.Arg(1), C.Member());
          if (Format != WordFormatXmlDocument && Format != WordFormatDocumentDefault)
            Fail(u"Unsupported file format " + IntToStr(Format), E_INVALIDARG);
        }
        try {
          Doc.SaveToFile(ExpandFileName(Name));
        } catch (const Exception& E) {
          Fail(u"The document could not be saved. " + E.Message());
        }
        return Variant();
      }
    }
  }

  const TWordDocument& Document() const { return FDoc->Doc; }

 private:
  TDocState* FDoc;
};

TDocState* ActiveDoc(TAppState* S) {
  if (!S->Active) Fail(u"No document is open");
  return S->Active;
}

class TSelectionObject : public TPart {
 public:
  using TPart::TPart;
  MEMBERS(u"TypeText", u"TypeParagraph", u"Goto", u"End")
  Variant Call(Integer M, const TAutomationCall& C) override {
    CheckRunning();
    TDocState* D = ActiveDoc(FState);
    GetOnly(C);
    D->Selection = D->Doc.ClampPosition(D->Selection);
    switch (M) {
      case 0:
        C.Expect(1, 1);
        D->Doc.InsertText(D->Selection, VarToStr(C.Arg(0)));
        return Variant();
      case 1:
        C.Expect(0, 0);
        D->Doc.InsertParagraphMark(D->Selection);
        return Variant();
      case 2:
        D->Selection = GotoPosition(D, C);
        return Variant(new TRangeObject(FApp, FState, D, D->Selection, D->Selection));
      default:
        C.ExpectProperty();
        return Variant(D->Selection);
    }
  }
};

class TDocumentsObject : public TPart {
 public:
  using TPart::TPart;
  MEMBERS(u"Open", u"Add", u"Count")
  Variant Call(Integer M, const TAutomationCall& C) override {
    CheckRunning();
    GetOnly(C);
    if (M == 2) {
      C.ExpectProperty();
      return Variant(Integer(FState->Docs.size()));
    }
    auto D = std::make_unique<TDocState>();
    if (M == 0) {
      C.Expect(1, 1);
      const String Name = VarToStr(C.Arg(0));
      if (Name.empty()) BadArgument(C.Member());
      try {
        D->Doc.LoadFromFile(ExpandFileName(Name));
      } catch (const Exception& E) {
        Fail(u"The document " + Name + u" could not be opened. " + E.Message());
      }
    } else {
      C.Expect(0, 0);
    }
    FState->Docs.push_back(std::move(D));
    FState->Active = FState->Docs.back().get();
    return Variant(new TDocumentObject(FApp, FState, FState->Active));
  }
};

class TApplicationObject : public TAutomationObject {
 public:
  MEMBERS(u"Documents", u"ActiveDocument", u"Selection", u"Quit")
  Variant Call(Integer M, const TAutomationCall& C) override {
    const Variant Self(static_cast<IDispatch*>(this));
    if (FState.Quit) Fail(u"The application has quit");
    if (C.IsPut()) Fail(C.Member() + u" cannot be set", E_INVALIDARG);
    switch (M) {
      case 0: C.ExpectProperty(); return Variant(new TDocumentsObject(Self, &FState));
      case 1: C.ExpectProperty(); return Variant(new TDocumentObject(Self, &FState, ActiveDoc(&FState)));
      case 2: C.ExpectProperty(); return Variant(new TSelectionObject(Self, &FState));
      default:
        C.Expect(0, 0);
        FState.Quit = true;
        Forget(this);
        return Variant();
    }
  }

 protected:
  String Source() const override { return u"Word processor"; }

 private:
  TAppState FState;
};

IDispatch* NewApplication() {
  auto* App = new TApplicationObject;
  TRunning& R = Running();
  std::lock_guard<std::mutex> G(R.Lock);
  R.Apps.emplace_back(static_cast<IDispatch*>(App));
  return App;
}

}  // namespace

Variant CreateWordApplication() { return Variant(NewApplication()); }

Variant GetActiveWordApplication() {
  TRunning& R = Running();
  std::lock_guard<std::mutex> G(R.Lock);
  return R.Apps.empty() ? Variant() : R.Apps.back();
}

const TWordDocument* WordDocumentOf(const Variant& Document) {
  if (VarType(Document) != varDispatch) return nullptr;
  auto* D = dynamic_cast<TDocumentObject*>(Document.AsDispatch());
  return D ? &D->Document() : nullptr;
}

void InitWordServer() { RegisterAutomationServer(WordProgID, [] { return NewApplication(); }); }

void DoneWordServer() {
  UnregisterAutomationServer(WordProgID);
  std::vector<Variant> Gone;
  {
    TRunning& R = Running();
    std::lock_guard<std::mutex> G(R.Lock);
    Gone.swap(R.Apps);
  }
}
