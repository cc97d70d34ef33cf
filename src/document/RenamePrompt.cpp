/*
 * Forwards each question to the one borrowed prompt installed last, or answers false.
 */
#include "document/RenamePrompt.h"

namespace {
IRenamePrompt* g_prompt = nullptr;
}  // namespace

void SetRenamePrompt(IRenamePrompt* prompt) { g_prompt = prompt; }

bool AskRenamePrompt(UINT labelId, CString& name) { return g_prompt && g_prompt->AskName(labelId, name); }
