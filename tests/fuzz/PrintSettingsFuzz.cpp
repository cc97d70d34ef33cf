// Fuzz target of the printer settings that drawings store: a DEVMODE block and a DEVNAMES
// block, as they come from a file. The first two bytes give the DEVMODE block's length
// (little-endian, cut to what there is); the rest is the DEVNAMES block. Both go to CreateDC
// (a context made reports a sane page and prints a page) and to the page-setup dialog, which
// the answer OK closes: what it returns reads back as good blocks.

#include <QApplication>
#include <QtGlobal>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSeeds.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Gdi.h"
#include "platform/print/DevMode.h"
#include "platform/print/PrintApi.h"
#include "platform/print/Printers.h"
#include "platform/win/PlatformUi.h"
#include "platform/win/PrintDialogs.h"

namespace {

HGLOBAL Block(const std::uint8_t* data, size_t size) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!block) return nullptr;
  if (size) std::memcpy(GlobalLock(block), data, size);
  GlobalUnlock(block);
  return block;
}

FuzzBytes Seed(const DEVMODEA& dm, size_t extra, const char* device) {
  std::vector<BYTE> mode(sizeof dm + extra, 0x5A);
  std::memcpy(mode.data(), &dm, sizeof dm);
  HGLOBAL names = PlatformMakeDevNames("winspool", device, "FILE:", false);
  const auto* p = static_cast<const std::uint8_t*>(GlobalLock(names));
  FuzzBytes seed{static_cast<std::uint8_t>(mode.size() & 0xFF), static_cast<std::uint8_t>(mode.size() >> 8)};
  seed.insert(seed.end(), mode.begin(), mode.end());
  seed.insert(seed.end(), p, p + GlobalSize(names));
  GlobalUnlock(names);
  GlobalFree(names);
  return seed;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  static int qtArgc = 1;
  static char name[] = "fuzz_print_settings";
  static char* qtArgv[] = {name, nullptr};
  new QApplication(qtArgc, qtArgv);
  PlatformPrinter office;
  office.name = "Office";
  office.port = "CUPS:";
  office.papers = {{1, "", 0, 0}, {9, "", 0, 0}, {8, "", 0, 0}};
  office.defaultPaper = 1;
  office.resolution = 600;
  office.marginLeft = office.marginTop = office.marginRight = office.marginBottom = 6.35;
  PlatformSetPrinters({office, PlatformPdfPrinter()});
  PlatformSetModalResponder([](const PlatformModalRequest&) -> INT_PTR { return 1; });  // OK
  PlatformKeepPrintJobs(true);

  DEVMODEA dm = PlatformDefaultDevMode(office);
  DEVMODEA custom = dm;
  custom.dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
  custom.dmPaperSize = 0;
  custom.dmPaperWidth = 1200;
  custom.dmPaperLength = 1800;
  custom.dmScale = 50;
  custom.dmOrientation = DMORIENT_LANDSCAPE;
  DEVMODEA extra = dm;
  extra.dmDriverExtra = 24;
  WriteFuzzSeeds(*argc, *argv, {Seed(dm, 0, "Office"), Seed(custom, 0, "PDF"), Seed(extra, 24, "Office"), Seed(dm, 0, "dummy")});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const size_t modeSize = std::min<size_t>(data[0] | (data[1] << 8), size - 2);
  HGLOBAL mode = Block(data + 2, modeSize);
  HGLOBAL names = Block(data + 2 + modeSize, size - 2 - modeSize);

  if (HDC dc = PlatformCreatePrinterDC(names, mode)) {
    const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    Check(dpi >= 1 && dpi <= kMaxPrintResolution);
    Check(GetDeviceCaps(dc, HORZRES) > 0 && GetDeviceCaps(dc, VERTRES) > 0);
    Check(GetDeviceCaps(dc, PHYSICALWIDTH) >= GetDeviceCaps(dc, HORZRES));
    DOCINFOA info{sizeof(DOCINFOA), "Fuzz", nullptr, nullptr, 0};
    if (StartDoc(dc, &info) > 0) {
      StartPage(dc);
      MoveToEx(dc, 0, 0, nullptr);
      LineTo(dc, 100, 100);
      EndPage(dc);
      EndDoc(dc);
      // Settings from a file never name a file to print into.
      for (const PlatformPrintJob& job : PlatformPrintJobs()) Check(job.output.IsEmpty());
      PlatformClearPrintJobs();
    }
    DeleteDC(dc);
  }

  PAGESETUPDLGA psd{};
  psd.lStructSize = sizeof psd;
  psd.Flags = PSD_DISABLEMARGINS | PSD_DISABLEPAGEPAINTING;
  psd.hDevMode = PlatformCopyGlobal(mode);
  psd.hDevNames = PlatformCopyGlobal(names);
  if (PageSetupDlg(&psd)) {
    Check(PlatformReadDevMode(psd.hDevMode, nullptr));
    Check(PlatformReadDevNames(psd.hDevNames, nullptr));
  }
  if (psd.hDevMode) GlobalFree(psd.hDevMode);
  if (psd.hDevNames) GlobalFree(psd.hDevNames);
  GlobalFree(mode);
  GlobalFree(names);
  PlatformPumpUntilIdle();
  return 0;
}
