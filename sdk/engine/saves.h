#pragma once
// Saves beyond the store's own commits. On the desktop a commit is on disk when it returns; in
// the browser the data folder lives in memory over IndexedDB (mounted and read back before the
// game starts), so each commit schedules a write-back, debounced, and leaving the page forces one.
namespace engine::saves {

// Makes every later commit of the preferences reach lasting storage.
void KeepCommitsDurable();
// Writes back what is pending now (the game ends, the page hides).
void Flush();

}  // namespace engine::saves
