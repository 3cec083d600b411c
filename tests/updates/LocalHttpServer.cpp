/*
 * Runs a small HTTP server on threads of its own so that tests can script its answers. The accept
 * thread registers each connection and gives it a thread, which reads the request head, records it
 * and calls the handler with a ServerConnection. One mutex guards the recorded requests and the
 * open descriptors, and one condition variable announces new connections, new requests and the
 * stop. The destructor sets the stop flag, wakes whatever is waiting and joins the threads, so no
 * handler outlives the server.
 */
#include "tests/updates/LocalHttpServer.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quistleden::testing {
namespace {

constexpr std::chrono::milliseconds kLongestWait{15000}; // no test waits longer
// Checked before each read, so a head can exceed this by up to one buffer less a byte.
constexpr std::size_t kLongestHead = 64 * 1024;

// The length stays the same, so an offset found in the lowered text is valid in the original;
// Header relies on this.
std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

const char* Reason(int status) {
  switch (status) {
  case 200: return "OK";
  case 301: return "Moved Permanently";
  case 404: return "Not Found";
  case 500: return "Internal Server Error";
  case 503: return "Service Unavailable";
  default: return "Whatever";
  }
}

} // namespace

bool ServerConnection::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    if (mStopping.load())
      return false;
    // One call may take only part of the bytes, so the loop goes on with the rest. MSG_NOSIGNAL
    // turns a vanished client into an error return; otherwise SIGPIPE would end the test process.
    const ssize_t sent = ::send(mFd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0)
      return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

bool ServerConnection::Pause(std::chrono::milliseconds time) {
  std::unique_lock<std::mutex> lock(mMutex);
  // wait_for yields true once the stop flag is set, hence the negation. The flag is set under the
  // same mutex, so the wake-up cannot slip in between the check and the wait.
  return !mWake.wait_for(lock, time, [&] { return mStopping.load(); });
}

void ServerConnection::StaySilent() { Pause(kLongestWait); }

bool ServerConnection::WaitForClientClose(std::chrono::milliseconds bound) {
  const auto end = std::chrono::steady_clock::now() + bound;
  char buffer[256];
  while (std::chrono::steady_clock::now() < end && !mStopping.load()) {
    // Polling in slices of 20 ms lets the loop notice the bound and the stop flag. Bytes that
    // still arrive are read and dropped.
    pollfd p{mFd, POLLIN, 0};
    if (::poll(&p, 1, 20) > 0) {
      const ssize_t got = ::recv(mFd, buffer, sizeof buffer, 0);
      if (got <= 0)
        return true;
    }
  }
  return false;
}

std::string ReceivedRequest::RequestLine() const { return head.substr(0, head.find("\r\n")); }

std::string ReceivedRequest::Target() const {
  const std::string line = RequestLine();
  const auto first = line.find(' ');
  const auto second = line.find(' ', first + 1);
  // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the target is the 2 characters from index
  // 4. A line without two spaces gives an empty string.
  if (first == std::string::npos || second == std::string::npos)
    return {};
  return line.substr(first + 1, second - first - 1);
}

bool ReceivedRequest::HasHeader(std::string_view name) const {
  // The leading line break and the colon make the whole name match: "Agent" is not found in
  // "User-Agent:".
  return Lower(head).find("\r\n" + Lower(name) + ":") != std::string::npos;
}

std::string ReceivedRequest::Header(std::string_view name) const {
  const std::string lower = Lower(head);
  const auto at = lower.find("\r\n" + Lower(name) + ":");
  if (at == std::string::npos)
    return {};
  // Skips the line break (2), the name and the colon (1). The value is cut from the original head,
  // so it keeps its case.
  auto start = at + 2 + name.size() + 1;
  while (start < head.size() && head[start] == ' ')
    ++start;
  return head.substr(start, head.find("\r\n", start) - start);
}

