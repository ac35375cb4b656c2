#include "engine/prefs.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>
#include <variant>

#include "engine/log.h"

namespace ht {
namespace {

namespace fs = std::filesystem;

// The numbers in the `kind` column; the variant below uses the same order.
enum class Kind : int { Int = 1, Float = 2, String = 3 };
using Value = std::variant<int32_t, float, std::string>;

constexpr int kSchemaVersion = 1;
constexpr const char* kUpsertSql =
    "INSERT OR REPLACE INTO prefs(key, kind, ivalue, fvalue, svalue) VALUES(?1, ?2, ?3, ?4, ?5)";
constexpr const char* kDeleteSql = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAllSql = "DELETE FROM prefs";

Kind KindOf(const Value& v) {
  return static_cast<Kind>(static_cast<int>(v.index()) + 1);
}

const char* KindName(Kind k) {
  switch (k) {
    case Kind::Int:
      return "int";
    case Kind::Float:
      return "float";
    case Kind::String:
      return "string";
  }
  return "?";
}

std::string Quoted(std::string_view s) {
  std::string out = "'";
  out += s;
  out += "'";
  return out;
}

std::string FloatText(float f) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  return std::string(buf, r.ptr);
}

// SQLite's check reports are many lines long; a log line stays one line.
std::string OneLine(std::string text) {
  constexpr size_t kMax = 160;
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }
  if (text.size() > kMax) text = text.substr(0, kMax) + "...";
  return text;
}

// Why a store could not be used: either the file is not ours (moved aside and
// replaced) or the location cannot hold a store at all (left alone).
enum class Failure { None, NotOurs, Unusable };

struct OpenResult {
  Failure failure = Failure::None;
  std::string reason;
};

class Statement {
 public:
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { Reset(); }
  sqlite3_stmt*& Slot() { return stmt_; }
  sqlite3_stmt* get() const { return stmt_; }
  void Reset() {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// sqlite3_bind_text treats a null pointer as SQL NULL; an empty view may carry one.
const char* TextPtr(std::string_view s) {
  return s.data() ? s.data() : "";
}

struct Store {
  sqlite3* db = nullptr;
  Statement upsert;
  Statement erase;
  Statement eraseAll;
  std::string path;
  std::map<std::string, Value, std::less<>> cache;
  // A store that can be read but not written (a read-only file or folder): its values
  // are read, and changes live in memory for the session with one warning.
  bool readOnly = false;
  bool warnedReadOnly = false;

  ~Store() { CloseDb(); }

  bool Writable() const { return db && !readOnly; }

  // False (after the one warning) when a change cannot reach the file.
  bool CanWrite() {
    if (Writable()) return true;
    if (readOnly && !warnedReadOnly) {
      warnedReadOnly = true;
      Log::Warning("PlayerPrefs: " + Quoted(path) +
                   " is read-only; changes are kept in memory for this session");
    }
    return false;
  }

  void CloseDb() {
    upsert.Reset();
    erase.Reset();
    eraseAll.Reset();
    if (db) sqlite3_close_v2(db);
    db = nullptr;
    path.clear();
    readOnly = warnedReadOnly = false;
  }

  std::string DbError() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

  // Runs one statement that returns no rows we need.
  int Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

  // The first column of the first row of `sql` as text; nullopt with rc set on error.
  std::optional<std::string> QueryText(const char* sql, int& rc) {
    Statement st;
    rc = sqlite3_prepare_v2(db, sql, -1, &st.Slot(), nullptr);
    if (rc != SQLITE_OK) return std::nullopt;
    rc = sqlite3_step(st.get());
    if (rc == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(st.get(), 0);
      rc = SQLITE_OK;
      return std::string(t ? reinterpret_cast<const char*>(t) : "");
    }
    if (rc == SQLITE_DONE) {
      rc = SQLITE_OK;
      return std::string();
    }
    return std::nullopt;
  }

  // Classifies an SQLite failure: damage to the file makes it not ours, anything else
  // (locked, read-only, I/O, no space) says nothing about the file and leaves it alone.
  OpenResult Fail(int rc, std::string_view what) {
    int primary = rc & 0xff;
    Failure f = (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) ? Failure::NotOurs
                                                                        : Failure::Unusable;
    std::string reason = std::string(what) + ": " + DbError();
    if (primary == SQLITE_BUSY) reason += ", another process has the store open";
    return {f, reason};
  }

  // Checks that the prefs table has exactly the columns we create.
  OpenResult CheckSchema() {
    struct Column {
      const char* name;
      const char* type;
      int notNull;
      int pk;
    };
    static constexpr Column kColumns[] = {{"key", "TEXT", 0, 1},
                                          {"kind", "INTEGER", 1, 0},
                                          {"ivalue", "INTEGER", 0, 0},
                                          {"fvalue", "REAL", 0, 0},
                                          {"svalue", "TEXT", 0, 0}};
    Statement st;
    int rc = sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &st.Slot(), nullptr);
    if (rc != SQLITE_OK) return Fail(rc, "reading the schema");
    size_t n = 0;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
      auto text = [&](int col) {
        const unsigned char* t = sqlite3_column_text(st.get(), col);
        return std::string(t ? reinterpret_cast<const char*>(t) : "");
      };
      if (n >= std::size(kColumns)) return {Failure::NotOurs, "table prefs has extra columns"};
      const Column& want = kColumns[n++];
      if (text(1) != want.name || text(2) != want.type ||
          sqlite3_column_int(st.get(), 3) != want.notNull ||
          sqlite3_column_int(st.get(), 5) != want.pk) {
        return {Failure::NotOurs, "table prefs has an unexpected column " + Quoted(text(1))};
      }
    }
    if (rc != SQLITE_DONE) return Fail(rc, "reading the schema");
    if (n == 0) return {Failure::NotOurs, "no prefs table"};
    if (n != std::size(kColumns)) return {Failure::NotOurs, "table prefs lacks columns"};
    return {};
  }

