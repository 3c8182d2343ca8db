// The system calls through which the runs open, read, write, cut, flush,
// rename and close their files and standard streams.
//
// They are reached through this one table so that a test build can make any
// single call fail and check that the run still ends as it should. The
// programs themselves never change the table: each entry is the plain call.
#pragma once

#include <sys/types.h>

#include <cstddef>

struct SystemCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*read)(int fd, void* buffer, size_t count);
  ssize_t (*write)(int fd, const void* data, size_t count);
  ssize_t (*pwrite)(int fd, const void* data, size_t count, off_t offset);
  int (*ftruncate)(int fd, off_t length);
  int (*close)(int fd);
  int (*fsync)(int fd);
  int (*rename)(const char* from, const char* to);
};

// Returns the table in use; tests may replace entries before the run starts.
SystemCalls& systemCalls();

// Returns the table of the plain system calls.
SystemCalls plainSystemCalls();