LocalHttpServer::LocalHttpServer(Handler handler) : mHandler(std::move(handler)) {
  mListenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (mListenFd < 0)
    throw std::runtime_error("socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  // Port 0 lets the kernel choose, and getsockname tells which port it was. The descriptor is
  // closed by hand on failure because no destructor runs for an object whose constructor throws.
  if (::bind(mListenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(mListenFd, 16) != 0 ||
      ::getsockname(mListenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(mListenFd);
    throw std::runtime_error("bind");
  }
  mPort = ntohs(address.sin_port);
  // Started last, since the thread uses the listening socket at once.
  mAcceptThread = std::thread([this] { AcceptLoop(); });
}

LocalHttpServer::~LocalHttpServer() {
  {
    // Setting the flag under the mutex keeps waiting threads from missing it. Shutting the sockets
    // down ends any send or receive that is blocked in a handler.
    std::lock_guard<std::mutex> lock(mMutex);
    mStopping.store(true);
    for (int fd : mClientFds)
      ::shutdown(fd, SHUT_RDWR);
  }
  mWake.notify_all();
  // The accept thread must end first: it adds to mClientThreads, which must not change while the
  // loop below walks it.
  mAcceptThread.join();
  for (std::thread& t : mClientThreads)
    t.join();
  ::close(mListenFd);
}

std::string LocalHttpServer::Url(std::string_view pathAndMore) const {
  return "http://127.0.0.1:" + std::to_string(mPort) + std::string(pathAndMore);
}

std::vector<ReceivedRequest> LocalHttpServer::Requests() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mRequests;
}

bool LocalHttpServer::WaitForConnections(int count, std::chrono::milliseconds bound) const {
  std::unique_lock<std::mutex> lock(mMutex);
  return mWake.wait_for(lock, bound, [&] { return mConnections.load() >= count; });
}

// Each extra header is passed without its line break, which is added here.
std::string LocalHttpServer::Response(int status, std::string_view body, const std::vector<std::string>& headers) {
  std::string response = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\n";
  response += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n";
  for (const std::string& header : headers)
    response += header + "\r\n";
  response += "\r\n";
  response += body;
  return response;
}

void LocalHttpServer::AcceptLoop() {
  while (!mStopping.load()) {
    pollfd p{mListenFd, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0)
      continue;
    const int fd = ::accept4(mListenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
      continue;
    {
      std::lock_guard<std::mutex> lock(mMutex);
      // Checked again under the mutex, because a descriptor added after the destructor has gone
      // through the list would never be shut down.
      if (mStopping.load()) {
        ::close(fd);
        break;
      }
      mClientFds.push_back(fd);
      // Counted on accept, before any request byte is read, so a test can wait for a connection
      // whose request is still incomplete.
      mConnections.fetch_add(1);
    }
    mWake.notify_all();
    mClientThreads.emplace_back([this, fd] { Serve(fd); });
  }
}

void LocalHttpServer::Serve(int fd) {
  std::string head;
  const auto end = std::chrono::steady_clock::now() + kLongestWait;
  char buffer[4096];
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < kLongestHead && !mStopping.load() &&
         std::chrono::steady_clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0)
      continue;
    const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0)
      break;
    head.append(buffer, static_cast<std::size_t>(got));
  }
  // Adding 2 keeps the line break of the last header line, which Header needs to find the end of
  // that value.
  ReceivedRequest request{head.substr(0, head.find("\r\n\r\n") + 2)};
  const bool complete = head.find("\r\n\r\n") != std::string::npos;
  if (complete) {
    {
      // The lock is released before the handler runs; Pause takes the same mutex and would
      // otherwise deadlock.
      std::lock_guard<std::mutex> lock(mMutex);
      mRequests.push_back(request);
    }
    mWake.notify_all();
    ServerConnection connection(fd, mStopping, mMutex, mWake);
    mHandler(connection, request);
  }
  {
    // Removing the descriptor and closing it are one step under the mutex. Otherwise the
    // destructor could shut down a number the system has already given to another socket.
    std::lock_guard<std::mutex> lock(mMutex);
    mClientFds.erase(std::remove(mClientFds.begin(), mClientFds.end(), fd), mClientFds.end());
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
  }
}

} // namespace quistleden::testing
