// Cell access beyond Cells and GridCells: real rows with hidden rows and columns, wide and typed
// values, the recorded column order, stripped texts, the current cell of a merged block, the
// per-cell looks, resets, the graphic's room in a cell, rich text round trips and the editor's
// view of markup.
#include "drawing/GridText.h"
#include "drawing/RichText.h"
#include "drawing/RichTextWriter.h"
#include "grid/core/exchange/GridTextFiles.h"
#include "grid/core/model/CellRangeOperations.h"
#include "tests/grid/core/GridTestSupport.h"

using namespace GridTest;

namespace {

// Fills every cell with "c,r" (real row numbers, before anything is hidden).
void Fill(TRavUvuzovOvaz* g) {
  for (Integer r = 0; r < g->RowCount(); ++r)
    for (Integer c = 0; c < g->ColCount(); ++c) g->SetCells(c, r, IntToStr(c) + u"," + IntToStr(r));
}

struct EditGrid : TRavUvuzovOvaz {
  using TRavUvuzovOvaz::TRavUvuzovOvaz;
  using TRavUvuzovOvaz::GetEditText;
};

}  // namespace

TEST(CellAccessMore, RealRowsReachHiddenRowsAndShownRowsAlike) {
  Owned<TRavUvuzovOvaz> g(NewGrid(5, 8));
  Fill(g.get());
  g->HideRows(3, 4);  // real rows 3 and 4 leave the grid
  ASSERT_EQ(g->NumHiddenRows(), 2);
  struct Case {
    Integer C, R;
    const char16_t* Text;
  } cases[] = {{1, 3, u"1,3"}, {4, 4, u"4,4"}, {2, 5, u"2,5"}, {0, 0, u"0,0"}, {2, 2, u"2,2"}, {-1, 2, u""},
               {2, -1, u""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.C << "," << c.R);
    EXPECT_EQ(g->GetCellsEx(c.C, c.R), c.Text);
    EXPECT_EQ(g->GetGridCellsEx(c.C, c.R), c.Text);
    EXPECT_EQ(g->AllWideCells(c.C, c.R), c.Text);
  }
  // Writes to a hidden row stay with it and come back when it is shown.
  g->SetGridCellsEx(1, 3, u"raw");
  g->SetAllInts(2, 3, 42);
  g->SetAllFloats(3, 4, 2.5);
  g->SetAllWideCells(1, 4, u"پنج");
  g->SetCellsEx(2, 5, u"shown");  // real row 5 is display row 3
  EXPECT_EQ(g->Cells(2, 3), u"shown");
  EXPECT_EQ(g->AllInts(2, 3), 42);
  EXPECT_DOUBLE_EQ(g->AllFloats(3, 4), 2.5);
  g->UnHideRowsAll();
  EXPECT_EQ(g->Cells(1, 3), u"raw");
  EXPECT_EQ(g->Cells(2, 3), u"42");
  EXPECT_EQ(g->Cells(3, 4), u"2.50");
  EXPECT_EQ(g->Cells(1, 4), u"پنج");
  EXPECT_EQ(g->Cells(2, 5), u"shown");
  EXPECT_EQ(g->CheckIntegrity(), u"");
  // A shown row's cell outside the grid is refused, not written past the storage.
  EXPECT_THROW(g->SetAllGridCells(9, 1, u"x"), EInvalidGridOperation);
  EXPECT_THROW(g->SetAllGridCells(1, 99, u"x"), EInvalidGridOperation);
  EXPECT_THROW(g->SetAllObjects(-1, 1, nullptr), EVurAzurError);
}

TEST(CellAccessMore, AHiddenRowsTextsGrowToTheColumnWritten) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 5));
  g->HideRow(2);
  const size_t before = g->GridItems()[0].Items.Cells.size();
  g->SetAllCells(6, 2, u"far");
  EXPECT_GE(g->GridItems()[0].Items.Cells.size(), 7u);
  EXPECT_GE(7u, before);
  EXPECT_EQ(g->AllCells(6, 2), u"far");
  EXPECT_EQ(g->AllCells(5, 2), u"");
  EXPECT_EQ(g->AllGridCells(8, 2), u"");
}

