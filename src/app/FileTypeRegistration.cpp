/*
 * Registers document types as keys and values in the manner of the Windows registry, and turns
 * those into the files a freedesktop desktop reads. Both RegisterDocumentFileTypes functions fill
 * a DocumentType, and RegisterType writes its keys through SetClassesRootValue into the store
 * GetClassesStore returns. CMemoryClassesStore holds the entries; CDesktopClassesStore::Commit
 * later gathers them into DesktopType records and writes a desktop entry, icons and a MIME
 * package. Commit therefore has to follow the registrations, and it writes nothing when there are
 * none.
 */
#include "app/FileTypeRegistration.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/IconBitmap.h"
#include "document/ImageEncoders.h"
#include "platform/afx/DocTemplate.h"
#include "platform/afx/Wnd.h"
#include "platform/files/Collections.h"
#include "platform/gdiplus/Image.h"
#include "platform/sys/ModuleFile.h"
#include "platform/sys/XdgFolders.h"
#include "platform/text/StringConversion.h"
#include "platform/win/Icon.h"
#include "resources/AppIds.h"

extern char** environ;

namespace {

// Borrowed, not owned; null selects the desktop store.
CClassesStore* g_store = nullptr;

// The full path of the running program; empty when it cannot be had whole.
CString ProgramPath() {
  constexpr DWORD size = 4096;
  CString path;
  const DWORD n = ::GetModuleFileName(nullptr, path.GetBuffer(size), size);
  // A path cut short returns the full buffer size and a failure returns 0; both end as an empty
  // string, so no truncated path gets registered.
  path.ReleaseBuffer(n < size ? static_cast<int>(n) : 0);
  return path;
}

// The parts of a document string the registration reads.
struct DocumentType {
  // Empty marks a multiple-document type, which RegisterType serves through DDE.
  CString windowTitle;
  // With its leading dot, by which TypesOf tells extension keys from type keys.
  CString extension;
  CString id;
  CString name;
};

// Returns the part of a newline-separated string at a zero-based index, empty when there are too
// few parts. For "\nA\nB" index 0 is empty, 1 is A, and 2 moves start from 0 to 1 to 3 and gives
// B.
CString Substring(const CString& text, int index) {
  int start = 0;
  for (int i = 0; i < index; ++i) {
    const int next = text.Find('\n', start);
    if (next < 0) return CString();
    start = next + 1;
  }
  const int end = text.Find('\n', start);
  return end < 0 ? text.Mid(start) : text.Mid(start, end - start);
}

// Sample.Doc, open and command give Sample.Doc\shell\open\command.
CString VerbKey(const CString& typeId, LPCTSTR verb, LPCTSTR word) {
  CString key;
  key.Format("%s\\shell\\%s\\%s", static_cast<LPCTSTR>(typeId), verb, word);
  return key;
}

// The DDE command of a verb and the server that answers it; false when the command was not
// written.
bool SetDdeCommand(const CString& typeId, LPCTSTR verb, LPCTSTR command, LPCTSTR ddeApplication) {
  const CString key = VerbKey(typeId, verb, "ddeexec");
  if (!SetClassesRootValue(key, command)) return false;
  // The server name is optional, and a refused write of it does not change the result.
  if (ddeApplication && *ddeApplication) SetClassesRootValue(key + "\\Application", ddeApplication);
  return true;
}

// Writes the type's own keys first and the extension last, so an extension is not tied to a type
// whose commands were refused. The first refused write of a needed key ends the work; keys written
// before it stay.
void RegisterType(const DocumentType& type, int iconIndex, UINT verbs, LPCTSTR ddeApplication) {
  if (type.id.IsEmpty()) return;
  const CString program = ProgramPath();
  if (program.IsEmpty()) return;
  const CString& id = type.id;
  // The key's default value is the name shown for the type, with the id standing in for a missing
  // name.
  if (!SetClassesRootValue(id, type.name.IsEmpty() ? id : type.name)) return;
  CString icon;
  icon.Format("%s,%d", static_cast<LPCTSTR>(program), iconIndex);
  if (!SetClassesRootValue(id + "\\DefaultIcon", icon)) return;

  CString open, print, printTo;
  if (type.windowTitle.IsEmpty()) {
    // A multiple-document type: a running instance takes the files.
    if ((verbs & kRegisterOpen) && !SetDdeCommand(id, "open", "[open(\"%1\")]", ddeApplication)) return;
    if (verbs & kRegisterPrint) {
      if (!SetDdeCommand(id, "print", "[print(\"%1\")]", ddeApplication)) return;
      if (!SetDdeCommand(id, "printto", "[printto(\"%1\",\"%2\",\"%3\",\"%4\")]", ddeApplication)) return;
    }
    // The file names travel in the DDE commands above, so the command line carries just the
    // switch.
    open = print = printTo = program + " /dde";
  } else {
    open = program + " \"%1\"";
    print = program + " /p \"%1\"";
    printTo = program + " /pt \"%1\" \"%2\" \"%3\" \"%4\"";
  }
  if ((verbs & kRegisterOpen) && !SetClassesRootValue(VerbKey(id, "open", "command"), open)) return;
  if (verbs & kRegisterPrint) {
    if (!SetClassesRootValue(VerbKey(id, "print", "command"), print)) return;
    if (!SetClassesRootValue(VerbKey(id, "printto", "command"), printTo)) return;
  }

  if (type.extension.IsEmpty()) return;
  // Another program's association stays.
  CString current;
  // The desktop store also answers from the MIME database here, so associations made outside this
  // program count too. An empty value or our own id lets the registration go on.
  if (GetClassesStore().QueryValue(type.extension, current) && !current.IsEmpty() && current != id) return;
  if (!SetClassesRootValue(type.extension, id)) return;
  if (verbs & kRegisterShellNew) SetClassesRootValue(type.extension + "\\ShellNew", "", "NullFile");
}

// Null gives an empty string. The cast to unsigned char matters: tolower is undefined for the
// negative values a plain char can have.
std::string Lower(const char* text) {
  std::string s = text ? text : "";
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool EqualNoCase(const CString& a, const CString& b) { return Lower(a) == Lower(b); }

}  // namespace

// The desktop store is built at the first call made while no other store is set and lives until
// the program ends, so the folders and program path found then stay in use.
CClassesStore& GetClassesStore() {
  if (g_store) return *g_store;
  static std::unique_ptr<CDesktopClassesStore> desktop = CDesktopClassesStore::ForUser();
  return *desktop;
}

// The caller keeps ownership and must pass null, or another store, before destroying this one.
// Entries already written stay in the store they went to.
void SetClassesStore(CClassesStore* store) { g_store = store; }

// A null value name means the key's default value, and a null value is stored as an empty string.
BOOL SetClassesRootValue(LPCTSTR key, LPCTSTR value, LPCTSTR valueName) {
  if (!key) return FALSE;
  return GetClassesStore().SetValue(key, valueName ? valueName : "", value ? value : "") ? TRUE : FALSE;
}

// Parts the template does not have stay empty: without an id nothing is registered, without an
// extension the type gets no association.
void RegisterDocumentFileTypes(CDocTemplate* docTemplate, int iconIndex, UINT verbs, LPCTSTR ddeApplication) {
  if (!docTemplate) return;
  DocumentType type;
  docTemplate->GetDocString(type.windowTitle, CDocTemplate::windowTitle);
  docTemplate->GetDocString(type.extension, CDocTemplate::filterExt);
  docTemplate->GetDocString(type.id, CDocTemplate::regFileTypeId);
  docTemplate->GetDocString(type.name, CDocTemplate::regFileTypeName);
  RegisterType(type, iconIndex, verbs, ddeApplication);
}

// For a type described by a string resource instead of a template. CDocTemplate's constants serve
// as positions in the string, so its parts must follow the template order.
void RegisterDocumentFileTypesFromString(UINT stringId, int iconIndex, UINT verbs, LPCTSTR ddeApplication) {
  CString text;
  if (!text.LoadString(stringId)) return;
  DocumentType type;
  type.windowTitle = Substring(text, CDocTemplate::windowTitle);
  type.extension = Substring(text, CDocTemplate::filterExt);
  type.id = Substring(text, CDocTemplate::regFileTypeId);
  type.name = Substring(text, CDocTemplate::regFileTypeName);
  RegisterType(type, iconIndex, verbs, ddeApplication);
}

// ---- the stores ----

namespace {

// Lower case makes lookups ignore case. The separator keeps pairs apart that would otherwise join
// alike, such as a with bc and ab with c.
std::string EntryKey(const CString& key, const CString& name) { return Lower(key) + '\x01' + Lower(name); }

}  // namespace

bool CMemoryClassesStore::SetValue(const CString& key, const CString& name, const CString& value) {
  if (key.IsEmpty()) return false;
  // Replaces an earlier value of the same key and name, and keeps the spelling given last for
  // Entries.
  m_values[EntryKey(key, name)] = Entry{key, name, value};
  return true;
}

bool CMemoryClassesStore::QueryValue(const CString& key, CString& value) {
  const CString* found = Find(key);
  if (!found) return false;
  value = *found;
  return true;
}

// The pointer leads into the store itself, so a later SetValue on the same entry changes what it
// shows.
const CString* CMemoryClassesStore::Find(const CString& key, const CString& name) const {
  auto it = m_values.find(EntryKey(key, name));
  return it == m_values.end() ? nullptr : &it->second.value;
}

std::vector<CMemoryClassesStore::Entry> CMemoryClassesStore::Entries() const {
  std::vector<Entry> entries;
  for (const auto& [sortKey, entry] : m_values) entries.push_back(entry);
  return entries;
}

bool CFakeClassesStore::SetValue(const CString& key, const CString& name, const CString& value) {
  const std::string lower = Lower(key);
  for (const CString& refused : m_refused) {
    const std::string prefix = Lower(refused);
    // Refuses the key itself and its subkeys: with Sample.Doc refused, sample.doc\shell fails too,
    // while Sample.Docx is still accepted.
    if (lower == prefix || lower.rfind(prefix + "\\", 0) == 0) return false;
  }
  return CMemoryClassesStore::SetValue(key, name, value);
}

// ---- the desktop's files ----

std::string MimeTypeOfTypeId(const CString& typeId) {
  std::string type = "application/x-";
  // Sample.Doc 2 becomes application/x-sample-doc-2. Type ids that differ only in case or in
  // replaced characters would share one MIME type, so they have to differ in more.
  for (char c : Lower(typeId)) type += (std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-') ? c : '-';
  return type;
}

// Applies two layers in the reverse of the order a reader undoes them: first the quoting of Exec
// arguments, then the escape for string values. The path /opt/my app/$x is quoted and its dollar
// sign gets one backslash; the second step doubles that backslash.
std::string QuoteDesktopEntryArgument(const std::string& argument) {
  static const std::string reserved = " \t\n\"'\\><~|&;$*?#()`";
  std::string quoted;
  const bool quote = argument.find_first_of(reserved) != std::string::npos;
  if (quote) quoted += '"';
  for (char c : argument) {
    // A percent sign starts a field code in Exec, so a literal one is doubled whether or not the
    // argument is quoted.
    if (c == '%') quoted += '%';
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) quoted += '\\';
    quoted += c;
  }
  if (quote) quoted += '"';
  // The string escape of the file's values comes on top.
  std::string escaped;
  for (char c : quoted) {
    switch (c) {
      case '\\': escaped += "\\\\"; break;
      case '\n': escaped += "\\n"; break;
      case '\t': escaped += "\\t"; break;
      case '\r': escaped += "\\r"; break;
      default: escaped += c; break;
    }
  }
  return escaped;
}

// Finds update-mime-database on the PATH, runs it on the folder and waits for it to end. No shell
// is involved, so the folder name arrives as one argument whatever characters it holds. A missing
// tool or a failed start just ends the function.
void RunUpdateMimeDatabase(const std::string& mimeFolder) {
  if (mimeFolder.empty() || mimeFolder[0] != '/') return;
  const char* path = std::getenv("PATH");
  if (!path) return;
  std::string program;
  std::stringstream folders(path);
  for (std::string folder; std::getline(folders, folder, ':');) {
    // Only absolute folders: a relative one would depend on where the program was started.
    if (folder.empty() || folder[0] != '/') continue;
    const std::string candidate = folder + "/update-mime-database";
    struct stat st {};
    // The regular file test is needed because a folder can pass the X_OK check as well.
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0) {
      program = candidate;
      break;
    }
  }
  if (program.empty()) return;
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return;
  // The child gets /dev/null for its three standard streams, so it neither reads the program's
  // input nor mixes messages into its output.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // argv takes pointers to writable characters, hence a copy of the const argument.
  std::string folderArgument = mimeFolder;
  char* argv[] = {program.data(), folderArgument.data(), nullptr};
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return;
  int status = 0;
  // Collects the child so that it does not stay behind as a zombie, and waits again when a signal
  // interrupts the call. The exit status is not looked at.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

namespace {

constexpr const char* kProgramIconName = "vellara";
// The folder names the size, so it has to change together with kIconSize.
constexpr const char* kIconFolder = "/icons/hicolor/48x48";
constexpr int kIconSize = 48;

// A registered type as the desktop files show it.
struct DesktopType {
  CString id;
  CString name;
  // -1 means no index was found; IconPng returns nothing for it.
  int iconIndex = -1;
  bool open = false;
  bool print = false;
  std::vector<std::string> globs;
};

// application/x-sample becomes application-x-sample, since a slash cannot stand in a file name.
// MimePackage and Commit both use it, which keeps the name in the package equal to that of the
// icon file.
std::string IconNameOf(const std::string& mimeType) {
  std::string name = mimeType;
  std::replace(name.begin(), name.end(), '/', '-');
  return name;
}

// The types written so far: keys of a type id with an icon.
std::vector<DesktopType> TypesOf(const CMemoryClassesStore& store) {
  // Takes two passes, types first and extensions second, so an extension finds its type whatever
  // the order of the entries.
  std::vector<DesktopType> types;
  const std::vector<CMemoryClassesStore::Entry> entries = store.Entries();
  for (const auto& e : entries) {
    // Leaves default values of top-level keys that are not extensions; the icon test below then
    // drops those that are no registered type.
    if (!e.name.IsEmpty() || e.key.Find('\\') >= 0 || e.key.Left(1) == ".") continue;
    const CString* icon = store.Find(e.key + "\\DefaultIcon");
    if (!icon) continue;
    DesktopType type;
    type.id = e.key;
    type.name = e.value;
    // The last comma splits path and index, as the path may contain commas itself:
    // /opt/a,b/vellara,2 gives 2.
    const int comma = icon->ReverseFind(',');
    if (comma >= 0) type.iconIndex = std::atoi(icon->Mid(comma + 1));
    type.open = store.Find(VerbKey(e.key, "open", "command")) != nullptr;
    type.print = store.Find(VerbKey(e.key, "print", "command")) != nullptr;
    types.push_back(type);
  }
  for (const auto& e : entries) {
    // A lone dot is no extension. An extension .V55 whose value names a known type adds the glob
    // *.v55 to it.
    if (!e.name.IsEmpty() || e.key.Find('\\') >= 0 || e.key.Left(1) != "." || e.key.GetLength() < 2) continue;
    for (DesktopType& type : types)
      if (EqualNoCase(type.id, e.value)) type.globs.push_back("*" + Lower(e.key));
  }
  return types;
}

// Works character by character, so the ampersands it puts in are not escaped again. Double quotes
// are covered because the results also stand in attributes.
std::string EscapeXml(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c; break;
    }
  }
  return out;
}

