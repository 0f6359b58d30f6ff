/*
 * Answers automation calls on a word processor by turning them into changes of TWordDocument
 * objects in memory. The application object owns one state holding its documents, the active one
 * and the quit flag; the objects it hands out keep a Variant of the application and plain pointers
 * into that state. A call goes from the application to its documents, selection or active
 * document, and on to ranges, tables, cells and bookmarks, which read and change the same
 * documents. Arguments are mostly checked here, then passed on as character positions. A list
 * under a mutex records running applications, so the newest can be found.
 */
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

// Can be [[noreturn]] only because FailAutomationCall never returns; other functions here also end
// in that call without a return statement.
[[noreturn]] void WordBadArgument(const String& Member) { FailAutomationCall(u"Invalid argument for " + Member, E_INVALIDARG); }

Integer WordInteger(const Variant& V, const String& Member) {
  if (!VarIsStr(V) && !VarIsNumeric(V)) WordBadArgument(Member);
  const double D = V.AsDouble();
  // Written as a negated comparison so that NaN, which compares false with everything, is refused
  // too. The bound also keeps the rounded result within Integer.
  if (!(std::fabs(D) < 2147483647.0)) WordBadArgument(Member);
  return Integer(std::lround(D));
}

// One open document with its own typing point, so each document keeps its position when another
// becomes active.
struct TWordDocState {
  TWordDocument Doc;
  Integer Selection = 0;  // the selection is always a point
};

struct TWordAppState {
  // Held by unique_ptr because ranges, tables and Active keep plain TWordDocState pointers: the
  // vector may move its elements as it grows, but the states stay where they are.
  std::vector<std::unique_ptr<TWordDocState>> Docs;
  TWordDocState* Active = nullptr;
  bool Quit = false;
};

// Applications running: alive and not yet quit. An application adds itself when made and
// takes itself out when it quits or goes.
struct TWordRunning {
  std::mutex Lock;
  // Plain pointers without a reference, so being listed does not keep an application alive.
  std::vector<IDispatch*> Apps;
};

TWordRunning& RunningWordApps() {
  static TWordRunning R;
  return R;
}

// Called on Quit and again from the destructor; erasing a pointer that is no longer listed does
// nothing. The mutex is not recursive, so the caller must not hold Lock.
void ForgetWordApp(IDispatch* App) {
  TWordRunning& R = RunningWordApps();
  std::lock_guard<std::mutex> G(R.Lock);
  std::erase(R.Apps, App);
}

// Every object but the application holds the application's Variant, so its documents stay
// alive while any part of them is held.
class TWordPart : public TAutomationObject {
 public:
  TWordPart(const Variant& AApp, TWordAppState* AState) : FApp(AApp), FState(AState) {}

 protected:
  String Source() const override { return u"Word processor"; }
  // Objects can outlive Quit because they hold the application, so each part's Call checks this
  // before anything else.
  void CheckRunning() const {
    if (FState->Quit) FailAutomationCall(u"The application has quit");
  }
  // ExpectProperty lets assignments through, as Alignment needs, so members that can only be read
  // or called refuse them here.
  static void GetOnly(const TAutomationCall& C) {
    if (C.IsPut()) FailAutomationCall(C.Member() + u" cannot be set", E_INVALIDARG);
  }
  Variant FApp;
  TWordAppState* FState;
};

// ---- Ranges ----------------------------------------------------------------------------------

class TWordParagraphFormat : public TWordPart {
 public:
  TWordParagraphFormat(const Variant& App, TWordAppState* S, TWordTable* T, Integer R, Integer C)
      : TWordPart(App, S), FTable(T), FRow(R), FColumn(C) {}
  AUTOMATION_MEMBERS(u"Alignment")
  Variant Call(Integer, const TAutomationCall& C) override {
    CheckRunning();
    C.ExpectProperty();
    if (C.IsGet()) {
      // A cell may hold several paragraphs, and the first one speaks for all. front() relies on
      // the rule that a cell has at least one paragraph.
      const Integer A = FTable->Cell(FRow, FColumn).front().Alignment;
      return Variant(A == WordAlignNone ? WordAlignLeft : A);
    }
    const Integer A = WordInteger(C.Value(), C.Member());
    // WordAlignNone (-1) is below the range, so a caller cannot set it, and reading it gives left
    // instead.
    if (A < WordAlignLeft || A > WordAlignJustify) WordBadArgument(C.Member());
    FTable->SetAlignment(FRow, FColumn, A);
    return Variant();
  }