TEST(CellAccessMore, ObjectsOfAHiddenRowLiveInItsCellPropertiesAndComeBack) {
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 6));
  TObject a, b;
  g->SetObjects(1, 2, &a);
  g->HideRow(2);
  g->HideRow(3);  // real row 4: without properties so far
  EXPECT_EQ(g->GetObjectsEx(1, 2), &a);
  EXPECT_EQ(g->AllObjects(2, 2), nullptr);
  g->SetObjectsEx(1, 2, &b);
  g->SetAllObjects(3, 4, &a);
  EXPECT_EQ(g->AllObjects(1, 2), &b);
  EXPECT_EQ(g->AllObjects(3, 4), &a);
  EXPECT_EQ(g->AllCells(3, 4), u"");
  EXPECT_EQ(g->CheckIntegrity(), u"");
  g->UnHideRowsAll();
  EXPECT_EQ(g->Objects(1, 2), &b);
  EXPECT_EQ(g->Objects(3, 4), &a);
  EXPECT_EQ(g->Cells(3, 4), u"");
  // Shown rows go through Objects; a cell outside the grid reads as none.
  EXPECT_EQ(g->AllObjects(3, 4), &a);
  EXPECT_EQ(g->AllObjects(9, 1), nullptr);
  EXPECT_EQ(g->CheckIntegrity(), u"");
}

TEST(CellAccessMore, RealColumnsWithHiddenColumns) {
  Owned<TRavUvuzovOvaz> g(NewGrid(5, 4));
  Fill(g.get());
  g->HideColumn(2);
  EXPECT_EQ(g->AllCells(2, 1), u"2,1");  // the hidden column's text stays reachable
  EXPECT_EQ(g->AllCells(3, 1), u"3,1");
  g->SetAllCells(3, 1, u"real three");
  g->SetInts(4, 2, 7);
  g->UnHideColumnsAll();
  EXPECT_EQ(g->Cells(3, 1), u"real three");
  EXPECT_EQ(g->Cells(4, 2), u"7");
}

TEST(CellAccessMore, TypedValuesOfRealRows) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 4));
  struct Case {
    const char16_t* Text;
    Integer Value;
    bool Raises;
  } cases[] = {{u"", 0, false},    {u"   ", 0, false}, {u"-", 0, false}, {u" 12 ", 12, false},
               {u"-7", -7, false}, {u"12a", 0, true}, {u"1.5", 0, true},
               // Persian and Arabic-Indic digits read as Floats reads them.
               {u"۱۲۳", 123, false}, {u"-۴۵", -45, false}, {u"٧", 7, false}, {u"۱۲a", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.Text));
    g->SetCells(1, 2, c.Text);
    if (!c.Raises) {
      EXPECT_EQ(g->Ints(1, 2), c.Value);
      EXPECT_EQ(g->Ints(1, 2), Integer(g->Floats(1, 2)));
    }
    g->HideRow(2);
    if (c.Raises) {
      EXPECT_THROW(g->AllInts(1, 2), EVurAzurError);
    } else {
      EXPECT_EQ(g->AllInts(1, 2), c.Value);
    }
    g->UnHideRowsAll();
  }
}

TEST(CellAccessMore, WideTextsDecodeTheEscapedForm) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 4));
  g->OnGetDisplWideText = [](TObject*, Integer, Integer, String& V) { V += u"!"; };
  g->SetCells(1, 1, u"سلام");
  EXPECT_EQ(g->Cells(1, 1).substr(0, 2), u"|\\");
  EXPECT_EQ(g->AllWideCells(1, 1), u"سلام!");
  EXPECT_EQ(g->GetWideCellsEx(1, 1), u"سلام!");
}

TEST(CellAccessMore, StrippedTextsAndLineCounts) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 3));
  struct Case {
    const char16_t* Text;
    const char16_t* Stripped;
    Integer Lines;
  } cases[] = {
      {u"plain", u"plain", 1},
      {u"<b>bold</b> and <i>it</i>", u"bold and it", 1},
      {u"one<BR>two<hr>three", u"one\r\ntwo\r\nthree", 1},
      {u"one\r\ntwo", u"one\r\ntwo", 2},
      {u"<font color=\"clRed\">قیمت</font>", u"قیمت", 1},
      {u"", u"", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.Text));
    g->SetCells(1, 1, c.Text);
    EXPECT_EQ(g->StrippedCells(1, 1), c.Stripped);
    EXPECT_EQ(g->LinesInCell(1, 1), c.Lines);
  }
}

TEST(CellAccessMore, OriginalCellsFollowTheRecordedColumnOrder) {
  Owned<TRavUvuzovOvaz> g(NewGrid(5, 3));
  Fill(g.get());
  // Without a recorded order the columns are their own.
  EXPECT_EQ(g->ColumnPosition(3), 3);
  EXPECT_EQ(g->OriginalCells(3, 1), u"3,1");
  g->SetColumnOrder();
  g->MoveColumn(1, 3);  // columns now 0 2 3 1 4
  ASSERT_EQ(g->Cells(3, 1), u"1,1");
  struct Case {
    Integer Original, Position;
  } cases[] = {{0, 0}, {1, 3}, {2, 1}, {3, 2}, {4, 4}, {7, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Original);
    EXPECT_EQ(g->ColumnPosition(c.Original), c.Position);
    if (c.Original < 5) {
      EXPECT_EQ(g->OriginalCells(c.Original, 1), IntToStr(c.Original) + u",1");
    }
  }
  g->SetOriginalCells(1, 2, u"moved");
  EXPECT_EQ(g->Cells(3, 2), u"moved");
}

