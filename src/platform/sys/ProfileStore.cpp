#include "platform/sys/ProfileStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/sys/XdgFolders.h"
#include "platform/text/FileNames.h"
#include "platform/text/StringConversion.h"

namespace {

// A profile is small; anything far larger is not one of ours.
constexpr off_t kMaxFileSize = 64 * 1024 * 1024;

std::string Fold(const std::string& name) {
  std::string f(name);
  for (char& c : f)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return f;
}

std::string ToUtf8(LPCTSTR text) { return CStringToUtf8(text ? text : "").str(); }

std::string ParentFolder(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Serialises the writers of all instances of the program: a lock on the profile's folder.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder) : m_fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (m_fd >= 0)
      while (flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  ~FolderLock() {
    if (m_fd >= 0) close(m_fd);  // closing releases the lock
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int m_fd;
};

bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// --- The file form ---

const char kHex[] = "0123456789ABCDEF";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void AppendHexEscape(std::string& out, unsigned char c) {
  out += "\\x";
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

std::string EscapeName(const std::string& name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    bool edge = i == 0 || i + 1 == name.size();
    if (std::strchr("\\=[];#\"", c) != nullptr && c != 0) {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F || (edge && c == ' ')) {
      AppendHexEscape(out, c);  // also keeps spaces at the ends, which the reader trims
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string QuoteString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '\\' || c == '"') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      AppendHexEscape(out, c);
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
  return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Reads one escape after a backslash at line[i]; advances i past it. False for a broken one
// or a zero character, which no name or string holds.
bool ReadEscape(const std::string& line, size_t& i, std::string& out) {
  if (i + 1 >= line.size()) return false;
  char c = line[i + 1];
  i += 2;
  switch (c) {
    case 'n': out += '\n'; return true;
    case 'r': out += '\r'; return true;
    case 't': out += '\t'; return true;
    case 'x': {
      if (i + 2 > line.size()) return false;
      int hi = HexValue(line[i]), lo = HexValue(line[i + 1]);
      if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) return false;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
      return true;
    }
    default:
      if (std::strchr("\\=[];#\" ", c) == nullptr || c == 0) return false;
      out += c;
      return true;
  }
}

// A name up to the unescaped stop character; the blanks around it are not part of it.
bool ReadName(const std::string& line, size_t& i, char stop, std::string& name) {
  size_t rawBlanks = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  while (i < line.size() && line[i] != stop) {
    if (line[i] == '\\') {
      if (!ReadEscape(line, i, name)) return false;
      rawBlanks = 0;
    } else {
      rawBlanks = IsBlank(line[i]) ? rawBlanks + 1 : 0;
      name += line[i++];
    }
  }
  if (i >= line.size()) return false;
  name.resize(name.size() - rawBlanks);
  ++i;  // the stop character
  return true;
}

bool OnlyBlanksFrom(const std::string& line, size_t i) {
  for (; i < line.size(); ++i)
    if (!IsBlank(line[i])) return false;
  return true;
}

}  // namespace

// --- Parsing and writing ---

void CProfileStore::Parse(const std::string& text, Sections& into) {
  Section* current = nullptr;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t i = 0;
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i == line.size() || line[i] == ';' || line[i] == '#') continue;

    if (line[i] == '[') {
      ++i;
      std::string name;
      // A broken header must not let its entries fall into the section before it.
      current = nullptr;
      if (!ReadName(line, i, ']', name) || !OnlyBlanksFrom(line, i)) continue;
      Section& s = into[Fold(name)];
      if (s.name.empty()) s.name = name;
      current = &s;
      continue;
    }
    if (current == nullptr) continue;

    Value v;
    if (!ReadName(line, i, '=', v.name)) continue;
    while (i < line.size() && IsBlank(line[i])) ++i;
    size_t valueEnd = line.size();
    while (valueEnd > i && IsBlank(line[valueEnd - 1])) --valueEnd;
    std::string raw = line.substr(i, valueEnd - i);

    bool ok = true;
    if (!raw.empty() && raw[0] == '"') {
      v.kind = Kind::String;
      size_t j = 1;
      ok = false;
      while (j < raw.size()) {
        if (raw[j] == '"') {
          ok = j + 1 == raw.size();
          break;
        }
        if (raw[j] == '\\') {
          if (!ReadEscape(raw, j, v.text)) break;
        } else {
          v.text += raw[j++];
        }
      }
    } else if (raw.size() >= 4 && Fold(raw.substr(0, 4)) == "hex:") {
      v.kind = Kind::Binary;
      ok = raw.size() % 2 == 0;
      for (size_t j = 4; ok && j < raw.size(); j += 2) {
        int hi = HexValue(raw[j]), lo = HexValue(raw[j + 1]);
        ok = hi >= 0 && lo >= 0;
        v.bytes.push_back(static_cast<BYTE>(hi * 16 + lo));
      }
    } else {
      v.kind = Kind::Int;
      size_t j = 0;
      bool negative = false;
      if (j < raw.size() && (raw[j] == '-' || raw[j] == '+')) negative = raw[j++] == '-';
      unsigned long long n = 0;
      ok = j < raw.size();
      for (; ok && j < raw.size(); ++j) {
        ok = raw[j] >= '0' && raw[j] <= '9' && n <= 0xFFFFFFFFull;
        n = n * 10 + static_cast<unsigned>(raw[j] - '0');
      }
      ok = ok && (negative ? n <= 0x80000000ull : n <= 0xFFFFFFFFull);
      v.number = static_cast<DWORD>(negative ? (0x100000000ull - n) & 0xFFFFFFFFull : n);
    }
    if (!ok) continue;
    current->values[Fold(v.name)] = std::move(v);
  }
}

std::string CProfileStore::Serialize(const Sections& sections) {
  std::string out;
  for (const auto& [key, section] : sections) {
    if (!out.empty()) out += '\n';
    out += '[' + EscapeName(section.name) + "]\n";
    for (const auto& [vkey, v] : section.values) {
      out += EscapeName(v.name) + '=';
      switch (v.kind) {
        case Kind::Int: {
          char number[16];
          std::snprintf(number, sizeof number, "%d", static_cast<int>(v.number));
          out += number;
          break;
        }
        case Kind::String:
          out += QuoteString(v.text);
          break;
        case Kind::Binary:
          out += "hex:";
          for (BYTE b : v.bytes) {
            out += kHex[b >> 4];
            out += kHex[b & 15];
          }
          break;
      }
      out += '\n';
    }
  }
  return out;
}

// --- The file ---

CProfileStore::FileStamp CProfileStore::StampOf() const {
  FileStamp s;
  struct stat st {};
  if (m_path.empty() || stat(m_path.c_str(), &st) != 0) return s;
  s.exists = true;
  s.device = st.st_dev;
  s.inode = st.st_ino;
  s.size = static_cast<unsigned long long>(st.st_size);
  s.seconds = st.st_mtim.tv_sec;
  s.nanoseconds = st.st_mtim.tv_nsec;
  return s;
}

bool CProfileStore::Load(Sections& into) const {
  int fd = open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxFileSize;
  std::string text;
  if (ok) {
    char buffer[65536];
    for (;;) {
      ssize_t n = read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        ok = false;
        break;
      }
      if (n == 0) break;
      text.append(buffer, static_cast<size_t>(n));
      if (text.size() > static_cast<size_t>(kMaxFileSize)) {
        ok = false;
        break;
      }
    }
  }
  close(fd);
  if (!ok) {
    std::fprintf(stderr, "Settings file %s cannot be read; the defaults apply.\n", m_path.c_str());
    return false;
  }
  Parse(text, into);
  return true;
}

