/*
 * Answers the automation calls of a spreadsheet application over workbooks held in memory. A call
 * arrives as a member index, the position of the name in the class's AUTOMATION_MEMBERS list, so
 * the lists and the numbers tested in Call must change together. The objects given to a script are
 * thin handles: they point into workbooks owned by the application's TAppState and hold the
 * application's Variant, which keeps that state alive. Closing a workbook moves it to another list
 * instead of freeing it. Pictures arrive by a separate way, a single slot for the whole process
 * that must be filled before a paste and is emptied by it.
 */
#include "platform/os/SpreadsheetServer.h"

#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#include "platform/os/Workbook.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"

// Registration and its removal must use this same name.
const String SpreadsheetProgID = u"Excel.Application";

namespace {

// ---- The picture channel ---------------------------------------------------------------------

struct TPastePicture {
  // Guards the fields below. Setting, pasting, clearing and the presence test each take it,
  // because the slot is shared by all applications of the process.
  std::mutex Lock;
  std::string Png;
  Integer Width = 0, Height = 0;
  // Tells a filled slot from an empty one; the bytes and the pixel size mean nothing while it is
  // false.
  bool Present = false;
};

// The static is built on the first call, and C++ makes that initialization happen once even when
// several threads come together.
TPastePicture& PastePicture() {
  static TPastePicture P;
  return P;
}

[[noreturn]] void BadArgument(const String& Member) {
  FailAutomationCall(u"Invalid argument for " + Member, E_INVALIDARG);
}

// Text is accepted beside numbers and dates and is left to AsDouble to convert. Other types are
// refused with the name of the member that was called.
double ToDouble(const Variant& V, const String& Member) {
  if (VarIsStr(V) || VarIsNumeric(V) || VarType(V) == varDate) return V.AsDouble();
  BadArgument(Member);
}

Integer ToInteger(const Variant& V, const String& Member) {
  const double D = ToDouble(V, Member);
  // Written as a negated comparison so that NaN, which compares false with everything, is refused
  // as well. The bound keeps the rounded result within 32 bits. lround takes halves away from
  // zero: 2.5 gives 3 and -2.5 gives -3.
  if (!(std::fabs(D) < 2147483647.0)) BadArgument(Member);
  return Integer(std::lround(D));
}

// What the application knows of a workbook besides its content.
struct TBookInfo {
  String FileName;      // where Save writes; empty for a new workbook
  bool Saved = true;    // no change since it was opened or saved
  bool Legacy = false;  // read from a legacy binary file, which is not written back
};

// The state every object of one application shares; held alive by the objects that use it.
struct TAppState {
  // The last workbook is the active one. Adding and opening append, so the newest takes over, and
  // closing it hands the role back to the one before.
  std::vector<std::unique_ptr<TSpreadsheetBook>> Books;
  // Closed workbooks stay until the application goes: objects of a script may still point there.
  std::vector<std::unique_ptr<TSpreadsheetBook>> Closed;
  // Keyed by the workbook's address. Closed workbooks are kept, so an address is not reused for a
  // new workbook while the application lives and an entry cannot pass to the wrong one.
  std::map<const TSpreadsheetBook*, TBookInfo> Info;
  // This and the next two switches are stored so that a script reads back what it set; no code
  // here acts on them.
  bool ScreenUpdating = true;
  bool DisplayAlerts = true;
  bool Visible = false;
  // Not cleared once set. From then on the application object refuses all members but Quit, and
  // RunningSpreadsheetApplication passes it over.
  bool Quit = false;
  TSpreadsheetBook* Active() const { return Books.empty() ? nullptr : Books.back().get(); }
  // Compares addresses without looking into B. Close needs this because a script can still hold
  // the object of a workbook that was closed before.
  bool IsOpen(const TSpreadsheetBook* B) const {
    for (const auto& P : Books)
      if (P.get() == B) return true;
    return false;
  }
};

// Every object but the application holds the application's Variant, so the model stays alive
// while a script or the export holds any part of it.
class TPart : public TAutomationObject {
 public:
  TPart(const Variant& AApp, TAppState* AState) : FApp(AApp), FState(AState) {}

 protected:
  String Source() const override { return u"Spreadsheet"; }
  // Belongs at the top of a Call, before anything is touched, so that a call refused after Quit
  // leaves the workbook as it was.
  void CheckRunning() const {
    if (FState->Quit) FailAutomationCall(u"The application has quit");
  }
  // Saving sets the flag back to true. An unknown workbook would get a default entry here, since
  // the map's operator[] creates one.
  void Changed(const TSpreadsheetBook* B) const { FState->Info[B].Saved = false; }
  Variant FApp;
  // Points into the application object that FApp refers to, so it stays valid just as long as FApp
  // is held. Both must come from the same application.
  TAppState* FState;
};

// Properties every object kind below answers with a getter and a setter over one value.
template <class T>
Variant Property(const TAutomationCall& C, T& Field) {
  C.ExpectProperty();
  if (C.IsPut()) {
    // The field's type picks the conversion at compile time; whatever is neither bool nor double
    // goes through ToInteger and is rounded. The field is written at once without a range check,
    // so callers with limits pass a local copy, check it and store it afterwards. A refused value
    // then leaves the old one in place.
    if constexpr (std::is_same_v<T, bool>)
      Field = C.Value().AsBoolean();
    else if constexpr (std::is_same_v<T, double>)
      Field = ToDouble(C.Value(), C.Member());
    else
      Field = ToInteger(C.Value(), C.Member());
    return Variant();
  }
  return Variant(Field);
}

// ---- Font, interior, style -------------------------------------------------------------------

class TFontObject : public TPart {
 public:
  TFontObject(const Variant& App, TAppState* S, TSpreadsheetBook* B, Integer I)
      : TPart(App, S), FBook(B), FIndex(I) {}
  AUTOMATION_MEMBERS(u"Bold", u"Italic", u"Underline", u"Name", u"Size", u"Color")
  Variant Call(Integer M, const TAutomationCall& C) override {
    // The style is looked up by index at each call, so the object does not depend on where the
    // workbook keeps its styles. The font belongs to the named style: a change reaches all cells
    // that refer to that style, not a single cell.
    TSheetFont& F = FBook->Style(FIndex).Font;
    switch (M) {
      case 0: return Property(C, F.Bold);
      case 1: return Property(C, F.Italic);
      case 2:
        C.ExpectProperty();
        // Reading gives one of two line styles whatever was written: a double underline set by a
        // script is kept as "on" and reads back as single.
        if (C.IsGet()) return Variant(F.Underline ? SheetUnderlineStyleSingle : SheetUnderlineStyleNone);
        // A Boolean or a line style: none is "no underline".
        if (VarType(C.Value()) == varBoolean)
          F.Underline = C.Value().AsBoolean();
        else
          F.Underline = ToInteger(C.Value(), C.Member()) != SheetUnderlineStyleNone &&
                        ToInteger(C.Value(), C.Member()) != 0;
        return Variant();
      case 3:
        C.ExpectProperty();
        if (C.IsGet()) return Variant(F.Name);
        // Checked before the assignment, so an empty name or one over 31 characters leaves the old
        // font name.
        if (VarToStr(C.Value()).empty() || VarToStr(C.Value()).size() > 31) BadArgument(C.Member());
        F.Name = VarToStr(C.Value());
        return Variant();
      case 4: {
        // On a read, Property leaves the local copy alone and the current size is stored back
        // unchanged. On a write the new size must lie within 1 to 409 before it reaches the font.
        double Size = F.Size;
        Property(C, Size);
        if (C.IsPut() && !(Size >= 1 && Size <= 409)) BadArgument(C.Member());
        F.Size = Size;
        return C.IsGet() ? Variant(Size) : Variant();
      }
      default: {
        Integer Color = Integer(F.Color);
        Property(C, Color);
        // The mask keeps the low 24 bits instead of refusing larger numbers: -1 is stored as
        // 0xFFFFFF and 0x01000000 as 0.
        F.Color = Cardinal(Color) & 0xFFFFFF;
        return C.IsGet() ? Variant(Color) : Variant();
      }
    }
  }

