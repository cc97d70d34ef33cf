#pragma once
// The folders that image export and import remember ("ImageExportFolder",
// "ImageImportFolder" in the profile's Settings), the user's pictures folder until then.

#include "platform/base/String.h"

// The path without its last component ("/" for a file at the root, empty without a folder).
CString GetFolderOfPath(const CString& path);
CString GetPicturesFolder();
CString GetImageFolderSetting(LPCTSTR entry);
// Stores the folder of the path.
void SetImageFolderSetting(LPCTSTR entry, const CString& path);
