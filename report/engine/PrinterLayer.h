// The report library's view of the installed printers: one list per process with a current
// printer, each printer knowing its papers, bins, resolution, paper size and unprintable margins
// and driving a print job. Sizes are millimetres, resolutions dots per inch; paper, bin and
// duplex values are device-mode codes (paper 256 is a size of its own, bin 7 the automatic one).
//
// Operations that fail leave the printer as it was and keep a message in LastError.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Lists.h"
#include "platform/graphics/GdiGuards.h"
#include "platform/graphics/Graphics.h"
#include "platform/print/Printers.h"
#include "report/model/base/PaperSizes.h"

class TfrxCustomPrinter;

// A canvas that draws for a printer: fonts keep their point size at the printer's resolution.
class TfrxPrinterCanvas : public TCanvas {
 public:
  explicit TfrxPrinterCanvas(TfrxCustomPrinter* APrinter) : FPrinter(APrinter) {}
  TfrxCustomPrinter* Printer() const { return FPrinter; }
  void UpdateFont();

 protected:
  void Changing() override;

 private:
  TfrxCustomPrinter* FPrinter;
};

class TfrxCustomPrinter : public TObject {
 public:
  TfrxCustomPrinter(const String& AName, const String& APort);
  ~TfrxCustomPrinter() override;

  virtual void Init() {}
  virtual void Abort() {}
  virtual void BeginDoc() {}
  virtual void BeginPage() {}
  virtual void BeginRAWDoc() {}
  // False when the document could not be finished (its file not written, say): LastError says why.
  virtual bool EndDoc() { return true; }
  virtual void EndPage() {}
  virtual void EndRAWDoc() {}
  virtual void WriteRAWDoc(const std::string& buf) { (void)buf; }
  // False when the device refuses the paper; Paper and Orientation then stay.
  virtual bool SetViewParams(Integer APaperSize, Extended APaperWidth, Extended APaperHeight,
                             TPrinterOrientation AOrientation);
  virtual bool SetPrintParams(Integer APaperSize, Extended APaperWidth, Extended APaperHeight,
                              TPrinterOrientation AOrientation, Integer ABin, Integer ADuplex, Integer ACopies);
  virtual void PropertiesDlg() {}

  Integer BinIndex(Integer ABin) const;
  Integer PaperIndex(Integer APaper) const;
  Integer BinNameToNumber(const String& AName) const;
  Integer PaperNameToNumber(const String& AName) const;

  Integer Bin() const { return FBin; }
  Integer Duplex() const { return FDuplex; }
  TStrings* Bins() const { return FBins.get(); }
  TfrxPrinterCanvas* Canvas() const { return FCanvas.get(); }
  TPrinterOrientation DefOrientation() const { return FDefOrientation; }
  Integer DefPaper() const { return FDefPaper; }
  Extended DefPaperWidth() const { return FDefPaperWidth; }
  Extended DefPaperHeight() const { return FDefPaperHeight; }
  Integer DefDuplex() const { return FDefDuplex; }
  Integer DefBin() const { return FDefBin; }
  TPoint DPI() const { return FDPI; }
  String FileName() const { return FFileName; }
  void SetFileName(const String& Value) { FFileName = Value; }
  bool Initialized() const { return FInitialized; }
  String Name() const { return FName; }
  Integer Paper() const { return FPaper; }
  TStrings* Papers() const { return FPapers.get(); }
  Extended PaperWidth() const { return FPaperWidth; }
  Extended PaperHeight() const { return FPaperHeight; }
  Extended LeftMargin() const { return FLeftMargin; }
  Extended TopMargin() const { return FTopMargin; }
  Extended RightMargin() const { return FRightMargin; }
  Extended BottomMargin() const { return FBottomMargin; }
  TPrinterOrientation Orientation() const { return FOrientation; }
  String Port() const { return FPort; }
  bool Printing() const { return FPrinting; }
  String Title() const { return FTitle; }
  void SetTitle(const String& Value) { FTitle = Value; }
  // Why the last operation that failed did so.
  String LastError() const { return FLastError; }

 protected:
  Integer FBin = -1;
  Integer FDuplex = -1;
  std::unique_ptr<TStringList> FBins;
  std::unique_ptr<TfrxPrinterCanvas> FCanvas;
  TPrinterOrientation FDefOrientation = poPortrait;
  Integer FDefPaper = 0;
  Extended FDefPaperHeight = 0, FDefPaperWidth = 0;
  Integer FDefDuplex = 0, FDefBin = 0;
  TPoint FDPI;
  String FFileName;
  bool FInitialized = false;
  String FName;
  Integer FPaper = 0;
  std::unique_ptr<TStringList> FPapers;
  Extended FPaperHeight = 0, FPaperWidth = 0;
  Extended FLeftMargin = 0, FTopMargin = 0, FRightMargin = 0, FBottomMargin = 0;
  TPrinterOrientation FOrientation = poPortrait;
  String FPort;
  bool FPrinting = false;
  String FTitle;
  String FLastError;
};

