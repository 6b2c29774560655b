#pragma once
// The saved key-value store: strings under string keys, kept in one SQLite file in the
// data folder. Every write outside a transaction is its own transaction and is on disk when
// the call returns, so a crash or power cut never leaves half a save behind.
//
// A read-change-write of a value is wrapped in a Transaction: it takes the file's write lock
// before its first read (BEGIN IMMEDIATE), so two running copies of the game on one data
// folder take turns instead of overwriting each other's changes.
//
// Bad files are not fatal, and a file is only given up on when it really is unreadable:
//  - a corrupt file (SQLite says corrupt or not a database, or the quick check fails) is moved
//    aside (never deleted); whatever rows can still be read from it are copied into the fresh
//    store that takes its place;
//  - any other failure (a full disk, an I/O error, no permission, a lock held too long) keeps
//    the file as it is: its contents are read into memory and the run goes on from there,
//    with one error line saying that nothing more is saved;
//  - a write that fails the same way later (the disk filled up while playing) does the same:
//    the store goes on in memory with everything it held and the failed change.
// Every failure is one log line; nothing throws.
#include <cstdint>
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

  // The file behind the store; empty when it lives in memory (also after falling back to
  // memory because the file could not be written).
  const std::filesystem::path& File() const;
  bool IsPersistent() const { return !File().empty(); }

  // Writes that reached the store: one per write outside a transaction, one per committed
  // transaction that wrote something.
  std::uint64_t CommittedWrites() const;

  // Groups everything done through the store until it ends into one transaction, holding the
  // write lock from the start. Nested transactions join the outermost one. Ending (or Commit)
  // commits; nothing is rolled back on purpose, a failure is logged and handled as above.
  class Transaction {
   public:
    explicit Transaction(KeyValueStore& store);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    // Commits now; false when the changes could only be kept in memory.
    bool Commit();

   private:
    KeyValueStore* store_;
  };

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

  // A transaction on the installed store (see KeyValueStore::Transaction).
  class Transaction {
   public:
    Transaction() : inner_(Store()) {}
    bool Commit() { return inner_.Commit(); }

   private:
    KeyValueStore::Transaction inner_;
  };
};

}  // namespace engine
