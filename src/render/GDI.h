#pragma once
// Scope objects that change one device-context setting for the length of a block: the
// constructor sets the new value and keeps the previous one, the destructor puts it back, so
// nested savers unwind in reverse order, also when an exception passes.

#include "platform/gdi/DC.h"

class CGDI {
 public:
  CGDI(const CGDI&) = delete;
  CGDI& operator=(const CGDI&) = delete;
  virtual ~CGDI() { m_pDC = nullptr; }

 protected:
  explicit CGDI(CDC* dc) : m_pDC(dc) {}
  CDC* m_pDC;
};

class CGDIArcDirection : public CGDI {
 public:
  CGDIArcDirection(CDC* dc, int direction) : CGDI(dc), m_previous(dc->SetArcDirection(direction)) {}
  ~CGDIArcDirection() override {
    m_pDC->SetArcDirection(m_previous);
    m_pDC = nullptr;
  }

 private:
  int m_previous;
};

// Text calls made while it lasts may reach the device together, as runs of glyphs (see
// CDC::PlatformBeginTextBatch).
class CGDITextBatch : public CGDI {
 public:
  explicit CGDITextBatch(CDC* dc) : CGDI(dc) { m_pDC->PlatformBeginTextBatch(); }
  ~CGDITextBatch() override {
    m_pDC->PlatformEndTextBatch();
    m_pDC = nullptr;
  }
};

class CGDIBackColor : public CGDI {
 public:
  CGDIBackColor(CDC* dc, COLORREF color) : CGDI(dc), m_previous(dc->SetBkColor(color)) {}
  ~CGDIBackColor() override {
    m_pDC->SetBkColor(m_previous);
    m_pDC = nullptr;
  }

 private:
  COLORREF m_previous;
};

class CGDIBackMode : public CGDI {
 public:
  CGDIBackMode(CDC* dc, int mode) : CGDI(dc), m_previous(dc->SetBkMode(mode)) {}
  ~CGDIBackMode() override {
    m_pDC->SetBkMode(m_previous);
    m_pDC = nullptr;
  }

 private:
  int m_previous;
};

class CGDIROP : public CGDI {
 public:
  CGDIROP(CDC* dc, int rop2) : CGDI(dc), m_previous(dc->SetROP2(rop2)) {}
  ~CGDIROP() override {
    m_pDC->SetROP2(m_previous);
    m_pDC = nullptr;
  }

 private:
  int m_previous;
};

// Restores by handle: the wrapper the context handed back may be a temporary one.
class CGDIStockObject : public CGDI {
 public:
  CGDIStockObject(CDC* dc, int stockObject) : CGDI(dc) {
    CGdiObject* previous = dc->SelectStockObject(stockObject);
    m_hPrevious = previous ? previous->m_hObject : nullptr;
  }
  ~CGDIStockObject() override {
    if (m_hPrevious) ::SelectObject(m_pDC->m_hDC, m_hPrevious);
    m_hPrevious = nullptr;
    m_pDC = nullptr;
  }

 private:
  HGDIOBJ m_hPrevious;
};

class CGDITextAlign : public CGDI {
 public:
  CGDITextAlign(CDC* dc, UINT align) : CGDI(dc), m_previous(dc->SetTextAlign(align)) {}
  ~CGDITextAlign() override {
    m_pDC->SetTextAlign(m_previous);
    m_pDC = nullptr;
  }

 private:
  UINT m_previous;
};

class CGDITextColor : public CGDI {
 public:
  CGDITextColor(CDC* dc, COLORREF color) : CGDI(dc), m_previous(dc->SetTextColor(color)) {}
  ~CGDITextColor() override {
    m_pDC->SetTextColor(m_previous);
    m_pDC = nullptr;
  }

 private:
  COLORREF m_previous;
};

// Selects a pen, brush or font for the length of a block. A null pointer or an object without
// a handle selects nothing and restores nothing.
template <class T>
class CGDIObject : public CGDI {
 public:
  CGDIObject(CDC* dc, T* object) : CGDI(dc) {
    if (object && object->m_hObject) m_pPrevious = dc->SelectObject(object);
  }
  ~CGDIObject() override {
    if (m_pPrevious) m_pDC->SelectObject(m_pPrevious);
    m_pPrevious = nullptr;
    m_pDC = nullptr;
  }

 private:
  T* m_pPrevious = nullptr;
};

// A memory device context with a bitmap selected into it for its lifetime.
class CGDIBitmapDC : public CDC {
 public:
  // Compatible with the given context, or with the screen when it is null; without a bitmap
  // the context keeps its own default one.
  CGDIBitmapDC(CDC* dc, CBitmap* bitmap);
  ~CGDIBitmapDC() override;

 private:
  HGDIOBJ m_hPrevious = nullptr;
};
