// The system printers through Qt's print support, and the PDF job.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <cerrno>

#include "platform/graphics/internal/PdfTextLayer.h"
#include "platform/graphics/internal/SafePdfFile.h"
#include "platform/print/internal/CupsPrinters.h"
#include "platform/print/internal/PrintSystem.h"
#include "platform/rtl/Files.h"
#include "platform/ui/controls/DialogTexts.h"

namespace {

QString Q(const String& s) { return QString::fromStdU16String(s); }
String S(const QString& s) { return s.toStdU16String(); }

QPageSize PageSizeOf(const TJobPage& Page) {
  // The sheet is described upright; the orientation turns it.
  Integer w = std::min(Page.WidthTenths, Page.HeightTenths), h = std::max(Page.WidthTenths, Page.HeightTenths);
  // A4 given as 2970 by 2100 becomes 210 by 297 mm here. ExactMatch keeps Qt from snapping a
  // custom size to a standard paper that is merely close.
  return QPageSize(QSizeF(w / 10.0, h / 10.0), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

// Whether File can be created or replaced, with a message saying why not. Nothing is written.
bool CanWrite(const String& File, String& Error) {
  QFileInfo info(Q(File));
  QFileInfo dir(info.absolutePath());
  // Only the folder must exist; a missing file passes. Opening the file can still fail later,
  // which the job reports through NotWrittenMessage.
  if (!dir.exists() || !dir.isDir()) {
    Error = DialogTextWithName(TDialogText::PrintFolderMissing, S(info.absoluteFilePath()));
    return false;
  }
  // A file its owner made read-only is not printed over.
  if (info.exists() && info.isFile() && !info.isWritable()) {
    Error = DialogTextWithName(TDialogText::PrintFileReadOnly, S(info.absoluteFilePath()));
    return false;
  }
  return true;
}

// Why a print to File was not written, from the message of the stream that failed ("Cannot
// write file "<name>". <reason>", or "Cannot create file ..."): the user's language, the
// system's reason in Persian where it is one a user can act on.
String NotWrittenMessage(const String& File, const String& Message) {
  String reason = Message;
  // When the message cannot be taken apart, the whole of it serves as the reason.
  if (TFileError found; FindFileError(Message, found)) reason = found.Reason;
  if (PersianDialogs()) {
    const String persian = PersianFileErrorReason(reason);
    // A reason without a Persian text stays in its own language, isolated so that its
    // left-to-right order holds inside the right-to-left sentence.
    reason = persian.empty() ? IsolateLeftToRight(reason) : persian;
  }
  return DialogTextWithName(TDialogText::PrintFileNotWritten, File) + reason;
}

// Shared part of the jobs: one painter on a paged device that the derived class owns. Begin must
// come first; End and Abort drop the device pointer, after which NewPage and SetNextPage answer
// false instead of reaching a device that may be gone.
class TPainterJob : public TPrintJob {
 public:
  QPainter* Painter() override { return &FPainter; }
  bool NewPage() override { return FDevice && FDevice->newPage(); }
  bool End() override {
    bool ok = FPainter.isActive() && FPainter.end();
    FDevice = nullptr;
    return ok;
  }
  void Abort() override {
    if (FPainter.isActive()) FPainter.end();
    FDevice = nullptr;
  }
  bool SetNextPage(const TJobPage& Page) override {
    // Qt applies a layout to the page that the following newPage() starts, so this has to be
    // called before NewPage. The zero margins put the origin at the corner of the sheet.
    return FDevice && FDevice->setPageLayout(
                          QPageLayout(PageSizeOf(Page), Page.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
  }
  bool Begin(QPagedPaintDevice* Device) {
    FDevice = Device;
    return FPainter.begin(Device);
  }

 protected:
  QPainter FPainter;
  QPagedPaintDevice* FDevice = nullptr;
};

// The PDF printer's job: the writer writes beside the file, which it replaces with its text
// layer given when the document ends. Aborted, failed or killed, it leaves the file as it was.
class TPdfJob : public TPainterJob {
 public:
  explicit TPdfJob(const String& File) : FName(File), FFile(File), FWriter(&FFile) {}
  // Derived members are destroyed before the base's FPainter, so a painter still active here would
  // outlive the writer it draws on. Ending it in this destructor avoids that; the other two jobs
  // do the same for their devices.
  ~TPdfJob() override {
    if (FPainter.isActive()) FPainter.end();
  }
  bool NewPage() override {
    // The text layer moves on only after the writer did, so its pages stay in step with the drawn
    // ones.
    if (!TPainterJob::NewPage()) return false;
    FText.NewPage();
    return true;
  }
  bool End() override {
    // Ending the painter completes the PDF, so it comes before Finish, which needs the whole
    // document. If it fails, the new output is discarded; FError is filled only when the file
    // recorded a write error and is otherwise left empty.
    if (!TPainterJob::End()) {
      if (!FFile.WriteError().empty()) FError = NotWrittenMessage(FName, FFile.WriteError());
      FFile.Discard();
      return false;
    }
    String why;
    if (FFile.Finish(FText, why)) return true;
    FError = NotWrittenMessage(FName, why);
    return false;
  }
  void Abort() override {
    // The painter is ended first because that can still write to the file being discarded.
    TPainterJob::Abort();
    FFile.Discard();
  }
  String LastError() const override { return FError; }
  void TextLine(StringView Text, bool RightToLeft, const TShapedLine& Line, std::span<const Integer> Drawn) override {
    FText.Line(Text, RightToLeft, Line, Drawn);
  }

 private:
  String FName;
  TSafePdfFile FFile;  // made before the writer, which writes into it

 public:
  QPdfWriter FWriter;

 private:
  TPdfTextLayer FText;
  String FError;
};

class TQtJob : public TPainterJob {
 public:
  explicit TQtJob(const QPrinterInfo& Info) : FPrinter(Info, QPrinter::HighResolution) {}
  ~TQtJob() override {
    if (FPainter.isActive()) FPainter.end();
  }
  void Abort() override {
    // The printer is aborted before the painter ends; in the other order, ending the painter would
    // complete the job and let it print.
    FPrinter.abort();
    TPainterJob::Abort();
  }
  QPrinter FPrinter;
};

// A job for a CUPS queue: the pages go into a PDF of the job's sheet, which is queued with the
// chosen tray, sides, resolution and copies when the document ends.
class TCupsJob : public TPainterJob {
 public:
  TCupsJob(String Printer, TJobPage Page, String Title, TCupsChoices Choices)
      : FPrinterName(std::move(Printer)), FPage(Page), FTitle(std::move(Title)), FChoices(std::move(Choices)) {}
  ~TCupsJob() override {
    if (FPainter.isActive()) FPainter.end();
  }
  bool Start(String& Error) {
    FSpool.setFileTemplate(QDir::temp().filePath(QStringLiteral("print-XXXXXX.pdf")));
    if (!FSpool.open()) {
      Error = DialogTextWithName(TDialogText::PrinterNoSpool, FPrinterName) + S(FSpool.errorString());
      return false;
    }
    // Opening created the file and fixed its unique name. Closing keeps both, and the writer then
    // opens the file by that name.
    FSpool.close();
    FWriter = std::make_unique<QPdfWriter>(FSpool.fileName());
    FWriter->setResolution(FPage.Dpi);
    FWriter->setPageLayout(QPageLayout(PageSizeOf(FPage), FPage.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                       QMarginsF(0, 0, 0, 0)));
    FWriter->setTitle(Q(FTitle));
    FWriter->setCreator(QString());
    if (!Begin(FWriter.get())) {
      Error = DialogTextWithName(TDialogText::PrinterNoStart, FPrinterName);
      return false;
    }
    return true;
  }
  bool End() override {
    if (!TPainterJob::End()) return false;
    // Destroying the writer closes the file, so the queue is handed a complete PDF. An aborted job
    // does not get here: nothing is submitted and the spool file goes with the object.
    FWriter.reset();
    FJobId = CupsSubmitPdf(FPrinterName, FSpool.fileName().toStdString(), FTitle, FPage, FChoices, FError);
    return FJobId > 0;
  }
  String LastError() const override { return FError; }

 private:
  String FPrinterName;
  TJobPage FPage;
  String FTitle;
  TCupsChoices FChoices;
  QTemporaryFile FSpool;  // removed with the job
  // Declared after FSpool and so destroyed before it: the writer is closed by the time the
  // temporary file is removed.
  std::unique_ptr<QPdfWriter> FWriter;
  Integer FJobId = 0;
  String FError;
};

const char16_t* BinName(SHORT id) {
  switch (id) {
    case DMBIN_ONLYONE: return u"Only one";
    case DMBIN_LOWER: return u"Lower";
    case DMBIN_MIDDLE: return u"Middle";
    case DMBIN_MANUAL: return u"Manual";
    case DMBIN_ENVELOPE: return u"Envelope";
    // The literal ids 6, 9 and 10 have no DMBIN constant in Printers.h.
    case 6: return u"Envelope manual";
    case DMBIN_AUTO: return u"Automatic";
    case DMBIN_TRACTOR: return u"Tractor";
    case 9: return u"Small format";
    case 10: return u"Large format";
    case DMBIN_LARGECAPACITY: return u"Large capacity";
    case DMBIN_CASSETTE: return u"Cassette";
    default: return u"Form source";
  }
}

class TQtPrintSystem : public TPrintSystem {
 public:
  std::vector<TPrinterInfo> Printers() override {
    std::vector<TPrinterInfo> list;
    for (const QPrinterInfo& q : QPrinterInfo::availablePrinters()) {
      TPrinterInfo p;
      p.Name = S(q.printerName());
      p.Port = S(q.location());
      for (const QPageSize& size : q.supportedPageSizes()) {
        Integer id = size.windowsId();
        // A paper is kept only if the table knows its id, because a DEVMODE names papers by id.
        // Custom sizes and sizes without a Windows id are skipped; if none is left, the whole
        // table is offered.
        if (id <= 0 || id == DMPAPER_USER || !FindPaperSize(id)) continue;
        p.Papers.push_back({SHORT(id), S(size.name())});
      }
      if (p.Papers.empty())
        for (const TPaperSize& t : PaperSizes()) p.Papers.push_back({t.Id, t.Name});
      // Nothing is printed on this one; it is asked for resolutions and margins.
      QPrinter probe(q, QPrinter::HighResolution);
      std::optional<TCupsChoices> cups = CupsPrinterChoices(p.Name);
      if (cups) p.Bins = cups->Bins;
      // A queue that names no trays has one, chosen by the printer.
      if (p.Bins.empty()) p.Bins.push_back({DMBIN_AUTO, BinName(DMBIN_AUTO)});
      if (cups) {
        p.Duplex = cups->Duplex;
        p.Resolutions = cups->Resolutions;
      } else {
        for (QPrinter::DuplexMode d : q.supportedDuplexModes())
          if (d == QPrinter::DuplexLongSide || d == QPrinter::DuplexShortSide) p.Duplex = true;
        for (int r : probe.supportedResolutions()) p.Resolutions.push_back(r);
      }
      // Keeps the list from being empty, which the front() below relies on; the tray list gets its
      // fallback entry above for the same reason.
      if (p.Resolutions.empty()) p.Resolutions.push_back(300);
      DEVMODE& m = p.Defaults;
      m.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES |
                   DM_DEFAULTSOURCE | DM_PRINTQUALITY | DM_DUPLEX | DM_YRESOLUTION | DM_COLLATE;
      Integer def = q.defaultPageSize().windowsId();
      // A default paper outside the table is replaced by A4.
      m.dmPaperSize = SHORT(FindPaperSize(def) ? def : DMPAPER_A4);
      m.dmOrientation = DMORIENT_PORTRAIT;
      m.dmCopies = 1;
      // The queue's default tray counts only if the queue names trays; otherwise the first entry
      // is taken, here the automatic one added above.
      m.dmDefaultSource = cups && !cups->Bins.empty() ? cups->DefaultBin : p.Bins.front().Id;
      // The first positive value wins: the queue's default, then Qt's, then the first listed
      // resolution.
      Integer dpi = cups && cups->DefaultDpi > 0 ? cups->DefaultDpi
                    : probe.resolution() > 0    ? probe.resolution()
                                                : p.Resolutions.front();
      m.dmPrintQuality = m.dmYResolution = SHORT(dpi);
      QPrinter::DuplexMode dd = q.defaultDuplexMode();
      m.dmDuplex = cups                            ? cups->DefaultDuplex
                   : dd == QPrinter::DuplexLongSide ? DMDUP_VERTICAL
                   : dd == QPrinter::DuplexShortSide ? DMDUP_HORIZONTAL
                                                   : DMDUP_SIMPLEX;
      m.dmCollate = DMCOLLATE_TRUE;
      QMarginsF margins = probe.pageLayout().minimumMargins();
      QPageLayout layout = probe.pageLayout();
      // Qt gives the margins in the layout's own unit, taken as points unless it is millimetres. A
      // margin of 12 points is 4.23 mm and is stored as 42 tenths.
      double mm = layout.units() == QPageLayout::Millimeter ? 1 : 25.4 / 72;
      p.MarginTenths = Integer(std::lround(std::max({margins.left(), margins.top(), 0.0}) * mm * 10));
      list.push_back(std::move(p));
    }
    return list;
  }

  String DefaultPrinter() override { return S(QPrinterInfo::defaultPrinterName()); }

  std::unique_ptr<TPrintJob> BeginJob(const String& Printer, const TJobPage& Page, const String& DocName,
                                      const String& Output, String& Error) override {
    // An output file decides first, whatever the printer: the job becomes a PDF. Next comes a CUPS
    // queue, and only a printer without CUPS choices goes through QPrinter. A null result comes
    // with the reason in Error.
    if (!Output.empty()) return CreatePdfJob(Output, Page, DocName, Error);
    if (std::optional<TCupsChoices> cups = CupsPrinterChoices(Printer)) {
      auto job = std::make_unique<TCupsJob>(Printer, Page, DocName, std::move(*cups));
      if (!job->Start(Error)) return nullptr;
      return job;
    }
    QPrinterInfo info = QPrinterInfo::printerInfo(Q(Printer));
    if (info.isNull()) {
      Error = DialogTextWithName(TDialogText::PrinterGone, Printer);
      return nullptr;
    }
    auto job = std::make_unique<TQtJob>(info);
    QPrinter& p = job->FPrinter;
    // The origin is the corner of the sheet, as with the zero margins of the PDF jobs. All these
    // settings precede Begin because Qt does not take most of them once painting has started.
    p.setFullPage(true);
    p.setResolution(Page.Dpi);
    p.setPageSize(PageSizeOf(Page));
    p.setPageOrientation(Page.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    p.setCopyCount(Page.Copies);
    p.setCollateCopies(Page.Collate);
    p.setDuplex(Page.Duplex == DMDUP_VERTICAL     ? QPrinter::DuplexLongSide
                : Page.Duplex == DMDUP_HORIZONTAL ? QPrinter::DuplexShortSide
                                                  : QPrinter::DuplexNone);
    p.setDocName(Q(DocName));
    if (!job->Begin(&p)) {
      Error = DialogTextWithName(TDialogText::PrinterNoStart, Printer);
      return nullptr;
    }
    return job;
  }
};

std::unique_ptr<TPrintSystem>& CurrentSystem() {
  static std::unique_ptr<TPrintSystem> system;
  return system;
}

}  // namespace

TPrintSystem& PrintSystem() {
  auto& s = CurrentSystem();
  // Made on first use, unless SetPrintSystem has installed another one before.
  if (!s) s = std::make_unique<TQtPrintSystem>();
  return *s;
}

std::unique_ptr<TPrintSystem> SetPrintSystem(std::unique_ptr<TPrintSystem> System) {
  // The caller receives the former system, which is null if none was made yet. Passing null makes
  // the next PrintSystem() call build a Qt one. References from earlier PrintSystem() calls stay
  // valid only while the returned object is kept.
  auto old = std::move(CurrentSystem());
  CurrentSystem() = std::move(System);
  return old;
}

std::unique_ptr<TPrintJob> CreatePdfJob(const String& File, const TJobPage& Page, const String& DocName,
                                        String& Error) {
  if (File.empty()) {
    Error = u"No output file was given";
    return nullptr;
  }
  if (!CanWrite(File, Error)) return nullptr;
  // Made absolute now, so a later change of the working directory cannot move the output.
  QString file = QFileInfo(Q(File)).absoluteFilePath();
  std::unique_ptr<TPdfJob> job;
  try {
    // The constructor opens the output and can throw; callers get null and a message instead.
    job = std::make_unique<TPdfJob>(S(file));
  } catch (const Exception& e) {
    Error = NotWrittenMessage(S(file), e.Message());
    return nullptr;
  }
  QPdfWriter& w = job->FWriter;
  w.setResolution(Page.Dpi);
  w.setPageLayout(QPageLayout(PageSizeOf(Page), Page.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                              QMarginsF(0, 0, 0, 0)));
  w.setTitle(Q(DocName));
  w.setCreator(QString());
  if (!job->Begin(&w)) {
    // Qt's begin tells only that it failed, so a general input/output error serves as the reason.
    Error = NotWrittenMessage(S(file), SysErrorMessage(EIO));
    return nullptr;
  }
  return job;
}

String DefaultPdfFile(const String& DocName) {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (dir.isEmpty() || !QDir(dir).exists()) dir = QDir::homePath();
  QString base = Q(DocName).trimmed();
  for (QChar& c : base)
    if (c == u'/' || c == u'\\' || c.unicode() < 0x20) c = u'_';
  // An empty title becomes "Document", and ".env" becomes "Document.env", so the file is not a
  // hidden one. Separators were already replaced above: "a/b" is now "a_b" and cannot lead into
  // another folder.
  if (base.isEmpty() || base.startsWith(u'.')) base = QStringLiteral("Document") + base;
  QString file = QDir(dir).filePath(base + QStringLiteral(".pdf"));
  // Tries "Report.pdf", then "Report (2).pdf", "Report (3).pdf" and so on until a name is free.
  // The file itself is not created here.
  for (int n = 2; QFileInfo::exists(file); ++n)
    file = QDir(dir).filePath(base + QStringLiteral(" (%1).pdf").arg(n));
  return S(file);
}
