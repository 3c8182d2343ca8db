// What writing or re-keying a deck has to say. The run layer gives the report
// and the stream the deck goes to; the writers only append.
#pragma once

#include "base/output_stream.h"
#include "base/placed_message.h"

class KeyingReport {
 public:
  virtual ~KeyingReport() = default;
  virtual void message(const PlacedMessage& message) = 0;
};
