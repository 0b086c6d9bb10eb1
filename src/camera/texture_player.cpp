/*
 * Adds Speed times deltaTime to the texture offset each frame: (0, 1) over 0.5 seconds moves it
 * 0.5 along y.
 */
#include "camera/texture_player.h"

#include "platform/engine/world.h"
#include "platform/render/renderers.h"

namespace gobble {

void TexturePlayer::Awake() {
  if (auto* r = GetComponent<Renderer>()) _mat = r->material();
}

void TexturePlayer::Update() {
  if (_mat) _mat->SetMainTextureOffset(_mat->mainTextureOffset() + Speed * world().time().deltaTime);
}

}  // namespace gobble
