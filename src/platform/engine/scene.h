#pragma once
// Scenes: the start-up scene (index 0) and the game scene (index 1), built by registered
// builders; objects marked to persist survive a scene change.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/code_warmer.h"
#include "platform/engine/heap_reserve.h"

namespace gobble {

class World;
class GameObject;

class Scene {
 public:
  Scene(int index, std::string name) : index_(index), name_(std::move(name)) {}
  int index() const { return index_; }
  const std::string& name() const { return name_; }
  // Root objects in creation order.
  const std::vector<GameObject*>& roots() const { return roots_; }

 private:
  friend class World;
  friend class SceneManager;
  int index_;
  std::string name_;
  std::vector<GameObject*> roots_;
};

// Handle of a background scene load. The load completes after one frame; the new scene
// replaces the old one at the end of the first frame in which it is complete and allowed.
class AsyncOperation {
 public:
  bool isDone() const { return done_; }
  float progress() const { return done_ ? 1.0f : (loaded_ ? 0.9f : 0.0f); }
  bool allowSceneActivation = true;

 private:
  friend class SceneManager;
  int sceneIndex_ = -1;
  bool loaded_ = false;
  bool done_ = false;
};

class SceneManager {
 public:
  using Builder = std::function<void(World&)>;
  explicit SceneManager(World& world);

  void Register(int index, std::string name, Builder build);
  // A scene built in steps. `makeSteps` makes the steps of one build (they may share state).
  // While a background load of it waits for its activation, each frame runs the next step
  // ahead, outside the world (World::PrebuildStep); the activation adopts what they made and
  // runs their hooks, running first any step not yet done. A load at once runs them all.
  // Either way the scene is what one builder running the steps in order would make.
  using Step = std::function<void(World&)>;
  void RegisterInSteps(int index, std::string name, std::function<std::vector<Step>()> makeSteps);
  // Steps of a waiting load done so far, and in all (0 and 0 when none is under way).
  size_t StepsDone() const;
  size_t StepCount() const;

  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;
  ~SceneManager();
  // Replaces the active scene at the end of the current frame (or at once when no frame runs).
  void LoadScene(int index);
  void LoadScene(const std::string& name);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int index);
  // Builds a scene now (start of a run, tests).
  void LoadSceneNow(int index);

  Scene* activeScene() const { return active_.get(); }
  Scene& persistentScene() { return persistent_; }

  // Called with (previous, new) after the active scene changed.
  using SceneChanged = std::function<void(Scene* previous, Scene* next)>;
  int AddActiveSceneChanged(SceneChanged fn);
  void RemoveActiveSceneChanged(int id);

  // While a background load waits for its activation, each frame touches `perFrame` bytes of
  // heap towards `bytes` in all (see HeapReserve), handed back when the target is reached or a
  // scene activates: the first frames of the loaded scene then find their memory ready.
  void ReserveHeapWhileLoading(size_t bytes, size_t perFrame);
  size_t HeapReserved() const { return heapReserve_.Taken(); }
  // While a background load waits with its reserve taken and its steps built, each frame reads
  // `perFrame` bytes of the program's code (see CodeWarmer); 0 turns it off.
  void WarmCodeWhileLoading(size_t perFrame) { codeWarmPerFrame_ = perFrame; }
  size_t CodeWarmed() const { return codeWarmer_.Read(); }

  // World calls this at the end of each frame.
  void EndOfFrame();

 private:
  struct Entry {
    int index;
    std::string name;
    Builder build;
    std::function<std::vector<Step>()> makeSteps;
  };
  struct Staged;  // a build in steps under way for a background load
  const Entry* Find(int index) const;
  const Entry* Find(const std::string& name) const;
  void Replace(const Entry& e, bool staged = false);
  // Builds the waiting scene's next step ahead; false when none is left (or it has none).
  bool StepAhead(int index);

  World& world_;
  std::vector<Entry> scenes_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> previous_;  // kept until the end of the frame that replaced it
  Scene persistent_{-1, "DontDestroyOnLoad"};
  int pendingIndex_ = -1;
  std::vector<std::shared_ptr<AsyncOperation>> loads_;
  std::vector<std::pair<int, SceneChanged>> listeners_;
  int nextListener_ = 1;
  std::unique_ptr<Staged> staged_;
  HeapReserve heapReserve_;
  size_t heapReservePerFrame_ = 0;
  CodeWarmer codeWarmer_;
  size_t codeWarmPerFrame_ = 0;
};

}  // namespace gobble
