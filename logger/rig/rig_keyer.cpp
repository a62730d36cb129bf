#include "logger/rig/rig_keyer.h"

#include "logger/rig/rig_link.h"

namespace zelmor {
namespace {

class RigKeyer final : public KeyingBackEnd {
 public:
  explicit RigKeyer(std::shared_ptr<RigLink> link) : link_(std::move(link)) {}
  ~RigKeyer() override { link_->StopMorse(); }
  void Send(char c) override { link_->QueueMorse(c); }
  void Speed(int wpm) override { link_->MorseSpeed(wpm); }
  void Abort() override { link_->StopMorse(); }

 private:
  std::shared_ptr<RigLink> link_;
};

}  // namespace

std::unique_ptr<KeyingBackEnd> MakeRigKeyer(std::shared_ptr<RigLink> link) {
  return std::make_unique<RigKeyer>(std::move(link));
}

OpenedKeyer OpenRigKeyer(Logger& logger) {
  if (!logger.rig) return {nullptr, "no radio is set (ZELMOR_RIG)"};
  return {MakeRigKeyer(logger.rig), ""};
}

}  // namespace zelmor
