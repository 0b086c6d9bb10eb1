#pragma once
// Player preferences: progress and switches stored by key. Each key holds one typed value;
// reading it as another type gives the caller's default, so a renamed or retyped setting
// never crashes the game and never leaks a wrong-typed value into it.
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace gobble {

using PrefValue = std::variant<int, float, std::string>;
// Sorted by key: enumeration order (and so the saved file and any hash over it) does not
// depend on the order the game happened to set things in.
using PrefsMap = std::map<std::string, PrefValue>;

const char* PrefTypeName(const PrefValue& value);  // "int", "float", "string"
// Same type and same bits (floats compare by bit pattern: -0 differs from 0, NaN equals itself).
bool SamePrefValue(const PrefValue& a, const PrefValue& b);

// Main thread only.
class PrefsStore {
 public:
  virtual ~PrefsStore() = default;
  virtual int GetInt(const std::string& key, int defaultValue = 0) const = 0;
  virtual void SetInt(const std::string& key, int value) = 0;
  virtual float GetFloat(const std::string& key, float defaultValue = 0.0f) const = 0;
  virtual void SetFloat(const std::string& key, float value) = 0;
  virtual std::string GetString(const std::string& key, const std::string& defaultValue = "") const = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  virtual bool HasKey(const std::string& key) const = 0;
  virtual void DeleteKey(const std::string& key) = 0;
  virtual void DeleteAll() = 0;
  // Changed since the last successful Save.
  virtual bool Dirty() const = 0;
  // Persists; false on failure (values stay in memory and Dirty stays set).
  virtual bool Save() = 0;
  // Every entry in key order.
  virtual void ForEach(const std::function<void(const std::string& key, const PrefValue& value)>& fn) const = 0;
  virtual PrefsMap Snapshot() const = 0;
};

// The in-memory table both stores share. Setting a value equal to the stored one (same type,
// same bits) is not a change, so it leaves Dirty alone. Keys and string values must be valid
// UTF-8 (the file is JSON); anything else is refused with a logged error and nothing changes.
class BasicPrefsStore : public PrefsStore {
 public:
  int GetInt(const std::string& key, int defaultValue = 0) const override;
  void SetInt(const std::string& key, int value) override;
  float GetFloat(const std::string& key, float defaultValue = 0.0f) const override;
  void SetFloat(const std::string& key, float value) override;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const override;
  void SetString(const std::string& key, const std::string& value) override;
  bool HasKey(const std::string& key) const override;
  void DeleteKey(const std::string& key) override;
  void DeleteAll() override;
  bool Dirty() const override { return dirty_; }
  void ForEach(const std::function<void(const std::string& key, const PrefValue& value)>& fn) const override;
  PrefsMap Snapshot() const override { return entries_; }

 protected:
  void Set(const std::string& key, PrefValue value);
  const PrefsMap& Entries() const { return entries_; }
  void ReplaceEntries(PrefsMap entries) { entries_ = std::move(entries); }
  void SetDirty(bool dirty) { dirty_ = dirty; }
  // After a value was set to something new, or deleted.
  virtual void Changed(const std::string& /*key*/) {}

 private:
  PrefsMap entries_;
  bool dirty_ = false;
};

// For tests and headless runs: nothing touches the disk; Save just clears Dirty.
class MemoryPrefsStore : public BasicPrefsStore {
 public:
  bool Save() override;
  // Lets a test drive the game's "save failed" path.
  void SetFailSaves(bool fail) { failSaves_ = fail; }
  int SaveCount() const { return saveCount_; }  // successful saves

 private:
  bool failSaves_ = false;
  int saveCount_ = 0;
};

// Strict UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool IsValidUtf8(const std::string& text);

}  // namespace gobble
