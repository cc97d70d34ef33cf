/*
 * Fills the platform's resource tables with the program's texts and then has the other resource
 * units add theirs. Two static tables, one English and one Japanese, are built by including lists
 * of VELLARA_STRING rows, which the macro turns into initialisers. RegisterProgramResources walks
 * each table up to the null text that ends it and registers the rows under their language, so one
 * id can lead to a text in both. After the texts it calls the registration functions for dialogs,
 * images, cursors, menus and icons in turn.
 */
#include "resources/ProgramResources.h"

#include "platform/base/Resource.h"
#include "resources/AppIds.h"
#include "resources/AppSettingsIds.h"
#include "resources/DimensionsIds.h"
#include "resources/DocumentCommandIds.h"
#include "resources/DocumentDialogIds.h"
#include "resources/DocumentIds.h"
#include "resources/FileformatsIds.h"
#include "resources/MainWindowIds.h"
#include "resources/LibrariesIds.h"
#include "resources/PlatformIds.h"
#include "resources/ReportsIds.h"
#include "resources/ReportWindowsIds.h"
#include "resources/ShapesIds.h"
#include "resources/ViewCursorIds.h"
#include "resources/ViewIds.h"
#include "resources/ViewOutputIds.h"
#include "resources/SymbolLibraryIds.h"

namespace {

struct StringEntry {
  unsigned id;
  // A null pointer here ends a table, whatever the id says. An empty string does not, since the
  // loops test the pointer and not the characters.
  const char* text;
};

// Each area of the program keeps its texts in a file of its own.
#define VELLARA_STRING(id, text) {id, text},
// The rows bring their own trailing commas from the macro, so the closing row can follow the last
// list directly. VELLARA_STRING has to stay defined until both tables are complete.
const StringEntry kEnglish[] = {
#include "resources/en/strings_platform.inc"
#include "resources/en/strings_geometry.inc"
#include "resources/en/strings_dimensions.inc"
#include "resources/en/strings_textformats.inc"
#include "resources/en/strings_shapes.inc"
#include "resources/en/strings_fileformats.inc"
#include "resources/en/strings_document.inc"
#include "resources/en/strings_reports.inc"
#include "resources/en/strings_libraries.inc"
#include "resources/en/strings_symbols.inc"
#include "resources/en/strings_app.inc"
#include "resources/en/strings_app_commands.inc"
#include "resources/en/strings_ribbon.inc"
#include "resources/en/strings_mainwindow.inc"
#include "resources/en/strings_view.inc"
#include "resources/en/strings_view_output.inc"
#include "resources/en/strings_tools.inc"
#include "resources/en/strings_view_tools.inc"
#include "resources/en/strings_tools_info.inc"
#include "resources/en/strings_report_windows.inc"
    {0, nullptr}};
// Takes the same twenty lists as the English table, from the ja directory. A list added to one
// table has to be added to the other if its texts are to exist in both languages.
const StringEntry kJapanese[] = {
#include "resources/ja/strings_platform.inc"
#include "resources/ja/strings_geometry.inc"
#include "resources/ja/strings_dimensions.inc"
#include "resources/ja/strings_textformats.inc"
#include "resources/ja/strings_shapes.inc"
#include "resources/ja/strings_fileformats.inc"
#include "resources/ja/strings_document.inc"
#include "resources/ja/strings_reports.inc"
#include "resources/ja/strings_libraries.inc"
#include "resources/ja/strings_symbols.inc"
#include "resources/ja/strings_app.inc"
#include "resources/ja/strings_app_commands.inc"
#include "resources/ja/strings_ribbon.inc"
#include "resources/ja/strings_mainwindow.inc"
#include "resources/ja/strings_view.inc"
#include "resources/ja/strings_view_output.inc"
#include "resources/ja/strings_tools.inc"
#include "resources/ja/strings_view_tools.inc"
#include "resources/ja/strings_tools_info.inc"
#include "resources/ja/strings_report_windows.inc"
    {0, nullptr}};
#undef VELLARA_STRING

}  // namespace

// Nothing here remembers an earlier run, so a second call would go through the registrations
// again.
void RegisterProgramResources() {
  for (const StringEntry* e = kEnglish; e->text; ++e) AfxRegisterString(LANG_ENGLISH_US, e->id, e->text);
  for (const StringEntry* e = kJapanese; e->text; ++e) AfxRegisterString(LANG_JAPANESE_JP, e->id, e->text);
  RegisterProgramDialogs();
  RegisterProgramBitmaps();
  RegisterApplicationBitmaps();
  RegisterMainWindowBitmaps();
  RegisterRibbonImages();
  RegisterToolPaletteBitmaps();
  RegisterPropertiesPanelResources();
  RegisterProgramCursors();
  RegisterViewCursors();
  RegisterProgramMenus();
  RegisterDocumentIcons();
  RegisterEditorImages();
  RegisterEditDialogBitmaps();
  RegisterReportWindowImages();
  RegisterLibraryPaletteResources();
}
