#pragma once
// How the document asks the user for another name when the one given is taken: the drawing
// view installs its rename dialog here. With none installed the answer is Cancel.

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

class IRenamePrompt {
 public:
  virtual ~IRenamePrompt() = default;
  // Shows the label (a string id) and the proposed name; true with the typed name on OK.
  virtual bool AskName(UINT labelId, CString& name) = 0;
};

// The prompt in use, or null; the caller keeps it alive while installed.
void SetRenamePrompt(IRenamePrompt* prompt);
bool AskRenamePrompt(UINT labelId, CString& name);
