#include "server/http/server_state.h"

#include <vector>

namespace service {

std::string ServerState::Admit(const std::string& address) {
  std::lock_guard lock(mutex_);
  if (draining_) return "draining";
  if (open_ >= options.maxConnections) return "connections";
  const bool limited = !proxies.Trusts(address);
  if (limited && perAddress_[address] >= options.maxConnectionsPerAddress) return "connections_per_address";
  ++perAddress_[address];
  ++open_;
  metrics.openConnections = open_;
  return "";
}

void ServerState::Track(Connectable* c, std::weak_ptr<Connectable> self) {
  std::lock_guard lock(mutex_);
  connections_[c] = std::move(self);
}

void ServerState::Forget(Connectable* c, const std::string& address) {
  std::function<void()> idle;
  {
    std::lock_guard lock(mutex_);
    connections_.erase(c);
    if (auto it = perAddress_.find(address); it != perAddress_.end() && --it->second <= 0) perAddress_.erase(it);
    metrics.openConnections = --open_;
    if (draining_ && open_ == 0) idle = std::move(onIdle_);
  }
  if (idle) idle();
}

void ServerState::BeginDrain(std::function<void()> onIdle) {
  std::vector<std::shared_ptr<Connectable>> open;
  bool none = false;
  {
    std::lock_guard lock(mutex_);
    draining_ = true;
    for (auto& [raw, weak] : connections_)
      if (auto c = weak.lock()) open.push_back(std::move(c));
    none = open_ == 0;
    if (!none) onIdle_ = std::move(onIdle);
  }
  if (none) return onIdle();
  for (auto& c : open) c->Drain();
}

}  // namespace service
