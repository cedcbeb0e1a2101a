#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <filesystem>

#include "engine/platform/PreferenceStore.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::PreferenceStore;

TEST(PreferenceStore, ReadsWithDefaultsAndTypes) {
  testsupport::TempDir dir;
  PreferenceStore s(dir.File("p.db"));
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
  EXPECT_FLOAT_EQ(s.GetFloat("stats_games", 9.5f), 9.5f);
  s.DeleteKey("volume");
  EXPECT_FALSE(s.HasKey("volume"));
  // Keys and values are data, never SQL.
  s.SetString("it's'; DROP TABLE prefs; --", "x'y");
  EXPECT_EQ(s.GetString("it's'; DROP TABLE prefs; --"), "x'y");
  PreferenceStore again(dir.File("p.db"));
  EXPECT_EQ(again.GetString("it's'; DROP TABLE prefs; --"), "x'y");
  EXPECT_EQ(again.GetInt("stats_games"), 3);
}

TEST(PreferenceStore, AWholeNumberBeyondIntReadsAsTheDefault) {
  testsupport::TempDir dir;
  const std::string path = dir.File("p.db");
  { PreferenceStore s(path); }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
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
  EXPECT_EQ(copy.GetFloat("volume"), 0.1f);
  EXPECT_EQ(copy.GetString("it's \"quoted\""), "plane_01");
  EXPECT_EQ(copy.ExportJson(), s.ExportJson());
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
    raise(SIGKILL);  // no destructor, no close
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  PreferenceStore s(path);
  EXPECT_TRUE(s.persistent());
  EXPECT_EQ(s.GetInt("stats_shotsfired"), 50);
  EXPECT_EQ(s.GetString("player_selected_plane_id"), "plane_03");
}

TEST(PreferenceStore, ABadFileIsLeftByteIdenticalAndTheGameRunsOnMemory) {
  testsupport::TempDir dir;
  struct Case {
    const char* name;
    std::string contents;
  };
  const Case cases[] = {
      {"garbage", std::string("this is not a database at all, just some text\n", 46)},
      {"truncated header", std::string("SQLite format 3\0\x10\x00\x01\x01", 20)},
      {"binary noise", std::string(5000, '\xA5')},
  };
  for (const auto& c : cases) {
    std::string p = dir.File(std::string(c.name) + ".db");
    testsupport::WriteFile(p, c.contents);
    {
      PreferenceStore s(p);
      EXPECT_FALSE(s.persistent()) << c.name;
      EXPECT_FALSE(s.problem().empty()) << c.name;
      EXPECT_EQ(s.GetInt("stats_games", 4), 4);
      s.SetInt("stats_games", 9);  // kept in memory for the session
      EXPECT_EQ(s.GetInt("stats_games"), 9);
    }
    EXPECT_EQ(testsupport::ReadFile(p), c.contents) << c.name;
    EXPECT_FALSE(std::filesystem::exists(p + "-wal")) << c.name;
  }
  // A real database of someone else's is not touched either.
  std::string other = dir.File("other.db");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
  sqlite3_exec(db, "CREATE TABLE notes(x); INSERT INTO notes VALUES(1);", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  std::string before = testsupport::ReadFile(other);
  {
    PreferenceStore s(other);
    EXPECT_FALSE(s.persistent());
    s.SetInt("stats_games", 1);
  }
  EXPECT_EQ(testsupport::ReadFile(other), before);
}

}  // namespace
