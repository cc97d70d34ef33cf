#pragma once
// A value of a class the header only declares, stored in place: the headers of the platform
// layer name Qt classes this way and include no Qt header. Making, copying, assigning and
// destroying the value need the class's own header (the .cpp side), where its size is
// checked against the one given here. Members are reached through -> and *; the value passes
// wherever a reference to it is taken.

#include <cstddef>
#include <new>
#include <utility>

template <class T, std::size_t Size>
class Opaque {
 public:
  Opaque() { ::new (m_bytes) T(); }
  Opaque(const T& value) { ::new (m_bytes) T(value); }  // NOLINT: converts like the value
  Opaque(T&& value) { ::new (m_bytes) T(std::move(value)); }
  Opaque(const Opaque& other) { ::new (m_bytes) T(*other); }
  Opaque(Opaque&& other) noexcept { ::new (m_bytes) T(std::move(*other)); }
  ~Opaque() {
    static_assert(sizeof(T) == Size && alignof(T) <= alignof(double), "the size given does not fit");
    Get()->~T();
  }
  Opaque& operator=(const Opaque& other) {
    **this = *other;
    return *this;
  }
  Opaque& operator=(Opaque&& other) noexcept {
    **this = std::move(*other);
    return *this;
  }
  Opaque& operator=(const T& value) {
    **this = value;
    return *this;
  }
  Opaque& operator=(T&& value) {
    **this = std::move(value);
    return *this;
  }

  T& operator*() { return *Get(); }
  const T& operator*() const { return *Get(); }
  T* operator->() { return Get(); }
  const T* operator->() const { return Get(); }
  operator T&() { return *Get(); }  // NOLINT: passes for the value
  operator const T&() const { return *Get(); }  // NOLINT
  friend bool operator==(const Opaque& a, const Opaque& b) { return *a == *b; }
  friend bool operator==(const Opaque& a, const T& b) { return *a == b; }

 private:
  // The value is made in m_bytes once and lives there until the destructor: it is never
  // replaced, so the storage's address is its own. (std::launder would want the class
  // complete, which a header naming it this way cannot give.)
  T* Get() { return reinterpret_cast<T*>(m_bytes); }
  const T* Get() const { return reinterpret_cast<const T*>(m_bytes); }

  alignas(double) unsigned char m_bytes[Size];
};
