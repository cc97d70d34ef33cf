#pragma once
// Registers the program's cursor images with the platform's resources.

void RegisterProgramCursors();
