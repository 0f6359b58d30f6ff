// The embeddable viewer of prepared pages: TfrxPreview (outline tree, thumbnail strip, page
// workspace and message panel; zoom and zoom modes, navigation, text search, links and clicks,
// print, export, prepared-report files and page settings; filled while the report runs),
// its page workspace TfrxPreviewWorkspace and the page layout TfrxPageItem / TfrxPageList.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/Graphics.h"
#include "platform/ui/standard/Panels.h"
#include "platform/ui/standard/GraphicControls.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/standard/StandardControls.h"
#include "platform/ui/lists/TreeView.h"
#include "report/engine/ScrollWindow.h"
#include "report/model/document/EngineInterfaces.h"
#include "report/model/document/LibraryStartup.h"
#include "report/model/document/ReportOptions.h"

class TfrxPreview;
class TfrxPreviewPages;
class TfrxReportPage;

TESSOR_ENUM(TfrxPreviewTool, ptHand, ptZoom)
using TfrxPageChangedEvent = std::function<void(TfrxPreview* Sender, Integer PageNo)>;
TESSOR_EVENT_TYPE(TfrxPageChangedEvent, void(TfrxPreview*, Integer))
// The frame a stored viewer may draw around itself, inside its bounds.
TESSOR_ENUM(TBevelKind, bkNone, bkTile, bkSoft, bkFlat)
TESSOR_ENUM(TBevelEdge, beLeft, beTop, beRight, beBottom)
TESSOR_SET(TBevelEdges, TBevelEdge)

// A page's rectangle in workspace pixels, before right-to-left mirroring.
class TfrxPageItem {
 public:
  Integer Height = 0, Width = 0, OffsetX = 0, OffsetY = 0;
};

// Pages laid out in rows from the top, 10 pixels apart, each row centred.
class TfrxPageList {
 public:
  void Clear() { FItems.clear(); FMaxWidth = 0; }
  Integer Count() const { return Integer(FItems.size()); }
  TfrxPageItem& Items(Integer Index) { return FItems.at(size_t(Index)); }
  // Adds a page of AWidth x AHeight report pixels at Zoom (rounded).
  void AddPage(Integer AWidth, Integer AHeight, Extended Zoom);
  void CalcBounds(Integer ClientWidth);
  // The page at a workspace point: with OffsetX 0 the last page whose top is at most OffsetY
  // (with a fifth of a page of slack); otherwise the page whose rectangle holds the point, or
  // that last page when none holds it (-1 above the first page).
  Integer FindPage(Integer OffsetY, Integer OffsetX = 0);
  // A page's rectangle, mirrored for right to left; an A4 placeholder for an index outside the
  // list.
  TRect GetPageBounds(Integer Index, Integer ClientWidth, Extended Scale, bool RTL);
  TPoint GetMaxBounds() const;
  Integer MaxWidth() const { return FMaxWidth; }

 private:
  std::vector<TfrxPageItem> FItems;
  Integer FMaxWidth = 0;
};

class TfrxPreviewWorkspace : public TfrxScrollWin {
  TESSOR_CLASS(TfrxPreviewWorkspace, TfrxScrollWin)
 public:
  explicit TfrxPreviewWorkspace(TComponent* AOwner);
  ~TfrxPreviewWorkspace() override;

  void SetPosition(Integer PageN, Integer Top);
  Integer GetTopPosition();
  void AddPage(Integer AWidth, Integer AHeight);
  void ClearPageList();
  void CalcPageBounds(Integer ClientWidth);
  void DrawPages(bool BorderOnly);
  // Searches from FLastFoundPage on; true when the text was found (the view scrolls to it).
  bool FindInPages();
  void ScrollToPage(Integer PageNo);
  void FitScrollRanges();
  // Repaints only the frames: the active page frame moves without redrawing the pages.
  void RepaintBorders();

  TColor ActiveFrameColor() const { return FActiveFrameColor; }
  void SetActiveFrameColor(TColor Value) { FActiveFrameColor = Value; Invalidate(); }
  TColor BackColor() const { return FBackColor; }
  void SetBackColor(TColor Value) { FBackColor = Value; Invalidate(); }
  TColor FrameColor() const { return FFrameColor; }
  void SetFrameColor(TColor Value) { FFrameColor = Value; Invalidate(); }
  bool IsThumbnail() const { return FIsThumbnail; }
  void SetIsThumbnail(bool Value) { FIsThumbnail = Value; }
  bool Locked() const { return FLocked; }
  void SetLocked(bool Value) { FLocked = Value; }
  Integer PageNo() const { return FPageNo; }
  void SetPageNo(Integer Value) { FPageNo = Value; }
  TfrxPreviewPages* PreviewPages() const { return FPreviewPages; }
  void SetPreviewPages(TfrxPreviewPages* Value) { FPreviewPages = Value; }
  Extended Zoom() const { return FZoom; }
  void SetZoom(Extended Value) { FZoom = Value; }
  bool RTLLanguage() const { return FRTLLanguage; }
  void SetRTLLanguage(bool Value) { FRTLLanguage = Value; }
  TfrxPageList* PageList() { return &FPageList; }
  TPoint Offset() const { return FOffset; }

