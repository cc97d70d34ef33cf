#pragma once
// The About box: the version, what the active drawing or symbol library holds, the free
// memory, and a button to the program's home page. Its texts are made when it is built.

#include "platform/afx/Dialog.h"

class CDocument;

class CAboutDlg : public CDialog {
 public:
  // From the document of the main window's active view and the free physical memory.
  CAboutDlg();
  CAboutDlg(CDocument* activeDocument, unsigned long long freeBytes, CWnd* parent = nullptr);

  // "9999K bytes free" below 10,240,000 bytes, else in whole megabytes ("9M bytes free").
  static CString FreeMemoryText(unsigned long long bytes);

  CString m_strVersion;
  CString m_strObjects;     // shapes of the active layer, group members counted
  CString m_strSelectable;  // top-level shapes of the active layer
  CString m_strMemory;
  CString m_strSpare;  // stays empty

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  afx_msg void OnHomePage();
  DECLARE_MESSAGE_MAP()

 private:
  void Fill(CDocument* activeDocument, unsigned long long freeBytes);
};
