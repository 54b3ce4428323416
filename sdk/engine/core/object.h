#pragma once
// Object identity: every GameObject and Component has a handle with a generation, so a Ref<T>
// to it reads as null once it has been destroyed.
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace engine {

struct Handle {
  std::uint32_t index = 0;  // 0 is null
  std::uint32_t generation = 0;
  bool operator==(const Handle&) const = default;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  Handle handle() const { return handle_; }
  // True until the object has been destroyed (the end of the frame after Destroy).
  static bool Alive(Handle h);

 private:
  Handle handle_;
};

// A non-owning reference that reads as null after its target is destroyed. T may be an
// interface implemented by an Object.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p) {
    if (p) handle_ = HandleOf(p);
    if (handle_.index == 0) ptr_ = nullptr;
  }
  Ref(T& p) : Ref(&p) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : Ref(o.get()) {}

  T* get() const { return Object::Alive(handle_) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  void reset() { *this = Ref(); }

 private:
  static Handle HandleOf(T* p) {
    if constexpr (std::is_base_of_v<Object, T>) {
      return static_cast<const Object*>(p)->handle();
    } else {
      auto* o = dynamic_cast<const Object*>(p);
      return o ? o->handle() : Handle{};
    }
  }
  T* ptr_ = nullptr;
  Handle handle_;
};

// The type's name as written in C++, without namespaces, for log lines.
std::string ShortTypeName(const std::type_info& t);

}  // namespace engine
