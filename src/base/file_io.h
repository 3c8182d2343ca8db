// The one way both programs move bytes through a descriptor: every read and
// write goes through the table of system calls, and an interrupted or short
// call is carried on, so that no caller writes its own loop. The reads keep
// the shape of read(2), a count or -1 with errno: the count is what their
// callers want.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string_view>

#include "base/status.h"

// Opens through the table of calls, again after an interrupt. Returns the
// descriptor, or -1 with errno set.
int openRetrying(const char* path, int flags, mode_t mode);

// Writes every byte of `bytes` to `fd`, carrying on after interrupts and
// partial writes. When `offset` is given the bytes go there with pwrite and
// *offset moves past them. A failure is kWriteFailed in the system's words
// alone (EIO's for a write that took nothing, which would otherwise never
// finish). When `moved` is given, the bytes written are added to it, a
// failure's too.
Status writeAll(int fd, std::string_view bytes, off_t* offset = nullptr, size_t* moved = nullptr);

// One read of at most `count` bytes, repeated after an interrupt; a source
// left in non-blocking mode is waited for rather than failed. Returns the
// bytes read, 0 at the end, -1 on a failure with errno set.
ssize_t readSome(int fd, void* buffer, size_t count);

// Reads until `count` bytes are in or the source ends. Returns the bytes
// read (fewer than `count` only at the end), -1 on a failure with errno set.
ssize_t readAll(int fd, void* buffer, size_t count);
