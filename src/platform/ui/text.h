#pragma once
// Text on an interface rectangle, with rich-text tags and links.
//
// Rich text: <b>, <i>, <u>, <s>, <color=...>, <size=...>, <alpha=...>, <mark=...> and their
// closing tags are stripped from what is shown; <link="id">shown text</link> (also <link=id>
// or <link='id'>) marks a link. Any other text between angle brackets is shown as written.
// With richText off nothing is stripped and there are no links.
//
// Layout for link lookups is a monospace model until the front end brings real glyph metrics:
// every character advances fontSize x kAdvancePerEm, lines are fontSize x kLineHeightPerEm x
// lineSpacing apart, words wrap at spaces when they would pass the rectangle's width (a word
// wider than the rectangle breaks between characters), lines are placed by the alignment.
// Tag sizes (<size>) do not change the model.
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace gobble {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

struct TextLink {
  std::string id;
  std::string text;              // the shown text of the link
  int firstCharacterIndex = 0;   // in shown characters (code points)
  int characterCount = 0;
};

// A shown character's box in the rectangle's local units (relative to the pivot).
struct CharacterBox {
  int characterIndex = 0;
  int line = 0;
  Rect box;
};

class Text : public Graphic {
  GOBBLE_COMPONENT(Text)

 public:
  static constexpr float kAdvancePerEm = 0.6f;
  static constexpr float kLineHeightPerEm = 1.2f;

  const std::string& text() const { return _text; }
  void SetText(std::string text);
  // Room for texts of up to this many characters (one byte each), so that setting such a text
  // later allocates nothing: for texts that change during play.
  void Reserve(size_t characters);
  float fontSize = 36;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wordWrap = true;
  float lineSpacing = 1;
  bool richText() const { return _richText; }
  void SetRichText(bool on);

  // What is shown: the text without its tags (UTF-8), and its length in characters.
  const std::string& shownText() const { return _shown; }
  int shownCharacterCount() const { return static_cast<int>(_charStart.size()); }
  const std::vector<TextLink>& links() const { return _links; }

  // Boxes of the shown characters, line breaks and wrap spaces excluded.
  std::vector<CharacterBox> LayoutCharacters() const;
  // Index into links() of the link under a screen pixel, -1 when none.
  int FindLinkAt(Vec2 screenPoint) const;
  // Same with a point in the rectangle's local units.
  int FindLinkAtLocal(Vec2 localPoint) const;

 private:
  void Parse();

  std::string _text;
  bool _richText = true;
  std::string _shown;
  std::vector<size_t> _charStart;  // byte offset in _shown of each shown character
  std::vector<TextLink> _links;
};

}  // namespace gobble
