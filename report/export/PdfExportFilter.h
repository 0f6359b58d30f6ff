// TfrxPDFExport, the export filter that writes prepared pages as one PDF 1.5 file, front to back
// in one pass: page contents with memo text as shaped glyphs of embedded composite fonts, frames,
// lines and shapes as vectors, other views as inline JPEG images, link annotations, the document
// outline as bookmarks, an information dictionary, viewer preferences and optional password
// protection. TfrxPDFPage is the record kept per exported page.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/classes/Streams.h"
#include "report/export/PdfSecurity.h"
#include "report/model/document/EngineInterfaces.h"
#include "report/model/document/Views.h"

TESSOR_ENUM_INFO(TfrxPDFEncBit, ePrint, eModify, eCopy, eAnnot)
// The permissions as a published set.
TESSOR_SET(TfrxPDFEncBitSet, TfrxPDFEncBit)

class TfrxPDFFont;
struct TfrxPDFShapedLine;
struct TfrxPDFGlyphPiece;
class TfrxPDFOutlineNode;
class TfrxCustomMemoView;
class TfrxCustomLineView;
class TfrxShapeView;
class TTextFont;

class TfrxPDFPage : public TObject {
  TESSOR_CLASS(TfrxPDFPage, TObject)
 public:
  Double Height = 0;  // points
  Integer Index = 0;  // index of the page in the prepared report
};

class TfrxPDFExport : public TfrxCustomExportFilter {
  TESSOR_CLASS(TfrxPDFExport, TfrxCustomExportFilter)
 public:
  explicit TfrxPDFExport(TComponent* AOwner);
  ~TfrxPDFExport() override;

  String GetDescription() override;
  TModalResult ShowModal() override;
  bool Start() override;
  void ExportObject(TfrxComponent* Obj) override;
  void Finish() override;
  void FinishPage(TfrxReportPage* Page, Integer Index) override;
  void StartPage(TfrxReportPage* Page, Integer Index) override;

  // ---- Settings
  bool Compressed() const { return FCompressed; }
  void SetCompressed(bool V) { FCompressed = V; }
  // Kept so that stored settings load; nothing reads them: text is written as glyph numbers of
  // the face's own file, which therefore always goes with the document.
  bool EmbeddedFonts() const { return FEmbeddedFonts; }
  void SetEmbeddedFonts(bool V) { FEmbeddedFonts = V; }
  bool EmbedFontsIfProtected() const { return FEmbedFontsIfProtected; }
  void SetEmbedFontsIfProtected(bool V) { FEmbedFontsIfProtected = V; }
  bool OpenAfterExport() const { return FOpenAfterExport; }
  void SetOpenAfterExport(bool V) { FOpenAfterExport = V; }
  bool PrintOptimized() const { return FPrintOptimized; }
  void SetPrintOptimized(bool V) { FPrintOptimized = V; }
  bool Outline() const { return FOutline; }
  void SetOutline(bool V) { FOutline = V; }
  bool Background() const { return FBackground; }
  void SetBackground(bool V) { FBackground = V; }
  bool HTMLTags() const { return FHTMLTags; }
  void SetHTMLTags(bool V) { FHTMLTags = V; }
  const String& Title() const { return FTitle; }
  void SetTitle(const String& V) { FTitle = V; }
  const String& Author() const { return FAuthor; }
  void SetAuthor(const String& V) { FAuthor = V; }
  const String& Subject() const { return FSubject; }
  void SetSubject(const String& V) { FSubject = V; }
  const String& Keywords() const { return FKeywords; }
  void SetKeywords(const String& V) { FKeywords = V; }
  const String& Creator() const { return FCreator; }
  void SetCreator(const String& V) { FCreator = V; }
  const String& Producer() const { return FProducer; }
  void SetProducer(const String& V) { FProducer = V; }
  // Passwords as typed (any characters; see TfrxPDFSecurity::PasswordBytes).
  const String& UserPassword() const { return FSecurity.UserPassword(); }
  void SetUserPassword(const String& V) { FSecurity.SetUserPassword(V); }
  const String& OwnerPassword() const { return FSecurity.OwnerPassword(); }
  void SetOwnerPassword(const String& V) { FSecurity.SetOwnerPassword(V); }
  TfrxPDFEncBits ProtectionFlags() const { return FSecurity.ProtectionFlags(); }
  void SetProtectionFlags(TfrxPDFEncBits V) { FSecurity.SetProtectionFlags(V); }
  TfrxPDFEncBitSet ProtectionFlagSet() const { return TfrxPDFEncBitSet::FromBits(ProtectionFlags()); }
  void SetProtectionFlagSet(TfrxPDFEncBitSet V) { SetProtectionFlags(TfrxPDFEncBits(V.Bits())); }
  bool HideToolbar() const { return FHideToolbar; }
  void SetHideToolbar(bool V) { FHideToolbar = V; }
  bool HideMenubar() const { return FHideMenubar; }
  void SetHideMenubar(bool V) { FHideMenubar = V; }
  bool HideWindowUI() const { return FHideWindowUI; }
  void SetHideWindowUI(bool V) { FHideWindowUI = V; }
  bool FitWindow() const { return FFitWindow; }
  void SetFitWindow(bool V) { FFitWindow = V; }
  bool CenterWindow() const { return FCenterWindow; }
  void SetCenterWindow(bool V) { FCenterWindow = V; }
  bool PrintScaling() const { return FPrintScaling; }
  void SetPrintScaling(bool V) { FPrintScaling = V; }

