/*
 * Returns the single process-wide unit mutex, constructed on first call.
 */
#include "signfound_run/unit_lock.h"

std::mutex& unitLock() {
  static std::mutex lock;
  return lock;
}