 private:
  TWordTable* FTable;
  Integer FRow, FColumn;
};

// A stretch of a document's body, or the content of one table cell.
class TWordRange : public TWordPart {
 public:
  TWordRange(const Variant& App, TWordAppState* S, TWordDocState* D, Integer AStart, Integer AEnd)
      : TWordPart(App, S), FDoc(D), FStart(AStart), FEnd(AEnd) {}
  // A cell range leaves FStart and FEnd at 0. They are no position in the body, so IsCell has to
  // be asked before Start or End is used.
  TWordRange(const Variant& App, TWordAppState* S, TWordDocState* D, TWordTable* T, Integer R, Integer C)
      : TWordPart(App, S), FDoc(D), FTable(T), FRow(R), FColumn(C) {}
  AUTOMATION_MEMBERS(u"InsertAfter", u"ParagraphFormat")
  Variant Call(Integer M, const TAutomationCall& C) override {
    CheckRunning();
    // M is the place of the name in AUTOMATION_MEMBERS, counted from 0. Reordering the names there
    // means changing the branches in Call too, here and in the other classes.
    if (M == 0) {
      C.Expect(1, 1);
      if (C.IsPut()) WordBadArgument(C.Member());
      const String Text = VarToStr(C.Arg(0));
      if (FTable) {
        FTable->InsertAfter(FRow, FColumn, Text);
      } else {
        // Only the end moves, so the range grows over the new text: in a paragraph made by this
        // writer, 5 to 5 becomes 5 to 8 after "abc". Ranges are not adjusted when text is inserted
        // elsewhere in the document.
        Integer P = FDoc->Doc.ClampPosition(FEnd);
        FDoc->Doc.InsertText(P, Text);
        FEnd = P;
      }
      return Variant();
    }
    C.ExpectProperty();
    GetOnly(C);
    if (!FTable) FailAutomationCall(u"Paragraph formatting is set on table cells only");
    return Variant(new TWordParagraphFormat(FApp, FState, FTable, FRow, FColumn));
  }

  TWordDocState* Doc() const { return FDoc; }
  bool IsCell() const { return FTable != nullptr; }
  Integer Start() const { return FStart; }
  Integer End() const { return FEnd; }

 private:
  TWordDocState* FDoc;
  Integer FStart = 0, FEnd = 0;
  TWordTable* FTable = nullptr;
  Integer FRow = 0, FColumn = 0;
};

// ---- Tables, bookmarks, paragraphs -----------------------------------------------------------

class TWordCell : public TWordPart {
 public:
  TWordCell(const Variant& App, TWordAppState* S, TWordDocState* D, TWordTable* T, Integer R, Integer C)
      : TWordPart(App, S), FDoc(D), FTable(T), FRow(R), FColumn(C) {}
  AUTOMATION_MEMBERS(u"Range")
  Variant Call(Integer, const TAutomationCall& C) override {
    CheckRunning();
    C.ExpectProperty();
    GetOnly(C);
    return Variant(new TWordRange(FApp, FState, FDoc, FTable, FRow, FColumn));
  }

 private:
  TWordDocState* FDoc;
  TWordTable* FTable;
  Integer FRow, FColumn;
};

// Checks row and column before making a cell object, so the cell, its range and its paragraph
// format can use them unchecked: the table's size is fixed when it is made. In a table of 2 rows
// and 3 columns, (2, 3) is accepted and (3, 1) fails.
class TWordTableObject : public TWordPart {
 public:
  TWordTableObject(const Variant& App, TWordAppState* S, TWordDocState* D, TWordTable* T) : TWordPart(App, S), FDoc(D), FTable(T) {}
  AUTOMATION_MEMBERS(u"Cell")
  Variant Call(Integer, const TAutomationCall& C) override {
    CheckRunning();
    C.Expect(2, 2);
    GetOnly(C);
    const Integer R = WordInteger(C.Arg(0), C.Member()), Col = WordInteger(C.Arg(1), C.Member());
    if (R < 1 || R > FTable->Rows() || Col < 1 || Col > FTable->Columns())
      FailAutomationCall(u"The table has no cell (" + IntToStr(R) + u", " + IntToStr(Col) + u")", E_INVALIDARG);
    return Variant(new TWordCell(FApp, FState, FDoc, FTable, R, Col));
  }

