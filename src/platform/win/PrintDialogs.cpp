// The print and page-setup dialogs over the printing layer's printers.

#include "platform/win/PrintDialogs.h"

#include <QEventLoop>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "platform/print/DevMode.h"
#include "platform/print/PrintApi.h"
#include "platform/print/Printers.h"
#include "platform/text/FileNames.h"
#include "platform/win/CommonDialogsInternal.h"
#include "platform/win/Controls.h"
#include "platform/win/DialogInternal.h"
#include "platform/win/MessageBox.h"
#include "platform/win/UiState.h"

namespace ui {

namespace {

// A printer and its settings, as the dialogs edit them.
struct Choice {
  PlatformPrinter printer;
  DEVMODEA dm{};
  std::vector<BYTE> bytes;  // the settings given, driver's bytes included, while for this printer
};

// The printer the blocks name, else the default one; the settings given when they are its.
DWORD Resolve(HGLOBAL devNames, HGLOBAL devMode, Choice* out) {
  // Fills the choice and returns 0, or a common dialog error code. The names block decides the
  // printer; the settings block never does, and is dropped when it belongs to another one.
  PlatformDevNames names;
  if (PlatformReadDevNames(devNames, &names)) {
    if (!PlatformFindPrinter(names.device, &out->printer)) return PDERR_PRINTERNOTFOUND;
  } else if (!PlatformDefaultPrinter(&out->printer)) {
    return PDERR_NODEFAULTPRN;
  }
  out->dm = PlatformDefaultDevMode(out->printer);
  out->bytes.clear();
  // Read into temporaries, so that settings for a different printer leave the defaults set above
  // untouched.
  DEVMODEA read{};
  std::vector<BYTE> bytes;
  // The device name field holds 32 bytes with its terminator, so a longer printer name was cut
  // when stored. Comparing the first 31 characters still recognises it.
  if (PlatformReadDevMode(devMode, &read, &bytes) &&
      PlatformDevModeString(read.dmDeviceName, CCHDEVICENAME) == out->printer.name.Left(CCHDEVICENAME - 1)) {
    out->dm = read;
    out->bytes = std::move(bytes);
  }
  return 0;
}

// Moves the choice to another printer's defaults. Orientation alone is carried over; paper and
// source codes may not exist there, and the kept bytes belong to the old printer's driver.
void SwitchPrinter(Choice* c, const PlatformPrinter& printer) {
  const short orientation = (c->dm.dmFields & DM_ORIENTATION) ? c->dm.dmOrientation : DMORIENT_PORTRAIT;
  c->printer = printer;
  c->dm = PlatformDefaultDevMode(printer);
  c->dm.dmOrientation = orientation;
  c->bytes.clear();
}

// New blocks for the choice in place of the given ones; a file's driver's bytes stay.
void Store(const Choice& c, HGLOBAL* devNames, HGLOBAL* devMode) {
  HGLOBAL mode = nullptr;
  if (!c.bytes.empty()) {
    mode = GlobalAlloc(GMEM_MOVEABLE, c.bytes.size());
    if (auto* p = static_cast<BYTE*>(GlobalLock(mode))) {
      std::memcpy(p, c.bytes.data(), c.bytes.size());
      // The given block goes in first and the edited public part over it, limited to the size that
      // block declares. With a dmSize of 124, bytes 0 to 123 are rewritten and the driver's data
      // that follows stays.
      std::memcpy(p, &c.dm, std::min<size_t>(c.dm.dmSize, sizeof(DEVMODEA)));
      GlobalUnlock(mode);
    }
  } else {
    mode = PlatformMakeDevMode(c.dm);
  }
  // The old handles are freed, so any copies the caller kept become invalid. The choice holds its
  // own data and does not depend on them.
  if (*devMode) GlobalFree(*devMode);
  if (*devNames) GlobalFree(*devNames);
  *devMode = mode;
  *devNames = PlatformMakeDevNames(c.printer);
}

// Puts a paper into the settings. A paper with a code is named by it, and the length and width
// flags are cleared because explicit measures would override the code; one without a code is
// described by its measures.
void SetPaper(DEVMODEA& dm, const PlatformPaper& paper) {
  if (paper.code > 0) {
    dm.dmPaperSize = paper.code;
    dm.dmFields = (dm.dmFields & ~(DM_PAPERLENGTH | DM_PAPERWIDTH)) | DM_PAPERSIZE;
  } else {
    dm.dmPaperSize = 0;
    // Clamped before narrowing to short: 40000 becomes 32767, where a bare cast would give -25536.
    dm.dmPaperWidth = static_cast<short>(std::clamp(paper.width, 1, 0x7FFF));
    dm.dmPaperLength = static_cast<short>(std::clamp(paper.length, 1, 0x7FFF));
    dm.dmFields |= DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
  }
  PlatformSetDevModeString(dm.dmFormName, CCHFORMNAME, paper.name);
  dm.dmFields |= DM_FORMNAME;
}

// The paper of the settings among the printer's, or -1.
int PaperIndex(const Choice& c) {
  const PlatformPageGeometry g = PlatformPrinterGeometry(c.printer, &c.dm);
  for (size_t i = 0; i < c.printer.papers.size(); ++i) {
    const PlatformPaper& p = c.printer.papers[i];
    // Papers with a code match by code alone. Others match by size with a tolerance of one unit
    // for rounding, so 2100 by 2970 is found for settings of 2101 by 2969.
    if (g.paperCode > 0 ? p.code == g.paperCode
                        : p.code == 0 && std::abs(p.width - c.dm.dmPaperWidth) <= 1 && std::abs(p.length - c.dm.dmPaperLength) <= 1)
      return static_cast<int>(i);
  }
  return -1;
}

// ---- the setup forms --------------------------------------------------------------------------

struct SetupState {
  Choice choice;
  bool pageSetup = false;
  // Null for the plain printer form, which keeps SetupProc away from the caller's flags and hook
  // there.
  PAGESETUPDLGA* psd = nullptr;
  HINSTANCE instance = nullptr;
};

// Finds the state of a dialog from its handle. The map does not own the states, which live on the
// stack of whoever runs the dialog, so entries must be gone before those functions return. The map
// itself is never destroyed, so it stays usable during program exit.
std::map<HWND, SetupState*>& SetupStates() {
  static auto* states = new std::map<HWND, SetupState*>;
  return *states;
}

// Rebuilds the lists from the choice and selects its values. Controls that the form lacks are
// skipped, which lets both forms and custom templates share this function and Take.
void Fill(HWND dialog, SetupState* s) {
  const Choice& c = s->choice;
  if (HWND printers = GetDlgItem(dialog, cmb4)) {
    SendMessage(printers, CB_RESETCONTENT, 0, 0);
    int at = 0;
    const std::vector<PlatformPrinter> all = PlatformPrinters();
    for (size_t i = 0; i < all.size(); ++i) {
      SendMessage(printers, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(all[i].name.GetString()));
      if (all[i].name == c.printer.name) at = static_cast<int>(i);
    }
    SendMessage(printers, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  }
  if (HWND papers = GetDlgItem(dialog, cmb2)) {
    SendMessage(papers, CB_RESETCONTENT, 0, 0);
    for (const PlatformPaper& p : c.printer.papers) SendMessage(papers, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.name.GetString()));
    // PaperIndex gives -1 for a paper the printer does not list; the first entry is shown then.
    SendMessage(papers, CB_SETCURSEL, static_cast<WPARAM>(std::max(0, PaperIndex(c))), 0);
  }
  if (HWND sources = GetDlgItem(dialog, cmb3)) {
    SendMessage(sources, CB_RESETCONTENT, 0, 0);
    int at = 0;
    for (size_t i = 0; i < c.printer.sources.size(); ++i) {
      SendMessage(sources, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c.printer.sources[i].name.GetString()));
      if ((c.dm.dmFields & DM_DEFAULTSOURCE) && c.printer.sources[i].code == c.dm.dmDefaultSource) at = static_cast<int>(i);
    }
    SendMessage(sources, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  }
  // dmOrientation counts just when its flag is set; otherwise the form shows portrait.
  const bool landscape = (c.dm.dmFields & DM_ORIENTATION) && c.dm.dmOrientation == DMORIENT_LANDSCAPE;
  CheckRadioButton(dialog, rad1, rad2, landscape ? rad2 : rad1);
}

// What the controls say, into the settings.
void Take(HWND dialog, SetupState* s) {
  Choice& c = s->choice;
  if (HWND papers = GetDlgItem(dialog, cmb2)) {
    // The result is negative when nothing is selected, so it is checked before the cast to an
    // unsigned index. The setting then keeps its value.
    const LRESULT i = SendMessage(papers, CB_GETCURSEL, 0, 0);
    if (i >= 0 && static_cast<size_t>(i) < c.printer.papers.size()) SetPaper(c.dm, c.printer.papers[static_cast<size_t>(i)]);
  }
  if (HWND sources = GetDlgItem(dialog, cmb3)) {
    const LRESULT i = SendMessage(sources, CB_GETCURSEL, 0, 0);
    if (i >= 0 && static_cast<size_t>(i) < c.printer.sources.size()) {
      c.dm.dmDefaultSource = c.printer.sources[static_cast<size_t>(i)].code;
      c.dm.dmFields |= DM_DEFAULTSOURCE;
    }
  }
  if (GetDlgItem(dialog, rad1) || GetDlgItem(dialog, rad2)) {
    c.dm.dmOrientation = IsDlgButtonChecked(dialog, rad2) == BST_CHECKED ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    c.dm.dmFields |= DM_ORIENTATION;
  }
}

constexpr DWORD kV = WS_VISIBLE;
// The combo boxes must stay unsorted: Take and SetupProc use the selected position directly as an
// index into the printer's papers, its sources or the printer list, in the order Fill added them.
const DIALOG_RESOURCE_ITEM kSetupItems[] = {
    {"Button", "Printer", -1, kV | BS_GROUPBOX, 0, 8, 4, 260, 30},
    {"Static", "&Name:", -1, kV, 0, 16, 18, 30, 9},
    {"ComboBox", "", cmb4, kV | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 0, 52, 16, 208, 100},
    {"Button", "Paper", -1, kV | BS_GROUPBOX, 0, 8, 40, 170, 52},
    {"Static", "Si&ze:", -1, kV, 0, 16, 54, 30, 9},
    {"ComboBox", "", cmb2, kV | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 0, 52, 52, 118, 100},
    {"Static", "&Source:", -1, kV, 0, 16, 72, 30, 9},
    {"ComboBox", "", cmb3, kV | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 0, 52, 70, 118, 100},
    {"Button", "Orientation", -1, kV | BS_GROUPBOX, 0, 184, 40, 84, 52},
    {"Button", "P&ortrait", rad1, kV | BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 0, 192, 54, 70, 12},
    {"Button", "L&andscape", rad2, kV | BS_AUTORADIOBUTTON, 0, 192, 70, 70, 12},
    {"Button", "OK", IDOK, kV | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 0, 164, 100, 50, 14},
    {"Button", "Cancel", IDCANCEL, kV | WS_TABSTOP, 0, 218, 100, 50, 14},
};
const DIALOG_RESOURCE kSetupTemplate{DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                     0, 0, 0, 276, 120, "Print Setup", "MS Shell Dlg", 8, kSetupItems,
                                     static_cast<int>(std::size(kSetupItems))};

// Shares the control ids for paper, source and orientation with the setup form, so Fill and Take
// work on both. It has no printer list; psh3 opens the setup form for that.
const DIALOG_RESOURCE_ITEM kPageSetupItems[] = {
    {"Button", "Paper", -1, kV | BS_GROUPBOX, 0, 8, 4, 190, 52},
    {"Static", "Si&ze:", -1, kV, 0, 16, 18, 30, 9},
    {"ComboBox", "", cmb2, kV | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 0, 52, 16, 138, 100},
    {"Static", "&Source:", -1, kV, 0, 16, 36, 30, 9},
    {"ComboBox", "", cmb3, kV | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 0, 52, 34, 138, 100},
    {"Button", "Orientation", -1, kV | BS_GROUPBOX, 0, 8, 60, 80, 44},
    {"Button", "P&ortrait", rad1, kV | BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 0, 16, 72, 64, 12},
    {"Button", "L&andscape", rad2, kV | BS_AUTORADIOBUTTON, 0, 16, 86, 64, 12},
    {"Button", "Margins (millimeters)", -1, kV | BS_GROUPBOX, 0, 94, 60, 104, 44},
    {"Edit", "", edt4, kV | WS_BORDER | WS_TABSTOP | WS_GROUP, 0, 100, 72, 40, 12},
    {"Edit", "", edt5, kV | WS_BORDER | WS_TABSTOP, 0, 150, 72, 40, 12},
    {"Edit", "", edt6, kV | WS_BORDER | WS_TABSTOP, 0, 100, 88, 40, 12},
    {"Edit", "", edt7, kV | WS_BORDER | WS_TABSTOP, 0, 150, 88, 40, 12},
    {"Button", "OK", IDOK, kV | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 0, 36, 112, 50, 14},
    {"Button", "Cancel", IDCANCEL, kV | WS_TABSTOP, 0, 90, 112, 50, 14},
    {"Button", "&Printer...", psh3, kV | WS_TABSTOP, 0, 144, 112, 54, 14},
};
const DIALOG_RESOURCE kPageSetupTemplate{DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                         0, 0, 0, 206, 132, "Page Setup", "MS Shell Dlg", 8, kPageSetupItems,
                                         static_cast<int>(std::size(kPageSetupItems))};

// Declared ahead because RunSetup starts a dialog with this procedure, and the procedure calls
// RunSetup for its Printer button.
INT_PTR SetupProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The setup form over a state; true on OK.
bool RunSetup(SetupState* state, HWND owner) {
  // The form edits the state directly, and switching printers changes it before OK is pressed.
  // After a cancel the state may therefore be altered, so callers pass one they can throw away.
  const INT_PTR result =
      RunModalDialog(nullptr, &kSetupTemplate, owner, SetupProc, reinterpret_cast<LPARAM>(state), "printsetup", PRINTDLGORD + 1);
  return result == IDOK;
}

INT_PTR SetupProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  SetupState* s = nullptr;
  // The state arrives in lParam with this message alone; it is registered under the dialog's
  // handle so that later messages can find it.
  if (message == WM_INITDIALOG) {
    s = reinterpret_cast<SetupState*>(lParam);
    SetupStates()[dialog] = s;
    Fill(dialog, s);
    if (s->pageSetup && s->psd) {
      const DWORD f = s->psd->Flags;
      for (int id : {edt4, edt5, edt6, edt7})
        if (HWND e = GetDlgItem(dialog, id)) EnableWindow(e, !(f & PSD_DISABLEMARGINS));
      if (f & PSD_DISABLEPRINTER)
        if (HWND b = GetDlgItem(dialog, psh3)) EnableWindow(b, FALSE);
      if ((f & PSD_ENABLEPAGESETUPHOOK) && s->psd->lpfnPageSetupHook)
        return static_cast<INT_PTR>(s->psd->lpfnPageSetupHook(dialog, message, wParam, reinterpret_cast<LPARAM>(s->psd)));
    }
    return TRUE;
  }
  auto it = SetupStates().find(dialog);
  // Messages sent before WM_INITDIALOG have no state yet and get default handling.
  if (it == SetupStates().end()) return FALSE;
  s = it->second;
  // Handled ahead of the hook, so the entry is removed whatever the hook would answer.
  if (message == WM_NCDESTROY) {
    SetupStates().erase(dialog);
    return FALSE;
  }
  // The caller's hook sees each message first, and a nonzero answer ends the handling here.
  if (s->pageSetup && s->psd && (s->psd->Flags & PSD_ENABLEPAGESETUPHOOK) && s->psd->lpfnPageSetupHook &&
      s->psd->lpfnPageSetupHook(dialog, message, wParam, lParam))
    return TRUE;
  if (message != WM_COMMAND) return FALSE;
  const int id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  if (id == cmb4 && code == CBN_SELCHANGE) {
    const LRESULT i = SendDlgItemMessage(dialog, cmb4, CB_GETCURSEL, 0, 0);
    const std::vector<PlatformPrinter> all = PlatformPrinters();
    if (i >= 0 && static_cast<size_t>(i) < all.size()) {
      // The order matters: Take stores the orientation now selected, SwitchPrinter carries that
      // over to the new printer, and Fill then shows the new printer's papers and sources.
      Take(dialog, s);
      SwitchPrinter(&s->choice, all[static_cast<size_t>(i)]);
      Fill(dialog, s);
    }
    return TRUE;
  }
  if (code != BN_CLICKED) return FALSE;
  switch (id) {
    case IDOK:
      Take(dialog, s);
      EndDialog(dialog, IDOK);
      return TRUE;
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
    case psh3: {
      Take(dialog, s);
      // The inner form works on a copy, so cancelling it drops its changes, while the selections
      // made on this form were already taken. Its psd is null, so the page-setup hook is not
      // called for it.
      SetupState inner;
      inner.choice = s->choice;
      if (RunSetup(&inner, dialog)) {
        s->choice = inner.choice;
        Fill(dialog, s);
      }
      return TRUE;
    }
    default: return FALSE;
  }
}

// ---- the print form --------------------------------------------------------------------------

class PrintSession : public PlatformPrintDialog {
 public:
  // Takes the starting answers from the caller's structure. They are kept here and written back
  // just by Finish, so a cancelled dialog leaves the structure as it was.
  PrintSession(PRINTDLGA* pd, Choice choice) : m_pd(pd), m_choice(std::move(choice)) {
    m_range = pd->Flags & (PD_PAGENUMS | PD_SELECTION);
    m_from = pd->nFromPage;
    m_to = pd->nToPage;
    // The copy count comes from the settings if the caller asks for that and they contain one,
    // else from nCopies. A count of 0 becomes 1.
    m_copies = std::max<int>(1, (pd->Flags & PD_USEDEVMODECOPIES) && (m_choice.dm.dmFields & DM_COPIES) ? m_choice.dm.dmCopies : pd->nCopies);
    m_collate = (pd->Flags & PD_COLLATE) != 0;
    m_toFile = (pd->Flags & PD_PRINTTOFILE) != 0;
  }