TEST(CellAccessMore, CurrentCellOfAMergedBlock) {
  Owned<TRavUvuzovOvaz> g(NewGrid(6, 6));
  g->OnGetDisplText = [](TObject*, Integer, Integer, String& V) {
    if (!V.empty()) V += u" ريال";
  };
  g->SetGridCells(2, 2, u"base");
  g->SetGridCells(3, 3, u"covered");
  g->MergeCells(2, 2, 2, 2);
  g->FocusCell(3, 3);
  ASSERT_EQ(g->Col(), 3);
  EXPECT_EQ(g->GetCurrentCell(), u"base");       // raw text of the base
  EXPECT_EQ(g->GetCurrentCellText(), u"base ريال");  // display text
  g->SetCurrentCellText(u"new");
  EXPECT_EQ(g->GridCells(2, 2), u"new");
  EXPECT_EQ(g->GridCells(3, 3), u"covered");
  // With a hidden column the current display column maps to its real column.
  g->SplitCells(2, 2);
  g->HideColumn(1);
  g->FocusCell(3, 1);  // display 3 is real 4
  g->SetCurrentCellText(u"four");
  EXPECT_EQ(g->GridCells(4, 1), u"four");
  EXPECT_EQ(g->GetCurrentCellText(), u"four ريال");
}

TEST(CellAccessMore, PerCellLooksReadWithoutMakingPropertiesAndWriteByMakingThem) {
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 4));
  EXPECT_EQ(g->ColorsTo(1, 1), clNone);
  EXPECT_EQ(g->Gradients(1, 1), GradientVertical);
  EXPECT_TRUE(g->FontStyles(1, 1).Empty());
  EXPECT_EQ(g->FontNames(1, 1), u"");
  EXPECT_EQ(g->FontSizes(1, 1), 0);
  EXPECT_EQ(g->Fonts(1, 1), g->Font());
  EXPECT_FALSE(g->HasCellProperties(1, 1));
  // Word wrap is the exception: its read makes the properties, starting from the grid's.
  EXPECT_TRUE(g->WordWraps(1, 1));
  EXPECT_TRUE(g->HasCellProperties(1, 1));

  g->SetColorsTo(1, 2, clBlue);
  g->SetGradients(1, 2, GradientHorizontal);
  g->SetWordWraps(1, 2, false);
  g->SetFontStyles(1, 2, TFontStyles{fsBold, fsItalic});
  g->SetFontNames(1, 2, u"Vazirmatn");
  g->SetFontSizes(1, 2, 13);
  EXPECT_EQ(g->ColorsTo(1, 2), clBlue);
  EXPECT_EQ(g->Gradients(1, 2), GradientHorizontal);
  EXPECT_FALSE(g->WordWraps(1, 2));
  EXPECT_EQ(g->FontStyles(1, 2), (TFontStyles{fsBold, fsItalic}));
  EXPECT_EQ(g->FontNames(1, 2), u"Vazirmatn");
  EXPECT_EQ(g->FontSizes(1, 2), 13);

  // One scratch font for every cell: the second read overwrites the first.
  g->SetFontSizes(2, 2, 20);
  TFont* f1 = g->Fonts(1, 2);
  EXPECT_EQ(f1->Size(), 13);
  EXPECT_EQ(f1->Name(), u"Vazirmatn");
  TFont* f2 = g->Fonts(2, 2);
  EXPECT_EQ(f1, f2);
  EXPECT_EQ(f1->Size(), 20);
  TFont big;
  big.SetName(u"Tahoma");
  big.SetSize(18);
  big.SetColor(clRed);
  g->SetFonts(3, 3, &big);
  EXPECT_EQ(g->FontNames(3, 3), u"Tahoma");
  EXPECT_EQ(g->FontSizes(3, 3), 18);
  EXPECT_EQ(g->FontColors(3, 3), clRed);
  EXPECT_THROW(g->SetFontSizes(9, 1, 10), EInvalidGridOperation);
}