  OpenResult CreateSchema() {
    int rc = Exec(
        "BEGIN IMMEDIATE;"
        "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, ivalue INTEGER,"
        " fvalue REAL, svalue TEXT);"
        "PRAGMA user_version = 1;"
        "COMMIT;");
    if (rc != SQLITE_OK) {
      OpenResult r = Fail(rc, "creating the store");
      Exec("ROLLBACK");
      return r;
    }
    return {};
  }

  // Reads every row into the cache. Rows that do not fit their kind are reported and
  // left out rather than guessed at.
  OpenResult Load() {
    Statement st;
    int rc = sqlite3_prepare_v2(db, "SELECT key, kind, ivalue, fvalue, svalue FROM prefs", -1,
                                &st.Slot(), nullptr);
    if (rc != SQLITE_OK) return Fail(rc, "reading values");
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
      sqlite3_stmt* s = st.get();
      const char* k = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      std::string key = k ? std::string(k, static_cast<size_t>(sqlite3_column_bytes(s, 0))) : "";
      int kind = sqlite3_column_int(s, 1);
      std::optional<Value> value;
      if (kind == static_cast<int>(Kind::Int) && sqlite3_column_type(s, 2) == SQLITE_INTEGER) {
        sqlite3_int64 i = sqlite3_column_int64(s, 2);
        if (i >= INT32_MIN && i <= INT32_MAX) value = static_cast<int32_t>(i);
      } else if (kind == static_cast<int>(Kind::Float) &&
                 sqlite3_column_type(s, 3) == SQLITE_FLOAT) {
        value = static_cast<float>(sqlite3_column_double(s, 3));
      } else if (kind == static_cast<int>(Kind::String) &&
                 sqlite3_column_type(s, 4) == SQLITE_TEXT) {
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 4));
        value = std::string(t, static_cast<size_t>(sqlite3_column_bytes(s, 4)));
      }
      if (value) {
        cache.insert_or_assign(std::move(key), std::move(*value));
      } else {
        Log::Error("PlayerPrefs: " + Quoted(path) + ": key " + Quoted(key) + " has kind " +
                   std::to_string(kind) + " without a matching value; ignored");
      }
    }
    if (rc != SQLITE_DONE) return Fail(rc, "reading values");
    return {};
  }

  // Opens `file` as our store, creating it if it is new. On failure the db is closed
  // and the cache left empty.
  OpenResult TryOpen(const std::string& file) {
    OpenResult r = TryOpenInner(file);
    if (r.failure != Failure::None) {
      CloseDb();
      cache.clear();
    }
    return r;
  }

  OpenResult TryOpenInner(const std::string& file) {
    path = file;
    int rc =
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return Fail(rc, "opening");
    sqlite3_extended_result_codes(db, 1);
    // The cache is only right while nobody else writes the file, so the store holds
    // it locked for as long as it is open; a second game instance waits briefly, then
    // runs on memory. Holding the lock also spares the lock calls and the shared-memory
    // index of every commit, which must be chosen before WAL is first touched.
    sqlite3_busy_timeout(db, 1000);
    if (int lrc = Exec("PRAGMA locking_mode = EXCLUSIVE"); lrc != SQLITE_OK) {
      return Fail(lrc, "locking");
    }

    // The first read of the header tells a foreign file from a database.
    std::optional<std::string> version = QueryText("PRAGMA user_version", rc);
    if (!version) return Fail(rc, "reading the header");
    std::optional<std::string> objects = QueryText("SELECT count(*) FROM sqlite_master", rc);
    if (!objects) return Fail(rc, "reading the schema");
    bool fresh = *version == "0" && *objects == "0";
    if (sqlite3_db_readonly(db, "main") == 1) return ReadAsItIs(*version, *objects);
    if (!fresh && *version != std::to_string(kSchemaVersion)) {
      return {Failure::NotOurs, "user_version is " + *version};
    }
    if (!fresh) {
      std::optional<std::string> check = QueryText("PRAGMA quick_check", rc);
      if (!check) return Fail(rc, "checking integrity");
      if (*check != "ok") return {Failure::NotOurs, "integrity check failed: " + OneLine(*check)};
      if (OpenResult s = CheckSchema(); s.failure != Failure::None) return s;
    }

    // Small pages: every commit appends a table page and an index page to the WAL, and
    // for a few hundred short values 1 KiB pages make that much cheaper than 4 KiB ones.
    if (fresh && (rc = Exec("PRAGMA page_size = 1024")) != SQLITE_OK) {
      return Fail(rc, "setting the page size");
    }
    // WAL with synchronous=NORMAL: a commit has been written to the WAL file (handed to
    // the OS) when the setter returns, so the value survives the process being killed
    // at any moment. Only a power loss or OS crash can lose the last commits, which is
    // the right trade for a game's settings: no fsync per write.
    std::optional<std::string> mode = QueryText("PRAGMA journal_mode = WAL", rc);
    if (!mode) return Fail(rc, "switching to WAL");
    if (*mode != "wal") {
      // Still durable against process death: rollback-journal commits also write the
      // file before they return.
      Log::Warning("PlayerPrefs: " + Quoted(file) + " stays in journal mode " + *mode);
    }
    rc = Exec("PRAGMA synchronous = NORMAL");
    if (rc != SQLITE_OK) return Fail(rc, "setting synchronous");

    if (fresh) {
      if (OpenResult s = CreateSchema(); s.failure != Failure::None) return s;
    }
    if (OpenResult s = Load(); s.failure != Failure::None) return s;

    for (auto [stmt, sql] : {std::pair{&upsert, kUpsertSql}, std::pair{&erase, kDeleteSql},
                             std::pair{&eraseAll, kDeleteAllSql}}) {
      rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt->Slot(), nullptr);
      if (rc != SQLITE_OK) return Fail(rc, "preparing statements");
    }
    return {};
  }

  // Nothing can be created or repaired in a read-only store; one of ours is read as it is.
  OpenResult ReadAsItIs(const std::string& version, const std::string& objects) {
    if (version == "0" && objects == "0")
      return {Failure::Unusable, "the file is read-only and holds no store"};
    if (version != std::to_string(kSchemaVersion))
      return {Failure::Unusable, "the file is read-only and user_version is " + version};
    if (OpenResult r = CheckSchema(); r.failure != Failure::None)
      return {Failure::Unusable, "the file is read-only and " + r.reason};
    if (OpenResult r = Load(); r.failure != Failure::None) return r;
    readOnly = true;
    return {};
  }

  // A store in WAL mode cannot even be read normally where its companion files cannot
  // be made, so a file we may not write is opened as immutable: no locks, no WAL, the
  // main file as the last clean close left it.
  OpenResult TryOpenReadOnly(const std::string& file) {
    OpenResult r = TryOpenReadOnlyInner(file);
    if (r.failure != Failure::None) {
      CloseDb();
      cache.clear();
    }
    return r;
  }

  OpenResult TryOpenReadOnlyInner(const std::string& file) {
    std::string uri = "file:";
    for (unsigned char ch : file) {
      if (std::isalnum(ch) || ch == '/' || ch == '.' || ch == '_' || ch == '-') {
        uri += char(ch);
      } else {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", ch);
        uri += hex;
      }
    }
    uri += "?immutable=1";
    path = file;
    int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) return Fail(rc, "opening read-only");
    sqlite3_extended_result_codes(db, 1);
    std::optional<std::string> version = QueryText("PRAGMA user_version", rc);
    if (!version) return Fail(rc, "reading the header");
    std::optional<std::string> objects = QueryText("SELECT count(*) FROM sqlite_master", rc);
    if (!objects) return Fail(rc, "reading the schema");
    return ReadAsItIs(*version, *objects);
  }

  // Steps one prepared write. In WAL mode SQLite keeps writing to a file that was
  // deleted or renamed under it, so that is checked first: such writes would be lost.
  bool RunWrite(sqlite3_stmt* st, std::string_view key) {
    int moved = 0;
    std::string reason;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved) {
      reason = "the file was removed or moved";
    } else {
      int rc = sqlite3_step(st);
      if (rc != SQLITE_DONE) reason = DbError();
    }
    sqlite3_reset(st);
    if (reason.empty()) return true;
    Log::Error("PlayerPrefs: could not write " + Quoted(key) + " to " + Quoted(path) + " (" +
               reason + "); the value is kept in memory for this session");
    return false;
  }

  void Write(std::string_view key, Value value) {
    auto it = cache.find(key);
    // NaN is refused and -0.0 stored as 0.0 before this point, so == is exact here.
    if (it != cache.end() && it->second == value) return;
    if (CanWrite()) {
      sqlite3_stmt* st = upsert.get();
      sqlite3_bind_text64(st, 1, TextPtr(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
      sqlite3_bind_int(st, 2, static_cast<int>(KindOf(value)));
      sqlite3_bind_null(st, 3);
      sqlite3_bind_null(st, 4);
      sqlite3_bind_null(st, 5);
      if (const int32_t* i = std::get_if<int32_t>(&value)) {
        sqlite3_bind_int(st, 3, *i);
      } else if (const float* f = std::get_if<float>(&value)) {
        sqlite3_bind_double(st, 4, *f);
      } else {
        const std::string& s = std::get<std::string>(value);
        sqlite3_bind_text64(st, 5, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
      }
      RunWrite(st, key);
    }
    if (it != cache.end()) {
      it->second = std::move(value);
    } else {
      cache.emplace(std::string(key), std::move(value));
    }
  }

  // The cached value of `key` if it has kind T; a value of another kind is reported.
  template <typename T>
  const T* Read(std::string_view key, const char* getter) {
    auto it = cache.find(key);
    if (it == cache.end()) return nullptr;
    if (const T* v = std::get_if<T>(&it->second)) return v;
    Log::Warning("PlayerPrefs: " + std::string(getter) + "(" + Quoted(key) +
                 ") found a value of kind " + KindName(KindOf(it->second)) +
                 "; returning the default");
    return nullptr;
  }
};

Store& TheStore() {
  static Store store;
  return store;
}

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

bool Exists(const std::string& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

// Moves a bad store and its WAL companions aside, keeping them together so the
// pair can still be inspected; a WAL left behind would be replayed into the new file.
// Returns the new name of the main file, or nullopt with `error` set.
std::optional<std::string> MoveAside(const std::string& file, std::string& error) {
  std::string base = file + ".corrupt-" + Timestamp();
  std::string aside = base;
  for (int n = 1; Exists(aside) || Exists(aside + "-wal") || Exists(aside + "-shm"); ++n) {
    aside = base + "-" + std::to_string(n);
  }
  std::error_code ec;
  fs::rename(file, aside, ec);
  if (ec) {
    error = ec.message();
    return std::nullopt;
  }
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    if (Exists(file + suffix)) fs::rename(file + suffix, aside + suffix, ec);
  }
  return aside;
}

// Whether this process may change the file and make companions beside it.
bool Writable(const std::string& file) {
  std::string dir = fs::path(file).parent_path().string();
  return ::access(file.c_str(), W_OK) == 0 && ::access(dir.empty() ? "." : dir.c_str(), W_OK) == 0;
}

}  // namespace

bool PlayerPrefs::Open(const std::string& path) {
  Store& s = TheStore();
  s.CloseDb();
  s.cache.clear();
  auto fallBack = [&](const std::string& reason) {
    Log::Error("PlayerPrefs: cannot open " + Quoted(path) + " (" + reason +
               "); using an in-memory store for this session");
    return false;
  };
  if (path.empty()) return fallBack("empty path");

  std::error_code ec;
  fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);
  if (ec) return fallBack("cannot create " + Quoted(parent.string()) + ": " + ec.message());

  OpenResult r = s.TryOpen(path);
  if (r.failure == Failure::NotOurs) {
    std::string moveError;
    std::optional<std::string> aside = MoveAside(path, moveError);
    if (!aside) {
      return fallBack(r.reason + "; it could not be moved aside: " + moveError);
    }
    Log::Error("PlayerPrefs: " + Quoted(path) + " is not a readable preference store (" + r.reason +
               "); moved it to " + Quoted(*aside) + " and started a fresh one");
    r = s.TryOpen(path);
  }
  if (r.failure == Failure::Unusable && !Writable(path)) {
    OpenResult ro = s.TryOpenReadOnly(path);
    if (ro.failure == Failure::None) r = ro;
  }
  if (r.failure != Failure::None) return fallBack(r.reason);
  Log::Info("PlayerPrefs: opened " + Quoted(path) + " with " + std::to_string(s.cache.size()) +
            " keys" + (s.readOnly ? " (read-only: changes stay in memory)" : ""));
  return true;
}