 private:
  TWordDocState* FDoc;
  TWordTable* FTable;
};

class TWordTables : public TWordPart {
 public:
  TWordTables(const Variant& App, TWordAppState* S, TWordDocState* D) : TWordPart(App, S), FDoc(D) {}
  AUTOMATION_MEMBERS(u"Add")
  Variant Call(Integer, const TAutomationCall& C) override {
    CheckRunning();
    C.Expect(3, 3);
    GetOnly(C);
    // The cast gives null for any object that is not a range of this server, and the test for
    // varDispatch comes first so that AsDispatch is asked only of an object.
    auto* R = VarType(C.Arg(0)) == varDispatch ? dynamic_cast<TWordRange*>(C.Arg(0).AsDispatch()) : nullptr;
    // The order matters: a cell range would otherwise pass as the empty range 0 to 0. A position
    // means something only in its own document, hence the comparison of documents.
    if (!R || R->IsCell() || R->Doc() != FDoc) FailAutomationCall(u"A table is added at a range of this document", E_INVALIDARG);
    // A range that InsertAfter has filled is no longer empty and is refused, even if it began as a
    // point.
    if (R->Start() != R->End()) FailAutomationCall(u"A table is added at a point: the range must be empty", E_INVALIDARG);
    const Integer Rows = WordInteger(C.Arg(1), C.Member()), Columns = WordInteger(C.Arg(2), C.Member());
    TWordTable* T = FDoc->Doc.AddTable(R->Start(), Rows, Columns);
    return Variant(new TWordTableObject(FApp, FState, FDoc, T));
  }

 private:
  TWordDocState* FDoc;
};

class TWordBookmarks : public TWordPart {
 public:
  TWordBookmarks(const Variant& App, TWordAppState* S, TWordDocState* D) : TWordPart(App, S), FDoc(D) {}
  AUTOMATION_MEMBERS(u"Exists")
  Variant Call(Integer, const TAutomationCall& C) override {
    CheckRunning();
    C.Expect(1, 1);
    GetOnly(C);
    // FindBookmark needs somewhere to put the position; only its true or false goes back to the
    // caller.
    Integer P = 0;
    return Variant(FDoc->Doc.FindBookmark(VarToStr(C.Arg(0)), P));
  }

 private:
  TWordDocState* FDoc;
};

class TWordParagraphs : public TWordPart {
 public:
  TWordParagraphs(const Variant& App, TWordAppState* S, TWordDocState* D) : TWordPart(App, S), FDoc(D) {}
  AUTOMATION_MEMBERS(u"Add")
  Variant Call(Integer, const TAutomationCall& C) override {
    CheckRunning();
    C.Expect(0, 0);
    GetOnly(C);
    // The result is an empty range at the new paragraph's start, so it can go straight to
    // Tables.Add as long as nothing is inserted through it first.
    const Integer P = FDoc->Doc.AddParagraph();
    return Variant(new TWordRange(FApp, FState, FDoc, P, P));
  }

 private:
  TWordDocState* FDoc;
};

// Goto of the selection and of a document: What, Which, Count, Name. A line is a paragraph
// here (there is no layout); the result is the point where the item starts.
Integer WordGotoPosition(TWordDocState* D, const TAutomationCall& C) {
  C.Expect(1, 4);
  const Integer What = WordInteger(C.Arg(0), C.Member());
  if (What == WordGoToBookmark) {
    // The name is the fourth argument; Which and Count are not looked at for a bookmark.
    if (!C.Has(3)) FailAutomationCall(u"Going to a bookmark needs its name", E_INVALIDARG);
    Integer P = 0;
    if (!D->Doc.FindBookmark(VarToStr(C.Arg(3)), P)) FailAutomationCall(u"The document has no bookmark " + VarToStr(C.Arg(3)));
    return P;
  }
  if (What == WordGoToLine) {
    const Integer Which = C.Has(1) ? WordInteger(C.Arg(1), C.Member()) : WordGoToFirst;
    // Any Count is refused, even 1, and a missing Which means the first line.
    if (C.Has(2) || (Which != WordGoToFirst && Which != WordGoToLast))
      FailAutomationCall(u"Only the first and the last line can be gone to", E_INVALIDARG);
    return Which == WordGoToLast ? D->Doc.LastParagraphStart() : D->Doc.FirstParagraphStart();
  }
  FailAutomationCall(u"Going to item " + IntToStr(What) + u" is not supported", E_INVALIDARG);
}

