#pragma once
// Registering the program's document types with the desktop in the class library's scheme of
// keys and default values under the classes root: per type id its name, icon, verbs and DDE
// commands, and the extension that points to it. The classes root is a store: the desktop's
// turns what was written into a desktop entry, a shared-mime-info package and icons under
// $XDG_DATA_HOME; the fake only keeps the values. Nothing is ever unregistered.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/base/String.h"

class CDocTemplate;

// The verbs a type is registered with.
constexpr UINT kRegisterOpen = 1;
constexpr UINT kRegisterPrint = 2;     // print and print to
constexpr UINT kRegisterShellNew = 4;  // a "ShellNew" entry of the extension

class CClassesStore {
 public:
  virtual ~CClassesStore() = default;
  // Writes a string value of the key, creating the key: its default value when `name` is
  // empty, else the named value. False when it cannot be written.
  virtual bool SetValue(const CString& key, const CString& name, const CString& value) = 0;
  // The key's default value; false when there is none.
  virtual bool QueryValue(const CString& key, CString& value) = 0;
  // Makes what was written so far take effect.
  virtual void Commit() {}
};

// The store the registration writes into: the one set, else the desktop's of the user.
CClassesStore& GetClassesStore();
// Null goes back to the desktop's.
void SetClassesStore(CClassesStore* store);

// Writes a string value under the classes root: the key's default value without a value name.
BOOL SetClassesRootValue(LPCTSTR key, LPCTSTR value, LPCTSTR valueName = nullptr);
// Registers the type of the template's document string with the program's icon of that index
// and the verbs (kRegister...), its DDE commands answered by `ddeApplication` when given.
// A write that fails ends the type's registration.
void RegisterDocumentFileTypes(CDocTemplate* docTemplate, int iconIndex, UINT verbs, LPCTSTR ddeApplication);
// The same for a document string of the string table.
void RegisterDocumentFileTypesFromString(UINT stringId, int iconIndex, UINT verbs, LPCTSTR ddeApplication);

// Values in memory under keys that compare without regard to case, as the registry's do.
class CMemoryClassesStore : public CClassesStore {
 public:
  struct Entry {
    CString key;
    CString name;
    CString value;
  };

  bool SetValue(const CString& key, const CString& name, const CString& value) override;
  bool QueryValue(const CString& key, CString& value) override;
  // The value, null when absent; without a name the key's default value.
  const CString* Find(const CString& key, const CString& name = CString()) const;
  // Every value, in the order of their keys.
  std::vector<Entry> Entries() const;

 private:
  std::map<std::string, Entry> m_values;
};

// For tests: a store in memory whose writes can be made to fail.
class CFakeClassesStore : public CMemoryClassesStore {
 public:
  // Writes of the key and of every key below it fail from now on.
  void RefuseWrites(const CString& key) { m_refused.push_back(key); }
  bool SetValue(const CString& key, const CString& name, const CString& value) override;
  void Commit() override { ++m_commits; }
  int Commits() const { return m_commits; }

 private:
  std::vector<CString> m_refused;
  int m_commits = 0;
};

// The desktop's store. Writing keeps the values; Commit writes from them, under the data
// folder, applications/vellara.desktop (the program opening the types' files, with a Print
// action when a type has the print verb), mime/packages/vellara.xml (a MIME type per type id,
// see MimeTypeOfTypeId, with the type name as comment and the extension's glob) and the
// types' icons, then runs the MIME database update when the package changed. Files whose
// bytes would stay the same are left alone. An extension that a MIME database already gives
// to a type that is not one of ours reads as that type, so it keeps its association.
class CDesktopClassesStore : public CMemoryClassesStore {
 public:
  // Brings the user's MIME database up to date; given the database's folder.
  using MimeDatabaseUpdater = std::function<void(const std::string& mimeFolder)>;

  // `dataHome` takes the files; `sharedFolders` hold the system's MIME databases (each with
  // mime/globs2), consulted after the one of `dataHome`; `program` is the path in the
  // desktop entry's command lines.
  CDesktopClassesStore(std::string dataHome, std::vector<std::string> sharedFolders, std::string program,
                       MimeDatabaseUpdater updater);
  // The user's: $XDG_DATA_HOME, $XDG_DATA_DIRS, the running program, update-mime-database.
  static std::unique_ptr<CDesktopClassesStore> ForUser();

  bool QueryValue(const CString& key, CString& value) override;
  void Commit() override;

 private:
  // The MIME type the databases give the extension's files; empty when none does.
  std::string GlobOwner(const std::string& extension) const;

  std::string m_dataHome;
  std::vector<std::string> m_sharedFolders;
  std::string m_program;
  MimeDatabaseUpdater m_updater;
};

// "application/x-" and the type id in lower case, '.' (and anything else a MIME type may not
// hold) as '-': "Vellara.Drawing" is "application/x-vellara-drawing".
std::string MimeTypeOfTypeId(const CString& typeId);
// A command-line argument of a desktop entry's Exec key, quoted when it must be, with its
// characters escaped as the desktop-entry rules ask ('%' doubled, quoted '"', '`', '$' and
// '\\' after a backslash, then every backslash doubled by the string escape).
std::string QuoteDesktopEntryArgument(const std::string& argument);
// Runs update-mime-database on the folder when it is installed, found on PATH and started
// without a shell; waits for it.
void RunUpdateMimeDatabase(const std::string& mimeFolder);