  std::vector<CString> Printers() const override {
    std::vector<CString> names;
    for (const PlatformPrinter& p : PlatformPrinters()) names.push_back(p.name);
    return names;
  }
  CString Printer() const override { return m_choice.printer.name; }
  bool SelectPrinter(const CString& name) override {
    // Choosing the current printer again must not reach SwitchPrinter, which would reset its
    // settings to the defaults.
    if (name == m_choice.printer.name) return true;
    PlatformPrinter p;
    if (!PlatformFindPrinter(name, &p)) return false;
    SwitchPrinter(&m_choice, p);
    return true;
  }
  DWORD Range() const override { return m_range; }
  void SetRange(DWORD range, int from, int to) override {
    // A range the caller has ruled out is ignored and the previous one stays. Page numbers are
    // stored just for a page range, so choosing all pages keeps the earlier numbers.
    if ((range == PD_PAGENUMS && (m_pd->Flags & PD_NOPAGENUMS)) || (range == PD_SELECTION && (m_pd->Flags & PD_NOSELECTION)))
      return;
    m_range = range & (PD_PAGENUMS | PD_SELECTION);
    if (m_range == PD_PAGENUMS) {
      m_from = from;
      m_to = to;
    }
  }
  int FromPage() const override { return m_from; }
  int ToPage() const override { return m_to; }
  int Copies() const override { return m_copies; }
  void SetCopies(int copies) override { m_copies = std::clamp(copies, 1, kMaxPrintCopies); }
  bool Collate() const override { return m_collate; }
  void SetCollate(bool collate) override { m_collate = collate; }
  // A PDF printer has no device to print on, so it counts as printing to a file whatever the check
  // box says.
  bool PrintToFile() const override { return m_toFile || m_choice.printer.pdf; }
  void SetPrintToFile(bool toFile) override {
    if (!(m_pd->Flags & (PD_DISABLEPRINTTOFILE | PD_HIDEPRINTTOFILE))) m_toFile = toFile;
  }
  CString FileName() const override { return m_file; }
  void SetFileName(const CString& name) override { m_file = name; }

