#pragma once
// Requests: the requests kept while the device was offline, stored as JSON under "requests"
// until the service client starts again and re-submits them.
#include <string>
#include <vector>

#include "game/service/pair.h"
#include "sdk/engine/json_fwd.h"

namespace lumvero {

struct Requests {
  struct Request {
    std::string key;
    std::string url;
    std::vector<Pair> data;
    // Not empty for a claim: what its answer credits, as JSON (see claims.h).
    std::string claim = "";

    // A request kept until the service answers: data with a fresh "request_id" field at its end.
    static Request Kept(std::string key, std::string url, std::vector<Pair> data, std::string claim = "");
    // The "request_id" field's value, or empty.
    std::string RequestId() const;

    void Read(const engine::Json& j);
    engine::Json ToJson() const;
    bool operator==(const Request&) const = default;
  };

  static constexpr const char* kPrefsKey = "requests";

  std::vector<Request> requests;  // in the order stored

  void Read(const engine::Json& j);
  engine::Json ToJson() const;
  // {"requests":[{"key":…,"url":…,"data":[{"first":…,"second":…}]}]}
  std::string ToText() const;

  // The stored list, or defaultText when nothing is stored. A stored text that is not a JSON
  // object is moved to a backup key ("requests.broken", then "requests.broken.2", …), logged,
  // and read as an empty list.
  static Requests Load(const std::string& defaultText);
  // Writes the list; an empty one is written as "{}".
  void Save() const;
  // Removes the first stored entry equal to `delivered` (a newer one stored under its key stays);
  // false when none was stored.
  static bool Forget(const Request& delivered);
  // Adds an entry at the end, or in place of the first one with its key when replaceSameKey.
  static void Remember(const Request& entry, bool replaceSameKey);
};

}  // namespace lumvero
