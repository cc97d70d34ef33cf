#pragma once
// Printing tests: fake printers in place of the system's, the jobs kept, and PDF files read
// back through poppler's tools (pdfinfo, pdftotext, pdftoppm).

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

#include "platform/print/PrintApi.h"
#include "platform/print/Printers.h"

// Letter, 600 dots per inch, a quarter inch the sheet round it cannot print on.
inline PlatformPrinter FakeLetterPrinter(const char* name = "Office") {
  PlatformPrinter p;
  p.name = name;
  p.port = "CUPS:";
  p.papers = {{DMPAPER_LETTER, "", 0, 0}, {DMPAPER_A4, "", 0, 0}, {DMPAPER_A3, "", 0, 0}, {DMPAPER_LEGAL, "", 0, 0}};
  p.defaultPaper = DMPAPER_LETTER;
  p.resolution = 600;
  p.resolutions = {300, 600};
  p.marginLeft = p.marginTop = p.marginRight = p.marginBottom = 6.35;
  p.sources = {{DMBIN_AUTO, "Automatically Select"}, {DMBIN_MANUAL, "Manual Feed"}};
  return p;
}

// The PDF printer on A4.
inline PlatformPrinter FakePdfPrinter() {
  PlatformPrinter p = PlatformPdfPrinter();
  p.defaultPaper = DMPAPER_A4;
  return p;
}

class PrintTestScope {
 public:
  explicit PrintTestScope(std::vector<PlatformPrinter> printers) {
    PlatformSetPrinters(std::move(printers));
    PlatformClearPrintJobs();
    PlatformKeepPrintJobs(true);
  }
  ~PrintTestScope() {
    PlatformKeepPrintJobs(false);
    PlatformClearPrintJobs();
    PlatformUseSystemPrinters();
  }
  PrintTestScope(const PrintTestScope&) = delete;
  PrintTestScope& operator=(const PrintTestScope&) = delete;
  QString File(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
  QString Folder() const { return m_dir.path(); }

 private:
  QTemporaryDir m_dir;
};

// The output of a poppler tool; fails the test when the tool cannot run.
inline QByteArray RunPoppler(const QString& tool, const QStringList& args) {
  if (QStandardPaths::findExecutable(tool).isEmpty()) {
    ADD_FAILURE() << tool.toStdString() << " is missing (scripts/setup installs poppler-utils)";
    return {};
  }
  QProcess p;
  p.start(tool, args);
  if (!p.waitForFinished(60000) || p.exitCode() != 0) {
    ADD_FAILURE() << tool.toStdString() << " failed: " << p.readAllStandardError().toStdString();
    return {};
  }
  return p.readAllStandardOutput();
}

// pdfinfo's pages and page size in points ("Page size: 595.276 x 841.89 pts").
struct PdfInfo {
  int pages = 0;
  double width = 0, height = 0;
};
inline PdfInfo ReadPdfInfo(const QString& file) {
  PdfInfo info;
  for (const QByteArray& line : RunPoppler("pdfinfo", {file}).split('\n')) {
    if (line.startsWith("Pages:")) info.pages = line.mid(6).trimmed().toInt();
    if (line.startsWith("Page size:")) {
      const QList<QByteArray> parts = line.mid(10).trimmed().split(' ');
      if (parts.size() >= 3) {
        info.width = parts[0].toDouble();
        info.height = parts[2].toDouble();
      }
    }
  }
  return info;
}

// Page `page` (from 1) rendered at `dpi`.
inline QImage RenderPdfPage(const QString& file, int page, int dpi) {
  QTemporaryDir dir;
  const QString base = dir.filePath("page");
  RunPoppler("pdftoppm", {"-r", QString::number(dpi), "-f", QString::number(page), "-l", QString::number(page),
                          "-singlefile", "-png", file, base});
  return QImage(base + ".png");
}
