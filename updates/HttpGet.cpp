/*
 * Performs one blocking GET with libcurl and returns a default HttpResult on failure. The URL is
 * rebuilt from checked parts, an easy handle is configured with time and size limits, and a multi
 * handle drives it in a poll loop so that another thread can cut the wait short through HttpAbort.
 * Body bytes gather in a BodySink, which fails the transfer once they exceed the limit. Redirects
 * are not followed, so the status is that of the address asked for.
 */
#include "updates/HttpGet.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include <curl/curl.h>

namespace quistleden::net {
namespace {

using Clock = std::chrono::steady_clock;

// These deleters let unique_ptr call the matching libcurl release function, so the early returns
// below need no cleanup code.
struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct CurlStringDeleter {
  void operator()(char* text) const { curl_free(text); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;
using HeaderList = std::unique_ptr<curl_slist, SlistDeleter>;
using CurlString = std::unique_ptr<char, CurlStringDeleter>;

// Global setup runs once even when several threads make their first request together. The outcome
// is kept, so a failed setup fails every later request too.
bool CurlReady() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] { ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  return ready;
}

std::optional<std::string> GetUrlPart(CURLU* url, CURLUPart part, unsigned flags) {
  char* raw = nullptr;
  if (curl_url_get(url, part, &raw, flags) != CURLUE_OK || raw == nullptr)
    return std::nullopt;
  // libcurl allocated the text; owning it before the copy frees it even if building the string
  // throws.
  CurlString owned(raw);
  return std::string(owned.get());
}

// The address actually requested: the URL's scheme, host, port and path, and
// nothing else. Anything but an absolute http or https URL gives nothing, so no
// outside value can turn the request into a file read or another protocol.
std::optional<std::string> RequestAddress(const std::string& url) {
  // With flags 0 libcurl guesses no scheme, so a URL without one is refused here.
  UrlHandle parsed(curl_url());
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
    return std::nullopt;
  const auto scheme = GetUrlPart(parsed.get(), CURLUPART_SCHEME, 0);
  if (!scheme || (*scheme != "http" && *scheme != "https"))
    return std::nullopt;
  const auto host = GetUrlPart(parsed.get(), CURLUPART_HOST, 0);
  if (!host || host->empty() || host->size() > kMaxHttpHostBytes)
    return std::nullopt;
  // The flag fills in 443 for https or 80 for http when the URL names no port.
  const auto port = GetUrlPart(parsed.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  auto path = GetUrlPart(parsed.get(), CURLUPART_PATH, 0);
  if (!port || !path)
    return std::nullopt;
  if (path->empty())
    path->push_back('/');
  if (path->size() > kMaxHttpPathBytes)
    return std::nullopt;

  // A fresh handle takes over only the four checked parts, so user info, query and fragment are
  // dropped: a path of /a?x=1#y goes out as /a.
  UrlHandle request(curl_url());
  if (!request || curl_url_set(request.get(), CURLUPART_SCHEME, scheme->c_str(), 0) != CURLUE_OK ||
      curl_url_set(request.get(), CURLUPART_HOST, host->c_str(), 0) != CURLUE_OK ||
      curl_url_set(request.get(), CURLUPART_PORT, port->c_str(), 0) != CURLUE_OK ||
      curl_url_set(request.get(), CURLUPART_PATH, path->c_str(), 0) != CURLUE_OK)
    return std::nullopt;
  return GetUrlPart(request.get(), CURLUPART_URL, 0);
}

struct BodySink {
  std::string body;
  bool overflow = false;
};

// Called repeatedly as data arrives. It counts the bytes received, so the limit holds even when
// the response announces no length. A body of exactly kMaxHttpBodyBytes passes; the chunk that
// would exceed it is dropped whole.
size_t OnBodyBytes(char* data, size_t size, size_t count, void* user) {
  auto& sink = *static_cast<BodySink*>(user);
  const size_t bytes = size * count;
  if (sink.body.size() + bytes > kMaxHttpBodyBytes) {
    sink.overflow = true;
    return 0; // anything but `bytes` makes libcurl fail the transfer
  }
  sink.body.append(data, bytes);
  return bytes;
}

// Seconds from a numeric Retry-After of the final response, when in 1..3600.
std::int32_t RetryAfterSeconds(CURL* easy) {
  // Index 0 takes the first such header, and -1 asks for the last request made. The list entry
  // belongs to libcurl and must not be freed here. A result of 0 means no usable delay.
  curl_header* header = nullptr;
  if (curl_easy_header(easy, "Retry-After", 0, CURLH_HEADER, -1, &header) != CURLHE_OK || !header ||
      !header->value)
    return 0;
  std::string_view text(header->value);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  // Digits only, which rules out the date form of the header as well as signs: "120" gives 120,
  // while "-5" gives 0.
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return 0;
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars reports overflow as an error, so an overlong number gives 0, as does 3601.
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > 3600)
    return 0;
  return static_cast<std::int32_t>(value);
}

// Rounds up, so 1500 ms becomes 2 seconds. The minimum of 1 matters because a low-speed time of 0
// would switch that check off in libcurl.
long WholeSecondsAtLeastOne(std::chrono::milliseconds time) {
  const long long seconds = (time.count() + 999) / 1000;
  return static_cast<long>(std::max<long long>(1, seconds));
}

// libcurl keeps only pointers to the header list and the sink, so both must live until the
// transfer is over.
bool Configure(CURL* easy, const std::string& address, const HttpRequestOptions& options, curl_slist* headers,
               BodySink& sink) {
  // Raised to at least 1 ms because libcurl reads 0 as its default connect timeout, and as no
  // limit at all for the whole transfer.
  const long phaseMs = static_cast<long>(std::max<long long>(1, options.phaseTimeout.count()));
  const long overallMs = static_cast<long>(std::max<long long>(1, options.overallDeadline.count()));
  bool ok = true;
  // One refused option leaves ok false for good, so a request never runs with part of its limits
  // missing.
  auto set = [&](CURLcode code) { ok = ok && code == CURLE_OK; };
  set(curl_easy_setopt(easy, CURLOPT_URL, address.c_str()));
  set(curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https"));
  set(curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
  set(curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L));
  set(curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L));
  set(curl_easy_setopt(easy, CURLOPT_USERAGENT, kHttpUserAgent));
  set(curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers));
  // No Accept-Encoding is sent and nothing is decoded: the body arrives as stored.
  set(curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L));
  set(curl_easy_setopt(easy, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED)));
  set(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L));
  set(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L));
  // When no file is given, libcurl's own default certificate store stays in force.
  if (!options.caFile.empty())
    set(curl_easy_setopt(easy, CURLOPT_CAINFO, options.caFile.c_str()));
  set(curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, phaseMs));
  // Every wait for data: fail when less than one byte per second moves for the
  // length of a phase.
  set(curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L));
  set(curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, WholeSecondsAtLeastOne(options.phaseTimeout)));
  set(curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, overallMs));
  set(curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxHttpBodyBytes)));
  set(curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBodyBytes));
  set(curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink));
  set(curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L));
  set(curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 1L));
  // An abandoned name lookup must not hold the caller up when it is aborted.
  set(curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L));
  return ok;
}

