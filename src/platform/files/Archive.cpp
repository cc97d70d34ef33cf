#include "platform/files/Archive.h"

#include <algorithm>
#include <iconv.h>
#include <string>

#include "platform/base/CodePage.h"

namespace {

// Reads of a string's bytes are made in pieces of this size.
constexpr ULONGLONG kStringPiece = 0x10000;
// Names longer than this are not class names of any stored class.
constexpr WORD kMaxClassName = 64;

const char* CodePageName(UINT codePage) {
  switch (codePage) {
    case CP_SJIS: return "CP932";
    case CP_UTF8: return "UTF-8";
    case CP_MACROMAN: return "MACINTOSH";
    default: return "CP1252";
  }
}

// UTF-16 to the program code page; what the code page cannot hold becomes '?'.
std::string FromUtf16(const std::u16string& text) {
  std::string out;
  iconv_t cd = iconv_open(CodePageName(GetACP()), "UTF-32LE");
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      out += '?';
      continue;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    char in[4] = {static_cast<char>(c & 0xFF), static_cast<char>((c >> 8) & 0xFF), static_cast<char>((c >> 16) & 0xFF),
                  static_cast<char>((c >> 24) & 0xFF)};
    char buf[8];
    char* inp = in;
    char* outp = buf;
    std::size_t inLeft = 4, outLeft = sizeof buf;
    if (cd != reinterpret_cast<iconv_t>(-1) && iconv(cd, &inp, &inLeft, &outp, &outLeft) != static_cast<std::size_t>(-1))
      out.append(buf, static_cast<std::size_t>(outp - buf));
    else
      out += '?';
  }
  if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  return out;
}

// Objects made one after another lie close together; keeping them close in the table keeps
// the lookups of a long run of objects in the cache.
std::size_t HashPointer(const void* p, std::size_t mask) {
  auto v = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p));
  return static_cast<std::size_t>((v >> 4) ^ (v >> 20) ^ (v >> 36)) & mask;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Index map of the storing side

DWORD CArchive::StoreMap::Find(const void* key) const {
  if (entries.empty()) return 0;
  std::size_t mask = entries.size() - 1;
  for (std::size_t i = HashPointer(key, mask);; i = (i + 1) & mask) {
    if (entries[i].first == key) return entries[i].second;
    if (!entries[i].first) return 0;
  }
}

DWORD& CArchive::StoreMap::Claim(const void* key) {
  if ((count + 1) * 2 > entries.size()) {
    std::vector<std::pair<const void*, DWORD>> old;
    old.swap(entries);
    entries.assign(old.empty() ? 64 : old.size() * 2, {nullptr, 0});
    ++generation;
    std::size_t mask = entries.size() - 1;
    for (auto& e : old) {
      if (!e.first) continue;
      std::size_t i = HashPointer(e.first, mask);
      while (entries[i].first) i = (i + 1) & mask;
      entries[i] = e;
    }
  }
  std::size_t mask = entries.size() - 1;
  std::size_t i = HashPointer(key, mask);
  while (entries[i].first && entries[i].first != key) i = (i + 1) & mask;
  if (!entries[i].first) {
    entries[i] = {key, 0};
    ++count;
  }
  return entries[i].second;
}

// ---------------------------------------------------------------------------------------------

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf) : m_nMode(nMode), m_pFile(pFile) {
  if (!pFile) AfxThrowInvalidArgException();
  m_strFileName = pFile->GetFilePath();
  m_nBufSize = static_cast<std::size_t>(std::max(nBufSize, 128));
  m_bDirect = (pFile->GetBufferPtr(CFile::bufferCheck) & CFile::bufferDirect) != 0;
  if (!m_bDirect) {
    if (lpBuf) {
      m_lpBufStart = static_cast<BYTE*>(lpBuf);
    } else {
      m_ownBuffer.resize(m_nBufSize);
      m_lpBufStart = m_ownBuffer.data();
    }
    m_lpBufCur = m_lpBufStart;
    m_lpBufMax = IsLoading() ? m_lpBufStart : m_lpBufStart + m_nBufSize;
  }
  SetLimits();
  if (IsLoading()) m_loadArray.push_back({nullptr, 0, false});
}

void CArchive::SetLimits() {
  m_lpReadMax = IsLoading() ? m_lpBufMax : m_lpBufStart;
  m_lpWriteMax = IsLoading() ? m_lpBufStart : m_lpBufMax;
}

