#pragma once
// CArchive: the class library's binary archive over a CFile, byte for byte. Scalars are
// little-endian without padding; strings carry the class library's length prefix; objects are
// written as class records, class references and object back-references sharing one index
// sequence from 1. Reading checks every tag, index, length and class against what is there and
// throws CArchiveException (endOfFile, badIndex, badClass, badSchema...) on a bad stream.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "platform/base/Exception.h"
#include "platform/base/Object.h"
#include "platform/base/Prefetch.h"
#include "platform/base/String.h"
#include "platform/files/File.h"

class CDocument;

class CArchive {
 public:
  enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

  // nBufSize is the size of the archive's buffer (4096 by the class library's default); a
  // caller's lpBuf of that size may be given. Memory files are read and written in place.
  CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
  // Closes the archive (flushing a storing one) unless bNoFlushOnDelete was given; errors of
  // that last flush are dropped, so call Close() where they matter.
  ~CArchive();
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  BOOL IsLoading() const { return (m_nMode & load) != 0; }
  BOOL IsStoring() const { return (m_nMode & load) == 0; }
  BOOL IsByteSwapping() const { return FALSE; }
  // True when everything read into the buffer has been consumed.
  BOOL IsBufferEmpty() const { return m_lpBufCur == m_lpBufMax; }
  CFile* GetFile() const { return m_pFile; }

  // Raw blocks. Read throws endOfFile when fewer than nMax bytes remain.
  UINT Read(void* lpBuf, UINT nMax);
  void Write(const void* lpBuf, UINT nMax);
  // Storing: writes the buffer to the file. Loading: gives back to the file what the buffer
  // holds unread, so the file position follows what was read.
  void Flush();
  void Close();
  // Closes without writing anything more; never throws.
  void Abort();

  // Storing, for a record written whole: the buffer's room for n more bytes as it stands, or
  // null when it has less (or the archive is loading or closed; the ordinary writes then say
  // why). The record's fields go in with Store, and the end of what was written back through
  // StoreRoomUsed; the bytes are the same as writing the fields one by one.
  BYTE* StoreRoom(std::size_t n) const {
    return m_lpWriteMax - m_lpBufCur >= static_cast<std::ptrdiff_t>(n) ? m_lpBufCur : nullptr;
  }
  void StoreRoomUsed(BYTE* end) { m_lpBufCur = end; }
  template <class T>
  static BYTE* Store(BYTE* room, T v) {
    static_assert(std::is_arithmetic_v<T> && sizeof(T) <= 4, "wider scalars are not stored this way");
    if constexpr (std::endian::native == std::endian::big && sizeof(T) > 1) v = Swapped(v);
    std::memcpy(room, &v, sizeof(T));
    return room + sizeof(T);
  }
  // A string as operator<< stores it, when shorter than 0xFF bytes (the caller checks).
  static BYTE* StoreShortString(BYTE* room, const CString& s) {
    const std::size_t n = static_cast<std::size_t>(s.GetLength());
    *room = static_cast<BYTE>(n);
    if (n) std::memcpy(room + 1, s.GetString(), n);
    return room + 1 + n;
  }

  // Element counts: 16 bits, or 0xFFFF and 32 bits (and 0xFFFFFFFF and 64 bits beyond that).
  void WriteCount(DWORD_PTR dwCount);
  DWORD_PTR ReadCount();

