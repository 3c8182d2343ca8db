// The open report: finished records become bytes by ASA carriage control.
#pragma once

#include <sys/types.h>

#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/unique_fd.h"
#include "report/fixed_field_writer.h"
#include "report/record_layout.h"

class ReportWriter {
 public:
  // Takes ownership of fd. path is the report's absolute path for error
  // reports; readOnly when the file could be opened for reading only, so that
  // the first write raises 47. Every record is written holding `recordLock`
  // when one is given, so that whoever else takes it never sees half a record.
  ReportWriter(int fd, std::string path, bool readOnly, std::mutex* recordLock = nullptr);
  ReportWriter(const ReportWriter&) = delete;
  ReportWriter& operator=(const ReportWriter&) = delete;
  // A file that was never closed is released (UniqueFd), without the owed
  // line feed.

  // Builds the records of `layout` from `values` (in the order of its fields)
  // and writes each with writeRecord. Raises what writeRecord raises; throws
  // std::logic_error when the values do not match the layout's fields.
  void writeLayout(const RecordLayout& layout, std::span<const FieldValue> values);

  // Translates one finished record by its first character and writes its
  // bytes in a single write. The first record after the open also cuts the
  // file off after it. Holds the record lock while it writes. Raises 38 or 47
  // on unit 6; 38 as well once the report is closed.
  void writeRecord(std::string_view record);

  // Writes the owed line feed and closes the file; a second call does
  // nothing. Raises 28 on unit 6. Does not take the record lock: whoever
  // closes the report holds it already.
  void close();

  const std::string& path() const { return path_; }

 private:
  // Writes all `size` bytes at the report's place (writeAll); returns false
  // on failure.
  bool writeAll(const char* data, std::size_t size);
  // Cuts a regular file off at the end of what was written; returns false on
  // failure.
  bool truncateHere();
  [[noreturn]] void raise(int number) const;

  UniqueFd fd_;
  std::string path_;
  bool readOnly_;
  std::mutex* recordLock_;
  bool newlineOwed_ = false;
  bool wroteRecord_ = false;
  bool closed_ = false;
  // Where the next bytes go in a regular file, written with pwrite: the run's
  // interrupt thread makes every write(2) take the file position lock, which
  // pwrite does not need. -1 for a pipe or device, written with write(2).
  off_t offset_ = -1;
  FixedFieldWriter builder_;
  std::vector<char> bytes_;  // the translated record, reused; grows only
};
