// Baking the game's font and laying text out in interface rectangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>

#include "frontend/desktop/font_atlas.h"
#include "platform/engine/world.h"
#include "scenes/end_names.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/game_scene.h"

namespace gobble::testing {
namespace {

// Lays text out with one FontAtlas that is loaded once per suite and shared read-only by its
// tests. WrapTest derives from this class but counts as a suite of its own, so the same static
// pointer is filled and cleared again around its tests; that works because suites run one after
// another.
class TextLayoutTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    font_ = new FontAtlas();
    // Candidates are tried in order and the first that loads wins. If none does, font_ is still a
    // valid object, just not loaded, and error_ keeps the message SetUp prints.
    for (const auto& f : FontAtlas::DefaultFontFiles())
      if (font_->Load(f, error_)) break;
  }
  static void TearDownTestSuite() {
    delete font_;
    font_ = nullptr;
  }
  // Skipping here keeps the test body from running, so a machine without the font reports skips
  // rather than failures.
  void SetUp() override {
    if (!font_->loaded()) GTEST_SKIP() << "no DejaVu font installed (fonts-dejavu-core): " << error_;
  }
  const FontAtlas& font() const { return *font_; }

  static std::u32string U(const char* s) { return DecodeUtf8(s); }

  static FontAtlas* font_;
  static std::string error_;
};
FontAtlas* TextLayoutTest::font_ = nullptr;
std::string TextLayoutTest::error_;

// Starts inside out, so the first glyph replaces all four edges. With no glyphs it stays that way
// (x0 above x1), which is why callers that may lay out empty text check for glyphs first.
struct Bounds {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};
Bounds BoundsOf(const TextLayout& l) {
  Bounds b;
  for (const PlacedGlyph& g : l.glyphs) {
    b.x0 = std::min(b.x0, g.box.xMin());
    b.y0 = std::min(b.y0, g.box.yMin());
    b.x1 = std::max(b.x1, g.box.xMax());
    b.y1 = std::max(b.y1, g.box.yMax());
  }
  return b;
}

TEST_F(TextLayoutTest, GlyphMetricsAreThoseOfARealProportionalFont) {
  // Metrics are in ems with y pointing up from the baseline: a glyph's size on screen is its
  // metric times the font size, and descent is negative.
  const GlyphMetrics& m = font().Glyph(U'M');
  const GlyphMetrics& i = font().Glyph(U'i');
  const GlyphMetrics& space = font().Glyph(U' ');
  EXPECT_TRUE(m.visible);
  EXPECT_GT(m.advance, i.advance * 1.5f) << "proportional, not monospace";
  EXPECT_FALSE(space.visible);
  EXPECT_GT(space.advance, 0.2f);
  EXPECT_GT(font().ascent(), 0.6f);
  EXPECT_LT(font().descent(), -0.1f);
  // Capital M sits on the baseline and reaches about the cap height.
  EXPECT_NEAR(m.y0, 0, 0.05f);
  EXPECT_GT(m.y1, 0.6f);
  EXPECT_LT(m.y1, font().ascent() + 0.01f);
  // Its atlas area has ink.
  int ink = 0;
  // Walks the glyph's atlas area one texel at a time, a step being 1/width or 1/height in uv.
  // Pixels are one byte each, row after row, and only those above half coverage count as ink.
  for (float v = m.uv0.y; v < m.uv1.y; v += 1.0f / static_cast<float>(font().height()))
    for (float u = m.uv0.x; u < m.uv1.x; u += 1.0f / static_cast<float>(font().width())) {
      auto x = static_cast<size_t>(u * static_cast<float>(font().width()));
      auto y = static_cast<size_t>(v * static_cast<float>(font().height()));
      if (font().pixels()[y * static_cast<size_t>(font().width()) + x] > 128) ++ink;
    }
  EXPECT_GT(ink, 50);
  // Helpers drawn from the same texture.
  auto texel = [&](Vec2 uv) {
    // Both coordinates must stay below 1: exactly 1 would index one row or column past the end.
    return font().pixels()[static_cast<size_t>(uv.y * static_cast<float>(font().height())) * static_cast<size_t>(font().width()) +
                           static_cast<size_t>(uv.x * static_cast<float>(font().width()))];
  };
  EXPECT_EQ(texel(font().solidUv()), 255);
  Vec2 spotCentre = (font().spotUv0() + font().spotUv1()) * 0.5f;
  EXPECT_EQ(texel(spotCentre), 255);
  EXPECT_EQ(texel(font().spotUv0()), 0) << "the spot fades out towards its corners";
}

