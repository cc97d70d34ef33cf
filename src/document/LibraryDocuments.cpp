/*
 * Lets the framework create a CLayerDoc from its run-time class.
 */
#include "document/LibraryDocuments.h"

IMPLEMENT_DYNCREATE(CLayerDoc, CDocument)