// Ties a multi handle to an abort object for the time of one transfer.
class AbortRegistration {
public:
  AbortRegistration(HttpAbort* abort, CURLM* multi) : mAbort(abort), mMulti(multi) {
    mAttached = !mAbort || mAbort->Attach(mMulti);
  }
  // Detach takes the mutex that Abort holds while waking handles, so once this returns Abort can
  // no longer touch the multi handle.
  ~AbortRegistration() {
    if (mAbort && mAttached)
      mAbort->Detach(mMulti);
  }
  AbortRegistration(const AbortRegistration&) = delete;
  AbortRegistration& operator=(const AbortRegistration&) = delete;
  bool Attached() const { return mAttached; }

private:
  HttpAbort* mAbort;
  CURLM* mMulti;
  // Means the transfer may go ahead; also true when there is no abort object and nothing was
  // registered.
  bool mAttached = false;
};

// Drives the transfer until it completes, fails, passes the deadline or is
// aborted. True only when libcurl finished it without error.
bool Transfer(CURLM* multi, CURL* easy, HttpAbort* abort, Clock::time_point deadline) {
  // Upper bound on one wait, after which abort and deadline are checked again even without a
  // wakeup.
  constexpr auto kLongestPoll = std::chrono::milliseconds(250);
  for (;;) {
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK)
      return false;
    // Tested before abort and deadline, so a transfer that finishes in this very step still
    // counts.
    if (running == 0)
      break;
    if (abort && abort->IsAborted())
      return false;
    const auto now = Clock::now();
    if (now >= deadline)
      return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
    // With 400 ms left it waits up to 250, then the rest. Under 1 ms left truncates to 0 and is
    // raised to 1, which keeps the loop from spinning.
    const auto wait = std::max(std::chrono::milliseconds(1), std::min(left, kLongestPoll));
    if (curl_multi_poll(multi, nullptr, 0, static_cast<int>(wait.count()), nullptr) != CURLM_OK)
      return false;
  }
  // No running transfers only means it ended; whether it succeeded is in the completion message.
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
    if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
      return message->data.result == CURLE_OK;
  }
  return false;
}

