#pragma once
// Reads a computed property at most once per frame, however many components ask.
//
// The cached value and its flag are static: there is one cache per value type, shared by every
// cache component of that type (not one per component), and any of them clears it in its
// Update. Two caches of the same type therefore answer alike within a frame even when they were
// wired to different properties.
#include <stdexcept>
#include <string>

#include "core/interfaces.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace gobble {

template <class T>
class GlobalPropertyCache : public Component, public IReadable<T> {
  GOBBLE_COMPONENT(GlobalPropertyCache)

 public:
  GlobalPropertyCache() = default;
  // `valueProvider`: the shared asset to read (scene data); cast to IReadable<T> on creation.
  explicit GlobalPropertyCache(Object* valueProvider) : _valueProvider(valueProvider) {}
  GlobalPropertyCache(const GlobalPropertyCache&) = default;

  void Awake() override { _readableValue = Cast<IReadable<T>>(_valueProvider); }

  void Update() override {
    if (_fetchedThisFrame) _fetchedThisFrame = false;
  }

  T Value() const override {
    if (!_fetchedThisFrame) {
      if (!_readableValue)
        throw std::logic_error("GlobalPropertyCache on '" + gameObject().name +
                               "' has no value provider to read");
      _value = _readableValue->Value();
      _fetchedThisFrame = true;
    }
    return _value;
  }

 private:
  Ref<Object> _valueProvider;
  IReadable<T>* _readableValue = nullptr;

  static inline bool _fetchedThisFrame = false;
  static inline T _value{};
};

class GlobalBoolPropertyCache : public GlobalPropertyCache<bool> {
  GOBBLE_COMPONENT(GlobalBoolPropertyCache)

 public:
  using GlobalPropertyCache::GlobalPropertyCache;
  GlobalBoolPropertyCache(const GlobalBoolPropertyCache&) = default;
};

}  // namespace gobble