  // Runs the form; true when the user printed.
  bool Run() {
    HWND owner = m_pd->hwndOwner ? GetAncestor(m_pd->hwndOwner, GA_ROOT) : nullptr;
    // The owner is enabled again just if it was enabled before; one already disabled by an outer
    // modal dialog must stay disabled.
    const bool reenable = owner && IsWindowEnabled(owner);
    if (reenable) EnableWindow(owner, FALSE);
    bool ok = false;
    if (!PlatformHasScreen()) {
      bool done = false;
      const PlatformModalRequest request{"print", PRINTDLGORD, nullptr, static_cast<PlatformPrintDialog*>(this)};
      // Without a screen the answers come from a responder, which works on this session through
      // the PlatformPrintDialog interface; its result is taken as the dialog's button.
      const bool answered = AnswerModalRequest(request, [&] { return !done; }, [&](INT_PTR answer) {
        done = true;
        ok = answer == IDOK;
      });
      if (!answered) {
        if (PlatformHasModalResponder()) Stall("a print dialog runs only on the answers of its responder (PlatformPrintDialog)");
        PlatformAnswerModal(request);  // stalls: no responder
      }
    } else {
      ok = RunQt();
    }
    if (reenable && IsWindow(owner)) EnableWindow(owner, TRUE);
    return ok;
  }

