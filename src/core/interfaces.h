#pragma once
// Narrow interfaces components cast their scene references to. A component never knows the
// concrete class behind a reference, only the operation it needs.
#include "platform/engine/delegate.h"

namespace gobble {

template <class T>
class IReadable {
 public:
  virtual ~IReadable() = default;
  virtual T Value() const = 0;
};

template <class T>
class IWriteable {
 public:
  virtual ~IWriteable() = default;
  virtual void SetValue(T value) = 0;
};

// IObservable<T> tells of changes; IObservable<> (no value type) is a bare marker.
template <class T = void>
class IObservable {
 public:
  using Callback = Delegate<void(T)>;
  virtual ~IObservable() = default;
  virtual void Subscribe(const Callback& action) = 0;
  virtual void Unsubscribe(const Callback& action) = 0;
};

template <>
class IObservable<void> {
 public:
  virtual ~IObservable() = default;
};

// The source a GlobalProperty asks on every read.
template <class T>
class IProvider {
 public:
  virtual ~IProvider() = default;
  virtual T Value() const = 0;
};

template <class T>
class IProvidable {
 public:
  virtual ~IProvidable() = default;
  virtual void Provide(IProvider<T>* provider) = 0;
};

template <class T>
class IInjectable {
 public:
  virtual ~IInjectable() = default;
  virtual void Inject(T data) = 0;
};

class IInitializable {
 public:
  virtual ~IInitializable() = default;
  virtual void Init() = 0;
};

class IToggleable {
 public:
  virtual ~IToggleable() = default;
  virtual bool IsOn() const = 0;
  virtual void SetIsOn(bool isOn) = 0;
};

class ITriggerable {
 public:
  virtual ~ITriggerable() = default;
  virtual void Trigger() = 0;
};

class IMoveable {
 public:
  virtual ~IMoveable() = default;
  virtual bool Move() const = 0;
  virtual void SetMove(bool move) = 0;
  virtual float Velocity() const = 0;
};

class IRanged {
 public:
  virtual ~IRanged() = default;
  virtual float MinRange() const = 0;
  virtual void SetMinRange(float value) = 0;
  virtual float MaxRange() const = 0;
  virtual void SetMaxRange(float value) = 0;
};

}  // namespace gobble
