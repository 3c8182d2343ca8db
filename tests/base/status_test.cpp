// The one status of the tools' inputs and outputs, the descriptor with one
// owner, and the write that reports through them.
#include "base/status.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "base/file_io.h"
#include "base/system_calls.h"
#include "base/unique_fd.h"

namespace {

using Code = Status::Code;

TEST(StatusTest, SaysWhatFailedInWordsThatFollowAName) {
  EXPECT_TRUE(Status().ok());
  EXPECT_EQ(Status().message(), "");
  struct Case {
    Status status;
    Code code;
    std::string message;
  };
  const std::string eio = std::strerror(EIO);
  const Case cases[] = {
      {Status::failed(Code::kRefused, "is a folder, not a deck"), Code::kRefused, "is a folder, not a deck"},
      // A failure never says nothing.
      {Status::failed(Code::kSystemCall, ""), Code::kSystemCall, "failed"},
      {Status::fromErrno(Code::kSystemCall, EIO), Code::kSystemCall, eio},
      {Status::fromErrno(Code::kReadFailed, "cannot be read to its end", EIO), Code::kReadFailed,
       "cannot be read to its end (" + eio + ")"},
      {Status::fromErrno(Code::kSystemCall, EIO).within("cannot be closed"), Code::kSystemCall,
       "cannot be closed (" + eio + ")"},
      {Status::fromErrno(Code::kWriteFailed, "cannot be written", EIO).followedBy("; nothing written"),
       Code::kWriteFailed, "cannot be written (" + eio + "); nothing written"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.status.ok()) << c.message;
    EXPECT_EQ(c.status.code(), c.code) << c.message;
    EXPECT_EQ(c.status.message(), c.message);
  }
  // All well stays all well, whatever is said around it.
  EXPECT_TRUE(Status().within("cannot be closed").ok());
  EXPECT_EQ(Status().followedBy("; it is left as it was").message(), "");
}

TEST(StatusTest, AnErrorCarriesItsStatusThroughTheUnwinding) {
  try {
    throw StatusError(Status::fromErrno(Code::kWriteFailed, "cannot be written", ENOSPC));
  } catch (const std::exception& thrown) {
    EXPECT_EQ(std::string(thrown.what()), std::string("cannot be written (") + std::strerror(ENOSPC) + ")");
    const auto* error = dynamic_cast<const StatusError*>(&thrown);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->status().code(), Code::kWriteFailed);
  }
}

// Puts the plain system calls back whatever a test changed.
class SystemCallsTest : public ::testing::Test {
 protected:
  void TearDown() override { systemCalls() = plainSystemCalls(); }
};

bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

TEST_F(SystemCallsTest, ADescriptorIsClosedOnceByItsOneOwner) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  {
    UniqueFd reader(ends[0]);
    UniqueFd writer(ends[1]);
    UniqueFd moved(std::move(writer));
    EXPECT_FALSE(writer.isOpen());
    EXPECT_EQ(moved.get(), ends[1]);
    EXPECT_TRUE(moved.close().ok());
    EXPECT_FALSE(isOpen(ends[1]));
    // The number is given again: closing the owner again, or its end, must
    // not close the new file.
    int again[2];
    ASSERT_EQ(::pipe(again), 0);
    EXPECT_TRUE(moved.close().ok());
    EXPECT_TRUE(isOpen(again[0]) && isOpen(again[1]));
    ::close(again[0]);
    ::close(again[1]);
  }
  EXPECT_FALSE(isOpen(ends[0]));
}

TEST_F(SystemCallsTest, AFailedCloseIsSaidAndAnInterruptedOneIsDone) {
  static int failWith = 0;
  systemCalls().close = [](int fd) {
    ::close(fd);  // Linux releases the descriptor whatever close says
    errno = failWith;
    return -1;
  };
  for (const int error : {EIO, EINTR}) {
    failWith = error;
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    UniqueFd reader(ends[0]);
    ::close(ends[1]);
    const Status closed = reader.close();
    EXPECT_FALSE(reader.isOpen());
    if (error == EINTR) {
      EXPECT_TRUE(closed.ok());
    } else {
      EXPECT_EQ(closed.code(), Code::kSystemCall);
      EXPECT_EQ(closed.message(), std::strerror(EIO));
    }
  }
}

TEST_F(SystemCallsTest, AWriteThatFailsOrTakesNothingIsAFailedWrite) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  UniqueFd reader(ends[0]), writer(ends[1]);
  size_t moved = 0;
  EXPECT_TRUE(writeAll(writer.get(), "ROUTE 9", nullptr, &moved).ok());
  EXPECT_EQ(moved, 7u);
  static int failWith = 0;
  systemCalls().write = [](int, const void*, size_t) -> ssize_t {
    if (failWith == 0) return 0;
    errno = failWith;
    return -1;
  };
  for (const int error : {ENOSPC, 0}) {
    failWith = error;
    const Status written = writeAll(writer.get(), "X");
    EXPECT_EQ(written.code(), Code::kWriteFailed);
    // A write that takes nothing would never finish: it is an I/O error.
    EXPECT_EQ(written.message(), std::strerror(error == 0 ? EIO : error));
  }
}

}  // namespace
