#pragma once

#include "updates/HttpAbort.h"
#include "updates/HttpResult.h"

#include <chrono>
#include <cstddef>
#include <string>

namespace quistleden::net {

// Largest body accepted; one byte more fails the request.
inline constexpr std::size_t kMaxHttpBodyBytes = 65536;
// Longest host name and path, in bytes, that a request takes; longer ones fail.
inline constexpr std::size_t kMaxHttpHostBytes = 255;
inline constexpr std::size_t kMaxHttpPathBytes = 2047;
inline constexpr const char* kHttpUserAgent = "Quistleden plug-in";

struct HttpRequestOptions {
  // Each phase: connecting (name resolution, TCP and TLS together) and every
  // wait for the server to send or take data (rounded up to whole seconds).
  std::chrono::milliseconds phaseTimeout{8000};
  // Whole request, whatever the server does; guards against trickling servers.
  std::chrono::milliseconds overallDeadline{24000};
  // Trust anchors for the server certificate; empty means the system's own.
  // Verification itself is always on.
  std::string caFile;
  // When given, Abort on it ends this request early.
  HttpAbort* abort = nullptr;
};

// One synchronous GET of an http or https URL. Only scheme, host, port and path
// are requested (no query, fragment or credentials); redirects are not followed,
// cookies are neither kept nor sent, the body is not decoded. Blocks the calling
// thread, so never call it on the editor or audio thread. Throws nothing for
// network or protocol failures; every failure gives the failed result.
HttpResult HttpGet(const std::string& url, const HttpRequestOptions& options);

// The same with `timeoutSeconds` per phase and three times that overall.
HttpResult HttpGet(const std::string& url, int timeoutSeconds, HttpAbort* abort = nullptr);

} // namespace quistleden::net