void CArchive::MakeRoomChecked(std::size_t n) {
  if (m_nMode & load) ThrowWrongDirection();
  if (static_cast<std::size_t>(m_lpBufMax - m_lpBufCur) < n) MakeRoom(n);
}

void CArchive::FillBufferChecked(std::size_t n) {
  if (!(m_nMode & load)) ThrowWrongDirection();
  FillBuffer(n);
}

CArchive::~CArchive() {
  if (!m_pFile || (m_nMode & bNoFlushOnDelete)) return;
  try {
    Close();
  } catch (CException* e) {
    e->Delete();
  } catch (...) {
  }
}

void CArchive::ThrowWrongDirection() const {
  Throw(IsLoading() ? CArchiveException::readOnly : CArchiveException::writeOnly);
}

void CArchive::Throw(int cause) const { AfxThrowArchiveException(cause, m_strFileName); }

void CArchive::CheckCount() const {
  if (m_nMapCount >= nMaxMapCount) Throw(CArchiveException::badIndex);
}

void CArchive::MakeRoom(std::size_t n) {
  if (!m_pFile) Throw(CArchiveException::genericException);
  if (m_bDirect) {
    if (m_lpBufCur != m_lpBufStart)
      m_pFile->GetBufferPtr(CFile::bufferCommit, static_cast<UINT>(m_lpBufCur - m_lpBufStart));
    void* start = nullptr;
    void* max = nullptr;
    m_pFile->GetBufferPtr(CFile::bufferWrite, static_cast<UINT>(std::max(n, m_nBufSize)), &start, &max);
    m_lpBufStart = m_lpBufCur = static_cast<BYTE*>(start);
    m_lpBufMax = static_cast<BYTE*>(max);
    SetLimits();
    return;
  }
  if (m_lpBufCur != m_lpBufStart) m_pFile->Write(m_lpBufStart, static_cast<UINT>(m_lpBufCur - m_lpBufStart));
  m_lpBufCur = m_lpBufStart;
  if (n > m_nBufSize) Throw(CArchiveException::genericException);
}

void CArchive::FillBuffer(std::size_t n) {
  if (!m_pFile) Throw(CArchiveException::genericException);
  std::size_t unread = static_cast<std::size_t>(m_lpBufMax - m_lpBufCur);
  if (unread >= n) return;
  if (m_bDirect) {
    // The memory file hands out its block piece after piece, each following the last.
    while (unread < n) {
      void* start = nullptr;
      void* max = nullptr;
      UINT got = m_pFile->GetBufferPtr(CFile::bufferRead, 0x7FFFFFFF, &start, &max);
      if (got == 0) Throw(CArchiveException::endOfFile);
      if (unread == 0) {
        m_lpBufStart = m_lpBufCur = static_cast<BYTE*>(start);
      } else if (start != m_lpBufMax) {
        m_pFile->Seek(-static_cast<LONGLONG>(got), CFile::current);
        Throw(CArchiveException::genericException);
      }
      m_lpBufMax = static_cast<BYTE*>(max);
      SetLimits();
      unread = static_cast<std::size_t>(m_lpBufMax - m_lpBufCur);
    }
    return;
  }
  if (n > m_nBufSize) Throw(CArchiveException::genericException);
  if (unread) std::memmove(m_lpBufStart, m_lpBufCur, unread);
  m_lpBufCur = m_lpBufStart;
  m_lpBufMax = m_lpBufStart + unread;
  SetLimits();
  while (static_cast<std::size_t>(m_lpBufMax - m_lpBufCur) < n) {
    UINT got = m_pFile->Read(m_lpBufMax, static_cast<UINT>(m_nBufSize - (m_lpBufMax - m_lpBufStart)));
    if (got == 0) {
      SetLimits();
      Throw(CArchiveException::endOfFile);
    }
    m_lpBufMax += got;
  }
  SetLimits();
}

