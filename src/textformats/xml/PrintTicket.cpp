#include "textformats/xml/PrintTicket.h"

#include <locale.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

XmlNode* XmlNode::FindTicketValue(const CString& key) const {
  const int index = FindChildIndex("key", key);
  if (index < 0) return nullptr;
  const XmlNode* entry = GetChild(index + 1);
  if (!entry || entry->name != "dict") return nullptr;
  const XmlNode* items = entry->FindChild("array");
  if (!items) return nullptr;
  const XmlNode* item = items->FindChild("dict");
  if (!item) return nullptr;
  const int valueKey = item->FindChildIndex("key", key);
  if (valueKey < 0) return nullptr;
  return item->GetChild(valueKey + 1);
}

namespace {

// Leading digits as the C library reads them, kept within the range of an int32.
std::int32_t TextToInteger(const CString& text) {
  errno = 0;
  const long long v = std::strtoll(text.GetString(), nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(v);
}

// Tickets always write a decimal point, whatever locale the program runs in.
double TextToReal(const CString& text) {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
  if (!cLocale) return std::strtod(text.GetString(), nullptr);
  return strtod_l(text.GetString(), nullptr, cLocale);
}

}  // namespace

bool XmlNode::GetTicketInteger(std::int32_t& out, const CString& key) const {
  const XmlNode* v = FindTicketValue(key);
  if (!v || v->name != "integer") return false;
  out = TextToInteger(v->value);
  return true;
}

bool XmlNode::GetTicketReal(double& out, const CString& key) const {
  const XmlNode* v = FindTicketValue(key);
  if (!v || v->name != "real") return false;
  out = TextToReal(v->value);
  return true;
}

bool XmlNode::GetTicketString(CString& out, const CString& key) const {
  const XmlNode* v = FindTicketValue(key);
  if (!v || v->name != "string") return false;
  out = v->value;
  return true;
}

bool XmlNode::GetRealArray(CArray<double>& out) const {
  for (const XmlNode* c : m_children) out.Add(TextToReal(c->value));
  return true;
}

XmlNode* FindPageFormatTicket(const XmlDocument& document) {
  const XmlNode* plist = document.FindChild("plist");
  return plist ? plist->FindChild("dict") : nullptr;
}

int PaperSizeFromTicketName(const CString& paperName) {
  CString name = paperName;
  name.MakeLower();
  const struct {
    const char* name;
    int code;
  } kPapers[] = {{"archb", 52}, {"legal", 5},     {"letter", 1}, {"roc16k", 65},
                 {"tabloid", 3}, {"envchou3", 73}, {"13x19", 58}, {"envdl", 27},
                 {"b5", 13},    {"isob5", 34},     {"iso-a5", 11}, {"a5", 11},
                 {"iso-a4", 9}, {"a4", 9},         {"iso-a3", 8}, {"a3", 8},
                 {"a3jis", 8},  {"env10", 20}};
  for (const auto& paper : kPapers) {
    if (name == paper.name) return paper.code;
    if (paper.code == 3 && name.Find("tabloid") >= 0) return 3;
  }
  return 1;
}

TicketPageFormat ReadPageFormat(const XmlNode* ticket) {
  TicketPageFormat format;
  if (!ticket) return format;
  CString paperName;
  const int subIndex = ticket->FindChildIndex("key", "com.apple.print.subTicket.paper_info_ticket");
  const XmlNode* paperInfo = subIndex >= 0 ? ticket->GetChild(subIndex + 1) : nullptr;
  if (paperInfo && paperInfo->name == "dict") {
    if (!paperInfo->GetTicketString(paperName, "PMPPDPaperCodeName"))
      paperInfo->GetTicketString(paperName, "com.apple.print.PaperInfo.PMPaperName");
  }
  double scaling = 0;
  if (ticket->GetTicketReal(scaling, "com.apple.print.PageFormat.PMScaling")) {
    // A decimal such as 0.57 is a hair below it once read, and so is its hundredfold
    // (56.99999999999999): truncating that would take a whole percent off a scale the
    // program wrote itself.
    const double percent = std::trunc(scaling * 100 * (1 + 1e-12));
    // A value no page could have is left at 100 %.
    if (std::isfinite(percent) && percent >= INT32_MIN && percent <= INT32_MAX)
      format.scale = static_cast<int>(percent);
  }
  if (paperName.IsEmpty()) {
    if (!ticket->GetTicketString(paperName, "com.apple.print.PaperInfo.PMCodeName"))
      ticket->GetTicketString(paperName, "com.apple.print.PaperInfo.PMPaperName");
  }
  std::int32_t orientation = -1;
  ticket->GetTicketInteger(orientation, "com.apple.print.PageFormat.PMOrientation");
  format.paperSize = PaperSizeFromTicketName(paperName);
  format.orientation = orientation == 2 ? 2 : 1;
  format.paperName = paperName;
  return format;
}

TicketPageFormat ReadPageFormat(const CString& ticketText) {
  XmlDocument document;
  if (!document.Load(ticketText.GetString(), static_cast<std::size_t>(ticketText.GetLength()), nullptr))
    return TicketPageFormat();
  return ReadPageFormat(FindPageFormatTicket(document));
}
