#pragma once
// The camera rig's narrow interfaces: the ghost's pose and lock, the height compensation, and
// the rotation step the ghost runs after placing itself.
#include "platform/math/quat.h"
#include "platform/math/vec.h"

namespace gobble {

class ICamInfoProvider {
 public:
  virtual ~ICamInfoProvider() = default;
  virtual Vec3 Position() const = 0;
  virtual Quat Rotation() const = 0;
};

class ICamStateProvider {
 public:
  virtual ~ICamStateProvider() = default;
  virtual bool IsLocked() const = 0;
};

class ICamOffsetProvider {
 public:
  virtual ~ICamOffsetProvider() = default;
  virtual Vec3 Offset() const = 0;
};

class ICamManualUpdater {
 public:
  virtual ~ICamManualUpdater() = default;
  virtual void ManualUpdate() = 0;
};

}  // namespace gobble
