#include "platform/files/Archive.h"

#include <algorithm>
#include <cstdlib>
#include <iconv.h>
#include <string>
#include <sys/mman.h>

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

}  // namespace

// ---------------------------------------------------------------------------------------------
// The index tables and their memory

namespace {

// At most this much of each table stays with a thread for its next archive.
constexpr std::size_t kMaxSpareBytes = std::size_t(64) << 20;
constexpr std::size_t kFirstSlots = 64;
constexpr std::size_t kFirstLoadEntries = 64;
// Tables from this size on get memory of their own, on huge pages where the system has them:
// a table for a million objects then comes in a few dozen page faults instead of thousands.
constexpr std::size_t kHugePage = std::size_t(2) << 20;

std::size_t MappedSize(std::size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }

// Zeroed memory for a table, or null.
void* AllocateTable(std::size_t bytes) {
  if (bytes < kHugePage) return std::calloc(1, bytes);
  const std::size_t size = MappedSize(bytes);
  void* raw = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  // Huge pages need their alignment: the mapping is cut down to an aligned run.
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
  if (aligned != start) munmap(raw, aligned - start);
  if (const std::size_t tail = start + size + kHugePage - (aligned + size))
    munmap(reinterpret_cast<void*>(aligned + size), tail);
  madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

void FreeTable(void* p, std::size_t bytes) {
  if (!p) return;
  if (bytes < kHugePage) {
    std::free(p);
  } else {
    munmap(p, MappedSize(bytes));
  }
}

// A table's memory as it is kept between archives.
template <class T>
struct Block {
  T* items = nullptr;
  std::size_t count = 0;
};

template <class T>
Block<T> AllocateBlock(std::size_t count) {
  auto* items = static_cast<T*>(AllocateTable(count * sizeof(T)));
  if (!items) AfxThrowMemoryException();
  return {items, count};
}

template <class T>
void FreeBlock(Block<T> block) {
  FreeTable(block.items, block.count * sizeof(T));
}

// Hands the kept block over, leaving none kept.
template <class T>
Block<T> Take(Block<T>& kept) {
  Block<T> block = kept;
  kept = {};
  return block;
}

// Keeps the larger of the kept block and the given one, within the limit, and frees the other.
// Gives true when the given block is kept.
template <class T>
bool Keep(Block<T>& kept, Block<T> block, bool closed) {
  if (closed || block.count < kept.count || block.count > kMaxSpareBytes / sizeof(T)) {
    FreeBlock(block);
    return false;
  }
  FreeBlock(kept);
  kept = block;
  return true;
}

}  // namespace

struct CArchive::Spares {
  Block<StoreSlot> slots;
  DWORD stamp = 0;  // the last stamp used in the kept slots
  Block<LoadEntry> load;
  bool closed = false;  // the thread is ending: nothing more is kept

