#pragma once
// The shape model's classes, and the classes its headers only point at, declared without
// their definitions: a shape header needs no device, window or Qt header.

// The shape model.
class CEdge;
class CEdgeList;
class CKVShape;
class CKVFillShape;
class CKVShapeArray;
class CKVDimStr;
class CKVArea;
class CKVAssocDim;
class CShapeView;
class CShapeDocument;
class CTrackContext;
struct RotateTrackParams;
struct ResizeValues;
struct ResizeField;

// The class library, the drawing layer and the attribute records.
class CArchive;
class CMapper;
class CDrawContext;
class CRenderDocument;
class CRgn;
class CObArray;
class CObList;
class CStringArray;
class CUIntArray;
class CPackedItem;
struct FillModel;
struct ParallelAttr;
struct TextParams;

// Vertex links.
class CLinkVertex;
class CLinkVertexList;
class CLinkVertexContext;

// The writers of the other drawing formats, which fill their records through shape slots:
// the Kestova binary and native files, the Kestova 6 and 7 records, and the pattern list that
// travels with copied shapes.
class CMacDocConverter;
class CPackedItemList;
class IKVShapeExport;

// Texts.
class CKVText;
class CStyledText;
class CTextTrackContext;