// A string value of a desktop entry: one line.
std::string EscapeDesktopString(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c; break;
    }
  }
  return out;
}

std::string Utf8(const CString& text) { return static_cast<LPCTSTR>(CStringToUtf8(text)); }

std::string MimePackage(const std::vector<DesktopType>& types) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
  for (const DesktopType& type : types) {
    const std::string mime = MimeTypeOfTypeId(type.id);
    xml += "  <mime-type type=\"" + EscapeXml(mime) + "\">\n";
    xml += "    <comment>" + EscapeXml(Utf8(type.name)) + "</comment>\n";
    xml += "    <icon name=\"" + EscapeXml(IconNameOf(mime)) + "\"/>\n";
    // A type without an extension gets no glob line but keeps its entry.
    for (const std::string& glob : type.globs) xml += "    <glob pattern=\"" + EscapeXml(glob) + "\"/>\n";
    xml += "  </mime-type>\n";
  }
  xml += "</mime-info>\n";
  return xml;
}

// Builds the entry from the types that have an open command; print support counts only for those.
// The name is the first DDE server name found.
std::string DesktopEntry(const std::vector<DesktopType>& types, const CMemoryClassesStore& store,
                         const std::string& program) {
  std::string name;
  for (const DesktopType& type : types)
    if (const CString* app = store.Find(VerbKey(type.id, "open", "ddeexec") + "\\Application"); app && !app->IsEmpty()) {
      name = Utf8(*app);
      break;
    }
  // /usr/bin/vellara gives vellara. Without a slash rfind returns npos, and adding 1 wraps to 0,
  // which keeps the whole string.
  if (name.empty()) name = program.substr(program.rfind('/') + 1);
  std::string mimeTypes;
  bool print = false;
  for (const DesktopType& type : types) {
    if (!type.open) continue;
    mimeTypes += MimeTypeOfTypeId(type.id) + ";";
    print = print || type.print;
  }
  const std::string exec = QuoteDesktopEntryArgument(program);
  std::string entry = "[Desktop Entry]\nType=Application\n";
  entry += "Name=" + EscapeDesktopString(name) + "\n";
  entry += std::string("Icon=") + kProgramIconName + "\n";
  // %F hands over all chosen files in one start, while the print action's %f takes a single file.
  entry += "Exec=" + exec + " %F\n";
  entry += "Terminal=false\nNoDisplay=true\n";
  entry += "MimeType=" + mimeTypes + "\n";
  if (print) {
    // The action's group has to come last, since keys written after its heading would belong to it
    // and not to the main entry.
    entry += "Actions=Print;\n\n[Desktop Action Print]\nName=Print\n";
    entry += "Exec=" + exec + " -p %f\n";
  }
  return entry;
}

