#include "engine/storage/key_value_store.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/log.h"
#include "engine/platform/web.h"
#include "engine/storage/paths.h"

namespace engine {

namespace {

constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)";

// Why an open failed, and whether the file itself is unreadable (corrupt, or not a store at
// all). Only such a file is moved aside; a full disk, an I/O error, a missing permission or a
// lock held by another running copy must never cost the player a healthy store.
struct OpenFailure {
  std::string reason;
  bool corrupt = false;
};

// The connection's message describes its latest call, so this has to run before another SQLite
// call replaces it. Without a connection the generic text for the code is used.
std::string Describe(sqlite3* db, int rc) {
  std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return text + " (code " + std::to_string(rc) + ")";
}

bool IsCorruptError(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// A prepared statement; finalised with its owner.
class Statement {
 public:
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { Finalize(); }

  int Prepare(sqlite3* db, const char* sql) {
    Finalize();
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
  }
  void Finalize() {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// Resets a statement and clears its bindings when a call is done with it.
class Use {
 public:
  explicit Use(const Statement& s) : stmt_(s.get()) {}
  // Both calls are needed: a SELECT that stopped at a row holds its read transaction until the
  // reset, and a reset alone leaves the old bindings in place.
  ~Use() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;
  // Indexes count from 1. The explicit size means the view needs no terminating zero, and
  // SQLITE_TRANSIENT makes SQLite take its own copy of the text.
  int Bind(int index, std::string_view text) {
    return sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  }
  int Step() { return sqlite3_step(stmt_); }
  std::string Column(int index) {
    // The text is fetched before its size, so that the size refers to the UTF-8 form. The result
    // is copied because SQLite's pointer dies with the next step or reset; SQL NULL becomes an
    // empty string.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
    int size = sqlite3_column_bytes(stmt_, index);
    return data ? std::string(data, static_cast<size_t>(size)) : std::string();
  }

 private:
  sqlite3_stmt* stmt_;
};

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// Looks at the link itself, so a dangling symlink still counts as an occupied name. A path whose
// status cannot be read counts as absent.
bool Exists(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(p, ec));
}

// Extends the last name instead of adding a path component: "store.db" with "-wal" gives
// "store.db-wal".
std::filesystem::path WithSuffix(const std::filesystem::path& p, std::string_view suffix) {
  std::filesystem::path out = p;
  out += std::string(suffix);
  return out;
}

// The connection; declared before the statements so that it is closed after them.
struct Connection {
  sqlite3* db = nullptr;
  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { sqlite3_close_v2(db); }
};

int Exec(sqlite3* db, const char* sql) {
  char* message = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
  sqlite3_free(message);
  return rc;
}

// Copies every page of `from` into `to` (both open connections).
int CopyDatabase(sqlite3* from, sqlite3* to) {
  sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
  if (!backup) return sqlite3_errcode(to);
  int rc = sqlite3_backup_step(backup, -1);
  int finish = sqlite3_backup_finish(backup);
  if (rc == SQLITE_DONE) rc = SQLITE_OK;
  return rc == SQLITE_OK ? finish : rc;
}

// A read-only connection to a store file that may not be writable at all (full disk, no
// permission, a file moved aside). Without a write-ahead log beside it the file alone holds
// everything and is read as it is, leaving no journal files behind; otherwise the ordinary
// way first, so that the log's changes are read too.
sqlite3* OpenImmutable(const std::filesystem::path& file);

sqlite3* OpenReadOnly(const std::filesystem::path& file) {
  std::error_code ec;
  const bool hasLog = std::filesystem::exists(WithSuffix(file, "-wal"), ec);
  if (!hasLog) return OpenImmutable(file);
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK)
    return db;
  sqlite3_close_v2(db);
  return OpenImmutable(file);
}

sqlite3* OpenImmutable(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  // A path holding URI syntax is escaped: only '%', '?' and '#' matter to the parser.
  std::string escaped = "file:";
  for (char c : file.string()) {
    if (c == '%' || c == '?' || c == '#') {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
      escaped += hex;
    } else {
      escaped += c;
    }
  }
  const std::string uri = escaped + "?immutable=1";
  if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK &&
      sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK)
    return db;
  sqlite3_close_v2(db);
  return nullptr;
}

}  // namespace

