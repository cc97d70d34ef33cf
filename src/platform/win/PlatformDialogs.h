#pragma once
// The file and folder dialogs as a test drives them without a screen. The modal responder
// gets one with the request (kind "file" or "folder", object = PlatformFileDialog*): what it
// does here is what the user does in the dialog; its answer IDOK presses OK (which checks
// the name and may keep the dialog open), IDCANCEL cancels. Paths are in the program code
// page.

#include <vector>

#include "platform/base/String.h"

class PlatformFileDialog {
 public:
  virtual ~PlatformFileDialog() = default;
  virtual bool FolderMode() const = 0;
  virtual CString Title() const = 0;
  // The folder shown, and going to another one.
  virtual CString Folder() const = 0;
  virtual void SetFolder(const CString& path) = 0;
  // The name field, and typing into it.
  virtual CString FileName() const = 0;
  virtual void SetFileName(const CString& text) = 0;
  // The label of the name field.
  virtual CString NameLabel() const = 0;
  // The filters' names, the one chosen (from 1) and choosing another.
  virtual std::vector<CString> Filters() const = 0;
  virtual int FilterIndex() const = 0;
  virtual void SelectFilter(int index) = 0;
  // The names the folder shows through the filter.
  virtual std::vector<CString> Entries() const = 0;
  // Selecting an entry of the folder (a folder picker's selection).
  virtual void SelectEntry(const CString& name) = 0;
};

// The print dialog as a test drives it without a screen (kind "print"): choosing a printer,
// the pages, the copies and a file; IDOK prints, IDCANCEL cancels.
class PlatformPrintDialog {
 public:
  virtual ~PlatformPrintDialog() = default;
  virtual std::vector<CString> Printers() const = 0;
  virtual CString Printer() const = 0;
  virtual bool SelectPrinter(const CString& name) = 0;
  // PD_ALLPAGES, PD_PAGENUMS or PD_SELECTION, and the pages asked for.
  virtual DWORD Range() const = 0;
  virtual void SetRange(DWORD range, int fromPage = 0, int toPage = 0) = 0;
  virtual int FromPage() const = 0;
  virtual int ToPage() const = 0;
  virtual int Copies() const = 0;
  virtual void SetCopies(int copies) = 0;
  virtual bool Collate() const = 0;
  virtual void SetCollate(bool collate) = 0;
  virtual bool PrintToFile() const = 0;
  virtual void SetPrintToFile(bool toFile) = 0;
  // The file printed into (the PDF printer's, or with print to file).
  virtual CString FileName() const = 0;
  virtual void SetFileName(const CString& name) = 0;
};
