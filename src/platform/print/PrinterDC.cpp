// Printers' contexts: each keeps its job, which records the pages and plays them onto a PDF
// file or the print system's queue.

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

#include <cmath>
#include <memory>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiPlatform.h"
#include "platform/print/PrintApi.h"
#include "platform/print/Printers.h"
#include "platform/text/FileNames.h"

namespace {

// A job finds its entry by index rather than by pointer, because the vector may move its elements
// as it grows.
struct JobLog {
  bool keep = false;
  std::vector<PlatformPrintJob> jobs;
};

// Allocated once and never destroyed, so a job torn down during program exit can still reach it.
JobLog& Log() {
  static auto* log = new JobLog;
  return *log;
}

QString ToQ(const CString& s) { return QString::fromLocal8Bit(s.GetString()); }

size_t& PieceSetting() {
  static size_t entries = 0;
  return entries;
}

// About 20 MB of entries.
size_t PieceEntries() { return PieceSetting() ? PieceSetting() : 65536; }

// The device behind a printer's context. StartDoc opens the output and a painter on it, StartPage
// makes the context record its calls, SendPiece and EndPage play the record onto the painter, and
// EndDoc or Abort closes everything. m_inDoc marks an open document, a non-null m_record an open
// page.
class PrinterJob : public PlatformDevice {
 public:
  PrinterJob(HDC dc, PlatformPrinter printer, std::vector<BYTE> devMode, CString driver, CString port)
      : m_dc(dc), m_printer(std::move(printer)), m_devMode(std::move(devMode)), m_driver(std::move(driver)), m_port(std::move(port)) {
    DEVMODEA dm{};
    const bool given = !m_devMode.empty() && PlatformReadDevMode(m_devMode.data(), m_devMode.size(), &dm);
    m_page = PlatformPrinterGeometry(m_printer, given ? &dm : nullptr);
    if (given && (dm.dmFields & DM_COPIES)) m_copies = dm.dmCopies;
  }
  ~PrinterJob() override {
    if (m_inDoc) Abort();
  }

  const PlatformPageGeometry& Page() const { return m_page; }
  void SetAbortProc(ABORTPROC proc) { m_abort = proc; }

  int StartDoc(const DOCINFOA* info) {
    if (m_inDoc) return SP_ERROR;
    // The job's own output comes before the port. If both leave it empty, the job is meant for a
    // queue, which the PDF printer cannot serve.
    CString output = info && info->lpszOutput ? info->lpszOutput : "";
    // A port that names a file prints into it; "FILE:" and queues do not.
    if (output.IsEmpty() && !m_port.IsEmpty() && m_port.Right(1) != ":") output = m_port;
    if (output.IsEmpty() && m_printer.pdf) return SP_ERROR;
    const CString docName = info && info->lpszDocName ? info->lpszDocName : "";
    if (!output.IsEmpty()) {
      m_file = std::make_unique<QSaveFile>(QFile::decodeName(QByteArray::fromStdString(FileSystemName(output))));
      if (!m_file->open(QIODevice::WriteOnly)) {
        m_file.reset();
        return SP_ERROR;
      }
      // The writer keeps a plain pointer to the file, so m_file must outlive m_device.
      auto writer = std::make_unique<QPdfWriter>(m_file.get());
      writer->setResolution(m_page.dpi);
      writer->setTitle(ToQ(docName));
      writer->setCreator(QStringLiteral("Vellara"));
      writer->setPageLayout(Layout());
      m_device = std::move(writer);
    } else if (m_printer.system) {
      auto printer = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(ToQ(m_printer.name)), QPrinter::HighResolution);
      printer->setFullPage(true);
      printer->setResolution(m_page.dpi);
      printer->setPageLayout(Layout());
      printer->setCopyCount(m_copies);
      printer->setDocName(ToQ(docName));
      m_device = std::move(printer);
    }
    // Without a file or a system queue there is no device. The document still opens, and its pages
    // are recorded but not played.
    if (m_device) {
      m_painter = std::make_unique<QPainter>();
      if (!m_painter->begin(m_device.get())) {
        Discard();
        return SP_ERROR;
      }
    }
    m_inDoc = true;
    m_pages = 0;
    if (Log().keep) {
      PlatformPrintJob job;
      job.device = m_printer.name;
      job.driver = m_driver;
      job.port = m_port;
      job.docName = docName;
      job.output = output;
      job.devMode = m_devMode;
      Log().jobs.push_back(std::move(job));
      m_logIndex = Log().jobs.size() - 1;
    }
    // One counter serves all contexts; starting at 1 keeps an id apart from the negative error
    // codes.
    static int nextJob = 1;
    return nextJob++;
  }

