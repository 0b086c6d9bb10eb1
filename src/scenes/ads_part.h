#pragma once
// The ad placements: every interstitial and rewarded request of the game goes through them.

namespace gobble {

class World;
struct GameAssets;

void BuildAdPlacements(World& w, const GameAssets& a);

}  // namespace gobble
