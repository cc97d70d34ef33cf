#pragma once
// A Kestova binary writer for shape tests: a memory file as the output, conversions that give
// bytes a test sets (the strings unchanged, cut to their field), and a record of each call.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "geometry/Mapper.h"
#include "platform/base/String.h"
#include "platform/gdi/GdiObject.h"
#include "platform/files/MemFile.h"
#include "render/FillModel.h"
#include "render/PenModel.h"
#include "shapes/MacDocConverter.h"

class CFakeMacDocConverter : public CMacDocConverter {
 public:
  CFakeMacDocConverter() { m_pFile = &output; }

  void ExportPen(const PenModel& pen, BYTE* out) override {
    calls.push_back("ExportPen(" + std::to_string(pen.width) + ")");
    std::memcpy(out, penPart, sizeof penPart);
  }
  void ExportFill(const FillModel& fill, BYTE* out) override {
    calls.push_back("ExportFill(" + std::to_string(fill.kind) + ")");
    std::memcpy(out, fillPart, sizeof fillPart);
  }
  int WritePString(const CString& string, BYTE* buffer, int size) override {
    calls.push_back("WritePString(" + string.str() + "," + std::to_string(size) + ")");
    const int n = std::min(string.GetLength(), size - 1);
    buffer[0] = static_cast<BYTE>(n);
    std::memcpy(buffer + 1, string.GetString(), static_cast<std::size_t>(n));
    return n;
  }

  void ExportFont(const LOGFONTA& font, SHORT& number, SHORT& size, BYTE& style) override {
    calls.push_back("ExportFont(" + std::to_string(font.lfHeight) + ")");
    number = fontNumber;
    size = fontSize;
    style = fontStyle;
  }
  int DocToDeviceLength(Fixed length) override { return CMapper::DeviceRound(length) * zoom; }
  CPalette* GetPalette() override { return palette.m_hObject ? &palette : nullptr; }

  // Everything written so far.
  std::vector<BYTE> Written() {
    std::vector<BYTE> bytes(static_cast<std::size_t>(output.GetLength()));
    const ULONGLONG at = output.GetPosition();
    output.SeekToBegin();
    if (!bytes.empty()) output.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    output.Seek(static_cast<LONGLONG>(at), CFile::begin);
    return bytes;
  }

  CMemFile output;
  // What the conversions give, in machine order.
  BYTE penPart[kPenBytes] = {};
  BYTE fillPart[kFillBytes] = {};
  SHORT fontNumber = 1;
  SHORT fontSize = 12;
  BYTE fontStyle = 0;
  int zoom = 1;  // device units per drawing unit
  CPalette palette;
  std::vector<std::string> calls;
};
