/*
 * Runs one blocking libcurl transfer per call and returns status, body and error together in an
 * HttpResult. HttpGet and HttpPostJson differ only in whether they pass Perform a body. Each call
 * has its own curl handle, so several threads may have transfers running at once.
 */
#include "monetization/platform/http.h"

#include <curl/curl.h>

#include <mutex>

namespace ht::services {
namespace {

size_t Collect(char* data, size_t size, size_t n, void* out) {
  auto* body = static_cast<std::string*>(out);
  // A remote answer this layer reads is small; refuse anything huge.
  constexpr size_t kMaxBody = 4u << 20;
  // Returning fewer bytes than were offered makes curl abort with a write error, so an answer over
  // 4 MiB (4194304 bytes) ends as a failed request, not a cut-off body.
  if (body->size() + size * n > kMaxBody) return 0;
  body->append(data, size * n);
  return size * n;
}

HttpResult Perform(const std::string& url, const std::string* postBody, double timeout) {
  static std::once_flag once;
  // The global set-up must happen once, before any handle exists, whichever thread gets here
  // first.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  HttpResult r;
  CURL* c = curl_easy_init();
  if (!c) {
    r.error = "cannot start a transfer";
    return r;
  }
  char err[CURL_ERROR_SIZE] = {0};
  curl_slist* headers = nullptr;
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // Keeps curl from using signals for its timeouts, which do not mix with threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 3L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(timeout * 1000));
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(timeout * 1000));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &r.body);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, err);
  curl_easy_setopt(c, CURLOPT_USERAGENT, "happyteeth");
  if (postBody) {
    headers = curl_slist_append(headers, "Content-Type: application/json");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    // curl keeps this pointer without copying, so the caller's string must live until the transfer
    // ends; setting it also turns the request into a POST.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, postBody->c_str());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, long(postBody->size()));
  }
  CURLcode code = curl_easy_perform(c);
  // An HTTP error such as 404 is still a completed transfer: error stays empty, and ok() turns it
  // down by its status.
  if (code != CURLE_OK)
    r.error = err[0] ? err : curl_easy_strerror(code);
  else
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
  // The list is still in use during the transfer, so it is freed only afterwards.
  if (headers) curl_slist_free_all(headers);
  curl_easy_cleanup(c);
  return r;
}

}  // namespace

HttpResult HttpGet(const std::string& url, double timeoutSeconds) {
  return Perform(url, nullptr, timeoutSeconds);
}

HttpResult HttpPostJson(const std::string& url, const std::string& body, double timeoutSeconds) {
  return Perform(url, &body, timeoutSeconds);
}

}  // namespace ht::services