TEST_F(TextLayoutTest, CharactersTheFontLacksShowAsAQuestionMark) {
  const GlyphMetrics& q = font().Glyph(U'?');
  const GlyphMetrics& missing = font().Glyph(U'\U0001F600');
  // The same atlas corner and the same advance show that the lookup fell back to the question
  // mark's glyph.
  EXPECT_EQ(missing.uv0, q.uv0);
  EXPECT_EQ(missing.advance, q.advance);
  // Without these, a font lacking the accented letter or the euro sign would silently show
  // question marks in their place.
  EXPECT_TRUE(font().HasGlyph(U'é'));
  EXPECT_TRUE(font().HasGlyph(U'€'));
}

struct WrapCase {
  const char* name;
  const char* text;
  float width;  // of the rectangle, in ems at font size 1
  bool wrap;
  std::vector<const char*> lines;
};

// Widths are scaled by the test's font size of 30, so 3 ems make 90 units: room for three M's but
// not four, and eight split as 3 + 3 + 2. With wrap off the width is ignored and only written line
// breaks count. Empty text still yields one empty line.
const WrapCase kWraps[] = {
    {"FitsOnOneLine", "LEVEL 12", 20, true, {"LEVEL 12"}},
    {"BreaksAtSpaces", "UNLOCK AT LV 5", 5, true, {"UNLOCK", "AT LV 5"}},
    {"LineBreaksAlwaysCount", "UNLOCK\nAT LV {0}", 50, true, {"UNLOCK", "AT LV {0}"}},
    {"LineBreaksWithoutWrap", "A\nB", 0.1f, false, {"A", "B"}},
    {"NoWrapKeepsOneLine", "a very long line of words", 2, false, {"a very long line of words"}},
    {"LongWordBreaksBetweenCharacters", "MMMMMMMM", 3, true, {"MMM", "MMM", "MM"}},
    {"EmptyText", "", 10, true, {""}},
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the struct's raw
// bytes.
void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class WrapTest : public TextLayoutTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(WrapTest, LinesBreakWhereAReaderExpects) {
  const WrapCase& c = GetParam();
  const float size = 30;
  // Centred on the origin: a width of 5 ems gives x from -75 to 75, and y runs from -200 to 200.
  Rect r(-c.width * size * 0.5f, -200, c.width * size, 400);
  TextLayout l = LayoutText(font(), c.text, r, {size, 1, TextAnchor::UpperLeft, c.wrap});
  // Must stop the test on a mismatch, since the loop below indexes l.lines by the expected count.
  ASSERT_EQ(l.lines.size(), c.lines.size());
  for (size_t i = 0; i < c.lines.size(); ++i) {
    // A copy, so trailing spaces can be trimmed: whether a line keeps the space it broke at
    // doesn't matter here.
    std::u32string got = l.lines[i];
    while (!got.empty() && got.back() == U' ') got.pop_back();
    EXPECT_EQ(got, U(c.lines[i])) << "line " << i;
  }
  // Unwrapped text may run past the right edge, so only wrapped cases are held to it.
  if (c.wrap && !l.glyphs.empty()) {
    EXPECT_LE(BoundsOf(l).x1, r.xMax() + 0.5f) << "wrapped text stays inside";
  }
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, WrapTest, ::testing::ValuesIn(kWraps),
                         [](const ::testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

TEST_F(TextLayoutTest, AlignmentPlacesTheBlockInsideTheRectangle) {
  const Rect r(-200, -100, 400, 200);
  const float size = 40;
  struct Case {
    TextAnchor anchor;
    int column, row;  // 0 left/upper, 1 centre/middle, 2 right/lower
  };
  const Case cases[] = {{TextAnchor::UpperLeft, 0, 0},   {TextAnchor::UpperCenter, 1, 0}, {TextAnchor::UpperRight, 2, 0},
                        {TextAnchor::MiddleLeft, 0, 1},  {TextAnchor::MiddleCenter, 1, 1}, {TextAnchor::MiddleRight, 2, 1},
                        {TextAnchor::LowerLeft, 0, 2},   {TextAnchor::LowerCenter, 1, 2}, {TextAnchor::LowerRight, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.anchor));
    // H has no descender and is nearly symmetrical, so the ink bounds show the alignment directly.
    Bounds b = BoundsOf(LayoutText(font(), "HHH", r, {size, 1, c.anchor, true}));
    const float slack = size * 0.15f;  // side bearings and the line's padding
    if (c.column == 0) {
      EXPECT_NEAR(b.x0, r.xMin(), slack);
    }
    if (c.column == 1) {
      EXPECT_NEAR((b.x0 + b.x1) * 0.5f, r.center().x, slack);
    }
    if (c.column == 2) {
      EXPECT_NEAR(b.x1, r.xMax(), slack);
    }
    const GlyphMetrics& h = font().Glyph(U'H');
    // Equal to one glyph's height, which also proves that all three letters share a baseline.
    EXPECT_NEAR(b.y1 - b.y0, (h.y1 - h.y0) * size, 1e-3f);
    const float line = size * Text::kLineHeightPerEm;
    // With y up, the top line lies within one line height below yMax; the lower row mirrors this
    // at yMin.
    if (c.row == 0) {
      EXPECT_LE(b.y1, r.yMax());
      EXPECT_GT(b.y1, r.yMax() - line);
    }
    if (c.row == 1) {
      // Looser than the horizontal check (10 units against 6), because capitals don't sit in the
      // exact middle of their line.
      EXPECT_NEAR((b.y0 + b.y1) * 0.5f, r.center().y, size * 0.25f);
    }
    if (c.row == 2) {
      EXPECT_GE(b.y0, r.yMin());
      EXPECT_LT(b.y0, r.yMin() + line);
    }
  }
}

TEST_F(TextLayoutTest, LinesAreSpacedByTheEnginesLineHeightTimesSpacing) {
  const Rect r(0, 0, 500, 500);
  for (float spacing : {1.0f, 1.5f, 0.8f}) {
    TextLayout l = LayoutText(font(), "H\nH", r, {50, spacing, TextAnchor::UpperLeft, true});
    ASSERT_EQ(l.glyphs.size(), 2u);
    // The first line is the higher one, so the difference is positive. Using the same letter twice
    // cancels its own offset from the baseline: at spacing 1.5 the gap is 75 times
    // kLineHeightPerEm.
    EXPECT_NEAR(l.glyphs[0].box.yMin() - l.glyphs[1].box.yMin(), 50 * Text::kLineHeightPerEm * spacing, 1e-3f) << spacing;
  }
  // Bigger text: proportionally bigger glyphs.
  float small = BoundsOf(LayoutText(font(), "W", r, {20, 1, TextAnchor::UpperLeft, true})).x1;
  // The rectangle starts at x = 0 and the text is left aligned, so the right edge alone measures
  // the width; 60 / 20 gives the expected ratio of 3.
  float big = BoundsOf(LayoutText(font(), "W", r, {60, 1, TextAnchor::UpperLeft, true})).x1;
  EXPECT_NEAR(big / small, 3.0f, 0.15f);
}

TEST(FontAtlasLoad, BadFilesAreReportedByName) {
  FontAtlas f;
  std::string error;
  EXPECT_FALSE(f.Load("/nonexistent/font.ttf", error));
  EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos) << error;
  EXPECT_FALSE(f.loaded());

  auto junk = std::filesystem::temp_directory_path() / "gobble_not_a_font.ttf";
  // This file exists and can be opened, so the failure comes from its content, unlike the missing
  // path above.
  std::ofstream(junk) << "this is no font";
  // Cleared so that the first failure's message can't satisfy the checks below.
  error.clear();
  EXPECT_FALSE(f.Load(junk, error));
  EXPECT_NE(error.find(junk.string()), std::string::npos) << error;
  EXPECT_NE(error.find("not a TrueType font"), std::string::npos) << error;
  std::filesystem::remove(junk);
}

TEST(Utf8, DecodesWhatTheGameWritesAndSurvivesBrokenBytes) {
  struct Case {
    const char* in;
    std::u32string out;
  };
  // Some literals are split because a hex escape swallows every hex digit after it: "\xAC5" would
  // be one escape. E2 82 AC carries the bits 2, 02 and 2C, which join to 20AC. In a sequence cut
  // short, each orphaned byte becomes its own U+FFFD and the plain character after it survives.
  const Case cases[] = {
      {"abc", U"abc"},
      {"caf\xC3\xA9", U"caf\u00E9"},
      {"\xE2\x82\xAC" "5", U"\u20AC5"},
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
      {"a\x80" "b", U"a\uFFFDb"},        // stray continuation byte
      {"\xC3", U"\uFFFD"},               // cut short at the end
      {"\xE2\x82" "x", U"\uFFFD\uFFFDx"},  // cut short before a plain character
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.in), c.out) << c.in;
}