 private:
  TSpreadsheetBook* FBook;
  Integer FIndex;
};

class TInteriorObject : public TPart {
 public:
  TInteriorObject(const Variant& App, TAppState* S, TSpreadsheetBook* B, Integer I)
      : TPart(App, S), FBook(B), FIndex(I) {}
  AUTOMATION_MEMBERS(u"Color")
  Variant Call(Integer, const TAutomationCall& C) override {
    TSheetNamedStyle& St = FBook->Style(FIndex);
    C.ExpectProperty();
    if (C.IsGet()) return Variant(Integer(St.FillColor));
    St.FillColor = Cardinal(ToInteger(C.Value(), C.Member())) & 0xFFFFFF;
    // The colour alone does not make a fill; the flag does. Without it a style with a colour would
    // still count as unfilled.
    St.HasFill = true;
    return Variant();
  }

 private:
  TSpreadsheetBook* FBook;
  Integer FIndex;
};

class TStyleObject : public TPart {
 public:
  TStyleObject(const Variant& App, TAppState* S, TSpreadsheetBook* B, Integer I)
      : TPart(App, S), FBook(B), FIndex(I) {}
  AUTOMATION_MEMBERS(u"Name", u"Font", u"Interior", u"Orientation", u"HorizontalAlignment",
          u"VerticalAlignment")
  Variant Call(Integer M, const TAutomationCall& C) override {
    TSheetNamedStyle& St = FBook->Style(FIndex);
    C.ExpectProperty();
    switch (M) {
      case 0:
        if (C.IsPut()) FailAutomationCall(u"A style's name cannot be changed");
        return Variant(St.Name);
      case 1:
        if (C.IsPut()) BadArgument(C.Member());
        // A new object on each read, but with the same style index, so what is written through it
        // lands in this style. The interior works alike.
        return Variant(new TFontObject(FApp, FState, FBook, FIndex));
      case 2:
        if (C.IsPut()) BadArgument(C.Member());
        return Variant(new TInteriorObject(FApp, FState, FBook, FIndex));
      case 3: {
        if (C.IsGet()) return Variant(St.Rotation);
        const Integer R = ToInteger(C.Value(), C.Member());
        // Refused before the style is touched; both ends, -90 and 90, are allowed.
        if (R < -90 || R > 90) BadArgument(C.Member());
        St.Rotation = R;
        return Variant();
      }
      case 4: {
        // The position in the table is the value of TSheetHAlign, in both directions: the centre
        // code stands at index 2, so it is stored as TSheetHAlign(2). Reordering the table or the
        // enumeration alone would silently swap alignments.
        static const Integer Codes[] = {SheetHAlignGeneral, SheetHAlignLeft, SheetHAlignCenter,
                                        SheetHAlignRight, SheetHAlignJustify};
        if (C.IsGet()) return Variant(Codes[size_t(St.HAlign)]);
        const Integer V = ToInteger(C.Value(), C.Member());
        for (size_t i = 0; i < std::size(Codes); ++i)
          if (Codes[i] == V) {
            St.HAlign = TSheetHAlign(i);
            return Variant();
          }
        // Reached when no code matched. It raises, so the case does not run on into the next one.
        BadArgument(C.Member());
      }
      default: {
        // Paired by position with TSheetVAlign in the same way; here bottom comes first and so
        // stands for value 0.
        static const Integer Codes[] = {SheetVAlignBottom, SheetVAlignTop, SheetVAlignCenter,
                                        SheetVAlignJustify};
        if (C.IsGet()) return Variant(Codes[size_t(St.VAlign)]);
        const Integer V = ToInteger(C.Value(), C.Member());
        for (size_t i = 0; i < std::size(Codes); ++i)
          if (Codes[i] == V) {
            St.VAlign = TSheetVAlign(i);
            return Variant();
          }
        BadArgument(C.Member());
      }
    }
  }

 private:
  TSpreadsheetBook* FBook;
  Integer FIndex;
};

class TStylesObject : public TPart {
 public:
  TStylesObject(const Variant& App, TAppState* S, TSpreadsheetBook* B) : TPart(App, S), FBook(B) {}
  AUTOMATION_MEMBERS(u"Add", u"Item", u"Count")
  Variant Call(Integer M, const TAutomationCall& C) override {
    if (M == 2) {
      C.ExpectProperty();
      if (C.IsPut()) BadArgument(C.Member());
      return Variant(FBook->StyleCount());
    }
    // Add may carry a second argument, which is accepted and not looked at.
    C.Expect(1, M == 0 ? 2 : 1);
    const String Name = VarToStr(C.Arg(0));
    // One lookup serves both members with opposite demands: Add needs the name to be free, Item
    // needs it to exist. Both then end in an object over the index found or created.
    Integer Index = FBook->StyleIndex(Name);
    if (M == 0) {
      if (Index >= 0) FailAutomationCall(u"A style named " + Name + u" exists already");
      if (Name.empty() || Name.size() > 255) BadArgument(C.Member());
      Index = FBook->AddStyle(Name);
    } else if (Index < 0) {
      FailAutomationCall(u"No style named " + Name);
    }
    return Variant(new TStyleObject(FApp, FState, FBook, Index));
  }

 private:
  TSpreadsheetBook* FBook;
};

// ---- Page setup, window, pictures, borders ---------------------------------------------------

class TPageSetupObject : public TPart {
 public:
  TPageSetupObject(const Variant& App, TAppState* S, TSpreadsheetSheet* Sh) : TPart(App, S), FSheet(Sh) {}
  AUTOMATION_MEMBERS(u"LeftMargin", u"RightMargin", u"TopMargin", u"BottomMargin", u"Orientation",
          u"PaperSize", u"Zoom", u"FitToPagesWide", u"FitToPagesTall")
  Variant Call(Integer M, const TAutomationCall& C) override {
    // Members 6 to 8 depend on each other through FitToPage and are handled together, apart from
    // the plain values below.
    if (M >= 6) return Scaling(M, C);
    if (M == 5) {
      // A paper size of 0 or less means that none was chosen, and the sheet then answers with
      // Letter.
      Integer P = FSheet->PaperSize > 0 ? FSheet->PaperSize : SheetPaperLetter;
      Property(C, P);
      // The paper ids 1 to 68; 48 and 49 are unassigned.
      if (P < 1 || P > 68 || P == 48 || P == 49) BadArgument(C.Member());
      FSheet->PaperSize = P;
      return C.IsGet() ? Variant(P) : Variant();
    }
    if (M == 4) {
      Integer O = FSheet->Orientation;
      Property(C, O);
      // Also tested on a read, where the value is the sheet's own, so the sheet must hold one of
      // these two orientations from the start.
      if (O != SheetPortrait && O != SheetLandscape) BadArgument(C.Member());
      FSheet->Orientation = O;
      return C.IsGet() ? Variant(O) : Variant();
    }
    // In the order of members 0 to 3 of the list above. Larger indexes have returned by now, so M
    // stays within the array.
    double* Fields[] = {&FSheet->LeftMargin, &FSheet->RightMargin, &FSheet->TopMargin,
                        &FSheet->BottomMargin};
    // Margins are in points, 72 to the inch: one inch is 72, and the limit below is 3528, itself
    // excluded. NaN fails the check too.
    double V = *Fields[M];
    Property(C, V);
    // Up to 49 inches, the most a page can have.
    if (!(V >= 0 && V < 49 * 72)) BadArgument(C.Member());
    *Fields[M] = V;
    return C.IsGet() ? Variant(V) : Variant();
  }