UINT CArchive::Read(void* lpBuf, UINT nMax) {
  if (!(m_nMode & load)) ThrowWrongDirection();
  if (nMax == 0) return 0;
  if (!lpBuf) AfxThrowInvalidArgException();
  BYTE* out = static_cast<BYTE*>(lpBuf);
  std::size_t left = nMax;
  std::size_t have = static_cast<std::size_t>(m_lpBufMax - m_lpBufCur);
  std::size_t n = std::min(have, left);
  if (n) std::memcpy(out, m_lpBufCur, n);
  m_lpBufCur += n;
  out += n;
  left -= n;
  if (!left) return nMax;
  if (!m_pFile) Throw(CArchiveException::genericException);
  if (!m_bDirect && left >= m_nBufSize) {
    // Big blocks go straight from the file.
    UINT got = m_pFile->Read(out, static_cast<UINT>(left));
    if (got < left) Throw(CArchiveException::endOfFile);
    return nMax;
  }
  while (left) {
    FillBuffer(std::min(left, m_bDirect ? left : m_nBufSize));
    n = std::min(left, static_cast<std::size_t>(m_lpBufMax - m_lpBufCur));
    std::memcpy(out, m_lpBufCur, n);
    m_lpBufCur += n;
    out += n;
    left -= n;
  }
  return nMax;
}

void CArchive::Write(const void* lpBuf, UINT nMax) {
  if (m_nMode & load) ThrowWrongDirection();
  if (nMax == 0) return;
  if (!lpBuf) AfxThrowInvalidArgException();
  const BYTE* in = static_cast<const BYTE*>(lpBuf);
  std::size_t left = nMax;
  std::size_t room = static_cast<std::size_t>(m_lpBufMax - m_lpBufCur);
  if (left <= room) {
    std::memcpy(m_lpBufCur, in, left);
    m_lpBufCur += left;
    return;
  }
  if (!m_pFile) Throw(CArchiveException::genericException);
  if (m_bDirect) {
    MakeRoom(left);
    std::memcpy(m_lpBufCur, in, left);
    m_lpBufCur += left;
    return;
  }
  std::memcpy(m_lpBufCur, in, room);
  m_lpBufCur += room;
  in += room;
  left -= room;
  MakeRoom(0);
  if (left >= m_nBufSize) {
    m_pFile->Write(in, static_cast<UINT>(left));
    return;
  }
  std::memcpy(m_lpBufCur, in, left);
  m_lpBufCur += left;
}

void CArchive::Flush() {
  if (!m_pFile) return;
  if (IsLoading()) {
    std::size_t unread = static_cast<std::size_t>(m_lpBufMax - m_lpBufCur);
    m_lpBufCur = m_lpBufMax;
    if (!m_bDirect) m_lpBufCur = m_lpBufMax = m_lpBufStart;
    SetLimits();
    if (unread) m_pFile->Seek(-static_cast<LONGLONG>(unread), CFile::current);
    return;
  }
  if (m_bDirect) {
    if (m_lpBufCur != m_lpBufStart)
      m_pFile->GetBufferPtr(CFile::bufferCommit, static_cast<UINT>(m_lpBufCur - m_lpBufStart));
    m_lpBufStart = m_lpBufCur = m_lpBufMax = nullptr;
    SetLimits();
    return;
  }
  if (m_lpBufCur != m_lpBufStart) {
    std::size_t n = static_cast<std::size_t>(m_lpBufCur - m_lpBufStart);
    m_lpBufCur = m_lpBufStart;
    m_pFile->Write(m_lpBufStart, static_cast<UINT>(n));
  }
}

void CArchive::Close() {
  if (!m_pFile) return;
  Flush();
  Abort();
}

void CArchive::Abort() {
  m_pFile = nullptr;
  // Every later read or write finds no room and no file, and throws.
  m_lpBufStart = m_lpBufCur = m_lpBufMax = nullptr;
  SetLimits();
}

// ---------------------------------------------------------------------------------------------
// Counts and strings

void CArchive::WriteCount(DWORD_PTR dwCount) {
  if (dwCount < 0xFFFF) {
    *this << static_cast<WORD>(dwCount);
    return;
  }
  *this << static_cast<WORD>(0xFFFF);
  if (dwCount < 0xFFFFFFFFu) {
    *this << static_cast<DWORD>(dwCount);
  } else {
    *this << static_cast<DWORD>(0xFFFFFFFFu) << static_cast<ULONGLONG>(dwCount);
  }
}

DWORD_PTR CArchive::ReadCount() {
  WORD w;
  *this >> w;
  if (w != 0xFFFF) return w;
  DWORD d;
  *this >> d;
  if (d != 0xFFFFFFFFu) return d;
  ULONGLONG q;
  *this >> q;
  return static_cast<DWORD_PTR>(q);
}

