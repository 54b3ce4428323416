#pragma once
// Numbers as short text.
#include <string>

namespace engine {

// The shortest decimal that reads back as the same float: 1.3f is "1.3", not "1.29999995".
// (As std::to_chars would write it, which the browser's libc++ lacks for floats.)
std::string ShortestText(float value);

}  // namespace engine
