// TfrmTessorMain: the invoice window. One invoice at a time: the heading, the item grid with its
// totals, the buyer's and the seller's details, the ribbon with every command, the status bar
// clock and the recent files. The window is made from its form description
// (resources/forms/TfrmTessorMain.frm); this class holds the handlers the description names and
// the document state.
//
// The file part of save and open is InvoiceFile.h, the goods store GoodsStoreDialog.h, the
// calendar controls CalendarControls.h. The invoice reaches its two report layouts through the
// value callback Report1GetValue and the user data set DataSet1 (one record per item row); the
// report commands (preview, print, PDF export, zoom, page navigation and search) work on the
// embedded viewer Preview1. They are in MainWindowReports.cpp. The item rows' amount checks,
// the marks of rows whose amounts are no numbers, the totals computed from the cells and the
// undo of changes to the rows are in MainWindowRows.cpp.
#pragma once

#include <memory>
#include <vector>

#include "app/AmountChecks.h"
#include "app/InvoiceFile.h"
#include "platform/ui/controls/Forms.h"

class TAction;
class TActionList;
class TButton;
class TComboBox;
class TCustomEdit;
class TEdit;
class TImage;
class TLabel;
class TListBox;
class TMemo;
class TNotebook;
class TOpenDialog;
class TOpenPictureDialog;
class TPanel;
class TPopupMenu;
class TRavUvuzovOvaz;
class TRibbon;
class TRibbonTab;
class TRzPropertyStore;
class TRzRegIniFile;
class TSaveDialog;
class TSpinEdit;
class TStatusBar;
class TTabSet;
class TTimer;
class TZVCalendar;
class TZVCalendarEdit;
class TfrxBMPExport;
class TfrxCustomExportFilter;
class TfrxGIFExport;
class TfrxHTMLExport;
class TfrxXLSExport;
class TfrxRTFExport;
class TfrxJPEGExport;
class TfrxPDFExport;
class TfrxPreview;
class TfrxReport;
class TfrxUserDataSet;
class TItemRowsHistory;
class Variant;
struct TItemRowsState;

class TfrmTessorMain : public TForm {
  TESSOR_CLASS(TfrmTessorMain, TForm)
 public:
  explicit TfrmTessorMain(TComponent* AOwner);
  ~TfrmTessorMain() override;

  // ---- Document state
  // Full path of the open invoice; empty while untitled.
  const String& CurrentFileName() const { return FCurrentFileName; }
  bool DocModified() const { return FDocModified; }

  // ---- Operations
  // The save question when the invoice has unsaved changes. True when the caller may go on:
  // the answer was No, or Yes and the save succeeded; Cancel (or a failed or cancelled save)
  // answers false, and the pending new, open or close is abandoned.
  bool CheckSavedDoc();
  void AddtoRecent(const String& FileName);
  void CalcAll();
  // Saves the invoice; SaveAs (or an untitled invoice) asks for the name. True when saved.
  bool SaveTessor(bool SaveAs);
  // Opens FileName, or asks for a file when it is empty. True when an invoice was read; on any
  // failure the window stays as it was.
  bool OpenTessor(const String& FileName);
  // The new-invoice command (asks the save question first).
  void NewTessor();
  // Puts the item rows back as they were before their last change (a cell kept, a paste, a row
  // inserted, deleted or moved); false when there is nothing to undo.
  bool UndoItemRows();
  // Whether item row ARow holds an amount that is not a number.
  bool ItemRowInvalid(Integer ARow) const;

  // What the file holds of the window, and putting it back.
  TTessorDocument DocumentFromWindow();
  void DocumentToWindow(const TTessorDocument& Doc);

  // Fires the clock as its timer does.
  void UpdateClock();

