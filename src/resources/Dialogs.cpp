#include <iterator>
#include <string_view>
#include <vector>

#include "platform/base/Resource.h"
#include "platform/win/Dialog.h"
#include "platform/win/MessageBox.h"
#include "resources/AppSettingsIds.h"
#include "resources/DimensionsIds.h"
#include "resources/DocumentCommandIds.h"
#include "resources/DocumentDialogIds.h"
#include "resources/EditDialogIds.h"
#include "resources/ProgramResources.h"
#include "resources/ReportsIds.h"
#include "resources/ReportWindowsIds.h"
#include "resources/ViewToolIds.h"
#include "resources/ViewOutputIds.h"
#include "resources/SymbolLibraryIds.h"

namespace {

// A template of the program's own: its layout and English texts.
struct ProgramDialog {
  UINT id;
  const char* caption;
  short cx, cy;
  const DIALOG_RESOURCE_ITEM* items;
  size_t count;
};

// A translated text of one template (its caption or a control's text).
struct DialogText {
  UINT dialog;
  const char* english;
  const char* text;
};

#include "resources/en/dialogs_dimensions.inc"
#include "resources/en/dialogs_pages_views.inc"
#include "resources/en/dialogs_document.inc"
#include "resources/en/dialogs_app.inc"
#include "resources/en/dialogs_reports.inc"
#include "resources/en/dialogs_view_tools.inc"
#include "resources/en/dialogs_view_commands.inc"
#include "resources/en/dialogs_view.inc"
#include "resources/en/dialogs_view_output.inc"
#include "resources/en/dialogs_tools_info.inc"
#include "resources/en/dialogs_edit_commands.inc"
#include "resources/en/dialogs_editors.inc"
#include "resources/en/dialogs_symbols.inc"
#include "resources/en/dialogs_report_windows.inc"

#define VELLARA_DIALOG_TEXT(dialog, english, text) {dialog, english, text},
const DialogText kJapaneseTexts[] = {
#include "resources/ja/dialogs_dimensions.inc"
#include "resources/ja/dialogs_document.inc"
#include "resources/ja/dialogs_app.inc"
#include "resources/ja/dialogs_reports.inc"
#include "resources/ja/dialogs_view_tools.inc"
#include "resources/ja/dialogs_view_commands.inc"
#include "resources/ja/dialogs_view.inc"
#include "resources/ja/dialogs_view_output.inc"
#include "resources/ja/dialogs_tools_info.inc"
#include "resources/ja/dialogs_edit_commands.inc"
#include "resources/ja/dialogs_editors.inc"
#include "resources/ja/dialogs_symbols.inc"
#include "resources/ja/dialogs_report_windows.inc"
    {0, nullptr, nullptr}};
#undef VELLARA_DIALOG_TEXT

// The text of a language (null: English).
const char* Translated(const DialogText* texts, UINT dialog, const char* english) {
  if (!texts || !english || !*english) return english;
  for (const DialogText* t = texts; t->english; ++t) {
    if (t->dialog == dialog && std::string_view(t->english) == english) return t->text;
  }
  return english;
}

void Register(const ProgramDialog& dialog, LANGID language, const char* font, WORD pointSize,
              const DialogText* texts) {
  std::vector<DIALOG_RESOURCE_ITEM> items(dialog.items, dialog.items + dialog.count);
  for (DIALOG_RESOURCE_ITEM& item : items) item.text = Translated(texts, dialog.id, item.text);
  const DIALOG_RESOURCE resource{DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                 0,
                                 0,
                                 0,
                                 dialog.cx,
                                 dialog.cy,
                                 Translated(texts, dialog.id, dialog.caption),
                                 font,
                                 pointSize,
                                 items.data(),
                                 static_cast<int>(items.size())};
  AfxRegisterDialog(language, dialog.id, resource);  // copies the texts
}

}  // namespace

