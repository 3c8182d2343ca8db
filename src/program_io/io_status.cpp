/*
 * Builds IoStatus failures from the current errno through strerror.
 */
#include "program_io/io_status.h"

#include <cerrno>
#include <cstring>

IoStatus IoStatus::failedWithErrno(const std::string& what) {
  return IoStatus(what + " (" + std::strerror(errno) + ")");
}

IoStatus IoStatus::fromErrno() { return IoStatus(std::strerror(errno)); }
