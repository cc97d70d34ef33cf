/*
 * Keeps the name in a save dialog in step with the chosen filter. A filter change rewrites the
 * name field at once, while OK completes a name without a dot and then asks about replacing a file
 * under the completed name.
 */
#include "document/FileDialogEx.h"

#include <string>

#include "platform/afx/AfxMessageBox.h"
#include "platform/files/File.h"
#include "platform/win/MessageBox.h"
#include "resources/AppIds.h"

IMPLEMENT_DYNAMIC(CFileDialogEx, CFileDialog)

CFileDialogEx::CFileDialogEx(BOOL openFileDialog, LPCTSTR defaultExt, LPCTSTR fileName, DWORD flags, LPCTSTR filter,
                             CWnd* parent)
    // The classic dialog: its name field is the one the filter changes.
    : CFileDialog(openFileDialog, defaultExt, fileName, flags, filter, parent, 0, FALSE) {}

CString CFileDialogEx::GetFilterExtension(int index) const {
  // Pairs of name and pattern, each part ended by a zero.
  const char* p = m_filter.c_str();
  const char* end = p + m_filter.size();
  // Counts pairs from 1, as nFilterIndex does; an empty name ends the list.
  for (int pair = 1; p < end && *p; ++pair) {
    p += std::char_traits<char>::length(p) + 1;  // the name
    if (p >= end) break;
    const char* pattern = p;
    p += std::char_traits<char>::length(p) + 1;
    // Drops just the first character, so "*.v55" gives ".v55".
    if (pair == index) return *pattern ? CString(pattern + 1) : CString();
  }
  return CString();
}

void CFileDialogEx::ApplyFilterExtension() {
  const CString name = GetFileTitle() + GetFilterExtension(static_cast<int>(m_ofn.nFilterIndex));
  SetControlText(edt1, name);
}

void CFileDialogEx::OnTypeChange() {
  if (!m_bOpenFileDialog) ApplyFilterExtension();
}

BOOL CFileDialogEx::OnFileNameOK() {
  if (m_bOpenFileDialog) return CFileDialog::OnFileNameOK();
  // FALSE accepts the name and TRUE keeps the dialog open. A dot anywhere in the name counts as an
  // extension.
  if (GetFileName().Find('.') >= 0) return FALSE;
  ApplyFilterExtension();
  if (!(m_ofn.Flags & OFN_OVERWRITEPROMPT)) return FALSE;
  CFileStatus status;
  const CString path = GetPathName();
  // No status means no such file, so there is nothing to replace.
  if (!CFile::GetStatus(path, status)) return FALSE;
  CString format, prompt;
  format.LoadString(IDS_REPLACE_FILE);
  prompt.Format(format, static_cast<LPCTSTR>(path));
  return AfxMessageBox(prompt, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES ? FALSE : TRUE;
}
