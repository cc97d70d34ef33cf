#pragma once
// The application's printer as each drawing's printer settings borrow and lend it: a DEVMODE
// and a DEVNAMES block in global memory. The application object answers it once printing is
// there; until then a stand-in keeps whatever printer is selected into it and knows no
// default of its own.

#include "platform/base/WinTypes.h"

class CAppPrinter {
 public:
  virtual ~CAppPrinter() = default;

  // The application's printer, the system's default looked up when it has none yet; false
  // without any. The blocks stay the application's.
  virtual bool GetPrinterDeviceDefaults(HGLOBAL& devMode, HGLOBAL& devNames) = 0;
  // The application's blocks as they are, null when it has none.
  virtual HGLOBAL GetDevMode() const = 0;
  virtual HGLOBAL GetDevNames() const = 0;
  // Makes the blocks (or none) the application's own, freeing its old ones when asked.
  virtual void SelectPrinter(HGLOBAL devNames, HGLOBAL devMode, bool freeOld) = 0;
};

// The printer in use: the one installed, else the stand-in.
CAppPrinter& GetAppPrinter();
// Installs the application's printer; null goes back to the stand-in. The caller keeps it
// alive while installed.
void SetAppPrinter(CAppPrinter* printer);

// The stand-in: it owns the blocks selected into it and has a default printer exactly when
// it holds both.
class CAppPrinterStandIn : public CAppPrinter {
 public:
  CAppPrinterStandIn() = default;
  CAppPrinterStandIn(const CAppPrinterStandIn&) = delete;
  CAppPrinterStandIn& operator=(const CAppPrinterStandIn&) = delete;
  ~CAppPrinterStandIn() override;

  bool GetPrinterDeviceDefaults(HGLOBAL& devMode, HGLOBAL& devNames) override;
  HGLOBAL GetDevMode() const override { return m_hDevMode; }
  HGLOBAL GetDevNames() const override { return m_hDevNames; }
  void SelectPrinter(HGLOBAL devNames, HGLOBAL devMode, bool freeOld) override;

 private:
  HGLOBAL m_hDevMode = nullptr;
  HGLOBAL m_hDevNames = nullptr;
};
