#pragma once
// The base of the associative dimensions, as far as shapes test for it.

#include "shapes/KVShape.h"

class CKVAssocDim : public CKVShape {
  DECLARE_DYNAMIC(CKVAssocDim)
};
