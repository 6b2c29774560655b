#include "engine/storage/key_value_store.h"

#include <sqlite3.h>

#include <ctime>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/log.h"
#include "engine/platform/web.h"
#include "engine/storage/paths.h"

namespace engine {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)";

// Why an open failed, and whether the file itself is to blame (as opposed to the file
// being locked by another running copy of the game, which must not cost it its save).
struct OpenFailure {
  std::string reason;
  bool fileAtFault = true;
};

std::string Describe(sqlite3* db, int rc) {
  std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return text + " (code " + std::to_string(rc) + ")";
}

bool IsLockError(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// A prepared statement; finalised with its owner.
class Statement {
 public:
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(stmt_); }

  int Prepare(sqlite3* db, const char* sql) { return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr); }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// Resets a statement and clears its bindings when a call is done with it.
class Use {
 public:
  explicit Use(const Statement& s) : stmt_(s.get()) {}
  ~Use() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;
  int Bind(int index, std::string_view text) {
    return sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  }
  int Step() { return sqlite3_step(stmt_); }
  std::string Column(int index) {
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

bool Exists(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(p, ec));
}

std::filesystem::path WithSuffix(const std::filesystem::path& p, std::string_view suffix) {
  std::filesystem::path out = p;
  out += std::string(suffix);
  return out;
}

}  // namespace

namespace {
// The connection; declared before the statements so that it is closed after them.
struct Connection {
  sqlite3* db = nullptr;
  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { sqlite3_close_v2(db); }
};
}  // namespace

struct KeyValueStore::Impl {
  std::filesystem::path file;
  Connection connection;
  sqlite3*& db = connection.db;
  Statement has, get, set, del, delAll, keys;

  void LogFailure(std::string_view what, int rc) const {
    Log::Error("Key-value store " + (file.empty() ? std::string("(in memory)") : file.string()) + ": " +
               std::string(what) + " failed: " + Describe(db, rc));
  }

  // Runs a pragma and answers its first column of the first row.
  std::optional<std::string> Pragma(const char* sql, int& rc) {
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

  // Opens `path` (":memory:" for none), checks it and prepares everything.
  static std::unique_ptr<Impl> TryOpen(const std::filesystem::path& path, OpenFailure& failure) {
    auto impl = std::make_unique<Impl>();
    bool memory = path.empty();
    impl->file = path;
    std::string name = memory ? std::string(":memory:") : path.string();
    int rc = sqlite3_open_v2(name.c_str(), &impl->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int code) {
      failure.reason = Describe(impl->db, code);
      failure.fileAtFault = !IsLockError(code);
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
        failure.fileAtFault = true;
        return nullptr;
      }
    }
    char* message = nullptr;
    rc = sqlite3_exec(impl->db, kSchema, nullptr, nullptr, &message);
    sqlite3_free(message);
    if (rc != SQLITE_OK) return fail(rc);

    // A table named prefs with other columns (some other program's file) fails here.
    struct {
      Statement* s;
      const char* sql;
    } statements[] = {
        {&impl->has, "SELECT 1 FROM prefs WHERE key = ?1"},
        {&impl->get, "SELECT value FROM prefs WHERE key = ?1"},
        {&impl->set,
         "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
        {&impl->del, "DELETE FROM prefs WHERE key = ?1"},
        {&impl->delAll, "DELETE FROM prefs"},
        {&impl->keys, "SELECT key FROM prefs ORDER BY key"},
    };
    for (auto& st : statements) {
      rc = st.s->Prepare(impl->db, st.sql);
      if (rc != SQLITE_OK) return fail(rc);
    }
    return impl;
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

  if (!failure.fileAtFault) {
    Log::Error("Key-value store " + file.string() + " is in use (" + failure.reason +
               "); using an in-memory store for this run, nothing will be saved");
    return InMemory();
  }
  if (!Exists(file)) {
    Log::Error("Key-value store " + file.string() + " could not be created (" + failure.reason +
               "); using an in-memory store for this run, nothing will be saved");
    return InMemory();
  }

  // Move the bad file (and its journal files) aside under a name no earlier file holds.
  std::filesystem::path aside = WithSuffix(file, ".corrupt-" + Timestamp());
  for (int n = 2; Exists(aside) || Exists(WithSuffix(aside, "-wal")); ++n) {
    aside = WithSuffix(file, ".corrupt-" + Timestamp() + "-" + std::to_string(n));
  }
  std::filesystem::rename(file, aside, ec);
  if (ec) {
    Log::Error("Key-value store " + file.string() + " could not be opened (" + failure.reason +
               ") nor moved to " + aside.string() + " (" + ec.message() +
               "); using an in-memory store for this run, nothing will be saved");
    return InMemory();
  }
  for (const char* journal : {"-wal", "-shm"}) {
    std::filesystem::path from = WithSuffix(file, journal);
    if (Exists(from)) std::filesystem::rename(from, WithSuffix(aside, journal), ec);
  }
  Log::Error("Key-value store " + file.string() + " could not be opened (" + failure.reason + "); moved it to " +
             aside.string() + " and started a fresh store");

  if (auto impl = Impl::TryOpen(file, failure)) {
    return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(impl)));
  }
  Log::Error("Key-value store " + file.string() + " could not be created (" + failure.reason +
             "); using an in-memory store for this run, nothing will be saved");
  return InMemory();
}

const std::filesystem::path& KeyValueStore::File() const { return impl_->file; }

bool KeyValueStore::HasKey(std::string_view key) const {
  Use use(impl_->has);
  use.Bind(1, key);
  int rc = use.Step();
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) impl_->LogFailure("reading a key", rc);
  return false;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
  Use use(impl_->get);
  use.Bind(1, key);
  int rc = use.Step();
  if (rc == SQLITE_ROW) return use.Column(0);
  if (rc != SQLITE_DONE) impl_->LogFailure("reading a key", rc);
  return std::string(defaultValue);
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
  Use use(impl_->set);
  use.Bind(1, key);
  use.Bind(2, value);
  int rc = use.Step();
  if (rc != SQLITE_DONE) impl_->LogFailure("writing a key", rc);
  if (IsPersistent()) web::DataChanged();  // the browser copies it to lasting storage
}

void KeyValueStore::DeleteKey(std::string_view key) {
  Use use(impl_->del);
  use.Bind(1, key);
  int rc = use.Step();
  if (rc != SQLITE_DONE) impl_->LogFailure("deleting a key", rc);
  if (IsPersistent()) web::DataChanged();  // the browser copies it to lasting storage
}

void KeyValueStore::DeleteAll() {
  Use use(impl_->delAll);
  int rc = use.Step();
  if (rc != SQLITE_DONE) impl_->LogFailure("deleting all keys", rc);
  if (IsPersistent()) web::DataChanged();  // the browser copies it to lasting storage
}

std::vector<std::string> KeyValueStore::Keys() const {
  std::vector<std::string> out;
  Use use(impl_->keys);
  int rc;
  while ((rc = use.Step()) == SQLITE_ROW) out.push_back(use.Column(0));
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
  g_store = store.get();
  g_owned = std::move(store);
}

}  // namespace engine
