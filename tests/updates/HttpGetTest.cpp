#include "updates/HttpGet.h"

#include "tests/updates/LocalHttpServer.h"
#include "tests/updates/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using quistleden::net::HttpAbort;
using quistleden::net::HttpGet;
using quistleden::net::HttpRequestOptions;
using quistleden::net::HttpResult;
using quistleden::testing::LocalHttpServer;
using quistleden::testing::ReceivedRequest;
using quistleden::testing::ScopedEnv;
using quistleden::testing::ServerConnection;
using Clock = std::chrono::steady_clock;

HttpRequestOptions Quick(std::chrono::milliseconds phase = 1000ms, std::chrono::milliseconds overall = 5000ms) {
  HttpRequestOptions options;
  options.phaseTimeout = phase;
  options.overallDeadline = overall;
  return options;
}

void ExpectFailed(const HttpResult& result) {
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(result.body.empty());
  EXPECT_EQ(result.retryAfter, 0);
}

LocalHttpServer::Handler Answer(int status, std::string body, std::vector<std::string> headers = {}) {
  return [=](ServerConnection& connection, const ReceivedRequest&) {
    connection.Send(LocalHttpServer::Response(status, body, headers));
  };
}

TEST(HttpGet, ReturnsStatusAndBodyAndSendsTheNarrowRequest) {
  LocalHttpServer server(Answer(200, "{\"elvarossine\":{}}"));
  const HttpResult result = HttpGet(server.Url("/updates.json"), Quick());
  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(result.body, "{\"elvarossine\":{}}");
  EXPECT_EQ(result.retryAfter, 0);

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].RequestLine(), "GET /updates.json HTTP/1.1");
  EXPECT_EQ(requests[0].Header("Accept"), "application/json");
  EXPECT_EQ(requests[0].Header("User-Agent"), "Quistleden plug-in");
  EXPECT_FALSE(requests[0].HasHeader("Accept-Encoding"));
  EXPECT_FALSE(requests[0].HasHeader("Cookie"));
  EXPECT_FALSE(requests[0].HasHeader("Authorization"));
}

TEST(HttpGet, SendsOnlySchemeHostPortAndPath) {
  LocalHttpServer server(Answer(200, "{}"));
  const std::string url =
      "http://someone:secret@127.0.0.1:" + std::to_string(server.Port()) + "/a/b.json?token=abc#part";
  EXPECT_EQ(HttpGet(url, Quick()).status, 200);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Target(), "/a/b.json");
  EXPECT_FALSE(requests[0].HasHeader("Authorization"));
  EXPECT_EQ(requests[0].head.find("secret"), std::string::npos);
  EXPECT_EQ(requests[0].head.find("token"), std::string::npos);

  // A URL without a path asks for "/".
  EXPECT_EQ(HttpGet("http://127.0.0.1:" + std::to_string(server.Port()), Quick()).status, 200);
  ASSERT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(server.Requests()[1].Target(), "/");
}

TEST(HttpGet, AnyStatusIsAResultAndARedirectIsNotFollowed) {
  std::map<std::string, std::string> responses = {
      {"/missing", LocalHttpServer::Response(404, "not here")},
      {"/broken", LocalHttpServer::Response(500, "oops")},
      {"/moved", LocalHttpServer::Response(301, "gone", {"Location: /elsewhere"})},
      {"/elsewhere", LocalHttpServer::Response(200, "followed")},
  };
  LocalHttpServer server([&](ServerConnection& connection, const ReceivedRequest& request) {
    connection.Send(responses.at(request.Target()));
  });
  HttpResult result = HttpGet(server.Url("/missing"), Quick());
  EXPECT_EQ(result.status, 404);
  EXPECT_EQ(result.body, "not here");
  result = HttpGet(server.Url("/broken"), Quick());
  EXPECT_EQ(result.status, 500);
  EXPECT_EQ(result.body, "oops");

  result = HttpGet(server.Url("/moved"), Quick());
  EXPECT_EQ(result.status, 301);
  EXPECT_EQ(result.body, "gone");
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests.back().Target(), "/moved");
}