// ---- Documents, selection, application -------------------------------------------------------

class TWordDocumentObject : public TWordPart {
 public:
  TWordDocumentObject(const Variant& App, TWordAppState* S, TWordDocState* D) : TWordPart(App, S), FDoc(D) {}
  AUTOMATION_MEMBERS(u"ShowSpellingErrors", u"Bookmarks", u"Goto", u"Paragraphs", u"Range", u"Tables", u"SaveAs")
  Variant Call(Integer M, const TAutomationCall& C) override {
    CheckRunning();
    TWordDocument& Doc = FDoc->Doc;
    // The one member here that can be set, so it is handled before GetOnly refuses assignments.
    if (M == 0) {
      C.ExpectProperty();
      if (C.IsGet()) return Variant(Doc.ShowSpellingErrors());
      Doc.SetShowSpellingErrors(C.Value().AsBoolean());
      return Variant();
    }
    GetOnly(C);
    switch (M) {
      case 1: C.ExpectProperty(); return Variant(new TWordBookmarks(FApp, FState, FDoc));
      case 2: {
        const Integer P = WordGotoPosition(FDoc, C);
        return Variant(new TWordRange(FApp, FState, FDoc, P, P));
      }
      case 3: C.ExpectProperty(); return Variant(new TWordParagraphs(FApp, FState, FDoc));
      case 4: {
        C.Expect(0, 2);
        // A position far past the end is clamped to the last paragraph mark, which serves as the
        // default end.
        const Integer Last = Doc.ClampPosition(0x3FFFFFFF);
        const Integer S = C.Has(0) ? WordInteger(C.Arg(0), C.Member()) : 0;
        const Integer E = C.Has(1) ? WordInteger(C.Arg(1), C.Member()) : Last;
        // Order is checked before clamping. With the last position at 10, (2, 900) becomes 2 to 10
        // and (20, 30) becomes 10 to 10, but 20 with no end fails because the default end of 10
        // lies before it.
        if (S < 0 || E < S) FailAutomationCall(u"The range's start and end are out of order", E_INVALIDARG);
        return Variant(new TWordRange(FApp, FState, FDoc, Doc.ClampPosition(S), Doc.ClampPosition(E)));
      }
      case 5: C.ExpectProperty(); return Variant(new TWordTables(FApp, FState, FDoc));
      default: {
        C.Expect(1, 2);
        const String Name = VarToStr(C.Arg(0));
        if (Name.empty()) WordBadArgument(C.Member());
        if (C.Has(1)) {
          const Integer Format = WordInteger(C.Arg(1), C.Member());
          if (Format != WordFormatXmlDocument && Format != WordFormatDocumentDefault)
            FailAutomationCall(u"Unsupported file format " + IntToStr(Format), E_INVALIDARG);
        }
        // Errors from the document become automation failures that carry its message.
        try {
          Doc.SaveToFile(ExpandFileName(Name));
        } catch (const Exception& E) {
          FailAutomationCall(u"The document could not be saved. " + E.Message());
        }
        return Variant();
      }
    }
  }

  const TWordDocument& Document() const { return FDoc->Doc; }

 private:
  TWordDocState* FDoc;
};

TWordDocState* WordActiveDoc(TWordAppState* S) {
  if (!S->Active) FailAutomationCall(u"No document is open");
  return S->Active;
}

// Looks up the active document on every call, so a Selection object kept by the caller types into
// whichever document was opened or added last.
class TWordSelection : public TWordPart {
 public:
  using TWordPart::TWordPart;
  AUTOMATION_MEMBERS(u"TypeText", u"TypeParagraph", u"Goto", u"End")
  Variant Call(Integer M, const TAutomationCall& C) override {
    CheckRunning();
    TWordDocState* D = WordActiveDoc(FState);
    GetOnly(C);
    // Text inserted through a range does not move the selection, which is a bare number and is
    // only brought back within the document here.
    D->Selection = D->Doc.ClampPosition(D->Selection);
    switch (M) {
      case 0:
        C.Expect(1, 1);
        // The selection is passed by reference and moves along: in a new document, typing "Hi"
        // takes it from 0 to 2, and TypeParagraph then to 3.
        D->Doc.InsertText(D->Selection, VarToStr(C.Arg(0)));
        return Variant();
      case 1:
        C.Expect(0, 0);
        D->Doc.InsertParagraphMark(D->Selection);
        return Variant();
      case 2:
        // A failed Goto leaves the selection where it was, since the assignment comes after the
        // lookup. The range returned is a copy of the point and does not follow later typing.
        D->Selection = WordGotoPosition(D, C);
        return Variant(new TWordRange(FApp, FState, D, D->Selection, D->Selection));
      default:
        C.ExpectProperty();
        return Variant(D->Selection);
    }
  }
};

