#include "sdk/engine/core/object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <vector>

namespace engine {
namespace {
struct Slot {
  std::uint32_t generation = 1;
  bool live = false;
};
struct Registry {
  std::vector<Slot> slots{Slot{}};  // slot 0 is never used
  std::vector<std::uint32_t> free;
};
Registry& Reg() {
  static Registry r;
  return r;
}
}  // namespace

Object::Object() {
  Registry& r = Reg();
  std::uint32_t index;
  if (!r.free.empty()) {
    index = r.free.back();
    r.free.pop_back();
  } else {
    index = static_cast<std::uint32_t>(r.slots.size());
    r.slots.emplace_back();
  }
  r.slots[index].live = true;
  handle_ = {index, r.slots[index].generation};
}

Object::~Object() {
  Registry& r = Reg();
  Slot& s = r.slots[handle_.index];
  s.live = false;
  ++s.generation;
  r.free.push_back(handle_.index);
}

bool Object::Alive(Handle h) {
  if (h.index == 0) return false;
  const Registry& r = Reg();
  if (h.index >= r.slots.size()) return false;
  const Slot& s = r.slots[h.index];
  return s.live && s.generation == h.generation;
}

std::string ShortTypeName(const std::type_info& t) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && d ? d.get() : t.name();
  // Strip namespaces but keep template arguments intact.
  auto lt = name.find('<');
  auto colon = name.rfind("::", lt == std::string::npos ? std::string::npos : lt);
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace engine
