// signfound-deck's messages on standard error, in the checker's form
// (NAME:LINE:COLUMN: severity: text), at most kShownMessages of them in a
// run: the rest are counted, and a closing line says how many there were.
#pragma once

#include <string>
#include <string_view>

#include "keying/keying_report.h"

inline constexpr long kShownMessages = 100;

class BoundedReport : public KeyingReport {
 public:
  // The input the next messages are of.
  void setName(const std::string& name);
  void message(const PlacedMessage& message) override;
  // A line already in its form (one of the checker's), of `severity`.
  void line(Severity severity, std::string_view text);
  // Counts `count` messages of `severity` that were kept nowhere.
  void unshown(Severity severity, long count);

  // Whether messages went unshown and an error is among them: nothing can
  // be written, so reading on would only count more.
  bool enough() const { return hidden_ > 0 && errors_ > 0; }
  // Says how many messages were not shown, if any.
  void close();

 private:
  bool counted(Severity severity);

  std::string name_;
  long shown_ = 0;
  long hidden_ = 0;
  long errors_ = 0;
  long warnings_ = 0;
  long notes_ = 0;
};
