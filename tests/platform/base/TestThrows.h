#pragma once
// True when f throws the class library exception E (thrown by pointer); the exception is freed.

#include "platform/base/Exception.h"

template <class E, class F>
bool ThrowsClassLibrary(F&& f) {
  try {
    f();
  } catch (E* e) {
    e->Delete();
    return true;
  } catch (CException* e) {
    e->Delete();
    return false;
  }
  return false;
}
