// The file dialogs (GetOpenFileName, GetSaveFileName) and the folder picker
// (SHBrowseForFolderW) over Qt's own file dialog. A window of the window table stands for
// the dialog (the CDM_ messages, the hook's child dialog, the picker's controls), and the
// name is checked here when OK is pressed: default extension, existing files and paths,
// the overwrite question, the hook's CDN_FILEOK and the picker's validation.

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSortFilterProxyModel>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/base/Resource.h"
#include "platform/sys/KnownFolder.h"
#include "platform/text/FileNames.h"
#include "platform/win/CommonDialogs.h"
#include "platform/win/CommonDialogsInternal.h"
#include "platform/win/ControlBase.h"
#include "platform/win/DialogInternal.h"
#include "platform/win/MessageBox.h"
#include "platform/win/PlatformDialogs.h"
#include "platform/win/PlatformUi.h"
#include "platform/win/UiState.h"
#include "resources/PlatformIds.h"

struct ITEMIDLIST {
  WCHAR path[1];  // zero-terminated, as long as the allocation
};

namespace ui {

namespace {

inline constexpr const char* kStandInClass = "VellaraFileDialog";

QString ToQ(const char* bytes) {
  QString q;
  AssignText(&q, bytes);
  return q;
}
// A null string becomes an empty one; otherwise the text is read up to its terminator.
QString ToQ(LPCWSTR wide) {
  if (!wide) return QString();
  return QString::fromUtf16(wide);
}
// A name of the file system, in the program's form (lossless whatever the code page).
CString NameText(const QString& path) {
  const QByteArray bytes = QFile::encodeName(path);
  return ProgramFileName(bytes.constData(), static_cast<size_t>(bytes.size()));
}
// The way back from NameText: the program's form is turned into the file system's bytes first, and
// only those are decoded by Qt.
QString NameOf(const char* programName) { return QFile::decodeName(QByteArray::fromStdString(FileSystemName(programName))); }

// A string that is not found gives an empty text instead of a null pointer. Without an argument a
// "%1" in the string is replaced by nothing.
CString Text(UINT id, const QString& arg = QString()) {
  const char* s = AfxFindString(id);
  CString text(s ? s : "");
  text.Replace("%1", NameText(arg));
  return text;
}

// The caller owns the item and frees it with ILFree. The path is cleaned first, so "/home/u/../v/"
// is stored as "/home/v"; an empty path gives a null item.
PIDLIST_ABSOLUTE ItemOf(const QString& path) {
  std::u16string wide = QDir::toNativeSeparators(QDir::cleanPath(path)).toStdU16String();
  return ILCreateFromPathW(reinterpret_cast<LPCWSTR>(wide.c_str()));
}
QString PathOf(PCIDLIST_ABSOLUTE item) { return item ? QString::fromUtf16(item->path) : QString(); }

// One entry of the file type list. The patterns are kept apart from Qt's form because Entries
// matches file names against them itself.
struct Filter {
  QString name;
  QStringList patterns;
  QString qt;  // the form Qt's dialog takes
};

class FileDialogSession;

// Sends Qt's OK and Cancel to the session, which decides whether the dialog may close. The two
// overrides are defined below the session because they need its complete type.
class QtFileDialog : public QFileDialog {
 public:
  explicit QtFileDialog(QWidget* parent) : QFileDialog(parent) {}
  FileDialogSession* session = nullptr;
  void accept() override;
  void reject() override;
};

// Qt's dialog enables OK only for a folder that exists; the picker's name field takes any name
// (its validation decides), so OK stays as the picker's owner left it (BFFM_ENABLEOK).
class KeepOkEnabled : public QObject {
 public:
  using QObject::QObject;
  // What the button is held to. It has to be changed before the button itself, or the event filter
  // puts the old state back.
  bool allowed = true;

 protected:
  // Calling setEnabled here raises another EnabledChange, but by then the state equals `allowed`,
  // so it goes no deeper. The result is false so that the button still handles the event itself.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::EnabledChange)
      if (auto* button = qobject_cast<QAbstractButton*>(watched); button && button->isEnabled() != allowed)
        button->setEnabled(allowed);
    return false;
  }
};

// The filter a folder filter installs through the picker's site, applied to Qt's listing.
class FolderFilterProxy : public QSortFilterProxyModel {
 public:
  // Not counted here: the session's m_filter holds the reference.
  IFolderFilter* filter = nullptr;

 protected:
  // Only folders are put to the filter. Files pass, and so does everything while no filter is set
  // or the source is not a file system model.
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    auto* model = qobject_cast<QFileSystemModel*>(sourceModel());
    if (!filter || !model) return true;
    QModelIndex index = model->index(row, 0, parent);
    if (!model->isDir(index)) return true;
    return Accepts(filter, model->filePath(index));
  }

 public:
  // Just S_OK shows the folder; S_FALSE and errors hide it. Both items are absolute and are freed
  // right after the call, so a filter has to copy what it wants to keep. Entries uses this test
  // too, so its list follows the same filter as Qt's.
  static bool Accepts(IFolderFilter* filter, const QString& path) {
    PIDLIST_ABSOLUTE folder = ItemOf(QFileInfo(path).absolutePath());
    PIDLIST_ABSOLUTE item = ItemOf(path);
    HRESULT shown = filter->ShouldShow(nullptr, folder, item);
    ILFree(folder);
    ILFree(item);
    return shown == S_OK;
  }
};