TEST(HttpGet, CookiesAreNeverSentBack) {
  LocalHttpServer server(
      Answer(200, "{}", {"Set-Cookie: session=abc123; Path=/", "Set-Cookie: other=1; Max-Age=3600"}));
  EXPECT_EQ(HttpGet(server.Url("/first"), Quick()).status, 200);
  EXPECT_EQ(HttpGet(server.Url("/second"), Quick()).status, 200);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  for (const auto& request : requests) {
    EXPECT_FALSE(request.HasHeader("Cookie")) << request.head;
    EXPECT_EQ(request.head.find("abc123"), std::string::npos);
  }
}

TEST(HttpGet, RetryAfterCountsOnlyWholeSecondsFromOneToAnHour) {
  const std::vector<std::pair<std::string, std::int32_t>> cases = {
      {"120", 120}, {"1", 1}, {"3600", 3600}, {"0", 0}, {"3601", 0}, {"-5", 0}, {"12abc", 0}, {"1.5", 0},
      {"99999999999999999999", 0}, {"Wed, 21 Oct 2026 07:28:00 GMT", 0}};
  LocalHttpServer server([&](ServerConnection& connection, const ReceivedRequest& request) {
    const std::size_t index = std::stoul(request.Target().substr(1));
    connection.Send(LocalHttpServer::Response(503, "busy", {"Retry-After: " + cases.at(index).first}));
  });
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const HttpResult result = HttpGet(server.Url("/" + std::to_string(i)), Quick());
    EXPECT_EQ(result.status, 503) << cases[i].first;
    EXPECT_EQ(result.body, "busy");
    EXPECT_EQ(result.retryAfter, cases[i].second) << cases[i].first;
  }
}

TEST(HttpGet, BodyOfExactlyTheLimitIsAcceptedAndOneByteMoreFails) {
  std::string limit(quistleden::net::kMaxHttpBodyBytes, 'x');
  limit.front() = '[';
  limit.back() = ']';
  const std::string tooLong = limit + " ";
  LocalHttpServer server([&](ServerConnection& connection, const ReceivedRequest& request) {
    const std::string target = request.Target();
    if (target == "/limit") {
      connection.Send(LocalHttpServer::Response(200, limit));
    } else if (target == "/long") {
      connection.Send(LocalHttpServer::Response(200, tooLong));
    } else {
      // No length announced: the cap must hold while the bytes stream in.
      const std::string& body = target == "/chunked-limit" ? limit : tooLong;
      std::string response = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
      for (std::size_t at = 0; at < body.size(); at += 1000) {
        const std::string piece = body.substr(at, 1000);
        char size[16];
        std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
        response += size + piece + "\r\n";
      }
      response += "0\r\n\r\n";
      connection.Send(response);
    }
  });
  HttpResult result = HttpGet(server.Url("/limit"), Quick());
  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(result.body, limit);
  ExpectFailed(HttpGet(server.Url("/long"), Quick()));

  result = HttpGet(server.Url("/chunked-limit"), Quick());
  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(result.body, limit);
  ExpectFailed(HttpGet(server.Url("/chunked-long"), Quick()));
}

TEST(HttpGet, BodyIsNotDecoded) {
  const std::string gzipped("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\xab\xae\x05\x00\x43\xbf\xa6\xa3\x02\x00\x00\x00", 22);
  LocalHttpServer server(Answer(200, gzipped, {"Content-Encoding: gzip"}));
  const HttpResult result = HttpGet(server.Url("/feed"), Quick());
  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(result.body, gzipped);
}

TEST(HttpGet, AResponseCutShortFails) {
  LocalHttpServer server([](ServerConnection& connection, const ReceivedRequest&) {
    connection.Send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n{\"partial\":");
  });
  ExpectFailed(HttpGet(server.Url("/feed"), Quick()));
}

TEST(HttpGet, UrlsThatAreNotAbsoluteHttpFailWithoutTraffic) {
  LocalHttpServer server(Answer(200, "{}"));
  const std::string port = std::to_string(server.Port());
  const std::string urls[] = {"",
                              "/updates.json",
                              "updates.json",
                              "127.0.0.1:" + port + "/updates.json",
                              "//127.0.0.1:" + port + "/updates.json",
                              "http:///updates.json",
                              "http://",
                              "ftp://127.0.0.1:" + port + "/updates.json",
                              "file:///etc/passwd",
                              "file://127.0.0.1:" + port + "/updates.json",
                              "gopher://127.0.0.1:" + port + "/",
                              "dict://127.0.0.1:" + port + "/",
                              "telnet://127.0.0.1:" + port + "/",
                              "http://127.0.0.1:" + port + "/with space",
                              "http://127.0.0.1:" + port + "/line\r\nX-Injected: 1",
                              "http://" + std::string(300, 'a') + ".example/",
                              "http://127.0.0.1:" + port + "/" + std::string(3000, 'p')};
  for (const std::string& url : urls)
    ExpectFailed(HttpGet(url, Quick()));
  EXPECT_FALSE(server.WaitForConnections(1, 100ms));
  EXPECT_EQ(server.Connections(), 0);
}

