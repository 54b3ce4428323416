#pragma once
// Whether a folder can be played as the assets, checked before any window opens.
#include <string>
#include <vector>

namespace app {

// What the folder lacks, one line each naming the folder or file it concerns: the folder itself,
// its art, its term table and its cards (the problems of the card index, or of every card file of
// a folder read whole, so that no level is missing or out of place; an indexed card's own file is
// checked when its level is first opened). Empty when it can be played.
std::vector<std::string> AssetFolderProblems(const std::string& folder);

}  // namespace app
