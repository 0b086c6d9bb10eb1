/*
 * Reads typed values out of one JSON node and records what is wrong with them. The typed reads
 * look a key up through Field, test its type and range, and either return the value or add a
 * problem and return the fallback. Readers for child objects and list elements share the parent's
 * problem list and extend its path, so one list gathers the faults of a whole section in reading
 * order.
 */
#include "platform/sdk/settings_reader.h"

#include <cmath>

#include "platform/json/json_text.h"

namespace gobble {

namespace {
const nlohmann::json& EmptyObject() {
  static const nlohmann::json empty = nlohmann::json::object();
  return empty;
}
}  // namespace

void SettingsReader::Problem(const std::string& key, const std::string& message) const {
  problems_->push_back({file_, PathOf(key), message});
}

void SettingsReader::ProblemHere(const std::string& message) const { problems_->push_back({file_, path_, message}); }

bool SettingsReader::Has(const std::string& key) const { return node_->is_object() && node_->contains(key); }

// Null means absent, and a node that is not an object counts as having no keys. The pointer refers
// into the document, so it is valid as long as that is neither changed nor destroyed.
const nlohmann::json* SettingsReader::Field(const std::string& key) const {
  if (!node_->is_object()) return nullptr;
  auto it = node_->find(key);
  return it == node_->end() ? nullptr : &*it;
}

bool SettingsReader::Bool(const std::string& key, bool fallback) const {
  const nlohmann::json* v = Field(key);
  if (!v) return fallback;
  if (!v->is_boolean()) {
    Problem(key, "expected true or false");
    return fallback;
  }
  return v->get<bool>();
}

int SettingsReader::Int(const std::string& key, int fallback, int min, int max) const {
  const nlohmann::json* v = Field(key);
  if (!v) return fallback;
  // A number written as 3.0 is stored as floating point and is rejected here, although its value
  // is whole.
  if (!v->is_number_integer()) {
    Problem(key, "expected a whole number");
    return fallback;
  }
  // Large unsigned values are capped at 2^62 before the cast. Otherwise 18446744073709551615 would
  // turn into -1 and could pass a range that admits -1; capped, it lies beyond every int limit and
  // is refused.
  long long n = v->is_number_unsigned() ? static_cast<long long>(std::min<unsigned long long>(v->get<unsigned long long>(), 1ULL << 62))
                                        : v->get<long long>();
  if (n < min || n > max) {
    Problem(key, "value " + std::to_string(n) + " outside " + std::to_string(min) + ".." + std::to_string(max));
    return fallback;
  }
  return static_cast<int>(n);
}

double SettingsReader::Number(const std::string& key, double fallback, double min, double max) const {
  const nlohmann::json* v = Field(key);
  if (!v) return fallback;
  if (!v->is_number()) {
    Problem(key, "expected a number");
    return fallback;
  }
  double d = v->get<double>();
  // The explicit finite test is needed because NaN compares false with both limits and would slip
  // through.
  if (!std::isfinite(d) || d < min || d > max) {
    Problem(key, "value outside " + std::to_string(min) + ".." + std::to_string(max));
    return fallback;
  }
  return d;
}

std::string SettingsReader::String(const std::string& key, const std::string& fallback) const {
  const nlohmann::json* v = Field(key);
  if (!v) return fallback;
  if (!v->is_string()) {
    Problem(key, "expected a string");
    return fallback;
  }
  return v->get<std::string>();
}

std::string SettingsReader::Choice(const std::string& key, const std::string& fallback, std::initializer_list<const char*> choices) const {
  const nlohmann::json* v = Field(key);
  if (!v) return fallback;
  std::string names;
  // Builds the list for the message, for example "off", "files" with the quotes included. The
  // fallback itself is not compared with the choices.
  for (const char* c : choices) names += (names.empty() ? "" : ", ") + std::string("\"") + c + "\"";
  if (v->is_string()) {
    std::string s = v->get<std::string>();
    for (const char* c : choices)
      if (s == c) return s;
  }
  Problem(key, "expected one of " + names);
  return fallback;
}

// An absent or wrong-typed child still gets its own path, and reads from it return their
// fallbacks, so callers can chain reads without testing for presence.
SettingsReader SettingsReader::Object(const std::string& key) const {
  const nlohmann::json* v = Field(key);
  if (!v) return SettingsReader(EmptyObject(), file_, PathOf(key), *problems_);
  if (!v->is_object()) {
    Problem(key, "expected an object");
    return SettingsReader(EmptyObject(), file_, PathOf(key), *problems_);
  }
  return SettingsReader(*v, file_, PathOf(key), *problems_);
}

std::vector<SettingsReader> SettingsReader::List(const std::string& key) const {
  std::vector<SettingsReader> out;
  const nlohmann::json* v = Field(key);
  if (!v) return out;
  if (!v->is_array()) {
    Problem(key, "expected a list");
    return out;
  }
  // Elements are not checked for type. One that is not an object gives fallbacks for its keys
  // without a problem, unless the caller inspects node(). Paths count from zero, so the third
  // element ends in [2].
  for (size_t i = 0; i < v->size(); ++i) out.emplace_back((*v)[i], file_, PathOf(key) + "[" + std::to_string(i) + "]", *problems_);
  return out;
}

void SettingsReader::OnlyKeys(std::initializer_list<const char*> known) const {
  // A node of the wrong type passes silently here; reporting that is left to whoever made the
  // reader.
  if (!node_->is_object()) return;
  for (auto it = node_->begin(); it != node_->end(); ++it) {
    bool ok = false;
    for (const char* k : known)
      if (it.key() == k) ok = true;
    if (!ok) Problem(TextExcerpt(it.key()), "unknown key");
  }
}

}  // namespace gobble
