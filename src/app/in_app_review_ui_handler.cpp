/*
 * Keeps the star images, the submit button and _rating in step. Rate may be called repeatedly
 * before Submit, which passes on the latest rating; Exit puts everything back to unrated for the
 * next showing.
 */
#include "app/in_app_review_ui_handler.h"

#include "platform/engine/world.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace gobble {

InAppReviewUiHandler::InAppReviewUiHandler(const InAppReviewUiHandler& other)
    : Component(other),
      _submitButton(other._submitButton),
      _activeStar(other._activeStar),
      _inactiveStar(other._inactiveStar),
      _stars(other._stars) {}

void InAppReviewUiHandler::RemapReferences(const CloneMap& map) {
  _submitButton = map.Map(_submitButton);
  _activeStar = map.Map(_activeStar);
  _inactiveStar = map.Map(_inactiveStar);
  for (Image*& s : _stars) s = map.Map(s);
}

void InAppReviewUiHandler::Look(Image* star, const Image* like) {
  if (!star || !like) return;
  star->sprite = like->sprite;
  star->color = like->color;
}

void InAppReviewUiHandler::Rate(int index) {
  // Index 2 fills stars 0, 1 and 2 and empties the rest, which makes a rating of 3.
  for (size_t i = 0; i < _stars.size(); ++i) Look(_stars[i], static_cast<int>(i) <= index ? _activeStar : _inactiveStar);
  if (_submitButton) _submitButton->SetInteractable(true);
  _rating = index + 1;
}

void InAppReviewUiHandler::Submit() {
  if (_onSubmit) _onSubmit(_rating);
}

void InAppReviewUiHandler::Exit() {
  for (Image* s : _stars) Look(s, _inactiveStar);
  if (_submitButton) _submitButton->SetInteractable(false);
  _rating = 0;
  if (_onExit) {
    // The handler is moved out and cleared before the call, so it runs once and may itself set a
    // new one without losing it.
    std::function<void()> exit = std::move(_onExit);
    _onExit = nullptr;
    exit();
  }
}

}  // namespace gobble