CArchive& CArchive::operator<<(const CString& s) {
  if (m_nMode & load) ThrowWrongDirection();
  auto n = static_cast<ULONGLONG>(s.GetLength());
  if (n < 0xFF) {
    *this << static_cast<BYTE>(n);
  } else if (n < 0xFFFE) {
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(n);
  } else if (n < 0xFFFFFFFFu) {
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(n);
  } else {
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(0xFFFFFFFFu) << n;
  }
  Write(s.GetString(), static_cast<UINT>(n));
  return *this;
}

void CArchive::ReadBytes(std::string& out, ULONGLONG length) {
  out.clear();
  if (length <= static_cast<ULONGLONG>(m_lpBufMax - m_lpBufCur)) {
    out.assign(reinterpret_cast<const char*>(m_lpBufCur), static_cast<std::size_t>(length));
    m_lpBufCur += length;
    return;
  }
  while (length) {
    std::size_t piece = static_cast<std::size_t>(std::min(length, kStringPiece));
    std::size_t at = out.size();
    out.resize(at + piece);
    Read(out.data() + at, static_cast<UINT>(piece));
    length -= piece;
  }
}

// The class library's string length: one byte below 0xFF, then 16, 32 and 64 bits, each
// form's all-ones value escaping to the next; 0xFF 0xFFFE marks a UTF-16 string and is
// followed by the length again.
static ULONGLONG ReadStringLength(CArchive& ar, bool& unicode) {
  unicode = false;
  BYTE b;
  WORD w;
  ar >> b;
  if (b < 0xFF) return b;
  ar >> w;
  if (w == 0xFFFE) {
    unicode = true;
    ar >> b;
    if (b < 0xFF) return b;
    ar >> w;
  }
  if (w < 0xFFFF) return w;
  DWORD d;
  ar >> d;
  if (d < 0xFFFFFFFFu) return d;
  ULONGLONG q;
  ar >> q;
  return q;
}

