/*
 * Keeps two process-wide tables: strings keyed by language and id, and binary resources keyed by
 * type, name and language. A binary resource is registered with its bytes or with a generator,
 * found as a handle, then loaded, measured and locked through that handle. The handle is the
 * address of the table entry itself, and it is checked against a set of known entries before use.
 * One mutex guards the binary table. Generators run on the first load or size query, while that
 * mutex is held.
 */
#include "platform/base/Resource.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <tuple>
#include <string>
#include <utility>

namespace {

LANGID g_language = LANG_ENGLISH_US;

// The table is built on the first call, so strings can be registered during static initialisation
// whatever order the program's source files are initialised in.
std::map<std::pair<LANGID, UINT>, std::string>& StringTable() {
  static std::map<std::pair<LANGID, UINT>, std::string> table;
  return table;
}

}  // namespace

LANGID AfxGetUILanguage() { return g_language; }
void AfxSetUILanguage(LANGID language) { g_language = language; }

void AfxRegisterString(LANGID language, UINT id, const char* text) {
  // A null text is stored as an empty string, so the id is then found rather than reported absent.
  StringTable()[{language, id}] = text ? text : "";
}

const char* AfxFindString(UINT id) { return AfxFindString(id, nullptr); }

// Tries the interface language, then English. On failure answered is left untouched. The returned
// pointer refers to the string inside the table: adding other ids doesn't move it, but registering
// the same language and id again may.
const char* AfxFindString(UINT id, LANGID* answered) {
  auto& table = StringTable();
  auto it = table.find({g_language, id});
  if (it == table.end() && g_language != LANG_ENGLISH_US) it = table.find({LANG_ENGLISH_US, id});
  if (it == table.end()) return nullptr;
  if (answered) *answered = it->first.first;
  return it->second.c_str();
}

// ---------------------------------------------------------------------------------------------
// Binary resources

namespace {

// A type or name: an integer id, or an upper-cased string.
struct ResKey {
  UINT id = 0;
  std::string name;
  // Orders by id first, then by name. Integer keys have an empty name and string keys share one
  // id, so the two kinds never compare equal.
  bool operator<(const ResKey& o) const { return id != o.id ? id < o.id : name < o.name; }
};

// Reduces a type or name to one comparable form: "png" and "PNG" give the same key, and "#123"
// gives the same key as MAKEINTRESOURCE(123).
ResKey MakeKey(LPCTSTR p) {
  ResKey k;
  if (IS_INTRESOURCE(p)) {
    k.id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(p));
  } else {
    // A string "#123" names the integer 123, as on Windows.
    if (p[0] == '#' && p[1] >= '0' && p[1] <= '9') {
      // Kept to 16 bits like other integer ids: "#70000" becomes 70000 - 65536 = 4464.
      k.id = static_cast<UINT>(std::strtoul(p + 1, nullptr, 10) & 0xFFFF);
      return k;
    }
    // One above the largest 16-bit id, which marks the key as a string.
    k.id = 0x10000;
    for (const char* c = p; *c; ++c) k.name += (*c >= 'a' && *c <= 'z') ? static_cast<char>(*c - 'a' + 'A') : *c;
  }
  return k;
}

// Derives from HRSRC__ so that a pointer to an entry can serve as the public handle and be cast
// back.
struct ResEntry : HRSRC__ {
  std::vector<BYTE> bytes;
  AfxResourceGenerator generator;
  bool made = false;
  POINT hotSpot{0, 0};
};

// Entries are held by pointer so their addresses, which are the handles, stay put as the map
// changes. The live set lets a handle be checked without dereferencing it.
struct ResTable {
  std::mutex mutex;
  std::map<std::tuple<ResKey, ResKey, LANGID>, std::unique_ptr<ResEntry>> entries;
  std::set<const HRSRC__*> live;
};

ResTable& Resources() {
  static ResTable table;
  return table;
}

// The caller must hold the mutex. An existing entry is emptied and reused instead of replaced, so
// handles given out earlier stay known and refer to the new content. A null type or name returns
// null.
ResEntry* Register(LPCTSTR type, LPCTSTR name, LANGID language) {
  if (!type || !name) return nullptr;
  ResTable& t = Resources();
  auto& slot = t.entries[{MakeKey(type), MakeKey(name), language}];
  if (!slot) {
    slot = std::make_unique<ResEntry>();
    t.live.insert(slot.get());
  }
  slot->bytes.clear();
  slot->generator = nullptr;
  slot->made = false;
  slot->hotSpot = POINT{0, 0};
  return slot.get();
}

ResEntry* Live(ResTable& t, HRSRC h) {
  return (h && t.live.count(h)) ? static_cast<ResEntry*>(h) : nullptr;
}

// Runs the generator at most once per registration, then drops it to free whatever it captured.
// The caller holds the mutex, which isn't recursive, so a generator must not call the resource
// functions that lock it.
void Make(ResEntry* e) {
  if (e->made) return;
  e->made = true;
  if (e->generator) e->bytes = e->generator();
  e->generator = nullptr;
}

ResEntry* Lookup(ResTable& t, LPCTSTR type, LPCTSTR name, LANGID language) {
  auto it = t.entries.find({MakeKey(type), MakeKey(name), language});
  return it == t.entries.end() ? nullptr : it->second.get();
}

