#include "signfound_run/unit_registry.h"

#include <array>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "base/run_error.h"
#include "signfound_run/unit_lock.h"

namespace {

struct ConnectedUnit {
  int unit = 0;
  std::function<void()> close;
  bool closed = false;
};

// The run connects at most the deck and the report; the console units are
// never closed.
constexpr size_t kMaxUnits = 4;

struct Registry {
  std::array<ConnectedUnit, kMaxUnits> units;
  size_t count = 0;
};

// Changed only under the unit lock.
Registry& registry() {
  static Registry units;
  return units;
}

std::atomic<std::thread::id>& endingThread() {
  static std::atomic<std::thread::id> owner{};
  return owner;
}

}  // namespace

void connectUnit(int unit, std::function<void()> close) {
  std::lock_guard<std::mutex> hold(unitLock());
  Registry& units = registry();
  if (units.count == kMaxUnits) return;  // cannot happen: two files per run
  units.units[units.count++] = ConnectedUnit{unit, std::move(close), false};
}

void beginRunEnd() {
  if (endingThread().load() == std::this_thread::get_id()) return;
  unitLock().lock();  // never unlocked: the process exits at the end of this end
  endingThread().store(std::this_thread::get_id());
}

void closeAllUnits() {
  beginRunEnd();
  Registry& units = registry();
  std::optional<RunError> failure;
  for (size_t i = 0; i < units.count; ++i) {
    ConnectedUnit& connected = units.units[i];
    if (connected.closed) continue;
    // Marked first: a close that fails is not tried a second time.
    connected.closed = true;
    try {
      connected.close();
    } catch (const RunFailure& closeFailure) {
      if (!failure) failure = closeFailure.error();
    }
  }
  if (failure) throw RunFailure(*failure);
}