  // ---- Writing, shared by the parts of the export
  // Records the position of the output as the offset of a new object; its number.
  Integer AddObject();
  static void WriteLine(TStream* Stream, const String& Text);
  static void Write(TStream* Stream, const String& Text);
  static void WriteLineA(TStream* Stream, const AnsiString& Text);
  static void WriteA(TStream* Stream, const AnsiString& Text);
  void AddPage(TfrxReportPage* Page, Integer Index);
  void ResetDocument();
  Extended PDFX(Extended X) const { return X * 0.75 + FMarginLeft; }
  Extended PDFY(Extended Y) const { return FHeight - FMarginTop - Y * 0.75; }

  // ---- Drawing of objects
  void DrawObjectToPDF(TfrxView* Obj);
  String GetPDFColor(TColor Color);
  void WritePageLinks(TfrxView* Obj, const String& URL);

  // ---- Fonts
  // The font of the document for a report font (by name and style), made on first use.
  TfrxPDFFont* FindOrAddFont(TFont* Font);
  // The font of the document for a fallback face, made on first use.
  TfrxPDFFont* FindOrAddFallbackFont(const TTextFont* Face);
  // Names the font in the current page's resources; its position among them.
  Integer PageFontIndex(TfrxPDFFont* Font);
  // The font's objects: its file, descriptor, text map and CID font, then the font itself.
  void WriteFonts(TfrxPDFFont* Font);

  // ---- Security
  const TfrxPDFSecurity& Security() const { return FSecurity; }
  bool Protection() const { return FProtection; }
  // The stream's bytes (from its position), encrypted for ObjNo when protected.
  void WriteStreamData(TStream* Source, Integer ObjNo);
  AnsiString EncodeTextString(const String& Text, Integer ObjNo) const;

  // The state of the document being written (for the tests and the parts of the export).
  const std::vector<std::unique_ptr<TfrxPDFFont>>& Fonts() const { return FFonts; }
  const AnsiString& FileID() const { return FFileID; }

 protected:
  TStream* pdf = nullptr;

