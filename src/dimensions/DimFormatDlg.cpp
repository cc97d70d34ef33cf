/*
 * Connects the controls of the two format dialogs with their models. A user's change runs Pull,
 * which reads the controls into the model's state, then the model's reaction, then Push, which
 * writes the state back and sets the enabling. A flag keeps the dialog's own writes from being
 * taken for user changes, and the model's count of fills decides whether the number fields and the
 * label are rewritten. The caller's records are written only in OnOK.
 */
#include "dimensions/DimFormatDlg.h"

#include "dimensions/DimStandardDlg.h"
#include "platform/win/MessageBox.h"
#include "resources/DimensionsIds.h"

namespace {

// A selection's index is the value stored in the format, so the texts must come in value order.
void FillList(CComboBox& list, const std::vector<CString>& texts) {
  list.ResetContent();
  for (const CString& text : texts) list.AddString(text);
}

// A number field: its value and decimals after a fill; read back in any case.
void ExchangeNumber(CDataExchange* dx, CNumberEdit& field, double& value, int decimals, bool fill) {
  if (dx->m_bSaveAndValidate) {
    field.GetDouble(value);
  } else if (fill) {
    field.SetDecimals(decimals);
    field.SetDouble(value);
  }
}

}  // namespace

// ---- both dialogs -------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDimFormatDlgBase, CDialog)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_DIM_TEXT_CENTRED, IDC_DIM_ARROWS_INSIDE, OnControlChanged)
  ON_CONTROL_RANGE(CBN_SELCHANGE, IDC_DIM_TEXT_DISPLAY, IDC_DIM_TEXT_DISPLAY, OnControlChanged)
  ON_CONTROL_RANGE(CBN_SELCHANGE, IDC_DIM_LEADER, IDC_DIM_TOLERANCE, OnControlChanged)
END_MESSAGE_MAP()

CDimFormatDlgBase::CDimFormatDlgBase(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

void CDimFormatDlgBase::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_DIM_TEXT_DISPLAY, m_textDisplay);
  DDX_Control(dx, IDC_DIM_LEADER, m_leader);
  DDX_Control(dx, IDC_DIM_SYMBOL, m_symbol);
  DDX_Control(dx, IDC_DIM_TOLERANCE, m_tolerance);
  DDX_Control(dx, IDC_DIM_TEXT_CENTRED, m_textCentred);
  DDX_Control(dx, IDC_DIM_TEXT_FRAMED, m_textFramed);
  DDX_Control(dx, IDC_DIM_WITNESS_LINES, m_witnessLines);
  DDX_Control(dx, IDC_DIM_ARROWS_INSIDE, m_arrowsInside);
  DDX_Control(dx, IDC_DIM_TOLERANCE1, m_tolerance1);
  DDX_Control(dx, IDC_DIM_TOLERANCE2, m_tolerance2);

  // A reference into the model, so saving writes straight into its state. The controls are bound
  // above because the number fields are used directly below.
  DimFormatControls& c = Controls();
  // True only when writing after a new fill. The pushed count starts at -1 and the model's
  // constructor has already filled once, so the first exchange writes the numbers too.
  const bool fill = !dx->m_bSaveAndValidate && m_pushedFills != c.fills;
  DDX_CBIndex(dx, IDC_DIM_TEXT_DISPLAY, c.textDisplay);
  DDX_CBIndex(dx, IDC_DIM_LEADER, c.leader);
  DDX_CBIndex(dx, IDC_DIM_SYMBOL, c.symbol);
  DDX_CBIndex(dx, IDC_DIM_TOLERANCE, c.tolerance);
  DDX_Check(dx, IDC_DIM_TEXT_CENTRED, c.textCentred);
  DDX_Check(dx, IDC_DIM_TEXT_FRAMED, c.textFramed);
  DDX_Check(dx, IDC_DIM_WITNESS_LINES, c.witnessLines);
  DDX_Check(dx, IDC_DIM_ARROWS_INSIDE, c.arrowsInside);
  ExchangeNumber(dx, m_tolerance1, c.tolerance1, c.tolerancePlaces, fill);
  ExchangeNumber(dx, m_tolerance2, c.tolerance2, c.tolerancePlaces, fill);
  if (!dx->m_bSaveAndValidate) {
    DDX_Text(dx, IDC_DIM_TOLERANCE1_UNIT, c.unitText);
    DDX_Text(dx, IDC_DIM_TOLERANCE2_UNIT, c.unitText);
  }
  ExchangeOwn(dx, c, fill);
}

// The lists can be filled only after the base class has run the first exchange, which binds them.
// The flag stays set throughout, since writing into controls can send change notices.
void CDimFormatDlgBase::InitControls() {
  m_bUpdating = true;
  CDialog::OnInitDialog();  // binds the controls
  FillList(m_textDisplay, LoadChoiceTexts(IDS_TEXT_DISPLAY_FIRST, CDimFormatModel::kTextDisplays));
  FillList(m_leader, LoadChoiceTexts(IDS_LEADER_FIRST, CDimFormatModel::kLeaders));
  FillList(m_symbol, LoadChoiceTexts(IDS_SYMBOL_FIRST, CDimFormatModel::kSymbols));
  FillList(m_tolerance, LoadChoiceTexts(IDS_TOLERANCE_FIRST, CDimFormatModel::kTolerances));
  m_bUpdating = false;
}

