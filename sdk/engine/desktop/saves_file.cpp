#include "sdk/engine/saves.h"

// The desktop's saves are files: SQLite's synchronous commits are durable when they return.
namespace engine::saves {

void KeepCommitsDurable() {}
void Flush() {}

}  // namespace engine::saves
