// Plain HTTP(S) requests through libcurl, for the worker threads of the real
// clients. Blocking: never call from the main thread.
#pragma once
#include <string>

namespace ht::services {

struct HttpResult {
  long status = 0;  // 0 when no response arrived
  std::string body;
  std::string error;  // curl's reason when the transfer failed
  bool ok() const { return error.empty() && status >= 200 && status < 300; }
};

HttpResult HttpGet(const std::string& url, double timeoutSeconds);
HttpResult HttpPostJson(const std::string& url, const std::string& body, double timeoutSeconds);

}  // namespace ht::services