void PlayerPrefs::Close() {
  Store& s = TheStore();
  s.CloseDb();
  s.cache.clear();
}

bool PlayerPrefs::IsOpen() {
  return TheStore().db != nullptr;
}

const std::string& PlayerPrefs::Path() {
  return TheStore().path;
}

std::string PlayerPrefs::DefaultPath() {
  // Relative XDG paths are invalid by the XDG rules and are ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::string base;
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !home[0]) {
      const passwd* pw = getpwuid(getuid());
      home = pw ? pw->pw_dir : nullptr;
    }
    base = std::string(home && home[0] ? home : ".") + "/.local/share";
  }
  return base + "/happyteeth/prefs.db";
}

void PlayerPrefs::SetInt(std::string_view key, int32_t value) {
  TheStore().Write(key, value);
}

int32_t PlayerPrefs::GetInt(std::string_view key, int32_t defaultValue) {
  const int32_t* v = TheStore().Read<int32_t>(key, "GetInt");
  return v ? *v : defaultValue;
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
  if (std::isnan(value)) {
    Log::Error("PlayerPrefs: SetFloat(" + Quoted(key) + ") refused NaN; the key is unchanged");
    return;
  }
  // SQLite writes integral REALs as integers and drops the sign of -0.0; storing +0.0
  // keeps this session's reads equal to what a reopen will find.
  if (value == 0.0f) value = 0.0f;
  TheStore().Write(key, value);
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
  const float* v = TheStore().Read<float>(key, "GetFloat");
  return v ? *v : defaultValue;
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  TheStore().Write(key, std::string(value));
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  const std::string* v = TheStore().Read<std::string>(key, "GetString");
  return v ? *v : std::string(defaultValue);
}

bool PlayerPrefs::HasKey(std::string_view key) {
  return TheStore().cache.contains(key);
}

void PlayerPrefs::DeleteKey(std::string_view key) {
  Store& s = TheStore();
  auto it = s.cache.find(key);
  if (it == s.cache.end()) return;
  if (s.CanWrite()) {
    sqlite3_stmt* st = s.erase.get();
    sqlite3_bind_text64(st, 1, TextPtr(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    s.RunWrite(st, key);
  }
  s.cache.erase(it);
}

void PlayerPrefs::DeleteAll() {
  Store& s = TheStore();
  if (s.CanWrite()) s.RunWrite(s.eraseAll.get(), "(all keys)");
  s.cache.clear();
}

std::vector<std::pair<std::string, std::string>> PlayerPrefs::Entries() {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& [key, value] : TheStore().cache) {
    std::string text = std::string(KindName(KindOf(value))) + ":";
    if (const int32_t* i = std::get_if<int32_t>(&value)) {
      text += std::to_string(*i);
    } else if (const float* f = std::get_if<float>(&value)) {
      text += FloatText(*f);
    } else {
      text += std::get<std::string>(value);
    }
    out.emplace_back(key, std::move(text));
  }
  return out;
}

}  // namespace ht