// What a player sees before the first touch: every shown text keeps to the lines it was
// written on (a phrase broken by its rectangle reads as a fault, "<  DRAG ... >" did).
TEST_F(TextLayoutTest, TheTextsOnTheStartScreenAreNotBrokenByTheirRectangles) {
  GameScene scene;
  GameObject* canvas = scene.world().Find(GameScene::kCanvas);
  ASSERT_NE(canvas, nullptr);
  int checked = 0;
  for (Text* t : canvas->GetComponentsInChildren<Text>()) {
    if (!t->gameObject().activeInHierarchy() || t->shownText().empty()) continue;
    // One line more than there are breaks, so "A\nB" counts as 2; any further line in the layout
    // was added by wrapping.
    size_t written = 1 + static_cast<size_t>(std::count(t->shownText().begin(), t->shownText().end(), '\n'));
    TextLayout l = LayoutText(font(), t->shownText(), t->GetComponent<RectTransform>()->rect(),
                              {t->fontSize, t->lineSpacing, t->alignment, t->wordWrap});
    EXPECT_EQ(l.lines.size(), written) << t->gameObject().name << ": \"" << t->shownText() << "\"";
    ++checked;
  }
  // Keeps the test from passing with nothing checked, should the loop find no shown text.
  EXPECT_GE(checked, 5) << "the start screen's texts were found";
}

