// The open report: finished records become bytes by ASA carriage control.
#pragma once

#include <string>
#include <string_view>

class ReportWriter {
 public:
  // Takes ownership of fd. path is the report's absolute path for error
  // reports; readOnly when the file could be opened for reading only, so that
  // the first write raises 47.
  ReportWriter(int fd, std::string path, bool readOnly);
  ReportWriter(const ReportWriter&) = delete;
  ReportWriter& operator=(const ReportWriter&) = delete;

  // Translates one finished record by its first character and writes its
  // bytes in a single write. The first record after the open also cuts the
  // file off after it. Raises 38 or 47 on unit 6.
  void writeRecord(std::string_view record);

  // Writes the owed line feed and closes the file; a second call does
  // nothing. Raises 28 on unit 6.
  void close();

  const std::string& path() const { return path_; }

 private:
  int fd_;
  std::string path_;
  bool readOnly_;
  bool newlineOwed_ = false;
  bool wroteRecord_ = false;
  bool closed_ = false;
};
