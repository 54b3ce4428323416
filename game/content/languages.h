#pragma once
// The card languages and how the localisation service's language names map to them.
#include <optional>
#include <string>
#include <string_view>

namespace lumvero {

enum class Languages { faz = 0, fa = 1, az = 2, tr = 3, en = 4 };

inline constexpr Languages kAllLanguages[] = {Languages::faz, Languages::fa, Languages::az, Languages::tr,
                                              Languages::en};

// "Fazari" faz, "Persian" fa, "Azerbaijani" az, "Turkish" tr, "English" en; any other name faz.
Languages LanguageFromName(std::string_view languageName);
// The card language of the localisation service's stored language (faz when none is stored).
Languages CurrentCardLanguage();

// The enumerator's name ("faz", "fa", ...), as card files write it.
std::string LanguageCode(Languages language);
std::optional<Languages> LanguageFromCode(std::string_view code);

}  // namespace lumvero
