#pragma once

// A scripted HTTP/1.1 server on 127.0.0.1 for the tests: each accepted
// connection has its request head read and recorded, then a handler answers as
// the test wishes (fully, slowly, never, ...). Every wait is bounded.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace quistleden::testing {

class ServerConnection {
public:
  ServerConnection(int fd, const std::atomic<bool>& stopping, std::mutex& mutex, std::condition_variable& wake)
      : mFd(fd), mStopping(stopping), mMutex(mutex), mWake(wake) {}

  // Sends all bytes; false when the peer is gone or the server stops.
  bool Send(std::string_view bytes);
  // Waits for `time` or until the server stops; false when it stopped.
  bool Pause(std::chrono::milliseconds time);
  // Holds the connection open, silent, until the server stops (bounded).
  void StaySilent();
  // Waits until the client closes the connection (or the bound passes).
  bool WaitForClientClose(std::chrono::milliseconds bound);

private:
  int mFd;
  const std::atomic<bool>& mStopping;
  std::mutex& mMutex;
  std::condition_variable& mWake;
};

// Request head as received, with helpers to look into it.
struct ReceivedRequest {
  std::string head;
  std::string RequestLine() const;
  std::string Target() const; // the request target of the request line
  bool HasHeader(std::string_view name) const; // case-insensitive name
  std::string Header(std::string_view name) const;
};

class LocalHttpServer {
public:
  using Handler = std::function<void(ServerConnection&, const ReceivedRequest&)>;

  explicit LocalHttpServer(Handler handler);
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  int Port() const { return mPort; }
  std::string Url(std::string_view pathAndMore) const;
  std::vector<ReceivedRequest> Requests() const;
  int Connections() const { return mConnections.load(); }
  bool WaitForConnections(int count, std::chrono::milliseconds bound) const;

  // A complete response with Content-Length and Connection: close.
  static std::string Response(int status, std::string_view body, const std::vector<std::string>& headers = {});

private:
  void AcceptLoop();
  void Serve(int fd);

  Handler mHandler;
  int mListenFd = -1;
  int mPort = 0;
  std::atomic<bool> mStopping{false};
  std::atomic<int> mConnections{0};
  mutable std::mutex mMutex; // guards mRequests, mClientFds; serves mWake
  mutable std::condition_variable mWake;
  std::vector<ReceivedRequest> mRequests;
  std::vector<int> mClientFds;
  std::vector<std::thread> mClientThreads; // touched by the accept thread and the destructor only
  std::thread mAcceptThread;
};

} // namespace quistleden::testing
