#pragma once
// One TrueType font baked into a single-channel atlas, plus the text layout that places its
// glyphs in an interface rectangle.
//
// The atlas also holds a solid block (every plain rectangle samples it, so the interface draws
// with one texture) and a soft round spot for sprites and particles, which come without
// pictures of their own.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/math/vec.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace gobble {

// Where a glyph sits relative to the pen on the baseline, in ems (multiply by the font size);
// y up. uv0 is the atlas point at (x0, y1), the glyph's top-left, uv1 at (x1, y0).
struct GlyphMetrics {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float advance = 0;
  Vec2 uv0, uv1;
  bool visible = false;  // false for blanks
};

class FontAtlas {
 public:
  // The fonts the game draws with: bold first, the regular face when bold is missing.
  static std::vector<std::filesystem::path> DefaultFontFiles();

  // Bakes the font; false with `error` naming the file and what went wrong.
  bool Load(const std::filesystem::path& ttf, std::string& error);
  bool loaded() const { return !_glyphs.empty(); }

  // Ems above (positive) and below (negative) the baseline.
  float ascent() const { return _ascent; }
  float descent() const { return _descent; }
  // The glyph of a code point; characters the font lacks show as '?'.
  const GlyphMetrics& Glyph(char32_t codepoint) const;
  bool HasGlyph(char32_t codepoint) const { return _glyphs.count(codepoint) != 0; }
  // Extra advance between two characters, in ems.
  float Kerning(char32_t left, char32_t right) const;

  int width() const { return _width; }
  int height() const { return _height; }
  // Coverage, one byte per texel, top row first.
  const std::vector<uint8_t>& pixels() const { return _pixels; }
  Vec2 solidUv() const { return _solidUv; }
  // The soft spot's corners (top-left, bottom-right).
  Vec2 spotUv0() const { return _spotUv0; }
  Vec2 spotUv1() const { return _spotUv1; }

 private:
  struct Face;  // the parsed font file, for kerning
  std::shared_ptr<const Face> _face;
  std::vector<uint8_t> _pixels;
  int _width = 0, _height = 0;
  float _ascent = 0.8f, _descent = -0.2f;
  float _kernScale = 0;  // font units to ems
  std::unordered_map<char32_t, GlyphMetrics> _glyphs;
  GlyphMetrics _blank;
  Vec2 _solidUv, _spotUv0, _spotUv1;
};

// A glyph to draw, in the rectangle's local units (same as RectTransform::rect()).
struct PlacedGlyph {
  Rect box;
  Vec2 uv0, uv1;
};

struct TextLayoutParams {
  float fontSize = 36;
  float lineSpacing = 1;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wordWrap = true;
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;
  std::vector<std::u32string> lines;  // the text of each laid-out line, for tests and tools
};

// Lays out shown text (no tags) in `rect`: lines break at '\n' and, with word wrap, at the
// space before a word that would pass the right edge (a word wider than the rectangle breaks
// between characters). Lines are fontSize x Text::kLineHeightPerEm x lineSpacing apart, the
// same spacing the engine's link lookup uses; text may run past the rectangle's bottom.
TextLayout LayoutText(const FontAtlas& font, std::string_view utf8, Rect rect, const TextLayoutParams& params);

// UTF-8 to code points; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);

}  // namespace gobble
