#pragma once

#include <atomic>
#include <mutex>
#include <vector>

namespace quistleden::net {

// Lets another thread stop requests that are under way: once Abort has been
// called, a request in progress ends within moments with the failed result, and
// every later request with this object fails at once without traffic.
class HttpAbort {
public:
  HttpAbort() = default;
  HttpAbort(const HttpAbort&) = delete;
  HttpAbort& operator=(const HttpAbort&) = delete;

  // Any thread. Never blocks on the network.
  void Abort();
  bool IsAborted() const { return mAborted.load(std::memory_order_relaxed); }

  // For the request code: a transfer registers the handle whose wait Abort
  // interrupts. Attach answers false (and registers nothing) once aborted.
  bool Attach(void* multiHandle);
  void Detach(void* multiHandle);

private:
  std::atomic<bool> mAborted{false};
  std::mutex mMutex;                  // guards mWaiting
  std::vector<void*> mWaiting;        // multi handles of transfers in progress
};

} // namespace quistleden::net
