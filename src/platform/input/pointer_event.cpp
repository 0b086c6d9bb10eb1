/*
 * Turns recorded frames into single-line JSON and back, refusing input that breaks the format.
 * Reading goes from ReadRecordedFrames, which splits the stream and checks the frame order, to
 * ParseRecordedFrame, which checks one line field by field through OnlyKeys, Require and
 * ReadPixel. Such input ends in an InputRecordError that names the source and, where one is to
 * blame, the field path, as in "run.rec:14: field 'events[2].x': missing"; no partial result is
 * returned.
 */
#include "platform/input/pointer_event.h"

#include <cmath>
#include <initializer_list>
#include <istream>
#include <limits>
#include <nlohmann/json.hpp>
#include <ostream>

#include "platform/json/json_text.h"

namespace gobble {

namespace {

using Json = nlohmann::json;

[[noreturn]] void Fail(std::string_view source, const std::string& field, const std::string& what) {
  throw InputRecordError(std::string(source) + ": field '" + field + "': " + what);
}

// A field the reader doesn't know is refused: a recording from another build, or a typo,
// would otherwise replay something other than what was recorded.
void OnlyKeys(const Json& obj, std::initializer_list<const char*> known, std::string_view source, const std::string& path) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    bool ok = false;
    for (const char* k : known) ok |= it.key() == k;
    if (!ok) Fail(source, path + TextExcerpt(it.key()), "unknown field");
  }
}

// The result refers into obj, so obj must outlive it. Fail does not return, so the end iterator is
// never dereferenced.
const Json& Require(const Json& obj, const char* key, std::string_view source, const std::string& path) {
  auto it = obj.find(key);
  if (it == obj.end()) Fail(source, path + key, "missing");
  return *it;
}

float ReadPixel(const Json& v, std::string_view source, const std::string& field) {
  if (!v.is_number()) Fail(source, field, "expected a number, got " + JsonExcerpt(v));
  double d = v.get<double>();
  // A double can hold values a float cannot: 1e39 is finite here but above the float maximum of
  // about 3.4e38, so it is refused before the narrowing cast.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) Fail(source, field, "not a finite pixel value: " + JsonExcerpt(v));
  return static_cast<float>(d);
}

}  // namespace

const char* PointerEventKindName(PointerEventKind kind) {
  switch (kind) {
    case PointerEventKind::Down: return "down";
    case PointerEventKind::Move: return "move";
    case PointerEventKind::Up: return "up";
  }
  // Reached only by a value outside the enum; ParseRecordedFrame refuses a line carrying this
  // name.
  return "?";
}

std::string SerializeRecordedFrame(const RecordedFrame& frame) {
  Json events = Json::array();
  for (const auto& e : frame.events) {
    // Floats widen to double exactly and print in the shortest form that reads back the same.
    events.push_back(Json{{"kind", PointerEventKindName(e.kind)},
                          {"x", static_cast<double>(e.pixel.x)},
                          {"y", static_cast<double>(e.pixel.y)},
                          {"id", e.pointerId}});
  }
  // The library's default object type sorts its keys, so "events" prints before "frame"; the
  // reader looks fields up by name and does not depend on their order.
  Json line{{"frame", frame.frame}, {"events", std::move(events)}};
  return line.dump();
}

RecordedFrame ParseRecordedFrame(std::string_view line, std::string_view source) {
  JsonTextResult parsed = ParseJsonText(line);
  if (!parsed.value) throw InputRecordError(std::string(source) + ": not a JSON object: " + parsed.error);
  const Json& doc = *parsed.value;
  if (!doc.is_object()) throw InputRecordError(std::string(source) + ": expected a JSON object per line");

  RecordedFrame out;
  OnlyKeys(doc, {"frame", "events"}, source, "");
  const Json& frame = Require(doc, "frame", source, "");
  // The type test has to come first, since get would throw the library's own exception on a
  // string. 12.0 parses as floating point and is refused too.
  if (!frame.is_number_integer() || frame.get<int64_t>() < 0) Fail(source, "frame", "expected a frame number (integer >= 0), got " + JsonExcerpt(frame));
  out.frame = frame.get<int64_t>();

  const Json& events = Require(doc, "events", source, "");
  if (!events.is_array()) Fail(source, "events", "expected an array");
  for (size_t i = 0; i < events.size(); ++i) {
    const Json& ev = events[i];
    std::string at = "events[" + std::to_string(i) + "].";
    if (!ev.is_object()) Fail(source, "events[" + std::to_string(i) + "]", "expected an object");
    OnlyKeys(ev, {"kind", "x", "y", "id"}, source, at);
    RawPointerEvent e;
    const Json& kind = Require(ev, "kind", source, at);
    // Calling get on a non-string would throw the library's exception; this way it matches none of
    // the three names and ends in Fail, which quotes the value as it was given.
    std::string k = kind.is_string() ? kind.get<std::string>() : std::string();
    if (k == "down")
      e.kind = PointerEventKind::Down;
    else if (k == "move")
      e.kind = PointerEventKind::Move;
    else if (k == "up")
      e.kind = PointerEventKind::Up;
    else
      Fail(source, at + "kind", "expected \"down\", \"move\" or \"up\", got " + JsonExcerpt(kind));
    e.pixel.x = ReadPixel(Require(ev, "x", source, at), source, at + "x");
    e.pixel.y = ReadPixel(Require(ev, "y", source, at), source, at + "y");
    const Json& id = Require(ev, "id", source, at);
    // The range is tested on 64 bits before narrowing, so 3000000000 is refused instead of
    // wrapping to a negative id.
    if (!id.is_number_integer() || id.get<int64_t>() < kMousePointerId || id.get<int64_t>() > std::numeric_limits<int>::max())
      Fail(source, at + "id", "expected -1 (mouse) or a finger number >= 0, got " + JsonExcerpt(id));
    e.pointerId = id.get<int>();
    out.events.push_back(e);
  }
  return out;
}

void WriteRecordedFrames(std::ostream& out, const std::vector<RecordedFrame>& frames) {
  for (const auto& f : frames) out << SerializeRecordedFrame(f) << '\n';
}

std::vector<RecordedFrame> ReadRecordedFrames(std::istream& in, std::string_view fileName) {
  std::vector<RecordedFrame> frames;
  std::string line;
  size_t lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    // Blank lines are counted before they are skipped, so the number in an error matches the line
    // in the file. The \r lets empty lines of a CRLF file pass as blank.
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::string source = std::string(fileName) + ":" + std::to_string(lineNo);
    RecordedFrame f = ParseRecordedFrame(line, source);
    // Frames must strictly increase, because InputReplay only moves forward through them: after
    // frame 12, another 12 or an 11 is refused.
    if (!frames.empty() && f.frame <= frames.back().frame)
      throw InputRecordError(source + ": field 'frame': " + std::to_string(f.frame) + " does not come after frame " +
                             std::to_string(frames.back().frame));
    frames.push_back(std::move(f));
  }
  // getline stops the loop both at the end of the file and on a failed read; only bad() tells them
  // apart, and without it a cut-off recording would look complete.
  if (in.bad()) throw InputRecordError(std::string(fileName) + ": read error");
  return frames;
}

}  // namespace gobble