 private:
  friend class TfrxPDFOutlineWriter;
  void PageBackgroundPath(TfrxReportPage* Page);
  // Object drawing steps.
  void DrawMemo(TfrxCustomMemoView* Memo, const Extended Coords[6]);
  struct TPlacedLine;
  struct TMemoBox;
  void DrawMemoShadow(const TMemoBox& Box, Extended Coords[6]);
  // The rectangle the memo's text is laid out in (report pixels, rounded as the layout takes it).
  TRect MemoTextRect(const TMemoBox& Box) const;
  void LayOutMemoText(TMemoBox& Box);
  // Measures and shapes the memo's text lines.
  void PlaceMemoLines(TMemoBox& Box);
  // Where each of the memo's measured lines starts on the page.
  void PositionMemoLines(const TMemoBox& Box);
  // What the memo's lines depend on besides where the memo stands (memos alike share them), with
  // its hash, found once.
  struct TMemoLinesKey {
    std::string Bytes;
    size_t Hash;
    bool operator==(const TMemoLinesKey& Other) const { return Hash == Other.Hash && Bytes == Other.Bytes; }
  };
  struct TMemoLinesKeyHash {
    size_t operator()(const TMemoLinesKey& Key) const { return Key.Hash; }
  };
  TMemoLinesKey MemoLinesKey(const TMemoBox& Box) const;
  // The lines of a memo alike met before (true), or nothing.
  bool FindKnownMemoLines(const TMemoLinesKey& Key, TMemoBox& Box);
  // Keeps a memo's lines for memos alike, when its key was met before.
  void KeepMemoLines(TMemoLinesKey&& Key, const TMemoBox& Box);
  // Whether every placed line lies inside the memo's clip with room for its glyphs; Within:
  // clear of the frame's lines too.
  bool LinesInside(const TMemoBox& Box, bool Within = false) const;
  // Turns the page's coordinates about the memo's centre for rotated text.
  void RotateMemoText(const TMemoBox& Box);
  // The lines ruled under each text line of the memo (Underlines).
  void DrawMemoRuledLines(const TMemoBox& Box, const Extended Coords[6]);
  // Hands the lines' texts on to the page's text lines (Box keeps its lines' places only).
  void DrawMemoLines(TMemoBox& Box);
  // Where the text line Index of Count, W pixels wide, starts (PDF units); Marks are the line's
  // paragraph marks (a justified paragraph's last line stands on its reading side).
  void MemoLineOrigin(const TMemoBox& Box, Integer Index, Integer Count, Integer Marks, Extended W, Integer Size,
                      Extended& X, Extended& Y) const;
  // Extra (points) is spread over its spaces (justified lines).
  // The line's source text is the shaped line's.
  void DrawGlyphLine(TfrxPDFFont* PdfFont, const TfrxPDFShapedLine& Shaped, Integer Size, TColor Color, Extended X,
                     Extended Y, Extended Extra = 0);
  // An underline or strike-out rule of a text line.
  void StrokeTextRule(TColor Color, Integer Size, Extended X, Extended Y, Extended Length);
  void DrawLine(TfrxCustomLineView* Line, const Extended Coords[6]);
  void DrawShape(TfrxShapeView* Shape, const Extended Coords[6]);
  void DrawRaster(TfrxView* Obj, const Extended Coords[6]);
  void DrawRasterImage(TfrxView* Obj, TStream* S);
  // The image object of a picture (written on first use, JPEG of the given quality), named in
  // the current page's resources; its object number.
  Integer ImageObject(TBitmap* Bitmap, Integer Quality);
  // What the rendered image of a view depends on, when the view shows a stored picture of known
  // identity (empty otherwise): views of one key render to the same image.
  std::string RenderedPictureKey(TfrxView* Obj, Integer BW, Integer BH, Integer Scale, Integer OffsetX,
                                 Integer OffsetY, Integer Quality) const;
  // Fill: the frame's rectangle is filled too (with the fill colour set), when the frame is one.
  void StrokeFrameSides(TfrxFrame* Frame, const Extended Coords[6], bool Fill = false);
  // Strokes a frame side from (X1, Y1) to (X2, Y2), unless it was just stroked alike.
  void StrokeFrameSide(Extended X1, Extended Y1, Extended X2, Extended Y2);
  // Something painted that a side stroked again would cover.
  void ForgetStrokedSides() { FRecentSideCount = FRecentSideNext = 0; }
  void StrokeArrowHead(TfrxCustomLineView* Line, Extended xt, Extended yt, Extended xe, Extended ye);
  // Graphics state of the page content: each setter writes its operator only when the value
  // differs from what the content has set (or the state is not known, after text drawing).
  void SetStrokeColor(TColor Color);
  void SetFillColor(TColor Color);
  void SetLineWidth(Extended Points);
  void SetDash(TfrxFrameStyle Style, Extended Width);
  // Text state: font and size, character spacing, render mode (0 fill, 2 fill and stroke).
  void SetTextFont(TfrxPDFFont* Font, Integer Size);
  void SetCharSpacing(Extended Points);
  void SetRenderMode(Integer Mode);
  // "q" and "Q": the state set in between is dropped at the "Q".
  void SaveGraphicsState();
  void RestoreGraphicsState();
  // What the content has set is no longer known (operators written around the setters).
  void ForgetGraphicsState();
  void DrawRoundRect(TfrxShapeView* Shape);
  bool HasHTMLTags(TfrxCustomMemoView* Memo) const;
  void WritePageLink(TfrxView* Obj, Integer PageIndex, Extended Y);
  void WriteURILink(TfrxView* Obj, const String& URL);
  void WriteOutline(Integer& OutlineRoot);
  void WriteDestinations(Integer& DestsObject);
  // The closing objects of the document: the page tree, the information dictionary and the
  // catalog (each answering its object number), then the cross-reference table and trailer.
  void WritePageTree();
  Integer WriteInfo();
  Integer WriteCatalog(Integer OutlineRoot, Integer Dests);
  void WriteTrailer(Integer Catalog, Integer Info);
  // The font files of the fonts used, each file once, before the fonts that name them.
  void WriteFontFiles();
  // The steps of WriteFonts; each answers the number of the object it wrote (0: none).
  Integer WriteFontDescriptor(TfrxPDFFont* Font, const AnsiString& Name, Integer FontFile);
  Integer WriteToUnicodeMap(TfrxPDFFont* Font, const AnsiString& Name);
  Integer WriteCIDFont(TfrxPDFFont* Font, const AnsiString& Name, Integer Descriptor);
  // The encoding map of a font written with short codes (TfrxPDFFont::ShortCodes).
  Integer WriteShortCodeMap(TfrxPDFFont* Font);