  // Writes the answers into the structure.
  void Finish() {
    PRINTDLGA* pd = m_pd;
    // The flags were also input, so the old answers are cleared before the new ones are set.
    // Otherwise a selection asked for at the start would remain beside the user's page range.
    pd->Flags &= ~(PD_PAGENUMS | PD_SELECTION | PD_COLLATE | PD_PRINTTOFILE);
    pd->Flags |= m_range;
    if (m_collate) pd->Flags |= PD_COLLATE;
    if (PrintToFile()) pd->Flags |= PD_PRINTTOFILE;
    if (m_range == PD_PAGENUMS) {
      // The upper bound is raised to at least nMinPage, because std::clamp needs ordered bounds.
      // With pages 1 to 10 allowed, an answer of 12 to 3 is clamped to 10 and 3 and then swapped
      // to 3 and 10.
      int from = std::clamp(m_from, static_cast<int>(pd->nMinPage), static_cast<int>(std::max(pd->nMinPage, pd->nMaxPage)));
      int to = std::clamp(m_to, static_cast<int>(pd->nMinPage), static_cast<int>(std::max(pd->nMinPage, pd->nMaxPage)));
      if (from > to) std::swap(from, to);
      pd->nFromPage = static_cast<WORD>(from);
      pd->nToPage = static_cast<WORD>(to);
    }
    if (pd->Flags & PD_USEDEVMODECOPIES) {
      m_choice.dm.dmCopies = static_cast<short>(m_copies);
      m_choice.dm.dmFields |= DM_COPIES;
      if (m_collate) m_choice.dm.dmCollate = 1;
      // The count now lies in the settings; nCopies is 1 so that a caller using both does not
      // multiply the copies.
      pd->nCopies = 1;
    } else {
      pd->nCopies = static_cast<WORD>(m_copies);
    }
  }
  const Choice& Chosen() const { return m_choice; }