TEST(HttpGet, ASilentServerFailsAfterThePhaseTimeout) {
  LocalHttpServer server([](ServerConnection& connection, const ReceivedRequest&) { connection.StaySilent(); });
  const auto start = Clock::now();
  ExpectFailed(HttpGet(server.Url("/feed"), Quick(1000ms, 10000ms)));
  const auto elapsed = Clock::now() - start;
  EXPECT_GE(elapsed, 900ms);
  EXPECT_LT(elapsed, 6s);
}

TEST(HttpGet, ATricklingServerFailsAtTheOverallDeadline) {
  LocalHttpServer server([](ServerConnection& connection, const ReceivedRequest&) {
    if (!connection.Send("HTTP/1.1 200 OK\r\nContent-Length: 60000\r\nConnection: close\r\n\r\n"))
      return;
    // Ten bytes a second forever: never slow enough for the per-phase check.
    for (int i = 0; i < 200 && connection.Send("x"); ++i)
      if (!connection.Pause(100ms))
        return;
  });
  const auto start = Clock::now();
  ExpectFailed(HttpGet(server.Url("/feed"), Quick(1000ms, 1500ms)));
  const auto elapsed = Clock::now() - start;
  EXPECT_GE(elapsed, 1400ms);
  EXPECT_LT(elapsed, 6s);
}

TEST(HttpGet, AbortEndsARequestInProgressPromptly) {
  LocalHttpServer server([](ServerConnection& connection, const ReceivedRequest&) { connection.StaySilent(); });
  HttpAbort abort;
  HttpRequestOptions options = Quick(8000ms, 24000ms);
  options.abort = &abort;
  std::thread stopper([&] {
    server.WaitForConnections(1, 5000ms);
    std::this_thread::sleep_for(100ms);
    abort.Abort();
  });
  const auto start = Clock::now();
  ExpectFailed(HttpGet(server.Url("/feed"), options));
  const auto elapsed = Clock::now() - start;
  stopper.join();
  EXPECT_EQ(server.Connections(), 1);
  EXPECT_LT(elapsed, 3s);

  // Once aborted, later requests do not even connect.
  ExpectFailed(HttpGet(server.Url("/feed"), options));
  EXPECT_FALSE(server.WaitForConnections(2, 100ms));
}

TEST(HttpGet, TheStandardProxyVariablesAreHonoured) {
  // The local server acts as the proxy; the named host is never looked up.
  LocalHttpServer proxy(Answer(200, "{\"via\":\"proxy\"}"));
  ScopedEnv httpProxy("http_proxy", ("http://127.0.0.1:" + std::to_string(proxy.Port())).c_str());
  const HttpResult result = HttpGet("http://updates.quistleden.invalid/updates.json", Quick());
  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(result.body, "{\"via\":\"proxy\"}");
  const auto requests = proxy.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Target(), "http://updates.quistleden.invalid/updates.json");
}

TEST(HttpGet, HttpsGoesThroughTheProxyAsATunnelToPort443) {
  LocalHttpServer proxy([](ServerConnection& connection, const ReceivedRequest&) {
    connection.Send("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n");
  });
  ScopedEnv httpsProxy("https_proxy", ("http://127.0.0.1:" + std::to_string(proxy.Port())).c_str());
  ExpectFailed(HttpGet("https://updates.quistleden.invalid/updates.json?q#f", Quick()));
  const auto requests = proxy.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].RequestLine(), "CONNECT updates.quistleden.invalid:443 HTTP/1.1");
}

TEST(HttpGet, SecondsFormUsesTheGivenTimeout) {
  LocalHttpServer server(Answer(200, "ok"));
  const HttpResult result = HttpGet(server.Url("/x"), 2);
  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(result.body, "ok");
}

} // namespace
