#include "platform/engine/scene.h"

#include <stdexcept>

#include "platform/engine/world.h"

namespace gobble {

struct SceneManager::Staged {
  int index;
  std::vector<Step> steps;
  size_t next = 0;
  std::unique_ptr<Scene> scene;
  Prebuilt built;
};

SceneManager::SceneManager(World& world) : world_(world) {}
SceneManager::~SceneManager() = default;

size_t SceneManager::StepsDone() const { return staged_ ? staged_->next : 0; }
size_t SceneManager::StepCount() const { return staged_ ? staged_->steps.size() : 0; }

void SceneManager::Register(int index, std::string name, Builder build) {
  for (auto& e : scenes_)
    if (e.index == index) {
      e.name = std::move(name);
      e.build = std::move(build);
      return;
    }
  scenes_.push_back({index, std::move(name), std::move(build), nullptr});
}

void SceneManager::RegisterInSteps(int index, std::string name, std::function<std::vector<Step>()> makeSteps) {
  for (auto& e : scenes_)
    if (e.index == index) {
      e.name = std::move(name);
      e.build = nullptr;
      e.makeSteps = std::move(makeSteps);
      return;
    }
  scenes_.push_back({index, std::move(name), nullptr, std::move(makeSteps)});
}

const SceneManager::Entry* SceneManager::Find(int index) const {
  for (auto& e : scenes_)
    if (e.index == index) return &e;
  return nullptr;
}

const SceneManager::Entry* SceneManager::Find(const std::string& name) const {
  for (auto& e : scenes_)
    if (e.name == name) return &e;
  return nullptr;
}

void SceneManager::LoadScene(int index) {
  if (!Find(index)) throw std::runtime_error("no scene with index " + std::to_string(index));
  if (world_.InFrame())
    pendingIndex_ = index;
  else
    LoadSceneNow(index);
}

void SceneManager::LoadScene(const std::string& name) {
  const Entry* e = Find(name);
  if (!e) throw std::runtime_error("no scene named \"" + name + "\"");
  LoadScene(e->index);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int index) {
  if (!Find(index)) throw std::runtime_error("no scene with index " + std::to_string(index));
  auto op = std::make_shared<AsyncOperation>();
  op->sceneIndex_ = index;
  loads_.push_back(op);
  return op;
}

void SceneManager::LoadSceneNow(int index) {
  const Entry* e = Find(index);
  if (!e) throw std::runtime_error("no scene with index " + std::to_string(index));
  Replace(*e);
}

int SceneManager::AddActiveSceneChanged(SceneChanged fn) {
  listeners_.emplace_back(nextListener_, std::move(fn));
  return nextListener_++;
}

void SceneManager::RemoveActiveSceneChanged(int id) {
  std::erase_if(listeners_, [id](const auto& p) { return p.first == id; });
}

void SceneManager::ReserveHeapWhileLoading(size_t bytes, size_t perFrame) {
  heapReserve_.SetTarget(bytes);
  heapReservePerFrame_ = perFrame;
}

// The next step of a background load's build in steps, ahead (none when all are done).
bool SceneManager::StepAhead(int index) {
  const Entry* e = Find(index);
  if (!e || !e->makeSteps) return false;
  if (!staged_) {
    staged_ = std::make_unique<Staged>();
    staged_->index = index;
    staged_->steps = e->makeSteps();
    staged_->scene = std::make_unique<Scene>(e->index, e->name);
  }
  if (staged_->index != index || staged_->next >= staged_->steps.size()) return false;
  world_.PrebuildStep(staged_->built, *staged_->scene, staged_->steps[staged_->next++]);
  return true;
}

void SceneManager::Replace(const Entry& e, bool staged) {
  // A reserve under way ends as a scene activates: the scene's build is what it is for.
  if (heapReserve_.Taken() > 0) heapReserve_.Finish();
  // A background load's steps not done yet run now, ahead like the others.
  std::unique_ptr<Staged> ahead;
  if (staged && e.makeSteps) {
    if (!staged_) StepAhead(e.index);
    if (staged_ && staged_->index == e.index) {
      while (staged_->next < staged_->steps.size()) StepAhead(e.index);
      ahead = std::move(staged_);
    }
  }
  // Tear the old scene down first (persistent objects live in their own scene), then build.
  std::unique_ptr<Scene> old = std::move(active_);
  if (old) world_.DestroyAllInScene(old.get());
  active_ = ahead ? std::move(ahead->scene) : std::make_unique<Scene>(e.index, e.name);
  Scene* prevForListeners = old.get();
  world_.SetSceneForNewRoots(active_.get());
  world_.BeginBatch();
  try {
    if (ahead)
      world_.AdoptPrebuiltScene(ahead->built);
    else if (e.build)
      e.build(world_);
    else
      for (const Step& step : e.makeSteps()) step(world_);
  } catch (...) {
    world_.EndBatch();
    world_.SetSceneForNewRoots(nullptr);
    throw;
  }
  world_.EndBatch();
  world_.SetSceneForNewRoots(nullptr);
  auto listeners = listeners_;
  for (auto& [id, fn] : listeners) fn(prevForListeners, active_.get());
  previous_ = std::move(old);
}

void SceneManager::EndOfFrame() {
  previous_.reset();
  // Background loads complete one frame after they were requested.
  int waitingFor = -1;
  for (auto& op : loads_) {
    if (!op->loaded_) {
      op->loaded_ = true;
      continue;
    }
    if (!op->allowSceneActivation && waitingFor < 0) waitingFor = op->sceneIndex_;
  }
  // While a load waits: the heap reserve first, then a scene built in steps builds one a frame
  // into the pages the reserve touched and gave back, then the code its activation runs is
  // read until the load lets go.
  if (waitingFor >= 0 && heapReserve_.Pending())
    heapReserve_.Step(heapReservePerFrame_);
  else if (waitingFor >= 0 && !StepAhead(waitingFor) && codeWarmPerFrame_ > 0)
    codeWarmer_.Step(codeWarmPerFrame_);
  for (size_t i = 0; i < loads_.size(); ++i) {
    auto op = loads_[i];
    if (op->loaded_ && op->allowSceneActivation && !op->done_) {
      loads_.erase(loads_.begin() + static_cast<std::ptrdiff_t>(i));
      const Entry* e = Find(op->sceneIndex_);
      op->done_ = true;
      if (e) Replace(*e, true);
      break;  // one scene change per frame
    }
  }
  if (pendingIndex_ >= 0) {
    int idx = pendingIndex_;
    pendingIndex_ = -1;
    if (const Entry* e = Find(idx)) Replace(*e);
  }
}

}  // namespace gobble
