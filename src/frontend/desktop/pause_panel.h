#pragma once
// The desktop's pause panel (Esc): resume, sound on/off, music on/off, quit. The window draws
// it over the frozen game and sends it the clicks while it shows; the game sees none of them.
// Layout and hits are in virtual-screen pixels (bottom-left origin).
#include <string>
#include <vector>

#include "frontend/desktop/draw_lists.h"
#include "platform/ui/rect_transform.h"

namespace gobble {

class FontAtlas;

class PausePanel {
 public:
  enum class Action { None, Resume, Sound, Music, Quit };

  void Layout(int screenWidth, int screenHeight);
  // The button under the point, or None.
  Action Hit(Vec2 point) const;
  Rect ButtonRect(Action a) const;

  bool sound = true;
  bool music = true;

  // Dim backdrop, card, buttons and labels (labels only with a loaded font).
  std::vector<ColorVertex> Vertices(const FontAtlas* font) const;

 private:
  std::string Label(Action a) const;
  int _width = 540, _height = 960;
  Rect _card;
  Rect _buttons[4];  // resume, sound, music, quit
};

}  // namespace gobble
