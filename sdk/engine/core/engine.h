#pragma once
// The engine: the clock and the frame. One frame, in order:
//  1. completed web requests and engine messages are delivered;
//  2. pending Starts run;
//  3. Update on active components in tree order;
//  4. named timers that are due, in due order;
//  5. routines whose wait is over;
//  6. end-of-frame waits;
//  7. deferred destruction;
//  8. a pending scene load.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/routines.h"
#include "sdk/engine/core/scene.h"
#include "sdk/engine/core/timers.h"

namespace engine {

class Time {
 public:
  static double time;        // game seconds since the engine started
  static float deltaTime;    // the last frame's length
  static std::int64_t frameCount;
};

class Engine {
 public:
  static Engine& Get();
  // Ends every object, timer and routine and starts again with an empty world.
  static void Reset();

  // Loads the scene of this build index now (as an app start does).
  void Boot(int buildIndex = 0);
  void Step(double dt);
  // The Starts still pending (a scene loaded at the end of the last frame, objects made active
  // during it), run now: a front end calls it before drawing, so nothing is drawn before its
  // Start had the chance to hide or change it. The next frame finds them started.
  void RunPendingStarts() { RunStarts(); }
  bool booted() const { return active_ != nullptr; }

  // Calls fn at the start of every frame, before messages (the web pump uses it).
  using Hook = std::function<void()>;
  void AddFrameStartHook(const std::string& key, Hook fn);
  void RemoveFrameStartHook(const std::string& key);
  // Runs only those hooks, without a frame (a front end that is leaving lets transfers finish).
  void RunFrameStartHooks() {
    for (std::size_t i = 0; i < hooks_.size(); ++i) hooks_[i].second();
  }

  // Queues a message for every object with this name; thread-safe; delivered in the next frame.
  void SendMessage(const std::string& objectName, const std::string& method, const std::string& argument);

  // Tells every component of the loaded scenes that the app was paused or resumed.
  void SetPaused(bool paused);
  bool paused() const { return paused_; }

  Scene& activeScene();
  Scene& survivors() { return *survivors_; }
  Scene* sceneBeingBuilt() const { return building_; }

  std::vector<SceneEntry> buildList;

 private:
  struct Message {
    std::string object, method, argument;
  };

  Engine();
  // What objects, components and routines ask of the engine (their classes are the friends below).
  void QueueStart(Component& c);
  void QueueDestroy(Object& o);
  void RequestLoad(int buildIndex);
  void AwakeTree(GameObject& root);  // runs the deferred Awake/OnEnable of a freshly built subtree
  bool deferringAwake() const { return deferAwake_ > 0; }
  void BeginDeferAwake() { ++deferAwake_; }
  void EndDeferAwake() { --deferAwake_; }
  // Awake (once), OnEnable and the queued Start of a component that has become active.
  void Activate(Component& c);
  // OnDisable, and the end of the component's routines.
  void Deactivate(Component& c);

  void DeliverMessages();
  void RunStarts();
  void RunUpdates();
  void RunDestruction();
  void RunPendingLoad();
  void LoadNow(int buildIndex);
  void DestroyNow(GameObject& g);
  // OnDisable, OnDestroy and the end of timers, for objects that are going away.
  void EndObjects(const std::vector<GameObject*>& objects);
  void EndComponent(Component& c);
  void TearDown(Scene& scene);

  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> survivors_;
  Scene* building_ = nullptr;
  std::vector<Ref<Component>> startQueue_;
  std::vector<std::pair<Handle, Object*>> destroyQueue_;
  int deferAwake_ = 0;  // > 0 while a scene or a prefab is being built
  Timers timers_;
  Routines routines_;
  std::vector<std::pair<std::string, Hook>> hooks_;
  std::mutex messageMutex_;
  std::vector<Message> messages_;
  int pendingLoad_ = -1;
  bool paused_ = false;
  friend class Component;
  friend class GameObject;
  friend class SceneManager;
  friend class Coroutine;
  friend void Destroy(Component&);
  friend void Destroy(GameObject&);
  friend GameObject& Instantiate(const Prefab&, GameObject&);
};

}  // namespace engine