struct KeyValueStore::Impl {
  std::filesystem::path file;  // empty while the store lives in memory
  std::string name;            // for log lines: the file, also after falling back to memory
  Connection connection;
  sqlite3*& db = connection.db;
  // Each operation has one statement, shared by all its calls, so two Use objects must not hold
  // the same one at once.
  Statement has, get, set, del, delAll, keys;

  // Transactions.
  int depth = 0;
  bool transactionOpen = false;  // BEGIN IMMEDIATE succeeded
  bool transactionWrote = false;
  // The changes of the open transaction, so that they survive falling back to memory.
  struct Change {
    enum class Kind { Set, Delete, DeleteAll } kind;
    std::string key, value;
  };
  std::vector<Change> journal;
  std::uint64_t committedWrites = 0;

  void LogFailure(std::string_view what, int rc) const {
    Log::Error("Key-value store " + (name.empty() ? std::string("(in memory)") : name) + ": " + std::string(what) +
               " failed: " + Describe(db, rc));
  }

  // Runs a pragma and answers its first column of the first row.
  std::optional<std::string> Pragma(const char* sql, int& rc) {
    // Declared before the Use, so that the reset runs before the statement is finalised.
    Statement s;
    rc = s.Prepare(db, sql);
    if (rc != SQLITE_OK) return std::nullopt;
    Use use(s);
    rc = use.Step();
    if (rc == SQLITE_ROW) {
      rc = SQLITE_OK;
      return use.Column(0);
    }
    if (rc == SQLITE_DONE) {
      rc = SQLITE_OK;
      return std::string();
    }
    return std::nullopt;
  }