// The program's icon of that index (0 the program's own, 1-3 the documents') as PNG bytes;
// empty when there is none.
std::string IconPng(int index) {
  if (index < 0 || index > 3) return std::string();
  // Index 2 gives IDI_DRAWING_DOCUMENT + 1, so the three document icons need consecutive ids.
  const UINT id = index == 0 ? IDR_MAINFRAME : IDI_DRAWING_DOCUMENT + static_cast<UINT>(index - 1);
  HICON icon = static_cast<HICON>(::LoadImage(AfxGetInstanceHandle(), MAKEINTRESOURCE(id), IMAGE_ICON, kIconSize, kIconSize, 0));
  if (!icon) return std::string();
  std::unique_ptr<Gdiplus::Bitmap> bitmap(CreateBitmapFromIcon(icon));
  ::DestroyIcon(icon);
  if (!bitmap) return std::string();
  // The encoder writes the rows mirrored: mirror them first.
  bitmap->RotateFlip(Gdiplus::Rotate180FlipX);
  CByteArray bytes;
  if (!EncodeBitmapAsPng(bytes, bitmap.get())) return std::string();
  return std::string(reinterpret_cast<const char*>(bytes.GetData()), static_cast<size_t>(bytes.GetSize()));
}

bool ReadWhole(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Writes the file unless it already holds those bytes, through a file beside it so that a
// failed write leaves the old one; true when the file was written.
bool WriteIfChanged(const std::string& path, const std::string& bytes) {
  // False stands both for an unchanged file and for a failed write, so a caller learns only
  // whether new contents are in place. A file that cannot be read counts as changed.
  std::string old;
  if (ReadWhole(path, old) && old == bytes) return false;
  const std::string folder = path.substr(0, path.rfind('/'));
  if (!vellara::sys::CreateFolderPath(folder)) return false;
  const std::string temporary = path + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Checked after the close, because buffered bytes may reach the disk only then; the rename
    // must not put an incomplete file in place.
    if (!out) {
      std::remove(temporary.c_str());
      return false;
    }
  }
  // Both names lie in one folder, so the rename replaces the old file in a single step.
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

// Falls back to the standard pair of folders when the variable is unset or empty. Relative and
// empty entries are skipped, and trailing slashes go: /usr/share/ becomes /usr/share, while a lone
// slash stays.
std::vector<std::string> SharedDataFolders() {
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
  std::vector<std::string> folders;
  std::stringstream in(list);
  for (std::string folder; std::getline(in, folder, ':');) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (!folder.empty() && folder[0] == '/') folders.push_back(folder);
  }
  return folders;
}

}  // namespace

