#pragma once
// Internal: which class-library object stands for a handle. An object the program attaches
// is permanent; FromHandle makes a temporary one for a handle nobody attached, which lives
// until the handle goes. `Member` is the object's copy of its handle.

#include <unordered_map>

template <class Handle, class Object, Handle Object::*Member>
class HandleMap {
 public:
  // The object attached to the handle, permanent or temporary.
  Object* Attached(Handle handle) const {
    auto it = m_map.find(handle);
    return it == m_map.end() ? nullptr : it->second.object;
  }
  Object* Permanent(Handle handle) const {
    auto it = m_map.find(handle);
    return it == m_map.end() || it->second.temporary ? nullptr : it->second.object;
  }
  // The object of a live handle, a temporary one when nobody attached it.
  Object* FromHandle(Handle handle) {
    Entry& e = m_map[handle];
    if (!e.object) {
      e.object = new Object;
      e.object->*Member = handle;
      e.temporary = true;
    }
    return e.object;
  }
  // Makes `object` the handle's permanent object, in place of a temporary one; false when
  // another object holds it.
  bool Attach(Handle handle, Object* object) {
    auto it = m_map.find(handle);
    if (it != m_map.end() && !it->second.temporary) return false;
    Gone(handle);
    m_map[handle] = Entry{object, false};
    object->*Member = handle;
    return true;
  }
  // The object lets go of the handle (the object keeps its copy).
  void Release(Handle handle, const Object* object) {
    auto it = m_map.find(handle);
    if (it != m_map.end() && it->second.object == object) m_map.erase(it);
  }
  // The handle is gone: its object forgets it, and a temporary one is freed.
  void Gone(Handle handle) {
    auto it = m_map.find(handle);
    if (it == m_map.end()) return;
    Entry e = it->second;
    m_map.erase(it);
    if (e.object->*Member == handle) e.object->*Member = nullptr;
    if (e.temporary) delete e.object;
  }

 private:
  struct Entry {
    Object* object = nullptr;
    bool temporary = false;
  };
  std::unordered_map<Handle, Entry> m_map;
};