TEST(CellAccessMore, ResetsClearSlotsAndTextsWithoutFreeing) {
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 4));
  Fill(g.get());
  g->SetColors(1, 1, clYellow);
  g->SetColors(2, 1, clYellow);
  g->SetColors(2, 2, clYellow);
  // The row and column operations have moved these elsewhere: reset must not free them.
  std::vector<TObject*> moved = {g->GetGridObject(1, 1), g->GetGridObject(2, 1), g->GetGridObject(2, 2)};
  g->ResetRow(1);
  for (Integer c = 0; c < 4; ++c) {
    EXPECT_EQ(g->GetGridObject(c, 1), nullptr);
    EXPECT_EQ(g->GridCells(c, 1), u"");
  }
  EXPECT_EQ(g->GridCells(1, 2), u"1,2");
  g->ResetCol(2);
  for (Integer r = 0; r < 4; ++r) EXPECT_EQ(g->GridCells(2, r), u"");
  EXPECT_EQ(g->GetGridObject(2, 2), nullptr);
  g->ResetCell(3, 3);
  EXPECT_EQ(g->GridCells(3, 3), u"");
  EXPECT_EQ(g->GridCells(3, 2), u"3,2");
  for (TObject* o : moved) TObject::Free(o);  // still alive: the sanitizer would tell otherwise
  EXPECT_THROW(g->ResetRow(4), EInvalidGridOperation);
  EXPECT_THROW(g->ResetCol(-1), EInvalidGridOperation);
  EXPECT_THROW(g->ResetCell(0, 9), EInvalidGridOperation);
}

TEST(CellAccessMore, FreeingACellsPropertiesSplitsItsBlockAndFreesItsGraphic) {
  Owned<TRavUvuzovOvaz> g(NewGrid(5, 5));
  g->SetCells(1, 1, u"block");
  g->MergeCells(1, 1, 2, 2);
  g->AddCheckBox(3, 3, true, false);
  g->FreeCellProps(2, 2);  // a covered cell
  EXPECT_FALSE(g->IsMergedCell(1, 1));
  EXPECT_FALSE(g->HasCellProperties(2, 2));
  EXPECT_EQ(g->Cells(1, 1), u"block");
  EXPECT_EQ(g->Cells(2, 2), u"");
  EXPECT_EQ(g->CheckIntegrity(), u"");
  g->FreeCellProps(3, 3);  // its check box goes with it (a leak would show)
  EXPECT_EQ(g->GetCellType(3, 3), ctEmpty);
  g->FreeCellProps(0, 0);  // nothing there: nothing happens
  g->FreeCellProps(-1, 9);
}

TEST(CellAccessMore, GraphicSizeBesideTheText) {
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 8));
  const Integer cs = g->ControlLook()->CheckSize(), rs = g->ControlLook()->RadioSize();
  g->AddCheckBox(1, 1, true, false);
  g->AddRadioButton(1, 2, true);
  g->AddProgressPie(1, 3, clGreen, 40);
  g->AddRating(1, 4, 5, clYellow, clGray);
  g->AddButton(1, 5, 30, 20, u"OK");
  g->AddButton(2, 5, 30, 20, u"OK");
  g->SetCells(2, 5, u"with text");
  g->AddCheckBox(1, 6, false, false);
  g->GetCellGraphic(1, 6)->SetCellVAlign(vaFull);
  struct Case {
    Integer C, R;
    TPoint Size;
  } cases[] = {
      {1, 1, {cs, cs}},  {1, 2, {rs, rs}},       {1, 3, {20, 20}}, {1, 4, {5 * 18, 16}},
      {1, 5, {30, 20}},  {2, 5, {30, 0}},        {3, 3, {0, 0}},
      {1, 6, {cs, g->CellRect(1, 6).Height()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.C << "," << c.R);
    TPoint s = g->CellGraphicSize(c.C, c.R);
    EXPECT_EQ(s.X, c.Size.X);
    EXPECT_EQ(s.Y, c.Size.Y);
  }
  // A bitmap beside a text takes its width only; alone it takes its whole size.
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetSize(16, 10);
  g->AddBitmap(3, 1, bmp.get(), false, haBeforeText, vaTop);
  EXPECT_EQ(g->GetCellGraphicSize(3, 1).X, 16);
  EXPECT_EQ(g->GetCellGraphicSize(3, 1).Y, 10);
  g->SetCells(3, 1, u"text");
  EXPECT_EQ(g->GetCellGraphicSize(3, 1).X, 16);
  EXPECT_EQ(g->GetCellGraphicSize(3, 1).Y, 0);
  g->RemoveBitmap(3, 1);
  EXPECT_EQ(g->CellTypes(0, 0), ctEmpty);
  EXPECT_EQ(g->CellTypes(1, 1), ctCheckBox);
  EXPECT_EQ(g->GetCellImageList(), g->GridImages());
  EXPECT_EQ(g->GetCellImages(1, 1), nullptr);
}