class TWordDocuments : public TWordPart {
 public:
  using TWordPart::TWordPart;
  AUTOMATION_MEMBERS(u"Open", u"Add", u"Count")
  Variant Call(Integer M, const TAutomationCall& C) override {
    CheckRunning();
    GetOnly(C);
    if (M == 2) {
      C.ExpectProperty();
      return Variant(Integer(FState->Docs.size()));
    }
    // The document is built and loaded before it joins the list, so a failed Open changes neither
    // Count nor the active document.
    auto D = std::make_unique<TWordDocState>();
    if (M == 0) {
      C.Expect(1, 1);
      const String Name = VarToStr(C.Arg(0));
      if (Name.empty()) WordBadArgument(C.Member());
      try {
        D->Doc.LoadFromFile(ExpandFileName(Name));
      } catch (const Exception& E) {
        FailAutomationCall(u"The document " + Name + u" could not be opened. " + E.Message());
      }
    } else {
      C.Expect(0, 0);
    }
    FState->Docs.push_back(std::move(D));
    FState->Active = FState->Docs.back().get();
    return Variant(new TWordDocumentObject(FApp, FState, FState->Active));
  }
};

class TWordApplication : public TAutomationObject {
 public:
  TWordApplication() {
    TWordRunning& R = RunningWordApps();
    std::lock_guard<std::mutex> G(R.Lock);
    R.Apps.push_back(this);
  }
  ~TWordApplication() override { ForgetWordApp(this); }
  AUTOMATION_MEMBERS(u"Documents", u"ActiveDocument", u"Selection", u"Quit")
  Variant Call(Integer M, const TAutomationCall& C) override {
    // Made for each call and handed to the parts; a Variant of itself kept as a member would hold
    // a reference that stops the application from ever being freed.
    const Variant Self(static_cast<IDispatch*>(this));
    if (FState.Quit) FailAutomationCall(u"The application has quit");
    if (C.IsPut()) FailAutomationCall(C.Member() + u" cannot be set", E_INVALIDARG);
    switch (M) {
      case 0: C.ExpectProperty(); return Variant(new TWordDocuments(Self, &FState));
      case 1: C.ExpectProperty(); return Variant(new TWordDocumentObject(Self, &FState, WordActiveDoc(&FState)));
      case 2: C.ExpectProperty(); return Variant(new TWordSelection(Self, &FState));
      default:
        C.Expect(0, 0);
        // Quit neither saves nor frees the documents; they go with the application, once the last
        // object holding it is released.
        FState.Quit = true;
        ForgetWordApp(this);
        return Variant();
    }
  }

 protected:
  String Source() const override { return u"Word processor"; }

 private:
  TWordAppState FState;
};

IDispatch* NewWordApplication() { return new TWordApplication; }

}  // namespace

Variant CreateWordApplication() { return Variant(NewWordApplication()); }

// Gives the application started last among those still running, or an empty Variant when there is
// none. If A and then B start and B quits, the result is A.
Variant GetActiveWordApplication() {
  TWordRunning& R = RunningWordApps();
  std::lock_guard<std::mutex> G(R.Lock);
  return R.Apps.empty() ? Variant() : Variant(R.Apps.back());
}

// Returns null for anything but a document object of this server. The pointer is borrowed and
// lasts only while the application is held, for instance through Document. Quit is not checked, so
// the content can still be read afterwards.
const TWordDocument* WordDocumentOf(const Variant& Document) {
  if (VarType(Document) != varDispatch) return nullptr;
  auto* D = dynamic_cast<TWordDocumentObject*>(Document.AsDispatch());
  return D ? &D->Document() : nullptr;
}

void InitWordServer() { RegisterAutomationServer(WordProgID, [] { return NewWordApplication(); }); }

void DoneWordServer() {
  UnregisterAutomationServer(WordProgID);
  TWordRunning& R = RunningWordApps();
  std::lock_guard<std::mutex> G(R.Lock);
  // Nothing is released, as the list holds no references; an application still alive finds nothing
  // to erase when it goes.
  R.Apps.clear();
}

