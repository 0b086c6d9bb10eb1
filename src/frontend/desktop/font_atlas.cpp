/*
 * Reads a TrueType font, bakes a fixed set of characters into the upper part of a
 * one-byte-per-texel picture, and turns UTF-8 text into placed glyph boxes. Load has to succeed
 * before LayoutText places anything: it fills the glyph table, the picture and the metrics that
 * layout reads. LayoutText decodes the text, has BreakLines split it by summed advances and
 * kerning, then walks each line with a pen. Measures stay in ems until LayoutText multiplies them
 * by the font size, so one bake serves many text sizes.
 */
#include "frontend/desktop/font_atlas.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace gobble {

// info keeps pointing into data, so the two live and die together behind one shared pointer;
// Kerning still reads them long after the bake.
struct FontAtlas::Face {
  std::vector<uint8_t> data;
  stbtt_fontinfo info{};
};

namespace {

// Glyphs are baked at this many pixels per em, with 2 x 2 oversampling: sharp from small
// labels up to big headings on a phone-sized canvas.
constexpr float kBakePixelsPerEm = 48;
constexpr int kAtlasWidth = 1024;
constexpr int kGlyphRows = 1024;
// Below the glyphs: the soft spot, then the solid block.
constexpr int kSpotSize = 64;
// Also the side of the solid block, 66 texels. The picture is therefore 1024 + 66 = 1090 rows
// high, and texture coordinates must be divided by that sum, not by kGlyphRows.
constexpr int kExtraRows = kSpotSize + 2;

struct Range {
  char32_t first;
  int count;
};
// Printable ASCII and Latin-1, plus the punctuation and symbols game texts tend to use.
constexpr Range kRanges[] = {{0x20, 95}, {0xA0, 96}, {0x2013, 2}, {0x2018, 2}, {0x201C, 2}, {0x2022, 1}, {0x2026, 1},
                             {0x20AC, 1}, {0x2190, 4}, {0x2605, 2}, {0x2665, 1}, {0x2713, 2}, {0xFFFD, 1}};

}  // namespace

