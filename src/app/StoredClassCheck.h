#pragma once
// The program's check that every stored class loads by its name: each class is made by name,
// stored and read back through an archive, as a file would bring it. A class whose library
// was not linked whole is missing here although nothing in the program names it.

// Writes a line for each class that fails to stderr; true when all of them load.
bool CheckStoredClasses();
