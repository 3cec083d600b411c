#pragma once

#include "updates/UpdateCheck.h"
#include "updates/UpdateCheckRunner.h"

#include <memory>

namespace quistleden::updates {

// The runner's job: one pass and a refresh. Holds its own reference, so the
// check lives until the runner has stopped even after the plug-in let go of it.
struct RunUpdateCheck {
  std::shared_ptr<UpdateCheck> check;
  void operator()() const;
};

// A runner of RunUpdateCheck whose stop also aborts a request in progress.
std::unique_ptr<UpdateCheckRunner> StartUpdateCheckRunner(const std::shared_ptr<UpdateCheck>& check,
                                                          UpdateRunnerSchedule schedule = {});

} // namespace quistleden::updates