// Every text of every screen, shown now or later, fits its rectangle: wrapped lines that run
// past the bottom print over what lies below.
TEST_F(TextLayoutTest, EveryScreensTextFitsItsRectangle) {
  GameScene scene;
  GameObject* canvas = scene.world().Find(GameScene::kCanvas);
  ASSERT_NE(canvas, nullptr);
  // The true argument includes inactive objects, which brings in screens that aren't open yet.
  for (Text* t : canvas->GetComponentsInChildren<Text>(true)) {
    if (t->shownText().empty()) continue;
    Rect r = t->GetComponent<RectTransform>()->rect();
    TextLayout l = LayoutText(font(), t->shownText(), r, {t->fontSize, t->lineSpacing, t->alignment, t->wordWrap});
    // Uses whole line heights rather than glyph bounds, so two lines at size 40 and spacing 1 need
    // 80 times kLineHeightPerEm even if their letters are low.
    float height = static_cast<float>(l.lines.size()) * t->fontSize * Text::kLineHeightPerEm * t->lineSpacing;
    EXPECT_LE(height, r.height + 1) << t->gameObject().name << ": \"" << t->shownText() << "\" needs " << l.lines.size() << " lines";
    if (!l.glyphs.empty()) {
      Bounds b = BoundsOf(l);
      // Compares widths only, not positions, which also catches unwrapped text that is too long
      // for its rectangle.
      EXPECT_LE(b.x1 - b.x0, r.width + 1) << t->gameObject().name << ": \"" << t->shownText() << "\" is wider than its rectangle";
    }
  }
}

// A minigame's one-phrase hint reads on one line: wrapped, its second line lay over the
// catcher at the bottom of the screen.
TEST_F(TextLayoutTest, EachMinigamesHintIsOneLine) {
  GameScene scene;
  int checked = 0;
  for (auto [minigame, name] : {std::pair{"Minigames/CatchFood", end_names::kCatchHint}, std::pair{"Minigames/BurgerStack", end_names::kGridTutorial}}) {
    GameObject* root = scene.world().Instantiate(minigame);
    ASSERT_NE(root, nullptr) << minigame;
    GameObject* found = nullptr;
    // Searches under every root, not just the object returned by Instantiate, and keeps the first
    // match.
    for (GameObject* r : scene.world().Roots())
      if (!found) found = FindUnder(r->transform(), name);
    // A hint that isn't found is passed over here but still fails the test through the count at
    // the end.
    if (!found) continue;
    Text* t = found->GetComponent<Text>();
    ASSERT_NE(t, nullptr) << name;
    TextLayout l = LayoutText(font(), t->shownText(), t->GetComponent<RectTransform>()->rect(),
                              {t->fontSize, t->lineSpacing, t->alignment, t->wordWrap});
    EXPECT_EQ(l.lines.size(), 1u) << name << ": \"" << t->shownText() << "\"";
    ++checked;
  }
  EXPECT_EQ(checked, 2) << "both hints were found";
}

}  // namespace
}  // namespace gobble::testing