CDesktopClassesStore::CDesktopClassesStore(std::string dataHome, std::vector<std::string> sharedFolders,
                                           std::string program, MimeDatabaseUpdater updater)
    : m_dataHome(std::move(dataHome)),
      m_sharedFolders(std::move(sharedFolders)),
      m_program(std::move(program)),
      m_updater(std::move(updater)) {}

std::unique_ptr<CDesktopClassesStore> CDesktopClassesStore::ForUser() {
  return std::make_unique<CDesktopClassesStore>(vellara::sys::XdgDataHome(), SharedDataFolders(),
                                                static_cast<LPCTSTR>(ProgramPath()), RunUpdateMimeDatabase);
}

// Returns the MIME type that claims the extension, empty when none does. The user's folder is
// searched before the shared ones, and the first claim found counts unless one belongs to a type
// registered here; the weights are not compared.
std::string CDesktopClassesStore::GlobOwner(const std::string& extension) const {
  const std::string pattern = "*" + Lower(extension.c_str());
  std::vector<std::string> owners;
  std::vector<std::string> folders{m_dataHome};
  folders.insert(folders.end(), m_sharedFolders.begin(), m_sharedFolders.end());
  for (const std::string& folder : folders) {
    if (folder.empty()) continue;
    // Lines of "weight:type:glob[:flags...]".
    std::ifstream in(folder + "/mime/globs2");
    for (std::string line; std::getline(in, line);) {
      if (line.empty() || line[0] == '#') continue;
      const size_t first = line.find(':');
      const size_t second = first == std::string::npos ? first : line.find(':', first + 1);
      if (second == std::string::npos) continue;
      const size_t end = line.find(':', second + 1);
      // In 50:application/x-sample:*.v55:cs the type lies between the first two colons and the
      // glob ends at the third; with no third colon the glob is the rest of the line.
      const std::string glob = line.substr(second + 1, end == std::string::npos ? end : end - second - 1);
      if (Lower(glob.c_str()) == pattern) owners.push_back(line.substr(first + 1, second - first - 1));
    }
  }
  if (owners.empty()) return std::string();
  // One of ours, from an earlier start, wins over another program's.
  for (const DesktopType& type : TypesOf(*this))
    if (std::find(owners.begin(), owners.end(), MimeTypeOfTypeId(type.id)) != owners.end()) return MimeTypeOfTypeId(type.id);
  return owners.front();
}

