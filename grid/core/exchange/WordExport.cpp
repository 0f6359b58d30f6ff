// The grid as a table of a word-processor document, through late-bound calls to the server
// of "word.application": a new, the active or an opened document; the table at a bookmark,
// at the end or at the start.
#include "grid/core/exchange/BusyCursor.h"
#include "grid/core/model/StringGrid.h"
#include "platform/os/AutomationServers.h"
#include "platform/os/WordServer.h"
#include "platform/ui/controls/Forms.h"

namespace {

// Members' constants of the word processor.
constexpr Integer wdGoToBookmark = -1;
constexpr Integer wdGoToLine = 3;
constexpr Integer wdGoToLast = -1;
constexpr Integer wdAlignParagraphCenter = 1;
constexpr Integer wdAlignParagraphRight = 2;

}  // namespace

// Works on the document the word processor has open, or on a new one if CreateNewDocument is set
// or none is open. The table goes to the very start.
void TRavUvuzovOvaz::SaveToDOC(const String& FileName, bool CreateNewDocument) {
  WriteWordDocument(FileName, String(), false, CreateNewDocument);
}

// Opens FileName itself, puts the table at Bookmark or, when that is empty or not in the document,
// after the last paragraph, and saves under the same name.
void TRavUvuzovOvaz::AppendToDoc(const String& FileName, const String& Bookmark) {
  WriteWordDocument(FileName, Bookmark, true, false);
}

void TRavUvuzovOvaz::WriteWordDocument(const String& FileName, const String& Bookmark, bool Append,
                                       bool CreateNewDocument) {
  const TBusyCursor Busy;
  Variant Word = GetActiveWordApplication();
  // An empty variant means there was no instance to join, so one is created below. Only that
  // instance is quit at the end; one the user already had running stays open.
  const bool Started = VarIsEmpty(Word);
  if (Started) {
    try {
      Word = CreateAutomationObject(u"word.application");
    } catch (const Exception&) {
      throw EVurAzurError(u"Word OLE server not found");
    }
  }
  try {
    const Variant Documents = OleGet(Word, u"Documents");
    Variant Doc;
    if (Append)
      Doc = OleGet(Documents, u"Open", {FileName});
    else if (CreateNewDocument || OleGet(Documents, u"Count").AsInteger() == 0)
      Doc = OleGet(Documents, u"Add");
    else
      Doc = OleGet(Word, u"ActiveDocument");
    OleSet(Doc, u"ShowSpellingErrors", false);
    const Variant Selection = OleGet(Word, u"Selection");
    OleGet(Selection, u"TypeText", {Text()});
    OleGet(Selection, u"TypeParaGraph");

    Variant Range;
    if (Append && !Bookmark.empty() && OleGet(OleGet(Doc, u"Bookmarks"), u"Exists", {Bookmark}).AsBoolean()) {
      Range = OleGet(Doc, u"Goto", {wdGoToBookmark, Variant(), Variant(), Bookmark});
    } else if (Append) {
      // The added paragraph gives the table a place of its own behind the existing text. Start and
      // end of the range are equal, so nothing is replaced.
      OleGet(OleGet(Doc, u"Paragraphs"), u"Add");
      OleGet(Selection, u"Goto", {wdGoToLine, wdGoToLast});
      const Variant End = OleGet(Selection, u"End");
      Range = OleGet(Doc, u"Range", {End, End});
    } else {
      Range = OleGet(Doc, u"Range", {0, 0});
    }

    const Variant Table = OleGet(OleGet(Doc, u"Tables"), u"Add", {Range, RowCount(), ColCount()});
    ExportNotification(0, 0);
    for (Integer d = 1; d <= RowCount(); ++d) {
      ExportNotification(5, d - 1);
      for (Integer g = 1; g <= ColCount(); ++g) {
        // Table cells count from 1, grid cells from 0, and g follows the shown order. Table cell
        // (1, 1) takes row 0 and whichever real column is displayed first.
        const Integer c = DisplayToRealCol(g - 1);
        String S;
        SaveCell(c, d - 1, S);
        const Variant CellRange = OleGet(OleGet(Table, u"Cell", {d, g}), u"Range");
        OleGet(CellRange, u"InsertAfter", {S});
        // Left is the preset and makes no call below, so such cells keep the alignment the
        // document gives them.
        TAlignment HAlign = taLeftJustify;
        TVAlignment VAlign = vtaTop;
        GetCellAlignment(c, d - 1, HAlign, VAlign);
        if (HAlign == taRightJustify)
          OleSet(OleGet(CellRange, u"ParagraphFormat"), u"Alignment", wdAlignParagraphRight);
        else if (HAlign == taCenter)
          OleSet(OleGet(CellRange, u"ParagraphFormat"), u"Alignment", wdAlignParagraphCenter);
      }
    }
    ExportNotification(2, -1);
    OleGet(Doc, u"SaveAs", {FileName});
  } catch (...) {
    // What failed is what the caller hears about, not a failed quit after it.
    if (Started) {
      try {
        OleGet(Word, u"Quit");
      } catch (const Exception&) {
      }
    }
    // Passes on the first exception, since the inner handler has swallowed one from Quit.
    throw;
  }
  if (Started) OleGet(Word, u"Quit");
}