 private:
  // Zoom False scales the sheet to the page counts; a page count False leaves that direction
  // free. The application reads back False for what is not set.
  Variant Scaling(Integer M, const TAutomationCall& C) {
    C.ExpectProperty();
    // Chosen before M is tested. For Zoom, member 6, it refers to the tall count and is not used.
    Integer& Pages = M == 7 ? FSheet->FitToPagesWide : FSheet->FitToPagesTall;
    if (C.IsGet()) {
      // FitToPage decides the answer. While it is on, Zoom reads as False although the last
      // percentage stays stored in the sheet.
      if (M == 6) return FSheet->FitToPage ? Variant(false) : Variant(FSheet->Zoom);
      return Pages > 0 ? Variant(Pages) : Variant(false);
    }
    const Variant V = C.Value();
    // Just a Boolean False counts as off here. The number 0 takes the other path: as a zoom it is
    // refused for being below 10, as a page count it is stored and means the same as False.
    const bool Off = VarType(V) == varBoolean && !V.AsBoolean();
    if (M == 6) {
      if (Off) {
        FSheet->FitToPage = true;
        return Variant();
      }
      const Integer Z = ToInteger(V, C.Member());
      if (Z < 10 || Z > 400) BadArgument(C.Member());
      FSheet->Zoom = Z;
      FSheet->FitToPage = false;
      return Variant();
    }
    const Integer N = Off ? 0 : ToInteger(V, C.Member());
    if (N < 0 || N > 32767) BadArgument(C.Member());
    // A page count does not turn the scaling on; FitToPage changes through Zoom alone. A script
    // may therefore set the counts before or after Zoom.
    Pages = N;
    return Variant();
  }

  TSpreadsheetSheet* FSheet;
};

class TWindowObject : public TPart {
 public:
  TWindowObject(const Variant& App, TAppState* S, TSpreadsheetSheet* Sh) : TPart(App, S), FSheet(Sh) {}
  AUTOMATION_MEMBERS(u"DisplayGridlines", u"DisplayRightToLeft")
  Variant Call(Integer M, const TAutomationCall& C) override {
    if (M == 1) return Property(C, FSheet->RightToLeft);
    // The sheet offers grid lines through a getter and a setter, not as a field, so the value
    // passes through a local copy. A read writes the same value back.
    bool V = FSheet->GridLines();
    Property(C, V);
    FSheet->SetGridLines(V);
    return C.IsGet() ? Variant(V) : Variant();
  }

 private:
  TSpreadsheetSheet* FSheet;
};

class TPictureObject : public TPart {
 public:
  TPictureObject(const Variant& App, TAppState* S, TSpreadsheetSheet* Sh, size_t I)
      : TPart(App, S), FSheet(Sh), FIndex(I) {}
  AUTOMATION_MEMBERS(u"Left", u"Top", u"Width", u"Height")
  Variant Call(Integer M, const TAutomationCall& C) override {
    // Found by index at each call, because Paste appends to this list and may move its elements; a
    // kept pointer could be left dangling.
    TSheetPicture& P = FSheet->Pictures()[FIndex];
    double* Fields[] = {&P.Left, &P.Top, &P.Width, &P.Height};
    double V = *Fields[M];
    Property(C, V);
    // Within the largest sheet: 16,384 columns of at most 1,790 points, 1,048,576 rows of at
    // most 409 points.
    const bool Size = M >= 2, Horizontal = M % 2 == 0;
    const double Limit = Horizontal ? 16384.0 * 1790 : 1048576.0 * 409;
    // Members 0 to 3 are left, top, width and height, so an even M is horizontal and M from 2 on
    // is a size. The limits come to 29,327,360 points across and 428,867,584 down. A position may
    // lie a hair below zero, which absorbs rounding in the caller's arithmetic; a size may not.
    if (!(V >= (Size ? 0.0 : -1e-9) && V <= Limit)) BadArgument(C.Member());
    *Fields[M] = V;
    return C.IsGet() ? Variant(V) : Variant();
  }

 private:
  TSpreadsheetSheet* FSheet;
  size_t FIndex;
};

class TBorderObject : public TPart {
 public:
  TBorderObject(const Variant& App, TAppState* S, TSpreadsheetSheet* Sh,
                std::vector<TSheetRect> Areas, Byte Side)
      : TPart(App, S), FSheet(Sh), FAreas(std::move(Areas)), FSide(Side) {}
  AUTOMATION_MEMBERS(u"LineStyle")
  Variant Call(Integer, const TAutomationCall& C) override {
    C.ExpectProperty();
    if (C.IsGet()) {
      // The top left cell of the first area answers for the whole range, even when other cells
      // differ.
      const TSheetRect& A = FAreas.front();
      return Variant((FSheet->CellFormat(A.Left, A.Top).Borders & FSide) ? SheetContinuous
                                                                         : SheetLineStyleNone);
    }
    const Integer Style = ToInteger(C.Value(), C.Member());
    if (Style != SheetContinuous && Style != SheetLineStyleNone) BadArgument(C.Member());
    // The style was checked before this loop, so a refused one changes no area.
    for (const TSheetRect& A : FAreas) FSheet->SetBorders(A, FSide, Style == SheetContinuous);
    return Variant();
  }

