#pragma once
// Installs the program's built-in resources (string tables in both languages, images) into
// the platform's resource table. Called once by the program and by the test main.

void RegisterProgramResources();
