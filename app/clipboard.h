#pragma once
// The system clipboard for the desktop share sheet's "copy".
namespace app {

// Points the desktop Android's clipboard writer at SDL's clipboard (SDL's video must be up),
// unless a writer of the platform's own is set already (the browser's share).
void InstallSdlClipboard();

}  // namespace app
