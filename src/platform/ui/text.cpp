/*
 * Turns tagged text into shown characters and link ranges, and finds the link under a point. Parse
 * rebuilds the shown string, the character offsets and the links together whenever the text or the
 * rich-text switch is set, so their indices agree. LayoutCharacters computes boxes from them on
 * each call, so font size, alignment and rectangle changes need no notice. A lookup brings the
 * screen point into local units, finds a box holding it and matches that character's index against
 * the links.
 */
#include "platform/ui/text.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace gobble {

namespace {

// The lead byte alone decides: 0xE2 masked with 0xF0 is 0xE0, so 3 bytes. The result is at least
// 1, which keeps Parse moving forward.
size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;  // a stray continuation byte shows as one character
}

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast matters: tolower is undefined for negative values other than EOF, which bytes above
  // 0x7F become where char is signed.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

constexpr std::array<std::string_view, 9> kStyleTags = {"b", "i", "u", "s", "color", "size", "alpha", "mark", "link"};

struct Tag {
  bool known = false;
  bool closing = false;
  std::string name;
  std::string value;
};

// Takes the text between the brackets. Each early return leaves known false, which makes Parse
// show the tag as written; that covers an empty body, a closing tag with a value and a missing
// required value.
Tag ReadTag(std::string_view body) {
  Tag t;
  if (body.empty()) return t;
  if (body[0] == '/') {
    t.closing = true;
    body.remove_prefix(1);
  }
  size_t eq = body.find('=');
  t.name = Lower(body.substr(0, eq));
  if (eq != std::string_view::npos) {
    if (t.closing) return t;
    std::string_view v = body.substr(eq + 1);
    // The size test keeps a lone quote from counting as both ends.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    t.value = std::string(v);
  } else if (!t.closing && (t.name == "color" || t.name == "size" || t.name == "alpha" || t.name == "link")) {
    return t;  // these need a value
  }
  t.known = std::find(kStyleTags.begin(), kStyleTags.end(), t.name) != kStyleTags.end();
  return t;
}

}  // namespace

void Text::SetText(std::string text) {
  _text = std::move(text);
  Parse();
}

// Shown text never has more bytes or characters than its source, so one count fits all three
// buffers.
void Text::Reserve(size_t characters) {
  _text.reserve(characters);
  _shown.reserve(characters);
  _charStart.reserve(characters);
}

void Text::SetRichText(bool on) {
  _richText = on;
  Parse();
}

void Text::Parse() {
  // Clearing keeps the capacity that Reserve set up.
  _shown.clear();
  _charStart.clear();
  _links.clear();
  int openLink = -1;
  auto closeLink = [&] {
    if (openLink < 0) return;
    TextLink& l = _links[static_cast<size_t>(openLink)];
    l.characterCount = shownCharacterCount() - l.firstCharacterIndex;
    openLink = -1;
  };
  size_t i = 0;
  const size_t n = _text.size();
  while (i < n) {
    if (_richText && _text[i] == '<') {
      size_t close = _text.find('>', i + 1);
      if (close != std::string::npos) {
        Tag tag = ReadTag(std::string_view(_text).substr(i + 1, close - i - 1));
        if (tag.known) {
          if (tag.name == "link") {
            // An opening tag also ends the link before it, so link ranges never overlap. For "Hi "
            // followed by a link around "Go", the first index is 3 and the count 2.
            closeLink();
            if (!tag.closing) {
              _links.push_back({tag.value, "", shownCharacterCount(), 0});
              openLink = static_cast<int>(_links.size()) - 1;
            }
          }
          i = close + 1;
          continue;
        }
      }
    }
    // Reached for plain characters and for a bracket that starts no known tag; only that bracket
    // is shown, and scanning resumes right after it. The minimum keeps a sequence cut off at the
    // end of the text inside the string.
    size_t len = std::min(Utf8Length(static_cast<unsigned char>(_text[i])), n - i);
    _charStart.push_back(_shown.size());
    _shown.append(_text, i, len);
    if (openLink >= 0) _links[static_cast<size_t>(openLink)].text.append(_text, i, len);
    i += len;
  }
  closeLink();  // an unclosed link runs to the end
}

