#pragma once
// Runs a component's hook so that an exception escaping it is logged and the frame goes on.
#include <functional>

namespace engine {

class Component;

namespace detail {
// Logs "<Type> on '<object>' failed in <hook>: <what>" for anything fn throws.
void RunGuarded(Component& c, const char* hook, const std::function<void()>& fn);
}  // namespace detail

}  // namespace engine