namespace {

TRichTextDocument SampleDocument() {
  TRichTextDocument d;
  TRichParagraph p1;
  p1.Align = 1;
  p1.Direction = 2;
  p1.Runs.push_back(TRichTextRun{u"فاکتور ", u"Vazirmatn", 14, TFontStyles{fsBold}, clNone});
  p1.Runs.push_back(TRichTextRun{u"{braces} and \\ back", u"", 0, TFontStyles{}, 0x0000FF});
  p1.Runs.push_back(TRichTextRun{u"\tunder", u"Tahoma", 9, TFontStyles{fsUnderline, fsStrikeOut}, 0x00A000});
  TRichParagraph empty;
  empty.Align = 2;
  TRichParagraph p3;
  p3.Direction = 1;
  p3.Runs.push_back(TRichTextRun{u"total: ۱۲۳", u"Vazirmatn", 11, TFontStyles{fsItalic}, 0x0000FF});
  d.Paragraphs = {p1, empty, p3};
  return d;
}

void ExpectSameDocument(const TRichTextDocument& a, const TRichTextDocument& b) {
  ASSERT_EQ(a.Paragraphs.size(), b.Paragraphs.size());
  for (size_t i = 0; i < a.Paragraphs.size(); ++i) {
    SCOPED_TRACE(i);
    const TRichParagraph &p = a.Paragraphs[i], &q = b.Paragraphs[i];
    EXPECT_EQ(p.Align, q.Align);
    EXPECT_EQ(p.Direction, q.Direction);
    ASSERT_EQ(p.Runs.size(), q.Runs.size());
    for (size_t k = 0; k < p.Runs.size(); ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(U8(p.Runs[k].Text), U8(q.Runs[k].Text));
      EXPECT_EQ(p.Runs[k].FontName, q.Runs[k].FontName);
      EXPECT_EQ(p.Runs[k].Size, q.Runs[k].Size);
      EXPECT_EQ(p.Runs[k].Styles, q.Runs[k].Styles);
      EXPECT_EQ(p.Runs[k].Color, q.Runs[k].Color);
    }
  }
}

}  // namespace

TEST(CellAccessMore, RichTextRoundTripsThroughACell) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 3));
  const TRichTextDocument doc = SampleDocument();
  g->RichToCell(1, 1, doc);
  EXPECT_EQ(g->Cells(1, 1).substr(0, 6), u"{\\rtf1");
  EXPECT_EQ(CellTextKind(g->Cells(1, 1), true), 2);
  TRichTextDocument back;
  g->CellToRich(1, 1, back);
  ExpectSameDocument(doc, back);
  EXPECT_EQ(g->RichToString(doc), g->Cells(1, 1));
  // Written again, the text is the same: nothing drifts from one save to the next.
  g->RichToCell(2, 2, back);
  EXPECT_EQ(g->Cells(2, 2), g->Cells(1, 1));
}

// The stored form of a rich cell is one line of text: it survives the stores that keep a cell to
// one line (the grid's own text format in a grid without multi-line cells) and comes back as the
// same document.
TEST(CellAccessMore, ARichCellIsStoredAsOneLineAndReadsBackWhole) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 3));
  const TRichTextDocument doc = SampleDocument();
  g->RichToCell(1, 1, doc);
  const String stored = g->Cells(1, 1);
  EXPECT_EQ(stored.find_first_of(u"\r\n"), String::npos);
  TMemoryStream m;
  SaveToStream(g.get(), &m);
  m.SetPosition(0);
  Owned<TRavUvuzovOvaz> h(NewGrid(3, 3));
  ASSERT_FALSE(h->Multilinecells());
  LoadFromStream(h.get(), &m);
  EXPECT_EQ(U8(h->Cells(1, 1)), U8(stored));
  TRichTextDocument back;
  h->CellToRich(1, 1, back);
  ExpectSameDocument(doc, back);
}

TEST(CellAccessMore, CellToRichOfEmptyAndPlainCells) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 3));
  TRichTextDocument d = SampleDocument();
  g->CellToRich(1, 1, d);
  EXPECT_TRUE(d.Paragraphs.empty());
  g->SetCells(1, 1, u"خط یک\r\nline two");
  g->CellToRich(1, 1, d);
  ASSERT_EQ(d.Paragraphs.size(), 2u);
  EXPECT_EQ(d.Paragraphs[0].Runs.at(0).Text, u"خط یک");
  EXPECT_EQ(d.Paragraphs[1].Runs.at(0).Text, u"line two");
  // A plain text written back as rich text reads as the same lines.
  g->RichToCell(2, 1, d);
  TRichTextDocument e;
  g->CellToRich(2, 1, e);
  ExpectSameDocument(d, e);
  EXPECT_EQ(e.PlainText(), u"خط یک\r\nline two");
  // An empty document is an empty paragraph, not a lost cell.
  g->RichToCell(2, 2, TRichTextDocument());
  g->CellToRich(2, 2, e);
  EXPECT_EQ(e.PlainText(), u"");
}

