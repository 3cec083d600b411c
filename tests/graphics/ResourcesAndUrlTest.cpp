// Embedded fonts and logo, and opening web pages.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "framework/graphics/EmbeddedResources.h"
#include "framework/graphics/IGraphics.h"
#include "framework/graphics/UrlOpener.h"
#include "tests/graphics/FakeDelegate.h"

namespace elv_test {
namespace {

TEST(EmbeddedResourcesTest, FontsAndLogoAreFoundByNameInAnyCase) {
  // One name in its usual spelling, one in capitals and one in small letters, so a lookup that
  // compares case exactly fails here.
  for (const char* name : {"Roboto-Regular.ttf", "ROBOTO-REGULAR.TTF", "robotocondensed-bold.ttf", "elvarossine-lockup.svg"}) {
    auto r = FindEmbeddedResource(name);
    ASSERT_TRUE(r.has_value()) << name;
    // The size floor catches an entry that is found but holds no real content.
    EXPECT_GT(r->size(), 1000u) << name;
  }
  // One letter short of a real name: a lookup that accepts prefixes would find it.
  EXPECT_FALSE(FindEmbeddedResource("Roboto-Regular.tt").has_value());
  EXPECT_FALSE(FindEmbeddedResource("").has_value());
  // TrueType files start with version 1.0.
  auto font = *FindEmbeddedResource("Roboto-Regular.ttf");
  // The version is a big-endian 16.16 number, so 1.0 is stored as 00 01 00 00 and these two bytes
  // are its whole part.
  EXPECT_EQ(font[0], 0x00);
  EXPECT_EQ(font[1], 0x01);
}

TEST(EmbeddedResourcesTest, TheLogoIsAWideWordMark) {
  FakeDelegate d;
  auto g = MakeGraphics(d, 880, 628);
  ISVG svg = g->LoadSVG("elvarossine-lockup.svg", "px", 72.f);
  ASSERT_TRUE(svg.IsValid());
  EXPECT_GT(svg.W() / svg.H(), 3.f);
  EXPECT_FALSE(g->LoadSVG("missing.svg").IsValid());
  // A font is loaded under an identifier of its own, separate from the resource name, and HasFont
  // is asked for that identifier.
  EXPECT_TRUE(g->LoadFont("Roboto-Regular", "Roboto-Regular.ttf"));
  EXPECT_TRUE(g->HasFont("Roboto-Regular"));
  EXPECT_FALSE(g->LoadFont("Nope", "nope.ttf"));
}

TEST(UrlOpenerTest, OnlyHttpsAddressesWithAHostAreOpened) {
  struct Case {
    const char* url;
    bool ok;
  } cases[] = {
      {"https://quistleden.example/elvarossine", true},
      {"HTTPS://quistleden.example", true},
      {"https://quistleden.example:8443/a?b=c#d", true},
      {"http://quistleden.example", false},
      {"file:///etc/passwd", false},
      {"https://", false},
      {"https:///path", false},
      {"https://user:pw@quistleden.example", false},
      {"https://quistleden.example/a b", false},
      {"https://quistleden.example/\n--help", false},
      {"--version", false},
      {"javascript:alert(1)", false},
  };
  // The refused addresses cover other schemes, a missing host, a user name and password, white
  // space or a line break, and text that a command would take for an option.
  for (const Case& c : cases)
    EXPECT_EQ(IsOpenableUrl(c.url), c.ok) << c.url;
}

// Puts a fake xdg-open first in PATH that writes its arguments to a file, then reads the file back
// to see what the opener passed on.
TEST(UrlOpenerTest, XdgOpenGetsTheAddressAsOneArgument) {
  const auto dir = std::filesystem::temp_directory_path() / ("elv-url-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto out = dir / "args";
  {
    std::ofstream script(dir / "xdg-open");
    // The script prints one line per argument, so an address split in two would show up as two
    // lines.
    script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out.string() << "'\n";
  }
  // Without the execute permission the PATH search would not run the script.
  chmod((dir / "xdg-open").c_str(), 0755);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);

  FakeDelegate d;
  auto g = MakeGraphics(d, 880, 628);
  // The semicolon, the ampersand and $(id) mean something to a shell; they arrive unchanged only
  // if no shell interprets the address on the way.
  const char* url = "https://quistleden.example/a;b&c=$(id)";
  EXPECT_TRUE(g->OpenURL(url));
  EXPECT_FALSE(g->OpenURL("http://quistleden.example"));
  setenv("PATH", oldPath.c_str(), 1);

  std::string content;
  // The script runs in another process, so the result is polled for up to 200 * 10 ms = 2 s. The
  // shell creates the file empty before printf fills it, which is why empty content means waiting
  // on.
  for (int i = 0; i < 200 && content.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    // The text holds no zero byte, so with that delimiter getline takes the whole file, line
    // breaks included, and extra arguments are not lost.
    std::getline(in, content, '\0');
  }
  EXPECT_EQ(content, std::string(url) + "\n");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace elv_test
