#pragma once
// How the layers' spatial indexes pack their trees when they are built.

#include <cstddef>

// From how many indexed shapes a build packs parts of the plane side by side, each on a
// thread of its own, and into how many parts (a power of two; 0 for as many as the processor
// has cores, at most 4). Set before the indexes are built.
void SetShapeIndexPacking(std::size_t partsFrom, std::size_t parts);

// Whether reading a layer builds its index as the shapes come (on by default); off, the
// first answer after reading builds it from the shapes.
void SetShapeIndexReading(bool whileReading);
