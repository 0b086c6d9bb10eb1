#pragma once
// The hunger screen as the hunger meter drives it.
namespace gobble {

class IHungerView {
 public:
  virtual ~IHungerView() = default;
  virtual void Bg() = 0;        // the background panel
  virtual void Claim() = 0;     // the claim button of an unlocked face
  virtual void Activate() = 0;  // the screen itself
  virtual void Extra(bool activate) = 0;     // the rewarded top-up button
  virtual void Continue(bool activate) = 0;  // the next-level button
  // Offers the queued pop-ups in order; true when one of them showed.
  virtual bool IsPoppableAvailable() = 0;
};

}  // namespace gobble