 private:
  bool RunQt() {
    QPrinter printer(QPrinter::HighResolution);
    if (m_choice.printer.pdf) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(QFile::decodeName(QByteArray::fromStdString(FileSystemName(m_file))));
    } else {
      printer.setPrinterName(QString::fromLocal8Bit(m_choice.printer.name.GetString()));
    }
    printer.setCopyCount(m_copies);
    printer.setCollateCopies(m_collate);
    printer.setFromTo(std::max(0, m_from), std::max(0, m_to));
    QPrintDialog dialog(&printer, PresentingWidget(m_pd->hwndOwner));
    dialog.setMinMax(m_pd->nMinPage, std::max(m_pd->nMinPage, m_pd->nMaxPage));
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize;
    if (!(m_pd->Flags & PD_NOPAGENUMS)) options |= QAbstractPrintDialog::PrintPageRange;
    if (!(m_pd->Flags & PD_NOSELECTION)) options |= QAbstractPrintDialog::PrintSelection;
    if (!(m_pd->Flags & (PD_DISABLEPRINTTOFILE | PD_HIDEPRINTTOFILE))) options |= QAbstractPrintDialog::PrintToFile;
    dialog.setOptions(options);
    bool done = false, accepted = false;
    QObject::connect(&dialog, &QDialog::finished, [&](int result) {
      done = true;
      accepted = result == QDialog::Accepted;
      PostMessage(nullptr, WM_NULL, 0, 0);  // ended inside Qt's event handling: the loop below waits for a message
    });
    // open() returns at once, so the program's own message loop runs while the dialog is up and
    // its windows keep working.
    dialog.open();
    while (!done) {
      MSG msg;
      if (!GetMessage(&msg, nullptr, 0, 0)) {
        // WM_QUIT is posted again for the outer loop, and the rejected dialog counts as cancelled.
        PostQuitMessage(static_cast<int>(msg.wParam));
        dialog.reject();
        break;
      }
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    if (!accepted) return false;
    // The user may have changed the output inside Qt's dialog, so the result is judged by what the
    // QPrinter now says. For PDF output the choice moves to the PDF printer, if the list has one,
    // so that the stored blocks name it.
    if (printer.outputFormat() == QPrinter::PdfFormat || !printer.outputFileName().isEmpty()) {
      const QByteArray name = QFile::encodeName(printer.outputFileName());
      m_file = ProgramFileName(name.constData(), static_cast<size_t>(name.size()));
      if (printer.outputFormat() == QPrinter::PdfFormat) {
        PlatformPrinter pdf;
        for (const PlatformPrinter& p : PlatformPrinters())
          if (p.pdf) pdf = p;
        if (!pdf.name.IsEmpty()) SelectPrinter(pdf.name);
      }
      m_toFile = true;
    } else {
      SelectPrinter(CString(printer.printerName().toLocal8Bit().constData()));
    }
    m_copies = std::clamp(printer.copyCount(), 1, kMaxPrintCopies);
    m_collate = printer.collateCopies();
    switch (printer.printRange()) {
      case QPrinter::PageRange: SetRange(PD_PAGENUMS, printer.fromPage(), printer.toPage()); break;
      case QPrinter::Selection: SetRange(PD_SELECTION, 0, 0); break;
      default: SetRange(PD_ALLPAGES, 0, 0); break;
    }
    return true;
  }

