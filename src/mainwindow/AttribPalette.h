#pragma once
// The attribute palette of earlier versions: the main frame still constructs one with itself,
// but it is never created as a window and its menu command does nothing.

class CAttribPalette {};
