#include "sdk/engine/core/timers.h"

#include <algorithm>
#include <utility>

#include "sdk/engine/core/hook_guard.h"

namespace engine {
namespace {
constexpr double kEpsilon = 1e-6;
}  // namespace

void Timers::Add(Component& owner, std::string name, double due, double interval, std::function<void()> fn) {
  timers_.push_back(Timer{Ref<Component>(&owner), std::move(name), due, interval, ++seq_, std::move(fn)});
}

bool Timers::Matches(const Timer& t, const Component& owner, const std::string* name) {
  return t.owner.get() == &owner && (!name || t.name == *name);
}

void Timers::CancelMatching(const Component& owner, const std::string* name) {
  for (auto& t : timers_)
    if (Matches(t, owner, name)) t.cancelled = true;
}

bool Timers::HasMatching(const Component& owner, const std::string* name) const {
  return std::any_of(timers_.begin(), timers_.end(),
                     [&](const Timer& t) { return !t.cancelled && Matches(t, owner, name); });
}

void Timers::Cancel(const Component& owner, const std::string& name) { CancelMatching(owner, &name); }
void Timers::CancelAll(const Component& owner) { CancelMatching(owner, nullptr); }
bool Timers::Has(const Component& owner, const std::string& name) const { return HasMatching(owner, &name); }
bool Timers::HasAny(const Component& owner) const { return HasMatching(owner, nullptr); }

void Timers::RunDue(double now) {
  std::vector<std::pair<double, std::uint64_t>> order;
  for (auto& t : timers_)
    if (!t.cancelled && t.due <= now + kEpsilon) order.emplace_back(t.due, t.seq);
  std::sort(order.begin(), order.end());
  for (auto& [when, seq] : order) {
    auto it = std::find_if(timers_.begin(), timers_.end(), [s = seq](const Timer& t) { return t.seq == s; });
    if (it == timers_.end() || it->cancelled) continue;
    Component* owner = it->owner.get();
    if (!owner) {
      it->cancelled = true;
      continue;
    }
    auto fn = it->fn;  // the timer list may grow while it runs
    if (it->interval < 0)
      it->cancelled = true;
    else
      it->due += std::max(it->interval, kEpsilon);
    detail::RunGuarded(*owner, "Invoke", fn);
  }
  Compact();
}

void Timers::Compact() {
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.cancelled || !t.owner; }),
                timers_.end());
}

}  // namespace engine