  PRINTDLGA* m_pd;
  Choice m_choice;
  DWORD m_range = PD_ALLPAGES;
  int m_from = 0, m_to = 0, m_copies = 1;
  bool m_collate = false, m_toFile = false;
  CString m_file;
};

}  // namespace

}  // namespace ui

using namespace ui;

// Runs the dialog the flags ask for and replaces the caller's printer blocks. A cancel returns
// FALSE with the error left at 0, which is how a caller tells it from a failure.
BOOL PlatformPrintDlg(LPPRINTDLG pd, CString* outputFile) {
  SetCommonDialogError(0);
  if (outputFile) outputFile->Empty();
  if (!pd || pd->lStructSize < sizeof(PRINTDLGA)) {
    SetCommonDialogError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  if (pd->Flags & PD_RETURNDEFAULT) {
    // Asking for the defaults requires both handles to be null; existing blocks are refused, not
    // replaced or freed.
    if (pd->hDevMode || pd->hDevNames) {
      SetCommonDialogError(PDERR_RETDEFFAILURE);
      return FALSE;
    }
    PlatformPrinter printer;
    if (!PlatformDefaultPrinter(&printer)) {
      SetCommonDialogError(PDERR_NODEFAULTPRN);
      return FALSE;
    }
    pd->hDevMode = PlatformMakeDevMode(PlatformDefaultDevMode(printer));
    pd->hDevNames = PlatformMakeDevNames(printer);
  } else {
    Choice choice;
    if (DWORD error = Resolve(pd->hDevNames, pd->hDevMode, &choice)) {
      SetCommonDialogError(error);
      return FALSE;
    }
    if (pd->Flags & PD_PRINTSETUP) {
      SetupState state;
      state.choice = std::move(choice);
      // On a cancel the local state is dropped and the caller's handles stay valid.
      if (!RunSetup(&state, pd->hwndOwner)) return FALSE;
      Store(state.choice, &pd->hDevNames, &pd->hDevMode);
    } else {
      PrintSession session(pd, std::move(choice));
      if (!session.Run()) return FALSE;
      // Finish has to precede Store, since it may put the copy count and collation into the
      // settings that Store writes out.
      session.Finish();
      Store(session.Chosen(), &pd->hDevNames, &pd->hDevMode);
      if (outputFile && session.PrintToFile()) *outputFile = session.FileName();
    }
  }
  if (pd->Flags & (PD_RETURNDC | PD_RETURNIC)) {
    // The device context is made from the blocks just stored. If this fails, the function returns
    // FALSE although the new blocks are already in the structure.
    pd->hDC = PlatformCreatePrinterDC(pd->hDevNames, pd->hDevMode);
    if (!pd->hDC) {
      SetCommonDialogError(PDERR_CREATEICFAILURE);
      return FALSE;
    }
  }
  return TRUE;
}

BOOL PrintDlg(LPPRINTDLG pd) { return PlatformPrintDlg(pd, nullptr); }

// Runs the page form, or just gathers the defaults, and then stores the blocks and the sheet size.
// The state lives on this stack frame while SetupProc reaches it through the map.
BOOL PageSetupDlg(LPPAGESETUPDLG psd) {
  SetCommonDialogError(0);
  if (!psd || psd->lStructSize < sizeof(PAGESETUPDLGA)) {
    SetCommonDialogError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  SetupState state;
  state.pageSetup = true;
  state.psd = psd;
  if (psd->Flags & PSD_RETURNDEFAULT) {
    if (psd->hDevMode || psd->hDevNames) {
      SetCommonDialogError(PDERR_RETDEFFAILURE);
      return FALSE;
    }
    if (!PlatformDefaultPrinter(&state.choice.printer)) {
      SetCommonDialogError(PDERR_NODEFAULTPRN);
      return FALSE;
    }
    state.choice.dm = PlatformDefaultDevMode(state.choice.printer);
  } else {
    if (DWORD error = Resolve(psd->hDevNames, psd->hDevMode, &state.choice)) {
      SetCommonDialogError(error);
      return FALSE;
    }
    const DIALOG_RESOURCE* resource = &kPageSetupTemplate;
    UINT id = PAGESETUPDLGORD;
    if (psd->Flags & PSD_ENABLEPAGESETUPTEMPLATE) {
      resource = AfxFindDialog(psd->lpPageSetupTemplateName);
      if (!resource) {
        SetCommonDialogError(CDERR_FINDRESFAILURE);
        return FALSE;
      }
      // A template named by a string has no number, so 0 is passed as its id.
      id = IS_INTRESOURCE(psd->lpPageSetupTemplateName) ? static_cast<UINT>(reinterpret_cast<ULONG_PTR>(psd->lpPageSetupTemplateName)) : 0;
    }
    const INT_PTR result = RunModalDialog(psd->hInstance, resource, psd->hwndOwner, SetupProc, reinterpret_cast<LPARAM>(&state),
                                          "pagesetup", id);
    // Removes entries still pointing at the local state, as one left behind would dangle once this
    // function returns. erase gives the next iterator, so the loop stays valid while removing.
    for (auto it = SetupStates().begin(); it != SetupStates().end();)
      it = it->second == &state ? SetupStates().erase(it) : std::next(it);
    // A negative result is a dialog that failed to run, as opposed to a cancel, which returns
    // FALSE with the error at 0.
    if (result < 0) SetCommonDialogError(CDERR_DIALOGFAILURE);
    if (result != IDOK) return FALSE;
  }
  Store(state.choice, &psd->hDevNames, &psd->hDevMode);
  // The sheet as it lies, in the units asked for.
  const PlatformPageGeometry g = PlatformPrinterGeometry(state.choice.printer, &state.choice.dm);
  // The geometry is in millimetres. A sheet of 210 by 297 gives 8268 by 11693 in thousandths of an
  // inch, and 21000 by 29700 in hundredths of a millimetre, which is used when the inch flag is
  // not set.
  if (psd->Flags & PSD_INTHOUSANDTHSOFINCHES)
    psd->ptPaperSize = POINT{static_cast<LONG>(std::lround(g.widthMm / 25.4 * 1000)), static_cast<LONG>(std::lround(g.lengthMm / 25.4 * 1000))};
  else
    psd->ptPaperSize = POINT{static_cast<LONG>(std::lround(g.widthMm * 100)), static_cast<LONG>(std::lround(g.lengthMm * 100))};
  return TRUE;
}