 private:
  TSpreadsheetSheet* FSheet;
  std::vector<TSheetRect> FAreas;
  Byte FSide;
};

// ---- Range -----------------------------------------------------------------------------------

// A text the application would take as a number: an optional sign, digits, an optional
// fraction, nothing else.
// The most cells one Value read hands over.
constexpr Int64 MaxValueCells = 16 << 20;

// Digits on both sides of the point are counted together: "12.", ".5" and "+7" pass the scan,
// while "-", "1e3" and "1 000" do not. Text with more than 15 digits stays text, since a double
// holds 15 decimal digits reliably and a longer identifier would lose its last ones. Leading zeros
// do not prevent a number: "007" passes.
bool PlainNumber(const String& S, double& Value) {
  size_t i = 0, Digits = 0;
  if (i < S.size() && (S[i] == u'-' || S[i] == u'+')) ++i;
  for (; i < S.size() && S[i] >= u'0' && S[i] <= u'9'; ++i) ++Digits;
  if (i < S.size() && S[i] == u'.')
    for (++i; i < S.size() && S[i] >= u'0' && S[i] <= u'9'; ++i) ++Digits;
  if (Digits == 0 || i != S.size() || Digits > 15) return false;
  return TryStrToFloat(S, Value);
}

// A range is a list of rectangles with zero-based, inclusive bounds. The list must not be empty,
// because First() takes its front. Reads of style, number format and merging look at the top left
// cell of the first area, while their writes go to all areas.
class TRangeObject : public TPart {
 public:
  TRangeObject(const Variant& App, TAppState* S, TSpreadsheetSheet* Sh, std::vector<TSheetRect> Areas)
      : TPart(App, S), FSheet(Sh), FAreas(std::move(Areas)) {}
  AUTOMATION_MEMBERS(u"Select", u"Value", u"MergeCells", u"Style", u"NumberFormat", u"Borders", u"Cells",
          u"Rows", u"Columns", u"RowHeight", u"ColumnWidth", u"PageBreak", u"WrapText",
          u"PasteSpecial", u"Item", u"Left", u"Top", u"Address", u"Row", u"Column")
  Variant Call(Integer M, const TAutomationCall& C) override {
    CheckRunning();
    // The workbook is marked before the member runs, so it counts as changed even when the value
    // is then refused. Member 13, PasteSpecial, is a method and not a property write, hence the
    // extra test.
    if (C.IsPut() || M == 13) Changed(FSheet->Book());
    switch (M) {
      case 0:
        C.Expect(0, 0);
        FSheet->ActiveCol = First().Left;
        FSheet->ActiveRow = First().Top;
        return Variant(true);
      case 1: return ValueMember(C);
      case 2: {
        C.ExpectProperty();
        // Cell gives null for a cell that does not exist in the sheet; such a cell counts as not
        // merged.
        if (C.IsGet()) return Variant(FSheet->Cell(First().Left, First().Top) &&
                                      FSheet->Cell(First().Left, First().Top)->Merged);
        const bool On = C.Value().AsBoolean();
        for (const TSheetRect& A : FAreas) On ? FSheet->Merge(A) : FSheet->Unmerge(A);
        return Variant();
      }
      case 3: {
        C.ExpectProperty();
        TSpreadsheetBook* B = FSheet->Book();
        if (C.IsGet()) return Variant(B->Style(FSheet->CellFormat(First().Left, First().Top).Style).Name);
        // Resolved once before the loop, so an unknown name changes no cell.
        const Integer Index = B->StyleIndex(VarToStr(C.Value()));
        if (Index < 0) FailAutomationCall(u"No style named " + VarToStr(C.Value()));
        for (const TSheetRect& A : FAreas) FSheet->SetStyle(A, Index);
        return Variant();
      }
      case 4: {
        C.ExpectProperty();
        TSpreadsheetBook* B = FSheet->Book();
        if (C.IsGet()) {
          // A cell counts number formats from 1 and uses 0 for General: format 3 is entry 2 of the
          // workbook's list.
          const Integer F = FSheet->CellFormat(First().Left, First().Top).NumberFormat;
          return Variant(F == 0 ? String(u"General") : B->NumberFormats()[size_t(F - 1)]);
        }
        const Integer Index = B->NumberFormatIndex(VarToStr(C.Value()));
        for (const TSheetRect& A : FAreas) FSheet->SetNumberFormat(A, Index);
        return Variant();
      }
      case 5: {
        C.Expect(1, 1);
        if (C.IsPut()) BadArgument(C.Member());
        // Turns the caller's edge code into the bit the cells store. An unknown code raises in the
        // default branch, so the border object is not created with side 0.
        Byte Side = 0;
        switch (ToInteger(C.Arg(0), C.Member())) {
          case SheetEdgeLeft: Side = SheetBorderLeft; break;
          case SheetEdgeRight: Side = SheetBorderRight; break;
          case SheetEdgeTop: Side = SheetBorderTop; break;
          case SheetEdgeBottom: Side = SheetBorderBottom; break;
          default: BadArgument(C.Member());
        }
        return Variant(new TBorderObject(FApp, FState, FSheet, FAreas, Side));
      }
      case 6: case 7: case 8: case 14: return Variant(Sub(M, C));
      case 9: return Size(C, true);
      case 10: return Size(C, false);
      case 11: {
        C.ExpectProperty();
        // Breaks belong to rows. The range's top row answers here, and on a write each area sets
        // or clears the break at its own top row, not at all of its rows.
        if (C.IsGet()) return Variant(FSheet->PageBreak(First().Top) ? SheetPageBreakManual : SheetPageBreakNone);
        const Integer V = ToInteger(C.Value(), C.Member());
        if (V != SheetPageBreakManual && V != SheetPageBreakNone) BadArgument(C.Member());
        for (const TSheetRect& A : FAreas) FSheet->SetPageBreak(A.Top, V == SheetPageBreakManual);
        return Variant();
      }
      case 12: {
        C.ExpectProperty();
        // Wrapping is one switch for the sheet. A read through a smaller range gives that switch,
        // but a write needs the range to cover the whole sheet, so that a script cannot change
        // other cells unawares.
        if (C.IsGet()) return Variant(FSheet->WrapAll());
        if (!WholeSheet()) FailAutomationCall(u"Wrapping is set for the whole sheet only");
        FSheet->SetWrapAll(C.Value().AsBoolean());
        return Variant();
      }
      case 13: return Paste(C);
      case 15: C.ExpectProperty(); return Variant(FSheet->ColumnLeft(First().Left));
      case 16: C.ExpectProperty(); return Variant(FSheet->RowTop(First().Top));
      // Stored rows count from 0 and the caller's from 1, hence the added one here and for the
      // column below.
      case 18: C.ExpectProperty(); if (C.IsPut()) BadArgument(C.Member()); return Variant(First().Top + 1);
      case 19: C.ExpectProperty(); if (C.IsPut()) BadArgument(C.Member()); return Variant(First().Left + 1);
      default: {
        // Absolute references: "$A$1:$D$20".
        C.ExpectProperty();
        if (C.IsPut()) BadArgument(C.Member());
        String S;
        // Areas are joined by commas and a single cell gets no second corner: A1 with C1:D2 gives
        // "$A$1,$C$1:$D$2".
        for (const TSheetRect& A : FAreas) {
          if (!S.empty()) S += u',';
          S += u"$" + SheetColumnName(A.Left) + u"$" + IntToStr(A.Top + 1);
          if (A.CellCount() > 1) S += u":$" + SheetColumnName(A.Right) + u"$" + IntToStr(A.Bottom + 1);
        }
        return Variant(S);
      }
    }
  }

 private:
  const TSheetRect& First() const { return FAreas.front(); }
  bool WholeSheet() const {
    return FAreas.size() == 1 && First() == TSheetRect{0, 0, SheetMaxColumns - 1, SheetMaxRows - 1};
  }

