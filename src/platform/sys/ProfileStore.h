#pragma once
// The profile: the program's settings as sections of named int, string and binary values,
// kept in an INI-style file <config folder>/<registry key>/<application name>.ini (the config
// folder is $XDG_CONFIG_HOME, else ~/.config). Every write goes to the file at once, through a
// temporary file renamed over the old one, so a crash never leaves half a file; changes that
// another instance of the program wrote are seen on the next read.
//
// As in the registry, section and value names are compared without regard to ASCII case, and
// a value has one kind: reading it as another kind gives the default. Strings are stored as
// UTF-8 and come back in the program code page. With no file open the values live in memory.
// The store belongs to the UI thread.
//
// File form: "[section]" lines, then "name=value" lines; an int is decimal ("name=-1"), a
// string quoted ("name=\"C:\\path\""), a binary value hex ("name=hex:2C00FF"). In names the
// characters \ = [ ] ; # " and controls are written as escapes (\=, \[, \x0A ...); in strings
// \ and " and controls.

#include <map>
#include <string>
#include <vector>

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

class CProfileStore {
 public:
  CProfileStore() = default;
  CProfileStore(const CProfileStore&) = delete;
  CProfileStore& operator=(const CProfileStore&) = delete;

  // Uses the file of the registry key and application name (both in the program code page;
  // a character that cannot be in a file name becomes '_'); loads what it holds.
  void SetRegistryKey(LPCTSTR registryKey, LPCTSTR appName);
  // Uses the given file (UTF-8 path); an empty path keeps the values in memory only.
  void Open(const std::string& path);
  const std::string& GetPath() const { return m_path; }
  // The file SetRegistryKey would use; empty when there is no configuration folder.
  static std::string PathFor(LPCTSTR registryKey, LPCTSTR appName);

  UINT GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue);
  CString GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue = nullptr);
  // A copy of the bytes in *data (new[]; the caller deletes it with delete[]) and their count;
  // false, with *data null and *bytes 0, when the value is absent.
  BOOL GetProfileBinary(LPCTSTR section, LPCTSTR entry, BYTE** data, UINT* bytes);

  // False when the file could not be written (the value is kept in memory all the same).
  BOOL WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value);
  // A null value removes the entry; a null entry removes the whole section.
  BOOL WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value);
  BOOL WriteProfileBinary(LPCTSTR section, LPCTSTR entry, const BYTE* data, UINT bytes);

  // The names of the sections and of a section's entries, as first written.
  std::vector<CString> GetSectionNames();
  std::vector<CString> GetEntryNames(LPCTSTR section);

 private:
  enum class Kind { Int, String, Binary };
  struct Value {
    std::string name;  // UTF-8, as first written
    Kind kind = Kind::Int;
    DWORD number = 0;
    std::string text;  // UTF-8
    std::vector<BYTE> bytes;
    bool operator==(const Value& o) const {
      return kind == o.kind && number == o.number && text == o.text && bytes == o.bytes;
    }
  };
  struct Section {
    std::string name;
    std::map<std::string, Value> values;  // by folded name
  };
  using Sections = std::map<std::string, Section>;  // by folded name

  struct FileStamp {
    bool exists = false;
    unsigned long long device = 0, inode = 0, size = 0;
    long long seconds = 0, nanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
  };

  enum class Change { Set, RemoveEntry, RemoveSection };

  const Value* Find(LPCTSTR section, LPCTSTR entry);
  BOOL Store(LPCTSTR section, LPCTSTR entry, Change change, Value value);
  void RefreshFromFile();
  FileStamp StampOf() const;
  bool Load(Sections& into) const;
  bool Save(const Sections& sections, FileStamp& stamp) const;
  static void Parse(const std::string& text, Sections& into);
  static std::string Serialize(const Sections& sections);

  std::string m_path;
  Sections m_sections;
  FileStamp m_stamp;
};

// The profile of the running program, which the application object reads and writes.
CProfileStore& AfxGetProfileStore();
