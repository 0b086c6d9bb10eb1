/*
 * Reads files whole, parses them as JSON and hands out checked values. A ContentReader is a light
 * view: it points into a parsed document and at a shared ContentProblems, so both must outlive it.
 * Typed reads go through Field, and a bad value adds a problem and yields the fallback or is left
 * out, so reading goes on and one pass can gather many faults. Object and Objects make child
 * readers whose longer paths keep those reports exact.
 */
#include "scenes/content_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <sstream>

#include "platform/json/json_text.h"

namespace gobble {
namespace {
// Static because readers keep a pointer to their node; a local object would leave them dangling.
const Json& EmptyObject() {
  static const Json empty = Json::object();
  return empty;
}
std::string TypeName(const Json& j) { return j.type_name(); }
}  // namespace

// One read where the size is known (the content is read at every start). A read that fails
// ends the text there, as the stream it replaces did.
bool ReadWholeFile(const std::filesystem::path& file, std::string& text) { return ReadWholeFile(file.c_str(), text); }

// With a known size, a 100-byte file normally takes one read of 100 and no second call to find the
// end. Otherwise the buffer starts at 4096 bytes and doubles when full, to 8192 and on.
bool ReadWholeFile(const char* file, std::string& text) {
  const int fd = ::open(file, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // A size of 0 is not trusted as the end, because some special files report 0 and still have
  // content; they take the growing path.
  const bool sized = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
  if (sized) text.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  while (!(sized && got == text.size())) {
    if (got == text.size()) text.resize(got < 4096 ? 4096 : got * 2);
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    // A signal interrupted the call before any data came, so the same read is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  // Cuts off the unused part of the buffer, including when the file shrank after its size was
  // taken.
  text.resize(got);
  return true;
}

std::string ContentProblems::Text() const {
  std::string out;
  for (auto& p : list_) out += p.Text() + "\n";
  return out;
}

std::optional<Json> ReadJsonFile(const std::filesystem::path& file, const std::string& shownName, ContentProblems& problems) {
  std::string text;
  if (!ReadWholeFile(file, text)) {
    problems.Add(shownName, "$", "cannot open file");
    return std::nullopt;
  }
  JsonTextResult parsed = ParseJsonText(text);
  // Tests whether parsing gave a value at all; whether that value is an object is left to the code
  // that reads it.
  if (!parsed.value) {
    problems.Add(shownName, "$", "not valid JSON: " + parsed.error);
    return std::nullopt;
  }
  return std::move(parsed.value);
}

void ContentReader::Problem(const std::string& key, const std::string& message) const {
  problems_->Add(file_, PathOf(key), message);
}
void ContentReader::ProblemHere(const std::string& message) const { problems_->Add(file_, path_, message); }

// A key whose value is null still counts as present.
bool ContentReader::Has(const std::string& key) const { return node_->is_object() && node_->contains(key); }

// The pointer leads into the document and is not a copy. A null value is found like any other, so
// the typed reads report it as a wrong type even when the field is optional.
const Json* ContentReader::Field(const std::string& key, bool required) const {
  if (node_->is_object())
    if (auto it = node_->find(key); it != node_->end()) return &*it;
  if (required) Problem(key, "missing field");
  return nullptr;
}

float ContentReader::Float(const std::string& key, float fallback, float min, float max, bool required) const {
  const Json* f = Field(key, required);
  if (!f) return fallback;
  if (!f->is_number()) {
    Problem(key, "expected a number, found " + TypeName(*f));
    return fallback;
  }
  const double d = f->get<double>();
  const float v = static_cast<float>(d);
  // Written as a negated test so that NaN, which fails both comparisons, would be rejected too.
  if (!(d >= min && d <= max)) {
    std::ostringstream os;
    os << "value " << d << " out of range [" << min << ", " << max << "]";
    Problem(key, os.str());
    return fallback;
  }
  return v;
}

int ContentReader::Int(const std::string& key, int fallback, int min, int max, bool required) const {
  const Json* f = Field(key, required);
  if (!f) return fallback;
  // A number written as 3.0 is a floating-point value to the JSON library, so it is reported here,
  // not rounded.
  if (!f->is_number_integer()) {
    Problem(key, "expected an integer, found " + TypeName(*f));
    return fallback;
  }
  // Read wider than int so that 3000000000 is reported as out of range instead of wrapping to a
  // negative number.
  long long v = f->get<long long>();
  if (v < min || v > max) {
    Problem(key, "value " + std::to_string(v) + " out of range [" + std::to_string(min) + ", " + std::to_string(max) + "]");
    return fallback;
  }
  return static_cast<int>(v);
}

bool ContentReader::Bool(const std::string& key, bool fallback, bool required) const {
  const Json* f = Field(key, required);
  if (!f) return fallback;
  if (!f->is_boolean()) {
    Problem(key, "expected true or false, found " + TypeName(*f));
    return fallback;
  }
  return f->get<bool>();
}

std::string ContentReader::String(const std::string& key, const std::string& fallback, bool required) const {
  const Json* f = Field(key, required);
  if (!f) return fallback;
  if (!f->is_string()) {
    Problem(key, "expected a string, found " + TypeName(*f));
    return fallback;
  }
  return f->get<std::string>();
}

// "" when `k` is three numbers within +-limit, else what is wrong.
static std::string CheckTriple(const Json& k, float limit, Vec3* out) {
  // The order matters: the array and size tests come first, so the indexing after them stays in
  // bounds.
  if (!k.is_array() || k.size() != 3 || !k[0].is_number() || !k[1].is_number() || !k[2].is_number())
    return "expected [x, y, z] numbers";
  double v[3];
  for (int i = 0; i < 3; ++i) {
    v[i] = k[static_cast<size_t>(i)].get<double>();
    if (!(std::fabs(v[i]) <= limit)) {
      std::ostringstream os;
      os << "coordinate " << v[i] << " out of range [" << -limit << ", " << limit << "]";
      return os.str();
    }
  }
  *out = {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
  return {};
}

Vec3 ContentReader::Vector3(const std::string& key, Vec3 fallback, bool required, float limit) const {
  const Json* f = Field(key, required);
  if (!f) return fallback;
  Vec3 v;
  if (std::string err = CheckTriple(*f, limit, &v); !err.empty()) {
    Problem(key, err);
    return fallback;
  }
  return v;
}

// Too many points rejects the whole list, while one bad point costs only itself. Ten points with a
// fault at index 3 give nine points and a problem ending in "[3]", so the result can hold fewer
// than two points even though the array had enough.
std::vector<Vec3> ContentReader::Points(const std::string& key, bool required) const {
  std::vector<Vec3> out;
  const Json* f = Field(key, required);
  if (!f) return out;
  if (!f->is_array() || f->size() < 2) {
    Problem(key, "expected an array of at least two [x, y, z] points");
    return out;
  }
  if (f->size() > kMaxContentPoints) {
    Problem(key, std::to_string(f->size()) + " points, at most " + std::to_string(kMaxContentPoints));
    return out;
  }
  for (size_t i = 0; i < f->size(); ++i) {
    Vec3 v;
    if (std::string err = CheckTriple((*f)[i], kMaxContentCoordinate, &v); !err.empty()) {
      problems_->Add(file_, PathOf(key) + "[" + std::to_string(i) + "]", err);
      continue;
    }
    out.push_back(v);
  }
  return out;
}

// An empty array is accepted without a problem, unlike in Points.
std::vector<std::string> ContentReader::Strings(const std::string& key, bool required) const {
  std::vector<std::string> out;
  const Json* f = Field(key, required);
  if (!f) return out;
  if (!f->is_array()) {
    Problem(key, "expected an array of strings, found " + TypeName(*f));
    return out;
  }
  for (size_t i = 0; i < f->size(); ++i) {
    if (!(*f)[i].is_string()) {
      problems_->Add(file_, PathOf(key) + "[" + std::to_string(i) + "]", "expected a string, found " + TypeName((*f)[i]));
      continue;
    }
    out.push_back((*f)[i].get<std::string>());
  }
  return out;
}

ContentReader ContentReader::Object(const std::string& key, bool required) const {
  const Json* f = Field(key, required);
  if (!f) return ContentReader(EmptyObject(), file_, PathOf(key), *problems_);
  if (!f->is_object()) {
    Problem(key, "expected an object, found " + TypeName(*f));
    return ContentReader(EmptyObject(), file_, PathOf(key), *problems_);
  }
  return ContentReader(*f, file_, PathOf(key), *problems_);
}

std::vector<ContentReader> ContentReader::Objects(const std::string& key, bool required, size_t maxCount) const {
  std::vector<ContentReader> out;
  const Json* f = Field(key, required);
  if (!f) return out;
  if (!f->is_array()) {
    Problem(key, "expected an array, found " + TypeName(*f));
    return out;
  }
  if (f->size() > maxCount) Problem(key, std::to_string(f->size()) + " entries, at most " + std::to_string(maxCount));
  // Skipped entries make the result shorter than the array, so a position in it need not match the
  // index in the file; the reader's path holds the true index.
  for (size_t i = 0; i < f->size() && i < maxCount; ++i) {
    std::string p = PathOf(key) + "[" + std::to_string(i) + "]";
    if (!(*f)[i].is_object()) {
      problems_->Add(file_, p, "expected an object, found " + TypeName((*f)[i]));
      continue;
    }
    out.emplace_back((*f)[i], file_, p, *problems_);
  }
  return out;
}

void ContentReader::OnlyKeys(std::initializer_list<const char*> known) const {
  // Iterating needs an object. Object has already swapped a wrong type for an empty one, so this
  // mostly matters for a file's top level.
  if (!node_->is_object()) return;
  for (const auto& [key, value] : node_->get_ref<const Json::object_t&>()) {
    const std::string_view k = key;
    // Comparing through string_view compares characters; two plain pointers would compare
    // addresses.
    if (std::none_of(known.begin(), known.end(), [k](const char* name) { return k == name; }))
      Problem(TextExcerpt(key), "unknown field");
  }
}

}  // namespace gobble
