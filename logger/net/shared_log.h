#pragma once
// The connection to the station's shared log, as the net thread uses it: a
// test puts a recorder in its place. Every call may block for a while (a
// server that does not answer); only the net thread makes them.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "logger/core/station_qso.h"

namespace zelmor {

class SharedLog {
 public:
  // Called for every message of the shared log with its sequence number,
  // from a thread of the connection's own.
  using Deliver = std::function<void(std::uint64_t sequence, std::string_view message)>;

  virtual ~SharedLog() = default;
  // Connects and makes sure the contest's log exists; "" or why not.
  virtual std::string Open() = 0;
  // Starts delivering every message after `afterSequence`; "" or why not.
  virtual std::string Subscribe(std::uint64_t afterSequence, Deliver deliver) = 0;
  // Sends one QSO and waits until the server has stored it; "" or why not.
  virtual std::string Publish(const StationQso& qso) = 0;
  // False once the connection was lost.
  virtual bool Connected() = 0;
  virtual void Close() = 0;
};

}  // namespace zelmor