void CDimFormatDlgBase::Push() {
  m_bUpdating = true;
  UpdateData(FALSE);
  const DimFormatControls& c = Controls();
  // Recorded after the exchange: DoDataExchange compares this count with the model's, and storing
  // it earlier would make a new fill look already shown.
  m_pushedFills = c.fills;
  m_textDisplay.EnableWindow(c.textDisplayEnabled);
  m_leader.EnableWindow(c.leaderEnabled);
  m_symbol.EnableWindow(c.symbolEnabled);
  m_witnessLines.EnableWindow(c.witnessLinesEnabled);
  m_tolerance1.EnableWindow(c.tolerance1Enabled);
  m_tolerance2.EnableWindow(c.tolerance2Enabled);
  EnableOwn(c);
  m_bUpdating = false;
}

void CDimFormatDlgBase::Pull() { UpdateData(TRUE); }

// With the text display at Above, choosing a leader is pulled in, the model resets the display to
// Horizontal and Push shows that. No fill is counted on this path, so a tolerance being typed is
// not rewritten.
void CDimFormatDlgBase::OnControlChanged(UINT id) {
  if (m_bUpdating) return;
  Pull();
  ControlChanged(static_cast<int>(id));
  Push();
}

// ---- tool defaults ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDimFormatDlg, CDimFormatDlgBase)
  ON_CBN_SELCHANGE(IDC_DIM_TYPE, OnTypeChanged)
  ON_BN_CLICKED(IDC_DIM_REVERT, OnRevertClicked)
  ON_CONTROL_RANGE(EN_CHANGE, IDC_DIM_TOLERANCE1, IDC_DIM_TOLERANCE2, OnControlChanged)
END_MESSAGE_MAP()

CDimFormatDlg::CDimFormatDlg(bool metric, int typeIndex, DimFormat formats[CDimFormatModel::kTypes], CWnd* parent)
    : CDimFormatDlgBase(IDD_DIM_FORMAT, parent), m_model(metric, typeIndex, formats), m_pFormats(formats) {}

BOOL CDimFormatDlg::OnInitDialog() {
  InitControls();
  FillList(m_type, LoadChoiceTexts(IDS_DIM_TYPE_FIRST, CDimFormatModel::kTypes));
  // The exchange in InitControls ran while the lists were still empty, so a new fill and push are
  // needed to select their entries.
  m_model.Fill();
  Push();
  return TRUE;
}

void CDimFormatDlg::OnOK() {
  // When the exchange fails, the dialog stays open and the caller's formats are untouched.
  if (!UpdateData(TRUE)) return;
  m_model.Ok(m_pFormats);
  EndDialog(IDOK);
}

void CDimFormatDlg::ExchangeOwn(CDataExchange* dx, DimFormatControls& c, bool) {
  DDX_Control(dx, IDC_DIM_TYPE, m_type);
  DDX_Control(dx, IDC_DIM_REVERT, m_revert);
  DDX_CBIndex(dx, IDC_DIM_TYPE, c.type);
  DDX_Check(dx, IDC_DIM_REVERT, c.revert);
}

void CDimFormatDlg::EnableOwn(const DimFormatControls& c) { m_revert.EnableWindow(c.revertEnabled); }

// Pull brings in the new type together with the values still shown for the old one. The model
// stores those under the old type before it fills the controls for the new.
void CDimFormatDlg::OnTypeChanged() {
  if (Updating()) return;
  Pull();
  m_model.TypeChanged();
  Push();
}

void CDimFormatDlg::OnRevertClicked() {
  if (Updating()) return;
  Pull();
  m_model.RevertClicked();
  Push();
}

// ---- a selected dimension -----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CEditDimFormatDlg, CDimFormatDlgBase)
  ON_BN_CLICKED(IDC_DIM_STANDARDS, OnStandards)
END_MESSAGE_MAP()

CEditDimFormatDlg::CEditDimFormatDlg(DimFormat& format, DimStandard& standard, const CUnitsDocument* document,
                                     CWnd* parent)
    : CDimFormatDlgBase(IDD_EDIT_DIM_FORMAT, parent),
      m_model(format, standard, GridChoicesOf(document)),
      m_pFormat(&format),
      m_pStandard(&standard) {}

BOOL CEditDimFormatDlg::OnInitDialog() {
  InitControls();
  // The choices were gathered by the model's constructor, so they are ready before the fill
  // selects one.
  FillList(m_roundOff, m_model.controls.roundOffChoices);
  m_model.Fill();
  Push();
  return TRUE;
}

void CEditDimFormatDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // Replaces both records of the dimension with the working copies. Without OK they stay as they
  // were and the mask stays 0.
  m_nChangeMask = m_model.Ok(*m_pFormat, *m_pStandard);
  EndDialog(IDOK);
}

void CEditDimFormatDlg::ExchangeOwn(CDataExchange* dx, DimFormatControls& c, bool fill) {
  DDX_Control(dx, IDC_DIM_ROUND_OFF, m_roundOff);
  DDX_CBIndex(dx, IDC_DIM_ROUND_OFF, c.roundOff);
  DDX_Check(dx, IDC_DIM_LABEL_SHOWN, c.labelShown);
  // The label is written only by a fill, so that a change elsewhere leaves its caret alone.
  if (dx->m_bSaveAndValidate || fill) DDX_Text(dx, IDC_DIM_LABEL, c.label);
  if (!dx->m_bSaveAndValidate) DDX_Text(dx, IDC_DIM_TYPE, c.typeText);
}

void CEditDimFormatDlg::EnableOwn(const DimFormatControls& c) { m_roundOff.EnableWindow(c.roundOffEnabled); }

void CEditDimFormatDlg::OnStandards() {
  // Push rewrites the lists and checks from the model, so their present state is taken first;
  // otherwise a change not yet passed to the model would be lost. The standard handed over is the
  // working copy, which reaches the dimension only on OK.
  Pull();
  CEditDimStandardDlg dialog(m_model.WorkingStandard(), this);
  if (dialog.DoModal() != IDOK) return;
  m_model.StandardChanged();
  Push();
}
