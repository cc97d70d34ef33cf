#pragma once
// The application's options that the document reads at every use. The application object
// answers them once it is installed; until then a stand-in keeps plain settings, all off.

class CAppOptions {
 public:
  virtual ~CAppOptions() = default;

  // Pens widen with the zoom instead of keeping their screen width.
  virtual bool GetZoomLineWeights() const = 0;
  // The drawing views show the cursor's position instead of the title.
  virtual bool GetShowCursorPosition() const { return false; }
};

// The options in use: the ones installed, else the stand-in.
const CAppOptions& GetAppOptions();
// Installs the application's options; null goes back to the stand-in. The caller keeps them
// alive while installed.
void SetAppOptions(const CAppOptions* options);

class CAppOptionsStandIn : public CAppOptions {
 public:
  bool GetZoomLineWeights() const override { return m_bZoomLineWeights; }

  bool m_bZoomLineWeights = false;
};

// The stand-in itself, for whoever sets its options (tests, until the application is there).
CAppOptionsStandIn& GetAppOptionsStandIn();