bool CProfileStore::Save(const Sections& sections, FileStamp& stamp) const {
  std::string temp = m_path + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  bool ok = WriteAll(fd, Serialize(sections)) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  if (ok) ok = rename(temp.c_str(), m_path.c_str()) == 0;
  if (!ok) {
    unlink(temp.c_str());
    return false;
  }
  stamp = StampOf();
  return true;
}

void CProfileStore::RefreshFromFile() {
  if (m_path.empty()) return;
  FileStamp now = StampOf();
  if (now == m_stamp) return;
  if (!now.exists) {
    m_sections.clear();
    m_stamp = now;
    return;
  }
  Sections fresh;
  if (!Load(fresh)) return;
  m_sections = std::move(fresh);
  m_stamp = now;
}

// --- Opening ---

std::string CProfileStore::PathFor(LPCTSTR registryKey, LPCTSTR appName) {
  std::string config = vellara::sys::XdgConfigHome();
  if (config.empty()) return {};
  auto component = [](LPCTSTR name) {
    std::string s = ToUtf8(name);
    for (char& c : s)
      if (c == '/') c = '_';
    if (s.empty() || s == "." || s == "..") s = "_";
    return s;
  };
  std::string path = config;
  if (registryKey && registryKey[0]) path += '/' + component(registryKey);
  return path + '/' + component(appName) + ".ini";
}

void CProfileStore::SetRegistryKey(LPCTSTR registryKey, LPCTSTR appName) { Open(PathFor(registryKey, appName)); }

void CProfileStore::Open(const std::string& path) {
  m_path = path;
  m_sections.clear();
  m_stamp = FileStamp{};
  RefreshFromFile();
}

// --- Values ---

const CProfileStore::Value* CProfileStore::Find(LPCTSTR section, LPCTSTR entry) {
  if (section == nullptr || entry == nullptr) return nullptr;
  RefreshFromFile();
  auto s = m_sections.find(Fold(ToUtf8(section)));
  if (s == m_sections.end()) return nullptr;
  auto v = s->second.values.find(Fold(ToUtf8(entry)));
  return v == s->second.values.end() ? nullptr : &v->second;
}

