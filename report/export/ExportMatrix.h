// The export matrix: TfrxIEMatrix turns the free-floating views of prepared pages into one grid
// of cells for table-shaped exports; also TfrxIEMStyle (a cell style), TfrxIEMObject (one
// exported object), TfrxIEMObjectList (its placement in the grid), TfrxIEMPos (one grid edge)
// and TfrxIEMPage (one page record). Adding lives in ExportMatrix.cpp, the grid building
// (Prepare) in ExportMatrixGrid.cpp.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/graphics/Graphics.h"
#include "platform/print/Printers.h"
#include "report/model/base/WideStrings.h"
#include "report/model/document/MemoViews.h"
#include "report/model/document/ReportUtils.h"
#include "report/model/document/Views.h"

class TfrxProgress;

class TfrxBand;
class TfrxReport;



class TfrxIEMStyle {
 public:
  TfrxIEMStyle();
  ~TfrxIEMStyle();
  // Copies every field, font and display format by value.
  void Assign(const TfrxIEMStyle& Style);
  // Equal in everything the style table compares (not the font's character set nor the
  // thousands separator).
  bool SameAs(const TfrxIEMStyle& Other) const;
  // Equal styles have equal hashes.
  size_t Hash() const;

  std::unique_ptr<TFont> Font;
  Extended LineSpacing = 0;
  TfrxVAlign VAlign = TfrxVAlign::vaTop;
  TfrxHAlign HAlign = TfrxHAlign::haLeft;
  TfrxFrameTypes FrameTyp;
  float FrameWidth = 0;
  TColor FrameColor = 0;
  TfrxFrameStyle FrameStyle = fsSolid;
  TColor Color = 0;
  Integer Rotation = 0;
  TBrushStyle BrushStyle = bsSolid;
  Extended ParagraphGap = 0, GapX = 0, GapY = 0, CharSpacing = 0;
  bool WordBreak = false;
  Integer Charset = 0;
  TfrxFormat* DisplayFormat() const { return FDisplayFormat.get(); }
  void SetDisplayFormat(TfrxFormat* Value) { FDisplayFormat->Assign(Value); }
  bool WordWrap = false;

 private:
  std::unique_ptr<TfrxFormat> FDisplayFormat;
};

class TfrxIEMObject {
 public:
  TfrxIEMObject();
  ~TfrxIEMObject();

  TfrxWideStrings* Memo() const { return FMemo.get(); }
  void SetMemo(TfrxWideStrings* Value) { FMemo->Assign(Value); }
  TBitmap* Image() const { return FImage.get(); }
  void SetImage(std::unique_ptr<TBitmap> Value) { FImage = std::move(Value); }
  std::unique_ptr<TBitmap> TakeImage() { return std::move(FImage); }
  // The picture recorded when the matrix keeps pictures as metafiles; always present, empty
  // otherwise.
  TMetafile* Metafile() const { return FMetafile.get(); }
  // The picture content (bitmap and metafile) moves over from Other, which is left without.
  void TakePictureFrom(TfrxIEMObject& Other);

  String URL;
  Integer StyleIndex = 0;
  TfrxIEMStyle* Style = nullptr;  // the table's entry at StyleIndex, not owned
  bool IsText = true;
  bool IsRichText = false;
  bool IsDialogObject = false;
  Extended Left = 0, Top = 0, Width = 0, Height = 0;
  TfrxIEMObject* Parent = nullptr;  // the object this piece was cut from
  Integer Counter = 0;
  TObject* Link = nullptr;
  bool RTL = false;
  String Anchor;
  bool Cached = false;
  bool Footer = false, Header = false;
  String Name;
  bool HTMLTags = false;

 private:
  std::unique_ptr<TfrxWideStrings> FMemo;
  std::unique_ptr<TBitmap> FImage;
  std::unique_ptr<TMetafile> FMetafile;
};

// One placement: the object (owned), its first cell and its spans.
struct TfrxIEMObjectList {
  std::unique_ptr<TfrxIEMObject> Obj;
  Integer x = 0, y = 0, dx = 0, dy = 0;
  bool Exist = false;  // the object owns exactly its rectangle of cells
};

struct TfrxIEMPos {
  Extended Value = 0;
};

