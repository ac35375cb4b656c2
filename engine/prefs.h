// The persistent key-value preference store: integers, floats and strings by key,
// kept in one SQLite file per player. Every value lives in memory as well, so reads
// never touch the file; each setter commits before it returns.
//
// While open, the file is locked against other processes: a second instance of the game
// gets an in-memory store instead of silently overwriting this one's values.
// All calls are made from the main thread; there is no thread synchronisation.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ht {

class PlayerPrefs {
 public:
  // Opens or creates the store at `path` (directories created). A file that is not a readable
  // SQLite store of ours (not a database, corrupt, wrong schema) is logged with an error line
  // naming the path, renamed aside to "<path>.corrupt-YYYYMMDD-HHMMSS" (add a counter if that
  // exists), and replaced by a fresh store; returns false only if even a fresh store cannot be
  // made (then an in-memory store is used so the game still runs).
  // A store of ours that can only be read (a read-only file or folder) is read, and
  // changes are kept in memory for the session with one warning.
  // Opening replaces whatever the store held before (a previous file or the in-memory store).
  static bool Open(const std::string& path);
  // Closes the file; later calls work on a fresh, empty in-memory store.
  static void Close();
  // True while a file backs the store.
  static bool IsOpen();
  // The backing file, or the empty string while the store is in memory.
  static const std::string& Path();
  // $XDG_DATA_HOME/happyteeth/prefs.db, or ~/.local/share/happyteeth/prefs.db
  static std::string DefaultPath();

  // Setting a key replaces its value whatever kind it had.
  static void SetInt(std::string_view key, int32_t value);
  // A key stored with another kind reads as the default, with a warning naming key and kind.
  static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
  // NaN cannot be stored (the file has no NaN); it is refused with an error line. -0.0 is
  // stored as 0.0.
  static void SetFloat(std::string_view key, float value);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static void SetString(std::string_view key, std::string_view value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Every key with its kind and value as text ("int:3", "float:0.5", "string:abc"), sorted by
  // key (for debugging dumps).
  static std::vector<std::pair<std::string, std::string>> Entries();
};

}  // namespace ht
