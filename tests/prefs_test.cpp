/*
 * Exercises the static PlayerPrefs key-value store, first on its in-memory form and then on an
 * SQLite file that is reopened, killed, locked, damaged, made read-only, deleted or too big for
 * its limit. The fixture closes the store around each test, because the state behind the static
 * calls outlives a test object. Most file tests follow one path: open, write, close or lose the
 * process, then open again and compare what the file gives back. Where a process must die, hold
 * the file or give up rights, a forked child does it and reports through its exit status or a
 * pipe.
 */
#include "engine/prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <regex>
#include <set>

#include "engine/log.h"

namespace ht {
namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::pair<std::string, std::string>>;

// A file that cannot be opened reads as an empty string, not as an error.
std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file. The temporary stream is destroyed at the end of the statement, so the
// bytes are flushed before the caller's next step.
void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// Edits a store file behind the back of PlayerPrefs, so callers close the store first. A failed
// ASSERT returns from this helper only; the calling test runs on.
void Sql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// Every test gets its own directory and leaves the store closed (back in memory).
class PlayerPrefsTest : public testing::Test {
 protected:
  void SetUp() override {
    PlayerPrefs::Close();
    // mkdtemp overwrites the X's in place, so it needs a writable buffer; afterwards tmpl holds
    // the real directory name.
    std::string tmpl = testing::TempDir() + "prefs_test.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    PlayerPrefs::Close();
    // The error_code overload keeps a failed cleanup from throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string PathIn(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

// A mix of values that are easy to mangle: extremes, subnormals, signed zero, bytes
// that C strings and SQL text would cut or misquote.
void WriteSample() {
  PlayerPrefs::SetInt("int.min", std::numeric_limits<int32_t>::min());
  PlayerPrefs::SetInt("int.max", std::numeric_limits<int32_t>::max());
  PlayerPrefs::SetFloat("float.tiny", std::numeric_limits<float>::denorm_min());
  // Stored as negative zero but expected back as plain zero, see ExpectSample.
  PlayerPrefs::SetFloat("float.negzero", -0.0f);
  PlayerPrefs::SetFloat("float.inf", std::numeric_limits<float>::infinity());
  PlayerPrefs::SetFloat("float.pi", 3.14159274f);
  PlayerPrefs::SetString("str.quote", "it's'); DROP TABLE prefs; --");
  // The explicit length keeps all three bytes; a plain C string would end after the "a".
  PlayerPrefs::SetString("str.nul", std::string_view("a\0b", 3));
  PlayerPrefs::SetString("str.utf8", "Zähne \xF0\x9F\xA6\xB7");
  PlayerPrefs::SetString("str.empty", "");
  PlayerPrefs::SetString("", "empty key");
  // A key re-set with another kind takes the new kind.
  PlayerPrefs::SetString("changes", "was a string");
  PlayerPrefs::SetInt("changes", 7);
  PlayerPrefs::SetInt("deleted", 1);
  PlayerPrefs::DeleteKey("deleted");
}

// Checks what WriteSample left. It runs both on the in-memory store and after a reopen, so the two
// must agree on every value here, including the loss of the sign of zero.
void ExpectSample() {
  EXPECT_EQ(PlayerPrefs::GetInt("int.min"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(PlayerPrefs::GetInt("int.max"), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(PlayerPrefs::GetFloat("float.tiny"), std::numeric_limits<float>::denorm_min());
  // The default of 1 tells a stored zero from a missing key. Since -0.0f == 0.0f holds, this
  // comparison cannot see the sign, which is why signbit is checked next.
  EXPECT_EQ(PlayerPrefs::GetFloat("float.negzero", 1.0f), 0.0f);
  EXPECT_FALSE(std::signbit(PlayerPrefs::GetFloat("float.negzero"))) << "the file has no -0.0";
  EXPECT_EQ(PlayerPrefs::GetFloat("float.inf"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(PlayerPrefs::GetFloat("float.pi"), 3.14159274f);
  EXPECT_EQ(PlayerPrefs::GetString("str.quote"), "it's'); DROP TABLE prefs; --");
  EXPECT_EQ(PlayerPrefs::GetString("str.nul"), std::string("a\0b", 3));
  EXPECT_EQ(PlayerPrefs::GetString("str.utf8"), "Zähne \xF0\x9F\xA6\xB7");
  EXPECT_TRUE(PlayerPrefs::HasKey("str.empty"));
  // A non-empty default shows that a stored empty string counts as present and is not replaced by
  // the default.
  EXPECT_EQ(PlayerPrefs::GetString("str.empty", "default"), "");
  EXPECT_EQ(PlayerPrefs::GetString(""), "empty key");
  EXPECT_EQ(PlayerPrefs::GetInt("changes"), 7);
  EXPECT_FALSE(PlayerPrefs::HasKey("deleted"));
  EXPECT_EQ(PlayerPrefs::GetInt("deleted", -5), -5);
}

TEST_F(PlayerPrefsTest, InMemoryStoreRoundTripsEachKindAndDefaults) {
  EXPECT_FALSE(PlayerPrefs::IsOpen());
  EXPECT_EQ(PlayerPrefs::Path(), "");
  EXPECT_EQ(PlayerPrefs::GetInt("absent"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("absent", 1), 1);
  EXPECT_EQ(PlayerPrefs::GetFloat("absent"), 0.0f);
  EXPECT_EQ(PlayerPrefs::GetFloat("absent", 2.5f), 2.5f);
  EXPECT_EQ(PlayerPrefs::GetString("absent"), "");
  EXPECT_EQ(PlayerPrefs::GetString("absent", "x"), "x");
  EXPECT_FALSE(PlayerPrefs::HasKey("absent"));

  WriteSample();
  ExpectSample();

  {
    LogCapture log;
    // NaN is refused with a warning that names the key, and the earlier value stays, as the read
    // after this block shows.
    PlayerPrefs::SetFloat("float.pi", std::nanf(""));
    EXPECT_TRUE(log.Contains("'float.pi'")) << log.Joined();
  }
  EXPECT_EQ(PlayerPrefs::GetFloat("float.pi"), 3.14159274f);

  PlayerPrefs::DeleteAll();
  PlayerPrefs::SetInt("b", 2);
  PlayerPrefs::SetFloat("a", 0.5f);
  PlayerPrefs::SetString("c", "text");
  // Keys go in as b, a, c and come out as a, b, c: Entries is ordered by key, with each value
  // written as kind, colon, value. Later tests compare whole stores this way.
  EXPECT_EQ(PlayerPrefs::Entries(),
            (Entries{{"a", "float:0.5"}, {"b", "int:2"}, {"c", "string:text"}}));
}

TEST_F(PlayerPrefsTest, KindMismatchReturnsDefaultAndWarns) {
  PlayerPrefs::SetInt("i", 3);
  PlayerPrefs::SetFloat("f", 1.5f);
  // The text looks like a number on purpose: GetInt and GetFloat must still return their default
  // instead of converting it.
  PlayerPrefs::SetString("s", "7");
  struct Case {
    const char* key;
    const char* kind;
    // True when the mismatched getter gave its default. Each default differs from the stored
    // value, so a silent conversion such as 1.5 to 1 would be noticed.
    std::function<bool()> readsDefault;
  };
  const Case cases[] = {
      {"f", "float", [] { return PlayerPrefs::GetInt("f", -1) == -1; }},
      {"s", "string", [] { return PlayerPrefs::GetInt("s", -1) == -1; }},
      {"i", "int", [] { return PlayerPrefs::GetFloat("i", -1.0f) == -1.0f; }},
      {"s", "string", [] { return PlayerPrefs::GetFloat("s", -1.0f) == -1.0f; }},
      {"i", "int", [] { return PlayerPrefs::GetString("i", "d") == "d"; }},
      {"f", "float", [] { return PlayerPrefs::GetString("f", "d") == "d"; }},
  };
  for (const Case& c : cases) {
    // A fresh capture for each case, so the count of one line below belongs to this read alone.
    LogCapture log;
    EXPECT_TRUE(c.readsDefault()) << c.key;
    // Must be an ASSERT, as the checks below index the first line.
    ASSERT_EQ(log.lines().size(), 1u) << log.Joined();
    EXPECT_NE(log.lines()[0].find(std::string("'") + c.key + "'"), std::string::npos);
    EXPECT_NE(log.lines()[0].find(c.kind), std::string::npos) << log.lines()[0];
  }
  // The mismatched reads changed nothing.
  EXPECT_EQ(PlayerPrefs::GetInt("i"), 3);
  EXPECT_EQ(PlayerPrefs::GetString("s"), "7");
}

TEST_F(PlayerPrefsTest, ReopenKeepsValues) {
  // Neither parent directory exists yet, so Open has to create them.
  std::string path = PathIn("nested/dirs/prefs.db");
  ASSERT_TRUE(PlayerPrefs::Open(path));
  EXPECT_TRUE(PlayerPrefs::IsOpen());
  EXPECT_EQ(PlayerPrefs::Path(), path);
  WriteSample();
  Entries before = PlayerPrefs::Entries();
  PlayerPrefs::Close();
  EXPECT_FALSE(PlayerPrefs::HasKey("int.max")) << "Close leaves an empty in-memory store";

  ASSERT_TRUE(PlayerPrefs::Open(path));
  ExpectSample();
  EXPECT_EQ(PlayerPrefs::Entries(), before);

  // Checks that the deletion reaches the file too: after the reopen only the key set later may
  // remain.
  PlayerPrefs::DeleteAll();
  PlayerPrefs::SetInt("after", 1);
  PlayerPrefs::Close();
  ASSERT_TRUE(PlayerPrefs::Open(path));
  EXPECT_EQ(PlayerPrefs::Entries(), (Entries{{"after", "int:1"}}));
}

// A child changes, deletes and adds a key, then kills itself without Close. All three changes must
// be in the file, so each call has to hand its change to the system before it returns rather than
// wait for Close.
TEST_F(PlayerPrefsTest, ValueSurvivesSigkillRightAfterSet) {
  std::string path = PathIn("prefs.db");
  ASSERT_TRUE(PlayerPrefs::Open(path));
  PlayerPrefs::SetInt("level", 1);
  PlayerPrefs::SetString("name", "before");
  // Closed before the fork because an SQLite connection must not be carried into a child process.
  PlayerPrefs::Close();

  pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // The child leaves through _exit throughout, so it never returns into the test runner or
    // reaches TearDown, which would delete the directory the parent still needs.
    if (!PlayerPrefs::Open(path)) _exit(2);
    PlayerPrefs::SetString("name", "after");
    PlayerPrefs::DeleteKey("level");
    PlayerPrefs::SetInt("killed", 42);
    raise(SIGKILL);
    // Reached only if the signal did not end the process; the parent then sees a normal exit and
    // fails the WIFSIGNALED check.
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

  ASSERT_TRUE(PlayerPrefs::Open(path));
  EXPECT_EQ(PlayerPrefs::Entries(), (Entries{{"killed", "int:42"}, {"name", "string:after"}}));
}

// Two writers with their own caches would undo each other's changes, so a store that
// another process has open is left alone and this process runs on memory.
TEST_F(PlayerPrefsTest, StoreHeldByAnotherProcessIsNotShared) {
  std::string path = PathIn("prefs.db");
  // The child sends one byte on "ready" once it has tried to open the store. "done" carries no
  // data: closing it is the signal to let go.
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    alarm(30);  // never outlive a parent that failed before releasing it
    close(ready[0]);
    // Without this the child would hold a write end of its own pipe, and its read below would
    // never see end of file.
    close(done[1]);
    char c = PlayerPrefs::Open(path) ? 'y' : 'n';
    PlayerPrefs::SetInt("owner", 1);
    if (write(ready[1], &c, 1) != 1) _exit(2);
    if (read(done[0], &c, 1) != 0) _exit(3);  // the parent closes its end
    PlayerPrefs::Close();
    _exit(0);
  }
  // With the parent's copy closed, a child that dies early makes the read below return 0 instead
  // of blocking.
  close(ready[1]);
  close(done[0]);
  char c = 0;
  // Only noted here and asserted after waitpid, so that a failure cannot leave the child
  // unreleased and unreaped.
  bool childReady = read(ready[0], &c, 1) == 1 && c == 'y';
  close(ready[0]);
  if (childReady) {
    LogCapture log;
    EXPECT_FALSE(PlayerPrefs::Open(path));
    EXPECT_TRUE(log.Contains("'" + path + "'")) << log.Joined();
    EXPECT_FALSE(PlayerPrefs::HasKey("owner"));
    // Goes to memory only. The child's value of 1 must be what the file holds at the end.
    PlayerPrefs::SetInt("owner", 2);
  }
  // Ends the child's blocking read, after which it closes the store and exits with 0.
  close(done[1]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(childReady);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

  ASSERT_TRUE(PlayerPrefs::Open(path));
  EXPECT_EQ(PlayerPrefs::GetInt("owner"), 1);
  // A store that is merely in use must not be taken for a bad one and moved aside.
  for (const auto& e : fs::directory_iterator(dir_)) {
    EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos);
  }
}

TEST_F(PlayerPrefsTest, BadFileIsMovedAsideAndReplacedByAFreshStore) {
  std::string path = PathIn("prefs.db");
  std::string randomBytes(8192, '\0');
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 rng(1234);
  for (char& c : randomBytes) c = static_cast<char>(rng());

  struct Case {
    const char* name;
    std::function<void()> make;
  };
  // The last two entries each get one thing right: the first has the five-column table but version
  // 2, the second has version 1 but a two-column table. Both must match for a file to be accepted.
  std::vector<Case> cases = {
      {"random bytes", [&] { WriteBytes(path, randomBytes); }},
      {"foreign schema",
       [&] {
         Sql(path,
             "CREATE TABLE scores(player TEXT, points INTEGER); INSERT INTO scores "
             "VALUES('x', 1);");
       }},
      {"our table, other version",
       [&] {
         Sql(path,
             "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, ivalue "
             "INTEGER, fvalue REAL, svalue TEXT); PRAGMA user_version = 2;");
       }},
      {"our version, other table",
       [&] {
         Sql(path,
             "CREATE TABLE prefs(key TEXT PRIMARY KEY, value); "
             "PRAGMA user_version = 1;");
       }},
  };
  // Builds a real store and then spoils its middle. The 300 keys make the file larger than three
  // 4096-byte pages (12288 bytes). Bytes 8256 to 9279 are overwritten, which lies in the third
  // page, so the file header stays intact and the damage shows only when that page is read.
  auto damagedStore = [&] {
    ASSERT_TRUE(PlayerPrefs::Open(path));
    for (int i = 0; i < 300; ++i) PlayerPrefs::SetString("key" + std::to_string(i), "value");
    PlayerPrefs::Close();
    std::string bytes = ReadBytes(path);
    ASSERT_GT(bytes.size(), 3 * 4096u);
    bytes.replace(2 * 4096 + 64, 1024, randomBytes, 0, 1024);  // inside a b-tree page
    WriteBytes(path, bytes);
  };
  cases.push_back({"damaged page", damagedStore});
  const std::regex asideName(R"(prefs\.db\.corrupt-\d{8}-\d{6}(-\d+)?)");
  std::set<std::string> seen;  // Cases run within the same second need the counter.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case ended with the store open, so it is closed before its file goes. On the
    // first pass there is no file, which fs::remove accepts.
    PlayerPrefs::Close();
    fs::remove(path);
    c.make();
    // Copied before Open, which moves the file away.
    std::string original = ReadBytes(path);

    LogCapture log;
    ASSERT_TRUE(PlayerPrefs::Open(path));
    EXPECT_TRUE(log.Contains("'" + path + "'")) << log.Joined();

    std::vector<std::string> newAsides;
    for (const auto& e : fs::directory_iterator(dir_)) {
      std::string name = e.path().filename().string();
      // Files set aside by earlier cases are still in the directory; "seen" filters them out so
      // that exactly one new name is left.
      if (std::regex_match(name, asideName) && !seen.contains(name)) newAsides.push_back(name);
    }
    ASSERT_EQ(newAsides.size(), 1u);
    seen.insert(newAsides[0]);
    EXPECT_EQ(ReadBytes(dir_ / newAsides[0]), original) << "the bad file is kept as it was";

    EXPECT_TRUE(PlayerPrefs::Entries().empty());
    PlayerPrefs::SetInt("fresh", 1);
    PlayerPrefs::Close();
    // A second open proves that the replacement is itself a valid store on disk and not the memory
    // fallback.
    ASSERT_TRUE(PlayerPrefs::Open(path));
    EXPECT_EQ(PlayerPrefs::GetInt("fresh"), 1);
  }
}

TEST_F(PlayerPrefsTest, UnwritableLocationFallsBackToMemory) {
  // Permission bits do not stop root, so these locations are unusable for everyone.
  WriteBytes(dir_ / "plainfile", "x");
  fs::create_directory(dir_ / "adir");
  // The first path has a regular file where a directory is needed; the second names a directory
  // where the file should be.
  for (const std::string& path : {PathIn("plainfile/prefs.db"), PathIn("adir")}) {
    SCOPED_TRACE(path);
    LogCapture log;
    EXPECT_FALSE(PlayerPrefs::Open(path));
    EXPECT_TRUE(log.Contains("'" + path + "'")) << log.Joined();
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    PlayerPrefs::SetInt("k", 5);
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 5);
  }
  EXPECT_EQ(ReadBytes(dir_ / "plainfile"), "x");
}

// Runs `body` where a read-only file stops writes: as is, or, since permission bits
// do not stop root, in a child that has become "nobody". `body` returns "" when all
// held, else what went wrong.
std::string AsUnprivileged(const std::function<std::string()>& body) {
  // Failures travel as text because a gtest failure recorded in a forked child would not reach the
  // parent.
  if (geteuid() != 0) return body();
  int out[2];
  if (pipe(out) != 0) return "no pipe";
  pid_t child = fork();
  if (child == 0) {
    close(out[0]);
    alarm(30);
    // The group has to change first: once the user id is given up, the process may no longer
    // change its group.
    std::string result = setgid(65534) == 0 && setuid(65534) == 0 ? body() : "setuid failed";
    if (write(out[1], result.data(), result.size()) < 0) _exit(2);
    _exit(0);
  }
  // The loop below ends only when all write ends are closed, so the parent must drop its own.
  // Reading comes before waitpid so that a long message cannot fill the pipe and block the child.
  close(out[1]);
  std::string result;
  char buf[256];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) result.append(buf, size_t(n));
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // Keeps a child that crashed, or was ended by its alarm, from passing as success through its
  // empty output.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child failed";
  return result;
}

TEST_F(PlayerPrefsTest, ReadOnlyStoreIsReadAndChangesStayInMemory) {
  std::string path = PathIn("prefs.db");
  ASSERT_TRUE(PlayerPrefs::Open(path));
  PlayerPrefs::SetInt("Levels_Unlocked", 4);
  PlayerPrefs::SetString("name", "Mason");
  PlayerPrefs::Close();
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // mkdtemp makes the directory private to its owner. Others need to enter and read it, but get no
  // right to create files in it.
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  std::string failed = AsUnprivileged([&]() -> std::string {
    LogCapture log;
    if (!PlayerPrefs::Open(path)) return "not opened: " + log.Joined();
    if (PlayerPrefs::GetInt("Levels_Unlocked") != 4) return "the stored level was not read";
    if (PlayerPrefs::GetString("name") != "Mason") return "the stored name was not read";
    PlayerPrefs::SetInt("Levels_Unlocked", 5);
    PlayerPrefs::SetInt("Emma", 1);
    PlayerPrefs::DeleteKey("name");
    if (PlayerPrefs::GetInt("Levels_Unlocked") != 5 || PlayerPrefs::GetInt("Emma") != 1 ||
        PlayerPrefs::HasKey("name"))
      return "changes were not kept in memory";
    // Three changes were made, yet the warning may appear only once.
    if (log.Count("is read-only; changes are kept in memory") != 1)
      return "warned: " + log.Joined();
    PlayerPrefs::Close();
    return "";
  });
  EXPECT_EQ(failed, "");
  // Makes the file writable again, so that the open below is an ordinary one and shows what is
  // really on disk.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(PlayerPrefs::Open(path));
  EXPECT_EQ(PlayerPrefs::GetInt("Levels_Unlocked"), 4) << "the read-only file was written";
  EXPECT_EQ(PlayerPrefs::GetString("name"), "Mason");
  EXPECT_FALSE(PlayerPrefs::HasKey("Emma"));
}

TEST_F(PlayerPrefsTest, StoreRemovedMidRunKeepsValuesInMemory) {
  std::string path = PathIn("prefs.db");
  ASSERT_TRUE(PlayerPrefs::Open(path));
  PlayerPrefs::SetInt("k", 1);
  // SQLite may keep -wal and -shm files beside the database; fs::remove does not mind if one is
  // absent. On POSIX an open handle outlives the unlink, so a write could seem to succeed although
  // no file is left. The next SetInt must report this, naming file and key.
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path + suffix);

  LogCapture log;
  PlayerPrefs::SetInt("k", 2);
  ASSERT_EQ(log.Count("'" + path + "'"), 1) << log.Joined();
  EXPECT_NE(log.lines()[0].find("'k'"), std::string::npos) << log.lines()[0];
  EXPECT_EQ(PlayerPrefs::GetInt("k"), 2);
}

// A full disk is provoked with a file-size limit, in a child so the limit dies with it.
TEST_F(PlayerPrefsTest, FullDiskMidRunKeepsValuesInMemory) {
  std::string path = PathIn("prefs.db");
  pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    if (!PlayerPrefs::Open(path)) _exit(10);
    PlayerPrefs::SetInt("small", 1);
    // The default action of SIGXFSZ would end the child; ignored, the oversized write fails with
    // an error that the store can handle.
    signal(SIGXFSZ, SIG_IGN);
    // 256 KiB leaves room for the small entries, while the 1 MiB value cannot fit.
    rlimit limit{256 * 1024, 256 * 1024};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(11);
    LogCapture log;
    std::string big(1024 * 1024, 'x');
    PlayerPrefs::SetString("big", big);
    if (log.Count("'" + path + "'") != 1 || !log.Contains("'big'")) _exit(12);
    if (PlayerPrefs::GetString("big") != big) _exit(13);
    PlayerPrefs::SetInt("small", 2);  // the store goes on working once writes fit again
    // Still the one line about "big", so the second write of "small" went through without a
    // warning.
    if (log.lines().size() != 1) _exit(14);
    PlayerPrefs::Close();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  ASSERT_EQ(WEXITSTATUS(status), 0) << "failed check in the child, see its code";

  ASSERT_TRUE(PlayerPrefs::Open(path));
  // The value that did not fit is lost with the child's memory, but the write made after it was
  // saved.
  EXPECT_EQ(PlayerPrefs::Entries(), (Entries{{"small", "int:2"}}));
}

TEST_F(PlayerPrefsTest, RowsThatDoNotFitTheirKindAreReportedAndSkipped) {
  std::string path = PathIn("prefs.db");
  ASSERT_TRUE(PlayerPrefs::Open(path));
  PlayerPrefs::SetInt("good", 1);
  PlayerPrefs::Close();
  // The columns are key, kind, ivalue, fvalue, svalue. The rows hold a kind that is not known, an
  // int of 5000000000 where int32_t ends at 2147483647, and a string whose text is NULL. Each is
  // skipped on its own; the good row survives.
  Sql(path,
      "INSERT INTO prefs VALUES('unknown.kind', 9, 1, NULL, NULL);"
      "INSERT INTO prefs VALUES('too.wide', 1, 5000000000, NULL, NULL);"
      "INSERT INTO prefs VALUES('no.text', 3, 1, NULL, NULL);");

  LogCapture log;
  ASSERT_TRUE(PlayerPrefs::Open(path));
  EXPECT_EQ(PlayerPrefs::Entries(), (Entries{{"good", "int:1"}}));
  for (const char* key : {"'unknown.kind'", "'too.wide'", "'no.text'"}) {
    EXPECT_EQ(log.Count(key), 1) << key << "\n" << log.Joined();
  }
  EXPECT_EQ(log.Count("'" + path + "'"), 4) << "three rows and the open line";
}

TEST(PlayerPrefsDefaultPath, FollowsXdgDataHomeElseHome) {
  // A null "old" means the variable was not set, so it is removed again rather than set to an
  // empty value.
  auto restore = [](const char* name, const char* old) {
    old ? setenv(name, old, 1) : unsetenv(name);
  };
  // Copied into strings because later setenv calls may invalidate the pointers getenv returned.
  // The flags below keep "unset" apart from "set but empty".
  std::string oldXdg = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
  std::string oldHome = getenv("HOME") ? getenv("HOME") : "";
  bool hadXdg = getenv("XDG_DATA_HOME"), hadHome = getenv("HOME");

  setenv("HOME", "/home/kid", 1);
  setenv("XDG_DATA_HOME", "/data", 1);
  EXPECT_EQ(PlayerPrefs::DefaultPath(), "/data/happyteeth/prefs.db");
  setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
  EXPECT_EQ(PlayerPrefs::DefaultPath(), "/home/kid/.local/share/happyteeth/prefs.db");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(PlayerPrefs::DefaultPath(), "/home/kid/.local/share/happyteeth/prefs.db");

  // The checks above are EXPECTs, which do not return on failure, so the environment is restored
  // even then.
  restore("XDG_DATA_HOME", hadXdg ? oldXdg.c_str() : nullptr);
  restore("HOME", hadHome ? oldHome.c_str() : nullptr);
}

}  // namespace
}  // namespace ht