  // Settings.
  bool FCompressed = true;
  bool FEmbeddedFonts = false;
  bool FEmbedFontsIfProtected = true;
  bool FOpenAfterExport = false;
  bool FPrintOptimized = false;
  bool FOutline = false;
  bool FBackground = false;
  bool FHTMLTags = true;
  String FTitle, FAuthor, FSubject, FKeywords, FCreator, FProducer;
  bool FHideToolbar = false, FHideMenubar = false, FHideWindowUI = false;
  bool FFitWindow = false, FCenterWindow = false, FPrintScaling = false;

  // One export.
  std::unique_ptr<TStream> FOwnStream;
  std::vector<AnsiString> FXRef;
  std::vector<Integer> FPagesRef;
  // The last page's resources dictionary and its object, which the next page shares when its
  // own is the same.
  AnsiString FPageResources;
  Integer FPageResourcesRef = 0;
  // The first page's media box, which the page tree holds for the pages of its size.
  String FFirstMediaBox;
  std::vector<std::unique_ptr<TfrxPDFPage>> FPages;
  std::vector<std::unique_ptr<TfrxPDFFont>> FFonts;
  // The fonts the current page draws with (its /Font resources).
  std::vector<TfrxPDFFont*> FPageFonts;
  // Image objects by the digest of their pixels, and those the current page draws.
  std::map<std::array<Byte, 16>, Integer> FImages;
  std::vector<Integer> FPageImages;
  // Image objects by RenderedPictureKey.
  std::unordered_map<std::string, Integer> FRenderedPictures;
  // Measured and shaped lines of memos met more than once (a quantity or a price column, the
  // headers of every page), by MemoLinesKey, and the keys met lately (one hash a slot).
  struct TKnownMemoLines;
  std::unordered_map<TMemoLinesKey, std::shared_ptr<TKnownMemoLines>, TMemoLinesKeyHash> FKnownMemoLines;
  std::vector<size_t> FSeenMemoKeys;
  // Where the current memo's lines start (PDF units).
  struct TLineOrigin {
    Extended X, Y;
  };
  std::vector<TLineOrigin> FLineOrigins;
  // Frame sides stroked lately on the page (hundredths of a point), with nothing painted since
  // but text inside frames and strokes of the same colour, width and dash (those of
  // FRecentSideState): the side two frames side by side share is stroked once.
  struct TStrokedSide {
    Int64 X1, Y1, X2, Y2;
  };
  static constexpr size_t RecentSides = 8;
  std::array<TStrokedSide, RecentSides> FRecentSides{};
  size_t FRecentSideCount = 0, FRecentSideNext = 0;
  std::array<Int64, 4> FRecentSideState{};
  Integer FPagesNumber = 1;
  Int64 FStartXRef = 0;
  Extended FWidth = 0, FHeight = 0;
  Extended FMarginLeft = 0, FMarginTop = 0;
  std::unique_ptr<TMemoryStream> OutStream;
  // A finished page's content stream, kept with its room for the next page or for the copy that
  // adds copyable text: pages are written without growing a new buffer each time.
  std::unique_ptr<TMemoryStream> FSpareContent;
  // A page's content compressed, kept with its room from page to page.
  std::unique_ptr<TMemoryStream> FCompressedContent;
  // A content stream emptied for use, taking the spare one when there is one.
  std::unique_ptr<TMemoryStream> TakeContentStream();
  // The show operators of a text line as they are put together, kept with its room.
  AnsiString FShow;
  std::unique_ptr<TMemoryStream> FAnnots;
  bool FProtection = false;
  TfrxPDFSecurity FSecurity;
  AnsiString FFileID;
  // The graphics state the page content has set (a page starts with the PDF defaults).
  struct TGraphicsState {
    bool Known = true;
    COLORREF Stroke = 0, Fill = 0;
    Int64 LineWidth = 100;  // 1/100 point, as written
    TfrxFrameStyle Dash = fsSolid;
    Int64 DashWidth = 0;  // 1/100 pixel of the dashed frame
    TfrxPDFFont* Font = nullptr;
    Integer FontSize = 0;
    Int64 CharSpacing = 0;  // 1/100 point
    Integer RenderMode = 0;
  };
  TGraphicsState FState;
  std::vector<TGraphicsState> FStateStack;
  TColor FLastColor = clBlack;
  String FLastColorResult = u"0 0 0";
  TfrxCustomOutline* FPreviewOutline = nullptr;
  // Named destinations of internal links: name, target page index, vertical position.
  struct TLinkDest {
    AnsiString Name;
    Integer PageIndex;
    Extended Y;
  };
  std::vector<TLinkDest> FLinkDests;
};

