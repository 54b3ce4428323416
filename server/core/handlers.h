#pragma once
// What the endpoint handlers share: the request's context and the table of handlers.
#include <nlohmann/json.hpp>

#include <map>
#include <string>

#include "server/core/form.h"
#include "server/core/messages.h"
#include "server/core/service.h"

namespace service {

struct Context {
  Database& db;
  const Settings& settings;
  const Form& form;
  std::int64_t now;       // seconds since 1970
  std::string language;   // the optional form field "language"
  std::string peer;       // the client's address, or empty

  std::string Say(Text text) const { return Message(text, language); }
  CalendarKeys Today() const { return KeysOf(now); }
};

using Json = nlohmann::json;
using Handler = Json (*)(Context&);

// {"status":status,"message":message}
Json Base(bool status, const std::string& message = "");
// True when the device has registered.
bool IsRegistered(Connection& c, const std::string& uniqueId);

// Each area adds its endpoints to the table.
void AddDeviceHandlers(std::map<std::string, Handler>& table);
void AddRewardHandlers(std::map<std::string, Handler>& table);
void AddReportHandlers(std::map<std::string, Handler>& table);
void AddLeaderboardHandlers(std::map<std::string, Handler>& table);
void AddTransferHandlers(std::map<std::string, Handler>& table);
void AddBundleHandlers(std::map<std::string, Handler>& table);

}  // namespace service
