#include "logger/net/name_claim.h"

#include <cstdio>
#include <random>
#include <string_view>

namespace zelmor {
namespace {

constexpr std::string_view kAsk = "CLAIM ", kHeld = "HELD ", kClaiming = "CLAIMING ";

std::string_view DataOf(const NatsCalls& n, natsMsg* msg) {
  return {n.msgData(msg), static_cast<std::size_t>(n.msgDataLength(msg))};
}

}  // namespace

NameClaim::NameClaim() {
  std::random_device device;
  const std::uint64_t run = (static_cast<std::uint64_t>(device()) << 32) ^ device();
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(run));
  run_ = text;
}

std::string NameClaim::Claim(const NatsCalls& n, natsConnection* nc, const std::string& subject,
                             std::int64_t waitMs) {
  End();
  n_ = &n;
  state_ = State::kClaiming;
  // Listening first: a position asking at the same moment hears "claiming".
  natsStatus s = n.connectionSubscribe(&sub_, nc, subject.c_str(), &NameClaim::OnAsked, this);
  if (s == NATS_OK) s = n.connectionFlush(nc);
  if (s != NATS_OK) {
    End();
    return std::string("name claim: ") + n.statusText(s);
  }
  const std::string ask = std::string(kAsk) + run_;
  natsMsg* reply = nullptr;
  s = n.connectionRequest(&reply, nc, subject.c_str(), ask.data(), static_cast<int>(ask.size()), waitMs);
  if (s == NATS_OK) {
    const std::string_view answer = DataOf(n, reply);
    const bool taken = answer.starts_with(kHeld) ||
                       (answer.starts_with(kClaiming) && answer.substr(kClaiming.size()) < std::string_view(run_));
    n.msgDestroy(reply);
    if (taken) {
      End();
      return "taken";
    }
  } else if (s != NATS_TIMEOUT && s != NATS_NO_RESPONDERS) {
    End();
    return std::string("name claim: ") + n.statusText(s);
  }
  state_ = State::kHeld;
  return "";
}

void NameClaim::End() {
  state_ = State::kIdle;
  if (sub_ && n_) {
    n_->subscriptionUnsubscribe(sub_);
    n_->subscriptionDestroy(sub_);
  }
  sub_ = nullptr;
}

void NameClaim::OnAsked(natsConnection* nc, natsSubscription*, natsMsg* msg, void* closure) {
  auto* self = static_cast<NameClaim*>(closure);
  const NatsCalls& n = *self->n_;
  const std::string_view asked = DataOf(n, msg);
  const char* reply = n.msgReply(msg);
  const State state = self->state_.load();
  if (reply && asked.starts_with(kAsk) && asked.substr(kAsk.size()) != self->run_ && state != State::kIdle) {
    const std::string answer = std::string(state == State::kHeld ? kHeld : kClaiming) + self->run_;
    n.connectionPublish(nc, reply, answer.data(), static_cast<int>(answer.size()));
  }
  n.msgDestroy(msg);
}

}  // namespace zelmor