  // Frees the kept tables when the thread ends. Spares itself stays readable to the end, for
  // an archive destroyed later still.
  struct Keeper {
    Spares* spares;
    ~Keeper() {
      FreeBlock(spares->slots);
      FreeBlock(spares->load);
      *spares = Spares();
      spares->closed = true;
    }
  };
};

CArchive::Spares& CArchive::ThreadSpares() {
  static_assert(std::is_trivially_destructible_v<Spares>);
  thread_local Spares spares;
  thread_local Spares::Keeper keeper{&spares};
  return spares;
}

// Storing side. The slots are released to the thread's spare when the map goes.

CArchive::StoreMap::~StoreMap() {
  if (!m_slots) return;
  Spares& spares = ThreadSpares();
  if (Keep(spares.slots, {m_slots, m_size}, spares.closed)) spares.stamp = m_stamp;
}

void CArchive::StoreMap::Grow() {
  ++generation;
  if (!m_slots) {
    Block<StoreSlot> kept = Take(ThreadSpares().slots);
    if (kept.items) {
      m_slots = kept.items;
      m_size = kept.count;
      m_stamp = ThreadSpares().stamp + 1;
      if (m_stamp == 0) {
        // Once in four thousand million archives the stamps start again.
        std::memset(static_cast<void*>(m_slots), 0, m_size * sizeof(StoreSlot));
        m_stamp = 1;
      }
      if ((m_count + 1) * 2 <= m_size) return;
    }
  }
  // Fresh memory is zeroed, and zero is no map's stamp.
  Block<StoreSlot> grown = AllocateBlock<StoreSlot>(m_size ? m_size * 2 : kFirstSlots);
  const std::size_t mask = grown.count - 1;
  for (std::size_t j = 0; j < m_size; ++j) {
    const StoreSlot& e = m_slots[j];
    if (e.stamp != m_stamp) continue;
    std::size_t i = StoreMap::SlotOf(e.key, mask);
    while (grown.items[i].stamp) i = (i + 1) & mask;
    grown.items[i] = {e.key, e.index, 1};
  }
  FreeBlock<StoreSlot>({m_slots, m_size});
  m_slots = grown.items;
  m_size = grown.count;
  m_stamp = 1;
}

DWORD CArchive::StoreMap::Find(const void* key) const {
  if (!m_slots) return 0;
  const std::size_t mask = m_size - 1;
  for (std::size_t i = StoreMap::SlotOf(key, mask);; i = (i + 1) & mask) {
    const StoreSlot& e = m_slots[i];
    if (e.stamp != m_stamp) return 0;
    if (e.key == key) return e.index;
  }
}

DWORD& CArchive::StoreMap::Claim(const void* key) {
  if ((m_count + 1) * 2 > m_size) Grow();
  const std::size_t mask = m_size - 1;
  for (std::size_t i = StoreMap::SlotOf(key, mask);; i = (i + 1) & mask) {
    StoreSlot& e = m_slots[i];
    if (e.stamp != m_stamp) {
      e = {key, 0, m_stamp};
      ++m_count;
      return e.index;
    }
    if (e.key == key) return e.index;
  }
}

// Loading side.

CArchive::LoadArray::~LoadArray() {
  if (!m_items) return;
  Spares& spares = ThreadSpares();
  Keep(spares.load, {m_items, m_capacity}, spares.closed);
}

void CArchive::LoadArray::Grow() {
  if (!m_items) {
    Block<LoadEntry> kept = Take(ThreadSpares().load);
    m_items = kept.items;
    m_capacity = kept.count;
    if (m_size < m_capacity) return;
  }
  Block<LoadEntry> grown = AllocateBlock<LoadEntry>(m_capacity ? m_capacity * 2 : kFirstLoadEntries);
  if (m_size) std::memcpy(static_cast<void*>(grown.items), m_items, m_size * sizeof(LoadEntry));
  FreeBlock<LoadEntry>({m_items, m_capacity});
  m_items = grown.items;
  m_capacity = grown.count;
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
    // A block that cannot grow may end within the window asked for.
    if (static_cast<std::size_t>(m_lpBufMax - m_lpBufCur) < n) AfxThrowMemoryException();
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

CArchive& CArchive::WriteString(const CString& s) {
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

CArchive& CArchive::ReadString(CString& s) {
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

void CArchive::WriteObjectRecord(const CObject* pOb) {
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
  // Objects mostly come in runs of one class, whose reference is then written at once.
  const CRuntimeClass* pClassRef = pOb->GetRuntimeClass();
  if (pClassRef == m_pLastClass && m_nLastClassIndex < wBigObjectTag) {
    *this << static_cast<WORD>(wClassTag | m_nLastClassIndex);
  } else {
    WriteClass(pClassRef);
  }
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
  DWORD index = 0;
  if (pClassRef == m_pLastClass) {
    index = m_nLastClassIndex;
  } else {
    for (const ClassEntry& entry : m_classEntries)
      if (entry.pClass == pClassRef) {
        index = entry.index;
        break;
      }
    if (!index && (index = m_storeMap.Find(pClassRef))) KeepClassEntry(pClassRef, index);
  }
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
  m_storeMap.Claim(pClassRef) = m_nMapCount;
  KeepClassEntry(pClassRef, m_nMapCount);
  m_pLastClass = pClassRef;
  m_nLastClassIndex = m_nMapCount++;
}

void CArchive::KeepClassEntry(const CRuntimeClass* pClassRef, DWORD index) {
  m_classEntries[m_nNextClassEntry] = {pClassRef, index};
  m_nNextClassEntry = (m_nNextClassEntry + 1) % kClassEntries;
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

CObject* CArchive::ReadObjectRecord(const CRuntimeClass* pClassRefRequested) {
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
  // Room for the entry first: once made, the object is lost unless it is entered.
  m_loadArray.ReserveOne();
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

ULONGLONG ArchiveBytesLeft(CArchive& ar) {
  CFile* file = ar.GetFile();
  if (!file) return 0;
  // The file stands after what the buffer holds, read or not (a memory file's too: it has
  // handed out its block up to there).
  const ULONGLONG unread = ar.m_lpReadMax > ar.m_lpBufCur ? static_cast<ULONGLONG>(ar.m_lpReadMax - ar.m_lpBufCur) : 0;
  const ULONGLONG length = file->GetLength(), position = file->GetPosition();
  return (position < length ? length - position : 0) + unread;
}
