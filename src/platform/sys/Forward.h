#pragma once
// The system library's classes, for headers that only point at them.

class CProfileStore;
struct KNOWNFOLDERID;
