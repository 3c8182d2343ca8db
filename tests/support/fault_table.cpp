// The table of system calls with one call made to fail, for the
// fault-injection tests of both programs. Only the call table differs from
// the real run.
//
//   SIGNFOUND_FAULT      "<call> <n> <mode> <errno>": the n-th call (counted
//                        from 1) of open, read, write (write and pwrite),
//                        truncate, fsync, rename or close misbehaves. Modes:
//                          once       fails with errno, later calls succeed
//                          stuck      fails with errno, and so does every
//                                     later call of that kind on the same
//                                     file (a disk that stays full)
//                          interrupt  fails with EINTR once
//                          short      moves one byte only (read and write)
//   SIGNFOUND_FAULT_LOG  file that receives "<call> <file> <bytes before>"
//                        when the fault is met: the file the call was on
//                        (stdin, stdout, stderr or a path; for a rename the
//                        new name) and how many bytes earlier calls moved
//                        through that descriptor.
#include "fault_table.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/system_calls.h"

namespace {

enum class Mode { Once, Stuck, Interrupt, Short };

struct Fault {
  std::string call;
  long nth = 0;
  Mode mode = Mode::Once;
  int error = 0;
  std::string log;
  long seen = 0;            // calls of that kind so far
  bool met = false;         // the n-th call has come
  std::string stuckTarget;  // the file that stays broken
};

Fault fault;
SystemCalls plain = plainSystemCalls();

struct Descriptor {
  std::string name;
  long long moved = 0;
};
std::array<Descriptor, 256> descriptors;

Descriptor* described(int fd) {
  if (fd < 0 || static_cast<size_t>(fd) >= descriptors.size()) return nullptr;
  Descriptor& d = descriptors[static_cast<size_t>(fd)];
  if (d.name.empty()) d.name = fd == 0 ? "stdin" : fd == 1 ? "stdout" : fd == 2 ? "stderr" : "fd" + std::to_string(fd);
  return &d;
}

std::string nameOf(int fd) {
  Descriptor* d = described(fd);
  return d ? d->name : "fd" + std::to_string(fd);
}

void logMet(const std::string& target, long long before) {
  int fd = ::open(fault.log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  std::string line = fault.call + " " + target + " " + std::to_string(before) + "\n";
  (void)!::write(fd, line.data(), line.size());
  ::close(fd);
}

enum class Verdict { Pass, Fail, Interrupt, Short };

// Decides what the call of kind `call` on `target` does.
Verdict judge(const char* call, const std::string& target, long long before) {
  if (fault.call != call) return Verdict::Pass;
  ++fault.seen;
  if (fault.met) {
    return fault.mode == Mode::Stuck && target == fault.stuckTarget ? Verdict::Fail : Verdict::Pass;
  }
  if (fault.seen != fault.nth) return Verdict::Pass;
  fault.met = true;
  fault.stuckTarget = target;
  logMet(target, before);
  switch (fault.mode) {
    case Mode::Interrupt:
      return Verdict::Interrupt;
    case Mode::Short:
      return Verdict::Short;
    default:
      return Verdict::Fail;
  }
}

int failWith(int error) {
  errno = error;
  return -1;
}

int faultyOpen(const char* path, int flags, mode_t mode) {
  Verdict verdict = judge("open", path, 0);
  if (verdict == Verdict::Fail) return failWith(fault.error);
  if (verdict == Verdict::Interrupt) return failWith(EINTR);
  int fd = plain.open(path, flags, mode);
  if (Descriptor* d = described(fd)) *d = Descriptor{path, 0};
  return fd;
}

// Moves at most `count` bytes through `fd` with `transfer(count)`, unless the
// fault decides otherwise; counts the bytes moved.
template <typename Transfer>
ssize_t moveBytes(const char* call, int fd, size_t count, Transfer transfer) {
  Descriptor* d = described(fd);
  Verdict verdict = judge(call, nameOf(fd), d ? d->moved : 0);
  if (verdict == Verdict::Fail) return failWith(fault.error);
  if (verdict == Verdict::Interrupt) return failWith(EINTR);
  if (verdict == Verdict::Short && count > 1) count = 1;
  ssize_t moved = transfer(count);
  if (moved > 0 && d) d->moved += moved;
  return moved;
}

ssize_t faultyRead(int fd, void* buffer, size_t count) {
  return moveBytes("read", fd, count, [&](size_t n) { return plain.read(fd, buffer, n); });
}

ssize_t faultyWrite(int fd, const void* data, size_t count) {
  return moveBytes("write", fd, count, [&](size_t n) { return plain.write(fd, data, n); });
}

ssize_t faultyPwrite(int fd, const void* data, size_t count, off_t offset) {
  return moveBytes("write", fd, count, [&](size_t n) { return plain.pwrite(fd, data, n, offset); });
}

int faultyTruncate(int fd, off_t length) {
  Descriptor* d = described(fd);
  Verdict verdict = judge("truncate", nameOf(fd), d ? d->moved : 0);
  if (verdict == Verdict::Fail) return failWith(fault.error);
  if (verdict == Verdict::Interrupt) return failWith(EINTR);
  return plain.ftruncate(fd, length);
}

int faultyFsync(int fd) {
  Descriptor* d = described(fd);
  Verdict verdict = judge("fsync", nameOf(fd), d ? d->moved : 0);
  if (verdict == Verdict::Fail) return failWith(fault.error);
  if (verdict == Verdict::Interrupt) return failWith(EINTR);
  return plain.fsync(fd);
}

int faultyRename(const char* from, const char* to) {
  Verdict verdict = judge("rename", to, 0);
  if (verdict == Verdict::Fail) return failWith(fault.error);
  if (verdict == Verdict::Interrupt) return failWith(EINTR);
  return plain.rename(from, to);
}

int faultyClose(int fd) {
  Descriptor* d = described(fd);
  std::string target = nameOf(fd);
  Verdict verdict = judge("close", target, d ? d->moved : 0);
  // Linux releases the descriptor whatever close reports.
  int result = plain.close(fd);
  if (d) *d = Descriptor{};
  if (verdict == Verdict::Fail) return failWith(fault.error);
  if (verdict == Verdict::Interrupt) return failWith(EINTR);
  return result;
}

Mode modeNamed(const std::string& name) {
  if (name == "stuck") return Mode::Stuck;
  if (name == "interrupt") return Mode::Interrupt;
  if (name == "short") return Mode::Short;
  return Mode::Once;
}

}  // namespace

bool installFaultFromEnvironment() {
  const char* spec = std::getenv("SIGNFOUND_FAULT");
  const char* log = std::getenv("SIGNFOUND_FAULT_LOG");
  if (spec == nullptr) return true;
  char call[16] = {}, mode[16] = {};
  long nth = 0;
  int error = 0;
  if (std::sscanf(spec, "%15s %ld %15s %d", call, &nth, mode, &error) != 4) return false;
  fault.call = call;
  fault.nth = nth;
  fault.mode = modeNamed(mode);
  fault.error = error;
  fault.log = log != nullptr ? log : "/dev/null";
  SystemCalls& calls = systemCalls();
  calls.open = faultyOpen;
  calls.read = faultyRead;
  calls.write = faultyWrite;
  calls.pwrite = faultyPwrite;
  calls.ftruncate = faultyTruncate;
  calls.close = faultyClose;
  calls.fsync = faultyFsync;
  calls.rename = faultyRename;
  return true;
}