  int StartPage() {
    if (!m_inDoc || m_record) return SP_ERROR;
    if (!Continue()) return SP_ERROR;
    if (m_painter) {
      // Beginning the painter has already opened the first page, so newPage is needed from the
      // second on.
      if (m_pages > 0 && !m_device->newPage()) {
        Abort();
        return SP_ERROR;
      }
      // The record is in units of m_page.dpi, but the device may run at another resolution. A 600
      // dpi page on a 1200 dpi device gives k = 2; at 50 percent the drawing is scaled by 2 * 50 /
      // 100 = 1. The offsets are multiplied by k alone, because translate comes before scale.
      const double k = Resolution() / m_page.dpi;
      m_painter->save();
      m_painter->resetTransform();
      m_painter->translate(m_page.offsetX * k, m_page.offsetY * k);
      m_painter->scale(k * m_page.scale / 100.0, k * m_page.scale / 100.0);
      const DcDeviceCaps caps = PlatformPrinterCaps(m_page);
      m_player = std::make_unique<PlatformRecordPlayer>(*m_painter, QRect(0, 0, caps.horzRes, caps.vertRes));
    }
    m_record = std::make_unique<DcRecord>();
    if (Log().keep) m_logPage = std::make_unique<DcRecord>();
    CDC::FromHandle(m_dc)->PlatformSetRecord(m_record.get());
    // The page starts from the context's state as it is.
    PlatformRecordState(m_dc);
    // Zero, so the state entries just recorded are played as the page's first ones.
    m_played = 0;
    // The page goes to the printer as it is drawn, a piece at a time, so that a page of a
    // great many calls holds no more than a piece of them.
    m_record->SetPieceHook(PieceEntries(), [this] { SendPiece(); });
    return 1;
  }

  int EndPage() {
    if (!m_inDoc || !m_record) return SP_ERROR;
    // Recording and the hook stop before the last piece is sent, so the record cannot change while
    // it is played.
    CDC::FromHandle(m_dc)->PlatformSetRecord(nullptr);
    m_record->SetPieceHook(0, nullptr);
    Send(*m_record);
    m_record.reset();
    if (m_player) {
      // The player draws through the painter, so it goes before the state saved in StartPage is
      // restored.
      m_player.reset();
      m_painter->restore();
    }
    ++m_pages;
    if (m_logPage) {
      // The size is checked too, because PlatformClearPrintJobs may have emptied the log since the
      // job started.
      if (m_logIndex != SIZE_MAX && m_logIndex < Log().jobs.size()) Log().jobs[m_logIndex].pages.push_back(std::move(*m_logPage));
      m_logPage.reset();
    }
    // Asked once the page has been sent and logged; a refusal still discards the whole output.
    if (!Continue()) return SP_ERROR;
    return 1;
  }

  int EndDoc() {
    if (!m_inDoc) return SP_ERROR;
    // An open page is finished first. Its abort procedure may end the document, hence the second
    // check of m_inDoc.
    if (m_record) EndPage();
    if (!m_inDoc) return SP_ERROR;
    bool ok = true;
    // Ending the painter completes the PDF, so it comes before commit. If it fails, commit is
    // skipped and destroying the QSaveFile leaves the target untouched.
    if (m_painter && m_painter->isActive()) ok = m_painter->end();
    m_painter.reset();
    m_device.reset();
    if (m_file) {
      ok = ok && m_file->commit();
      m_file.reset();
    }
    m_inDoc = false;
    if (m_logIndex != SIZE_MAX && m_logIndex < Log().jobs.size()) Log().jobs[m_logIndex].ended = ok;
    m_logIndex = SIZE_MAX;
    return ok ? 1 : SP_ERROR;
  }

  // Also reached from the destructor, Continue and a failed newPage. The context lets go of the
  // record before it is freed, and entries not yet played are dropped. A second call finds m_inDoc
  // false and changes nothing.
  int Abort() {
    if (!m_inDoc) return SP_ERROR;
    if (m_record) {
      CDC::FromHandle(m_dc)->PlatformSetRecord(nullptr);
      m_record.reset();
    }
    m_logPage.reset();
    m_player.reset();
    Discard();
    m_inDoc = false;
    if (m_logIndex != SIZE_MAX && m_logIndex < Log().jobs.size()) Log().jobs[m_logIndex].aborted = true;
    m_logIndex = SIZE_MAX;
    return 1;
  }

