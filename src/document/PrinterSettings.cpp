#include "document/PrinterSettings.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "document/AppPrinter.h"
#include "platform/afx/PrintDialog.h"
#include "platform/base/GlobalMemory.h"
#include "platform/files/Archive.h"
#include "platform/win/MessageBox.h"
#include "platform/win/PrintDialogs.h"

IMPLEMENT_SERIAL(CPrinterSettings, CObject, 1)

using namespace devmode_layout;

namespace {

constexpr LPCTSTR kNoPrinter = "printer not set...";

// A block locked for the length of a scope, with its size; nothing for no block.
class CLockedBlock {
 public:
  explicit CLockedBlock(HGLOBAL block)
      : m_hBlock(block), m_p(block ? static_cast<BYTE*>(::GlobalLock(block)) : nullptr),
        m_size(m_p ? ::GlobalSize(block) : 0) {}
  ~CLockedBlock() {
    if (m_p) ::GlobalUnlock(m_hBlock);
  }
  CLockedBlock(const CLockedBlock&) = delete;
  CLockedBlock& operator=(const CLockedBlock&) = delete;

  BYTE* Bytes() const { return m_p; }
  SIZE_T Size() const { return m_size; }
  bool Holds(std::size_t offset, std::size_t bytes) const { return m_p && offset + bytes <= m_size; }
  template <class T>
  T Get(std::size_t offset) const {
    T v;
    std::memcpy(&v, m_p + offset, sizeof v);
    return v;
  }
  template <class T>
  void Put(std::size_t offset, T v) {
    std::memcpy(m_p + offset, &v, sizeof v);
  }
  // A name field of kNameChars bytes, up to its first zero.
  CString GetName(std::size_t offset) const {
    const std::size_t n = std::min<std::size_t>(kNameChars, m_size - std::min<SIZE_T>(offset, m_size));
    const BYTE* at = m_p + offset;
    const void* end = std::memchr(at, 0, n);
    return CString(reinterpret_cast<const char*>(at), static_cast<int>(end ? static_cast<const BYTE*>(end) - at : n));
  }
  void PutName(std::size_t offset, LPCTSTR text) {
    std::memset(m_p + offset, 0, kNameChars);
    std::memcpy(m_p + offset, text, std::min<std::size_t>(std::strlen(text), kNameChars - 1));
  }

 private:
  HGLOBAL m_hBlock;
  BYTE* m_p;
  SIZE_T m_size;
};

// A zeroed block with a copy of the bytes, when given.
HGLOBAL MakeBlock(const BYTE* bytes, std::size_t size) {
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (!block) AfxThrowMemoryException();
  if (bytes && size) {
    CLockedBlock lock(block);
    std::memcpy(lock.Bytes(), bytes, size);
  }
  return block;
}

// A block of the same size and bytes; null for none.
HGLOBAL CopyBlock(HGLOBAL block) {
  if (!block) return nullptr;
  CLockedBlock from(block);
  if (!from.Bytes()) return nullptr;
  return MakeBlock(from.Bytes(), from.Size());
}

void FreeBlock(HGLOBAL& block) {
  if (block) ::GlobalFree(block);
  block = nullptr;
}

// The printer of a document without one: "dummy" on A4, portrait, 300 dots a line.
HGLOBAL MakePlaceholderDevMode() {
  HGLOBAL block = MakeBlock(nullptr, kBytes);
  CLockedBlock dm(block);
  dm.PutName(kDeviceName, "dummy");
  dm.Put<WORD>(kSpecVersion, 0x401);
  dm.Put<WORD>(kSize, static_cast<WORD>(kBytes));
  dm.Put<DWORD>(kFields, kOrientationBit | kPaperSizeBit | kCopiesBit | kYResolutionBit | kTTOptionBit | kFormNameBit);
  dm.Put<SHORT>(kOrientation, 1);
  dm.Put<SHORT>(kPaperSize, 9);
  dm.Put<SHORT>(kCopies, 1);
  dm.Put<SHORT>(kYResolution, 300);
  dm.Put<SHORT>(kTTOption, 2);
  dm.PutName(kFormName, "A4");
  return block;
}

// Driver, device and output of the placeholder, each ended by a zero after the four offsets.
HGLOBAL MakePlaceholderDevNames() {
  static const char kNames[] = "winspool\0dummy\0FILE:";  // the last zero is the array's own
  constexpr WORD kHeader = 8;
  BYTE bytes[kHeader + sizeof kNames];
  const WORD offsets[4] = {kHeader, kHeader + 9, kHeader + 15, 0};
  std::memcpy(bytes, offsets, sizeof offsets);
  std::memcpy(bytes + kHeader, kNames, sizeof kNames);
  return MakeBlock(bytes, sizeof bytes);
}

// A block that reading would refuse is not written either: the save fails instead of
// leaving a file that cannot be opened again.
void StoreBlock(CArchive& ar, HGLOBAL block) {
  CLockedBlock lock(block);
  if (lock.Size() > static_cast<SIZE_T>(CPrinterSettings::kMaxStoredBlock))
    AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
  ar << static_cast<int>(lock.Size());
  if (lock.Size()) ar.Write(lock.Bytes(), static_cast<UINT>(lock.Size()));
}

// The count is checked before anything is allocated; the bytes are read in pieces, so that
// a count larger than the stream runs into its end first.
HGLOBAL LoadBlock(CArchive& ar) {
  int size = 0;
  ar >> size;
  if (size < 0 || size > CPrinterSettings::kMaxStoredBlock)
    AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  if (size == 0) return nullptr;
  std::vector<BYTE> bytes;
  for (int done = 0; done < size;) {
    const int piece = std::min(size - done, 4096);
    bytes.resize(static_cast<std::size_t>(done + piece));
    ar.Read(bytes.data() + done, static_cast<UINT>(piece));
    done += piece;
  }
  return MakeBlock(bytes.data(), bytes.size());
}

}  // namespace

