// The player's settings and progress: a persistent map from string keys to
// integers, floats and strings, read with a default and written at once.
//
// SQLite in WAL mode with synchronous=NORMAL: each write is its own committed
// statement before the call returns, so it survives a crash or a kill; a power
// loss can at worst roll back the last moments. A file that cannot be opened or
// is not a store of ours is reported once and never touched: the store then
// runs on in-memory values for the session.
//
// One process writes a store at a time: it holds an exclusive lock on the file
// while it is open, and a second game started on the same store is told once
// that the store is in use and runs on defaults without saving (values are
// read once at open and written back whole, so two writers would lose updates).
#pragma once

#include <map>
#include <string>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PreferenceStore {
 public:
  // An empty path keeps everything in memory (tests, or a store that failed).
  explicit PreferenceStore(const std::string& path = "");
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;
  ~PreferenceStore();

  // The default when the key is missing or holds another type (or, for
  // GetInt, a whole number outside int's range).
  int GetInt(const std::string& key, int defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  bool HasKey(const std::string& key) const;

  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  void DeleteKey(const std::string& key);

  // Every value as one JSON object, whole numbers as integers; and back, key
  // by key (throws std::runtime_error for anything but such an object). A
  // replay starts from the values its recording started from.
  std::string ExportJson() const;
  void ImportJson(const std::string& json);

  // False when running on memory because the file could not be used.
  bool persistent() const { return db_ != nullptr; }
  const std::string& path() const { return path_; }
  // Why the file is not used ("" when it is, or when none was asked for).
  const std::string& problem() const { return problem_; }

  // $XDG_DATA_HOME/wingover/prefs.db, or ~/.local/share/wingover/prefs.db.
  static std::string DefaultPath();

 private:
  using Value = std::variant<long long, double, std::string>;

  bool Open();
  bool Probe();
  void Fallback(const std::string& why);
  void CloseDatabase();
  void Write(const std::string& key, const Value& v);

  std::string path_;
  std::string problem_;
  int lockFd_ = -1;  // holds the store's lock; closed only after the database
  sqlite3* db_ = nullptr;
  sqlite3_stmt* put_ = nullptr;
  sqlite3_stmt* del_ = nullptr;
  std::map<std::string, Value> values_;  // every key, loaded at open; reads never touch the disk
};

}  // namespace engine
