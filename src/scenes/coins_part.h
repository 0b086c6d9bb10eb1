#pragma once
// Coins awarded at the level's end: the coin that flies to the counter and the counter itself.

namespace gobble {

class World;
class GameObject;
class Coins;
struct GameAssets;
struct HeadsTuning;

void RegisterCoinTemplate(World& world);
void BuildCoinCounter(World& w, GameObject& canvas, const GameAssets& a, Coins* coins, const HeadsTuning& h);

}  // namespace gobble