  // The open hand over pages; links show the pointing hand (PageDrawing.cpp).
  TCursor FDefaultCursor = crHand;
  bool FDisableUpdate = false;
  bool FScrollingToPage = false;
  Integer FLastFoundPage = 0;
  Integer FEMFImagePage = -1;
  TfrxPreview* FPreview = nullptr;
  TMouseEvent OnMouseDownForward;

 protected:
  void CreateWnd() override;
  void Paint() override;
  void HorzPositionChanged() override;
  void VertPositionChanged() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void Resize() override;
  // Keys pressed in a workspace page the viewer that holds it.
  void KeyDown(Word& Key, TShiftState Shift) override;

 private:
  // Page rectangle in client pixels (scroll offset applied).
  TRect ClientPageBounds(Integer Index);
  Integer LayoutWidth();
  // The page list's x of a client point (mirrored back right to left).
  Integer PageListX(Integer X);

  TColor FActiveFrameColor = TColor(0x804020);
  TColor FBackColor = TColor(0x808080);
  TColor FFrameColor = clBlack;
  bool FDown = false;
  std::unique_ptr<TMetafile> FEMFImage;
  bool FIsThumbnail = false;
  TPoint FLastPoint;
  bool FLocked = false;
  TPoint FOffset;
  Cardinal FTimeOffset = 0;
  TfrxPageList FPageList;
  Integer FPageNo = 1;
  TfrxPreviewPages* FPreviewPages = nullptr;
  Extended FZoom = 1;
  bool FRTLLanguage = false;
};

class TfrxPreview : public TfrxCustomPreview {
  TESSOR_CLASS(TfrxPreview, TfrxCustomPreview)
 public:
  explicit TfrxPreview(TComponent* AOwner);
  ~TfrxPreview() override;

  void Init() override;
  void Lock() override;
  void Unlock() override;
  void RefreshReport() override;
  // The pages are drawn by the workspaces inside: they are repainted with the viewer.
  void Invalidate() override;
  void InternalOnProgressStart(TfrxReport* Sender, TfrxProgressType ProgressType, Integer Progress) override;
  void InternalOnProgress(TfrxReport* Sender, TfrxProgressType ProgressType, Integer Progress) override;
  void InternalOnProgressStop(TfrxReport* Sender, TfrxProgressType ProgressType, Integer Progress) override;

  // Navigation.
  void First();
  void Prior();
  void Next();
  void Last();
  Integer PageNo() const { return FPageNo; }
  // Kept within 1 .. page count; fires OnPageChanged.
  void SetPageNo(Integer Value);
  Integer PageCount();
  void SetPosition(Integer PageN, Integer Top);
  Integer GetTopPosition();