  // ---- Components (found by name once the description is read)
  TNotebook* Notebook1 = nullptr;
  TTabSet* tsMain = nullptr;
  TStatusBar* statButtom = nullptr;
  TRibbon* rbn1 = nullptr;
  TRavUvuzovOvaz* Gride1 = nullptr;
  TEdit* txtNumber = nullptr;
  TZVCalendarEdit* txtDate = nullptr;
  TComboBox* cmbTittle = nullptr;
  TEdit *txtCustName = nullptr, *txtCustBCode = nullptr, *txtCustPCode = nullptr, *txtCustTell = nullptr,
        *txtCustAdr = nullptr;
  TMemo* txtComName = nullptr;
  TEdit *txtComBCode = nullptr, *txtComPCode = nullptr, *txtComTell = nullptr, *txtComAdr = nullptr,
        *txtimgArm = nullptr;
  TImage* imgArm = nullptr;
  TPanel* pnlcArm = nullptr;
  TEdit *txtRO1 = nullptr, *txtRO2 = nullptr, *txtRO3 = nullptr, *txtRO4 = nullptr;
  TSpinEdit *seTakhfif = nullptr, *seMalyat = nullptr;
  TMemo* memNote = nullptr;
  TLabel *lblSamAll = nullptr, *lblSamAllStr = nullptr;
  TListBox* lstRecents = nullptr;
  TZVCalendar* cld1 = nullptr;
  TRzRegIniFile* rzrgnfl1 = nullptr;
  TRzPropertyStore *rzprprtystr1 = nullptr, *PropertyActive = nullptr, *PropertyRecents = nullptr,
                   *PropertySettings = nullptr;
  TTimer* tmrTime = nullptr;
  TComboBox* cmbPriceUnit = nullptr;
  TSpinEdit *spnTop = nullptr, *spnBotton = nullptr, *spnLeft = nullptr;
  TComboBox* cbb1 = nullptr;
  TPopupMenu* AdvPopupMenu1 = nullptr;
  TSaveDialog* dlgSave = nullptr;
  TOpenDialog* dlgOpen = nullptr;
  TOpenPictureDialog* dlgPicture = nullptr;
  TActionList* ActionList1 = nullptr;
  TAction* Action(const String& Name) const;
  // The report layouts (A4 and A5), their data set, the viewer on notebook page 3 and the export
  // filters.
  TfrxReport *Report1 = nullptr, *ReportA5 = nullptr;
  TfrxUserDataSet* DataSet1 = nullptr;
  TfrxPreview* Preview1 = nullptr;
  TfrxPDFExport* frxPDFExport1 = nullptr;
  TfrxHTMLExport* frxHTMLExport1 = nullptr;
  TfrxXLSExport* frxXLSExport1 = nullptr;
  TfrxRTFExport* frxRTFExport1 = nullptr;
  TfrxJPEGExport* frxJPEGExport1 = nullptr;
  TfrxGIFExport* frxGIFExport1 = nullptr;
  TfrxBMPExport* frxBMPExport1 = nullptr;
  // The page number box of the ribbon's page group and the page count beside it.
  TEdit* edtPreviewPage = nullptr;
  TLabel* lblPreviewPages = nullptr;

  // ---- Report binding
  // The layouts' value callback: a bracketed name of a memo to its text (see the rules in the
  // source). A name it does not serve keeps the value the report passed.
  void Report1GetValue(const String& VarName, Variant& Value);
  // The layout the page-size choice names: Report1 for A4, ReportA5 for A5.
  TfrxReport* ChosenReport() const;
  // Writes the viewer's zoom into the zoom box.
  void RefreshPreviewControl();

