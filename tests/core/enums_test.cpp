/*
 * Pins the numbers, names and sizes of the game's enumerations, and how the name helpers treat
 * values outside them. One test compares chosen values with fixed numbers and texts, one walks
 * every sound effect, and one goes past the ends. A failure after an edit to an enumeration means
 * stored numbers or names would no longer match.
 */
#include "core/enums.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace gobble {
namespace {

// Sound tables, saved choices and log lines depend on these numbers and names.
TEST(Enums, DeclarationOrderNumbersAndNames) {
  struct Case {
    int value;
    std::string name;
    int expectedValue;
    const char* expectedName;
  };
  // For several enumerations the last value is listed, such as Purple at 7, so a value inserted
  // anywhere before it shifts the number and fails the row.
  const Case cases[] = {
      {static_cast<int>(Taste::Terrible), ToString(Taste::Terrible), 2, "Terrible"},
      {static_cast<int>(Paint::Green), ToString(Paint::Green), 0, "Green"},
      {static_cast<int>(Paint::Salmon), ToString(Paint::Salmon), 5, "Salmon"},
      {static_cast<int>(Paint::Purple), ToString(Paint::Purple), 7, "Purple"},
      {static_cast<int>(Operation::Subtract), ToString(Operation::Subtract), 1, "Subtract"},
      {static_cast<int>(Operation::Divide), ToString(Operation::Divide), 3, "Divide"},
      {static_cast<int>(HurdleType::Spikes), ToString(HurdleType::Spikes), 2, "Spikes"},
      {static_cast<int>(HurdleType::Volcano), ToString(HurdleType::Volcano), 3, "Volcano"},
      {static_cast<int>(PurificationState::Complete), ToString(PurificationState::Complete), 1, "Complete"},
      {static_cast<int>(MinigameStatus::Upcoming), ToString(MinigameStatus::Upcoming), 2, "Upcoming"},
      {static_cast<int>(SFx::PickupFood), ToString(SFx::PickupFood), 0, "PickupFood"},
      {static_cast<int>(SFx::FaceChew), ToString(SFx::FaceChew), 9, "FaceChew"},
      {static_cast<int>(SFx::FaceGag), ToString(SFx::FaceGag), 13, "FaceGag"},
      {static_cast<int>(SFx::Heal), ToString(SFx::Heal), 30, "Heal"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value, c.expectedValue) << c.expectedName;
    EXPECT_EQ(c.name, c.expectedName);
  }
  // The counts catch what the rows above cannot: a value appended at the end moves no existing
  // number but raises the count.
  EXPECT_EQ(EnumCount<Taste>, 3);
  EXPECT_EQ(EnumCount<Paint>, 8);
  EXPECT_EQ(EnumCount<Operation>, 4);
  EXPECT_EQ(EnumCount<HurdleType>, 4);
  EXPECT_EQ(EnumCount<PurificationState>, 2);
  EXPECT_EQ(EnumCount<MinigameStatus>, 3);
  EXPECT_EQ(EnumCount<SFx>, 31);
}

TEST(Enums, EverySoundEffectHasItsOwnName) {
  std::set<std::string> names;
  for (int i = 0; i < EnumCount<SFx>; ++i) {
    const std::string name = ToString(static_cast<SFx>(i));
    EXPECT_FALSE(name.empty());
    // insert reports false when the name is already in the set, which exposes two effects sharing
    // one name.
    EXPECT_TRUE(names.insert(name).second) << name << " appears twice";
    // ToString falls back to digits for a value without a name, so effect 12 printing as "12"
    // would mean its name is missing.
    EXPECT_NE(name, std::to_string(i)) << "value " << i << " has no name";
  }
  // The effects other parts of the game ask for by name.
  for (const char* wanted : {"LevelStart", "LevelWin", "LevelLose", "Revive", "Fall", "Jump", "Burn", "Hit", "Pierce",
                             "Rocket", "HitLimbo", "GateSummon", "Button", "Coin", "AmmoLoad", "CannonShoot", "GridMove",
                             "GridStop", "FaceGulp", "FaceHappy", "FaceSpicy"})
    EXPECT_EQ(names.count(wanted), 1u) << wanted;
}

TEST(Enums, ValuesOutsideTheEnumerationPrintAsNumbers) {
  // Heal is the last effect at 30, so 31 is the first number past the end.
  EXPECT_EQ(ToString(static_cast<SFx>(31)), "31");
  EXPECT_EQ(ToString(static_cast<Taste>(-2)), "-2");
  // EnumName has no numeric fallback: outside the range it returns null, so a caller must check
  // before using the text.
  EXPECT_EQ(EnumName(static_cast<Paint>(8)), nullptr);
  EXPECT_FALSE(IsDefined(static_cast<PurificationState>(2)));
  EXPECT_TRUE(IsDefined(PurificationState::Start));
}

}  // namespace
}  // namespace gobble