  // Cells, Rows, Columns and Item: the range itself, or one cell, row or column of it.
  IDispatch* Sub(Integer M, const TAutomationCall& C) {
    C.Expect(0, M == 6 || M == 14 ? 2 : 1);
    if (C.IsPut()) BadArgument(C.Member());
    // Without an index the result keeps all areas; with one, the first area alone counts.
    if (C.Count() == 0) return new TRangeObject(FApp, FState, FSheet, FAreas);
    const TSheetRect& A = First();
    TSheetRect R = A;
    // Item of a range of whole rows (columns) is one of those rows (columns).
    const bool RowItem = M == 7 || (M == 14 && C.Count() == 1 && A.Left == 0 && A.Right == SheetMaxColumns - 1);
    const bool ColumnItem = M == 8 || (M == 14 && C.Count() == 1 && A.Top == 0 && A.Bottom == SheetMaxRows - 1);
    if (RowItem) {
      // Indexes count from 1 at the range's own corner: Rows(2) of B3:D9 has A.Top 2, so the row
      // becomes 2 + 2 - 1 = 3 and the result is B4:D4. An index may lead outside the range; the
      // check at the end holds it to the sheet.
      R.Top = R.Bottom = A.Top + ToInteger(C.Arg(0), C.Member()) - 1;
    } else if (ColumnItem) {
      R.Left = R.Right = A.Left + ToInteger(C.Arg(0), C.Member()) - 1;
    } else if (C.Count() == 2) {
      R.Top = R.Bottom = A.Top + ToInteger(C.Arg(0), C.Member()) - 1;
      R.Left = R.Right = A.Left + ToInteger(C.Arg(1), C.Member()) - 1;
    } else {
      // One index counts cells row by row.
      const Int64 W = A.Right - A.Left + 1;
      // In B3:D9, three columns wide, Item(5) gives I = 4: 4 / 3 = 1 row down and 4 % 3 = 1 column
      // right, which is C4. 64 bits keep the sum from overflowing.
      const Int64 I = ToInteger(C.Arg(0), C.Member()) - 1;
      if (I < 0) BadArgument(C.Member());
      // The clamp stops at SheetMaxRows, one past the last valid row, so an index far too large is
      // still refused by the check below instead of landing on the last row.
      R.Top = R.Bottom = Integer(std::min<Int64>(A.Top + I / W, SheetMaxRows));
      R.Left = R.Right = Integer(A.Left + I % W);
    }
    if (R.Left < 0 || R.Top < 0 || R.Right >= SheetMaxColumns || R.Bottom >= SheetMaxRows)
      BadArgument(C.Member());
    return new TRangeObject(FApp, FState, FSheet, {R});
  }

  Variant Size(const TAutomationCall& C, bool Rows) {
    C.ExpectProperty();
    if (C.IsGet()) {
      const double V = Rows ? FSheet->RowHeight(First().Top) : FSheet->ColumnWidth(First().Left);
      // A stored size of 0 or less means that none was set, and the sheet's default is given.
      return Variant(V > 0 ? V : Rows ? FSheet->DefaultRowHeight() : FSheet->DefaultColumnWidth());
    }
    const double V = ToDouble(C.Value(), C.Member());
    // The negated form refuses NaN together with sizes out of range, before the first row or
    // column is changed.
    if (!(V >= 0 && V <= (Rows ? SheetMaxRowHeight : SheetMaxColumnWidth))) BadArgument(C.Member());
    for (const TSheetRect& A : FAreas) {
      if (Rows)
        for (Integer r = A.Top; r <= A.Bottom; ++r) FSheet->SetRowHeight(r, V);
      else
        for (Integer c = A.Left; c <= A.Right; ++c) FSheet->SetColumnWidth(c, V);
    }
    return Variant();
  }

  // One value into a cell, the way the application takes a typed value.
  void PutCell(Integer Col, Integer Row, const Variant& V) {
    // The order of the tests matters. Booleans are taken out before the numbers, so that True goes
    // to the sheet as TRUE whether or not VarIsNumeric counts Booleans as numbers.
    if (VarIsEmpty(V) || VarIsNull(V)) {
      FSheet->ClearValue(Col, Row);
    } else if (VarType(V) == varBoolean) {
      FSheet->SetText(Col, Row, V.AsBoolean() ? u"TRUE" : u"FALSE");
    } else if (VarIsNumeric(V) || VarType(V) == varDate || VarType(V) == varCurrency) {
      const double D = V.AsDouble();
      // Infinity and NaN are refused here, before the cell is written.
      if (!std::isfinite(D)) BadArgument(u"Value");
      FSheet->SetNumber(Col, Row, D);
    } else if (VarIsStr(V)) {
      const String S = V.AsString();
      double D;
      // A leading apostrophe forces text and is dropped: "'0042" is stored as 0042 with its zeros,
      // whereas "0042" would pass as a number. This test must come before PlainNumber and the
      // empty test, and a lone apostrophe stores an empty text.
      if (!S.empty() && S[0] == u'\'')
        FSheet->SetText(Col, Row, StringView(S).substr(1));
      else if (PlainNumber(S, D))
        FSheet->SetNumber(Col, Row, D);
      else if (S.empty())
        FSheet->ClearValue(Col, Row);
      else
        FSheet->SetText(Col, Row, S);
    } else {
      FailAutomationCall(u"Unsupported value", DISP_E_TYPEMISMATCH);
    }
  }

  static void CheckValue(const Variant& V) {
    if (VarIsStr(V)) {
      const String S = V.AsString();
      // The apostrophe is not counted because PutCell drops it, so a text of exactly the greatest
      // length may still carry one.
      const size_t Length = S.size() - (!S.empty() && S[0] == u'\'' ? 1 : 0);
      if (Integer(Length) > SheetMaxTextLength)
        FailAutomationCall(u"A text is longer than " + IntToStr(SheetMaxTextLength) + u" characters");
    }
  }

  Variant ValueMember(const TAutomationCall& C) {
    C.ExpectProperty();
    const TSheetRect& A = First();
    if (C.IsGet()) {
      // A single cell gives its bare value, not an array of one element; callers have to handle
      // both shapes.
      if (A.CellCount() == 1) return CellValue(A.Left, A.Top);
      // Several cells: a two-dimensional array, rows first, both counted from 1.
      if (A.CellCount() > MaxValueCells) FailAutomationCall(u"Too many cells for one value");
      const Integer Rows = A.Bottom - A.Top + 1, Cols = A.Right - A.Left + 1;
      Variant Out = VarArrayCreate({1, Rows, 1, Cols}, varVariant);
      for (Integer r = 0; r < Rows; ++r)
        for (Integer c = 0; c < Cols; ++c) {
          Variant V = CellValue(A.Left + c, A.Top + r);
          // Empty cells are skipped, as the new array's elements are Empty already. Indexes are
          // relative to the range: for B2:D5, cell C2 goes to row 1, column 2.
          if (!VarIsEmpty(V)) VarArrayPut(Out, V, {r + 1, c + 1});
        }
      return Out;
    }
    const Variant& V = C.Value();
    if (!VarIsArray(V)) {
      // The same value goes to all cells, so one check before the loops is enough to refuse a text
      // that is too long without changing anything.
      CheckValue(V);
      if (A.CellCount() > SheetMaxFormattedCells) FailAutomationCall(u"Too many cells for one value");
      for (const TSheetRect& R : FAreas)
        for (Integer r = R.Top; r <= R.Bottom; ++r)
          for (Integer c = R.Left; c <= R.Right; ++c) PutCell(c, r, V);
      return Variant();
    }
    if (VarArrayDimCount(V) != 2) FailAutomationCall(u"A range takes a two-dimensional array", DISP_E_TYPEMISMATCH);
    // The first index is the row; what lies outside the range is left out.
    const Integer R0 = VarArrayLowBound(V, 1), R1 = VarArrayHighBound(V, 1);
    const Integer C0 = VarArrayLowBound(V, 2), C1 = VarArrayHighBound(V, 2);
    // The smaller extent wins: an array of 5 rows by 2 columns written to a range of 3 rows by 4
    // columns fills 3 rows by 2 columns and leaves the other cells alone. The array's bounds may
    // start at any number, and 64 bits keep their difference from overflowing. An array with no
    // elements gives 0, so nothing is written. The first area alone receives an array.
    const Integer Rows = std::min<Int64>(Int64(R1) - R0 + 1, A.Bottom - A.Top + 1);
    const Integer Cols = std::min<Int64>(Int64(C1) - C0 + 1, A.Right - A.Left + 1);
    // Checked first, so that a refused array changes nothing.
    for (Integer r = 0; r < Rows; ++r)
      for (Integer c = 0; c < Cols; ++c) CheckValue(VarArrayGet(V, {R0 + r, C0 + c}));
    for (Integer r = 0; r < Rows; ++r)
      for (Integer c = 0; c < Cols; ++c) PutCell(A.Left + c, A.Top + r, VarArrayGet(V, {R0 + r, C0 + c}));
    return Variant();
  }