void RegisterProgramDialogs() {
  for (const ProgramDialog& dialog : kDimensionDialogs) {
    Register(dialog, LANG_ENGLISH_US, "MS Shell Dlg", 8, nullptr);
    Register(dialog, LANG_JAPANESE_JP, "MS UI Gothic", 9, kJapaneseTexts);
  }
  for (const ProgramDialog& dialog : kPageViewDialogs) {
    Register(dialog, LANG_ENGLISH_US, "MS Shell Dlg", 8, nullptr);
    Register(dialog, LANG_JAPANESE_JP, "MS UI Gothic", 9, kJapaneseTexts);
  }
  for (const ProgramDialog& dialog : kDocumentDialogs) {
    Register(dialog, LANG_ENGLISH_US, "MS Shell Dlg", 8, nullptr);
    Register(dialog, LANG_JAPANESE_JP, "MS UI Gothic", 9, kJapaneseTexts);
  }
  for (const ProgramDialog& dialog : kAppDialogs) {
    Register(dialog, LANG_ENGLISH_US, "MS Shell Dlg", 8, nullptr);
    Register(dialog, LANG_JAPANESE_JP, "MS UI Gothic", 9, kJapaneseTexts);
  }
  for (const ProgramDialog& dialog : kViewToolDialogs) {
    Register(dialog, LANG_ENGLISH_US, "MS Shell Dlg", 8, nullptr);
    Register(dialog, LANG_JAPANESE_JP, "MS UI Gothic", 9, kJapaneseTexts);
  }
  for (const ProgramDialog& dialog : kViewCommandDialogs) {
    Register(dialog, LANG_ENGLISH_US, "MS Shell Dlg", 8, nullptr);
    Register(dialog, LANG_JAPANESE_JP, "MS UI Gothic", 9, kJapaneseTexts);
  }
  for (const ProgramDialog& dialog : kReportTranslatedDialogs) {
    Register(dialog, LANG_ENGLISH_US, "MS Shell Dlg", 8, nullptr);
    Register(dialog, LANG_JAPANESE_JP, "MS UI Gothic", 9, kJapaneseTexts);
  }
  for (const ProgramDialog& dialog : kViewOutputDialogs) {
    Register(dialog, LANG_ENGLISH_US, "MS Shell Dlg", 8, nullptr);
    Register(dialog, LANG_JAPANESE_JP, "MS UI Gothic", 9, kJapaneseTexts);
  }
  for (const ProgramDialog& dialog : kToolInfoDialogs) {
    Register(dialog, LANG_ENGLISH_US, "MS Shell Dlg", 8, nullptr);
    Register(dialog, LANG_JAPANESE_JP, "MS UI Gothic", 9, kJapaneseTexts);
  }
  for (const ProgramDialog& dialog : kViewDialogs) {
    Register(dialog, LANG_ENGLISH_US, "MS Shell Dlg", 8, nullptr);
    Register(dialog, LANG_JAPANESE_JP, "MS UI Gothic", 9, kJapaneseTexts);
  }
  for (const ProgramDialog& dialog : kEditCommandDialogs) {
    Register(dialog, LANG_ENGLISH_US, "MS Shell Dlg", 8, nullptr);
    Register(dialog, LANG_JAPANESE_JP, "MS UI Gothic", 9, kJapaneseTexts);
  }
  for (const ProgramDialog& dialog : kEditorDialogs) {
    Register(dialog, LANG_ENGLISH_US, "MS Shell Dlg", 8, nullptr);
    Register(dialog, LANG_JAPANESE_JP, "MS UI Gothic", 9, kJapaneseTexts);
  }
  for (const ProgramDialog& dialog : kSymbolDialogs) {
    Register(dialog, LANG_ENGLISH_US, "MS Shell Dlg", 8, nullptr);
    Register(dialog, LANG_JAPANESE_JP, "MS UI Gothic", 9, kJapaneseTexts);
  }
  for (const ProgramDialog& dialog : kReportWindowDialogs) {
    Register(dialog, LANG_ENGLISH_US, "MS Shell Dlg", 8, nullptr);
    Register(dialog, LANG_JAPANESE_JP, "MS UI Gothic", 9, kJapaneseTexts);
  }
  // English in both languages: they have no translation.
  for (const ProgramDialog& dialog : kReportDialogs) {
    Register(dialog, LANG_ENGLISH_US, "MS Shell Dlg", 8, nullptr);
    Register(dialog, LANG_JAPANESE_JP, "MS Shell Dlg", 8, nullptr);
  }
}
