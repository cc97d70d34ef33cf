#pragma once
// FreeImage loading TIFF bytes, kept apart from the program's headers (FreeImage declares
// Windows types of its own).

#include <cstddef>
#include <cstdint>
#include <vector>

// Loads the bytes as a TIFF and frees the bitmap again; false when FreeImage cannot.
bool FreeImageLoadTiff(const uint8_t* data, size_t size);
// The grey levels of an 8-bit image, top row first; empty when FreeImage cannot load it.
std::vector<uint8_t> FreeImageGreyPixels(const uint8_t* data, size_t size);
// Loads the file in the format its bytes show and frees the bitmap again; false when
// FreeImage cannot.
bool FreeImageLoadFile(const char* path);