class FileDialogSession : public PlatformFileDialog, public IFolderFilterSite {
 public:
  // ---- the two kinds -----------------------------------------------------------------
  FileDialogSession(OPENFILENAMEA* ofn, bool save) : m_ofn(ofn), m_save(save) {}
  explicit FileDialogSession(BROWSEINFOW* info) : m_browse(info), m_folderMode(true) {}
  ~FileDialogSession() override {
    if (m_filter) m_filter->Release();
    if (IsWindow(m_standIn)) DestroyWindow(m_standIn);
    delete m_qt.data();
  }

  // Builds everything but does not show it yet. When it gives false the caller skips Run, and the
  // destructor clears away whatever was made so far.
  bool Open() {
    // Transient for the owner's window: the desktop keeps it above, and places it there.
    m_qt = new QtFileDialog(PresentingWidget(OwnerWindow()));
    m_qt->session = this;
    // The session looks up Qt's own child widgets by object name (fileNameEdit, fileTypeCombo,
    // fileNameLabel); a native dialog would not have them.
    m_qt->setOption(QFileDialog::DontUseNativeDialog, true);
    // PressOK asks about overwriting itself, so without this the user could be asked twice.
    m_qt->setOption(QFileDialog::DontConfirmOverwrite, true);
    m_qt->setOption(QFileDialog::HideNameFilterDetails, true);
    // Null when Qt's dialog has no such field. NameField then reads as empty and SetName falls
    // back to selectFile.
    m_name = m_qt->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (m_folderMode) return OpenFolderPicker();
    return OpenFileDialog();
  }

