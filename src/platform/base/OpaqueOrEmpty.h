#pragma once
// A value of a class the header only declares, made on the heap only once it is set or
// reached for writing: until then it reads as the class's empty value and costs a null
// pointer, for records that make a great many of them and set few. The same rules hold as for
// Opaque (Opaque.h): making, copying, assigning and destroying need the class's own header.
#include <utility>

template <class T>
class OpaqueOrEmpty {
 public:
  OpaqueOrEmpty() = default;
  OpaqueOrEmpty(const T& value) : m_value(new T(value)) {}  // NOLINT: converts like the value
  OpaqueOrEmpty(T&& value) : m_value(new T(std::move(value))) {}  // NOLINT
  OpaqueOrEmpty(const OpaqueOrEmpty& other) : m_value(other.m_value ? new T(*other.m_value) : nullptr) {}
  OpaqueOrEmpty(OpaqueOrEmpty&& other) noexcept : m_value(other.m_value) { other.m_value = nullptr; }
  ~OpaqueOrEmpty() { delete m_value; }
  OpaqueOrEmpty& operator=(const OpaqueOrEmpty& other) {
    if (this != &other) {
      if (other.m_value) **this = *other.m_value;
      else Reset();
    }
    return *this;
  }
  OpaqueOrEmpty& operator=(OpaqueOrEmpty&& other) noexcept {
    if (this != &other) {
      delete m_value;
      m_value = other.m_value;
      other.m_value = nullptr;
    }
    return *this;
  }
  OpaqueOrEmpty& operator=(const T& value) {
    **this = value;
    return *this;
  }
  OpaqueOrEmpty& operator=(T&& value) {
    **this = std::move(value);
    return *this;
  }

  // True once a value was made (it may still be empty).
  bool Made() const { return m_value != nullptr; }
  void Reset() {
    delete m_value;
    m_value = nullptr;
  }

  T& operator*() { return *Get(); }
  const T& operator*() const { return m_value ? *m_value : Empty(); }
  T* operator->() { return Get(); }
  const T* operator->() const { return &**this; }
  operator T&() { return *Get(); }  // NOLINT: passes for the value
  operator const T&() const { return **this; }  // NOLINT
  friend bool operator==(const OpaqueOrEmpty& a, const OpaqueOrEmpty& b) { return *a == *b; }
  friend bool operator==(const OpaqueOrEmpty& a, const T& b) { return *a == b; }

 private:
  T* Get() {
    if (!m_value) m_value = new T();
    return m_value;
  }
  static const T& Empty() {
    static const T* empty = new T();
    return *empty;
  }

  T* m_value = nullptr;
};
