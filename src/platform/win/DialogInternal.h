#pragma once
// Internal: the dialog manager's parts that modal loops elsewhere (the class library's
// dialogs, the common dialogs) share.

#include <functional>

#include "platform/win/Dialog.h"
#include "platform/win/PlatformUi.h"

namespace ui {

// Makes a dialog window, its controls and WM_INITDIALOG; it shows at the end when `show` and
// the template says WS_VISIBLE.
HWND CreateDialogWindow(HINSTANCE instance, const DIALOG_RESOURCE* resource, HWND parent, DLGPROC proc, LPARAM param,
                        bool show, LPVOID createParam = nullptr);

// Lets the modal responder answer a modal loop without a screen: each answer but
// PLATFORM_RUN_MODAL_LOOP is given to `press` until `stillOpen` turns false. False when
// there is a screen or no responder, or when the responder asks for the loop to run.
bool AnswerModalRequest(const PlatformModalRequest& request, const std::function<bool()>& stillOpen,
                        const std::function<void(INT_PTR)>& press);
// Presses a dialog's button as the user would (a button that is not there or is disabled
// still sends its command, as Enter and Escape do).
void PressDialogButton(HWND dialog, int id);
// A modal dialog on a template: the owner is disabled while it runs, the modal responder is
// asked (this kind, this id) without a screen. The result is EndDialog's, -1 when the
// dialog could not be made.
INT_PTR RunModalDialog(HINSTANCE instance, const DIALOG_RESOURCE* resource, HWND parent, DLGPROC proc, LPARAM param,
                       const char* kind, UINT id);
// Pumps the dialog's messages through IsDialogMessage until EndDialog; the result.
INT_PTR RunDialogLoop(HWND dialog);
bool DialogEnded(HWND dialog);
INT_PTR DialogResult(HWND dialog);
// Marks a dialog modal (EndDialog hides it) or not.
void SetDialogModal(HWND dialog, bool modal);
// Moves the focus to a control as Tab does: an edit gets all its text selected, a push
// button becomes the default-looking one.
void SetDialogFocus(HWND dialog, HWND control);
// The template id a dialog was made from (0 when none is known).
UINT DialogTemplateId(HWND dialog);

}  // namespace ui
