#include "scenes/content_reader.h"

#include <fstream>
#include <sstream>

#include "platform/json/json_text.h"

namespace gobble {
namespace {
const Json& EmptyObject() {
  static const Json empty = Json::object();
  return empty;
}
std::string TypeName(const Json& j) { return j.type_name(); }
}  // namespace

std::string ContentProblems::Text() const {
  std::string out;
  for (auto& p : list_) out += p.Text() + "\n";
  return out;
}

std::optional<Json> ReadJsonFile(const std::filesystem::path& file, const std::string& shownName, ContentProblems& problems) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    problems.Add(shownName, "$", "cannot open file");
    return std::nullopt;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  JsonTextResult parsed = ParseJsonText(ss.str());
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

bool ContentReader::Has(const std::string& key) const { return node_->is_object() && node_->contains(key); }

const Json* ContentReader::Field(const std::string& key, bool required) const {
  if (!node_->is_object() || !node_->contains(key)) {
    if (required) Problem(key, "missing field");
    return nullptr;
  }
  return &(*node_)[key];
}

float ContentReader::Float(const std::string& key, float fallback, float min, float max, bool required) const {
  const Json* f = Field(key, required);
  if (!f) return fallback;
  if (!f->is_number()) {
    Problem(key, "expected a number, found " + TypeName(*f));
    return fallback;
  }
  float v = f->get<float>();
  if (v < min || v > max) {
    std::ostringstream os;
    os << "value " << v << " out of range [" << min << ", " << max << "]";
    Problem(key, os.str());
    return fallback;
  }
  return v;
}

int ContentReader::Int(const std::string& key, int fallback, int min, int max, bool required) const {
  const Json* f = Field(key, required);
  if (!f) return fallback;
  if (!f->is_number_integer()) {
    Problem(key, "expected an integer, found " + TypeName(*f));
    return fallback;
  }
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

Vec3 ContentReader::Vector3(const std::string& key, Vec3 fallback, bool required) const {
  const Json* f = Field(key, required);
  if (!f) return fallback;
  if (!f->is_array() || f->size() != 3 || !(*f)[0].is_number() || !(*f)[1].is_number() || !(*f)[2].is_number()) {
    Problem(key, "expected [x, y, z] numbers");
    return fallback;
  }
  return {(*f)[0].get<float>(), (*f)[1].get<float>(), (*f)[2].get<float>()};
}

std::vector<Vec3> ContentReader::Points(const std::string& key, bool required) const {
  std::vector<Vec3> out;
  const Json* f = Field(key, required);
  if (!f) return out;
  if (!f->is_array() || f->size() < 2) {
    Problem(key, "expected an array of at least two [x, y, z] points");
    return out;
  }
  for (size_t i = 0; i < f->size(); ++i) {
    const Json& k = (*f)[i];
    if (!k.is_array() || k.size() != 3 || !k[0].is_number() || !k[1].is_number() || !k[2].is_number()) {
      problems_->Add(file_, PathOf(key) + "[" + std::to_string(i) + "]", "expected [x, y, z] numbers");
      continue;
    }
    out.push_back({k[0].get<float>(), k[1].get<float>(), k[2].get<float>()});
  }
  return out;
}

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

std::vector<ContentReader> ContentReader::Objects(const std::string& key, bool required) const {
  std::vector<ContentReader> out;
  const Json* f = Field(key, required);
  if (!f) return out;
  if (!f->is_array()) {
    Problem(key, "expected an array, found " + TypeName(*f));
    return out;
  }
  for (size_t i = 0; i < f->size(); ++i) {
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
  if (!node_->is_object()) return;
  for (auto it = node_->begin(); it != node_->end(); ++it) {
    bool ok = false;
    for (const char* k : known) ok |= it.key() == k;
    if (!ok) Problem(it.key(), "unknown field");
  }
}

}  // namespace gobble