std::vector<std::filesystem::path> FontAtlas::DefaultFontFiles() {
  return {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
}

// Results gather in locals first, so a file that cannot be opened, parsed or packed leaves an
// earlier font in place. Only the check for '?' comes after the old table is cleared, and its
// failure leaves the table empty, which makes loaded() false.
bool FontAtlas::Load(const std::filesystem::path& ttf, std::string& error) {
  auto face = std::make_shared<Face>();
  {
    std::ifstream in(ttf, std::ios::binary);
    if (!in) {
      error = "font file " + ttf.string() + ": cannot be opened";
      return false;
    }
    face->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  int offset = face->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(face->data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) {
    error = "font file " + ttf.string() + ": not a TrueType font";
    return false;
  }

  std::vector<uint8_t> pixels(static_cast<size_t>(kAtlasWidth) * (kGlyphRows + kExtraRows), 0);
  std::vector<std::vector<stbtt_packedchar>> packed;
  std::vector<stbtt_pack_range> ranges;
  for (const Range& r : kRanges) {
    packed.emplace_back(static_cast<size_t>(r.count));
    stbtt_pack_range pr{};
    pr.font_size = STBTT_POINT_SIZE(kBakePixelsPerEm);
    pr.first_unicode_codepoint_in_range = static_cast<int>(r.first);
    pr.num_chars = r.count;
    // Growing the outer vector moves the inner ones without moving their heap buffers, so the
    // pointers stored in earlier ranges stay good.
    pr.chardata_for_range = packed.back().data();
    ranges.push_back(pr);
  }
  stbtt_pack_context pc;
  // The packer is offered only the first kGlyphRows rows, which keeps the rows below free for the
  // spot and the block.
  if (!stbtt_PackBegin(&pc, pixels.data(), kAtlasWidth, kGlyphRows, kAtlasWidth, 1, nullptr)) {
    error = "font file " + ttf.string() + ": cannot start baking";
    return false;
  }
  stbtt_PackSetOversampling(&pc, 2, 2);
  stbtt_PackSetSkipMissingCodepoints(&pc, 1);
  int ok = stbtt_PackFontRanges(&pc, face->data.data(), 0, ranges.data(), static_cast<int>(ranges.size()));
  stbtt_PackEnd(&pc);
  if (!ok) {
    error = "font file " + ttf.string() + ": the glyphs do not fit the atlas";
    return false;
  }

  const float w = kAtlasWidth, h = kGlyphRows + kExtraRows;
  _glyphs.clear();
  for (size_t ri = 0; ri < std::size(kRanges); ++ri) {
    for (int i = 0; i < kRanges[ri].count; ++i) {
      char32_t cp = kRanges[ri].first + static_cast<char32_t>(i);
      int glyph = stbtt_FindGlyphIndex(&face->info, static_cast<int>(cp));
      if (glyph == 0) continue;  // not in this font
      const stbtt_packedchar& c = packed[ri][static_cast<size_t>(i)];
      GlyphMetrics g;
      // Bake pixels to ems: an advance of 24 pixels becomes 0.5, which is 18 units in text of size
      // 36.
      g.advance = c.xadvance / kBakePixelsPerEm;
      g.x0 = c.xoff / kBakePixelsPerEm;
      g.x1 = c.xoff2 / kBakePixelsPerEm;
      g.y1 = -c.yoff / kBakePixelsPerEm;  // the atlas counts y downwards from the baseline
      g.y0 = -c.yoff2 / kBakePixelsPerEm;
      g.uv0 = {static_cast<float>(c.x0) / w, static_cast<float>(c.y0) / h};
      g.uv1 = {static_cast<float>(c.x1) / w, static_cast<float>(c.y1) / h};
      // Blanks still get a padded cell in the atlas: ask the outline instead.
      g.visible = c.x1 > c.x0 && c.y1 > c.y0 && !stbtt_IsGlyphEmpty(&face->info, glyph);
      _glyphs[cp] = g;
    }
  }
  // Glyph falls back to '?', so a font without it is refused.
  if (!_glyphs.count(U'?')) {
    error = "font file " + ttf.string() + ": has no Latin glyphs";
    _glyphs.clear();
    return false;
  }

  // The soft spot: full inside half its radius, fading to nothing at the edge.
  for (int y = 0; y < kSpotSize; ++y)
    for (int x = 0; x < kSpotSize; ++x) {
      float dx = (static_cast<float>(x) + 0.5f) / kSpotSize * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / kSpotSize * 2 - 1;
      float d = std::sqrt(dx * dx + dy * dy);
      // At d = 0.75 this gives a = 0.5, which the smooth curve below keeps at one half and stores
      // as 128; the corners, with d above 1, clamp to 0.
      float a = std::clamp((1 - d) * 2, 0.0f, 1.0f);
      pixels[static_cast<size_t>((kGlyphRows + y) * kAtlasWidth + x)] = static_cast<uint8_t>(std::lround(a * a * (3 - 2 * a) * 255));
    }
  _spotUv0 = {0, kGlyphRows / h};
  _spotUv1 = {kSpotSize / w, (kGlyphRows + kSpotSize) / h};
  // The solid block, wide enough that filtering never reaches its border.
  for (int y = kGlyphRows; y < kGlyphRows + kExtraRows; ++y)
    for (int x = kSpotSize + 2; x < kSpotSize + 2 + kExtraRows; ++x) pixels[static_cast<size_t>(y * kAtlasWidth + x)] = 255;
  // The middle of the block, column 66 + 33 = 99 and row 1024 + 33 = 1057, far from its edges.
  _solidUv = {(kSpotSize + 2 + kExtraRows * 0.5f) / w, (kGlyphRows + kExtraRows * 0.5f) / h};

  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&face->info, &ascent, &descent, &lineGap);
  float emScale = stbtt_ScaleForMappingEmToPixels(&face->info, 1.0f);
  _ascent = static_cast<float>(ascent) * emScale;
  _descent = static_cast<float>(descent) * emScale;
  _kernScale = emScale;
  _pixels = std::move(pixels);
  _width = kAtlasWidth;
  _height = kGlyphRows + kExtraRows;
  _face = std::move(face);
  return true;
}

const GlyphMetrics& FontAtlas::Glyph(char32_t codepoint) const {
  if (auto it = _glyphs.find(codepoint); it != _glyphs.end()) return it->second;
  if (auto it = _glyphs.find(U'?'); it != _glyphs.end()) return it->second;
  return _blank;
}

float FontAtlas::Kerning(char32_t left, char32_t right) const {
  if (!_face) return 0;
  return static_cast<float>(stbtt_GetCodepointKernAdvance(&_face->info, static_cast<int>(left), static_cast<int>(right))) *
         _kernScale;
}

// The lead byte gives the length and the top bits, and each following byte adds six bits: C3 A9
// gives 3, then (3 << 6) | 0x29 = 0xE9.
std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    size_t extra = 0;
    char32_t cp = 0;
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      extra = 1, cp = b & 0x1Fu;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2, cp = b & 0x0Fu;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3, cp = b & 0x07u;
    }
    // extra is still 0 for a stray continuation byte or an impossible lead byte, and a sequence
    // cut off by the end of the string fails the size test before any byte past it is read.
    bool good = extra > 0 && i + extra < s.size();
    for (size_t k = 1; good && k <= extra; ++k) {
      auto c = static_cast<unsigned char>(s[i + k]);
      good = (c & 0xC0) == 0x80;
      cp = (cp << 6) | (c & 0x3Fu);
    }
    if (!good) {
      out.push_back(U'\uFFFD');  // skip one byte and try again from the next
      ++i;
      continue;
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

namespace {

// Kerning counts only between pairs inside the first count characters, the same sum the pen in
// LayoutText makes, so aligned lines end where they were measured to end.
float LineWidth(const FontAtlas& font, const std::u32string& line, size_t count) {
  float w = 0;
  for (size_t i = 0; i < count; ++i) {
    w += font.Glyph(line[i]).advance;
    if (i + 1 < count) w += font.Kerning(line[i], line[i + 1]);
  }
  return w;
}

size_t TrimmedLength(const std::u32string& line) {
  size_t n = line.size();
  while (n > 0 && line[n - 1] == U' ') --n;
  return n;
}

// With room for four equal characters, "ab cd" passes the edge at 'd': "ab" becomes a line, the
// space is dropped and "cd" starts the next.
std::vector<std::u32string> BreakLines(const FontAtlas& font, const std::u32string& text, float maxWidthEms, bool wrap) {
  std::vector<std::u32string> lines;
  std::u32string line;
  for (char32_t c : text) {
    if (c == U'\n') {
      lines.push_back(std::move(line));
      line.clear();
      continue;
    }
    if (c == U'\r') continue;
    line.push_back(c);
    // A space may hang past the edge, since it is trimmed when drawn, and a lone character stays
    // however wide it is, so a break never leaves an empty line behind.
    if (!wrap || c == U' ' || line.size() < 2 || LineWidth(font, line, line.size()) <= maxWidthEms) continue;
    // Past the edge: break at the last space before this word, else between characters.
    size_t space = line.find_last_of(U' ', line.size() - 2);
    // A line with nothing but spaces before the word is not broken there, as that would give a
    // blank line.
    if (space != std::u32string::npos && TrimmedLength(line.substr(0, space)) > 0) {
      lines.push_back(line.substr(0, space));
      line.erase(0, space + 1);
    } else {
      lines.push_back(line.substr(0, line.size() - 1));
      line.erase(0, line.size() - 1);
    }
  }
  // Pushed even when empty: empty text counts as one line, and a closing '\n' adds a blank last
  // one.
  lines.push_back(std::move(line));
  return lines;
}

}  // namespace

TextLayout LayoutText(const FontAtlas& font, std::string_view utf8, Rect rect, const TextLayoutParams& p) {
  TextLayout out;
  if (p.fontSize <= 0 || !font.loaded()) return out;
  const float size = p.fontSize;
  out.lines = BreakLines(font, DecodeUtf8(utf8), rect.width / size, p.wordWrap);

  const float lineHeight = size * Text::kLineHeightPerEm * p.lineSpacing;
  const float blockHeight = lineHeight * static_cast<float>(out.lines.size());
  // An alignment value of 5 gives column 2 and row 1: right edge, vertically centred.
  int column = static_cast<int>(p.alignment) % 3;  // left, centre, right
  int row = static_cast<int>(p.alignment) / 3;     // upper, middle, lower
  float top = row == 0 ? rect.yMax() : row == 1 ? rect.center().y + blockHeight * 0.5f : rect.yMin() + blockHeight;
  // The glyphs' extent sits in the middle of each line's height.
  const float glyphHeight = (font.ascent() - font.descent()) * size;

  for (size_t li = 0; li < out.lines.size(); ++li) {
    const std::u32string& line = out.lines[li];
    size_t n = TrimmedLength(line);
    float width = LineWidth(font, line, n) * size;
    float x = column == 0 ? rect.xMin() : column == 1 ? rect.center().x - width * 0.5f : rect.xMax() - width;
    float lineTop = top - lineHeight * static_cast<float>(li);
    // With size 36, line height 40, ascent 0.8 and descent -0.2, the spare 4 units split into 2
    // above and 2 below, and the baseline lies 2 + 28.8 = 30.8 under the line's top.
    float baseline = lineTop - (lineHeight - glyphHeight) * 0.5f - font.ascent() * size;
    for (size_t i = 0; i < n; ++i) {
      const GlyphMetrics& g = font.Glyph(line[i]);
      if (g.visible)
        out.glyphs.push_back({Rect(x + g.x0 * size, baseline + g.y0 * size, (g.x1 - g.x0) * size, (g.y1 - g.y0) * size), g.uv0, g.uv1});
      x += g.advance * size;
      if (i + 1 < n) x += font.Kerning(line[i], line[i + 1]) * size;
    }
  }
  return out;
}

}  // namespace gobble