// A printer of the system (the PDF-file printer among them).
class TfrxPrinter : public TfrxCustomPrinter {
 public:
  TfrxPrinter(const String& AName, const String& APort);
  ~TfrxPrinter() override;

  void Init() override;
  void Abort() override;
  void BeginDoc() override;
  void BeginPage() override;
  void BeginRAWDoc() override;
  bool EndDoc() override;
  void EndPage() override;
  void EndRAWDoc() override;
  void WriteRAWDoc(const std::string& buf) override;
  bool SetViewParams(Integer APaperSize, Extended APaperWidth, Extended APaperHeight,
                     TPrinterOrientation AOrientation) override;
  bool SetPrintParams(Integer APaperSize, Extended APaperWidth, Extended APaperHeight,
                      TPrinterOrientation AOrientation, Integer ABin, Integer ADuplex, Integer ACopies) override;
  void PropertiesDlg() override;

  // The device mode the next job (or measurement) uses; null until Init succeeds.
  const DEVMODE* Mode() const { return FMode.get(); }
  HPRINTER Handle() const { return FHandle; }
  HDC DC() const { return FDC; }

 private:
  void RecreateDC();
  bool UpdateDeviceCaps();
  // The changed mode goes to the device (through a new DC or the printing one); a device that
  // refuses it gets Saved back. False when refused, with the refusal's error.
  bool TakeModeOrRevert(const DEVMODE& Saved, bool NewDC);
  void OpenDevModeBlock();
  void CloseDevModeBlock();
  void EnsureDC();
  bool ResetDeviceContext();

  std::unique_ptr<DEVMODE> FMode;
  TDcHandle FDC;
  HPRINTER FHandle = nullptr;
  String FDriver;
};

// Stands in for a printer when none is installed: fixed properties, no output.
class TfrxVirtualPrinter : public TfrxCustomPrinter {
 public:
  using TfrxCustomPrinter::TfrxCustomPrinter;
  void Init() override;
  bool SetViewParams(Integer APaperSize, Extended APaperWidth, Extended APaperHeight,
                     TPrinterOrientation AOrientation) override;
  bool SetPrintParams(Integer APaperSize, Extended APaperWidth, Extended APaperHeight,
                      TPrinterOrientation AOrientation, Integer ABin, Integer ADuplex, Integer ACopies) override;
};

class TfrxPrinters : public TObject {
 public:
  TfrxPrinters();
  ~TfrxPrinters() override;

  void Clear();
  void FillPrinters();
  Integer IndexOf(const String& AName) const;
  // Null for an index outside the list.
  TfrxCustomPrinter* GetItem(Integer Index) const;
  TfrxCustomPrinter* Items(Integer Index) const { return GetItem(Index); }

  // True when a printer other than the PDF-file printer is installed.
  bool HasPhysicalPrinters() const { return FHasPhysicalPrinters; }
  TStrings* Printers() const { return FPrinters.get(); }
  Integer PrinterIndex() const { return FPrinterIndex; }
  // -1 selects the system's default printer; an index outside the list is refused (false).
  bool SetPrinterIndex(Integer Value);
  TfrxCustomPrinter* Printer() const { return GetItem(FPrinterIndex); }

  // The system's default printer: the name before the first comma of the profile's
  // "device" entry; empty when the entry has no comma.
  static String DefaultPrinterName();

 private:
  void AddPrinter(const String& AName, const String& APort);

  bool FHasPhysicalPrinters = false;
  std::unique_ptr<TStringList> FPrinters;
  Integer FPrinterIndex = -1;
  std::vector<std::unique_ptr<TfrxCustomPrinter>> FPrinterList;
};

// The process-wide printer list, made on first use. (InstalledPrinters() in the model is the
// narrow by-name hook the report uses to pick a printer.)
TfrxPrinters* InstalledPrinterList();

// Shared by the printer layer and its dialogs.
namespace PrinterLayer {
// Paper and bin lists keep each entry's device-mode code in its object slot.
inline Integer ObjectId(TObject* Obj) { return static_cast<Integer>(reinterpret_cast<std::intptr_t>(Obj)); }
inline TObject* IdObject(Integer Id) { return reinterpret_cast<TObject*>(static_cast<std::intptr_t>(Id)); }
inline TfrxCustomPrinter* CurrentPrinter() { return InstalledPrinterList()->Printer(); }
inline constexpr const Char* InvalidPrinterText = u"Printer selected is not valid";
}  // namespace PrinterLayer