HttpResult Get(const std::string& url, const HttpRequestOptions& options) {
  // Taken first, so that preparing the handles also counts against the overall time.
  const auto deadline = Clock::now() + options.overallDeadline;
  if (options.abort && options.abort->IsAborted())
    return {};
  const auto address = RequestAddress(url);
  if (!address || !CurlReady())
    return {};

  EasyHandle easy(curl_easy_init());
  MultiHandle multi(curl_multi_init());
  HeaderList headers(curl_slist_append(nullptr, "Accept: application/json"));
  if (!easy || !multi || !headers)
    return {};
  BodySink sink;
  if (!Configure(easy.get(), *address, options, headers.get(), sink))
    return {};
  if (curl_multi_add_handle(multi.get(), easy.get()) != CURLM_OK)
    return {};

  bool completed = false;
  {
    // Attaching fails if Abort came after the check at the top, and Transfer is then skipped. The
    // inner scope ends the registration before the multi handle is cleaned up.
    AbortRegistration registration(options.abort, multi.get());
    completed = registration.Attached() && Transfer(multi.get(), easy.get(), options.abort, deadline);
  }

  HttpResult result;
  long status = 0;
  // Any HTTP status counts as a result, 404 included; otherwise the result keeps its defaults and
  // a partial body is discarded.
  if (completed && !sink.overflow &&
      curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status > 0) {
    result.status = static_cast<std::int32_t>(status);
    result.body = std::move(sink.body);
    result.retryAfter = RetryAfterSeconds(easy.get());
  }
  // The easy handle must leave the multi handle before their owners clean up both.
  curl_multi_remove_handle(multi.get(), easy.get());
  return result;
}

} // namespace

HttpResult HttpGet(const std::string& url, const HttpRequestOptions& options) {
  try {
    return Get(url, options);
  } catch (...) {
    // Only memory exhaustion can get here; a failed request is all the caller
    // needs to know.
    return {};
  }
}

// A timeout of 10 gives 10 seconds per phase and 30 overall; zero or less is treated as 1, giving
// 1 and 3. The 3LL keeps the product from overflowing an int.
HttpResult HttpGet(const std::string& url, int timeoutSeconds, HttpAbort* abort) {
  HttpRequestOptions options;
  const int seconds = std::max(1, timeoutSeconds);
  options.phaseTimeout = std::chrono::seconds(seconds);
  options.overallDeadline = std::chrono::seconds(3LL * seconds);
  options.abort = abort;
  return HttpGet(url, options);
}

} // namespace quistleden::net
