/*
 * Turns a name and its value into quoted text or a JSON object, and reads them back from the same
 * two keys.
 */
#include "game/service/pair.h"

#include "sdk/engine/json.h"

namespace lumvero {

std::string Pair::ToString() const { return "\"" + first + "\":\"" + second + "\""; }

void Pair::Read(const engine::Json& j) {
  engine::ReadField(j, "first", first);
  engine::ReadField(j, "second", second);
}

engine::Json Pair::ToJson() const {
  engine::Json j = engine::Json::object();
  j["first"] = first;
  j["second"] = second;
  return j;
}

}  // namespace lumvero
