#pragma once
// Editor tests need an X server. The test command starts Xvfb, so where the CI variable is set a
// missing display is a failure; elsewhere (a developer's shell without X) the test is skipped.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace elv_test {

inline bool RunningUnderCi() {
  const char* ci = std::getenv("CI");
  if (ci == nullptr)
    return false;
  const std::string_view value(ci);
  return !value.empty() && value != "0" && value != "false";
}

} // namespace elv_test

// For SetUp or a test body, in place of the test when no display could be opened.
#define ELV_SKIP_WITHOUT_X_DISPLAY()                                                      \
  do {                                                                                    \
    if (::elv_test::RunningUnderCi())                                                     \
      FAIL() << "no X display, and CI is set: the test command starts Xvfb";              \
    GTEST_SKIP() << "no X display";                                                       \
  } while (0)
