// Fuzzes the stored "requests" text: any bytes read as the record give a list or none, never a
// crash, and a list read once writes itself back to a text that reads as the same list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/service/requests.h"
#include "sdk/engine/json.h"
#include "sdk/engine/core/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Debug::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto record = engine::ReadRecord<lumvero::Requests>(text);
  if (!record) return 0;
  const std::string written = record->ToText();
  auto again = engine::ReadRecord<lumvero::Requests>(written);
  if (!again) std::abort();
  // Invalid UTF-8 is replaced when written, so compare what was written, read and written again.
  if (again->ToText() != written) std::abort();
  if (again->requests.size() != record->requests.size()) std::abort();
  for (std::size_t i = 0; i < record->requests.size(); ++i) {
    if (again->requests[i].data.size() != record->requests[i].data.size()) std::abort();
  }
  return 0;
}
