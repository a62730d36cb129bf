#include "logger/keyer/traced_back_end.h"

namespace zelmor {
namespace {

class Traced final : public KeyingBackEnd {
 public:
  Traced(std::unique_ptr<KeyingBackEnd> inner, KeyingTrace& trace) : inner_(std::move(inner)), trace_(trace) {}

  void Send(char c) override {
    inner_->Send(c);
    handed_ = true;
    trace_.Text(c);
  }
  void Speed(int wpm) override {
    if (wpm == wpm_) return;
    wpm_ = wpm;
    inner_->Speed(wpm);
    trace_.Speed(wpm);
  }
  void Abort() override {
    if (!handed_) return;
    handed_ = false;
    inner_->Abort();
    trace_.Abort();
  }
  // The stop's release already told the keyer to stop; it holds nothing.
  void Resume() override {
    handed_ = false;
    inner_->Resume();
  }
  std::string Problem() const override { return inner_->Problem(); }

 private:
  std::unique_ptr<KeyingBackEnd> inner_;
  KeyingTrace& trace_;
  int wpm_ = 0;
  bool handed_ = false;
};

}  // namespace

std::unique_ptr<KeyingBackEnd> TracedBackEnd(std::unique_ptr<KeyingBackEnd> inner, KeyingTrace& trace) {
  if (!inner) return nullptr;
  return std::make_unique<Traced>(std::move(inner), trace);
}

}  // namespace zelmor
