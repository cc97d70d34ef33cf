#pragma once
// The application's options that the document reads at every use. The application object
// answers them once it is installed; until then a stand-in keeps plain settings: the
// cross-hair on, the rest off.

class CAppOptions {
 public:
  virtual ~CAppOptions() = default;

  // Pens widen with the zoom instead of keeping their screen width.
  virtual bool GetZoomLineWeights() const = 0;
  // The drawing views show the cursor's position instead of the title.
  virtual bool GetShowCursorPosition() const { return false; }
  // Show Cursor Position of the View menu turns the option on and off.
  virtual void SetShowCursorPosition(bool on) { (void)on; }
  // The drawing tools show a cross-hair across the whole view.
  virtual bool GetCrossCursor() const { return true; }
};

// The options in use: the ones installed, else the stand-in.
const CAppOptions& GetAppOptions();
// Installs the application's options; null goes back to the stand-in. The caller keeps them
// alive while installed.
void SetAppOptions(const CAppOptions* options);
// Sets the cursor-position option of the options in use.
void SetShowCursorPositionOption(bool on);

class CAppOptionsStandIn : public CAppOptions {
 public:
  bool GetZoomLineWeights() const override { return m_bZoomLineWeights; }
  bool GetShowCursorPosition() const override { return m_bShowCursorPosition; }
  bool GetCrossCursor() const override { return m_bCrossCursor; }
  void SetShowCursorPosition(bool on) override { m_bShowCursorPosition = on; }

  bool m_bZoomLineWeights = false;
  bool m_bShowCursorPosition = false;
  bool m_bCrossCursor = true;
};

// The stand-in itself, for whoever sets its options (tests, until the application is there).
CAppOptionsStandIn& GetAppOptionsStandIn();