  // Creates the table if needed and prepares every statement.
  int Prepare() {
    int rc = Exec(db, kSchema);
    if (rc != SQLITE_OK) return rc;
    // A table named prefs with other columns (some other program's file) fails here.
    struct {
      Statement* s;
      const char* sql;
    } statements[] = {
        {&has, "SELECT 1 FROM prefs WHERE key = ?1"},
        {&get, "SELECT value FROM prefs WHERE key = ?1"},
        {&set, "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
        {&del, "DELETE FROM prefs WHERE key = ?1"},
        {&delAll, "DELETE FROM prefs"},
        {&keys, "SELECT key FROM prefs ORDER BY key"},
    };
    for (auto& st : statements) {
      rc = st.s->Prepare(db, st.sql);
      if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
  }

  void FinalizeAll() {
    for (Statement* s : {&has, &get, &set, &del, &delAll, &keys}) s->Finalize();
  }

  // Opens `path` (":memory:" for none), checks it and prepares everything.
  static std::unique_ptr<Impl> TryOpen(const std::filesystem::path& path, OpenFailure& failure) {
    auto impl = std::make_unique<Impl>();
    bool memory = path.empty();
    impl->file = path;
    impl->name = path.string();
    std::string name = memory ? std::string(":memory:") : path.string();
    int rc = sqlite3_open_v2(name.c_str(), &impl->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int code) {
      failure.reason = Describe(impl->db, code);
      failure.corrupt = IsCorruptError(code);
      return nullptr;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(impl->db, 1);
    sqlite3_busy_timeout(impl->db, 2000);

    if (!memory) {
      auto mode = impl->Pragma("PRAGMA journal_mode=WAL", rc);
      if (!mode) return fail(rc);
      if (*mode != "wal") Log::Warning("Key-value store " + name + ": journal mode is " + *mode + ", not wal");
      if (!impl->Pragma("PRAGMA synchronous=FULL", rc)) return fail(rc);
      auto check = impl->Pragma("PRAGMA quick_check", rc);
      if (!check) return fail(rc);
      if (*check != "ok") {
        failure.reason = "integrity check: " + *check;
        failure.corrupt = true;
        return nullptr;
      }
    }
    rc = impl->Prepare();
    if (rc != SQLITE_OK) return fail(rc);
    return impl;
  }

  // An in-memory store holding what the file `source` holds (read-only; nothing if it cannot
  // be read at all).
  static std::unique_ptr<Impl> MemoryCopyOf(const std::filesystem::path& source, bool& copied) {
    OpenFailure failure;
    auto impl = TryOpen({}, failure);
    if (!impl) return nullptr;
    impl->name = source.string();
    copied = false;
    if (sqlite3* from = OpenReadOnly(source)) {
      impl->FinalizeAll();
      copied = CopyDatabase(from, impl->db) == SQLITE_OK;
      sqlite3_close_v2(from);
      if (impl->Prepare() != SQLITE_OK) return nullptr;
    }
    return impl;
  }

  // The file cannot take writes: go on in memory with everything the store held, plus the
  // changes of the open transaction. One error line.
  void FallBackToMemory(std::string_view what, int rc) {
    const std::string reason = Describe(db, rc);
    if (transactionOpen) Exec(db, "ROLLBACK");
    transactionOpen = false;
    sqlite3* memory = nullptr;
    if (sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
      sqlite3_close_v2(memory);
      LogFailure(what, rc);
      return;
    }
    FinalizeAll();
    const bool copied = CopyDatabase(db, memory) == SQLITE_OK;
    sqlite3_close_v2(db);
    db = memory;
    sqlite3_extended_result_codes(db, 1);
    file.clear();
    if (Prepare() != SQLITE_OK) {
      LogFailure("setting up the in-memory store", sqlite3_errcode(db));
      return;
    }
    std::vector<Change> pending = std::move(journal);
    journal.clear();
    for (const Change& c : pending) Apply(c);
    Log::Error("Key-value store " + name + ": " + std::string(what) + " failed (" + reason +
               "); the file is kept as it is" + (copied ? " and" : ", but could not be read back, and") +
               " this run goes on from memory: nothing more will be saved until the game is restarted");
  }

  // Runs one change on the connection; answers the SQLite code.
  int Run(const Change& c) {
    if (c.kind == Change::Kind::DeleteAll) {
      Use use(delAll);
      return use.Step();
    }
    Use use(c.kind == Change::Kind::Set ? set : del);
    use.Bind(1, c.key);
    if (c.kind == Change::Kind::Set) use.Bind(2, c.value);
    return use.Step();
  }

  void Apply(const Change& c) {
    int rc = Run(c);
    if (rc != SQLITE_DONE) LogFailure("writing a key", rc);
  }

  // A write has reached the store file; the browser copies the file to lasting storage.
  void Committed() {
    ++committedWrites;
    if (!file.empty()) web::DataChanged();
  }

  void Write(Change c, std::string_view what) {
    int rc = Run(c);
    if (rc == SQLITE_DONE) {
      if (transactionOpen) {
        transactionWrote = true;
        journal.push_back(std::move(c));
      } else {
        Committed();
      }
      return;
    }
    if (file.empty()) {
      LogFailure(what, rc);
      return;
    }
    FallBackToMemory(what, rc);
    Apply(c);
  }

  void Begin() {
    if (depth++ > 0) return;
    transactionWrote = false;
    journal.clear();
    int rc = Exec(db, "BEGIN IMMEDIATE");
    transactionOpen = rc == SQLITE_OK;
    if (!transactionOpen) LogFailure("starting a transaction", rc);
  }

  bool End() {
    if (depth == 0 || --depth > 0) return true;
    if (!transactionOpen) return !file.empty();
    int rc = Exec(db, "COMMIT");
    if (rc == SQLITE_OK) {
      transactionOpen = false;
      if (transactionWrote) Committed();
      journal.clear();
      return true;
    }
    if (file.empty()) {
      LogFailure("committing", rc);
      Exec(db, "ROLLBACK");
      transactionOpen = false;
      return false;
    }
    FallBackToMemory("saving", rc);
    return false;
  }

  // Copies every row that can still be read from the store file `from` into this store.
  // Answers the number of rows copied.
  int Salvage(const std::filesystem::path& from) {
    sqlite3* old = OpenReadOnly(from);
    if (!old) return 0;
    std::vector<Change> rows;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(old, "SELECT key, value FROM prefs", -1, &stmt, nullptr) == SQLITE_OK) {
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        auto text = [&](int i) {
          const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
          return data ? std::string(data, static_cast<size_t>(sqlite3_column_bytes(stmt, i))) : std::string();
        };
        if (sqlite3_column_type(stmt, 0) == SQLITE_NULL) continue;
        rows.push_back({Change::Kind::Set, text(0), text(1)});
      }
    }
    sqlite3_finalize(stmt);
    sqlite3_close_v2(old);
    Begin();
    for (const Change& c : rows) Write(c, "recovering a key");
    End();
    return static_cast<int>(rows.size());
  }
};

KeyValueStore::KeyValueStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
KeyValueStore::~KeyValueStore() = default;

std::unique_ptr<KeyValueStore> KeyValueStore::InMemory() {
  OpenFailure failure;
  auto impl = Impl::TryOpen({}, failure);
  if (!impl) {
    // Only an out-of-memory condition gets here; nothing sensible is left to do.
    Log::Error("Key-value store: could not create an in-memory store: " + failure.reason);
    std::abort();
  }
  return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(impl)));
}

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::filesystem::path& file) {
  if (file.empty()) return InMemory();
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);

  OpenFailure failure;
  if (auto impl = Impl::TryOpen(file, failure)) {
    return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(impl)));
  }

  if (!Exists(file)) {
    Log::Error("Key-value store " + file.string() + " could not be created (" + failure.reason +
               "); using an in-memory store for this run, nothing will be saved");
    return InMemory();
  }
  if (!failure.corrupt) {
    // A healthy file that cannot be written now (full disk, I/O error, permissions, another
    // copy holding the lock): kept untouched, read into memory.
    bool copied = false;
    auto impl = Impl::MemoryCopyOf(file, copied);
    if (!impl) return InMemory();
    Log::Error("Key-value store " + file.string() + " could not be opened for writing (" + failure.reason +
               "); the file is kept as it is" + (copied ? " and" : ", but could not be read, and") +
               " this run goes on from memory: nothing will be saved until the game is restarted");
    return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(impl)));
  }

  // Move the bad file (and its journal files) aside under a name no earlier file holds.
  std::filesystem::path aside = WithSuffix(file, ".corrupt-" + Timestamp());
  for (int n = 2; Exists(aside) || Exists(WithSuffix(aside, "-wal")); ++n) {
    aside = WithSuffix(file, ".corrupt-" + Timestamp() + "-" + std::to_string(n));
  }
  std::filesystem::rename(file, aside, ec);
  if (ec) {
    Log::Error("Key-value store " + file.string() + " could not be opened (" + failure.reason + ") nor moved to " +
               aside.string() + " (" + ec.message() +
               "); using an in-memory store for this run, nothing will be saved");
    bool copied = false;
    if (auto impl = Impl::MemoryCopyOf(file, copied))
      return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(impl)));
    return InMemory();
  }
  for (const char* journal : {"-wal", "-shm"}) {
    std::filesystem::path from = WithSuffix(file, journal);
    if (Exists(from)) std::filesystem::rename(from, WithSuffix(aside, journal), ec);
  }
  Log::Error("Key-value store " + file.string() + " could not be opened (" + failure.reason + "); moved it to " +
             aside.string() + " and started a fresh store");

  if (auto impl = Impl::TryOpen(file, failure)) {
    // Whatever can still be read from the bad file comes back before anything starts fresh.
    if (int recovered = impl->Salvage(aside); recovered > 0)
      Log::Warning("Key-value store " + file.string() + ": read back " + std::to_string(recovered) + " keys from " +
                   aside.string());
    return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(impl)));
  }
  Log::Error("Key-value store " + file.string() + " could not be created (" + failure.reason +
             "); using an in-memory store for this run, nothing will be saved");
  return InMemory();
}