  bool OpenFileDialog() {
    DWORD flags = m_ofn->Flags;
    m_qt->setAcceptMode(m_save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // ExistingFile is used just for opening with OFN_FILEMUSTEXIST. In the other cases a name that
    // does not exist yet has to be possible.
    m_qt->setFileMode(m_save || !(flags & OFN_FILEMUSTEXIST) ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (flags & OFN_FORCESHOWHIDDEN) m_qt->setFilter(m_qt->filter() | QDir::Hidden);
    // The filters: pairs of a name and its patterns.
    for (const char* p = m_ofn->lpstrFilter; p && *p;) {
      Filter f;
      f.name = ToQ(p);
      p += std::strlen(p) + 1;
      if (!*p) break;
      // "*.*" is every file, with or without a dot.
      for (const QString& pattern : ToQ(p).split(u';', Qt::SkipEmptyParts))
        f.patterns << (pattern.trimmed() == QStringLiteral("*.*") ? QStringLiteral("*") : pattern.trimmed());
      p += std::strlen(p) + 1;
      f.qt = f.name + QStringLiteral(" (") + f.patterns.join(u' ') + QStringLiteral(")");
      m_filters.push_back(f);
    }
    // Keeps m_filters from being empty, which the clamp below and the lookups by m_filterIndex - 1
    // depend on.
    if (m_filters.empty()) m_filters.push_back(Filter{QString(), {QStringLiteral("*")}, QStringLiteral("(*)")});
    QStringList names;
    for (const Filter& f : m_filters) names << f.qt;
    m_qt->setNameFilters(names);
    // The caller counts filters from 1. With three filters, 0 becomes 1 and 7 becomes 3.
    m_filterIndex = std::clamp<int>(static_cast<int>(m_ofn->nFilterIndex), 1, static_cast<int>(m_filters.size()));
    m_qt->selectNameFilter(m_filters[static_cast<size_t>(m_filterIndex - 1)].qt);
    // The row chosen is the filter: the text shown is only the filter's name, which two
    // filters may share.
    if (auto* types = m_qt->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
      QObject::connect(types, &QComboBox::activated, [this](int row) { FilterChanged(row + 1); });
    QObject::connect(m_qt, &QFileDialog::directoryEntered, [this](const QString& path) {
      m_folder = QDir(path).absolutePath();
      Notify(CDN_FOLDERCHANGE);
    });
    m_defExt = ToQ(m_ofn->lpstrDefExt);
    // The folder: the initial one, else the one of the name given, else the current one.
    QString initial = NameOf(m_ofn->lpstrFile);
    QString folder = NameOf(m_ofn->lpstrInitialDir);
    QFileInfo given(initial);
    // A relative name says nothing about the folder, so only an absolute one is used. With
    // "/home/u/a.txt" and no initial folder, the dialog opens in "/home/u" and the name field
    // shows "a.txt".
    if (folder.isEmpty() && !initial.isEmpty() && given.isAbsolute()) folder = given.absolutePath();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::currentPath();
    m_qt->setDirectory(folder);
    m_folder = QDir(folder).absolutePath();
    if (!initial.isEmpty()) SetName(given.fileName());
    QString title = ToQ(m_ofn->lpstrTitle);
    if (title.isEmpty()) title = ToQ(AfxFindString(m_save ? 0xF001 : 0xF000));
    m_qt->setWindowTitle(title);
    if (!MakeStandIn(ProgramText(title))) return false;
    if ((flags & OFN_ENABLEHOOK) && m_ofn->lpfnHook) {
      // A hook without a template still needs a window to receive its messages, so it gets a child
      // dialog with no controls.
      static const DIALOG_RESOURCE empty{WS_CHILD | DS_CONTROL | DS_3DLOOK, 0, 0, 0, 0, 0, "", nullptr, 0, nullptr, 0};
      const DIALOG_RESOURCE* hookTemplate = &empty;
      if (flags & OFN_ENABLETEMPLATE) {
        hookTemplate = AfxFindDialog(m_ofn->lpTemplateName);
        if (!hookTemplate) {
          SetCommonDialogError(CDERR_FINDRESFAILURE);
          return false;
        }
      }
      // The template is copied because its style is changed next, and the found resource must stay
      // as it is for other uses.
      DIALOG_RESOURCE child = *hookTemplate;
      child.style = (child.style & ~(WS_POPUP | WS_CAPTION | WS_VISIBLE)) | WS_CHILD | DS_CONTROL;
      // While this call runs m_hook is still null, so Notify sends nothing to the hook until its
      // dialog is complete. The hook's initialization parameter is the caller's own structure.
      m_hook = CreateDialogWindow(m_ofn->hInstance, &child, m_standIn, HookProc, reinterpret_cast<LPARAM>(m_ofn), false);
      if (!m_hook) {
        SetCommonDialogError(CDERR_INITIALIZATION);
        return false;
      }
    }
    Notify(CDN_INITDONE);
    return IsWindow(m_standIn) != FALSE;
  }

  bool OpenFolderPicker() {
    m_qt->setFileMode(QFileDialog::Directory);
    m_qt->setOption(QFileDialog::ShowDirsOnly, true);
    // Without a root, or with one that is not a folder, the picker starts in the home folder.
    QString root = m_browse->pidlRoot ? PathOf(m_browse->pidlRoot) : QDir::homePath();
    if (!QFileInfo(root).isDir()) root = QDir::homePath();
    m_qt->setDirectory(root);
    m_folder = QDir(root).absolutePath();
    // The starting folder counts as selected, so pressing OK at once returns it.
    m_selection = m_folder;
    QString title = ToQ(AfxFindString(IDS_CD_BROWSE_FOLDER));
    m_qt->setWindowTitle(title);
    m_qt->setLabelText(QFileDialog::FileName, ToQ(AfxFindString(IDS_CD_FOLDER)));
    // Qt can report a file as current too; only folders become the selection.
    QObject::connect(m_qt, &QFileDialog::currentChanged, [this](const QString& path) {
      if (QFileInfo(path).isDir()) Selected(path);
    });
    QObject::connect(m_qt, &QFileDialog::directoryEntered, [this](const QString& path) {
      m_folder = path;
      Selected(path);
    });
    if (!MakeStandIn(ProgramText(title))) return false;
    // The controls the call back looks for, standing for the picker's.
    auto make = [&](const char* cls, const CString& text, int id) {
      return CreateWindowEx(0, cls, text, WS_CHILD, 0, 0, 10, 10, m_standIn,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    };
    m_statics[0] = make(WC_STATIC, ProgramText(ToQ(m_browse->lpszTitle)), 0x3742);
    m_statics[1] = make(WC_STATIC, "", 0x3743);
    m_statics[2] = make(WC_STATIC, Text(IDS_CD_FOLDER), 0x3748);
    make(WC_TREEVIEW, "", 0x3741);
    // Only with this flag is m_edit set, and PressFolderOK reads a typed name only when it is.
    if (m_browse->ulFlags & BIF_EDITBOX) {
      m_edit = make(WC_EDIT, "", 0x3744);
      if (QAbstractButton* ok = AcceptButton()) {
        m_okKeeper = new KeepOkEnabled(m_qt);
        ok->installEventFilter(m_okKeeper);
        ok->setEnabled(true);
      }
    }
    make(WC_BUTTON, "OK", IDOK);
    make(WC_BUTTON, "Cancel", IDCANCEL);
    // Gives the call back the chance to install a folder filter before it hears BFFM_INITIALIZED.
    // The cast goes through IFolderFilterSite so that the pointer passed is that interface's
    // IUnknown.
    Callback(BFFM_IUNKNOWN, reinterpret_cast<LPARAM>(static_cast<IUnknown*>(static_cast<IFolderFilterSite*>(this))));
    Callback(BFFM_INITIALIZED, 0);
    // Called directly because Selected ignores a folder that is already the selection, and the
    // starting folder would never be reported. A selection the call back made during
    // BFFM_INITIALIZED is reported once more here.
    SelectedNow();
    return IsWindow(m_standIn) != FALSE;
  }

  // Looks for the button by its role, since BFFM_SETOKTEXT and CDM_SETCONTROLTEXT can change its
  // text. Null when there is none.
  QAbstractButton* AcceptButton() const {
    if (auto* box = m_qt->findChild<QDialogButtonBox*>())
      for (QAbstractButton* b : box->buttons())
        if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) return b;
    return nullptr;
  }

  bool MakeStandIn(const CString& title) {
    GetDesktopWindow();
    // The window class is registered once and shared by later dialogs.
    static bool registered = false;
    if (!registered) {
      WNDCLASS wc{};
      wc.lpfnWndProc = StandInProc;
      wc.lpszClassName = kStandInClass;
      RegisterClass(&wc);
      registered = true;
    }
    HWND owner = OwnerWindow();
    // The session travels as the creation parameter and is attached to the window at WM_NCCREATE.
    // The window has no WS_VISIBLE: it receives messages and holds texts while Qt's dialog is what
    // the user sees.
    m_standIn = CreateWindowEx(WS_EX_DLGMODALFRAME, kStandInClass, title, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0,
                               600, 400, owner, nullptr, nullptr, this);
    if (!m_standIn) SetCommonDialogError(CDERR_INITIALIZATION);
    return m_standIn != nullptr;
  }

  // The caller may name a child window, but a modal dialog has to block the whole top-level
  // window, so its root is taken. Null means there is no owner.
  HWND OwnerWindow() const {
    HWND owner = m_folderMode ? m_browse->hwndOwner : m_ofn->hwndOwner;
    return owner ? GetAncestor(owner, GA_ROOT) : nullptr;
  }

  // ---- running -------------------------------------------------------------------------
  bool Run() {
    HWND owner = OwnerWindow();
    // An owner that was already disabled is left that way afterwards; re-enabling it would undo
    // somebody else's modal state.
    bool reenable = owner && IsWindowEnabled(owner);
    if (reenable) EnableWindow(owner, FALSE);
    PlatformModalRequest request{m_folderMode ? "folder" : "file", 0, m_standIn, static_cast<PlatformFileDialog*>(this)};
    if (!PlatformHasScreen()) {
      // An answer of IDOK goes through the same checks as a click, so it can be refused and leave
      // m_done false; any other answer cancels.
      bool answered = AnswerModalRequest(request, [this] { return !m_done; }, [this](INT_PTR answer) {
        if (answer == IDOK) PressOK();
        else Finish(false);
      });
      if (!answered && !m_done) {
        if (PlatformHasModalResponder())
          Stall("a file dialog runs only on the answers of its responder (PlatformFileDialog)");
        PlatformAnswerModal(request);  // stalls: no responder
      }
    } else {
      // QDialog::open returns at once, so the message loop below is what makes the call wait.
      m_qt->open();
      while (!m_done) {
        MSG msg;
        // GetMessage gives 0 for WM_QUIT. The message is posted again with its exit code so that
        // the program's outer loop sees it too, and the dialog ends as cancelled.
        if (!GetMessage(&msg, nullptr, 0, 0)) {
          PostQuitMessage(static_cast<int>(msg.wParam));
          Finish(false);
          break;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
      if (m_qt) m_qt->hide();
    }
    // The owner may have been destroyed while the loop ran.
    if (reenable && IsWindow(owner)) EnableWindow(owner, TRUE);
    return m_accepted;
  }

  // Ends the wait but closes nothing itself; Run returns m_accepted once its loop sees m_done.
  void Finish(bool accepted) {
    m_done = true;
    m_accepted = accepted;
    // Ended inside Qt's event handling (a click on Save): the loop below waits for a message.
    if (PlatformHasScreen()) PostMessage(nullptr, WM_NULL, 0, 0);
  }

  // The folder the user is in: Qt's dialog moves by double clicks, the path bar and its
  // buttons, and not every way of moving is announced.
  QString Here() const { return m_folderMode ? m_folder : QDir(m_qt->directory()).absolutePath(); }

  // Makes a typed name absolute without checking that it exists. In "/home/u" the input
  // "docs/../a.txt", with or without its quotes, becomes "/home/u/a.txt", and an empty name gives
  // the folder itself.
  QString Resolve(const QString& typed) const {
    QString name = typed;
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"')) name = name.mid(1, name.size() - 2);
    if (QFileInfo(name).isAbsolute()) return QDir::cleanPath(name);
    return QDir::cleanPath(Here() + u'/' + name);
  }

  QString NameField() const { return m_name ? m_name->text() : QString(); }
  void SetName(const QString& text) {
    if (m_name) m_name->setText(text);
    else m_qt->selectFile(text);
  }

  void Message(const CString& text, UINT type, int* answer = nullptr) {
    CString caption = ProgramText(m_qt->windowTitle());
    // The one yes/no question asked through here is the overwrite question, so that style selects
    // its caption.
    if (type & MB_YESNO) caption = Text(IDS_CD_CONFIRM_SAVE_AS);
    int result = MessageBox(m_standIn, text, caption, type);
    if (answer) *answer = result;
  }

  // OK in a file dialog: the name is checked; false keeps the dialog open.
  bool PressOK() {
    // True means the dialog should close, which includes the failure of StorePath; whether it was
    // accepted is in m_accepted.
    if (m_folderMode) return PressFolderOK();
    DWORD flags = m_ofn->Flags;
    QString typed = NameField().trimmed();
    if (typed.isEmpty()) return false;
    QString path = Resolve(typed);
    // A typed folder is a move, not an answer: the dialog goes there, clears the field and stays
    // open.
    if (QFileInfo(path).isDir()) {
      SetFolder(NameText(path));
      SetName(QString());
      return false;
    }
    QFileInfo info(path);
    // With the default extension "txt", "report" becomes "report.txt" while "report.v2" already
    // has a suffix and stays. When opening, an existing file "report" is taken as typed. "report."
    // asks for no extension, and its dot is cut off below.
    if (!m_defExt.isEmpty() && info.suffix().isEmpty() && !typed.endsWith(u'.')) {
      QString withExt = path + u'.' + m_defExt;
      if (m_save || !info.exists()) path = withExt;
    }
    if (typed.endsWith(u'.')) path.chop(1);
    // Read again because the path may have changed since the first look.
    info = QFileInfo(path);
    QString shown = QDir::toNativeSeparators(path);
    // Checked before the file so that a missing folder is reported as such, even when only
    // OFN_FILEMUSTEXIST is set.
    if ((flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !info.absoluteDir().exists()) {
      Message(Text(IDS_CD_PATH_NOT_FOUND, shown), MB_OK | MB_ICONWARNING);
      return false;
    }
    if (!m_save && (flags & OFN_FILEMUSTEXIST) && !info.exists()) {
      Message(Text(IDS_CD_FILE_NOT_FOUND, shown), MB_OK | MB_ICONWARNING);
      return false;
    }
    if (m_save && (flags & OFN_OVERWRITEPROMPT) && info.exists()) {
      // No is both the starting value and the default button, so only a clear Yes replaces the
      // file.
      int answer = IDNO;
      Message(Text(IDS_CD_REPLACE, info.fileName()), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2, &answer);
      if (answer != IDYES) return false;
    }
    // The path is stored before CDN_FILEOK so that the hook can read it from the caller's
    // structure. If it does not fit, the dialog closes unaccepted with the error code set.
    if (!StorePath(path)) {
      Finish(false);
      return true;
    }
    if (m_hook) {
      // Cleared first so that a value left by an earlier message is not taken for a refusal. The
      // hook can refuse through its return value or through DWLP_MSGRESULT; the dialog then stays
      // open.
      SetWindowLongPtr(m_hook, DWLP_MSGRESULT, 0);
      LRESULT refused = Notify(CDN_FILEOK);
      if (refused || (IsWindow(m_hook) && GetWindowLongPtr(m_hook, DWLP_MSGRESULT))) return false;
    }
    Finish(true);
    return true;
  }

  // Fills the caller's buffers and offsets, or leaves the path out entirely when the buffer is too
  // small.
  bool StorePath(const QString& path) {
    CString bytes = NameText(path);
    // Counts the terminator, which is copied along with the path.
    DWORD needed = static_cast<DWORD>(bytes.GetLength()) + 1;
    if (!m_ofn->lpstrFile || m_ofn->nMaxFile < needed) {
      SetCommonDialogError(FNERR_BUFFERTOOSMALL);
      // The caller learns the needed size from the first two bytes of the buffer, as a WORD
      // limited to 0xFFFF. The buffer then holds a number, not a string.
      if (m_ofn->lpstrFile && m_ofn->nMaxFile >= 2) {
        WORD size = static_cast<WORD>(std::min<DWORD>(needed, 0xFFFF));
        std::memcpy(m_ofn->lpstrFile, &size, sizeof size);
      }
      return false;
    }
    std::memcpy(m_ofn->lpstrFile, bytes.GetString(), needed);
    int slash = bytes.ReverseFind('/');
    CString name = bytes.Mid(slash + 1);
    int dot = name.ReverseFind('.');
    // For "/home/u/a.txt" the last slash is at 7, so the name starts at 8 and the extension at 10.
    // A name without a dot gets the length of the path, which points at the terminator.
    m_ofn->nFileOffset = static_cast<WORD>(slash + 1);
    m_ofn->nFileExtension = static_cast<WORD>(dot < 0 ? bytes.GetLength() : slash + 1 + dot + 1);
    if (m_ofn->lpstrFileTitle && m_ofn->nMaxFileTitle > 0) {
      // Cut to leave room for the terminator: with space for 4 bytes, "a.txt" becomes "a.t".
      DWORD n = std::min<DWORD>(static_cast<DWORD>(name.GetLength()), m_ofn->nMaxFileTitle - 1);
      std::memcpy(m_ofn->lpstrFileTitle, name.GetString(), n);
      m_ofn->lpstrFileTitle[n] = 0;
    }
    m_ofn->nFilterIndex = static_cast<DWORD>(m_filterIndex);
    return true;
  }

  // OK in the folder picker: a typed name that is no folder goes to the validation.
  bool PressFolderOK() {
    QString typed = m_edit ? NameField().trimmed() : QString();
    // The selection is the answer unless the typed name is a folder. Without BIF_VALIDATE a typed
    // name that is no folder is passed over and the selection is returned.
    QString result = m_selection;
    if (!typed.isEmpty()) {
      QString candidate = Resolve(typed);
      if (QFileInfo(candidate).isDir()) {
        result = candidate;
      } else if (m_browse->ulFlags & BIF_VALIDATE) {
        std::u16string wide = typed.toStdU16String();
        // The call back gets the text as typed, valid only during the call. A nonzero result keeps
        // the picker open; zero, also the result without a call back, closes it with the
        // selection.
        if (Callback(BFFM_VALIDATEFAILEDW, reinterpret_cast<LPARAM>(wide.c_str()))) return false;
      }
    }
    m_result = result;
    Finish(true);
    return true;
  }

  // ---- notifications ---------------------------------------------------------------------
  LRESULT Notify(UINT code) {
    // Without a hook the result is 0, which PressOK reads as no objection.
    if (!m_hook || !IsWindow(m_hook)) return 0;
    OFNOTIFYA notify{};
    notify.hdr.hwndFrom = m_standIn;
    notify.hdr.idFrom = 0;
    notify.hdr.code = code;
    notify.lpOFN = m_ofn;
    return SendMessage(m_hook, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
  }

  void FilterChanged(int index) {
    // Choosing the current filter again sends nothing. On a real change the caller's structure is
    // updated before the hook is told, so the hook finds the new index there.
    if (index == m_filterIndex) return;
    m_filterIndex = index;
    m_ofn->nFilterIndex = static_cast<DWORD>(index);
    Notify(CDN_TYPECHANGE);
  }

  int Callback(UINT message, LPARAM lParam) {
    if (!m_browse || !m_browse->lpfn) return 0;
    int result = m_browse->lpfn(m_standIn, message, lParam, m_browse->lParam);
    SyncMirrors();
    return result;
  }

  // What the call back changed on the picker's controls shows in Qt's dialog.
  void SyncMirrors() {
    // The call back may have destroyed the window.
    if (!IsWindow(m_standIn)) return;
    m_qt->setWindowTitle(ToQ(Find(m_standIn)->text.GetString()));
    if (IsWindow(m_statics[2])) m_qt->setLabelText(QFileDialog::FileName, ToQ(Find(m_statics[2])->text.GetString()));
  }

  void Selected(const QString& path) {
    QString clean = QDir(path).absolutePath();
    // Qt can report one folder through both of its signals; it is passed on once. This also ends
    // the circle when the call back answers BFFM_SELCHANGED by selecting the same folder again.
    if (clean == m_selection) return;
    m_selection = clean;
    SelectedNow();
  }
  void SelectedNow() {
    PIDLIST_ABSOLUTE item = ItemOf(m_selection);
    Callback(BFFM_SELCHANGED, reinterpret_cast<LPARAM>(item));
    // The item lives only for the call; a call back that wants to keep it has to copy it.
    ILFree(item);
  }

  // ---- the stand-in window ---------------------------------------------------------------
  static FileDialogSession* SessionOf(HWND hwnd) {
    Window* w = Find(hwnd);
    auto* holder = w ? dynamic_cast<Holder*>(w->extra.get()) : nullptr;
    return holder ? holder->session : nullptr;
  }

  static LRESULT StandInProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Attaches the session before normal processing goes on. Messages that arrive earlier find no
    // session and get the default treatment.
    if (message == WM_NCCREATE) {
      if (Window* w = Find(hwnd)) {
        auto holder = std::make_unique<Holder>();
        holder->session = static_cast<FileDialogSession*>(reinterpret_cast<CREATESTRUCT*>(lParam)->lpCreateParams);
        w->extra = std::move(holder);
      }
      return DefWindowProc(hwnd, message, wParam, lParam);
    }
    FileDialogSession* s = SessionOf(hwnd);
    if (!s) return DefWindowProc(hwnd, message, wParam, lParam);
    // wParam is the size of the buffer and lParam its address. The result is the full length with
    // the terminator even when nothing is copied, so a caller can ask for the size first.
    auto copyOut = [&](const QString& text) -> LRESULT {
      CString bytes = NameText(text);
      if (lParam && wParam > 0) CopyText(bytes, wParam, lParam);
      return bytes.GetLength() + 1;
    };
    if (s->m_folderMode) {
      switch (message) {
        case BFFM_SETSELECTIONW:
        case BFFM_SETSELECTIONA: {
          // A nonzero wParam means lParam is a path, wide or not depending on the message; zero
          // means it is an item list. A path that is not a folder is ignored.
          QString path = wParam ? (message == BFFM_SETSELECTIONW ? ToQ(reinterpret_cast<LPCWSTR>(lParam))
                                                                 : ToQ(reinterpret_cast<const char*>(lParam)))
                                : PathOf(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam));
          if (QFileInfo(path).isDir()) s->SetFolder(NameText(path));
          return 0;
        }
        case BFFM_ENABLEOK:
          // Set before the button, because KeepOkEnabled would otherwise undo the change at once.
          if (s->m_okKeeper) s->m_okKeeper->allowed = lParam != 0;
          if (QAbstractButton* ok = s->AcceptButton()) ok->setEnabled(lParam != 0);
          return 0;
        case BFFM_SETOKTEXT: s->m_qt->setLabelText(QFileDialog::Accept, ToQ(reinterpret_cast<LPCWSTR>(lParam))); return 0;
        case BFFM_SETSTATUSTEXTW:
          if (IsWindow(s->m_statics[1])) SetWindowText(s->m_statics[1], ProgramText(ToQ(reinterpret_cast<LPCWSTR>(lParam))));
          return 0;
        case BFFM_SETSTATUSTEXTA:
          if (IsWindow(s->m_statics[1])) SetWindowText(s->m_statics[1], reinterpret_cast<const char*>(lParam));
          return 0;
        default:
          // The file dialog's messages share these numbers: a picker has none of them.
          if (message >= CDM_FIRST && message <= CDM_FIRST + 10) return 0;
          break;
      }
    }
    switch (message) {
      case CDM_GETSPEC: return copyOut(s->NameField());
      case CDM_GETFILEPATH: return copyOut(s->Resolve(s->NameField()));
      case CDM_GETFOLDERPATH: return copyOut(s->Here());
      case CDM_SETCONTROLTEXT: {
        QString text = ToQ(reinterpret_cast<const char*>(lParam));
        switch (static_cast<int>(wParam)) {
          case edt1: s->SetName(text); break;
          case stc3: s->m_qt->setLabelText(QFileDialog::FileName, text); break;
          case IDOK: s->m_qt->setLabelText(QFileDialog::Accept, text); break;
          case IDCANCEL: s->m_qt->setLabelText(QFileDialog::Reject, text); break;
          default: s->m_qt->setLabelText(QFileDialog::FileType, text); break;
        }
        return 0;
      }
      case CDM_HIDECONTROL:
        if (static_cast<int>(wParam) == edt1 && s->m_name) s->m_name->hide();
        return 0;
      // Takes effect at the next press of OK; the name already in the field is not touched.
      case CDM_SETDEFEXT: s->m_defExt = ToQ(reinterpret_cast<const char*>(lParam)); return 0;
      case WM_SETTEXT: {
        LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
        s->m_qt->setWindowTitle(ToQ(reinterpret_cast<const char*>(lParam)));
        return r;
      }
      // Not passed on, since the default handling would destroy the window. The session does that
      // when it ends.
      case WM_CLOSE: s->Finish(false); return 0;
      default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
  }

  static INT_PTR HookProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The session is found through the parent because the hook's first messages arrive while
    // m_hook is still null.
    FileDialogSession* s = SessionOf(GetParent(hwnd));
    if (!s || !s->m_ofn->lpfnHook) return FALSE;
    return static_cast<INT_PTR>(s->m_ofn->lpfnHook(hwnd, message, wParam, lParam));
  }

  struct Holder : WindowExtra {
    FileDialogSession* session = nullptr;
  };

  // ---- PlatformFileDialog ------------------------------------------------------------
  bool FolderMode() const override { return m_folderMode; }
  CString Title() const override { return ProgramText(m_qt->windowTitle()); }
  CString Folder() const override { return NameText(Here()); }
  void SetFolder(const CString& path) override {
    QString q = NameOf(path.GetString());
    // Anything that is not an existing folder is ignored. The picker reports the move as a new
    // selection, the file dialog as CDN_FOLDERCHANGE.
    if (!QFileInfo(q).isDir()) return;
    m_folder = QDir(q).absolutePath();
    m_qt->setDirectory(m_folder);
    if (m_folderMode) Selected(m_folder);
    else Notify(CDN_FOLDERCHANGE);
  }
  CString FileName() const override { return NameText(NameField()); }
  void SetFileName(const CString& text) override { SetName(NameOf(text.GetString())); }
  CString NameLabel() const override {
    auto* label = m_qt->findChild<QLabel*>(QStringLiteral("fileNameLabel"));
    return label ? ProgramText(label->text()) : CString();
  }
  std::vector<CString> Filters() const override {
    std::vector<CString> names;
    for (const Filter& f : m_filters) names.push_back(ProgramText(f.name));
    return names;
  }
  int FilterIndex() const override { return m_filterIndex; }
  void SelectFilter(int index) override {
    if (index < 1 || index > static_cast<int>(m_filters.size())) return;
    m_qt->selectNameFilter(m_filters[static_cast<size_t>(index - 1)].qt);
    // Qt's activated signal comes only from the user's choice, so the change is recorded and
    // reported here.
    FilterChanged(index);
  }
  // Reads the folder from disk instead of asking Qt's view. With the filter *.txt it lists the
  // folder "docs" and "a.txt" but not "b.png": patterns apply to files, the folder filter to
  // folders.
  std::vector<CString> Entries() const override {
    std::vector<CString> out;
    QDir dir(Here());
    QDir::Filters what = QDir::Dirs | QDir::NoDotAndDotDot;
    if (!m_folderMode) what |= QDir::Files;
    QStringList patterns;
    if (!m_folderMode && m_filterIndex >= 1) patterns = m_filters[static_cast<size_t>(m_filterIndex - 1)].patterns;
    for (const QFileInfo& info : dir.entryInfoList(what, QDir::Name | QDir::DirsFirst)) {
      if (info.isDir()) {
        if (m_filter && !FolderFilterProxy::Accepts(m_filter, info.absoluteFilePath())) continue;
      } else if (!QDir::match(patterns, info.fileName())) {
        continue;
      }
      out.push_back(NameText(info.fileName()));
    }
    return out;
  }
  // Only selects, as a single click would; OK still has to be pressed. The picker ignores a name
  // that is not a folder.
  void SelectEntry(const CString& name) override {
    QString path = Resolve(NameOf(name.GetString()));
    if (m_folderMode) {
      if (QFileInfo(path).isDir()) Selected(path);
    } else {
      SetName(QFileInfo(path).fileName());
    }
  }

  // ---- the folder filter site ---------------------------------------------------------
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER_;
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IFolderFilterSite)) {
      *object = static_cast<IFolderFilterSite*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The count is constant because the session lives on the stack of the call. Holding a reference
  // does not keep it alive, so the site must not be used after the dialog.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT SetFilter(IUnknown* filter) override {
    // QueryInterface returns a counted reference, which m_filter holds until the next SetFilter or
    // the destructor. A null filter, or an object without IFolderFilter, leaves m_filter null and
    // every folder is shown.
    if (m_filter) m_filter->Release();
    m_filter = nullptr;
    if (filter && filter->QueryInterface(IID_IFolderFilter, reinterpret_cast<void**>(&m_filter)) != S_OK) m_filter = nullptr;
    auto* proxy = new FolderFilterProxy;
    proxy->filter = m_filter;
    m_qt->setProxyModel(proxy);
    return S_OK;
  }
  static constexpr HRESULT E_POINTER_ = static_cast<HRESULT>(0x80004003u);

  OPENFILENAMEA* m_ofn = nullptr;
  BROWSEINFOW* m_browse = nullptr;
  bool m_save = false;
  bool m_folderMode = false;
  // Turns null by itself when the dialog is deleted together with its parent.
  QPointer<QtFileDialog> m_qt;
  QLineEdit* m_name = nullptr;
  HWND m_standIn = nullptr;
  HWND m_hook = nullptr;
  HWND m_statics[3] = {nullptr, nullptr, nullptr};
  HWND m_edit = nullptr;
  std::vector<Filter> m_filters;
  // Counts from 1, so its filter is m_filters[m_filterIndex - 1].
  int m_filterIndex = 1;
  QString m_defExt;
  // In the picker this is the current folder. The file dialog asks Qt instead, through Here.
  QString m_folder;
  QString m_selection;
  // Set when OK is accepted in the picker, and read after Run has given true.
  QString m_result;
  IFolderFilter* m_filter = nullptr;
  KeepOkEnabled* m_okKeeper = nullptr;  // the Qt dialog's
  bool m_done = false;
  bool m_accepted = false;
};

// When PressOK refuses, nothing is closed. QDialog::done is called directly, so QFileDialog's own
// checks of the name do not run on top of the session's.
void QtFileDialog::accept() {
  if (session && session->PressOK()) QDialog::done(session->m_accepted ? Accepted : Rejected);
}

void QtFileDialog::reject() {
  if (session) session->Finish(false);
  QDialog::reject();
}

BOOL RunFileDialog(LPOPENFILENAME ofn, bool save) {
  // Cleared at the start, so that FALSE with code 0 can be told apart from FALSE with an error.
  SetCommonDialogError(0);
  // A structure that lacks the last pointer and two DWORDs is still accepted; a shorter one is
  // refused before its other fields are read.
  if (!ofn || ofn->lStructSize < sizeof(OPENFILENAMEA) - sizeof(void*) - 2 * sizeof(DWORD)) {
    SetCommonDialogError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  FileDialogSession session(ofn, save);
  if (!session.Open()) return FALSE;
  return session.Run() ? TRUE : FALSE;
}

}  // namespace

}  // namespace ui

using namespace ui;

BOOL GetOpenFileName(LPOPENFILENAME ofn) { return RunFileDialog(ofn, false); }
BOOL GetSaveFileName(LPOPENFILENAME ofn) { return RunFileDialog(ofn, true); }

// Null means cancelled or failed. Otherwise the caller owns the returned item and releases it with
// ILFree.
PIDLIST_ABSOLUTE SHBrowseForFolderW(LPBROWSEINFOW info) {
  SetCommonDialogError(0);
  if (!info) return nullptr;
  FileDialogSession session(info);
  if (!session.Open() || !session.Run()) return nullptr;
  if (info->pszDisplayName) {
    // Only the last part of the path, cut to MAX_PATH - 1 units so that the terminator fits a
    // buffer of MAX_PATH.
    std::u16string name = QFileInfo(session.m_result).fileName().left(MAX_PATH - 1).toStdU16String();
    std::memcpy(info->pszDisplayName, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
  }
  return ItemOf(session.m_result);
}

// ---- shell items --------------------------------------------------------------------------

const IID IID_IUnknown{0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IShellItem{0x43826D1E, 0xE718, 0x42EE, {0xBC, 0x55, 0xA1, 0xE2, 0x61, 0xC3, 0x7B, 0xFE}};
const IID IID_IFolderFilter{0x9CC22886, 0xDC8E, 0x11D2, {0xB1, 0xD0, 0x00, 0xC0, 0x4F, 0x8E, 0xEB, 0x3E}};
const IID IID_IFolderFilterSite{0xC0A651F5, 0xB48B, 0x11D2, {0xB5, 0xED, 0x00, 0x60, 0x97, 0xC6, 0x86, 0xF6}};

// The structure declares one character, but the block is as long as the path needs: "/tmp" takes 5
// units, or 10 bytes. Null or empty paths and a failed allocation give null.
PIDLIST_ABSOLUTE ILCreateFromPathW(LPCWSTR path) {
  if (!path || !*path) return nullptr;
  size_t n = std::char_traits<char16_t>::length(path);
  auto* item = static_cast<ITEMIDLIST*>(CoTaskMemAlloc((n + 1) * sizeof(WCHAR)));
  if (!item) return nullptr;
  std::memcpy(item->path, path, (n + 1) * sizeof(WCHAR));
  return item;
}

void ILFree(LPITEMIDLIST item) { CoTaskMemFree(item); }

BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE item, LPWSTR path) {
  if (!item || !path) return FALSE;
  size_t n = std::char_traits<char16_t>::length(item->path);
  // The buffer is taken to hold MAX_PATH units with the terminator, so a longer path is not cut
  // but refused, leaving an empty string.
  if (n >= static_cast<size_t>(MAX_PATH)) {
    path[0] = 0;
    return FALSE;
  }
  std::memcpy(path, item->path, (n + 1) * sizeof(WCHAR));
  return TRUE;
}

namespace {

// A counted object around one path. It starts with one reference for its creator, and the private
// destructor leaves Release as the way to delete it.
class ShellItem final : public IShellItem {
 public:
  explicit ShellItem(QString path) : m_path(std::move(path)) {}
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_INVALIDARG;
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IShellItem)) {
      AddRef();
      *object = static_cast<IShellItem*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
  }
  // The caller frees the name with CoTaskMemFree. SIGDN_FILESYSPATH gives the whole path, any
  // other form the last part of it.
  HRESULT GetDisplayName(SIGDN form, LPWSTR* name) override {
    if (!name) return E_INVALIDARG;
    QString text = form == SIGDN_FILESYSPATH ? QDir::toNativeSeparators(m_path) : QFileInfo(m_path).fileName();
    std::u16string wide = text.toStdU16String();
    *name = static_cast<LPWSTR>(CoTaskMemAlloc((wide.size() + 1) * sizeof(WCHAR)));
    if (!*name) return E_OUTOFMEMORY;
    std::memcpy(*name, wide.c_str(), (wide.size() + 1) * sizeof(WCHAR));
    return S_OK;
  }

 private:
  ~ShellItem() = default;
  QString m_path;
  ULONG m_refs = 1;
};

}  // namespace

HRESULT SHCreateItemFromIDList(PCIDLIST_ABSOLUTE item, REFIID riid, void** object) {
  if (!object) return E_INVALIDARG;
  *object = nullptr;
  if (!item) return E_INVALIDARG;
  auto* shell = new ShellItem(PathOf(item));
  // On success the caller's reference is added here and the creator's is dropped next. If the
  // interface is not supported, that Release deletes the object and the result stays null.
  HRESULT hr = shell->QueryInterface(riid, object);
  shell->Release();
  return hr;
}

// The folder argument is not used. With the parent "/home/u" the item "a.txt" becomes
// "/home/u/a.txt", while an absolute item ignores the parent.
HRESULT SHCreateItemWithParent(PCIDLIST_ABSOLUTE parent, IShellFolder*, PCUITEMID_CHILD item, REFIID riid, void** object) {
  if (!object) return E_INVALIDARG;
  *object = nullptr;
  if (!item) return E_INVALIDARG;
  QString path = PathOf(item);
  // A relative item lies in its parent.
  if (!QFileInfo(path).isAbsolute() && parent) path = PathOf(parent) + u'/' + path;
  auto* shell = new ShellItem(path);
  HRESULT hr = shell->QueryInterface(riid, object);
  shell->Release();
  return hr;
}

HRESULT SHCreateShellItem(PCIDLIST_ABSOLUTE parent, IShellFolder* folder, PCUITEMID_CHILD item, IShellItem** shellItem) {
  return SHCreateItemWithParent(parent, folder, item, IID_IShellItem, reinterpret_cast<void**>(shellItem));
}