// Values set in this run come first, and the MIME database is asked only about extension keys. An
// owner that is one of our types is returned as its type id, which RegisterType accepts as its
// own. It is known here because RegisterType writes the type's name and icon before it asks about
// the extension.
bool CDesktopClassesStore::QueryValue(const CString& key, CString& value) {
  if (CMemoryClassesStore::QueryValue(key, value)) return true;
  if (key.Left(1) != "." || key.Find('\\') >= 0) return false;
  const std::string owner = GlobOwner(static_cast<LPCTSTR>(key));
  if (owner.empty()) return false;
  for (const DesktopType& type : TypesOf(*this))
    if (MimeTypeOfTypeId(type.id) == owner) {
      value = type.id;
      return true;
    }
  // A MIME type name in place of a type id: it differs from the id being registered, so
  // RegisterType leaves the association alone.
  value = owner.c_str();
  return true;
}

// Does nothing without a data folder, a program path or a registered type. Files that already hold
// the right bytes are left untouched, so a repeated call is cheap and does not start the updater
// for an unchanged package while the cache exists.
void CDesktopClassesStore::Commit() {
  if (m_dataHome.empty() || m_program.empty()) return;
  const std::vector<DesktopType> types = TypesOf(*this);
  if (types.empty()) return;
  WriteIfChanged(m_dataHome + "/applications/vellara.desktop", DesktopEntry(types, *this, m_program));
  const std::string icons = m_dataHome + kIconFolder;
  if (const std::string png = IconPng(0); !png.empty())
    WriteIfChanged(icons + "/apps/" + kProgramIconName + ".png", png);
  for (const DesktopType& type : types)
    if (const std::string png = IconPng(type.iconIndex); !png.empty())
      WriteIfChanged(icons + "/mimetypes/" + IconNameOf(MimeTypeOfTypeId(type.id)) + ".png", png);
  const std::string mime = m_dataHome + "/mime";
  const bool changed = WriteIfChanged(mime + "/packages/vellara.xml", MimePackage(types));
  struct stat st {};
  // A missing mime.cache also calls for a run, which makes up for an earlier one that did not
  // produce it. The package must be written first, as the updater reads it; an empty m_updater
  // skips the step.
  if ((changed || ::stat((mime + "/mime.cache").c_str(), &st) != 0) && m_updater) m_updater(mime);
}
