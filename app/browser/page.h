#pragma once
// The page around the game in the browser (web/index.html): what the game asks of the browser
// (links, sharing) and what it tells the page (first frame, closed).
namespace app::page {

// Links open in a new tab; the share sheet's "copy" shares through the Web Share API where the
// browser has it, else copies to the clipboard. A sound file not in the assets yet (narration,
// the later seasons' music) is fetched from the site for its next play.
void InstallBrowserServices();
// The page shows the canvas once its first frame is drawn.
void FirstFrameShown();
// How long the last frame's work took (the page keeps the latest for its benchmarks).
void FrameTook(double milliseconds);
// The game has ended (the player left it): the page says so and offers to play again.
void GameClosed();
// The game could not start: the page shows why.
void StartFailed(const char* why);

}  // namespace app::page
