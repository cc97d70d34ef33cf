// The recent-file list.

#include "platform/afx/RecentFileList.h"

#include <algorithm>

#include "platform/afx/CmdTarget.h"
#include "platform/afx/Document.h"
#include "platform/afx/Menu.h"
#include "platform/afx/WinApp.h"
#include "platform/text/MultiByte.h"

CRecentFileList::CRecentFileList(UINT start, LPCTSTR section, LPCTSTR entryFormat, int size, int maxDisplayLength)
    : m_nStart(start),
      m_strSectionName(section),
      m_strEntryFormat(entryFormat),
      m_nSize(std::clamp(size, 0, 16)),
      m_nMaxDisplayLength(maxDisplayLength),
      m_names(static_cast<size_t>(m_nSize)) {}

void CRecentFileList::Add(LPCTSTR path) {
  if (m_nSize == 0 || !path || !*path) return;
  CString full = AfxFullPath(path);
  // Paths name files exactly on Linux: no case folding.
  auto it = std::find(m_names.begin(), m_names.end(), full);
  if (it == m_names.end()) it = m_names.end() - 1;
  std::rotate(m_names.begin(), it, it + 1);
  m_names.front() = full;
  WriteList();
}

void CRecentFileList::Remove(int index) {
  if (index < 0 || index >= m_nSize) return;
  m_names.erase(m_names.begin() + index);
  m_names.emplace_back();
  WriteList();
}

namespace {

// The longest start of the text within `bytes` bytes that ends between two characters (at
// least its first character), so that a double-byte character is never cut in half.
CString LeadingCharacters(const CString& text, int bytes) {
  const auto* start = reinterpret_cast<const unsigned char*>(text.GetString());
  const unsigned char* end = start;
  while (*end) {
    const unsigned char* next = _mbsinc(end);
    if (next - start > bytes && end != start) break;
    end = next;
  }
  return text.Left(static_cast<int>(end - start));
}

}  // namespace

BOOL CRecentFileList::GetDisplayName(CString& name, int index, LPCTSTR currentFolder, int currentFolderLength,
                                     BOOL atLeastName) const {
  if (index < 0 || index >= m_nSize || m_names[static_cast<size_t>(index)].IsEmpty()) return FALSE;
  const CString& path = m_names[static_cast<size_t>(index)];
  CString folder = currentFolder ? CString(currentFolder).Left(currentFolderLength) : CString();
  int slash = path.ReverseFind('/');
  if (!folder.IsEmpty() && slash >= 0 && path.Left(slash) == folder) {
    name = path.Mid(slash + 1);
    return TRUE;
  }
  name = path;
  if (m_nMaxDisplayLength > 0 && name.GetLength() > m_nMaxDisplayLength) {
    // Too long: the start of the path, "...", and as much of its end as fits.
    CString file = path.Mid(slash + 1);
    if (atLeastName && file.GetLength() + 4 >= m_nMaxDisplayLength) {
      name = file;
    } else {
      int keep = m_nMaxDisplayLength - 3 - file.GetLength() - 1;
      name = LeadingCharacters(path, std::max(keep, 1)) + ".../" + file;
    }
  }
  return TRUE;
}

void CRecentFileList::UpdateMenu(CCmdUI* cmdUI) {
  CMenu* menu = cmdUI->m_pMenu;
  if (!menu) return;
  if (m_strOriginal.IsEmpty()) menu->GetMenuString(cmdUI->m_nID, m_strOriginal, MF_BYCOMMAND);
  // Take out the entries shown before.
  for (int i = 1; i < m_nSize; ++i) menu->DeleteMenu(cmdUI->m_nID + static_cast<UINT>(i), MF_BYCOMMAND);
  if (m_names.empty() || m_names.front().IsEmpty()) {
    if (!m_strOriginal.IsEmpty()) cmdUI->SetText(m_strOriginal);
    cmdUI->Enable(FALSE);
    return;
  }
  menu->DeleteMenu(cmdUI->m_nID, MF_BYCOMMAND);
  UINT position = cmdUI->m_nIndex;
  for (int i = 0; i < m_nSize; ++i) {
    CString display;
    if (!GetDisplayName(display, i, nullptr, 0)) break;
    display.Replace("&", "&&");
    CString text;
    text.Format("&%d %s", (i + 1) % 10, display.GetString());
    menu->InsertMenu(position++, MF_STRING | MF_BYPOSITION, cmdUI->m_nID + static_cast<UINT>(i), text);
  }
  // The routing walks on past the entries just inserted.
  cmdUI->m_nIndex = position - 1;
  cmdUI->m_nIndexMax = menu->GetMenuItemCount();
  cmdUI->m_bEnableChanged = TRUE;
}

void CRecentFileList::ReadList() {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  for (int i = 0; i < m_nSize; ++i) {
    CString entry;
    entry.Format(m_strEntryFormat.GetString(), i + 1);
    m_names[static_cast<size_t>(i)] = app->GetProfileString(m_strSectionName, entry, "");
  }
}

void CRecentFileList::WriteList() {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  for (int i = 0; i < m_nSize; ++i) {
    CString entry;
    entry.Format(m_strEntryFormat.GetString(), i + 1);
    const CString& name = m_names[static_cast<size_t>(i)];
    app->WriteProfileString(m_strSectionName, entry, name.IsEmpty() ? nullptr : name.GetString());
  }
}