  // A cell's value: Empty, a number, a text or a Boolean; an error value reads as Null (there
  // is no value to show).
  Variant CellValue(Integer Col, Integer Row) const {
    const TSheetCell* Cell = FSheet->Cell(Col, Row);
    // A cell the sheet does not hold reads as Empty, which the caller can tell from Null, the
    // answer for an error value.
    if (!Cell) return Variant();
    switch (Cell->Kind) {
      case TSheetCell::NumberValue: return Variant(Cell->Number);
      // Texts live in a list of the workbook and the cell keeps an index into it. Booleans share
      // the Number field, as the next case shows.
      case TSheetCell::TextValue: return Variant(FSheet->Book()->Texts()[size_t(Cell->TextIndex)]);
      case TSheetCell::BooleanValue: return Variant(Cell->Number != 0);
      case TSheetCell::ErrorValue: return Null();
      default: return Variant();
    }
  }

  Variant Paste(const TAutomationCall& C) {
    // Up to four arguments are accepted and ignored; a picture is the one thing that can be
    // pasted.
    C.Expect(0, 4);
    TPastePicture& Channel = PastePicture();
    TSheetPicture P;
    {
      // Test, taking and emptying happen under one lock, so two pastes at the same time cannot
      // both get the picture. When the slot is empty the call raises, and the guard releases the
      // lock on the way out.
      std::lock_guard<std::mutex> G(Channel.Lock);
      if (!Channel.Present) FailAutomationCall(u"There is no picture to paste");
      P.Png = std::move(Channel.Png);
      // Pixels become points at three quarters: a picture 200 pixels wide is placed 150 points
      // wide.
      P.Width = Channel.Width * 0.75;
      P.Height = Channel.Height * 0.75;
      Channel.Present = false;
      // A moved-from string may hold anything, so it is cleared explicitly.
      Channel.Png.clear();
    }
    // The position is worked out once, from the corner of the first area as it is now, and stored
    // in points. A script that sets column widths or row heights afterwards does not move the
    // picture through this code.
    P.Left = FSheet->ColumnLeft(First().Left);
    P.Top = FSheet->RowTop(First().Top);
    FSheet->Pictures().push_back(std::move(P));
    return Variant(true);
  }

  TSpreadsheetSheet* FSheet;
  std::vector<TSheetRect> FAreas;
};

// ---- Worksheet, workbook, application --------------------------------------------------------

class TWorksheetObject : public TPart {
 public:
  TWorksheetObject(const Variant& App, TAppState* S, TSpreadsheetSheet* Sh) : TPart(App, S), FSheet(Sh) {}
  AUTOMATION_MEMBERS(u"Range", u"Cells", u"Columns", u"Rows", u"PageSetup", u"Pictures", u"Name",
          u"UsedRange")
  Variant Call(Integer M, const TAutomationCall& C) override {
    CheckRunning();
    // The name is the one writable member; the test below refuses writes to the others.
    if (M == 6 && C.IsPut()) {
      C.ExpectProperty();
      try {
        // SetName reports a name it does not accept as EListError, which is turned into an
        // automation error for the script. The workbook is marked as changed after this succeeds,
        // not before.
        FSheet->SetName(VarToStr(C.Value()));
      } catch (const EListError& E) {
        FailAutomationCall(E.Message(), E_INVALIDARG);
      }
      Changed(FSheet->Book());
      return Variant();
    }
    if (C.IsPut()) BadArgument(C.Member());
    if (M == 7) {
      // The cells that hold values; A1 on an empty sheet.
      C.ExpectProperty();
      TSheetRect Used;
      FSheet->UsedRange(Used);
      return Variant(new TRangeObject(FApp, FState, FSheet, {Used}));
    }
    const TSheetRect All{0, 0, SheetMaxColumns - 1, SheetMaxRows - 1};
    switch (M) {
      case 0: {
        C.Expect(1, 2);
        std::vector<TSheetRect> Areas;
        if (C.Count() == 1) {
          if (!ParseSheetAreaList(VarToStr(C.Arg(0)), Areas))
            FailAutomationCall(u"Invalid range address: " + VarToStr(C.Arg(0)), E_INVALIDARG);
        } else {
          // The two corners may come in either order: Range("D9", "B3") is sorted into B3:D9 by
          // the minimum and maximum below.
          TSheetRect A, B;
          if (!ParseSheetArea(VarToStr(C.Arg(0)), A) || !ParseSheetArea(VarToStr(C.Arg(1)), B))
            FailAutomationCall(u"Invalid range address: " + VarToStr(C.Arg(0)) + u", " + VarToStr(C.Arg(1)),
                 E_INVALIDARG);
          Areas.push_back({std::min(A.Left, B.Left), std::min(A.Top, B.Top),
                           std::max(A.Right, B.Right), std::max(A.Bottom, B.Bottom)});
        }
        return Variant(new TRangeObject(FApp, FState, FSheet, std::move(Areas)));
      }
      case 1: case 2: case 3: {
        TSheetRect R = All;
        if (M == 1) {
          C.Expect(0, 2);
          // The row comes first, then the column, both counted from 1. Unlike Cells of a range, a
          // single index is refused here.
          if (C.Count() == 2) {
            R.Top = R.Bottom = ToInteger(C.Arg(0), C.Member()) - 1;
            R.Left = R.Right = ToInteger(C.Arg(1), C.Member()) - 1;
          } else if (C.Count() == 1) {
            BadArgument(C.Member());
          }
        } else {
          C.Expect(0, 1);
          if (C.Count() == 1) {
            // Not checked at once: 0 becomes -1 here and is caught, like a number past the last
            // row or column, by the common check below.
            const Integer I = ToInteger(C.Arg(0), C.Member()) - 1;
            if (M == 2) R.Left = R.Right = I; else R.Top = R.Bottom = I;
          }
        }
        if (R.Left < 0 || R.Top < 0 || R.Right >= SheetMaxColumns || R.Bottom >= SheetMaxRows)
          BadArgument(C.Member());
        return Variant(new TRangeObject(FApp, FState, FSheet, {R}));
      }
      case 4:
        C.Expect(0, 0);
        return Variant(new TPageSetupObject(FApp, FState, FSheet));
      case 5: {
        C.Expect(1, 1);
        // Pictures are numbered from 1 in the order they were pasted, so the one just pasted has
        // the number Pictures().size().
        const Integer I = ToInteger(C.Arg(0), C.Member());
        if (I < 1 || I > Integer(FSheet->Pictures().size())) FailAutomationCall(u"No picture " + IntToStr(I), E_INVALIDARG);
        return Variant(new TPictureObject(FApp, FState, FSheet, size_t(I - 1)));
      }
      default:
        C.Expect(0, 0);
        return Variant(FSheet->Name());
    }
  }

