#pragma once
// Shared assets holding one value each (level speed, stack height, camera target...). They live
// for the whole run; nothing here is persisted.
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/interfaces.h"
#include "platform/engine/delegate.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"

namespace gobble {

class Camera;
class Pickup;

template <class T>
class GlobalVariable : public Object, public IReadable<T>, public IWriteable<T> {
 public:
  GlobalVariable() = default;
  explicit GlobalVariable(T initialValue) : _value(std::move(initialValue)) {}
  const char* TypeName() const override { return "GlobalVariable"; }

  T Value() const override { return _value; }
  void SetValue(T value) override { _value = std::move(value); }

 protected:
  T _value{};
};

template <class T>
class GlobalObservable : public GlobalVariable<T>, public IObservable<T> {
 public:
  using Callback = typename IObservable<T>::Callback;
  using GlobalVariable<T>::GlobalVariable;
  const char* TypeName() const override { return "GlobalObservable"; }

  // Notifies even when the value did not change: observers treat every write as an update.
  void SetValue(T value) override {
    this->_value = std::move(value);
    if (!_onValueUpdated.Empty()) _onValueUpdated.Invoke(this->_value);
  }
  void Subscribe(const Callback& action) override { _onValueUpdated.Subscribe(action); }
  // Removes the last equal callback.
  void Unsubscribe(const Callback& action) override { _onValueUpdated.Unsubscribe(action); }

 private:
  MulticastDelegate<T> _onValueUpdated;
};

// Raised when a property is read before anything provided its value.
class NullProviderError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// A value computed by whoever installed itself as the provider; asked on every read.
template <class T>
class GlobalProperty : public Object, public IReadable<T>, public IProvidable<T> {
 public:
  const char* TypeName() const override { return "GlobalProperty"; }

  T Value() const override {
    if (!_provider)
      throw NullProviderError("GlobalProperty '" + name + "' (" + TypeName() + ") was read before a provider was installed");
    // A provider that is a scene object may be destroyed; reading it then is the same error,
    // not a dangling call.
    if (_providerIsObject && !_providerObject)
      throw NullProviderError("GlobalProperty '" + name + "' (" + TypeName() + ") was read after its provider was destroyed");
    return _provider->Value();
  }

  // Replaces any earlier provider.
  void Provide(IProvider<T>* provider) override {
    _provider = provider;
    Object* object = dynamic_cast<Object*>(provider);
    _providerIsObject = object != nullptr;
    _providerObject.Reset(object);
  }

 private:
  IProvider<T>* _provider = nullptr;
  Ref<Object> _providerObject;
  bool _providerIsObject = false;
};

class GlobalBool : public GlobalVariable<bool> {
 public:
  using GlobalVariable::GlobalVariable;
  const char* TypeName() const override { return "GlobalBool"; }
};

class GlobalFloat : public GlobalVariable<float> {
 public:
  using GlobalVariable::GlobalVariable;
  const char* TypeName() const override { return "GlobalFloat"; }
};

class GlobalCamera : public GlobalVariable<Camera*> {
 public:
  using GlobalVariable::GlobalVariable;
  const char* TypeName() const override { return "GlobalCamera"; }
};

class GlobalTransform : public GlobalVariable<Transform*> {
 public:
  GlobalTransform() = default;
  explicit GlobalTransform(Transform* initialValue) { GlobalTransform::SetValue(initialValue); }
  const char* TypeName() const override { return "GlobalTransform"; }

  // The camera target may be a minigame object that a level refresh destroys: it then reads
  // as none instead of dangling.
  Transform* Value() const override { return _target.Get(); }
  void SetValue(Transform* value) override {
    _value = value;
    _target.Reset(value);
  }

 private:
  Ref<Transform> _target;
};

class GlobalList : public GlobalVariable<std::vector<Pickup*>> {
 public:
  using GlobalVariable::GlobalVariable;
  const char* TypeName() const override { return "GlobalList"; }
};

class GlobalObservableFloat : public GlobalObservable<float> {
 public:
  using GlobalObservable::GlobalObservable;
  const char* TypeName() const override { return "GlobalObservableFloat"; }
};

class GlobalBoolProperty : public GlobalProperty<bool> {
 public:
  const char* TypeName() const override { return "GlobalBoolProperty"; }
};

class GlobalFloatProperty : public GlobalProperty<float> {
 public:
  const char* TypeName() const override { return "GlobalFloatProperty"; }
};

}  // namespace gobble
