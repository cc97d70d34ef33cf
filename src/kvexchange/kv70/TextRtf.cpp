/*
 * Collects RTF reader events into one running style, current_style, and appends characters with it
 * to the target's styled text. Read runs a reader with this object as the sink; each text run
 * refreshes colour, then font, then writes its bytes. Line ends are queued in m_pending_lines and
 * written by Flush, either before the next text or at the document's end. The target must be set
 * before Read, since without it no characters are stored.
 */
#include "kvexchange/kv70/TextRtf.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "document/DocMapper.h"
#include "platform/gdi/Gdi.h"
#include "render/TextParams.h"
#include "shapes/KVText.h"
#include "shapes/StyledText.h"
#include "textformats/rtf/Reader.h"

namespace formatKV70 {

namespace {

int FoundFamily(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  // Zero ends the enumeration: one match is enough to answer the question.
  return 0;
}

// Whether a font family of the face is installed.
bool FaceInstalled(const std::string& face) {
  LOGFONTA filter{};
  // With this character set the enumeration matches the face name in every character set.
  filter.lfCharSet = DEFAULT_CHARSET;
  std::strncpy(filter.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  HDC dc = CreateCompatibleDC(nullptr);
  bool found = false;
  EnumFontFamiliesExA(dc, &filter, FoundFamily, reinterpret_cast<LPARAM>(&found), 0);
  if (dc) DeleteDC(dc);
  return found;
}

// Whether an on/off attribute is on in some open group.
bool On(const text_format_rtf::processor& p, int id) { return p.get(id) >= 0; }

}  // namespace

kv_text_rtf_processor::kv_text_rtf_processor() {
  current_style.font.lfWeight = FW_NORMAL;
  set_postscript_names(true);
}

// The colour from the previous run stays when no colour is set or the index has no table entry.
void kv_text_rtf_processor::TakeColour() {
  const int n = get(text_format_rtf::attr_text_color);
  if (const text_format_rtf::color_entry* c = n >= 0 ? color(n) : nullptr)
    current_style.color = RGB(c->red, c->green, c->blue);
}

void kv_text_rtf_processor::TakeStyle(const std::string& face) {
  LOGFONTA& font = current_style.font;
  // Clearing first and copying at most LF_FACESIZE - 1 bytes leaves a terminating zero even after
  // a long name.
  std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
  std::strncpy(font.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  std::string lower = face;
  // The unsigned char parameter matters: tolower is undefined for negative values, which bytes
  // above 127 can be.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  // Bold comes from the attribute or from the name, so a face called "Arial Bold" gets FW_BOLD
  // without a bold attribute.
  font.lfWeight = On(*this, text_format_rtf::attr_bold) || lower.find("bold") != std::string::npos ? FW_BOLD : FW_NORMAL;
  font.lfItalic = On(*this, text_format_rtf::attr_italic) ? 1 : 0;
  font.lfUnderline = On(*this, text_format_rtf::attr_underline) ? 1 : 0;
  font.lfStrikeOut = On(*this, text_format_rtf::attr_strike) ? 1 : 0;
  // Half points; a text without a size is 12 points.
  int halfPoints = get(text_format_rtf::attr_font_size);
  if (halfPoints < 0) halfPoints = 24;
  const int ppi = pixels_per_inch > 0 ? pixels_per_inch : GetScreenDpi();
  // A negative height asks GDI for character height rather than cell height. 144 is 72 points per
  // inch times two: 24 half points at 96 pixels per inch give -16.
  font.lfHeight = -MulDiv(halfPoints, ppi, 144);
}

void kv_text_rtf_processor::Flush() {
  if (!target) return;
  for (const CStyledTextStyle& style : m_pending_lines) target->GetStyledText().AppendChar(10, style);
  m_pending_lines.clear();
}

void kv_text_rtf_processor::on_text(text_format_rtf::impl::processor*, const char* text) {
  if (!text || !*text) return;
  TakeColour();
  const int f = get(text_format_rtf::attr_font);
  std::string face = font_name(f);
  current_style.font.lfCharSet = static_cast<BYTE>(font_charset(f));
  // The substitution must come before TakeStyle, which copies the face into the font and derives
  // the weight from its name.
  if (code_page == 932 && !FaceInstalled(face)) face = "MS Mincho";
  current_style.font.lfOutPrecision = 4;
  current_style.font.lfClipPrecision = 2;
  current_style.font.lfQuality = 1;
  current_style.font.lfPitchAndFamily = 2;
  TakeStyle(face);
  if (!target) return;
  Flush();
  // The shape's own font follows the text's first run.
  if (m_first_run) {
    TextParams params = target->GetTextParams();
    params.font = current_style.font;
    target->SetTextParamsRaw(params);
    m_first_run = false;
  }
  CStyledText& styled = target->GetStyledText();
  // The cast keeps bytes above 127 in the range 128 to 255 where char is signed.
  for (const char* c = text; *c; ++c) styled.AppendChar(static_cast<BYTE>(*c), current_style);
}

void kv_text_rtf_processor::on_special(int code) {
  if (code != text_format_rtf::special_line) return;
  TakeColour();
  TakeStyle(font_name(get(text_format_rtf::attr_font)));
  m_pending_lines.push_back(current_style);
}

void kv_text_rtf_processor::on_document_end() {
  // The closing paragraph end is no line of its own.
  if (!m_pending_lines.empty()) m_pending_lines.pop_back();
  Flush();
}

void kv_text_rtf_processor::Read(const std::string& rtf) { Read(rtf.data(), rtf.size()); }

void kv_text_rtf_processor::Read(const char* rtf, std::size_t size) {
  text_format_rtf::memory_source source(rtf, size);
  text_format_rtf::impl::processor reader;
  reader.run(&source, this, nullptr);
}

}  // namespace formatKV70
