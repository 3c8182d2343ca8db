// The lock that orders the run's units against the console interrupt.
//
// Every write of a report record holds it, and an end of the run takes it
// before closing the units and never gives it back, so no record is half
// written and none is written once an end has begun.
#pragma once

#include <mutex>

std::mutex& unitLock();