struct TfrxIEMPage {
  Extended Value = 0;  // the bottom of everything added up to this page on the common axis
  TPrinterOrientation Orientation = poPortrait;
  Extended Width = 0, Height = 0;
  Extended LeftMargin = 0, TopMargin = 0, BottomMargin = 0, RightMargin = 0;  // millimetres
  bool MirrorMargin = false;
  bool PrintOnPreviousPage = false;
  String PageName;
};

class TfrxIEMatrix {
 public:
  TfrxIEMatrix();
  ~TfrxIEMatrix();
  TfrxIEMatrix(const TfrxIEMatrix&) = delete;
  TfrxIEMatrix& operator=(const TfrxIEMatrix&) = delete;

  // Building.
  void AddObject(TfrxView* Obj);
  // A dialog control, kept as a link to it; any other component is ignored.
  void AddDialogObject(TfrxReportComponent* Obj);
  void AddPage(TPrinterOrientation Orientation, Extended Width, Extended Height, Extended LeftMargin,
               Extended TopMargin, Extended RightMargin, Extended BottomMargin, bool MirrorMargins,
               Integer Index);
  // The current page's header and footer bands, forgotten when the page is added.
  void SetPageHeader(TfrxBand* Band) { FHeader = Band; }
  void SetPageFooter(TfrxBand* Band) { FFooter = Band; }
  void Prepare();
  // Removes grid row y; placements are re-anchored by the overlap cutting.
  void DeleteMatrixLine(Integer y);
  void Clear();
  // The character set the font really uses, from its face's text metrics (cached per name);
  // Arial's when the font gives none, 0 when neither does.
  Integer GetFontCharset(TFont* Font);

  // Reading (after Prepare).
  Integer GetCell(Integer x, Integer y) const;
  TfrxIEMObject* GetObject(Integer x, Integer y) const;
  TfrxIEMStyle* GetStyle(Integer x, Integer y) const;
  TfrxIEMObject* GetObjectById(Integer ObjIndex) const;
  void GetObjectPos(Integer ObjIndex, Integer& x, Integer& y, Integer& dx, Integer& dy) const;
  TfrxIEMStyle* GetStyleById(Integer StyleIndex) const;
  Extended GetXPosById(Integer PosIndex) const;
  Extended GetYPosById(Integer PosIndex) const;
  Extended GetCellXPos(Integer x) const { return GetXPosById(x); }
  Extended GetCellYPos(Integer y) const { return GetYPosById(y); }
  // The page record or nil outside 0..PagesCount - 1.
  TfrxIEMPage* GetIEPages(Integer Index) const;
  Extended GetPageBreak(Integer Page) const;
  // A page's settings: 0 (portrait, false) at or past PagesCount; the left margin and the
  // mirror flag also for a negative index, which the others refuse.
  Extended GetPageWidth(Integer Page) const;
  Extended GetPageHeight(Integer Page) const;
  Extended GetPageLMargin(Integer Page) const;
  Extended GetPageTMargin(Integer Page) const;
  Extended GetPageRMargin(Integer Page) const;
  Extended GetPageBMargin(Integer Page) const;
  TPrinterOrientation GetPageOrientation(Integer Page) const;
  bool GetPageMirrorMargin(Integer Page) const;
  // The object's rectangle: left, top, left + width, top + height.
  static TfrxRect GetObjectBounds(const TfrxIEMObject* Obj);
  Integer GetObjectsCount() const { return Integer(FIEMObjectList.size()); }
  Integer GetStylesCount() const { return Integer(FIEMStyleList.size()); }
  Integer GetPagesCount() const { return Integer(FPages.size()); }
  // Whether a placement owns exactly its rectangle after Prepare.
  bool IsPlaced(Integer ObjIndex) const { return FIEMObjectList.at(ObjIndex)->Exist; }

  Integer Width() const { return FWidth; }
  Integer Height() const { return FHeight; }
  Extended MaxWidth() const { return FMaxWidth; }
  Extended MaxHeight() const { return FMaxHeight; }
  Extended MinLeft() const { return FMinLeft; }
  Extended MinTop() const { return FMinTop; }
  Extended Left() const { return FLeft; }
  Extended Top() const { return FTop; }