// Registers the filter's class and published settings and makes the lock the export holds
// while it writes memo text.
void InitPdfExportUnit();
void DonePdfExportUnit();

// Numbers as the file writes them: two decimals, "." as separator.
String PDFNumber(Extended Value);
// The same number written at To (at most 24 characters); the end of what it wrote.
char* PutPDFNumber(char* To, Extended Value);
// A byte of a literal string's contents (between its parentheses) written at To, escaped where
// it must be (at most 2 characters); the end of what it wrote. Page text is written in literal
// strings of raw bytes: half the size of hexadecimal ones.
inline char* PutStringByte(char* To, unsigned char B) {
  switch (B) {
    case '(': case ')': case '\\': *To++ = '\\'; *To++ = char(B); return To;
    // A line end inside a string would be read as a plain line feed.
    case '\r': *To++ = '\\'; *To++ = 'r'; return To;
    case '\n': *To++ = '\\'; *To++ = 'n'; return To;
    default: *To++ = char(B); return To;
  }
}
// One operator line of page content, "n1 n2 ... Op", formatted in place and written at once.
template <class... TNumbers>
void WritePDFOperator(TStream* Stream, const char* Op, TNumbers... Numbers) {
  char line[24 * sizeof...(Numbers) + 40];
  char* p = line;
  ((p = PutPDFNumber(p, Extended(Numbers)), *p++ = ' '), ...);
  while (*Op && p < line + sizeof line - 2) *p++ = *Op++;
  *p++ = '\r';
  *p++ = '\n';
  Stream->WriteBuffer(line, Int64(p - line));
}
AnsiString PDFObjectHeader(Integer Number);
AnsiString PDFObjectRef(Integer Number);
AnsiString PDFOffsetText(Int64 Offset);
// A new GUID as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
AnsiString NewGUIDText();
// The dash operator line for a frame style and width.
String PDFDashPattern(TfrxFrameStyle Style, Extended Width);
// A colour component 0..255 as the page background writes it.
String PDFColorComponent(Integer Component);