  // Object records. A class that cannot be stored throws CNotSupportedException on writing.
  void WriteObject(const CObject* pOb) {
    // A null reference is its tag alone.
    if (pOb || m_lpWriteMax - m_lpBufCur < static_cast<std::ptrdiff_t>(sizeof(WORD))) return WriteObjectRecord(pOb);
    Put(wNullTag);
  }
  // The object read: new, an earlier object again, or null. With pClassRefRequested the
  // object must be of that kind (badClass otherwise).
  CObject* ReadObject(const CRuntimeClass* pClassRefRequested) {
    if (m_lpReadMax - m_lpBufCur >= static_cast<std::ptrdiff_t>(sizeof(WORD)) && m_lpBufCur[0] == 0 &&
        m_lpBufCur[1] == 0) {
      m_lpBufCur += sizeof(WORD);
      return nullptr;
    }
    return ReadObjectRecord(pClassRefRequested);
  }
  void WriteClass(const CRuntimeClass* pClassRef);
  // Storing: a hint that pOb is written soon, so that its first bytes and its entry in the
  // index table are in the cache by then. Writes nothing. Writers of long runs of objects
  // (the arrays) give it a few objects ahead: the objects of a large drawing lie all over the
  // heap, and without it every object record waits for memory twice.
  void PrefetchObject(const CObject* pOb) const {
    PlatformPrefetchObject(pOb);
    m_storeMap.Prefetch(pOb);
  }
  // The class of the next class record or reference; the stored schema goes to *pSchema, or
  // becomes GetObjectSchema() when pSchema is null. An object reference in place of a class
  // throws badIndex unless pObTag is given, which then receives it (and null is returned).
  CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr, UINT* pSchema = nullptr,
                           DWORD* pObTag = nullptr);
  void SerializeClass(const CRuntimeClass* pClassRef);
  // Gives the object the next index without writing it, so that later writes refer to it.
  void MapObject(const CObject* pOb);
  // The schema stored for the object being read, for its whole Serialize call; (UINT)-1 when
  // Serialize was called directly rather than through ReadObject.
  UINT GetObjectSchema() const { return m_nObjectSchema; }
  // Loading: how many classes and objects the stream has given so far. An object read while
  // this grows was new in the stream; one read without it growing was named before.
  std::size_t GetLoadCount() const { return m_loadArray.size(); }
  void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

  // Scalars, little-endian. bool is one byte 0 or 1; WCHAR two bytes.
  CArchive& operator<<(BYTE by) { return Put(by); }
  CArchive& operator<<(char ch) { return Put(ch); }
  CArchive& operator<<(signed char ch) { return Put(ch); }
  CArchive& operator<<(bool b) { return Put(static_cast<BYTE>(b ? 1 : 0)); }
  CArchive& operator<<(WORD w) { return Put(w); }
  CArchive& operator<<(short s) { return Put(s); }
  CArchive& operator<<(WCHAR ch) { return Put(ch); }
  CArchive& operator<<(int i) { return Put(i); }
  CArchive& operator<<(unsigned u) { return Put(u); }
  CArchive& operator<<(long l) { return Put(static_cast<std::int64_t>(l)); }
  CArchive& operator<<(unsigned long u) { return Put(static_cast<std::uint64_t>(u)); }
  CArchive& operator<<(long long l) { return Put(static_cast<std::int64_t>(l)); }
  CArchive& operator<<(unsigned long long u) { return Put(static_cast<std::uint64_t>(u)); }
  CArchive& operator<<(float f) { return Put(f); }
  CArchive& operator<<(double d) { return Put(d); }

  CArchive& operator>>(BYTE& by) { return Get(by); }
  CArchive& operator>>(char& ch) { return Get(ch); }
  CArchive& operator>>(signed char& ch) { return Get(ch); }
  CArchive& operator>>(bool& b) {
    BYTE v;
    Get(v);
    b = v != 0;
    return *this;
  }
  CArchive& operator>>(WORD& w) { return Get(w); }
  CArchive& operator>>(short& s) { return Get(s); }
  CArchive& operator>>(WCHAR& ch) { return Get(ch); }
  CArchive& operator>>(int& i) { return Get(i); }
  CArchive& operator>>(unsigned& u) { return Get(u); }
  CArchive& operator>>(long& l) { return GetAs<std::int64_t>(l); }
  CArchive& operator>>(unsigned long& u) { return GetAs<std::uint64_t>(u); }
  CArchive& operator>>(long long& l) { return GetAs<std::int64_t>(l); }
  CArchive& operator>>(unsigned long long& u) { return GetAs<std::uint64_t>(u); }
  CArchive& operator>>(float& f) { return Get(f); }
  CArchive& operator>>(double& d) { return Get(d); }

  // Strings: the length prefix, then the bytes (no terminator). A string stored with the
  // Unicode marker is converted from UTF-16 to the program code page.
  CArchive& operator<<(const CString& s) {
    // Short strings whose bytes fit the buffer go in one piece; the rest, and every wrong
    // direction, take the general way.
    const std::size_t n = static_cast<std::size_t>(s.GetLength());
    if (n >= 0xFF || m_lpWriteMax - m_lpBufCur <= static_cast<std::ptrdiff_t>(n)) return WriteString(s);
    m_lpBufCur = StoreShortString(m_lpBufCur, s);
    return *this;
  }
  CArchive& operator<<(const char* psz) { return *this << CString(psz); }
  CArchive& operator<<(char* psz) { return *this << CString(psz); }
  CArchive& operator>>(CString& s) {
    if (m_lpReadMax - m_lpBufCur > 0) {
      const BYTE* cur = m_lpBufCur;
      const BYTE n = *cur;
      if (n < 0xFF && m_lpReadMax - cur > n) {
        if (n) {
          s.SetString(reinterpret_cast<const char*>(cur + 1), n);
        } else {
          s.Empty();
        }
        m_lpBufCur = const_cast<BYTE*>(cur) + 1 + n;
        return *this;
      }
    }
    return ReadString(s);
  }

  // Object pointers go through WriteObject/ReadObject. Reading into a typed pointer requires
  // the object to be of that class or derived from it (badClass otherwise).
  CArchive& operator<<(const CObject* pOb) {
    WriteObject(pOb);
    return *this;
  }
  template <class T>
  CArchive& operator<<(T* pOb) {
    static_assert(std::is_base_of_v<CObject, T>, "only CObject pointers can be archived");
    WriteObject(pOb);
    return *this;
  }
  CArchive& operator>>(CObject*& pOb) {
    pOb = ReadObject(nullptr);
    return *this;
  }
  CArchive& operator>>(const CObject*& pOb) {
    pOb = ReadObject(nullptr);
    return *this;
  }
  template <class T>
  CArchive& operator>>(T*& pOb) {
    static_assert(std::is_base_of_v<CObject, T>, "only CObject pointers can be archived");
    pOb = static_cast<T*>(ReadObject(std::remove_const_t<T>::GetThisClass()));
    return *this;
  }

  // Structures as their Windows layout: x then y, cx then cy, left, top, right, bottom.
  CArchive& operator<<(const POINT& pt) { return *this << pt.x << pt.y; }
  CArchive& operator<<(const SIZE& sz) { return *this << sz.cx << sz.cy; }
  CArchive& operator<<(const RECT& rc) { return *this << rc.left << rc.top << rc.right << rc.bottom; }
  CArchive& operator>>(POINT& pt) { return *this >> pt.x >> pt.y; }
  CArchive& operator>>(SIZE& sz) { return *this >> sz.cx >> sz.cy; }
  CArchive& operator>>(RECT& rc) { return *this >> rc.left >> rc.top >> rc.right >> rc.bottom; }

  CDocument* m_pDocument = nullptr;
  UINT m_nMode;
  CString m_strFileName;
  // A storing archive's answer about its document kept for the archive's life by the layer
  // that asks it again and again (the drawing layer: the version its pens and fills are
  // stored for), with the document it was given for; kNoAnswer until asked.
  static constexpr LONG kNoAnswer = -0x7FFFFFFF - 1;
  mutable LONG m_nDocumentAnswer = kNoAnswer;
  mutable const CDocument* m_pAnsweredFor = nullptr;

  // Tags of the object records.
  static constexpr WORD wNullTag = 0x0000;
  static constexpr WORD wNewClassTag = 0xFFFF;
  static constexpr WORD wClassTag = 0x8000;
  static constexpr DWORD dwBigClassTag = 0x80000000u;
  static constexpr WORD wBigObjectTag = 0x7FFF;
  static constexpr DWORD nMaxMapCount = 0x3FFFFFFEu;
  // Objects read inside objects deeper than this throw genericException: every level is a
  // Serialize call on the stack, and no drawing nests anywhere near so deep.
  static constexpr UINT nMaxObjectDepth = 1024;

 private:
  friend ULONGLONG ArchiveBytesLeft(CArchive& ar);

  template <class T>
  CArchive& Put(T v) {
    // The write limit sits at the buffer's start unless storing, so one test covers the
    // direction, the closed archive and a full buffer.
    if (m_lpWriteMax - m_lpBufCur < static_cast<std::ptrdiff_t>(sizeof(T))) MakeRoomChecked(sizeof(T));
    if constexpr (std::endian::native == std::endian::big && sizeof(T) > 1) v = Swapped(v);
    BYTE* cur = m_lpBufCur;
    m_lpBufCur = cur + sizeof(T);
    std::memcpy(cur, &v, sizeof(T));
    return *this;
  }
  template <class T>
  CArchive& Get(T& v) {
    if (m_lpReadMax - m_lpBufCur < static_cast<std::ptrdiff_t>(sizeof(T))) FillBufferChecked(sizeof(T));
    const BYTE* cur = m_lpBufCur;
    m_lpBufCur += sizeof(T);
    T value;
    std::memcpy(&value, cur, sizeof(T));
    if constexpr (std::endian::native == std::endian::big && sizeof(T) > 1) value = Swapped(value);
    v = value;
    return *this;
  }
  template <class S, class T>
  CArchive& GetAs(T& v) {
    S s;
    Get(s);
    v = static_cast<T>(s);
    return *this;
  }
  template <class T>
  static T Swapped(T v) {
    BYTE b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    for (std::size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(b[i], b[sizeof(T) - 1 - i]);
    std::memcpy(&v, b, sizeof(T));
    return v;
  }

  [[noreturn]] void ThrowWrongDirection() const;
  [[noreturn]] void Throw(int cause) const;
  // Storing: makes room for n more bytes in the buffer.
  void MakeRoom(std::size_t n);
  // The same after checking the direction.
  void MakeRoomChecked(std::size_t n);
  void FillBufferChecked(std::size_t n);
  // Sets the read and write limits after the buffer changed.
  void SetLimits();
  // Loading: makes at least n unread bytes available, or throws endOfFile.
  void FillBuffer(std::size_t n);
  void WriteObjectRecord(const CObject* pOb);
  void KeepClassEntry(const CRuntimeClass* pClassRef, DWORD index);
  CObject* ReadObjectRecord(const CRuntimeClass* pClassRefRequested);
  CArchive& WriteString(const CString& s);
  CArchive& ReadString(CString& s);
  void CheckCount() const;
  // Reads a string's bytes of the given length in pieces, so that a lying length runs into
  // the end of the stream rather than into a huge allocation.
  void ReadBytes(std::string& out, ULONGLONG length);

  // The tables of the object indexes. Their memory goes on to the next archive of the same
  // thread, so that a document stored or read again and again (undo, clipboard, autosave)
  // neither allocates nor clears a table each time.
  struct Spares;
  static Spares& ThreadSpares();

  // Storing: object and class addresses to their index, by open addressing. A slot is this
  // map's when it carries the map's stamp; a new stamp empties the whole table at once.
  struct StoreSlot {
    const void* key;
    DWORD index;
    DWORD stamp;
  };
  class StoreMap {
   public:
    StoreMap() = default;
    ~StoreMap();
    StoreMap(const StoreMap&) = delete;
    StoreMap& operator=(const StoreMap&) = delete;
    DWORD Find(const void* key) const;
    void Prefetch(const void* key) const {
      if (m_slots) PlatformPrefetch(&m_slots[SlotOf(key, m_size - 1)]);
    }
    // Objects made one after another lie close together; keeping them close in the table
    // keeps the lookups of a long run of objects in the cache.
    static std::size_t SlotOf(const void* key, std::size_t mask) {
      auto v = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
      return static_cast<std::size_t>((v >> 4) + (((v >> 20) * 0x9E3779B97F4A7C15ull) >> 40)) & mask;
    }
    // The index of key, added with index 0 when absent.
    DWORD& Claim(const void* key);
    unsigned generation = 0;  // changes whenever the slots move

   private:
    void Grow();
    StoreSlot* m_slots = nullptr;
    std::size_t m_size = 0;
    std::size_t m_count = 0;
    DWORD m_stamp = 0;
  };

  // Loading: what each index stands for. Index 0 is the null object.
  struct LoadEntry {
    void* p;
    UINT schema;  // the stored schema of a class entry
    bool isClass;
  };
  class LoadArray {
   public:
    LoadArray() = default;
    ~LoadArray();
    LoadArray(const LoadArray&) = delete;
    LoadArray& operator=(const LoadArray&) = delete;
    std::size_t size() const { return m_size; }
    LoadEntry& operator[](std::size_t i) { return m_items[i]; }
    // Makes room for one more entry, so that the next push_back cannot fail.
    void ReserveOne() {
      if (m_size == m_capacity) Grow();
    }
    void push_back(const LoadEntry& entry) {
      ReserveOne();
      m_items[m_size++] = entry;
    }

   private:
    void Grow();
    LoadEntry* m_items = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
  };

  CFile* m_pFile;
  BYTE* m_lpBufStart = nullptr;
  BYTE* m_lpBufCur = nullptr;
  BYTE* m_lpBufMax = nullptr;
  BYTE* m_lpReadMax = nullptr;   // m_lpBufMax when loading, else m_lpBufStart
  BYTE* m_lpWriteMax = nullptr;  // m_lpBufMax when storing, else m_lpBufStart
  std::vector<BYTE> m_ownBuffer;
  std::size_t m_nBufSize;
  bool m_bDirect = false;    // the buffer is the memory file's own block
  UINT m_nObjectSchema = static_cast<UINT>(-1);
  UINT m_nObjectDepth = 0;  // ReadObject calls under way
  const CRuntimeClass* m_pLastClass = nullptr;  // the class written last, and its index
  DWORD m_nLastClassIndex = 0;
  // Storing: the last few classes written and their indexes, so that a drawing whose kinds
  // alternate does not look each class up among all the objects; the oldest entry makes room.
  struct ClassEntry {
    const CRuntimeClass* pClass;
    DWORD index;
  };
  static constexpr std::size_t kClassEntries = 8;
  ClassEntry m_classEntries[kClassEntries] = {};
  std::size_t m_nNextClassEntry = 0;
  DWORD m_nMapCount = 1;
  StoreMap m_storeMap;
  LoadArray m_loadArray;
};

// Loading: the bytes the stream still holds past what has been read, from the file's length and
// position and what the buffer holds unread (no flush, and no system call for a file whose
// length is known).
ULONGLONG ArchiveBytesLeft(CArchive& ar);
