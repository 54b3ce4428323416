#pragma once
// How the play code changes scenes: through the scene's fader when there is one.
#include <string>

namespace lumvero {

// Fades to the named scene; with no fader in the scene the scene is loaded at the end of the
// frame and a line says so.
void FadeToScene(const std::string& sceneName);

}  // namespace lumvero
