// The only place that talks to Hamlib.
#include <hamlib/rig.h>

#include <cstdarg>
#include <mutex>

#include "logger/rig/radio.h"

namespace zelmor {
namespace {

// How long one command waits for the radio, and how often it is tried: a
// radio that stops answering is noticed within about a second.
constexpr const char* kTimeoutMs = "500";
constexpr const char* kRetries = "0";

// Hamlib writes its diagnostics to stderr, which is the logger's screen.
int Silent(enum rig_debug_level_e, rig_ptr_t, const char*, va_list) { return 0; }

void SilenceHamlib() {
  static std::once_flag once;
  std::call_once(once, [] {
    rig_set_debug(RIG_DEBUG_NONE);
    rig_set_debug_callback(Silent, nullptr);
  });
}

// rigerror() puts Hamlib's recent diagnostics before the message: the
// reason is its last line.
std::string Reason(int status) {
  const char* text = rigerror(status);
  std::string reason = text ? text : "";
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' ')) reason.pop_back();
  if (auto nl = reason.find_last_of("\r\n"); nl != std::string::npos) reason.erase(0, nl + 1);
  return reason.empty() ? "Hamlib error " + std::to_string(status) : reason;
}

void SetConf(RIG* rig, const char* name, const std::string& value) {
  const token_t token = rig_token_lookup(rig, name);
  if (token != RIG_CONF_END) rig_set_conf(rig, token, value.c_str());
}

RadioMode ModeOf(rmode_t mode) {
  if (mode == RIG_MODE_CW) return RadioMode::kCw;
  if (mode == RIG_MODE_CWR) return RadioMode::kCwReverse;
  if (mode == RIG_MODE_USB) return RadioMode::kUsb;
  if (mode == RIG_MODE_LSB) return RadioMode::kLsb;
  return RadioMode::kOther;
}

class HamlibRadio final : public Radio {
 public:
  explicit HamlibRadio(RigSetting setting) : setting_(std::move(setting)) { SilenceHamlib(); }
  ~HamlibRadio() override { Close(); }

  std::string Open() override {
    Close();
    const bool network = setting_.kind == RigSetting::Kind::kRigctld;
    rig_ = rig_init(network ? RIG_MODEL_NETRIGCTL : static_cast<rig_model_t>(setting_.model));
    if (!rig_) return "unknown Hamlib model " + std::to_string(setting_.model);
    // A model without a port (Hamlib's dummy) refuses a path.
    if (network || rig_->caps->port_type != RIG_PORT_NONE)
      SetConf(rig_, "rig_pathname", network ? setting_.host + ":" + std::to_string(setting_.port) : setting_.device);
    if (!network && setting_.baud > 0) SetConf(rig_, "serial_speed", std::to_string(setting_.baud));
    SetConf(rig_, "timeout", kTimeoutMs);
    SetConf(rig_, "retry", kRetries);
    const int status = rig_open(rig_);
    if (status != RIG_OK) {
      rig_cleanup(rig_);
      rig_ = nullptr;
      return Reason(status);
    }
    return "";
  }

  std::string Read(RadioReading& reading) override {
    if (!rig_) return "not open";
    freq_t hz = 0;
    if (int status = rig_get_freq(rig_, RIG_VFO_CURR, &hz); status != RIG_OK) return Reason(status);
    rmode_t mode = RIG_MODE_NONE;
    pbwidth_t width = 0;
    if (int status = rig_get_mode(rig_, RIG_VFO_CURR, &mode, &width); status != RIG_OK) return Reason(status);
    reading.hz = static_cast<std::int64_t>(hz + 0.5);
    reading.mode = ModeOf(mode);
    return "";
  }

  std::string SetPtt(bool on) override {
    if (!rig_) return "not open";
    const int status = rig_set_ptt(rig_, RIG_VFO_CURR, on ? RIG_PTT_ON : RIG_PTT_OFF);
    return status == RIG_OK ? "" : Reason(status);
  }

  std::string SendMorse(const std::string& text) override {
    if (!rig_) return "not open";
    const int status = rig_send_morse(rig_, RIG_VFO_CURR, text.c_str());
    return status == RIG_OK ? "" : Reason(status);
  }

  std::string StopMorse() override {
    if (!rig_) return "not open";
    const int status = rig_stop_morse(rig_, RIG_VFO_CURR);
    return status == RIG_OK ? "" : Reason(status);
  }

  std::string SetKeySpeed(int wpm) override {
    if (!rig_) return "not open";
    value_t value{};
    value.i = wpm;
    const int status = rig_set_level(rig_, RIG_VFO_CURR, RIG_LEVEL_KEYSPD, value);
    return status == RIG_OK ? "" : Reason(status);
  }

  void Close() override {
    if (!rig_) return;
    rig_close(rig_);
    rig_cleanup(rig_);
    rig_ = nullptr;
  }

 private:
  RigSetting setting_;
  RIG* rig_ = nullptr;
};

}  // namespace

std::unique_ptr<Radio> MakeHamlibRadio(const RigSetting& setting) { return std::make_unique<HamlibRadio>(setting); }

}  // namespace zelmor