  // ---- Handlers named by the form description
  void FormCreate(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void acNewExecute(TObject* Sender);
  void acOpenExecute(TObject* Sender);
  void acSaveExecute(TObject* Sender);
  void acSaveAsExecute(TObject* Sender);
  void acExitExecute(TObject* Sender);
  void actBankExecute(TObject* Sender);
  void actPageExecute(TObject* Sender);
  void actAutoCorrectExecute(TObject* Sender);
  void actSettingExecute(TObject* Sender);
  void actAboutExecute(TObject* Sender);
  // F1: the help file beside the program, at the page of the invoice window.
  void actHelpExecute(TObject* Sender);
  void cmbPriceUnitExit(TObject* Sender);
  void cmbPriceUnitChange(TObject* Sender);
  void btn1Click(TObject* Sender);
  void btnimgArmClick(TObject* Sender);
  void pnl1Click(TObject* Sender);
  void pnl2Click(TObject* Sender);
  void statButtomMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void tmrTimeTimer(TObject* Sender);
  void tsMainChange(TObject* Sender, Integer NewTab, bool& AllowChange);
  void Notebook1PageChanged(TObject* Sender);
  void DocChange(TObject* Sender);
  void seTakhfifChange(TObject* Sender);
  void seMalyatChange(TObject* Sender);
  void txtRO1Change(TObject* Sender);
  void txtRO3Change(TObject* Sender);
  void txtRO4Change(TObject* Sender);
  void Gride1RowMoved(TObject* Sender, Integer FromIndex, Integer ToIndex);
  void Gride1RowUpdate(TObject* Sender, Integer OldRow, Integer NewRow);
  void Gride1CellsChanged(TObject* Sender, TRect R);
  void Gride1ClickCell(TObject* Sender, Integer ARow, Integer ACol);
  void Gride1CanEditCell(TObject* Sender, Integer ARow, Integer ACol, bool& CanEdit);
  void Gride1EditChange(TObject* Sender, Integer ACol, Integer ARow, const String& Value);
  void mnuAddRowClick(TObject* Sender);
  void mnuSelectAllClick(TObject* Sender);
  void mnuDeleteClick(TObject* Sender);
  void acPreviewExecute(TObject* Sender);
  void acExitPreviewExecute(TObject* Sender);
  void acPrintExecute(TObject* Sender);
  void actPDFExecute(TObject* Sender);
  void actHTMLExecute(TObject* Sender);
  void actXLSExecute(TObject* Sender);
  void actDOCExecute(TObject* Sender);
  void actJPGExecute(TObject* Sender);
  void actGIFExecute(TObject* Sender);
  void actBMPExecute(TObject* Sender);
  // The export commands' common road: the chosen layout's pages through Filter, the file named
  // after the invoice with Extension.
  void ExportReport(TfrxCustomExportFilter* Filter, const String& Extension);
  void acZoomInExecute(TObject* Sender);
  void acZoomOutExecute(TObject* Sender);
  void acSWidthExecute(TObject* Sender);
  void acSHeightExecute(TObject* Sender);
  void cbb1Change(TObject* Sender);
  void cbb1Click(TObject* Sender);
  void acFindExecute(TObject* Sender);
  void acFindNextExecute(TObject* Sender);
  void acPageFirstExecute(TObject* Sender);
  void acPagePrvExecute(TObject* Sender);
  void acPageNextExecute(TObject* Sender);
  void acPageLastExecute(TObject* Sender);
  void Preview1PageChanged(TfrxPreview* Sender, Integer PageNo);

  // The guard flags of the two-way discount and tax fields.
  bool mmInEditTakhSpin = false;
  bool mmInEditTakhText = false;

 private:
  void BuildRibbon();
  void RecentItemClick(TObject* Sender, const String& FileName, Integer Index);
  // The new-invoice steps after the save question.
  void ClearInvoice();
  void SaveSettings();
  void StoreSettings(TRzPropertyStore* Store, bool Save);
  // Tells of a settings file that cannot be read or written, once.
  void SettingsFailed(const Exception& E);
  void UpdateRibbonCaption();
  // The sum of the valid rows' line totals as money (MainWindowRows.cpp, with the rest of the
  // item rows' checks, marks and undo).
  Currency ItemsSum();
  // Line totals, the stored form of the amounts, the marks of invalid rows and the totals row;
  // answers the sum of line totals.
  Currency ApplyItemTotals(bool AutoMulti);
  std::vector<TItemAmounts> ItemAmounts() const;
  void HookItemGrid();
  void ValidateItemCell(Integer ACol, Integer ARow, String& Value, bool& Valid);
  // Whether Value (a valid amount) in the cell would leave a counted item row out of range;
  // Edited: the value comes from the cell's editor, which has written it into the cell already.
  bool ItemValueOverflows(Integer ACol, Integer ARow, const String& Value, bool Edited) const;
  void RefuseAmount(const String& Text, TAmountError Error);
  // A character typed into an amount cell: kept, or refused with the balloon that says why.
  void ItemKeyPress(Char& Key);
  TCustomEdit* ItemEditor() const;
  // Ends an open edit of the item grid before its rows are replaced or change under it: Keep
  // stores what was typed as leaving the cell does (a refused value is dropped), otherwise the
  // cell keeps what it held. The editor never carries a text into another row.
  void EndItemEdit(bool Keep);
  // The grid completes typed text from one list of earlier entries: each item column keeps a
  // list of its own, handed to the grid as the editor opens in that column.
  void UseColumnEntries(Integer ACol);
  // Cells from the clipboard (tab to the next column, line break to the next row) into the
  // item rows from the current cell, rows added as needed; refused amounts named in one balloon.
  void PasteItemRows();
  TItemRowsState ItemRowsState() const;
  // Records the item rows before a change (not while they are loaded or put back by an undo).
  void RecordItemRows();
  void ClearItemRowsHistory();
  bool CanUndoItemRows() const;
  bool FocusedEditCanUndo() const;
  void DiscountFromPercent();
  void TaxFromPercent();
  void PercentFromAmount(TCustomEdit* Amount, TSpinEdit* Percent, Currency Base);
  void CapTypedAmount(TEdit* Amount, Currency Base);
  // After a save: the values the file cut (Cut) and what it has no place for (the title
  // chosen, Persian digits in texts), in one box.
  void WarnNotKept(const std::vector<String>& Cut, const TTessorDocument& Doc);
  bool FTitleNoticeShown = false, FDigitsNoticeShown = false;
  // Reads a layout from the program's report resources into Report.
  void LoadLayout(TfrxReport* Report, const String& ResourceName);
  // The preview's steps before showing: the data set's range, the logo and the margins from the
  // window, then the chosen layout shown in the viewer (its preparation follows from the
  // message loop).
  TfrxReport* StartReport();
  // The window's text of a component the layouts name: an edit's or a combo box's text, a
  // memo's lines joined by line breaks, a label's caption. False when there is none.
  bool ComponentText(const String& Name, String& Text);
  // True while a layout is being prepared.
  bool ReportBusy() const;
  // Status panel 0: the viewer's page and page count while the preview page shows.
  void UpdatePageText();
  // The View tab's page group: first, previous, next and last page and the page number box.
  void BuildPreviewPageGroup(TRibbonTab* View);
  // Zoom, page and search commands are on only while the preview shows pages. The page number
  // box shows the current page, unless the user is typing into it and KeepTyped says so.
  void UpdatePreviewCommands(bool KeepTyped = true);
  void edtPreviewPageKeyDown(TObject* Sender, Word& Key, TShiftState Shift);

  String FCurrentFileName;
  bool FDocModified = false;
  bool FInCalcAll = false;
  bool FSettingsErrorShown = false;
  bool FLoading = false;  // putting a document into the window: no modified marks
  // Whether the discount and the tax were last entered as an amount (kept as typed) rather
  // than as a percentage (the amount follows).
  bool FTakhfifByAmount = false;
  bool FMalyatByAmount = false;
  bool FRefreshingZoom = false;  // the zoom box is being written, not typed into
  std::unique_ptr<TItemRowsHistory> FRowsHistory;
  // Earlier entries per item column, and the column whose list the grid holds (-1: none).
  std::vector<std::vector<String>> FColumnEntries;
  Integer FEntriesCol = -1;
  bool FRestoringRows = false;
  // A block of cells is being pasted: refused amounts are gathered, not shown one by one.
  bool FPastingRows = false;
  struct TRefusedCell {
    Integer Row, Col;
    String Text;
    TAmountError Error;
  };
  std::vector<TRefusedCell> FPasteRefused;
  // Per grid row: it holds an amount that is not a number (painted light red, counted nowhere).
  std::vector<bool> FInvalidRows;
  // The cell the editor was opened on and what it held then.
  struct {
    Integer Col = -1, Row = -1;
    String Text;
  } FEditOrigin;
};

// The light red of an amount field that does not hold a whole number.
constexpr TColor InvalidAmountColor = TColor(11184895);

// The money value of an edit's digits (the edit turns the window colour), or Default when the
// text is not all digits or beyond the money range (the edit turns light red).
Currency EditToCurrency(TCustomEdit* Edit, Int64 Default);

// Registers the window classes of the application (the main window, the goods store, the about
// box, the calendar controls, the image button) with their published properties and handlers.
void InitTessorWindowsUnit();