TEST(CellAccessMore, RichWriterSurvivesHostileRunTexts) {
  TRichTextDocument d;
  TRichParagraph p;
  p.Runs.push_back(TRichTextRun{u"}}}{\\par\\b x", u"Bad;Name{", 0, TFontStyles{}, clNone});
  p.Runs.push_back(TRichTextRun{String(1, Char(0xD83D)) + String(1, Char(0xDE00)) + u"\u2028end", u"", 8,
                                TFontStyles{}, clNone});
  d.Paragraphs = {p};
  TRichTextDocument back = ParseRichText(WriteRichText(d));
  ASSERT_EQ(back.Paragraphs.size(), 1u);
  ASSERT_EQ(back.Paragraphs[0].Runs.size(), 2u);
  EXPECT_EQ(back.Paragraphs[0].Runs[0].Text, u"}}}{\\par\\b x");
  EXPECT_EQ(back.Paragraphs[0].Runs[0].FontName, u"");
  EXPECT_EQ(back.Paragraphs[0].Runs[1].Text, p.Runs[1].Text);
}

TEST(CellAccessMore, TheEditorGetsPlainTextUnlessTagsAreWanted) {
  Owned<EditGrid> g(new EditGrid(nullptr));
  g->SetColCount(4);
  g->SetRowCount(4);
  struct Case {
    const char16_t* Text;
    const char16_t* Plain;
  } cases[] = {
      {u"<b>مبلغ</b>", u"مبلغ"},
      {u"a<BR>b</i>", u"a\r\nb"},
      {u"x < y", u"x < y"},  // not markup: left as typed
      {u"{\\rtf1 x}", u"{\\rtf1 x}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.Text));
    g->SetCells(1, 1, c.Text);
    g->SetEditWithTags(false);
    EXPECT_EQ(g->GetEditText(1, 1), c.Plain);
    g->SetEditWithTags(true);
    EXPECT_EQ(g->GetEditText(1, 1), c.Text);
  }
}

TEST(CellAccessMore, HTMLHintsSetTheApplicationsHintClass) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 3));
  g->SetUseHTMLHints(true);
  EXPECT_TRUE(g->UseHTMLHints());
  EXPECT_EQ(bool(Application->HintWindowClass), GridHTMLHintWindowClass != nullptr);
  g->SetUseHTMLHints(false);
  EXPECT_FALSE(bool(Application->HintWindowClass));
}

TEST(CellAccessMore, TheActiveRowPaintsItsGradientAndMirrorColours) {
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 4));
  g->SetActiveRowShow(true);
  g->SetActiveRowColor(clRed);
  g->SetActiveRowColorTo(clBlue);
  g->SetActiveRowMirrorColor(clLime);
  g->SetActiveRowMirrorColorTo(clYellow);
  g->FocusCell(1, 1);
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetPixelFormat(pf32bit);
  bmp->SetSize(300, 100);
  bmp->Canvas()->Brush()->SetColor(clWhite);
  bmp->Canvas()->FillRect(TRect(0, 0, 300, 100));
  const TRect a(10, 10, 110, 50), b(150, 10, 250, 50);
  g->PaintCellExt(bmp->Canvas(), 2, 1, a, TGridDrawState());  // active row, not the current cell
  g->PaintCellExt(bmp->Canvas(), 2, 2, b, TGridDrawState());  // another row
  TPngImage png;
  png.Assign(bmp.get());
  png.SaveToFile(FromUtf8(TestSupport::OutputPath("grid/core/active-row-mirror.png").string()));
  auto px = [&](Integer x, Integer y) { return ColorToRGB(bmp->Canvas()->Pixels(x, y)); };
  // Upper half: red to blue; lower half: lime to yellow.
  EXPECT_EQ(px(50, a.Top), ColorToRGB(clRed));
  EXPECT_EQ(px(50, a.Top + a.Height() / 2 + 1) & 0x00FF00, 0x00FF00u);
  EXPECT_GT(GetBValue(px(50, a.Top + a.Height() / 2 - 2)), 180);
  EXPECT_GT(GetRValue(px(50, a.Bottom - 3)), 200);  // towards yellow
  EXPECT_EQ(px(200, b.Top + 5), ColorToRGB(g->Color()));
}