LPCTSTR PaperSizeName(int code) {
  switch (code) {
    case 3: return "Tabloid";
    case 5: return "Legal";
    case 8: return "A3";
    case 9: return "A4";
    case 11: return "A5";
    case 13:
    case 65: return "B5";
    case 20: return "Envelope #10";
    case 27: return "Envelope DL";
    case 34: return "iso B5";
    case 52: return "Arch B";
    case 58: return "13x19";
    case 73: return "Japanese Envelope Choukei 3";
    default: return "Letter";
  }
}

CPrinterSettings::CPrinterSettings() : m_strPrinterName(kNoPrinter) {}

CPrinterSettings::~CPrinterSettings() {
  RestoreAppPrinter();
  FreeBlocks();
}

void CPrinterSettings::FreeBlocks() {
  FreeBlock(m_hDevMode);
  FreeBlock(m_hDevNames);
}

void CPrinterSettings::SetBlocks(HGLOBAL devMode, HGLOBAL devNames) {
  if (devMode != m_hDevMode) FreeBlock(m_hDevMode);
  if (devNames != m_hDevNames) FreeBlock(m_hDevNames);
  m_hDevMode = devMode;
  m_hDevNames = devNames;
  UpdatePrinterName();
}

void CPrinterSettings::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    StoreBlock(ar, m_hDevMode);
    StoreBlock(ar, m_hDevNames);
    return;
  }
  // A printer lent to the application goes back before this one is replaced.
  RestoreAppPrinter();
  HGLOBAL devMode = LoadBlock(ar);
  HGLOBAL devNames = nullptr;
  try {
    devNames = LoadBlock(ar);
  } catch (...) {
    FreeBlock(devMode);
    throw;
  }
  SetBlocks(devMode, devNames);
}

bool CPrinterSettings::LoadDefaultPrinter() {
  FreeBlocks();
  HGLOBAL appDevMode = nullptr, appDevNames = nullptr;
  if (GetAppPrinter().GetPrinterDeviceDefaults(appDevMode, appDevNames)) {
    m_hDevMode = CopyBlock(appDevMode);
    m_hDevNames = CopyBlock(appDevNames);
    UpdatePrinterName();
    return true;
  }
  m_hDevMode = MakePlaceholderDevMode();
  m_hDevNames = MakePlaceholderDevNames();
  return false;
}

void CPrinterSettings::SelectIntoApp() {
  CAppPrinter& app = GetAppPrinter();
  // The application's own printer is kept once: lent again, it would only keep our copy.
  if (!m_bSwapped) {
    m_hSavedAppDevMode = CopyBlock(app.GetDevMode());
    m_hSavedAppDevNames = CopyBlock(app.GetDevNames());
    m_bSwapped = true;
  }
  app.SelectPrinter(CopyBlock(m_hDevNames), CopyBlock(m_hDevMode), true);
}

void CPrinterSettings::RestoreAppPrinter() {
  if (m_bSwapped) {
    GetAppPrinter().SelectPrinter(m_hSavedAppDevNames, m_hSavedAppDevMode, true);
    m_hSavedAppDevNames = m_hSavedAppDevMode = nullptr;
    m_bSwapped = false;
  }
  FreeBlock(m_hSavedAppDevMode);
  FreeBlock(m_hSavedAppDevNames);
}

namespace {

// A field of the DEVMODE when the block holds it, else the fallback.
template <class T>
T FieldOr(HGLOBAL devMode, std::size_t offset, T fallback) {
  CLockedBlock dm(devMode);
  return dm.Holds(offset, sizeof(T)) ? dm.Get<T>(offset) : fallback;
}

// A field that counts only when its bit is set.
SHORT MaskedField(HGLOBAL devMode, DWORD bit, std::size_t offset, SHORT fallback) {
  CLockedBlock dm(devMode);
  if (!dm.Holds(kFields, sizeof(DWORD)) || !dm.Holds(offset, sizeof(SHORT))) return fallback;
  return (dm.Get<DWORD>(kFields) & bit) ? dm.Get<SHORT>(offset) : fallback;
}

}  // namespace

