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
#include <QtEndian>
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

// The drawing operations of a printed PDF page: the largest of the file's compressed streams
// that sets the page's matrix and saves and restores the graphics state (fonts do neither).
inline QByteArray PdfPageContent(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = f.readAll();
  QByteArray largest;
  for (qsizetype at = bytes.indexOf("stream\n"); at >= 0; at = bytes.indexOf("stream\n", at + 1)) {
    if (at >= 3 && bytes.mid(at - 3, 3) == "end") continue;
    const qsizetype start = at + 7, end = bytes.indexOf("endstream", start);
    if (end < 0) break;
    if (static_cast<unsigned char>(bytes.at(start)) != 0x78) continue;  // not deflated
    // qUncompress takes a zlib stream after its length, four bytes big-endian.
    QByteArray packed(4, '\0');
    qToBigEndian<quint32>(64u << 20, packed.data());
    packed += bytes.mid(start, end - start);
    const QByteArray inflated = qUncompress(packed);
    const bool drawing = inflated.contains(" cm\n") && inflated.contains("q\n") && inflated.contains("Q\n");
    if (drawing && inflated.size() > largest.size()) largest = inflated;
  }
  return largest;
}
