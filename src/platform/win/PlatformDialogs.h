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
