// Fuzz target of the in-place text editor's clipboard reader: any bytes are read as a block of
// the editor's styled-text format; a block that is taken must hold a text whose every run and
// character can be walked, and must store and read back the same.

#include <cstdint>
#include <cstdlib>

#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "shapes/StyledText.h"
#include "view/InplaceEdit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CStyledText text;
  if (!ReadInplaceEditStyledBlock(data, size, text)) {
    if (text.GetLength() != 0) std::abort();
    return 0;
  }
  const int length = text.GetLength();
  for (int p = 0; p >= 0 && p < length;) {
    CStyledTextStyle style;
    text.GetStyleAt(p, style);
    const int next = text.NextCharPos(p);
    if (next <= p || next > length) std::abort();
    p = next;
  }
  if (!text.IsEmpty()) {
    int position = text.GetStartPosition();
    CString run;
    CStyledTextStyle style;
    bool ended = false;
    for (int guard = 0; position >= 0; ++guard) {
      if (guard > length + 1) std::abort();
      text.GetNextRun(position, run, style, ended);
    }
  }
  CMemFile file(1024);
  {
    CArchive ar(&file, CArchive::store);
    text.Serialize(ar);
    ar.Close();
  }
  const auto bytes = static_cast<UINT>(file.GetLength());
  BYTE* stored = file.Detach();
  CStyledText again;
  if (!ReadInplaceEditStyledBlock(stored, bytes, again) || again.GetLength() != length) std::abort();
  free(stored);
  return 0;
}