  Extended MaxCellHeight = 0;  // row gaps larger than this are split; 0 = no limit
  Extended MaxCellWidth = 0;
  Extended Inaccuracy = 0;  // edges closer than this are merged
  bool RotatedAsImage = false;
  bool RichText = false;
  bool PlainRich = true;
  bool AreaFill = false;
  bool CropAreaFill = false;
  bool FramesOptimization = false;
  bool DeleteHTMLTags = false;
  bool BackgroundImage = false;
  bool Background = false;
  TfrxReport* Report = nullptr;
  bool Printable = true;
  bool Images = true;
  bool WrapText = false;
  bool EmptyLines = true;
  bool BrushAsBitmap = true;
  bool DotMatrix = false;
  bool EMFPictures = false;  // pictures recorded as metafiles instead of drawn into bitmaps
  bool ShowProgress = true;  // a progress window while Prepare builds the grid

 private:
  // One of the grid building's eleven progress steps.
  void ProgressStep();
  bool IsMemo(TfrxView* Obj) const;
  Integer AddPlacement(std::unique_ptr<TfrxIEMObject> Obj, Integer x, Integer y, Integer dx, Integer dy);
  Integer AddStyle(TfrxView* Obj);
  // Files the style: the index of an equal entry, or of the style appended.
  Integer FindEqualStyle(std::unique_ptr<TfrxIEMStyle> Style);
  void SetObjectStyle(TfrxIEMObject* Obj, Integer Index);
  static void AddGridPosition(std::vector<TfrxIEMPos>& List, Extended Value);
  void AddShadow(TfrxCustomMemoView* Memo);
  void AddRectangle(TfrxView* Obj);
  void SetContent(TfrxView* Obj, TfrxIEMObject* Item);
  void DrawPicture(TfrxView* Obj, TfrxIEMObject* Item, Extended OriginX, Extended OriginY);
  // The matrix extents and grid edges of Item; with LeftTop also the Left and Top properties.
  void AddExtents(TfrxIEMObject* Item, bool LeftTop = true);

  // Grid building.
  void AddAreaFill();
  void AssignCellSpans();
  void NormalizePositions(std::vector<TfrxIEMPos>& List, bool Vertical);
  static Integer FindPosition(const std::vector<TfrxIEMPos>& List, Extended Value);
  static Integer SpanTo(const std::vector<TfrxIEMPos>& List, Integer From, Extended Value);
  void FillCells();
  void DeleteEmptyLines();
  void FillArea(Integer x, Integer y, Integer dx, Integer dy, Integer Value);
  void SetCell(Integer x, Integer y, Integer Value);
  void SplitOverlaps();
  void FindRect(Integer x, Integer y, Integer& dx, Integer& dy) const;
  void CutObject(Integer ObjIndex, Integer x, Integer y, Integer dx, Integer dy);
  void ReplaceArea(Integer ObjIndex, Integer x, Integer y, Integer dx, Integer dy, Integer NewIndex);
  void CutFrame(TfrxIEMObject* Parent, TfrxIEMObject* Piece);
  void OptimizeFrames();
  void RestyleWithFrame(TfrxIEMObject* Obj, TfrxFrameTypes Frame);

  std::vector<std::unique_ptr<TfrxIEMObjectList>> FIEMObjectList;
  std::vector<std::unique_ptr<TfrxIEMStyle>> FIEMStyleList;
  std::unordered_multimap<size_t, Integer> FStyleIndex;  // style hash to table index
  std::vector<TfrxIEMPos> FXPos;
  std::vector<TfrxIEMPos> FYPos;
  std::vector<std::unique_ptr<TfrxIEMPage>> FPages;
  Integer FWidth = 0;
  Integer FHeight = 0;
  Extended FMaxWidth = 0;
  Extended FMaxHeight = 0;
  Extended FMinLeft = 99999;
  Extended FMinTop = 99999;
  std::vector<Integer> FMatrix;
  std::unordered_map<String, Integer> FFontList;  // font name to character set
  Extended FDeltaY = 0;
  Extended FLeft = 0;
  Extended FTop = 0;
  TfrxProgress* FProgress = nullptr;  // only while Prepare runs
  TfrxBand* FHeader = nullptr;
  TfrxBand* FFooter = nullptr;
};
