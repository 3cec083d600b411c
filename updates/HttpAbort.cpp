#include "updates/HttpAbort.h"

#include <algorithm>

#include <curl/curl.h>

namespace quistleden::net {

void HttpAbort::Abort() {
  std::lock_guard<std::mutex> lock(mMutex);
  mAborted.store(true, std::memory_order_relaxed);
  // A transfer detaches under the same mutex before it frees its handle, so
  // every handle seen here is alive; waking it ends its poll at once.
  for (void* multi : mWaiting)
    curl_multi_wakeup(static_cast<CURLM*>(multi));
}

bool HttpAbort::Attach(void* multiHandle) {
  std::lock_guard<std::mutex> lock(mMutex);
  if (mAborted.load(std::memory_order_relaxed))
    return false;
  mWaiting.push_back(multiHandle);
  return true;
}

void HttpAbort::Detach(void* multiHandle) {
  std::lock_guard<std::mutex> lock(mMutex);
  mWaiting.erase(std::remove(mWaiting.begin(), mWaiting.end(), multiHandle), mWaiting.end());
}

} // namespace quistleden::net