  // View.
  Extended Zoom() const { return FZoom; }
  // At least 0.25; switches to zmDefault.
  void SetZoom(Extended Value);
  TfrxZoomMode ZoomMode() const { return FZoomMode; }
  void SetZoomMode(TfrxZoomMode Value);
  bool OutlineVisible() const;
  void SetOutlineVisible(bool Value);
  bool ThumbnailVisible() const;
  void SetThumbnailVisible(bool Value);
  Integer OutlineWidth() const;
  void SetOutlineWidth(Integer Value);
  TColor OutlineColor() const { return FOutlineColor; }
  void SetOutlineColor(TColor Value);
  TColor ActiveFrameColor() const { return FWorkspace->ActiveFrameColor(); }
  void SetActiveFrameColor(TColor Value) { FWorkspace->SetActiveFrameColor(Value); }
  TColor BackColor() const { return FWorkspace->BackColor(); }
  void SetBackColor(TColor Value) { FWorkspace->SetBackColor(Value); }
  TColor FrameColor() const { return FWorkspace->FrameColor(); }
  void SetFrameColor(TColor Value) { FWorkspace->SetFrameColor(Value); }
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  void MouseWheelScroll(Integer Delta, bool Horz, bool Zoom);
  // The frame around the viewer: BorderWidth pixels of its colour, and with a bevel kind a
  // one-pixel outer and inner bevel on the edges asked for. The panes sit inside it.
  TBevelEdges BevelEdges() const { return FBevelEdges; }
  void SetBevelEdges(TBevelEdges Value);
  TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut Value);
  TBevelKind BevelKind() const { return FBevelKind; }
  void SetBevelKind(TBevelKind Value);
  TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut Value);
  Integer BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(Integer Value);

  // Search.
  void Find();
  void FindNext();
  bool FindText(const String& SearchString, bool FromTop, bool IsCaseSensitive);
  bool FindTextFound();
  void FindTextClear();

  // Output and files.
  bool Print();
  bool Export(TfrxCustomExportFilter* Filter);
  void SaveToFile();
  void SaveToFile(const String& FileName);
  void LoadFromFile();
  void LoadFromFile(const String& FileName);
  void PageSetupDlg();
  void Edit();
  void ShowTemplate();

  // Page editing.
  void AddPage();
  void DeletePage();
  void Clear();

  // Messages.
  void ShowMessage(const String& S);
  void HideMessage();
  void Cancel();

  void UpdatePages();
  void UpdateOutline();
  // Puts the outline or thumbnail pane on its side: the right one when reading right to left.
  void ArrangePanes();

  bool Running() const { return FRunning; }
  bool Locked() const { return FLocked; }
  TfrxPreviewWorkspace* Workspace() const { return FWorkspace; }
  TfrxPreviewWorkspace* Thumbnail() const { return FThumbnail; }
  TTreeView* Outline() const { return FOutline; }
  TPanel* MessagePanel() const { return FMessagePanel; }
  TLabel* MessageLabel() const { return FMessageLabel; }
  TButton* CancelButton() const { return FCancelButton; }
  bool AllowF3() const { return FAllowF3; }
  TfrxPreviewTool Tool() const { return FTool; }
  void SetTool(TfrxPreviewTool Value) { FTool = Value; }
  // The preview window that hosts this viewer, when there is one.
  class TfrxPreviewForm* HostForm() const;
  TfrxPreviewPages* Pages() const;

  TfrxPageChangedEvent OnPageChanged;
  TMouseEvent OnWorkspaceMouseDown;
  // After a relayout that changed the zoom (a zoom mode following the window, the wheel with
  // Ctrl): an embedding window's zoom box follows, as the preview window's does.
  TNotifyEvent OnZoomChanged;

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void AdjustClientRect(TRect& Rect) override;
  // Only the frame: the panes cover the rest.
  void Paint() override;
  // The wheel over the viewer scrolls it, with Ctrl it zooms.
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;
  void Resize() override;
  void WndProc(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TfrxPreviewWorkspace;
  void OutlineClick(TObject* Sender);
  void SplitterMoved(TObject* Sender);
  void CancelButtonClick(TObject* Sender);
  void CollapseAll(TObject* Sender);
  void ExpandAll(TObject* Sender);
  void AddOutlineLevel(TTreeNode* Parent);
  // Pixels of bevel on one edge.
  Integer BevelSize(TBevelEdge Edge) const;
  void FrameChanged();

  bool FAllowF3 = false;
  TBevelEdges FBevelEdges{beLeft, beTop, beRight, beBottom};
  TBevelCut FBevelInner = bvRaised;
  TBevelKind FBevelKind = bkNone;
  TBevelCut FBevelOuter = bvLowered;
  Integer FBorderWidth = 0;
  TBorderStyle FBorderStyle = bsSingle;
  TButton* FCancelButton = nullptr;
  bool FLocked = false;
  TLabel* FMessageLabel = nullptr;
  TPanel* FMessagePanel = nullptr;
  TTreeView* FOutline = nullptr;
  TColor FOutlineColor = clWindow;
  TPopupMenu* FOutlinePopup = nullptr;
  Integer FPageNo = 1;
  bool FRefreshing = false;
  bool FRunning = false;
  TSplitter* FSplitter = nullptr;
  TfrxPreviewWorkspace* FThumbnail = nullptr;
  Cardinal FTick = 0;
  TfrxPreviewTool FTool = ptHand;
  TfrxPreviewWorkspace* FWorkspace = nullptr;
  Extended FZoom = 1;
  TfrxZoomMode FZoomMode = zmDefault;
  bool FOutlineShown = false;
  bool FThumbnailShown = false;
};

// The search state every viewer of the process shares.
struct TfrxPreviewSearch {
  String Text;
  bool CaseSensitive = false;
  bool Found = false;
  TRect FoundRect;  // report pixels of the page
  Integer RecordNo = 0;
  Integer LastFoundRecord = -1;
};
TfrxPreviewSearch& PreviewSearch();

// Registers the viewer, its controls, the preview window and the report dialogs, and makes the
// preview window and the password prompt the report library's.
void InitPreviewUnit();
void DonePreviewUnit();
