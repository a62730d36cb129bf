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

// Which shared log the server holds: a server that lost its store makes a
// new one, numbered from 1 again.
struct StreamIdentity {
  std::int64_t created = 0;        // ns since 1970, as the server says
  std::uint64_t lastSequence = 0;  // the newest message's number, 0 when empty
};

// One message as the shared log delivers it.
struct SharedMessage {
  std::uint64_t sequence = 0;
  std::string_view station;  // the position its subject names
  std::string_view data;
  std::int64_t storedAt = 0;  // when the server stored it, ns since 1970
};

// Why the connection could not be made; `nameTaken` when another running
// position holds this position's name.
struct LinkProblem {
  std::string why;
  bool nameTaken = false;
};

class SharedLog {
 public:
  // Called for every message of the shared log, from a thread of the
  // connection's own.
  using Deliver = std::function<void(const SharedMessage&)>;

  virtual ~SharedLog() = default;
  // Connects, claims this position's name and makes sure the contest's log
  // exists; an empty `why`, or why not.
  virtual LinkProblem Open() = 0;
  // Which shared log it is now; "" or why it could not be asked.
  virtual std::string Identify(StreamIdentity& identity) = 0;
  // Starts delivering every message after `afterSequence`; "" or why not.
  virtual std::string Subscribe(std::uint64_t afterSequence, Deliver deliver) = 0;
  // Sends one QSO and waits until the server has stored it; "" or why not.
  virtual std::string Publish(const StationQso& qso) = 0;
  // Spots between the station's positions, outside the log: a spot line
  // sent to the others, and every spot line the others send, from a thread
  // of the connection's own. Neither is kept by the server.
  using DeliverSpot = std::function<void(std::string_view line)>;
  virtual std::string PublishSpot(std::string_view line) = 0;
  virtual std::string SubscribeSpots(DeliverSpot deliver) = 0;
  // False once the connection was lost.
  virtual bool Connected() = 0;
  virtual void Close() = 0;
};

}  // namespace zelmor
