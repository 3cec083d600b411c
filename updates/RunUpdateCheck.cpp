#include "updates/RunUpdateCheck.h"

namespace quistleden::updates {

void RunUpdateCheck::operator()() const {
  if (!check)
    return;
  check->Run();
  check->Refresh();
}

std::unique_ptr<UpdateCheckRunner> StartUpdateCheckRunner(const std::shared_ptr<UpdateCheck>& check,
                                                          UpdateRunnerSchedule schedule) {
  // The abort needs no reference of its own: it runs while the job still holds one.
  UpdateCheck* raw = check.get();
  return std::make_unique<UpdateCheckRunner>(
      RunUpdateCheck{check}, [raw] {
        if (raw)
          raw->Abort();
      },
      schedule);
}

} // namespace quistleden::updates
