#pragma once
// How text is placed in its layout rectangle: alignment on both axes, trimming and wrapping.

#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus {

class StringFormat {
 public:
  explicit StringFormat(INT formatFlags = 0, LANGID language = 0) : m_flags(formatFlags), m_language(language) {}
  StringFormat(const StringFormat&) = delete;
  StringFormat& operator=(const StringFormat&) = delete;
  virtual ~StringFormat() = default;

  StringFormat* Clone() const {
    auto* f = new StringFormat(m_flags, m_language);
    f->m_alignment = m_alignment;
    f->m_lineAlignment = m_lineAlignment;
    f->m_trimming = m_trimming;
    return f;
  }
  Status SetAlignment(StringAlignment align) { return Set(&m_alignment, align); }
  StringAlignment GetAlignment() const { return m_alignment; }
  Status SetLineAlignment(StringAlignment align) { return Set(&m_lineAlignment, align); }
  StringAlignment GetLineAlignment() const { return m_lineAlignment; }
  Status SetTrimming(StringTrimming trimming) {
    if (trimming < StringTrimmingNone || trimming > StringTrimmingEllipsisPath) return Record(InvalidParameter);
    m_trimming = trimming;
    return Ok;
  }
  StringTrimming GetTrimming() const { return m_trimming; }
  Status SetFormatFlags(INT flags) { m_flags = flags; return Ok; }
  INT GetFormatFlags() const { return m_flags; }
  Status GetLastStatus() const {
    const Status s = m_lastStatus;
    m_lastStatus = Ok;
    return s;
  }

 private:
  Status Record(Status s) const {
    if (s != Ok) m_lastStatus = s;
    return s;
  }
  Status Set(StringAlignment* field, StringAlignment value) {
    if (value < StringAlignmentNear || value > StringAlignmentFar) return Record(InvalidParameter);
    *field = value;
    return Ok;
  }

  INT m_flags;
  LANGID m_language;
  StringAlignment m_alignment = StringAlignmentNear;
  StringAlignment m_lineAlignment = StringAlignmentNear;
  StringTrimming m_trimming = StringTrimmingCharacter;
  mutable Status m_lastStatus = Ok;
};

}  // namespace Gdiplus