const std::filesystem::path& KeyValueStore::File() const { return impl_->file; }

std::uint64_t KeyValueStore::CommittedWrites() const { return impl_->committedWrites; }

KeyValueStore::Transaction::Transaction(KeyValueStore& store) : store_(&store) { store_->impl_->Begin(); }

KeyValueStore::Transaction::~Transaction() {
  if (store_) store_->impl_->End();
}

bool KeyValueStore::Transaction::Commit() {
  if (!store_) return true;
  KeyValueStore* store = store_;
  store_ = nullptr;
  return store->impl_->End();
}

bool KeyValueStore::HasKey(std::string_view key) const {
  Use use(impl_->has);
  use.Bind(1, key);
  int rc = use.Step();
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) impl_->LogFailure("reading a key", rc);
  return false;
}

// A stored empty string is returned as it is. The default stands in for a missing key and also for
// a failed read, which is logged.
std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
  Use use(impl_->get);
  use.Bind(1, key);
  int rc = use.Step();
  if (rc == SQLITE_ROW) return use.Column(0);
  if (rc != SQLITE_DONE) impl_->LogFailure("reading a key", rc);
  return std::string(defaultValue);
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
  impl_->Write({Impl::Change::Kind::Set, std::string(key), std::string(value)}, "writing a key");
}

