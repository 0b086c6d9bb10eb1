#pragma once
// Shared values backed by the preference store (level number, coins, face index). The int
// variants read and write the store on every access, so the stored progress is the only copy;
// flushing to disk is left to the store.
#include <stdexcept>
#include <string>
#include <utility>

#include "core/interfaces.h"
#include "platform/engine/delegate.h"
#include "platform/engine/object.h"
#include "platform/prefs/prefs_store.h"

namespace gobble {

template <class T>
class PrefsVariable : public Object, public IReadable<T>, public IWriteable<T> {
 public:
  PrefsVariable(PrefsStore* store, std::string key, T initialValue = T{})
      : _store(store), _key(std::move(key)), _memoryValue(std::move(initialValue)) {
    if (!_store) throw std::invalid_argument("PrefsVariable '" + _key + "' needs a preference store");
  }
  const char* TypeName() const override { return "PrefsVariable"; }

  // The generic value lives in memory only; the stored variants override both.
  T Value() const override { return _memoryValue; }
  void SetValue(T value) override { _memoryValue = std::move(value); }

  const std::string& Key() const { return _key; }

 protected:
  PrefsStore* _store;
  std::string _key;

 private:
  T _memoryValue;
};

template <class T>
class ObservablePrefsVariable : public PrefsVariable<T>, public IObservable<T> {
 public:
  using Callback = typename IObservable<T>::Callback;
  using PrefsVariable<T>::PrefsVariable;
  const char* TypeName() const override { return "ObservablePrefsVariable"; }

  void Subscribe(const Callback& action) override { _onValueUpdated.Subscribe(action); }
  // Removes the last equal callback.
  void Unsubscribe(const Callback& action) override { _onValueUpdated.Unsubscribe(action); }

 protected:
  void Notify(const T& value) {
    if (!_onValueUpdated.Empty()) _onValueUpdated.Invoke(value);
  }

  MulticastDelegate<T> _onValueUpdated;
};

// An integer stored under its key; a key never written reads 0.
class IntPrefsVariable : public PrefsVariable<int> {
 public:
  IntPrefsVariable(PrefsStore* store, std::string key) : PrefsVariable(store, std::move(key)) {}
  const char* TypeName() const override { return "IntPrefsVariable"; }

  int Value() const override { return _store->GetInt(_key, 0); }
  void SetValue(int value) override { _store->SetInt(_key, value); }
};

// As IntPrefsVariable, and tells its observers after every write (also an unchanged value).
class ObservableIntPrefsVariable : public ObservablePrefsVariable<int> {
 public:
  ObservableIntPrefsVariable(PrefsStore* store, std::string key) : ObservablePrefsVariable(store, std::move(key)) {}
  const char* TypeName() const override { return "ObservableIntPrefsVariable"; }

  int Value() const override { return _store->GetInt(_key, 0); }
  void SetValue(int value) override {
    _store->SetInt(_key, value);
    Notify(value);
  }
};

}  // namespace gobble
