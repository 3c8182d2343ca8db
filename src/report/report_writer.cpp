/*
 * Turns finished report records into bytes by their first character (ASA carriage control) and
 * writes each record in one call: with pwrite at a tracked offset for a regular file, or with
 * write(2) for a pipe or device. The line feed that ends a record is held back in newlineOwed_ and
 * written at the start of the next record, unless that record overprints, or at close. After the
 * first record, wroteRecord_ triggers one cut of the file at the current offset. Once closed_ is
 * set, further records raise.
 */
#include "report/report_writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>

#include "base/file_io.h"
#include "base/system_calls.h"
#include "base/logical_unit.h"
#include "base/run_error.h"

namespace {
constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kFormFeed = '\f';
}  // namespace

ReportWriter::ReportWriter(int fd, std::string path, bool readOnly, std::mutex* recordLock)
    : fd_(fd), path_(std::move(path)), readOnly_(readOnly), recordLock_(recordLock) {
  // Starting size only; writeRecord grows it for longer records and never shrinks it.
  bytes_.resize(128);
  struct stat info {};
  // offset_ stays -1 unless this is a regular file, so writeAll passes no offset and truncateHere
  // does nothing.
  if (fd_.isOpen() && ::fstat(fd_.get(), &info) == 0 && S_ISREG(info.st_mode))
    offset_ = ::lseek(fd_.get(), 0, SEEK_CUR);
}

void ReportWriter::raise(int number) const { raiseRunError(number, unit::kReport, path_); }

void ReportWriter::writeLayout(const RecordLayout& layout, std::span<const FieldValue> values) {
  buildLayout(builder_, layout, values, [this](std::string_view record) { writeRecord(record); });
}

bool ReportWriter::writeAll(const char* data, std::size_t size) {
  return ::writeAll(fd_.get(), std::string_view(data, size), offset_ >= 0 ? &offset_ : nullptr).ok();
}

bool ReportWriter::truncateHere() {
  // Only a regular file has old content to cut; a device or a pipe has none.
  if (offset_ < 0) return true;
  while (systemCalls().ftruncate(fd_.get(), offset_) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

void ReportWriter::writeRecord(std::string_view record) {
  std::unique_lock<std::mutex> hold;
  if (recordLock_ != nullptr) hold = std::unique_lock<std::mutex>(*recordLock_);
  if (closed_) raise(err::kWriteError);
  if (readOnly_) raise(err::kWriteReadOnly);

  // An empty record counts as a blank control with no body, so it still writes any owed line feed
  // and a carriage return.
  const char control = record.empty() ? ' ' : record.front();
  const std::string_view body = record.empty() ? std::string_view() : record.substr(1);
  // At most two bytes before the body and one after it.
  if (bytes_.size() < body.size() + 3) bytes_.resize(body.size() + 3);
  char* const first = bytes_.data();
  char* out = first;
  // Example: after an earlier record, "0ABC" becomes "\n\nABC\r", six bytes, which fit the body
  // size 3 plus 3.
  switch (control) {
    case '0':
      if (newlineOwed_) *out++ = kLineFeed;
      *out++ = kLineFeed;
      break;
    case '1':
      *out++ = kFormFeed;
      break;
    case '+':
      break;
    default:
      if (newlineOwed_) *out++ = kLineFeed;
      break;
  }
  if (!body.empty()) std::memcpy(out, body.data(), body.size());
  out += body.size();
  *out++ = kCarriageReturn;

  if (!writeAll(first, static_cast<std::size_t>(out - first))) raise(err::kWriteError);
  // Set only after a successful write; a raise above leaves the owed state unchanged.
  newlineOwed_ = true;
  // The cut comes after the first write, so the file ends at that record and later records only
  // extend it.
  if (!wroteRecord_) {
    wroteRecord_ = true;
    if (!truncateHere()) raise(err::kWriteError);
  }
}

void ReportWriter::close() {
  if (closed_) return;
  closed_ = true;
  bool failed = false;
  if (newlineOwed_) {
    newlineOwed_ = false;
    // Ends the last record's line before the file is closed.
    failed = !writeAll(&kLineFeed, 1);
  }
  // The descriptor is closed even when the line feed failed, and either failure raises.
  if (!fd_.close().ok()) failed = true;
  if (failed) raise(err::kCloseError);
}
