#include "dimensions/DimContext.h"

void DimContext::Init(DimStandard* dimStandard, DimFormat* dimFormat) {
  *this = DimContext{};
  standard = dimStandard;
  format = dimFormat;
}

void DimContext::InitWithPoints(const LongPoint& first, const LongPoint& line,
                                DimStandard* dimStandard, DimFormat* dimFormat) {
  Init(dimStandard, dimFormat);
  firstPoint = first;
  linePoint = line;
}

void LinearDimContext::Init(DimStandard* dimStandard, DimFormat* dimFormat) {
  *this = LinearDimContext{};
  DimContext::Init(dimStandard, dimFormat);
}

void LinearDimContext::InitWithPoints(const LongPoint& first, const LongPoint& line,
                                      DimStandard* dimStandard, DimFormat* dimFormat) {
  *this = LinearDimContext{};
  DimContext::InitWithPoints(first, line, dimStandard, dimFormat);
}

void AngularDimContext::InitAngular(const LongPoint& first, const LongPoint& second,
                                    const LongPoint& vertexPoint, const LongPoint& line,
                                    DimStandard* dimStandard, DimFormat* dimFormat) {
  *this = AngularDimContext{};
  DimContext::InitWithPoints(first, line, dimStandard, dimFormat);
  secondPoint = second;
  vertex = vertexPoint;
}
