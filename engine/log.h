// The one engine log. Game behaviours write plain progress lines; tests and the
// scenario runner capture and search them, so the text of a line is a contract.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ht {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
 public:
  static void Write(LogLevel level, std::string_view text);
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }

  // Lines below this level are not printed to stderr (they are still kept).
  static void SetPrintLevel(LogLevel level);
  // Every line written since the last Clear(), oldest first; past 100,000 lines the
  // oldest half is dropped, so a game left running for days keeps a bounded log.
  static const std::vector<std::string>& Lines();
  // Error lines written since the start of the run, and the last of them.
  static int ErrorCount();
  static const std::string& LastError();
  // How many kept lines contain `text`.
  static int Count(std::string_view text);
  static void Clear();
};

// Records log lines while in scope, for tests that assert on them.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::vector<std::string>& lines() const { return lines_; }
  int Count(std::string_view text) const;
  bool Contains(std::string_view text) const { return Count(text) > 0; }
  std::string Joined() const;

 private:
  friend class Log;
  std::vector<std::string> lines_;
  LogCapture* previous_;
};

}  // namespace ht
