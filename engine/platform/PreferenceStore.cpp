/*
 * Keeps string-keyed numbers and text in a map and mirrors each change into one SQLite table.
 * Opening takes an exclusive lock, checks a non-empty file read-only, then opens it for writing,
 * loads the rows and prepares the two statements that later saves and deletes reuse. Getters read
 * the map alone; setters and the JSON import go through Write. A failed check while opening ends
 * in Fallback, which leaves null statements, so the same calls go on working in memory.
 */
#include "engine/platform/PreferenceStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {

namespace {

// The value column has no declared type, so SQLite stores each value as it was bound: 1.0 comes
// back as a float, not as the integer 1. ExpectedSchema compares this text exactly, so even a
// change of spacing makes existing stores count as foreign.
constexpr const char* kSchema = "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

bool ExpectedSchema(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE type='table' AND name='prefs'", -1, &st, nullptr) !=
      SQLITE_OK)
    return false;
  bool ok = false;
  if (sqlite3_step(st) == SQLITE_ROW) {
    const unsigned char* sql = sqlite3_column_text(st, 0);
    ok = sql && std::string(reinterpret_cast<const char*>(sql)) == kSchema;
  }
  sqlite3_finalize(st);
  return ok;
}

}  // namespace

PreferenceStore::PreferenceStore(const std::string& path) : path_(path) {
  if (!path_.empty()) Open();
}

PreferenceStore::~PreferenceStore() { CloseDatabase(); }

// Statements must be finalized first, because sqlite3_close refuses a connection that still has
// any. Each handle is set back to its empty value, so the destructor can run this again after
// Fallback.
void PreferenceStore::CloseDatabase() {
  if (put_) sqlite3_finalize(put_);
  if (del_) sqlite3_finalize(del_);
  put_ = del_ = nullptr;
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
  // Closing any descriptor of the file drops SQLite's own locks on it, so the
  // lock's descriptor goes last.
  if (lockFd_ >= 0) close(lockFd_);
  lockFd_ = -1;
}

// A variable set to an empty string counts as unset. HOME=/home/ada without XDG_DATA_HOME gives
// /home/ada/.local/share/wingover/prefs.db; with neither, the path is relative to the working
// directory.
std::string PreferenceStore::DefaultPath() {
  std::filesystem::path base;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home)
    base = std::filesystem::path(home) / ".local" / "share";
  else
    base = ".";
  return (base / "wingover" / "prefs.db").string();
}

// Values already loaded are dropped too, so a session that cannot save starts from defaults rather
// than from part of a file.
void PreferenceStore::Fallback(const std::string& why) {
  problem_ = why;
  LogError("preferences at " + path_ + " are not usable (" + why +
           "); the file is left as it is and this session's settings and progress will not be saved");
  CloseDatabase();
  values_.clear();
}

// Looks at an existing file without writing anything to it or beside it.
bool PreferenceStore::Probe() {
  std::error_code ec;
  // A WAL beside the file means SQLite has been here (ours, after a crash): the
  // probe reads it too. Otherwise the file is opened immutable, which takes no
  // lock and makes no -wal or -shm file even when the header says WAL.
  const bool hasWal = std::filesystem::exists(path_ + "-wal", ec);
  // The absolute path begins with a slash, so the URI has three slashes and an empty host. Other
  // bytes are percent-encoded, since a ? or # in a folder name would otherwise end the path: a
  // space, 0x20, becomes %20 from its high and low four bits.
  std::string uri = "file://";
  static const char* hex = "0123456789abcdef";
  for (unsigned char c : std::filesystem::absolute(path_, ec).string()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  uri += hasWal ? "?mode=ro" : "?mode=ro&immutable=1";
  sqlite3* probe = nullptr;
  int rc = sqlite3_open_v2(uri.c_str(), &probe, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  std::string why = rc == SQLITE_OK ? "" : sqlite3_errstr(rc);
  if (rc == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(probe, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK) {
      why = "not a valid database: " + std::string(sqlite3_errmsg(probe));
    } else if (int step = sqlite3_step(st); step != SQLITE_ROW) {
      why = "not a valid database: " + std::string(sqlite3_errmsg(probe));
    } else {
      // quick_check answers "ok" or rows naming the problems, the first of
      // them a list of lines: one line of it for the message.
      const unsigned char* row = sqlite3_column_text(st, 0);
      std::string first = row ? reinterpret_cast<const char*>(row) : "";
      // For "*** in database main ***", a newline and "Page 3: ...", the heading goes and the Page
      // line is kept. A lone "ok" passes through unchanged.
      if (first.rfind("*** ", 0) == 0 && first.find('\n') != std::string::npos) first.erase(0, first.find('\n') + 1);
      first = first.substr(0, first.find('\n'));
      if (first != "ok") why = "not a valid database: " + Excerpt(first, false, 200);
    }
    if (st) sqlite3_finalize(st);
    if (why.empty() && !ExpectedSchema(probe)) why = "not a preference store of this game";
  }
  sqlite3_close(probe);
  if (!why.empty()) {
    Fallback(why);
    return false;
  }
  return true;
}

// The order matters: the lock is taken before the content is looked at, so no other copy of the
// game can change the file between the probe and the load. Every early return goes through
// Fallback, directly or in Probe, which also releases the lock.
bool PreferenceStore::Open() {
  // Only a regular file is ever opened (a FIFO would block for ever, a folder
  // or a device is nobody's store); O_NONBLOCK keeps even the open from waiting.
  lockFd_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (lockFd_ < 0 && errno == ENOENT) {
    std::error_code ec;
    auto dir = std::filesystem::path(path_).parent_path();
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    // Without O_EXCL, a file that another copy creates in the meantime is simply opened, and the
    // lock below decides who keeps it. A folder that could not be made shows up as this open
    // failing.
    lockFd_ = ::open(path_.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
  }
  if (lockFd_ < 0) {
    Fallback(std::strerror(errno));
    return false;
  }
  struct stat st {};
  if (fstat(lockFd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    Fallback("not a regular file");
    return false;
  }
  // LOCK_NB turns a held lock into an immediate EWOULDBLOCK instead of a wait. The lock lasts as
  // long as the descriptor, so it also goes when the process dies.
  if (flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
    Fallback(errno == EWOULDBLOCK ? "in use by another running copy of the game" : std::strerror(errno));
    return false;
  }
  const bool fresh = st.st_size == 0;
  if (!fresh && !Probe()) return false;

  int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) {
    Fallback(sqlite3_errstr(rc));
    return false;
  }
  // SQLite quietly opens a file it may not write read-only; every save would
  // then fail.
  if (sqlite3_db_readonly(db_, "main") != 0) {
    Fallback("the file is read-only");
    return false;
  }
  sqlite3_busy_timeout(db_, 2000);
  auto exec = [&](const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };
  // For a fresh file, a failed CREATE is forgiven if the expected table turns out to exist.
  if (!exec("PRAGMA journal_mode=WAL") || !exec("PRAGMA synchronous=NORMAL") ||
      (fresh && !exec((std::string(kSchema) + ";").c_str()) && !ExpectedSchema(db_))) {
    Fallback(sqlite3_errmsg(db_));
    return false;
  }
  sqlite3_stmt* all = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &all, nullptr) != SQLITE_OK) {
    Fallback(sqlite3_errmsg(db_));
    return false;
  }
  while (sqlite3_step(all) == SQLITE_ROW) {
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(all, 0)));
    switch (sqlite3_column_type(all, 1)) {
      case SQLITE_INTEGER: values_[key] = static_cast<long long>(sqlite3_column_int64(all, 1)); break;
      case SQLITE_FLOAT: values_[key] = sqlite3_column_double(all, 1); break;
      case SQLITE_TEXT: values_[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(all, 1))); break;
      default: break;  // blobs and nulls are nobody's value
    }
  }
  sqlite3_finalize(all);
  if (sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)", -1, &put_, nullptr) !=
          SQLITE_OK ||
      sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &del_, nullptr) != SQLITE_OK) {
    Fallback(sqlite3_errmsg(db_));
    return false;
  }
  return true;
}

