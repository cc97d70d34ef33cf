#pragma once
// Kestova 7 keeps a text as RTF. The sink here turns what the RTF reader reports into the
// characters of a text shape, each with its colour and font: bold, italic, underline and
// strike-out as the reader's state has them, a paragraph or line break as a line feed.

#include <string>
#include <vector>

#include "render/StyledTextSource.h"
#include "textformats/rtf/Processor.h"

class CKVText;

namespace formatKV70 {

class kv_text_rtf_processor : public text_format_rtf::processor {
 public:
  kv_text_rtf_processor();

  void on_text(text_format_rtf::impl::processor* reader, const char* text) override;
  void on_special(int code) override;
  void on_codepage(int number) override { code_page = number; }
  void on_document_end() override;

  // Reads the whole RTF into the target (set first).
  void Read(const std::string& rtf);
  void Read(const char* rtf, std::size_t size);

  CKVText* target = nullptr;
  CStyledTextStyle current_style;
  int code_page = 0;
  // The vertical pixels per inch of font heights; 0 asks the screen.
  int pixels_per_inch = 0;

 private:
  void TakeColour();
  void TakeStyle(const std::string& face);
  void Flush();
  // Line ends, each with its style, wait for the text after them: the last paragraph end
  // closes the document and adds no line.
  std::vector<CStyledTextStyle> m_pending_lines;
  bool m_first_run = true;
};

}  // namespace formatKV70