CArchive& CArchive::operator>>(CString& s) {
  if (!(m_nMode & load)) ThrowWrongDirection();
  bool unicode;
  ULONGLONG length = ReadStringLength(*this, unicode);
  std::string bytes;
  if (!unicode) {
    ReadBytes(bytes, length);
    s = CString(std::move(bytes));
    return *this;
  }
  if (length > (~0ull >> 1)) Throw(CArchiveException::endOfFile);
  ReadBytes(bytes, length * 2);
  std::u16string text(static_cast<std::size_t>(length), u'\0');
  for (std::size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<char16_t>(static_cast<BYTE>(bytes[2 * i]) | (static_cast<BYTE>(bytes[2 * i + 1]) << 8));
  s = CString(FromUtf16(text));
  return *this;
}

// ---------------------------------------------------------------------------------------------
// Objects and classes

void CArchive::MapObject(const CObject* pOb) {
  if (IsStoring()) {
    if (!pOb) return;
    DWORD& index = m_storeMap.Claim(pOb);
    if (index) return;
    CheckCount();
    index = m_nMapCount++;
  } else {
    CheckCount();
    m_loadArray.push_back({const_cast<CObject*>(pOb), 0, false});
    ++m_nMapCount;
  }
}

void CArchive::WriteObject(const CObject* pOb) {
  if (m_nMode & load) ThrowWrongDirection();
  if (!pOb) {
    *this << wNullTag;
    return;
  }
  DWORD* slot = &m_storeMap.Claim(pOb);
  if (DWORD index = *slot) {
    if (index < wBigObjectTag) {
      *this << static_cast<WORD>(index);
    } else {
      *this << wBigObjectTag << index;
    }
    return;
  }
  unsigned generation = m_storeMap.generation;
  WriteClass(pOb->GetRuntimeClass());
  // The index is taken before Serialize runs, so that the object's parts can refer back to it.
  CheckCount();
  if (generation != m_storeMap.generation) slot = &m_storeMap.Claim(pOb);
  *slot = m_nMapCount++;
  const_cast<CObject*>(pOb)->Serialize(*this);
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef) {
  if (m_nMode & load) ThrowWrongDirection();
  if (!pClassRef) AfxThrowInvalidArgException();
  if (pClassRef->m_wSchema == AFX_NO_SCHEMA) AfxThrowNotSupportedException();
  DWORD index = pClassRef == m_pLastClass ? m_nLastClassIndex : m_storeMap.Find(pClassRef);
  if (index) {
    m_pLastClass = pClassRef;
    m_nLastClassIndex = index;
    if (index < wBigObjectTag) {
      *this << static_cast<WORD>(wClassTag | index);
    } else {
      *this << wBigObjectTag << (dwBigClassTag | index);
    }
    return;
  }
  // The schema is written without the versionable mark.
  std::size_t length = std::strlen(pClassRef->m_lpszClassName);
  if (length > 0xFFFF) AfxThrowNotSupportedException();
  *this << wNewClassTag << static_cast<WORD>(pClassRef->m_wSchema) << static_cast<WORD>(length);
  Write(pClassRef->m_lpszClassName, static_cast<UINT>(length));
  CheckCount();
  m_storeMap.Claim(pClassRef) = m_nMapCount++;
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag) {
  if (!(m_nMode & load)) ThrowWrongDirection();
  WORD wTag;
  *this >> wTag;
  DWORD obTag;
  if (wTag == wBigObjectTag) {
    *this >> obTag;
  } else {
    obTag = (static_cast<DWORD>(wTag & wClassTag) << 16) | (wTag & ~wClassTag);
  }
  if (!(obTag & dwBigClassTag)) {
    if (!pObTag) Throw(CArchiveException::badIndex);
    *pObTag = obTag;
    return nullptr;
  }

  CRuntimeClass* pClassRef;
  UINT nSchema;
  if (wTag == wNewClassTag) {
    WORD schema, length;
    *this >> schema >> length;
    if (length >= kMaxClassName) Throw(CArchiveException::badClass);
    char name[kMaxClassName];
    Read(name, length);
    name[length] = '\0';
    if (std::memchr(name, '\0', length)) Throw(CArchiveException::badClass);
    pClassRef = CRuntimeClass::FromName(name);
    if (!pClassRef) Throw(CArchiveException::badClass);
    nSchema = schema;
    if ((pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA) != nSchema && !(pClassRef->m_wSchema & VERSIONABLE_SCHEMA))
      Throw(CArchiveException::badSchema);
    CheckCount();
    m_loadArray.push_back({pClassRef, nSchema, true});
    ++m_nMapCount;
  } else {
    DWORD index = obTag & ~dwBigClassTag;
    if (index == 0 || index >= m_loadArray.size() || !m_loadArray[index].isClass) Throw(CArchiveException::badIndex);
    pClassRef = static_cast<CRuntimeClass*>(m_loadArray[index].p);
    nSchema = m_loadArray[index].schema;
  }

  if (pClassRefRequested && !pClassRef->IsDerivedFrom(pClassRefRequested)) Throw(CArchiveException::badClass);
  if (pSchema) {
    *pSchema = nSchema;
  } else {
    m_nObjectSchema = nSchema;
  }
  if (pObTag) *pObTag = obTag;
  return pClassRef;
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested) {
  UINT nSchema = 0;
  DWORD obTag = 0;
  CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, &nSchema, &obTag);
  if (!pClassRef) {
    if (obTag >= m_loadArray.size() || m_loadArray[obTag].isClass) Throw(CArchiveException::badIndex);
    CObject* pOb = static_cast<CObject*>(m_loadArray[obTag].p);
    if (pOb && pClassRefRequested && !pOb->IsKindOf(pClassRefRequested)) Throw(CArchiveException::badClass);
    return pOb;
  }

  CheckCount();
  if (m_nObjectDepth >= nMaxObjectDepth) Throw(CArchiveException::genericException);
  CObject* pOb = pClassRef->CreateObject();
  // A class that cannot be created has no business in a stream.
  if (!pOb) Throw(CArchiveException::badClass);
  std::size_t index = m_loadArray.size();
  m_loadArray.push_back({pOb, 0, false});
  ++m_nMapCount;
  UINT saved = m_nObjectSchema;
  m_nObjectSchema = nSchema;
  ++m_nObjectDepth;
  try {
    pOb->Serialize(*this);
  } catch (...) {
    // Nobody holds the half-read object yet, so it goes here rather than leaking.
    --m_nObjectDepth;
    m_nObjectSchema = saved;
    m_loadArray[index].p = nullptr;
    delete pOb;
    throw;
  }
  --m_nObjectDepth;
  m_nObjectSchema = saved;
  return pOb;
}

void CArchive::SerializeClass(const CRuntimeClass* pClassRef) {
  if (IsStoring()) {
    WriteClass(pClassRef);
  } else {
    ReadClass(pClassRef);
  }
}