 private:
  TSpreadsheetSheet* FSheet;
};

// A sheet of a book by its number (from 1) or its name (the last of that name).
TSpreadsheetSheet* FindSheet(TSpreadsheetBook* Book, const Variant& Key, const String& Member) {
  // Text is taken as a name even when it looks like a number: "2" looks for a sheet called 2,
  // while the number 2 means the second sheet.
  if (VarIsStr(Key)) {
    const String Name = VarToStr(Key);
    // Searched from the end, so that the last sheet wins where names match without regard to case.
    for (Integer i = Book->SheetCount() - 1; i >= 0; --i)
      if (SameText(Book->Sheet(i)->Name(), Name)) return Book->Sheet(i);
    FailAutomationCall(u"No worksheet named " + Name, E_INVALIDARG);
  }
  const Integer I = ToInteger(Key, Member);
  if (I < 1 || I > Book->SheetCount()) FailAutomationCall(u"No worksheet " + IntToStr(I), E_INVALIDARG);
  return Book->Sheet(I - 1);
}

// The sheets of a workbook ("Worksheets" and "Sheets" without an index).
class TSheetsObject : public TPart {
 public:
  TSheetsObject(const Variant& App, TAppState* S, TSpreadsheetBook* B) : TPart(App, S), FBook(B) {}
  AUTOMATION_MEMBERS(u"Count", u"Item", u"Add")
  Variant Call(Integer M, const TAutomationCall& C) override {
    CheckRunning();
    if (C.IsPut()) BadArgument(C.Member());
    switch (M) {
      case 0: C.ExpectProperty(); return Variant(FBook->SheetCount());
      case 1: C.Expect(1, 1); return Variant(new TWorksheetObject(FApp, FState, FindSheet(FBook, C.Arg(0), C.Member())));
      default: {
        // Before, After, Count, Type: a new sheet at the end, which becomes the active one.
        C.Expect(0, 4);
        if (FBook->SheetCount() >= 1024) FailAutomationCall(u"Too many worksheets");
        // The sheet is in the workbook before it is named, so the count below includes it: the
        // third sheet tries Sheet3 first, then Sheet4 and so on while SetName raises EListError.
        TSpreadsheetSheet* Sh = FBook->AddSheet();
        // The next free "SheetN".
        for (Integer n = FBook->SheetCount();; ++n) {
          try {
            Sh->SetName(u"Sheet" + IntToStr(n));
            break;
          } catch (const EListError&) {
          }
        }
        // New sheets go to the end, so the last index is the sheet just added.
        FBook->ActiveSheet = FBook->SheetCount() - 1;
        Changed(FBook);
        return Variant(new TWorksheetObject(FApp, FState, Sh));
      }
    }
  }

 private:
  TSpreadsheetBook* FBook;
};

class TWorkbookObject : public TPart {
 public:
  TWorkbookObject(const Variant& App, TAppState* S, TSpreadsheetBook* B) : TPart(App, S), FBook(B) {}
  AUTOMATION_MEMBERS(u"Worksheets", u"Styles", u"SaveAs", u"Sheets", u"Saved", u"Close", u"Save", u"FullName")
  Variant Call(Integer M, const TAutomationCall& C) override {
    CheckRunning();
    // A reference into a std::map stays valid when other entries are added, so it can be passed on
    // to Save and Close.
    TBookInfo& Info = FState->Info[FBook];
    // Handled before writes are refused below, because a script may set Saved itself, for instance
    // to True to have its changes counted as saved.
    if (M == 4) return Property(C, Info.Saved);
    if (C.IsPut()) BadArgument(C.Member());
    if (M == 0 || M == 3) {
      C.Expect(0, 1);
      // Without an index the answer is the list object; with one it is the sheet itself, found by
      // number or name.
      if (C.Count() == 0) return Variant(new TSheetsObject(FApp, FState, FBook));
      return Variant(new TWorksheetObject(FApp, FState, FindSheet(FBook, C.Arg(0), C.Member())));
    }
    if (M == 5) return Close(C, Info);
    if (M == 6) {
      C.Expect(0, 0);
      Save(Info);
      return Variant();
    }
    if (M == 7) {
      C.ExpectProperty();
      return Variant(Info.FileName);
    }
    if (M == 1) {
      C.Expect(0, 0);
      return Variant(new TStylesObject(FApp, FState, FBook));
    }
    // FileName, FileFormat, then eight more the workbook ignores.
    C.Expect(1, 12);
    String Name = VarToStr(C.Arg(0));
    if (Name.empty()) BadArgument(C.Member());
    if (C.Has(1)) {
      // The format is checked and then dropped: SaveToFile gets the file name alone.
      const Integer Format = ToInteger(C.Arg(1), C.Member());
      if (Format != SheetFileFormatNative && Format != SheetFileFormatOpenXml)
        FailAutomationCall(u"Unsupported file format " + IntToStr(Format), E_INVALIDARG);
    }
    try {
      // The name is expanded to a full path, which is also what the entry remembers, so a later
      // Save does not depend on the current folder.
      FBook->SaveToFile(ExpandFileName(Name));
    } catch (const Exception& E) {
      FailAutomationCall(u"The workbook could not be saved. " + E.Message());
    }
    // Reached after the file was written. A failed SaveAs therefore leaves the old name and flags,
    // and a successful one lifts the ban on Save for a workbook read from a legacy file.
    Info.FileName = ExpandFileName(Name);
    Info.Saved = true;
    Info.Legacy = false;
    return Variant(true);
  }

 private:
  void Save(TBookInfo& Info) {
    if (Info.FileName.empty()) FailAutomationCall(u"The workbook has no file yet; save it with SaveAs");
    // Written back it would no longer be the format its name says.
    if (Info.Legacy) FailAutomationCall(u"The workbook " + Info.FileName + u" is in the legacy binary format, which is read only; save it with SaveAs");
    try {
      FBook->SaveToFile(Info.FileName);
    } catch (const Exception& E) {
      FailAutomationCall(u"The workbook could not be saved. " + E.Message());
    }
    Info.Saved = true;
  }

  // SaveChanges, FileName, RouteWorkbook. Without SaveChanges the changes are dropped: there is
  // no one to ask.
  Variant Close(const TAutomationCall& C, TBookInfo& Info) {
    C.Expect(0, 3);
    // The workbook's object outlives the closing, so a second Close can arrive and has to be told
    // apart.
    if (!FState->IsOpen(FBook)) FailAutomationCall(u"The workbook is closed");
    if (C.Has(0) && C.Arg(0).AsBoolean()) {
      if (C.Has(1)) {
        // With a new name the legacy ban no longer applies, so Save below may write. If Save
        // raises, the workbook is still open, as it is taken off the list afterwards.
        Info.FileName = ExpandFileName(VarToStr(C.Arg(1)));
        Info.Legacy = false;
      }
      Save(Info);
    }
    for (auto It = FState->Books.begin(); It != FState->Books.end(); ++It)
      if (It->get() == FBook) {
        // Moving the pointer leaves the workbook at its address, so FBook, its sheets and the key
        // in Info stay valid. The loop must end after the erase, which invalidates the iterator.
        FState->Closed.push_back(std::move(*It));
        FState->Books.erase(It);
        break;
      }
    return Variant(true);
  }