void KeyValueStore::DeleteKey(std::string_view key) {
  impl_->Write({Impl::Change::Kind::Delete, std::string(key), {}}, "deleting a key");
}

void KeyValueStore::DeleteAll() { impl_->Write({Impl::Change::Kind::DeleteAll, {}, {}}, "deleting all keys"); }

std::vector<std::string> KeyValueStore::Keys() const {
  std::vector<std::string> out;
  Use use(impl_->keys);
  int rc;
  while ((rc = use.Step()) == SQLITE_ROW) out.push_back(use.Column(0));
  // A failure partway is logged, and the keys read so far are still returned.
  if (rc != SQLITE_DONE) impl_->LogFailure("listing keys", rc);
  return out;
}

// ---------------------------------------------------------------------------------------------
// Prefs

namespace {
KeyValueStore* g_store = nullptr;
std::unique_ptr<KeyValueStore> g_owned;     // opened by OpenDefault
std::unique_ptr<KeyValueStore> g_fallback;  // lazily made when nothing is set
}  // namespace

void Prefs::SetStore(KeyValueStore* store) {
  g_store = store;
  // Installing the store that Prefs already owns must not destroy it, hence the comparison. In
  // other cases the owned store is closed, and references taken from Store() to it become invalid.
  if (g_owned && g_owned.get() != store) g_owned.reset();
  if (!store) g_fallback.reset();  // back to a fresh, empty in-memory store
}

KeyValueStore& Prefs::Store() {
  if (g_store) return *g_store;
  if (!g_fallback) g_fallback = KeyValueStore::InMemory();
  return *g_fallback;
}

void Prefs::OpenDefault() {
  auto store = KeyValueStore::Open(Paths::DataDir() / "store.db");
  // The new store is installed before the assignment below destroys the previous owned one, so
  // g_store does not point at a closed store. Values written to the fallback are not carried over.
  g_store = store.get();
  g_owned = std::move(store);
}

}  // namespace engine
