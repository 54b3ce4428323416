#pragma once
// Callbacks tied to the life of the objects they act on, for buttons, fields and toggles:
//   Bind(game, &Lumvero::OnHelpUsed)                 game.OnHelpUsed()
//   Bind(rate, &RateQuestion::SendQuestionRate, 3)   rate.SendQuestionRate(3)
//   Bind(system, &InvitationSystem::Check, field)    system.Check(field), while field lives too
//   Bind(page, [](WinPage& p) { ... })               the body with the page
// The call does nothing once the owner, or an engine object among the bound arguments, has been
// destroyed. Arguments of the call itself (a toggle's bool, a field's text) follow the bound ones.
#include <concepts>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "sdk/engine/core/object.h"

namespace engine {

namespace bind_detail {

// A bound argument: engine objects are held by Ref, everything else by value.
template <class T>
struct Held {
  T value;
  bool alive() const { return true; }
  const T& get() const { return value; }
};

template <class T>
  requires std::is_base_of_v<Object, T>
struct Held<T> {
  Ref<T> ref;
  explicit Held(T& object) : ref(object) {}
  bool alive() const { return static_cast<bool>(ref); }
  T& get() const { return *ref; }
};

template <class H>
using HeldType = decltype(std::declval<const H&>().get());

template <class O, class F, class... H>
class BoundCall {
 public:
  template <class... A>
  BoundCall(O& owner, F fn, A&&... args) : owner_(owner), fn_(std::move(fn)), held_(H{std::forward<A>(args)}...) {}

  template <class... E>
    requires std::invocable<const F&, O&, HeldType<H>..., E...>
  void operator()(E&&... more) const {
    O* owner = owner_.get();
    if (!owner) return;
    std::apply(
        [&](const H&... held) {
          if ((held.alive() && ...)) std::invoke(fn_, *owner, held.get()..., std::forward<E>(more)...);
        },
        held_);
  }

 private:
  Ref<O> owner_;
  F fn_;
  std::tuple<H...> held_;
};

}  // namespace bind_detail

// fn (a member function of owner, or a callable taking owner first) with args bound after owner.
template <class O, class F, class... A>
auto Bind(O& owner, F fn, A&&... args) {
  return bind_detail::BoundCall<O, F, bind_detail::Held<std::decay_t<A>>...>(owner, std::move(fn),
                                                                                     std::forward<A>(args)...);
}

}  // namespace engine
