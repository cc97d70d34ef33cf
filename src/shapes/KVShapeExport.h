#pragma once
// What turns shapes into the records of the Kestova 6 and 7 files: one call per shape class.
// Each shape's ToKV60Record and ToKV70Record hands itself to the call of its class, which
// writes its records (the shape's own and, for groups and meta polygons, those of its
// members) and returns how many it wrote. The record classes live with the files' readers and
// writers, which implement this.

class CKVShape;
class CKVLineShape;
class CKVRectangle;
class CKVRndRectangle;
class CKVEllipse;
class CKVCircle;
class CKVArcShape;
class CKVPolygonShape;
class CKVBezierShape;
class CKVCubicShape;
class CKVText;
class CKVBitmap;
class CKVGroupShape;
class CKVMetaPolyShape;
class CKVParallelLine;
class CKVParallelPolygon;
class CKVDimLine;
class CKVLineDim;
class CKVRadialDim;
class CKVCenterDim;
class CKVAngularDim;
class CKVArea;
class CKVDimStr;

class IKVShapeExport {
 public:
  virtual ~IKVShapeExport() = default;
  virtual int ExportLine(CKVLineShape& shape) = 0;
  virtual int ExportRectangle(CKVRectangle& shape) = 0;
  virtual int ExportRndRectangle(CKVRndRectangle& shape) = 0;
  virtual int ExportEllipse(CKVEllipse& shape) = 0;
  virtual int ExportCircle(CKVCircle& shape) = 0;
  virtual int ExportArc(CKVArcShape& shape) = 0;
  virtual int ExportPolygon(CKVPolygonShape& shape) = 0;
  virtual int ExportBezier(CKVBezierShape& shape) = 0;
  virtual int ExportCubic(CKVCubicShape& shape) = 0;
  virtual int ExportText(CKVText& shape) = 0;
  virtual int ExportBitmap(CKVBitmap& shape) = 0;
  virtual int ExportGroup(CKVGroupShape& shape) = 0;
  virtual int ExportMetaPoly(CKVMetaPolyShape& shape) = 0;
  virtual int ExportParallelLine(CKVParallelLine& shape) = 0;
  virtual int ExportParallelPolygon(CKVParallelPolygon& shape) = 0;
  virtual int ExportDimLine(CKVDimLine& shape) = 0;
  virtual int ExportLineDim(CKVLineDim& shape) = 0;
  virtual int ExportRadialDim(CKVRadialDim& shape) = 0;
  virtual int ExportCenterDim(CKVCenterDim& shape) = 0;
  virtual int ExportAngularDim(CKVAngularDim& shape) = 0;
  virtual int ExportArea(CKVArea& shape) = 0;
  virtual int ExportDimStr(CKVDimStr& shape) = 0;
};

// The two slots of a shape class that hands itself to its call; a null exporter writes nothing.
#define KV_SHAPE_EXPORT(call)                                                                    \
  int ToKV60Record(IKVShapeExport* exporter) override { return exporter ? exporter->call(*this) : 0; } \
  int ToKV70Record(IKVShapeExport* exporter) override { return exporter ? exporter->call(*this) : 0; }