SHORT CPrinterSettings::GetOrientation() const { return MaskedField(m_hDevMode, kOrientationBit, kOrientation, 1); }

SHORT CPrinterSettings::GetScale() const { return MaskedField(m_hDevMode, kScaleBit, kScale, 100); }

SHORT CPrinterSettings::GetPaperSize() const { return MaskedField(m_hDevMode, kPaperSizeBit, kPaperSize, 1); }

SHORT CPrinterSettings::GetPrintQuality() const { return FieldOr<SHORT>(m_hDevMode, kPrintQuality, 0); }

void CPrinterSettings::GetCustomPaperSize(int size[2]) {
  size[0] = size[1] = 0;
  CLockedBlock dm(m_hDevMode);
  if (!dm.Holds(kFields, sizeof(DWORD))) return;
  const DWORD fields = dm.Get<DWORD>(kFields);
  if ((fields & kPaperLengthBit) && (fields & kPaperWidthBit) && dm.Holds(kPaperWidth, sizeof(SHORT))) {
    size[0] = dm.Get<SHORT>(kPaperWidth);
    size[1] = dm.Get<SHORT>(kPaperLength);
  }
  if (dm.Holds(kFormName, kNameChars)) dm.PutName(kFormName, "");
}

namespace {

// Sets a field and its bit when the block holds both.
void SetMaskedField(HGLOBAL devMode, DWORD bit, std::size_t offset, SHORT value) {
  CLockedBlock dm(devMode);
  if (!dm.Holds(kFields, sizeof(DWORD)) || !dm.Holds(offset, sizeof(SHORT))) return;
  dm.Put<DWORD>(kFields, dm.Get<DWORD>(kFields) | bit);
  dm.Put<SHORT>(offset, value);
}

}  // namespace

void CPrinterSettings::SetOrientation(SHORT orientation) {
  SetMaskedField(m_hDevMode, kOrientationBit, kOrientation, orientation);
}

void CPrinterSettings::SetScale(SHORT percent) { SetMaskedField(m_hDevMode, kScaleBit, kScale, percent); }

void CPrinterSettings::SetPaperSize(SHORT code) {
  CLockedBlock dm(m_hDevMode);
  if (!dm.Holds(kFields, sizeof(DWORD)) || !dm.Holds(kFormName, kNameChars)) return;
  const DWORD fields = dm.Get<DWORD>(kFields);
  dm.Put<DWORD>(kFields, (fields & ~(kPaperLengthBit | kPaperWidthBit | kFormNameBit)) | kPaperSizeBit);
  dm.Put<SHORT>(kPaperSize, code);
  dm.Put<SHORT>(kPaperLength, 0);
  dm.Put<SHORT>(kPaperWidth, 0);
  dm.PutName(kFormName, PaperSizeName(code));
}

void CPrinterSettings::SetCustomPaperSize(SHORT width, SHORT length) {
  CLockedBlock dm(m_hDevMode);
  if (!dm.Holds(kFields, sizeof(DWORD)) || !dm.Holds(kFormName, kNameChars)) return;
  dm.Put<DWORD>(kFields, dm.Get<DWORD>(kFields) | kPaperSizeBit | kPaperLengthBit | kPaperWidthBit | kFormNameBit);
  dm.Put<SHORT>(kPaperSize, 0);
  dm.Put<SHORT>(kPaperWidth, width);
  dm.Put<SHORT>(kPaperLength, length);
  dm.PutName(kFormName, "");
}

void CPrinterSettings::UpdatePrinterName() {
  CLockedBlock dm(m_hDevMode);
  m_strPrinterName = dm.Bytes() ? dm.GetName(kDeviceName) : CString(kNoPrinter);
}

bool CPrinterSettings::DoPageSetup(CWnd* parent) {
  // A printer that is not there gives way to the application's default once; should that be
  // missing as well, the dialog does not come up again.
  bool retried = false;
  for (;;) {
    CPageSetupDialog dialog(PSD_DISABLEMARGINS | PSD_DISABLEPAGEPAINTING | PSD_ENABLEPAGESETUPTEMPLATE, parent);
    dialog.m_psd.lpPageSetupTemplateName = MAKEINTRESOURCE(PAGESETUPDLGORD);
    dialog.m_psd.hDevMode = CopyBlock(m_hDevMode);
    dialog.m_psd.hDevNames = CopyBlock(m_hDevNames);
    const INT_PTR result = dialog.DoModal();
    const DWORD error = result == IDOK ? 0 : ::CommDlgExtendedError();
    if (result == IDOK) SetBlocks(CopyBlock(dialog.m_psd.hDevMode), CopyBlock(dialog.m_psd.hDevNames));
    FreeBlock(dialog.m_psd.hDevMode);
    FreeBlock(dialog.m_psd.hDevNames);
    if (result != IDOK && error == PDERR_PRINTERNOTFOUND && !retried && LoadDefaultPrinter()) {
      retried = true;
      continue;
    }
    UpdatePrinterName();
    return result == IDOK;
  }
}
