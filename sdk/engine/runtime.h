#pragma once
// Runtime: the one owner of the engine's process-wide state. Reset returns all of it to how a
// fresh start has it (tests call it between cases); Shutdown ends it as a program leaves.
namespace engine {

class Runtime {
 public:
  // Ends every object, timer and routine, joins the workers, closes the preferences, unloads the
  // asset bundles, and clears input, the quit request, a pending open failure, the reachability
  // override, the URL opener, the audio back end, the screen size, the frame rate and the web
  // settings. The data and assets folders, which the host chose, stay.
  static void Reset();
  // Joins the workers and closes the preferences: what a program does last.
  static void Shutdown();
};

}  // namespace engine
