#pragma once
// IDailyReward: the claim of the daily coin reward.
#include <functional>
#include <string>

namespace lumvero {

class IDailyReward {
 public:
  virtual ~IDailyReward() = default;
  virtual const std::string& DailyRewardUrl() const = 0;
  virtual void set_DailyRewardUrl(const std::string& url) = 0;
  virtual void DailyReward(const std::string& uniqueId, std::function<void(const std::string&)> action) = 0;
};

}  // namespace lumvero
