#pragma once
// What the start-up flow needs of the ads manager. The ads manager registers itself as the
// instance on creation; while there is none, nothing is asked of it.
#include <string>

namespace gobble {

class IAdsManager {
 public:
  virtual ~IAdsManager() = default;
  virtual void InitAds() = 0;
  virtual std::string PrivacyPolicyAddress() const = 0;
};

struct AdsManagerInstance {
  static inline IAdsManager* Instance = nullptr;
};

}  // namespace gobble