TEST(CellAccessMore, UnsortedCellsFollowTheSortCrossReference) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 6));
  Fill(g.get());
  // Without a cross-reference every row is its own.
  EXPECT_EQ(g->UnSortedCells(1, 2), u"1,2");
  EXPECT_EQ(g->UnSortedRowIndex(4), 4);
  g->InitSortXRef();
  g->SortSwapRows(1, 4);
  g->SortSwapRows(2, 4);  // rows now hold 0 4 1 3 2 5
  ASSERT_EQ(g->Cells(1, 2), u"1,1");
  struct Case {
    Integer Unsorted, Now;
  } cases[] = {{0, 0}, {1, 2}, {2, 4}, {3, 3}, {4, 1}, {5, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Unsorted);
    EXPECT_EQ(g->UnSortedRowIndex(c.Unsorted), c.Now);
    EXPECT_EQ(g->SortedRowIndex(c.Now), c.Unsorted);
    EXPECT_EQ(g->UnSortedCells(2, c.Unsorted), u"2," + IntToStr(c.Unsorted));
  }
  g->SetUnSortedCells(0, 4, u"was four");
  EXPECT_EQ(g->Cells(0, 1), u"was four");
  // A row the reference does not know stays where it is instead of pointing past the grid.
  g->SortRowXRef()->Delete(5);
  EXPECT_EQ(g->UnSortedRowIndex(5), 5);
  EXPECT_EQ(g->UnSortedCells(2, 5), u"2,5");
}

TEST(CellAccessMore, HotmailRowSelectionShowsARowCheckBoxInColumnZero) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 5));
  g->MouseActions()->SetDisjunctRowSelect(true);
  g->MouseActions()->SetHotmailRowSelect(true);
  g->SetRowSelect(2, true);
  struct Case {
    Integer Row;
    bool Checked, Partial;
  } cases[] = {{0, false, true}, {1, false, false}, {2, true, false}, {3, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Row);
    TCellGraphic* cg = g->GetCellGraphic(0, c.Row);
    ASSERT_NE(cg, nullptr);
    EXPECT_EQ(cg->CellType(), ctRowCheckBox);
    EXPECT_EQ(g->CellTypes(0, c.Row), ctRowCheckBox);
    EXPECT_EQ(cg->CellBoolean(), c.Checked);
    EXPECT_EQ(cg->CellAngle() > 0, c.Partial);
  }
  EXPECT_EQ(g->GetCellGraphic(0, 1), g->GetCellGraphic(0, 3));  // one shared graphic
  for (Integer r = 1; r < 5; ++r) g->SetRowSelect(r, true);
  EXPECT_TRUE(g->GetCellGraphic(0, 0)->CellBoolean());
  EXPECT_EQ(g->GetCellGraphic(0, 0)->CellAngle(), 0);
  // Putting or taking graphics in column 0 leaves the shared one alone (no double free).
  g->AddCheckBox(0, 2, true, false);
  g->RemoveGraphicOfKind(0, 2, {ctCheckBox, ctRowCheckBox});
  g->RemoveGraphicOfKind(0, 3, {ctRowCheckBox});
  EXPECT_EQ(g->GetCellGraphic(0, 3)->CellType(), ctRowCheckBox);
  EXPECT_EQ(g->GetCellGraphic(1, 3), nullptr);
}

TEST(CellAccessMore, GroupHeadersShowTheirDataRowCountInColumnOne) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 8));
  g->SetCells(1, 1, u"گروه");
  g->SetCells(2, 1, u"other");
  g->SetCells(1, 2, u"data");
  g->AddNode(1, 4);  // rows 1..4: three data rows
  EXPECT_EQ(g->Cells(1, 1), u"گروه");  // off by default
  g->Grouping()->SetShowGroupCount(true);
  EXPECT_EQ(g->Cells(1, 1), u"گروه (3)");
  EXPECT_EQ(g->Cells(2, 1), u"other");  // column 1 only
  EXPECT_EQ(g->Cells(1, 2), u"data");   // not a node row
  g->AddNode(2, 2);  // a sub-node is not a data row
  EXPECT_EQ(g->Cells(1, 1), u"گروه (2)");
  EXPECT_EQ(g->Cells(1, 2), u"data (1)");
  g->Grouping()->SetGroupCountFormat(u" [%d]");
  EXPECT_EQ(g->Cells(1, 1), u"گروه [2]");
  // Contracted, the sub-node is hidden but still not counted.
  g->ContractNode(1);
  EXPECT_EQ(g->Cells(1, 1), u"گروه [2]");
  TGrouping copy;
  copy.Assign(g->Grouping());
  EXPECT_TRUE(copy.ShowGroupCount());
  EXPECT_EQ(copy.GroupCountFormat(), u" [%d]");
}

// A full-width button spans its cell whether or not the cell has a text; only a button alone
// in its cell with a caption takes the caption's width.
TEST(CellAccessMore, AFullWidthButtonBesideATextSpansTheCell) {
  TForm* form = nullptr;
  TRavUvuzovOvaz* g = EditingGridOnForm(form, 4, 4);
  Owned<TForm> owner(form);
  g->SetColWidths(1, 150);
  g->AddButton(1, 1, 30, 20, u"OK", haFull, vaTop);
  g->AddButton(1, 2, 30, 20, u"OK", haFull, vaTop);
  g->SetCells(1, 2, u"متن");
  const Integer cell = g->CellRect(1, 1).Width();
  // Alone, the caption's width; beside a text, the cell's.
  EXPECT_LT(g->GetCellGraphicSize(1, 1).X, cell / 2);
  EXPECT_EQ(g->GetCellGraphicSize(1, 2).X, cell);
}

