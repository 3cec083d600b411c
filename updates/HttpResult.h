#pragma once

#include <cstdint>
#include <string>

namespace quistleden::net {

// The outcome of one request. A failed request is always exactly status 0,
// empty body, retryAfter 0: callers only look at the status.
struct HttpResult {
  std::int32_t status = 0;     // HTTP status of a complete response, else 0
  std::string body;            // bytes as the server sent them (no decoding)
  std::int32_t retryAfter = 0; // numeric Retry-After in 1..3600 seconds, else 0
};

} // namespace quistleden::net