 private:
  QPageLayout Layout() const {
    // Code 0, or one Qt does not know, gives a custom size; ExactMatch keeps Qt from choosing a
    // nearby standard one.
    const bool standard = m_page.paperCode > 0 && QPageSize::id(m_page.paperCode) != QPageSize::Custom;
    // The geometry holds the sheet as it lies, while QPageLayout takes the upright size and turns
    // it itself. A landscape A4, 297 wide and 210 long, is swapped back to 210 by 297.
    const double w = m_page.landscape ? m_page.lengthMm : m_page.widthMm, l = m_page.landscape ? m_page.widthMm : m_page.lengthMm;
    const QPageSize size = standard ? QPageSize(QPageSize::id(m_page.paperCode))
                                    : QPageSize(QSizeF(w, l), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, m_page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
  }

  double Resolution() const {
    if (auto* printer = dynamic_cast<QPrinter*>(m_device.get()); printer && printer->resolution() > 0) return printer->resolution();
    return m_page.dpi;
  }

  // The page's entries recorded since the last piece went: played onto the printer (the
  // context's state that starts a piece is known to the player already) and kept for the log.
  void Send(const DcRecord& record) {
    // Player and log take the same range, so the joined log page does not repeat the state that
    // starts each later piece.
    if (m_player) m_player->Play(record, m_played);
    if (m_logPage)
      for (size_t i = m_played; i < record.size(); ++i) m_logPage->Append(record[i]);
  }

  // A full record goes to the printer when the context is between calls; the next piece
  // starts with the context's state, for the raster patches drawn from it alone.
  void SendPiece() {
    // In the middle of a call the record is kept and goes on growing; a later piece or EndPage
    // sends it.
    if (!PlatformRecordAtRest(m_dc)) return;
    Send(*m_record);
    m_record->Clear();
    PlatformRecordState(m_dc);
    // If the state took 12 entries, the next Send starts at index 12.
    m_played = m_record->size();
  }

  // Everything made for the output goes, the file unwritten.
  void Discard() {
    // The queue's job is aborted before the painter ends, because ending it would complete the job
    // normally.
    if (auto* printer = dynamic_cast<QPrinter*>(m_device.get())) printer->abort();
    if (m_painter && m_painter->isActive()) m_painter->end();
    m_painter.reset();
    m_device.reset();
    if (m_file) m_file->cancelWriting();
    m_file.reset();
  }

  // False means the document has already been aborted, so a caller must return without touching
  // the record or painter.
  bool Continue() {
    if (!m_abort || m_abort(m_dc, 0)) return true;
    Abort();
    return false;
  }

  HDC m_dc;
  PlatformPrinter m_printer;
  std::vector<BYTE> m_devMode;
  CString m_driver, m_port;
  PlatformPageGeometry m_page;
  int m_copies = 1;
  ABORTPROC m_abort = nullptr;
  bool m_inDoc = false;
  int m_pages = 0;
  std::unique_ptr<DcRecord> m_record;
  size_t m_played = 0;                   // the entries of m_record the printer has had
  std::unique_ptr<PlatformRecordPlayer> m_player;
  std::unique_ptr<DcRecord> m_logPage;   // the whole page, for the log
  // Destruction runs in reverse, painter, device, file, as each writes into the one declared
  // before it. EndDoc and Discard keep that order.
  std::unique_ptr<QSaveFile> m_file;
  std::unique_ptr<QPagedPaintDevice> m_device;
  std::unique_ptr<QPainter> m_painter;
  size_t m_logIndex = SIZE_MAX;
};

// Null for a context whose device is missing or of another kind, which the calls below report as a
// failure.
PrinterJob* JobOf(HDC dc) { return dynamic_cast<PrinterJob*>(PlatformDeviceOf(dc)); }

}  // namespace

HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA* devMode) {
  PlatformPrinter printer;
  if (!device || !PlatformFindPrinter(device, &printer)) return nullptr;
  std::vector<BYTE> bytes;
  if (devMode) {
    // The structure announces its own length, such as 156 + 100 = 256 bytes; the caller must have
    // that many behind the pointer.
    const size_t size = static_cast<size_t>(devMode->dmSize) + devMode->dmDriverExtra;
    if (!PlatformCheckDevMode(devMode, size)) return nullptr;
    bytes.assign(reinterpret_cast<const BYTE*>(devMode), reinterpret_cast<const BYTE*>(devMode) + size);
  }
  HDC dc = PlatformCreateImageDC(nullptr);
  if (!dc) return nullptr;
  // The port comes from settings that drawings store, and one naming a file would be
  // overwritten by the pages: only the printer's own port is taken. Printing into a file is
  // asked for by the job (the file the user chose), never by the settings.
  const CString port = output && printer.port.CompareNoCase(output) == 0 ? CString(output) : printer.port;
  auto job = std::make_unique<PrinterJob>(dc, std::move(printer), std::move(bytes), driver ? driver : "", port);
  // The geometry is read before the next line moves the job away.
  PlatformSetDeviceCaps(dc, PlatformPrinterCaps(job->Page()));
  PlatformAttachDevice(dc, std::move(job));
  return dc;
}

HDC PlatformCreatePrinterDC(HGLOBAL devNames, HGLOBAL devMode) {
  PlatformDevNames names;
  if (!PlatformReadDevNames(devNames, &names)) return nullptr;
  std::vector<BYTE> bytes;
  // A missing block selects the printer's own settings; one that is present but bad refuses the
  // context.
  if (devMode && !PlatformReadDevMode(devMode, nullptr, &bytes)) return nullptr;
  return CreateDC(names.driver, names.device, names.output,
                  bytes.empty() ? nullptr : reinterpret_cast<const DEVMODEA*>(bytes.data()));
}

int StartDoc(HDC dc, const DOCINFOA* docInfo) {
  PrinterJob* job = JobOf(dc);
  return job ? job->StartDoc(docInfo) : SP_ERROR;
}
int StartPage(HDC dc) {
  PrinterJob* job = JobOf(dc);
  return job ? job->StartPage() : SP_ERROR;
}
int EndPage(HDC dc) {
  PrinterJob* job = JobOf(dc);
  return job ? job->EndPage() : SP_ERROR;
}
int EndDoc(HDC dc) {
  PrinterJob* job = JobOf(dc);
  return job ? job->EndDoc() : SP_ERROR;
}
int AbortDoc(HDC dc) {
  PrinterJob* job = JobOf(dc);
  return job ? job->Abort() : SP_ERROR;
}
int SetAbortProc(HDC dc, ABORTPROC proc) {
  PrinterJob* job = JobOf(dc);
  if (!job) return SP_ERROR;
  job->SetAbortProc(proc);
  return 1;
}

BOOL PlatformPrinterSheetSize(HDC dc, SIZE* size) {
  PrinterJob* job = JobOf(dc);
  if (!job || !size) return FALSE;
  // Rounded, since the product may fall just short of a whole number: 215.9 mm gives 2159.
  size->cx = static_cast<LONG>(std::lround(job->Page().widthMm * 10));
  size->cy = static_cast<LONG>(std::lround(job->Page().lengthMm * 10));
  return TRUE;
}

void PlatformKeepPrintJobs(bool keep) { Log().keep = keep; }
void PlatformSetPagePieceEntries(size_t entries) { PieceSetting() = entries; }
const std::vector<PlatformPrintJob>& PlatformPrintJobs() { return Log().jobs; }
void PlatformClearPrintJobs() { Log().jobs.clear(); }

// ---- CDC ------------------------------------------------------------------------------------

BOOL CDC::CreateDC(LPCTSTR driver, LPCTSTR device, LPCTSTR output, const DEVMODEA* initData) {
  HDC dc = ::CreateDC(driver, device, output, initData);
  if (!dc) return FALSE;
  // Without an owner the new context would be lost, so a failed Attach deletes it.
  if (!Attach(dc)) {
    ::DeleteDC(dc);
    return FALSE;
  }
  return TRUE;
}

int CDC::StartDoc(const DOCINFOA* docInfo) { return ::StartDoc(m_hDC, docInfo); }

int CDC::StartDoc(LPCTSTR docName) {
  DOCINFOA info{};
  info.cbSize = sizeof info;
  // The output stays null, so the port decides whether a file is written.
  info.lpszDocName = docName;
  return ::StartDoc(m_hDC, &info);
}

int CDC::StartPage() { return ::StartPage(m_hDC); }
int CDC::EndPage() { return ::EndPage(m_hDC); }
int CDC::EndDoc() { return ::EndDoc(m_hDC); }
int CDC::AbortDoc() { return ::AbortDoc(m_hDC); }
int CDC::SetAbortProc(ABORTPROC proc) { return ::SetAbortProc(m_hDC, proc); }