// A column of three-state boxes from the first normal row, or from the header with the
// check-all box; the state given as a Boolean.
TEST(CellAccessMore, TriStateCheckBoxColumns) {
  for (const bool all : {false, true}) {
    SCOPED_TRACE(all ? "with the check-all box" : "normal rows");
    Owned<TRavUvuzovOvaz> g(NewGrid(3, 4));
    g->MouseActions()->SetCheckAllCheck(all);
    g->AddTriStateCheckBoxColumn(2, TRavUvuzovOvaz::BoolToCheckBoxState(true));
    for (Integer r = 0; r < 4; ++r) {
      const bool expected = all || r >= 1;
      EXPECT_EQ(g->CellTypes(2, r), expected ? ctTriStateCheckBox : ctEmpty) << r;
      if (expected) EXPECT_EQ(g->GetCellGraphic(2, r)->CellCheckBoxState(), cbChecked) << r;
    }
    EXPECT_EQ(TRavUvuzovOvaz::BoolToCheckBoxState(false), cbUnchecked);
  }
}

// While grouped, the recorded column order counts without the group column: each original
// column is found where it now stands, the last one included.
TEST(CellAccessMore, TheRecordedColumnOrderFollowsGrouping) {
  Owned<TRavUvuzovOvaz> g(NewGrid(5, 4));
  for (Integer c = 1; c < 5; ++c) g->SetCells(c, 0, u"h" + IntToStr(c));
  for (Integer r = 1; r < 4; ++r) {
    g->SetCells(1, r, u"a");
    g->SetCells(2, r, u"g");
    g->SetCells(3, r, u"c" + IntToStr(r));
    g->SetCells(4, r, u"d" + IntToStr(r));
  }
  g->SetColumnOrder();
  g->Group(2);
  ASSERT_EQ(g->ColCount(), 4);
  struct Case {
    Integer Original, Position;
  } cases[] = {{0, 0}, {1, 1}, {3, 2}, {4, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Original);
    EXPECT_EQ(g->ColumnPosition(c.Original), c.Position);
    EXPECT_EQ(ColumnAtPosition(g.get(), c.Position), c.Original);
    EXPECT_EQ(U8(g->OriginalCells(c.Original, 0)), U8(g->Cells(c.Position, 0)));
  }
  EXPECT_EQ(U8(g->OriginalCells(4, 0)), "h4");
  g->UnGroup();
  EXPECT_EQ(g->ColumnPosition(4), 4);
  EXPECT_EQ(ColumnAtPosition(g.get(), 3), 3);
}

// The smaller accessors: a nil lookup list is ignored, a control's value in the markup, the
// wide form of a shown row, and the version.
TEST(CellAccessMore, LookupListsControlValuesWideCellsAndVersion) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 5));
  TStringList items;
  items.Add(u"الف");
  g->SetLookupItems(&items);
  EXPECT_NO_THROW(g->SetLookupItems(nullptr));
  ASSERT_EQ(g->LookupItems()->Count(), 1);
  EXPECT_EQ(U8(g->LookupItems()->Strings(0)), U8(u"الف"));

  g->SetCells(1, 1, u"نام: <CONTROL TYPE=\"EDIT\" WIDTH=\"40\" VALUE=\"علی\" ID=\"n\">");
  EXPECT_EQ(U8(g->CtrlVal(1, 1, u"n")), U8(u"علی"));
  EXPECT_EQ(g->CtrlVal(1, 1, u"x"), u"");
  g->SetCtrlVal(1, 1, u"n", u"رضا");
  EXPECT_EQ(U8(g->CtrlVal(1, 1, u"n")), U8(u"رضا"));
  const String before = g->Cells(1, 1);
  g->SetCtrlVal(1, 1, u"x", u"هیچ");
  EXPECT_EQ(U8(g->Cells(1, 1)), U8(before));

  g->SetCells(2, 3, u"سوم");
  g->HideRow(1);  // display row 2 now shows real row 3
  EXPECT_EQ(U8(g->WideCells(2, 2)), U8(u"سوم"));
  g->SetWideCells(2, 2, u"تازه");
  EXPECT_EQ(U8(g->AllCells(2, 3)), U8(u"تازه"));

  EXPECT_EQ(U8(g->Version()), "6.0.4.4");
  g->SetVersion(u"1.0");
  EXPECT_EQ(U8(g->Version()), "6.0.4.4");
}
