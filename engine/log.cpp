/*
 * Sends each log line to three places: a bounded list of kept lines, the captures now in scope,
 * and stderr if the level is high enough. Captures form a chain through previous_ with the
 * innermost at g_capture, so a nested capture hides nothing from the ones around it. The error
 * count and last error are held apart from the kept lines and so outlast trimming and Clear.
 */
#include "engine/log.h"

#include <cstdio>

namespace ht {
namespace {
LogLevel g_printLevel = LogLevel::Info;
LogCapture* g_capture = nullptr;
// Built on first use, so code that logs during static initialisation finds a constructed list.
std::vector<std::string>& Kept() {
  static std::vector<std::string> lines;
  return lines;
}
const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}

constexpr size_t kKeptLines = 100000;
int g_errors = 0;
std::string& LastErrorLine() {
  static std::string line;
  return line;
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  auto& kept = Kept();
  // Dropping half at once keeps trimming rare: at 100,000 lines the oldest 50,000 go, and the next
  // trim is 50,000 writes away.
  if (kept.size() >= kKeptLines) kept.erase(kept.begin(), kept.begin() + kKeptLines / 2);
  kept.emplace_back(text);
  if (level == LogLevel::Error) {
    ++g_errors;
    LastErrorLine().assign(text);
  }
  for (LogCapture* c = g_capture; c; c = c->previous_) c->lines_.emplace_back(text);
  if (level >= g_printLevel) {
    // The precision bounds the print because a string_view need not end in a null byte.
    std::fprintf(stderr, "[%s] %.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
  }
}

int Log::ErrorCount() {
  return g_errors;
}
const std::string& Log::LastError() {
  return LastErrorLine();
}

void Log::SetPrintLevel(LogLevel level) {
  g_printLevel = level;
}
const std::vector<std::string>& Log::Lines() {
  return Kept();
}
// Counts lines, not occurrences: a line holding the text twice adds one, and an empty text matches
// every kept line.
int Log::Count(std::string_view text) {
  int n = 0;
  for (const auto& l : Kept()) n += l.find(text) != std::string::npos;
  return n;
}
void Log::Clear() {
  Kept().clear();
}

LogCapture::LogCapture() : previous_(g_capture) {
  g_capture = this;
}
LogCapture::~LogCapture() {
  // Captures nest like scopes; restore the enclosing one.
  if (g_capture == this) g_capture = previous_;
}
int LogCapture::Count(std::string_view text) const {
  int n = 0;
  for (const auto& l : lines_) n += l.find(text) != std::string::npos;
  return n;
}
std::string LogCapture::Joined() const {
  std::string out;
  for (const auto& l : lines_) out += l + "\n";
  return out;
}

}  // namespace ht
