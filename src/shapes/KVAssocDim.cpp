#include "shapes/KVAssocDim.h"

IMPLEMENT_DYNAMIC(CKVAssocDim, CKVShape)