std::vector<BYTE> WithoutFileHeader(std::vector<BYTE> bytes) {
  // A bitmap file starts with "BM", whereas a packed DIB starts with the size of its header, 40
  // for a BITMAPINFOHEADER. The length test asks for the 14-byte file header plus that 4-byte size
  // field.
  if (bytes.size() >= 14 + 4 && bytes[0] == 'B' && bytes[1] == 'M') bytes.erase(bytes.begin(), bytes.begin() + 14);
  return bytes;
}

}  // namespace

void AfxRegisterResource(LPCTSTR type, LPCTSTR name, const void* data, DWORD size, LANGID language) {
  std::lock_guard<std::mutex> lock(Resources().mutex);
  ResEntry* e = Register(type, name, language);
  if (!e) return;
  if (data && size) e->bytes.assign(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + size);
  // The bytes are already final, so Make must leave them alone.
  e->made = true;
}

void AfxRegisterResource(LPCTSTR type, LPCTSTR name, AfxResourceGenerator generator, LANGID language) {
  std::lock_guard<std::mutex> lock(Resources().mutex);
  ResEntry* e = Register(type, name, language);
  if (e) e->generator = std::move(generator);
}

void AfxRegisterBitmap(UINT id, const void* data, DWORD size) {
  std::vector<BYTE> bytes;
  if (data && size) bytes.assign(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + size);
  bytes = WithoutFileHeader(std::move(bytes));
  // Takes the lock inside the call; locking here as well would deadlock.
  AfxRegisterResource(RT_BITMAP, MAKEINTRESOURCE(id), bytes.data(), static_cast<DWORD>(bytes.size()));
}

void AfxRegisterBitmap(UINT id, AfxResourceGenerator generator) {
  AfxRegisterResource(RT_BITMAP, MAKEINTRESOURCE(id),
                      [g = std::move(generator)]() { return g ? WithoutFileHeader(g()) : std::vector<BYTE>(); });
}

void AfxRegisterIcon(UINT id, AfxResourceGenerator generator) {
  AfxRegisterResource(RT_ICON, MAKEINTRESOURCE(id), std::move(generator));
}

void AfxRegisterCursor(UINT id, AfxResourceGenerator generator, POINT hotSpot) {
  std::lock_guard<std::mutex> lock(Resources().mutex);
  ResEntry* e = Register(RT_CURSOR, MAKEINTRESOURCE(id), LANG_NEUTRAL);
  e->generator = std::move(generator);
  e->hotSpot = hotSpot;
}

BOOL AfxGetResourceHotSpot(HRSRC hResInfo, POINT* pHotSpot) {
  ResTable& t = Resources();
  std::lock_guard<std::mutex> lock(t.mutex);
  ResEntry* e = Live(t, hResInfo);
  if (!e) return FALSE;
  if (pHotSpot) *pHotSpot = e->hotSpot;
  return TRUE;
}

HINSTANCE AfxGetResourceHandle() {
  static HINSTANCE__ module{0};
  return &module;
}

// Matches the exact language only, with no fallback. Type comes before name here, the reverse of
// FindResource.
HRSRC FindResourceEx(HMODULE, LPCTSTR lpType, LPCTSTR lpName, LANGID wLanguage) {
  if (!lpType || !lpName) return nullptr;
  ResTable& t = Resources();
  std::lock_guard<std::mutex> lock(t.mutex);
  return Lookup(t, lpType, lpName, wLanguage);
}

HRSRC FindResource(HMODULE, LPCTSTR lpName, LPCTSTR lpType) {
  if (!lpType || !lpName) return nullptr;
  ResTable& t = Resources();
  std::lock_guard<std::mutex> lock(t.mutex);
  for (LANGID language : {AfxGetUILanguage(), LANG_ENGLISH_US, LANG_NEUTRAL})
    if (ResEntry* e = Lookup(t, lpType, lpName, language)) return e;
  // Any other language, as a last resort.
  ResKey type = MakeKey(lpType), name = MakeKey(lpName);
  // Language 0 sorts lowest, so this lands on the first entry of the type and name, if there is
  // one. With only a 1041 entry and the interface in 1033, that entry is returned. Keys have only
  // operator<, so equality is tested as neither being less.
  auto it = t.entries.lower_bound({type, name, LANGID(0)});
  if (it != t.entries.end() && !(std::get<0>(it->first) < type) && !(type < std::get<0>(it->first)) &&
      !(std::get<1>(it->first) < name) && !(name < std::get<1>(it->first)))
    return it->second.get();
  return nullptr;
}

HGLOBAL LoadResource(HMODULE, HRSRC hResInfo) {
  ResTable& t = Resources();
  std::lock_guard<std::mutex> lock(t.mutex);
  ResEntry* e = Live(t, hResInfo);
  if (!e) return nullptr;
  Make(e);
  // Cast to the base first, so that LockResource gets back exactly the pointer held in the live
  // set.
  return static_cast<HGLOBAL>(static_cast<HRSRC__*>(e));
}

LPVOID LockResource(HGLOBAL hResData) {
  ResTable& t = Resources();
  std::lock_guard<std::mutex> lock(t.mutex);
  ResEntry* e = Live(t, static_cast<HRSRC>(hResData));
  // Doesn't run the generator: until LoadResource or SizeofResource has made the bytes, the result
  // is null. It is null for an empty resource as well.
  if (!e || !e->made || e->bytes.empty()) return nullptr;
  return e->bytes.data();
}

DWORD SizeofResource(HMODULE, HRSRC hResInfo) {
  ResTable& t = Resources();
  std::lock_guard<std::mutex> lock(t.mutex);
  ResEntry* e = Live(t, hResInfo);
  if (!e) return 0;
  Make(e);
  return static_cast<DWORD>(e->bytes.size());
}
