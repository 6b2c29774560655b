#pragma once
// The saved key-value store: strings under string keys, kept in one SQLite file in the
// data folder. Every write is its own transaction and is on disk when the call returns,
// so a crash or power cut never leaves half a save behind.
//
// Bad files are not fatal: a store file that cannot be opened or is corrupt is moved aside
// (never deleted) and a fresh store takes its place; if even that fails, the store lives in
// memory for the run. Every failure is one log line; nothing throws.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class KeyValueStore {
 public:
  // Opens (or creates) the store file, creating its folder. Never returns null.
  static std::unique_ptr<KeyValueStore> Open(const std::filesystem::path& file);
  // A store that lives only as long as the object (tests, fallbacks).
  static std::unique_ptr<KeyValueStore> InMemory();

  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  bool HasKey(std::string_view key) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // All keys, in byte order.
  std::vector<std::string> Keys() const;

  // The file behind the store; empty when it lives in memory.
  const std::filesystem::path& File() const;
  bool IsPersistent() const { return !File().empty(); }

 private:
  struct Impl;
  explicit KeyValueStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// The store the game talks to, in the manner of a player-preferences API.
// Until a store is set (or OpenDefault is called) it uses a lazily made in-memory store.
class Prefs {
 public:
  // Non-owning; nullptr goes back to the in-memory store. Drops a store OpenDefault opened.
  static void SetStore(KeyValueStore* store);
  static KeyValueStore& Store();
  // Opens Paths::DataDir()/"store.db" and installs it; Prefs owns it.
  static void OpenDefault();

  static bool HasKey(std::string_view key) { return Store().HasKey(key); }
  static std::string GetString(std::string_view key, std::string_view defaultValue = "") {
    return Store().GetString(key, defaultValue);
  }
  static void SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
  static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
  static void DeleteAll() { Store().DeleteAll(); }
};

}  // namespace engine
