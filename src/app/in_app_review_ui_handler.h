#pragma once
// The game's five-star rating panel: stars, a submit button that wakes with the first star, and
// a way out. Sits on the panel's root, which Init shows.
#include <functional>
#include <vector>

#include "app/rating_view.h"
#include "platform/engine/component.h"

namespace gobble {

class Button;
class Image;

class InAppReviewUiHandler : public Component, public IRatingView {
  GOBBLE_COMPONENT(InAppReviewUiHandler)
 public:
  // Scene data.
  Button* _submitButton = nullptr;
  Image* _activeStar = nullptr;    // the look of a filled star
  Image* _inactiveStar = nullptr;  // the look of an empty one
  std::vector<Image*> _stars;      // first star first

  InAppReviewUiHandler() = default;
  InAppReviewUiHandler(const InAppReviewUiHandler& other);

  void RemapReferences(const CloneMap& map) override;

  std::function<void(int)>& OnSubmit() override { return _onSubmit; }
  std::function<void()>& OnExit() override { return _onExit; }
  void Init() override { gameObject().SetActive(true); }

  // Bound to the star buttons (0-based), the submit button and the close button.
  void Rate(int index);
  void Submit();
  void Exit();

  int rating() const { return _rating; }

 private:
  static void Look(Image* star, const Image* like);
  int _rating = 0;
  std::function<void(int)> _onSubmit;
  std::function<void()> _onExit;
};

}  // namespace gobble
