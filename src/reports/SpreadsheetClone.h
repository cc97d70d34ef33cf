#pragma once
// The clone of a report into a spreadsheet, as the editor's "Clone..." corner starts it.

class CKVReport;
class CVellaraDoc;
class CWnd;

// Asks what becomes of an existing link, then how to clone; calculates the report for the
// spreadsheet, sends it and calculates it again in the document's own units. False when the
// user cancelled a question (nothing sent, the link mode as it was).
bool CloneReport(CVellaraDoc* doc, CKVReport* report, CWnd* parent = nullptr);
