// The printers: the print system's queues through Qt, the PDF printer, or a test's fakes; the
// page a printer's settings give.

#include "platform/print/Printers.h"

#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/base/Object.h"

namespace {

std::optional<std::vector<PlatformPrinter>>& Fakes() {
  static std::optional<std::vector<PlatformPrinter>> fakes;
  return fakes;
}

CString FromQ(const QString& s) { return CString(s.toLocal8Bit().constData()); }

PlatformPaper PaperOf(const QPageSize& size) {
  PlatformPaper paper;
  paper.code = static_cast<short>(std::clamp(size.windowsId(), 0, 0x7FFF));
  if (paper.code >= DMPAPER_USER) paper.code = 0;
  paper.name = FromQ(size.name());
  const QSizeF mm = size.size(QPageSize::Millimeter);
  paper.width = static_cast<int>(std::lround(std::min(mm.width(), mm.height()) * 10));
  paper.length = static_cast<int>(std::lround(std::max(mm.width(), mm.height()) * 10));
  return paper;
}

PlatformPrinter SystemPrinter(const QPrinterInfo& info) {
  PlatformPrinter p;
  p.name = FromQ(info.printerName());
  p.port = "CUPS:";
  p.system = true;
  for (const QPageSize& size : info.supportedPageSizes()) p.papers.push_back(PaperOf(size));
  p.defaultPaper = PaperOf(info.defaultPageSize()).code;
  for (int r : info.supportedResolutions()) p.resolutions.push_back(r);
  QPrinter printer(info, QPrinter::HighResolution);
  p.resolution = printer.resolution() > 0 ? std::min(printer.resolution(), kMaxPrintResolution) : 300;
  if (p.resolutions.empty()) p.resolutions.push_back(p.resolution);
  QPageLayout layout = printer.pageLayout();
  layout.setUnits(QPageLayout::Millimeter);
  const QMarginsF m = layout.minimumMargins();
  p.marginLeft = m.left();
  p.marginTop = m.top();
  p.marginRight = m.right();
  p.marginBottom = m.bottom();
  p.sources.push_back(PlatformPaperSource{DMBIN_AUTO, "Automatically Select"});
  return p;
}

std::vector<PlatformPrinter> SystemPrinters() {
  std::vector<PlatformPrinter> out;
  const QString defaultName = QPrinterInfo::defaultPrinterName();
  for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
    PlatformPrinter p = SystemPrinter(info);
    p.isDefault = info.printerName() == defaultName;
    out.push_back(std::move(p));
  }
  out.push_back(PlatformPdfPrinter());
  return out;
}

}  // namespace

bool PlatformStandardPaper(short code, PlatformPaper* paper) {
  if (code <= 0) return false;
  const QPageSize::PageSizeId id = QPageSize::id(code);
  if (id == QPageSize::Custom) return false;
  if (paper) *paper = PaperOf(QPageSize(id));
  return true;
}

PlatformPrinter PlatformPdfPrinter() {
  PlatformPrinter p;
  p.name = "PDF";
  p.port = "FILE:";
  p.pdf = true;
  for (short code : {DMPAPER_LETTER, DMPAPER_LEGAL, DMPAPER_TABLOID, DMPAPER_EXECUTIVE, DMPAPER_A3, DMPAPER_A4, DMPAPER_A5,
                     DMPAPER_B4, DMPAPER_B5, DMPAPER_ENV_10, DMPAPER_ENV_DL, DMPAPER_ENV_C5}) {
    PlatformPaper paper;
    if (PlatformStandardPaper(code, &paper)) p.papers.push_back(paper);
  }
  p.defaultPaper = QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? DMPAPER_LETTER : DMPAPER_A4;
  p.sources.push_back(PlatformPaperSource{DMBIN_AUTO, "Automatically Select"});
  p.resolutions = {150, 300, 600, 1200};
  p.resolution = 300;
  return p;
}

std::vector<PlatformPrinter> PlatformPrinters() { return Fakes() ? *Fakes() : SystemPrinters(); }

bool PlatformDefaultPrinter(PlatformPrinter* printer) {
  const std::vector<PlatformPrinter> all = PlatformPrinters();
  auto it = std::find_if(all.begin(), all.end(), [](const PlatformPrinter& p) { return p.isDefault; });
  if (it == all.end()) it = std::find_if(all.begin(), all.end(), [](const PlatformPrinter& p) { return p.pdf; });
  // Printers but none marked as the default (and no PDF printer): the first, as the print
  // dialog would otherwise not open at all.
  if (it == all.end()) it = all.begin();
  if (it == all.end()) return false;
  if (printer) *printer = *it;
  return true;
}

bool PlatformFindPrinter(const CString& name, PlatformPrinter* printer) {
  for (const PlatformPrinter& p : PlatformPrinters())
    if (p.name == name) {
      if (printer) *printer = p;
      return true;
    }
  return false;
}

void PlatformSetPrinters(std::vector<PlatformPrinter> printers) {
  for (PlatformPrinter& p : printers) {
    for (PlatformPaper& paper : p.papers) {
      PlatformPaper standard;
      if ((paper.width <= 0 || paper.length <= 0) && PlatformStandardPaper(paper.code, &standard)) {
        paper.width = standard.width;
        paper.length = standard.length;
        if (paper.name.IsEmpty()) paper.name = standard.name;
      }
    }
    if (p.sources.empty()) p.sources.push_back(PlatformPaperSource{DMBIN_AUTO, "Automatically Select"});
    if (p.resolutions.empty()) p.resolutions.push_back(p.resolution);
  }
  Fakes() = std::move(printers);
}

void PlatformUseSystemPrinters() { Fakes().reset(); }

