/*
 * Checks that HttpGet speaks TLS and refuses a certificate it has no reason to trust. The fixture
 * makes a key and a self-signed certificate with the openssl program, runs openssl s_server on a
 * loopback port and waits until that port accepts connections. Both tests then send requests to
 * this server, and only the one that names the certificate in caFile is expected to get the page.
 * TearDown stops the child process before the fixture's temporary folder is removed.
 */
#include "updates/HttpGet.h"

#include "tests/updates/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace std::chrono_literals;
using quistleden::net::HttpGet;
using quistleden::net::HttpRequestOptions;
using quistleden::testing::TempFolder;

// Runs a program with an argument vector (no shell), its output discarded.
pid_t Spawn(const std::vector<std::string>& args) {
  // The pointers borrow the strings of args, which stay alive until posix_spawnp has returned. The
  // list must end with a null pointer.
  std::vector<char*> argv;
  for (const std::string& arg : args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  // posix_spawnp returns an error number instead of setting errno; callers see a failed start as
  // -1.
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
    pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

bool RunToEnd(const std::vector<std::string>& args) {
  const pid_t pid = Spawn(args);
  int status = 0;
  // The pid test comes first because waitpid(-1) would wait for any child. Death by a signal
  // counts as failure, like a non-zero exit code.
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int FreeLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // sin_port stays 0, so the kernel picks an unused port and getsockname reads it back. Another
  // process can take the port once the socket is closed, so SetUp asks for a new one at each
  // attempt.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

bool Accepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

// An openssl s_server on 127.0.0.1 with a fresh self-signed certificate that
// no system trusts; it answers "GET /" with a status page.
class SelfSignedTlsServer : public testing::Test {
protected:
  void SetUp() override {
    mCert = (mFolder.Path() / "cert.pem").string();
    const std::string key = (mFolder.Path() / "key.pem").string();
    // The key is left unencrypted (-nodes) so that s_server needs no passphrase. The
    // subjectAltName matches the host in Url(), so a refusal cannot come from a name mismatch.
    if (!RunToEnd({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", mCert,
                   "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"}))
      GTEST_SKIP() << "openssl could not make a certificate";
    for (int attempt = 0; attempt < 5 && mServer <= 0; ++attempt) {
      mPort = FreeLoopbackPort();
      mServer = Spawn({"openssl", "s_server", "-quiet", "-www", "-accept", "127.0.0.1:" + std::to_string(mPort),
                       "-cert", mCert, "-key", key});
      bool up = false;
      // Up to 100 tries with 50 ms between them give the server about 5 seconds to listen. If it
      // does not, StopServer sets mServer back to -1, which lets the outer loop try another port.
      for (int i = 0; i < 100 && mServer > 0 && !up; ++i) {
        up = Accepts(mPort);
        if (!up)
          std::this_thread::sleep_for(50ms);
      }
      if (!up)
        StopServer();
    }
    if (mServer <= 0)
      GTEST_SKIP() << "openssl s_server did not start";
  }
  void TearDown() override { StopServer(); }

  void StopServer() {
    // Safe to call twice or with no server running, as TearDown may do after a skipped SetUp.
    // Waiting for the child keeps it from staying behind as a zombie.
    if (mServer > 0) {
      ::kill(mServer, SIGTERM);
      int status = 0;
      ::waitpid(mServer, &status, 0);
      mServer = -1;
    }
  }

  std::string Url(const std::string& scheme) const {
    return scheme + "://127.0.0.1:" + std::to_string(mPort) + "/";
  }

  TempFolder mFolder;
  std::string mCert;
  int mPort = 0;
  pid_t mServer = -1;
};

TEST_F(SelfSignedTlsServer, UntrustedCertificateIsRefused) {
  HttpRequestOptions options;
  options.phaseTimeout = 2000ms;
  options.overallDeadline = 5000ms;
  const auto result = HttpGet(Url("https"), options);
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(result.body.empty());
}

TEST_F(SelfSignedTlsServer, HttpsSpeaksTlsAndTrustedCertificateIsAccepted) {
  HttpRequestOptions options;
  options.phaseTimeout = 2000ms;
  options.overallDeadline = 5000ms;
  // Plain http to the TLS port gets no HTTP answer.
  EXPECT_EQ(HttpGet(Url("http"), options).status, 0);
  // With the certificate as the trust anchor the same server is reached over TLS,
  // so the refusal above is the certificate check and nothing else.
  options.caFile = mCert;
  const auto result = HttpGet(Url("https"), options);
  EXPECT_EQ(result.status, 200);
  EXPECT_NE(result.body.find("<HTML>"), std::string::npos) << result.body.substr(0, 200);
}

} // namespace
