// The only place that talks to Hamlib, through the calls of the library
// loaded when the radio is first opened.
#include <optional>

#include "logger/core/bands.h"
#include "logger/rig/hamlib_library.h"
#include "logger/rig/radio.h"
#include "logger/rig/radio_problem.h"

namespace zelmor {
namespace {

// How long one command waits for the radio, and how often it is tried: a
// radio that stops answering is noticed within about a second.
constexpr const char* kTimeoutMs = "500";
// Both values are handed to Hamlib as text through SetConf, which passes them on as strings.
constexpr const char* kRetries = "0";

// rigerror() puts Hamlib's recent diagnostics before the message: the
// reason is its last line.
std::string Reason(const HamlibCalls& hamlib, int status) {
  // rigerror may give null; that is read as empty and ends in the fallback below.
  const char* text = hamlib.error(status);
  std::string reason = text ? text : "";
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' ')) reason.pop_back();
  // Once the trailing breaks and blanks are trimmed, everything up to the last line break is
  // removed: "diag\nTimed out\n" becomes "Timed out".
  if (auto nl = reason.find_last_of("\r\n"); nl != std::string::npos) reason.erase(0, nl + 1);
  // Example: an empty reason for status -5 gives "Hamlib error -5".
  return reason.empty() ? "Hamlib error " + std::to_string(status) : reason;
}

void SetConf(const HamlibCalls& hamlib, RIG* rig, const char* name, const std::string& value) {
  // An option the model does not know gives RIG_CONF_END and is skipped; the status of setConf is
  // not checked.
  const token_t token = hamlib.tokenLookup(rig, name);
  if (token != RIG_CONF_END) hamlib.setConf(rig, token, value.c_str());
}

// Only exact CW, CW reverse, USB and LSB are told apart; any other or combined mode reads as
// kOther.
RadioMode ModeOf(rmode_t mode) {
  if (mode == RIG_MODE_CW) return RadioMode::kCw;
  if (mode == RIG_MODE_CWR) return RadioMode::kCwReverse;
  if (mode == RIG_MODE_USB) return RadioMode::kUsb;
  if (mode == RIG_MODE_LSB) return RadioMode::kLsb;
  return RadioMode::kOther;
}

// Keeps the setting, the soname, the calls once loaded and the open rig handle. Every call except
// Open answers "not open" while no rig is open, and the library, once loaded, stays for the life
// of the radio.
class HamlibRadio final : public Radio {
 public:
  HamlibRadio(RigSetting setting, const char* soname) : setting_(std::move(setting)), soname_(soname) {}
  ~HamlibRadio() override { Close(); }

  std::string Open() override {
    // Any rig still open is closed first, so a second Open never leaves a handle behind.
    Close();
    // The library is loaded at most once; a failed load leaves hamlib_ empty, and the next Open
    // tries again.
    if (!hamlib_) {
      std::string why;
      hamlib_ = LoadHamlib(soname_, why);
      if (!hamlib_) return why;
    }
    const HamlibCalls& h = *hamlib_;
    const bool network = setting_.kind == RigSetting::Kind::kRigctld;
    // A rigctld setting uses the network model, with host:port as its path.
    rig_ = h.init(network ? RIG_MODEL_NETRIGCTL : static_cast<rig_model_t>(setting_.model));
    if (!rig_) return "unknown Hamlib model " + std::to_string(setting_.model);
    // A model without a port (Hamlib's dummy) refuses a path.
    if (network || rig_->caps->port_type != RIG_PORT_NONE)
      SetConf(h, rig_, "rig_pathname", network ? setting_.host + ":" + std::to_string(setting_.port) : setting_.device);
    // A baud of 0 or less leaves the serial speed at the model's own value.
    if (!network && setting_.baud > 0) SetConf(h, rig_, "serial_speed", std::to_string(setting_.baud));
    SetConf(h, rig_, "timeout", kTimeoutMs);
    SetConf(h, rig_, "retry", kRetries);
    const int status = h.open(rig_);
    if (status != RIG_OK) {
      // The failed rig is cleaned up and forgotten, so later calls answer "not open".
      h.cleanup(rig_);
      rig_ = nullptr;
      return RadioProblem(setting_, Reason(h, status));
    }
    return "";
  }

