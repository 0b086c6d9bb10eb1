/*
 * Turns the lifecycle hooks of a component into text lines, so a test can check the order of hooks
 * across spies that share one journal. Each override goes through Log, which writes its line and
 * then runs the callback set for that hook, if there is one.
 */
#pragma once
// A component that writes every hook it receives into a shared journal.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/world.h"

namespace gobble::testing {

using Lines = std::vector<std::string>;

struct Journal {
  std::vector<std::string> lines;
  void Add(const std::string& s) { lines.push_back(s); }
  // Lines that start with `prefix`.
  std::vector<std::string> With(const std::string& prefix) const {
    std::vector<std::string> out;
    for (auto& l : lines)
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
  void Clear() { lines.clear(); }
};

class Spy : public Component {
  GOBBLE_COMPONENT(Spy)
 public:
  Spy(Journal* j, std::string id) : journal(j), tagName(std::move(id)) {}
  // Not owned: it must be non-null and outlive the last hook this spy receives.
  Journal* journal;
  std::string tagName;
  std::function<void(Spy&)> onAwake, onEnable, onStart, onUpdate, onLate, onDisable, onDestroy;

  void Awake() override { Log("Awake", onAwake); }
  void OnEnable() override { Log("OnEnable", onEnable); }
  void Start() override { Log("Start", onStart); }
  void Update() override { Log("Update", onUpdate); }
  void LateUpdate() override { Log("LateUpdate", onLate); }
  void OnDisable() override { Log("OnDisable", onDisable); }
  void OnDestroy() override { Log("OnDestroy", onDestroy); }

 private:
  void Log(const char* hook, const std::function<void(Spy&)>& fn) {
    // Written before the callback runs, so hooks the callback triggers appear after this line.
    journal->Add(std::string(hook) + " " + tagName);
    if (fn) fn(*this);
  }
};

}  // namespace gobble::testing