DEVMODEA PlatformDefaultDevMode(const PlatformPrinter& printer) {
  DEVMODEA dm{};
  PlatformSetDevModeString(dm.dmDeviceName, CCHDEVICENAME, printer.name);
  dm.dmSpecVersion = DM_SPECVERSION;
  dm.dmSize = sizeof(DEVMODEA);
  dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_SCALE | DM_COPIES | DM_DEFAULTSOURCE | DM_PRINTQUALITY |
                DM_YRESOLUTION | DM_TTOPTION | DM_FORMNAME;
  dm.dmOrientation = DMORIENT_PORTRAIT;
  dm.dmPaperSize = printer.defaultPaper;
  dm.dmScale = 100;
  dm.dmCopies = 1;
  dm.dmDefaultSource = printer.sources.empty() ? DMBIN_AUTO : printer.sources.front().code;
  dm.dmPrintQuality = static_cast<short>(std::clamp(printer.resolution, 1, kMaxPrintResolution));
  dm.dmYResolution = dm.dmPrintQuality;
  dm.dmTTOption = DMTT_DOWNLOAD;
  dm.dmColor = DMCOLOR_COLOR;
  CString form;
  for (const PlatformPaper& p : printer.papers)
    if (p.code == printer.defaultPaper) form = p.name;
  PlatformSetDevModeString(dm.dmFormName, CCHFORMNAME, form);
  return dm;
}

HGLOBAL PlatformMakeDevNames(const PlatformPrinter& printer) {
  return PlatformMakeDevNames(printer.driver, printer.name, printer.port, printer.isDefault);
}

PlatformPageGeometry PlatformPrinterGeometry(const PlatformPrinter& printer, const DEVMODEA* given) {
  // The settings are trusted as far as their part and driver's bytes reach, as a context is
  // made from them; a setting out of range leaves the printer's own.
  DEVMODEA dm = PlatformDefaultDevMode(printer);
  if (given) {
    DEVMODEA read{};
    if (PlatformReadDevMode(given, static_cast<size_t>(given->dmSize) + given->dmDriverExtra, &read)) dm = read;
  }
  PlatformPageGeometry g;
  const DWORD f = dm.dmFields;
  // The sheet: a size of its own, a paper by code, or the printer's paper.
  double width = 0, length = 0;
  auto paperSize = [&](short code) {
    for (const PlatformPaper& p : printer.papers)
      if (p.code == code && code > 0 && p.width > 0 && p.length > 0) {
        width = p.width / 10.0;
        length = p.length / 10.0;
        return true;
      }
    PlatformPaper standard;
    if (!PlatformStandardPaper(code, &standard)) return false;
    width = standard.width / 10.0;
    length = standard.length / 10.0;
    return true;
  };
  if ((f & DM_PAPERLENGTH) && (f & DM_PAPERWIDTH)) {
    width = dm.dmPaperWidth / 10.0;
    length = dm.dmPaperLength / 10.0;
    g.paperCode = 0;
  } else if ((f & DM_PAPERSIZE) && paperSize(dm.dmPaperSize)) {
    g.paperCode = dm.dmPaperSize;
  } else if (paperSize(printer.defaultPaper)) {
    g.paperCode = printer.defaultPaper;
  } else {
    width = 210;
    length = 297;
    g.paperCode = DMPAPER_A4;
  }
  g.landscape = (f & DM_ORIENTATION) && dm.dmOrientation == DMORIENT_LANDSCAPE;
  if ((f & DM_PRINTQUALITY) && dm.dmPrintQuality > 0) g.dpi = dm.dmPrintQuality;
  else if ((f & DM_YRESOLUTION) && dm.dmYResolution > 0) g.dpi = dm.dmYResolution;
  else g.dpi = printer.resolution;
  g.dpi = std::clamp(g.dpi, 1, kMaxPrintResolution);
  g.scale = (f & DM_SCALE) ? std::clamp<int>(dm.dmScale, 1, kMaxPrintScale) : 100;

  double ml = printer.marginLeft, mt = printer.marginTop, mr = printer.marginRight, mb = printer.marginBottom;
  if (g.landscape) {
    // The sheet turned a quarter anticlockwise: its top edge lies on the left.
    std::swap(width, length);
    const double l = mt, t = mr, r = mb, b = ml;
    ml = l;
    mt = t;
    mr = r;
    mb = b;
  }
  g.widthMm = width;
  g.lengthMm = length;
  auto px = [&](double mm) { return static_cast<int>(std::lround(std::max(0.0, mm) * g.dpi / 25.4)); };
  g.physicalWidth = std::max(1, px(width));
  g.physicalHeight = std::max(1, px(length));
  g.offsetX = std::min(px(ml), g.physicalWidth - 1);
  g.offsetY = std::min(px(mt), g.physicalHeight - 1);
  g.printableWidth = std::max(1, g.physicalWidth - g.offsetX - px(mr));
  g.printableHeight = std::max(1, g.physicalHeight - g.offsetY - px(mb));
  return g;
}

DcDeviceCaps PlatformPrinterCaps(const PlatformPageGeometry& g) {
  DcDeviceCaps c;
  c.technology = DT_RASPRINTER;
  c.logPixelsX = g.dpi;
  c.logPixelsY = g.dpi;
  auto grow = [&](int v) { return MulDiv(v, 100, g.scale); };
  c.horzRes = grow(g.printableWidth);
  c.vertRes = grow(g.printableHeight);
  c.physicalWidth = grow(g.physicalWidth);
  c.physicalHeight = grow(g.physicalHeight);
  c.physicalOffsetX = grow(g.offsetX);
  c.physicalOffsetY = grow(g.offsetY);
  c.horzSize = MulDiv(g.printableWidth, 254, 10 * g.dpi);
  c.vertSize = MulDiv(g.printableHeight, 254, 10 * g.dpi);
  return c;
}
