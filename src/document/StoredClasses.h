#pragma once
// Every stored class of the program with its schema and the base its run-time class record
// names (which kind tests follow). Each class registers itself where it is defined; the
// table is what archives rely on, so that a class whose record strays from it is found.

#include <string>
#include <vector>

#include "platform/base/WinTypes.h"

struct StoredClassEntry {
  const char* name;
  UINT schema;  // VERSIONABLE_SCHEMA may be set
  const char* base;
};

// The 36 stored classes, in the order of their subsystems.
const std::vector<StoredClassEntry>& StoredClassTable();

// A line for each registered class of the table whose record differs from it (schema, base,
// not made by name); classes not registered, or not yet as stored classes, are left out.
std::vector<std::string> CheckRegisteredStoredClasses();
