#pragma once
// CPrinterSettings: the printer and page setup a drawing keeps with it, as a Windows DEVMODE
// (ANSI form) and DEVNAMES pair in global memory blocks, and the printer's name. While the
// drawing prints, copies of its blocks are selected into the application and the
// application's own printer waits in this object until it is given back.
//
// The blocks may come from files: every field is read and written only where the block
// really holds it.

#include <cstddef>

#include "platform/base/Object.h"
#include "platform/base/String.h"

// Byte offsets and field bits of the ANSI DEVMODE, 156 bytes at spec version 0x401.
namespace devmode_layout {
constexpr std::size_t kBytes = 156;
constexpr std::size_t kNameChars = 32;
constexpr std::size_t kDeviceName = 0;
constexpr std::size_t kSpecVersion = 32;
constexpr std::size_t kSize = 36;
constexpr std::size_t kFields = 40;
constexpr std::size_t kOrientation = 44;
constexpr std::size_t kPaperSize = 46;
constexpr std::size_t kPaperLength = 48;
constexpr std::size_t kPaperWidth = 50;
constexpr std::size_t kScale = 52;
constexpr std::size_t kCopies = 54;
constexpr std::size_t kPrintQuality = 58;
constexpr std::size_t kYResolution = 64;
constexpr std::size_t kTTOption = 66;
constexpr std::size_t kFormName = 70;

constexpr DWORD kOrientationBit = 0x1;
constexpr DWORD kPaperSizeBit = 0x2;
constexpr DWORD kPaperLengthBit = 0x4;
constexpr DWORD kPaperWidthBit = 0x8;
constexpr DWORD kScaleBit = 0x10;
constexpr DWORD kCopiesBit = 0x100;
constexpr DWORD kYResolutionBit = 0x2000;
constexpr DWORD kTTOptionBit = 0x4000;
constexpr DWORD kFormNameBit = 0x10000;
}  // namespace devmode_layout

// The form name of a paper size code ("A4" for 9); "Letter" for codes it does not know.
LPCTSTR PaperSizeName(int code);

class CWnd;

class CPrinterSettings : public CObject {
  DECLARE_SERIAL(CPrinterSettings)

 public:
  // Stored blocks larger than this are refused: no printer's settings come near it.
  static constexpr int kMaxStoredBlock = 0x20000;

  CPrinterSettings();
  CPrinterSettings(const CPrinterSettings&) = delete;
  CPrinterSettings& operator=(const CPrinterSettings&) = delete;
  // Gives the application its own printer back first when it still holds this one.
  ~CPrinterSettings() override;

  // Each block as its byte count and bytes (0 and nothing for none), DEVMODE first. Reading
  // replaces the blocks only once both are read.
  void Serialize(CArchive& ar) override;

  // Copies of the application's default printer; true when there is one. Without, a
  // placeholder A4 printer "dummy" and false, the printer name left as it was.
  bool LoadDefaultPrinter();
  // The page-setup dialog (template 1546, margins and page painting off) on copies of the
  // blocks; true when confirmed, the blocks then the dialog's. A printer that is not found
  // makes way for the application's default and the dialog shows again; any other cancel
  // or failure leaves the settings as they were.
  bool DoPageSetup(CWnd* parent);
  // Lends copies of this printer to the application, keeping the application's own. Lending
  // again before the restore keeps what the application had first.
  void SelectIntoApp();
  // Gives the application the printer it had before SelectIntoApp.
  void RestoreAppPrinter();
  bool IsSwapped() const { return m_bSwapped; }

  // Portrait (1), 100 % and Letter (1) when the DEVMODE does not set them or there is none.
  SHORT GetOrientation() const;
  SHORT GetScale() const;
  SHORT GetPaperSize() const;
  // Width and length in tenths of a millimetre when both are set, else (0, 0). Empties the
  // form name, as the custom size has none.
  void GetCustomPaperSize(int size[2]);
  // 0 without a DEVMODE.
  SHORT GetPrintQuality() const;
  // Without a DEVMODE holding the fields the setters do nothing.
  void SetOrientation(SHORT orientation);
  void SetScale(SHORT percent);
  void SetPaperSize(SHORT code);
  void SetCustomPaperSize(SHORT width, SHORT length);

  void UpdatePrinterName();
  const CString& GetPrinterName() const { return m_strPrinterName; }
  HGLOBAL GetDevMode() const { return m_hDevMode; }
  HGLOBAL GetDevNames() const { return m_hDevNames; }
  // Takes the blocks over (either may be null), freeing the old ones, and renames.
  void SetBlocks(HGLOBAL devMode, HGLOBAL devNames);

 private:
  void FreeBlocks();

  HGLOBAL m_hDevMode = nullptr;
  HGLOBAL m_hDevNames = nullptr;
  HGLOBAL m_hSavedAppDevMode = nullptr;
  HGLOBAL m_hSavedAppDevNames = nullptr;
  bool m_bSwapped = false;
  CString m_strPrinterName;
};
