/*
 * Exercises a typed key-value store kept in an SQLite file: reads and defaults, JSON export,
 * durability, and the fallback to memory when the file is damaged, read-only or already in use.
 * Several tests reach behind the store, editing its file through SQLite or as raw bytes, and
 * forked children stand for a killed, unprivileged or competing process. An open store holds its
 * file exclusively, so a test must close one before it reopens or edits that file.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/PreferenceStore.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::PreferenceStore;

TEST(PreferenceStore, ReadsWithDefaultsAndTypes) {
  testsupport::TempDir dir;
  // Held by pointer so that the store can be closed halfway through the test and its file opened
  // again.
  auto owner = std::make_unique<PreferenceStore>(dir.File("p.db"));
  PreferenceStore& s = *owner;
  ASSERT_TRUE(s.persistent());
  EXPECT_EQ(s.GetInt("stats_games", 7), 7);
  s.SetInt("stats_games", 3);
  s.SetFloat("volume", 0.25f);
  s.SetString("player_selected_plane_id", "plane_01_kestrel");
  EXPECT_EQ(s.GetInt("stats_games"), 3);
  EXPECT_FLOAT_EQ(s.GetFloat("volume"), 0.25f);
  EXPECT_EQ(s.GetString("player_selected_plane_id"), "plane_01_kestrel");
  // A value of another type reads as the default.
  EXPECT_EQ(s.GetInt("player_selected_plane_id", -1), -1);
  EXPECT_EQ(s.GetString("stats_games", "none"), "none");
  // Even a whole number is not converted: the key holds 3, yet a float read gives the default 9.5.
  EXPECT_FLOAT_EQ(s.GetFloat("stats_games", 9.5f), 9.5f);
  s.DeleteKey("volume");
  EXPECT_FALSE(s.HasKey("volume"));
  // Keys and values are data, never SQL.
  s.SetString("it's'; DROP TABLE prefs; --", "x'y");
  EXPECT_EQ(s.GetString("it's'; DROP TABLE prefs; --"), "x'y");
  owner.reset();  // one process at a time owns a store
  PreferenceStore again(dir.File("p.db"));
  // This store starts from the file alone, so the awkward key must have been written intact and
  // not just remembered.
  EXPECT_EQ(again.GetString("it's'; DROP TABLE prefs; --"), "x'y");
  EXPECT_EQ(again.GetInt("stats_games"), 3);
}

TEST(PreferenceStore, AWholeNumberBeyondIntReadsAsTheDefault) {
  testsupport::TempDir dir;
  const std::string path = dir.File("p.db");
  { PreferenceStore s(path); }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // The store opened and closed above has already created the prefs table. The rows go in through
  // SQLite because two of them do not fit an int: 4294967297 is 2^32 + 1, and -2147483649 is one
  // below the smallest int.
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO prefs(key, value) VALUES('huge', 4294967297), ('low', -2147483649), "
                         "('max', 2147483647), ('min', -2147483648)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  PreferenceStore s(path);
  EXPECT_EQ(s.GetInt("huge", -1), -1);  // not 1, as narrowing would make it
  EXPECT_EQ(s.GetInt("low", 7), 7);
  EXPECT_EQ(s.GetInt("max"), 2147483647);
  // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
  // would give a wider type.
  EXPECT_EQ(s.GetInt("min"), -2147483647 - 1);
}

TEST(PreferenceStore, ValuesGoOutAsJsonAndComeBackWithTheirTypes) {
  PreferenceStore s;
  s.SetInt("stats_games", 3);
  s.SetFloat("volume", 0.1f);
  s.SetString("it's \"quoted\"", "plane_01");
  PreferenceStore copy;
  copy.ImportJson(s.ExportJson());
  EXPECT_EQ(copy.GetInt("stats_games"), 3);
  // Compared exactly, not approximately: the JSON text must carry enough digits to restore the
  // same float.
  EXPECT_EQ(copy.GetFloat("volume"), 0.1f);
  EXPECT_EQ(copy.GetString("it's \"quoted\""), "plane_01");
  EXPECT_EQ(copy.ExportJson(), s.ExportJson());
  // The top level must be an object, and in the next check a value may not be an array.
  EXPECT_THROW(copy.ImportJson("[1]"), std::runtime_error);
  EXPECT_THROW(copy.ImportJson(R"({"a": [1]})"), std::runtime_error);
}

TEST(PreferenceStore, EachWriteSurvivesAKilledProcess) {
  testsupport::TempDir dir;
  std::string path = dir.File("sub/dir/p.db");  // folders are made as needed
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    PreferenceStore s(path);
    for (int i = 1; i <= 50; ++i) s.SetInt("stats_shotsfired", i);
    s.SetString("player_selected_plane_id", "plane_03");
    // SIGKILL cannot be caught, so nothing still buffered inside the process could reach the file.
    // The last of the 50 writes must already have been handed to the system.
    raise(SIGKILL);  // no destructor, no close
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // Confirms that the child really died by a signal; reaching _exit would make the test
  // meaningless.
  ASSERT_TRUE(WIFSIGNALED(status));
  PreferenceStore s(path);
  EXPECT_TRUE(s.persistent());
  EXPECT_EQ(s.GetInt("stats_shotsfired"), 50);
  EXPECT_EQ(s.GetString("player_selected_plane_id"), "plane_03");
}

// The folder's entries, so a test can see that nothing was made beside a file.
std::vector<std::string> Listing(const std::string& dir) {
  // Directory iteration has no defined order, so the names are sorted to make two listings
  // comparable.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void Exec(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// A store of ours with enough rows for several pages, then page 4 scribbled on.
void MakeCorruptStore(const std::string& path) {
  {
    PreferenceStore s(path);
    // Each row carries 14 bytes of key and 40 of value, so 400 rows hold 21600 bytes, more than
    // the five 4096-byte pages required below.
    for (int i = 0; i < 400; ++i) s.SetString("stats_key_" + std::to_string(1000 + i), std::string(40, 'x'));
  }
  std::string bytes = testsupport::ReadFile(path);
  ASSERT_GT(bytes.size(), 5u * 4096);
  // Pages count from 1, so page 4 starts at 3 * 4096 = 12288. Bytes 12388 to 12687 are
  // overwritten, which spares the start of the page and the file header: the file still looks like
  // a database until its pages are checked.
  for (size_t k = 3 * 4096 + 100; k < 3 * 4096 + 400; ++k) bytes[k] = 0x5a;
  testsupport::WriteFile(path, bytes);
}

TEST(PreferenceStore, ABadFileIsLeftByteIdenticalWithNothingBesideItAndTheGameRunsOnMemory) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> make;
    // Only a part of the expected message; the test searches for it within problem().
    const char* problem;
  };
  // The truncated header passes its length, 20, explicitly because the text contains NUL bytes and
  // would otherwise end at the first one.
  const Case cases[] = {
      {"garbage", [](const std::string& p) { testsupport::WriteFile(p, "this is not a database at all, just some text\n"); },
       "not a valid database: file is not a database"},
      {"truncated header",
       [](const std::string& p) { testsupport::WriteFile(p, std::string("SQLite format 3\0\x10\x00\x01\x01", 20)); },
       "not a valid database"},
      {"binary noise", [](const std::string& p) { testsupport::WriteFile(p, std::string(5000, '\xA5')); },
       "not a valid database"},
      {"someone else's database",
       [](const std::string& p) { Exec(p, "CREATE TABLE notes(x); INSERT INTO notes VALUES(1);"); },
       "not a preference store of this game"},
      // Its header says WAL: a probe that is not careful leaves -wal and -shm files.
      {"someone else's WAL database",
       [](const std::string& p) {
         // Closing the last connection folds the log into the database and removes the -wal file.
         // Only the header still says WAL, and the next line checks that starting point.
         Exec(p, "PRAGMA journal_mode=WAL; CREATE TABLE notes(x); INSERT INTO notes VALUES(1);");
         ASSERT_FALSE(std::filesystem::exists(p + "-wal"));
       },
       "not a preference store of this game"},
      // quick_check's own finding, not "not an error".
      {"a store with a damaged page", MakeCorruptStore, "not a valid database: On tree page 4 cell"},
      {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); }, "not a regular file"},
      // Opening a FIFO for reading waits for a writer: for ever.
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir dir;
    const std::string p = dir.File("prefs.db");
    c.make(p);
    // Only regular files are read back; reading the FIFO here would block the test itself.
    const bool regular = std::filesystem::is_regular_file(p);
    const std::string before = regular ? testsupport::ReadFile(p) : "";
    const auto listing = Listing(dir.path());
    {
      PreferenceStore s(p);
      EXPECT_FALSE(s.persistent());
      EXPECT_NE(s.problem().find(c.problem), std::string::npos) << s.problem();
      // "not an error" is SQLite's text for a successful result, and would appear if the message
      // were fetched from a call that had not failed.
      EXPECT_EQ(s.problem().find("not an error"), std::string::npos) << s.problem();
      EXPECT_EQ(s.GetInt("stats_games", 4), 4);
      s.SetInt("stats_games", 9);  // kept in memory for the session
      EXPECT_EQ(s.GetInt("stats_games"), 9);
    }
    if (regular) {
      EXPECT_EQ(testsupport::ReadFile(p), before);
    }
    // Taken after the inner scope has closed the store, so files left behind by opening, writing
    // or closing would all show.
    EXPECT_EQ(Listing(dir.path()), listing);
  }
}

// Runs `body` in a child process with stderr going to `errFile`; the child's
// exit code is the number of failed checks.
int InChild(const std::string& errFile, const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid == 0) {
    int fd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 2);
    close(fd);
    // Leaves without running destructors or exit handlers, which belong to the parent's test run.
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal yields 100, so a crash cannot pass for zero failed checks.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

TEST(PreferenceStore, AFileItMayNotWriteIsReportedOnceAndNothingIsSaved) {
  testsupport::TempDir dir;
  const std::string p = dir.File("prefs.db");
  {
    PreferenceStore s(p);
    s.SetInt("stats_games", 3);
  }
  const std::string before = testsupport::ReadFile(p);
  // Root writes through file modes: the child gives root up first.
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  // The folder's 0755 lets the unprivileged child reach the file but not create others beside it.
  // InChild opens err.txt before the body gives up root, so logging still works.
  ASSERT_EQ(chmod(p.c_str(), 0444), 0);
  const int failed = InChild(dir.File("err.txt"), [&] {
    // The group must change first, because after setuid the process may no longer change it. The
    // code 50 keeps this setup failure apart from the count of failed checks.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 50;
    PreferenceStore s(p);
    int bad = s.persistent() ? 1 : 0;
    bad += s.problem().find("read-only") == std::string::npos ? 1 : 0;
    for (int i = 0; i < 1000; ++i) s.SetInt("stats_shotsfired", i);
    bad += s.GetInt("stats_shotsfired") == 999 ? 0 : 1;
    return bad;
  });
  EXPECT_EQ(failed, 0);
  const std::string err = testsupport::ReadFile(dir.File("err.txt"));
  // A thousand refused writes must still leave a single line.
  EXPECT_EQ(Lines(err), 1) << err;
  EXPECT_EQ(testsupport::ReadFile(p), before);
}

TEST(PreferenceStore, ASecondProcessOnAStoreInUseRunsOnDefaultsAndLosesNothingOfTheFirst) {
  testsupport::TempDir dir;
  const std::string p = dir.File("prefs.db");
  PreferenceStore first(p);
  ASSERT_TRUE(first.persistent());
  first.SetInt("stats_kills", 10);
  // Both add 5000 to one counter at the same time; only the owner's count.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t pid = fork();
  if (pid == 0) {
    int fd = open(dir.File("err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 2);
    PreferenceStore second(p);
    int bad = second.persistent() ? 1 : 0;
    bad += second.problem().find("in use by another running copy of the game") == std::string::npos ? 1 : 0;
    bad += second.GetInt("stats_kills", -1) == -1 ? 0 : 1;  // defaults, not a copy that goes stale
    (void)!write(ready[1], "x", 1);
    for (int i = 0; i < 5000; ++i) second.SetInt("stats_kills", second.GetInt("stats_kills") + 1);
    // Skips destructors, so the child's inherited copy of the first store is not closed here.
    _exit(bad);
  }
  char x;
  // Waits for the child's byte, sent once its store is open and checked, so that the two loops can
  // overlap.
  ASSERT_EQ(read(ready[0], &x, 1), 1);
  for (int i = 0; i < 5000; ++i) first.SetInt("stats_kills", first.GetInt("stats_kills") + 1);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::string err = testsupport::ReadFile(dir.File("err.txt"));
  EXPECT_EQ(Lines(err), 1) << err;
  close(ready[0]);
  close(ready[1]);
  // 10 + 5000 = 5010: the child's additions stayed in its own memory and none of the owner's were
  // lost.
  EXPECT_EQ(first.GetInt("stats_kills"), 5010);
  // The lock is the file's, not the folder's.
  EXPECT_TRUE(PreferenceStore(dir.File("other.db")).persistent());
}

TEST(PreferenceStore, TheStoreIsFreeOnceItsOwnerClosesIt) {
  testsupport::TempDir dir;
  const std::string p = dir.File("prefs.db");
  { PreferenceStore(p).SetInt("stats_kills", 5010); }
  PreferenceStore again(p);
  EXPECT_TRUE(again.persistent());
  // The earlier store was a temporary, destroyed at the end of its statement. That released the
  // file and left the value saved.
  EXPECT_EQ(again.GetInt("stats_kills"), 5010);
}

}  // namespace