  TSpreadsheetBook* FBook;
};

class TWorkbooksObject : public TPart {
 public:
  using TPart::TPart;
  AUTOMATION_MEMBERS(u"Add", u"Count", u"Open")
  Variant Call(Integer M, const TAutomationCall& C) override;
};

class TApplicationObject;

// The application objects alive in the process, oldest first.
struct TRunning {
  std::mutex Lock;
  // Pointers that own nothing: each application adds itself when built and removes itself when
  // destroyed, both under the lock.
  std::vector<TApplicationObject*> Objects;
};

TRunning& Running() {
  static TRunning R;
  return R;
}

class TApplicationObject : public TAutomationObject {
 public:
  TApplicationObject() {
    std::lock_guard<std::mutex> G(Running().Lock);
    Running().Objects.push_back(this);
  }
  ~TApplicationObject() override {
    std::lock_guard<std::mutex> G(Running().Lock);
    std::erase(Running().Objects, this);
  }
  bool HasQuit() const { return FState.Quit; }
  AUTOMATION_MEMBERS(u"Application", u"ScreenUpdating", u"DisplayAlerts", u"Visible", u"Quit",
          u"Workbooks", u"ActiveSheet", u"ActiveWindow", u"ActiveWorkbook", u"ActiveCell")
  Variant Call(Integer M, const TAutomationCall& C) override {
    // A counted reference to this object. The parts created below keep a copy, so the application
    // and its workbooks live on after the script drops its own variable.
    const Variant Self(static_cast<IDispatch*>(this));
    // Quit itself stays allowed, so calling it a second time does no harm.
    if (M != 4 && FState.Quit) FailAutomationCall(u"The application has quit");
    switch (M) {
      case 0: C.ExpectProperty(); if (C.IsPut()) BadArgument(C.Member()); return Self;
      case 1: return Property(C, FState.ScreenUpdating);
      case 2: return Property(C, FState.DisplayAlerts);
      case 3: return Property(C, FState.Visible);
      case 4:
        C.Expect(0, 0);
        // Sets the flag and frees nothing: the workbooks stay until the last reference goes, so
        // objects a script still holds do not point at freed memory.
        FState.Quit = true;
        return Variant();
      case 5:
        C.ExpectProperty();
        if (C.IsPut()) BadArgument(C.Member());
        return Variant(new TWorkbooksObject(Self, &FState));
      default: {
        C.ExpectProperty();
        if (C.IsPut()) BadArgument(C.Member());
        TSpreadsheetBook* B = FState.Active();
        if (!B) FailAutomationCall(u"There is no workbook");
        if (M == 8) return Variant(new TWorkbookObject(Self, &FState, B));
        // A stored sheet index out of range falls back to the first sheet. The workbook must have
        // at least one sheet, which is why Add creates one at once.
        TSpreadsheetSheet* Sh = B->Sheet(B->ActiveSheet >= 0 && B->ActiveSheet < B->SheetCount() ? B->ActiveSheet : 0);
        if (M == 6) return Variant(new TWorksheetObject(Self, &FState, Sh));
        // The active cell becomes a range of one cell, with the same column and row at both
        // corners.
        if (M == 9) return Variant(new TRangeObject(Self, &FState, Sh, {TSheetRect{Sh->ActiveCol, Sh->ActiveRow, Sh->ActiveCol, Sh->ActiveRow}}));
        return Variant(new TWindowObject(Self, &FState, Sh));
      }
    }
  }

 protected:
  String Source() const override { return u"Spreadsheet"; }

 private:
  TAppState FState;
  friend class TWorkbooksObject;

 public:
  const TSpreadsheetBook* ActiveBook() const { return FState.Active(); }
};

Variant TWorkbooksObject::Call(Integer M, const TAutomationCall& C) {
  CheckRunning();
  if (C.IsPut()) BadArgument(C.Member());
  if (M == 1) {
    C.ExpectProperty();
    return Variant(Integer(FState->Books.size()));
  }
  if (M == 2) {
    // FileName, then a dozen options the server has no use for.
    C.Expect(1, 15);
    const String Name = VarToStr(C.Arg(0));
    if (Name.empty()) BadArgument(C.Member());
    const String Full = ExpandFileName(Name);
    // The workbook is read while this local pointer owns it and joins the list after success. A
    // file that cannot be read leaves the list and the active workbook as they were.
    auto Book = std::make_unique<TSpreadsheetBook>();
    bool Legacy = false;
    try {
      ReadWorkbookFile(*Book, Full, Legacy);
    } catch (const Exception& E) {
      FailAutomationCall(u"The workbook " + Full + u" could not be opened. " + E.Message());
    }
    // Recorded while Book still holds the pointer; the move below empties it but does not change
    // the workbook's address, which is the key.
    FState->Info[Book.get()] = TBookInfo{Full, true, Legacy};
    FState->Books.push_back(std::move(Book));
    return Variant(new TWorkbookObject(FApp, FState, FState->Books.back().get()));
  }
  // Add accepts one argument and ignores it; the new workbook starts with one sheet, without a
  // file name and counted as saved.
  C.Expect(0, 1);
  FState->Books.push_back(std::make_unique<TSpreadsheetBook>());
  FState->Books.back()->AddSheet();
  FState->Info[FState->Books.back().get()] = TBookInfo{};
  return Variant(new TWorkbookObject(FApp, FState, FState->Books.back().get()));
}

}  // namespace

const TSpreadsheetBook* SpreadsheetActiveBook(const Variant& Application) {
  if (VarType(Application) != varDispatch) return nullptr;
  // The cast gives null for an object of another automation server. The workbook returned belongs
  // to the application, so the caller must hold the Variant while using it.
  auto* App = dynamic_cast<TApplicationObject*>(Application.AsDispatch());
  return App ? App->ActiveBook() : nullptr;
}

Variant RunningSpreadsheetApplication() {
  // Searched from the newest to the oldest, passing over applications that have quit. The result
  // is Empty when none is left.
  std::lock_guard<std::mutex> G(Running().Lock);
  for (auto It = Running().Objects.rbegin(); It != Running().Objects.rend(); ++It)
    if (!(*It)->HasQuit()) return Variant(static_cast<IDispatch*>(*It));
  return Variant();
}

// Builds the object directly, so this works without the server being registered.
Variant CreateSpreadsheetApplication() { return Variant(static_cast<IDispatch*>(new TApplicationObject)); }

void InitSpreadsheetServer() {
  // The factory builds a new application at each call, with workbooks and settings of its own.
  RegisterAutomationServer(SpreadsheetProgID, [] { return new TApplicationObject; });
}

void DoneSpreadsheetServer() {
  UnregisterAutomationServer(SpreadsheetProgID);
  // Drops a picture that was set and not pasted, so it does not wait for a later paste.
  ClearSpreadsheetPastePicture();
}

void SetSpreadsheetPastePicture(std::string Png, Integer PixelWidth, Integer PixelHeight) {
  TPastePicture& P = PastePicture();
  std::lock_guard<std::mutex> G(P.Lock);
  // Replaces a picture still waiting: the slot holds one, and the last one set wins.
  P.Png = std::move(Png);
  P.Width = PixelWidth;
  P.Height = PixelHeight;
  P.Present = true;
}

void ClearSpreadsheetPastePicture() {
  TPastePicture& P = PastePicture();
  std::lock_guard<std::mutex> G(P.Lock);
  P.Png.clear();
  P.Present = false;
}

bool HasSpreadsheetPastePicture() {
  TPastePicture& P = PastePicture();
  // The answer holds while the lock is held; another thread may take the picture right after, so
  // Paste tests again for itself.
  std::lock_guard<std::mutex> G(P.Lock);
  return P.Present;
}