  std::string Read(RadioReading& reading) override {
    if (!rig_) return "not open";
    freq_t hz = 0;
    if (int status = hamlib_->getFreq(rig_, RIG_VFO_CURR, &hz); status != RIG_OK)
      return RadioProblem(setting_, Reason(*hamlib_, status));
    rmode_t mode = RIG_MODE_NONE;
    pbwidth_t width = 0;
    if (int status = hamlib_->getMode(rig_, RIG_VFO_CURR, &mode, &width); status != RIG_OK)
      return RadioProblem(setting_, Reason(*hamlib_, status));
    // Hamlib gives the frequency as a floating value; adding 0.5 before truncation rounds it, e.g.
    // 14025000.6 becomes 14025001.
    reading.hz = static_cast<std::int64_t>(hz + 0.5);
    reading.mode = ModeOf(mode);
    return "";
  }

  std::string SetPtt(bool on) override {
    if (!rig_) return "not open";
    const int status = hamlib_->setPtt(rig_, RIG_VFO_CURR, on ? RIG_PTT_ON : RIG_PTT_OFF);
    return status == RIG_OK ? "" : Reason(*hamlib_, status);
  }

  std::string Tune(std::int64_t hz, int mode) override {
    if (!rig_) return "not open";
    if (int status = hamlib_->setFreq(rig_, RIG_VFO_CURR, static_cast<freq_t>(hz)); status != RIG_OK)
      return Reason(*hamlib_, status);
    // Mode 0 tunes only the frequency and keeps the radio's mode.
    if (mode == 0) return "";
    // Phone on the sideband the band uses: lower below 10 MHz.
    const rmode_t wanted = mode == kModeCw ? RIG_MODE_CW : hz < 10'000'000 ? RIG_MODE_LSB : RIG_MODE_USB;
    // Any non-zero mode other than kModeCw counts as phone: 7,050,000 Hz gives LSB and 14,200,000
    // Hz gives USB. The passband is left as it is.
    const int status = hamlib_->setMode(rig_, RIG_VFO_CURR, wanted, RIG_PASSBAND_NOCHANGE);
    return status == RIG_OK ? "" : Reason(*hamlib_, status);
  }

  std::string SendMorse(const std::string& text) override {
    if (!rig_) return "not open";
    const int status = hamlib_->sendMorse(rig_, RIG_VFO_CURR, text.c_str());
    return status == RIG_OK ? "" : Reason(*hamlib_, status);
  }

  std::string StopMorse() override {
    if (!rig_) return "not open";
    const int status = hamlib_->stopMorse(rig_, RIG_VFO_CURR);
    return status == RIG_OK ? "" : Reason(*hamlib_, status);
  }

  std::string SetKeySpeed(int wpm) override {
    if (!rig_) return "not open";
    value_t value{};
    // The speed goes in the integer member of the level value.
    value.i = wpm;
    const int status = hamlib_->setLevel(rig_, RIG_VFO_CURR, RIG_LEVEL_KEYSPD, value);
    return status == RIG_OK ? "" : Reason(*hamlib_, status);
  }

  void Close() override {
    if (!rig_) return;
    // close comes before cleanup; clearing rig_ afterwards makes a second Close do nothing.
    hamlib_->close(rig_);
    hamlib_->cleanup(rig_);
    rig_ = nullptr;
  }

 private:
  RigSetting setting_;
  const char* soname_;
  std::optional<HamlibCalls> hamlib_;  // loaded at the first Open
  RIG* rig_ = nullptr;  // open only with hamlib_ loaded
};

}  // namespace

// Only creates the radio; nothing is loaded or opened until Open.
std::unique_ptr<Radio> MakeHamlibRadio(const RigSetting& setting, const char* soname) {
  return std::make_unique<HamlibRadio>(setting, soname);
}

}  // namespace zelmor
