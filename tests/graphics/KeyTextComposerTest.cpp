// Keysyms to typed text: characters of every script, dead keys and Compose sequences from the
// locale's table, and the locale as the environment names it.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <X11/keysym.h>

#include "framework/graphics/KeyTextComposer.h"

namespace elv_test {
namespace {

using iplug::igraphics::KeyTextComposer;

// Sets the three locale variables for the object's lifetime (nullptr: unset).
class LocaleVariables {
 public:
  LocaleVariables(const char* all, const char* ctype, const char* lang) {
    Set("LC_ALL", all);
    Set("LC_CTYPE", ctype);
    Set("LANG", lang);
  }
  ~LocaleVariables() {
    for (const auto& [name, old] : mOld)
      old ? ::setenv(name.c_str(), old->c_str(), 1) : ::unsetenv(name.c_str());
  }

 private:
  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    mOld.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> mOld;
};

TEST(KeyTextComposerTest, TheLocaleComesFromTheEnvironmentInTheCLibrarysOrder) {
  struct Case {
    const char* all;
    const char* ctype;
    const char* lang;
    const char* want;
  } cases[] = {
      {"pl_PL.UTF-8", "ru_RU.UTF-8", "el_GR.UTF-8", "pl_PL.UTF-8"},
      {"", "ru_RU.UTF-8", "el_GR.UTF-8", "ru_RU.UTF-8"},
      {nullptr, nullptr, "el_GR.UTF-8", "el_GR.UTF-8"},
      {nullptr, "", "", "C"},
      {nullptr, nullptr, nullptr, "C"},
  };
  for (const Case& c : cases) {
    LocaleVariables env(c.all, c.ctype, c.lang);
    EXPECT_EQ(KeyTextComposer::LocaleFromEnvironment(), c.want);
  }
}

TEST(KeyTextComposerTest, KeysTypeTheirCharactersAndSequencesTheirResult) {
  struct Case {
    const char* locale;
    std::vector<uint32_t> keys;
    const char* text;  // everything typed, in order
  } cases[] = {
      {"en_US.UTF-8", {XK_EuroSign, XK_aogonek, XK_Cyrillic_a, XK_Greek_alpha, XK_scaron}, "\u20ac\u0105\u0430\u03b1\u0161"},
      {"en_US.UTF-8", {XK_C, XK_a, XK_f, XK_dead_acute, XK_e}, "Caf\u00e9"},
      // Shift in the middle of a sequence leaves it alone.
      {"pl_PL.UTF-8", {XK_dead_acute, XK_Shift_L, XK_E}, "\u00c9"},
      {"ru_RU.UTF-8", {XK_Multi_key, XK_o, XK_c}, "\u00a9"},
      // A key that does not continue the sequence breaks it off and is swallowed with it.
      {"en_US.UTF-8", {XK_dead_acute, XK_1, XK_2}, "2"},
      // Keys that type nothing: control keys and a lone modifier.
      {"en_US.UTF-8", {XK_Return, XK_BackSpace, XK_Shift_L, XK_Tab, XK_Escape, XK_KP_5}, "5"},
      // A locale the tables do not know falls back to the default table.
      {"xx_YY.UTF-8", {XK_dead_grave, XK_a}, "\u00e0"},
      {nullptr, {XK_dead_diaeresis, XK_u}, "\u00fc"},
  };
  for (const Case& c : cases) {
    LocaleVariables env(c.locale, nullptr, nullptr);
    const std::string processLocale = std::setlocale(LC_ALL, nullptr);
    KeyTextComposer composer;
    std::string typed;
    for (uint32_t k : c.keys)
      typed += composer.Feed(k).text;
    EXPECT_EQ(typed, c.text) << (c.locale ? c.locale : "(none)");
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), processLocale) << "the process locale stays";
  }
}

TEST(KeyTextComposerTest, AKeyInsideASequenceIsNoKeyOfItsOwn) {
  LocaleVariables env("en_US.UTF-8", nullptr, nullptr);
  KeyTextComposer composer;
  EXPECT_TRUE(composer.Feed(XK_dead_acute).composing);
  const auto done = composer.Feed(XK_a);
  EXPECT_TRUE(done.composing);
  EXPECT_EQ(done.text, "\u00e1");
  const auto plain = composer.Feed(XK_Return);
  EXPECT_FALSE(plain.composing);
  EXPECT_TRUE(plain.text.empty());
  // A dropped sequence does not reach the next key.
  composer.Feed(XK_dead_acute);
  composer.Reset();
  EXPECT_EQ(composer.Feed(XK_e).text, "e");
}

}  // namespace
}  // namespace elv_test