int PreferenceStore::GetInt(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  // A whole number the game cannot have written (ours are ints) is no value of ours.
  if (auto* v = std::get_if<long long>(&it->second))
    if (*v >= std::numeric_limits<int>::min() && *v <= std::numeric_limits<int>::max()) return static_cast<int>(*v);
  return defaultValue;
}

// There is no conversion between types: a key saved by SetInt as 5 yields defaultValue here, not
// 5.0.
float PreferenceStore::GetFloat(const std::string& key, float defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* v = std::get_if<double>(&it->second)) return static_cast<float>(*v);
  return defaultValue;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return defaultValue;
}

bool PreferenceStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

std::string PreferenceStore::ExportJson() const {
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [key, v] : values_) std::visit([&j, &k = key](const auto& x) { j[k] = x; }, v);
  // A damaged store may hold text that is not UTF-8: it goes out replaced
  // rather than failing the whole export.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Merges into the store: keys the text does not name keep their values, and those written before
// an unsupported value throws stay written.
void PreferenceStore::ImportJson(const std::string& text) {
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(std::string("preferences: not valid JSON: ") + e.what());
  }
  if (!j.is_object()) throw std::runtime_error("preferences: expected a JSON object of keys and values");
  for (auto it = j.begin(); it != j.end(); ++it) {
    const nlohmann::json& v = it.value();
    // Integers and floats are kept apart so that 3 and 3.0 stay different types, which decides
    // whether GetInt or GetFloat will find the key.
    if (v.is_number_integer())
      Write(it.key(), v.get<long long>());
    else if (v.is_number_float())
      Write(it.key(), v.get<double>());
    else if (v.is_string())
      Write(it.key(), v.get<std::string>());
    else
      throw std::runtime_error("preferences: '" + it.key() + "' is not a number or a string");
  }
}

void PreferenceStore::Write(const std::string& key, const Value& v) {
  // Memory comes first: the session sees the new value even when the save fails or there is no
  // database.
  values_[key] = v;
  if (!put_) return;
  // SQLite refuses new bindings on a statement that has run and not been reset.
  sqlite3_reset(put_);
  sqlite3_bind_text(put_, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (auto* i = std::get_if<long long>(&v))
    sqlite3_bind_int64(put_, 2, *i);
  else if (auto* d = std::get_if<double>(&v))
    sqlite3_bind_double(put_, 2, *d);
  else {
    const std::string& s = std::get<std::string>(v);
    sqlite3_bind_text(put_, 2, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  }
  int rc = sqlite3_step(put_);
  sqlite3_reset(put_);
  if (rc != SQLITE_DONE) LogError("could not save preference '" + key + "': " + sqlite3_errmsg(db_));
}

void PreferenceStore::SetInt(const std::string& key, int value) { Write(key, static_cast<long long>(value)); }
void PreferenceStore::SetFloat(const std::string& key, float value) { Write(key, static_cast<double>(value)); }
void PreferenceStore::SetString(const std::string& key, const std::string& value) { Write(key, value); }

void PreferenceStore::DeleteKey(const std::string& key) {
  values_.erase(key);
  if (!del_) return;
  sqlite3_reset(del_);
  sqlite3_bind_text(del_, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_step(del_);
  sqlite3_reset(del_);
}

}  // namespace engine