// Works in two passes, since alignment needs each line's width and the number of lines: first a
// line and column per character, then the boxes. At font size 10 an advance is 6, so a width of 30
// holds 5 columns; in "ab cde" the second word would end at column 6 and wraps.
std::vector<CharacterBox> Text::LayoutCharacters() const {
  const Rect r = rectTransform().rect();
  const float advance = fontSize * kAdvancePerEm;
  const float lineHeight = fontSize * kLineHeightPerEm * lineSpacing;
  const bool wrap = wordWrap && r.width > 0;
  // Keeps rounding error from wrapping a line that fills the width exactly.
  const float eps = 1e-4f;

  struct Placed {
    int index;
    int line;
    int column;
  };
  std::vector<Placed> placed;
  std::vector<int> lineColumns(1, 0);  // columns used per line, trailing spaces excluded
  int line = 0, column = 0;
  auto charAt = [&](int idx) {
    size_t start = _charStart[static_cast<size_t>(idx)];
    size_t end = static_cast<size_t>(idx) + 1 < _charStart.size() ? _charStart[static_cast<size_t>(idx) + 1] : _shown.size();
    return std::string_view(_shown).substr(start, end - start);
  };
  bool wrappedLine = false;  // the current line began where the previous one wrapped
  auto newLine = [&](bool byWrap) {
    ++line;
    column = 0;
    wrappedLine = byWrap;
    lineColumns.push_back(0);
  };
  auto fits = [&](int columns) { return !wrap || static_cast<float>(columns) * advance <= r.width + eps; };

  const int count = shownCharacterCount();
  int idx = 0;
  while (idx < count) {
    std::string_view c = charAt(idx);
    if (c == "\n") {
      newLine(false);
      ++idx;
      continue;
    }
    if (c == " ") {
      // A space at the start of a wrapped line is dropped.
      if (!(column == 0 && wrappedLine)) placed.push_back({idx, line, column++});
      ++idx;
      continue;
    }
    // A word: up to the next space or line break.
    int end = idx;
    while (end < count && charAt(end) != " " && charAt(end) != "\n") ++end;
    int length = end - idx;
    // A word already at the start of a line stays there, as another line would give it no more
    // room.
    if (column > 0 && !fits(column + length)) newLine(true);
    for (int k = idx; k < end; ++k) {
      // Requiring column > 0 places at least one character per line, even in a rectangle narrower
      // than one advance.
      if (column > 0 && !fits(column + 1)) newLine(true);
      placed.push_back({k, line, column++});
      // Only words update this, so trailing spaces do not shift centred or right-aligned lines.
      lineColumns[static_cast<size_t>(line)] = column;
    }
    idx = end;
  }

  const float blockHeight = static_cast<float>(lineColumns.size()) * lineHeight;
  // Relies on TextAnchor listing three horizontal choices per vertical row: MiddleRight is 5, so 5
  // % 3 = 2 (right) and 5 / 3 = 1 (middle).
  const int a = static_cast<int>(alignment);
  const int horizontal = a % 3;  // 0 left, 1 centre, 2 right
  const int vertical = a / 3;    // 0 upper, 1 middle, 2 lower
  float top = vertical == 0 ? r.yMax() : vertical == 1 ? r.center().y + blockHeight * 0.5f : r.yMin() + blockHeight;

  std::vector<CharacterBox> boxes;
  boxes.reserve(placed.size());
  for (const Placed& p : placed) {
    float width = static_cast<float>(lineColumns[static_cast<size_t>(p.line)]) * advance;
    float x0 = horizontal == 0 ? r.xMin() : horizontal == 1 ? r.center().x - width * 0.5f : r.xMax() - width;
    float yTop = top - static_cast<float>(p.line) * lineHeight;
    boxes.push_back({p.index, p.line, Rect{x0 + static_cast<float>(p.column) * advance, yTop - lineHeight, advance, lineHeight}});
  }
  return boxes;
}

int Text::FindLinkAtLocal(Vec2 localPoint) const {
  if (_links.empty()) return -1;
  for (const CharacterBox& b : LayoutCharacters()) {
    // Boxes include their edges, so a point on a shared edge may lie in two; if the first belongs
    // to no link, the search goes on to the next.
    if (!b.box.Contains(localPoint)) continue;
    for (size_t i = 0; i < _links.size(); ++i) {
      const TextLink& l = _links[i];
      if (b.characterIndex >= l.firstCharacterIndex && b.characterIndex < l.firstCharacterIndex + l.characterCount) return static_cast<int>(i);
    }
  }
  return -1;
}

int Text::FindLinkAt(Vec2 screenPoint) const {
  Vec2 local;
  if (!ScreenPointToLocalPointInRectangle(rectTransform(), screenPoint, local)) return -1;
  return FindLinkAtLocal(local);
}

}  // namespace gobble
