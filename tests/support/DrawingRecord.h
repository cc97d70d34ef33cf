#pragma once
// What a drawing does to a device, as one line per recorded call: the operation and its
// device points. A shape's drawing compares with the drawing-context calls it should make,
// drawn the same way on a fresh canvas, so tests say what is drawn, not how it is stroked.

#include <functional>
#include <string>
#include <vector>

#include "geometry/Mapper.h"
#include "render/DrawContext.h"
#include "support/GdiTestSupport.h"

inline std::vector<std::string> DrawnCalls(const std::function<void(CDrawContext&)>& draw, int width = 120,
                                           int height = 120) {
  RecordingCanvas target(width, height);
  CMapper mapper;
  {
    CDrawContext context(&target.dc(), &mapper, nullptr, nullptr);
    draw(context);
  }
  std::vector<std::string> lines;
  for (const DcRecordEntry& entry : target.record.Entries()) {
    std::string line = entry.op;
    for (const POINT& p : entry.points) line += " " + std::to_string(p.x) + "," + std::to_string(p.y);
    lines.push_back(line);
  }
  return lines;
}

// How many lines start with the operation.
inline int CountCalls(const std::vector<std::string>& lines, const std::string& op) {
  int n = 0;
  for (const std::string& line : lines) n += line.compare(0, op.size(), op) == 0 && (line.size() == op.size() || line[op.size()] == ' ');
  return n;
}