UINT CProfileStore::GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue) {
  const Value* v = Find(section, entry);
  return (v && v->kind == Kind::Int) ? v->number : static_cast<UINT>(defaultValue);
}

CString CProfileStore::GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue) {
  const Value* v = Find(section, entry);
  // Losslessly: the recent files and folders are file names the code page may not hold.
  if (v && v->kind == Kind::String) return ProgramFileName(v->text.data(), v->text.size());
  return CString(defaultValue);
}

BOOL CProfileStore::GetProfileBinary(LPCTSTR section, LPCTSTR entry, BYTE** data, UINT* bytes) {
  if (data == nullptr || bytes == nullptr) return FALSE;
  *data = nullptr;
  *bytes = 0;
  const Value* v = Find(section, entry);
  if (v == nullptr || v->kind != Kind::Binary) return FALSE;
  *data = new BYTE[v->bytes.size() == 0 ? 1 : v->bytes.size()];
  if (!v->bytes.empty()) std::memcpy(*data, v->bytes.data(), v->bytes.size());
  *bytes = static_cast<UINT>(v->bytes.size());
  return TRUE;
}

BOOL CProfileStore::Store(LPCTSTR section, LPCTSTR entry, Change change, Value value) {
  if (section == nullptr || (change != Change::RemoveSection && entry == nullptr)) return FALSE;
  std::unique_ptr<FolderLock> lock;
  if (!m_path.empty()) {
    std::string folder = ParentFolder(m_path);
    vellara::sys::CreateFolderPath(folder);
    lock = std::make_unique<FolderLock>(folder);
  }
  // Another instance may have written since the last read: start from what the file holds.
  RefreshFromFile();

  std::string sectionName = ToUtf8(section);
  std::string sectionKey = Fold(sectionName);
  auto s = m_sections.find(sectionKey);
  switch (change) {
    case Change::RemoveSection:
      if (s == m_sections.end()) return TRUE;
      m_sections.erase(s);
      break;
    case Change::RemoveEntry:
      if (s == m_sections.end() || s->second.values.erase(Fold(ToUtf8(entry))) == 0) return TRUE;
      break;
    case Change::Set: {
      value.name = ToUtf8(entry);
      std::string valueKey = Fold(value.name);
      if (s == m_sections.end()) {
        s = m_sections.emplace(sectionKey, Section{}).first;
        s->second.name = sectionName;
      }
      auto existing = s->second.values.find(valueKey);
      if (existing == s->second.values.end()) {
        s->second.values.emplace(valueKey, std::move(value));
      } else {
        if (existing->second == value) return TRUE;  // nothing to write
        value.name = existing->second.name;
        existing->second = std::move(value);
      }
      break;
    }
  }
  if (m_path.empty()) return TRUE;
  return Save(m_sections, m_stamp) ? TRUE : FALSE;
}

BOOL CProfileStore::WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value) {
  Value v;
  v.kind = Kind::Int;
  v.number = static_cast<DWORD>(value);
  return Store(section, entry, Change::Set, std::move(v));
}

BOOL CProfileStore::WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value) {
  if (entry == nullptr) return Store(section, entry, Change::RemoveSection, Value{});
  if (value == nullptr) return Store(section, entry, Change::RemoveEntry, Value{});
  Value v;
  v.kind = Kind::String;
  v.text = FileSystemName(value ? value : "");  // the inverse of the lossless read
  return Store(section, entry, Change::Set, std::move(v));
}

BOOL CProfileStore::WriteProfileBinary(LPCTSTR section, LPCTSTR entry, const BYTE* data, UINT bytes) {
  if (data == nullptr && bytes != 0) return FALSE;
  Value v;
  v.kind = Kind::Binary;
  if (bytes != 0) v.bytes.assign(data, data + bytes);
  return Store(section, entry, Change::Set, std::move(v));
}

std::vector<CString> CProfileStore::GetSectionNames() {
  RefreshFromFile();
  std::vector<CString> names;
  for (const auto& [key, s] : m_sections) names.push_back(Utf8ToCString(s.name.c_str()));
  return names;
}

std::vector<CString> CProfileStore::GetEntryNames(LPCTSTR section) {
  std::vector<CString> names;
  if (section == nullptr) return names;
  RefreshFromFile();
  auto s = m_sections.find(Fold(ToUtf8(section)));
  if (s == m_sections.end()) return names;
  for (const auto& [key, v] : s->second.values) names.push_back(Utf8ToCString(v.name.c_str()));
  return names;
}

CProfileStore& AfxGetProfileStore() {
  static CProfileStore store;
  return store;
}
