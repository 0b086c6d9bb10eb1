/*
 * Builds the UI for coins: a template for one coin with its trail, and a counter with an icon, a
 * figure and a layer for the coins. The two functions meet through the template name, which the
 * spawner receives as a string, and through the icon, which is the spawner's target.
 */
#include "scenes/coins_part.h"

#include "platform/engine/world.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/end_names.h"
#include "scenes/game_assets.h"
#include "scenes/head_part.h"
#include "scenes/scene_kit.h"
#include "scenes/ui_builder.h"
#include "screens/coin_text.h"
#include "track/coins.h"

namespace gobble {

namespace {
// Shared by the registration and the spawner, so the two names cannot drift apart.
constexpr const char* kCoinTemplate = "UI/Coin";
}  // namespace

void RegisterCoinTemplate(World& world) {
  world.templates().Register(kCoinTemplate, [](World& w) {
    GameObject* root = w.CreateGameObject("Coin");
    auto* rect = root->AddComponent<RectTransform>();
    // Both anchors sit on one point, so the size delta below is the coin's whole size, 34 by 34.
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetSizeDelta({34, 34});
    root->AddComponent<Image>()->color = kGold;
    // Keeps a coin from catching touches meant for the controls beneath it.
    root->GetComponent<Image>()->raycastTarget = false;
    Image* trail = MakeImage(w, "Coin Trail", root->transform(), UiRect::At({0.5f, 0.5f}, {18, 18}), {1.0f, 0.9f, 0.4f, 0.5f});
    root->AddComponent<Coin>()->_trail = &trail->gameObject();
    // Switched off last, once the trail and the Coin component are in place.
    root->SetActive(false);
    return root;
  });
}

// The figure is wired to the coins held in the assets, while the spawner gets the `coins` argument
// as its handler. The pointers are stored without a null check here.
void BuildCoinCounter(World& w, GameObject& canvas, const GameAssets& a, Coins* coins, const HeadsTuning& h) {
  Image* counter = MakeImage(w, end_names::kCoinCounter, canvas.transform(), UiRect::At({0, 1}, {150, 50}, {85, -185}), {0, 0, 0, 0.35f});
  Image* coinIcon = MakeImage(w, "Coin Icon", counter->transform(), UiRect::At({0, 0.5f}, {40, 40}, {25, 0}), kGold);
  Text* coinText = MakeText(w, "Coin Text", counter->transform(), UiRect::At({0.5f, 0.5f}, {100, 44}, {20, 0}), "0", 28, Color::White());
  coinText->wordWrap = false;  // "1.53 K" is one figure
  auto* coinCounter = counter->gameObject().AddComponent<CoinText>();
  coinCounter->_signalBus = a.bus;
  coinCounter->_coins = a.coins;
  coinCounter->_text = coinText;
  // Made after the counter, so it is the later sibling under the canvas. It stretches over the
  // canvas rather than the small counter box.
  GameObject* coinLayer = MakeRect(w, end_names::kCoinLayer, canvas.transform(), UiRect::Stretch());
  auto* spawner = coinLayer->AddComponent<CoinSpawner>();
  spawner->_signalBus = a.bus;
  spawner->_uiCam = a.uiCam;
  spawner->_coinsHandler = coins;
  spawner->_coinTemplate = kCoinTemplate;
  // The icon, not the counter box, is the target, so moving the icon moves where the coins head.
  spawner->_target = &coinIcon->rectTransform();
  spawner->_layer = coinLayer->GetComponent<RectTransform>();
  spawner->_curvePower = h.curvePower;
  spawner->_moveDuration = h.moveDuration;
  spawner->_popUpScale = h.popUpScale;
  spawner->_popDuration = h.popDuration;
  spawner->_spawnRadius = h.spawnRadius;
  spawner->_radiusMoveDuration = h.radiusMoveDuration;
  spawner->_delayAfterRadiusMove = h.delayAfterRadiusMove;
  spawner->_coinAmountCurve = h.coinAmountCurve;
}

}  // namespace gobble
