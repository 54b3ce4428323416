// The daily reward and the daily allowance of rewarded videos.
#include "server/core/handlers.h"

namespace service {
namespace {

// The insert itself decides whether the reward is due: if a row is already in the way, ON CONFLICT
// DO NOTHING leaves affected at 0 and the reply says it was taken, so two requests at once need no
// earlier SELECT. The coins are recorded and reported here, but no balance is changed.
Json DailyReward(Context& x) {
  const std::string id = x.form.UniqueId();
  const std::int64_t day = x.Today().day;
  return x.db.Writes([&](Connection& c) {
    Json r;
    if (!IsRegistered(c, id)) {
      r = Base(false, x.Say(Text::NotRegistered));
    } else if (c.Exec("INSERT INTO daily_rewards (unique_id, day, coins, claimed_at) VALUES ($1, $2, $3, $4)"
                      " ON CONFLICT DO NOTHING",
                      {id, day, std::int64_t{x.settings.dailyRewardCoins}, x.now})
                   .affected == 1) {
      r = Base(true, x.Say(Text::DailyRewardPaid));
      r["coins"] = x.settings.dailyRewardCoins;
      return r;
    } else {
      r = Base(false, x.Say(Text::DailyRewardTaken));
    }
    // Both refusals end up here, while the paid branch has already returned, so every reply
    // carries "coins".
    r["coins"] = 0;
    return r;
  });
}

std::int64_t VideosUsed(Connection& c, const std::string& id, std::int64_t day) {
  auto r = c.Exec("SELECT used FROM video_use WHERE unique_id = $1 AND day = $2", {id, day});
  return r.rows.empty() ? 0 : r.rows[0].Int(0);
}

Json VideoReply(Context& x, bool status, std::int64_t remained) {
  Json r = Base(status, status ? "" : x.Say(Text::NoVideoLeft));
  r["remained"] = remained;
  return r;
}

Json HasVideoAdvertise(Context& x) {
  const std::string id = x.form.UniqueId();
  const std::int64_t day = x.Today().day;
  std::int64_t used = x.db.WithConnection([&](Connection& c) { return VideosUsed(c, id, day); });
  // An allowance lowered during the day can fall below the count: with 5 used and 3 allowed the
  // difference is -2, reported as 0.
  std::int64_t remained = std::max<std::int64_t>(0, x.settings.videoAllowance - used);
  return VideoReply(x, remained > 0, remained);
}

Json UseAdvertise(Context& x) {
  const std::string id = x.form.UniqueId();
  const std::int64_t day = x.Today().day;
  const std::int64_t allowance = x.settings.videoAllowance;
  // The WHERE below guards only the update, so a day's first insert would store used = 1 even with
  // an allowance of 0.
  if (allowance <= 0) return VideoReply(x, false, 0);
  return x.db.Writes([&](Connection& c) {
    // Counts only while under the allowance, in one statement, so that concurrent uses on
    // several service processes cannot overspend it.
    auto r = c.Exec("INSERT INTO video_use (unique_id, day, used) VALUES ($1, $2, 1)"
                    " ON CONFLICT (unique_id, day) DO UPDATE SET used = video_use.used + 1"
                    " WHERE video_use.used < $3 RETURNING used",
                    {id, day, allowance});
    // A failed WHERE changes nothing and returns no row. With an allowance of 5, the first use
    // returns 1 and leaves 4, the fifth leaves 0 but still succeeds, and the sixth ends here.
    if (r.rows.empty()) return VideoReply(x, false, 0);
    return VideoReply(x, true, allowance - r.rows[0].Int(0));
  });
}

Json AddUserAdvertiseActivity(Context& x) {
  const std::string id = x.form.UniqueId();
  const std::string type = x.form.Text("type", 32);
  // Checked before the write; Service::Handle turns the exception into a 400 reply.
  if (type != "rewarded" && type != "BannerClick" && type != "IconClick") throw BadInput("unknown type");
  x.db.Writes([&](Connection& c) {
    c.Exec("INSERT INTO ad_activity (unique_id, type, at) VALUES ($1, $2, $3)", {id, type, x.now});
  });
  return Base(true);
}

}  // namespace

void AddRewardHandlers(std::map<std::string, Handler>& t) {
  t["DailyReward"] = DailyReward;
  t["HasVideoAdvertise"] = HasVideoAdvertise;
  t["UseAdvertise"] = UseAdvertise;
  t["AddUserAdvertiseActivity"] = AddUserAdvertiseActivity;
}

}  // namespace service
