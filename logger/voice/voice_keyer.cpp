#include "logger/voice/voice_keyer.h"

#include <algorithm>
#include <chrono>

#include "lib/console/fatal.h"

namespace zelmor {
namespace {

std::atomic<std::uint64_t> g_emergencyCuts{0};
static_assert(std::atomic<std::uint64_t>::is_always_lock_free, "the emergency hook must not lock");

// A recording stops by itself here: a message, not a contest's audio.
constexpr std::size_t kMaxRecordSeconds = 120;
// What a recording is made of: mono 16-bit at the rate speech interfaces
// offer natively; "default" and "plughw:" convert from whatever the device has.
constexpr PcmFormat kRecordFormat{PcmEncoding::kS16Le, 48000, 1};
// How often the wait for the device to play out looks for a stop.
constexpr int kDrainStepMs = 5;

// "ZELMOR_AUDIO_OUT hw:1: <reason>": the notice names the setting and the device.
std::string DeviceTrouble(std::string_view setting, const std::string& device, const std::string& why) {
  return std::string(setting) + " " + device + ": " + why;
}

}  // namespace

void CutVoiceNow() { g_emergencyCuts.fetch_add(1, std::memory_order_relaxed); }

VoiceKeyer::VoiceKeyer(VoiceSetting setting, VoiceMachine machine)
    : setting_(std::move(setting)), machine_(std::move(machine)) {
  AddEmergencyHook(EmergencyStage::kKeyingLines, CutVoiceNow);
  thread_ = std::thread([this] { Run(); });
}

VoiceKeyer::~VoiceKeyer() {
  Stop();
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void VoiceKeyer::Play(VoiceJob job) {
  Stop();
  {
    std::lock_guard lock(mutex_);
    next_ = std::move(job);
    busy_ = true;
  }
  wake_.notify_all();
}

void VoiceKeyer::Stop() {
  {
    std::lock_guard lock(mutex_);
    if (!busy_ && !next_ && !recordWanted_) return;
    cuts_.fetch_add(1);
    next_.reset();
    recordWanted_ = false;
  }
  wake_.notify_all();
  TransmitOff();
  InterruptStream();
}

void VoiceKeyer::Attach(PcmStream* stream) {
  std::lock_guard lock(streamMutex_);
  stream_ = stream;
}

void VoiceKeyer::InterruptStream() {
  std::lock_guard lock(streamMutex_);
  if (stream_) stream_->Interrupt();
}

bool VoiceKeyer::Busy() const {
  std::lock_guard lock(mutex_);
  return busy_;
}

void VoiceKeyer::StartRecording() {
  Stop();
  {
    std::lock_guard lock(mutex_);
    recordWanted_ = true;
    finishWanted_ = false;
    recordDone_ = false;
    recorded_.reset();
    busy_ = true;
  }
  wake_.notify_all();
}

std::optional<VoiceClip> VoiceKeyer::FinishRecording() {
  {
    std::lock_guard lock(mutex_);
    finishWanted_ = true;
  }
  wake_.notify_all();
  InterruptStream();
  std::unique_lock lock(mutex_);
  wake_.wait_for(lock, std::chrono::seconds(1), [this] { return recordDone_ || !busy_; });
  std::optional<VoiceClip> clip = std::move(recorded_);
  recorded_.reset();
  return clip;
}

void VoiceKeyer::Tell(std::string problem) { Trouble(std::move(problem)); }

void VoiceKeyer::Trouble(std::string problem) {
  SetReport([&](VoiceReport& r) {
    r.problem = std::move(problem);
    ++r.problems;
  });
}

VoiceReport VoiceKeyer::Report() const {
  std::lock_guard lock(reportMutex_);
  return report_;
}

void VoiceKeyer::SetReport(const std::function<void(VoiceReport&)>& change) {
  {
    std::lock_guard lock(reportMutex_);
    change(report_);
  }
  reportSerial_.fetch_add(1);
  if (machine_.wake) machine_.wake();
}

void VoiceKeyer::Trace(const char* event, const std::string& name) {
  if (machine_.trace) machine_.trace->Voice(event, name.c_str());
}

bool VoiceKeyer::IsCut(const Cut& cut) const {
  return cuts_.load() != cut.mine || g_emergencyCuts.load(std::memory_order_relaxed) != cut.emergencies;
}

bool VoiceKeyer::WaitCut(const Cut& cut, int ms) {
  std::unique_lock lock(mutex_);
  // A cut from an emergency hook cannot notify: the wait looks again often.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!IsCut(cut) && !quit_) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= until) return false;
    wake_.wait_for(lock, std::min<std::chrono::steady_clock::duration>(until - now, std::chrono::milliseconds(10)));
  }
  return true;
}

bool VoiceKeyer::PlayOut(PcmStream& stream, const Cut& cut) {
  stream.Finish();
  while (stream.Queued() > 0)
    if (WaitCut(cut, kDrainStepMs)) return true;
  return false;
}

bool VoiceKeyer::TransmitOn(const Cut& cut) {
  std::lock_guard lock(pttMutex_);
  if (IsCut(cut)) return false;
  if (machine_.transmit) machine_.transmit(true);
  transmitting_ = true;
  return true;
}

void VoiceKeyer::TransmitOff() {
  std::lock_guard lock(pttMutex_);
  if (!transmitting_) return;
  if (machine_.transmit) machine_.transmit(false);
  transmitting_ = false;
}

void VoiceKeyer::Run() {
  for (;;) {
    std::optional<VoiceJob> job;
    bool record = false;
    Cut cut{};
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return quit_ || next_ || recordWanted_; });
      if (quit_) return;
      job = std::move(next_);
      next_.reset();
      record = !job && recordWanted_;
      cut = Cut{cuts_.load(), g_emergencyCuts.load(std::memory_order_relaxed)};
    }
    if (job) RunPlay(*job, cut);
    if (record) RunRecord(cut);
    {
      std::lock_guard lock(mutex_);
      recordWanted_ = false;
      busy_ = next_.has_value();
    }
    wake_.notify_all();
  }
}

void VoiceKeyer::RunPlay(const VoiceJob& job, Cut cut) {
  Trace("START", job.label);
  std::vector<VoiceClip> clips;
  for (const VoicePart& part : job.parts) {
    std::string why;
    if (std::optional<VoiceClip> clip = ReadVoiceClip(part.path, why)) {
      if (!clip->bytes.empty()) clips.push_back(std::move(*clip));
    } else {
      Trouble(part.path + ": " + why);
    }
  }
  std::unique_ptr<PcmStream> stream;
  PcmFormat format;
  auto open = [&](const PcmFormat& wanted) {
    Attach(nullptr);
    stream.reset();
    std::string why;
    stream = machine_.open(setting_.out, PcmDirection::kPlayback, wanted, why);
    Attach(stream.get());
    format = wanted;
    if (!stream) Trouble(DeviceTrouble(kAudioOutSettingName, setting_.out, why));
    return stream != nullptr;
  };
  // The device is opened before the transmitter goes on: one that cannot
  // be opened transmits nothing.
  if (clips.empty() || !open(clips.front().format)) {
    Trace("FAILED", job.label);
    return;
  }
  SetReport([&](VoiceReport& r) { r.playing = job.label; });
  bool cutShort = IsCut(cut);
  if (!cutShort && job.transmit) {
    const auto on = std::chrono::steady_clock::now();
    cutShort = !TransmitOn(cut);
    const auto lead = std::chrono::milliseconds(setting_.leadMs) - (std::chrono::steady_clock::now() - on);
    if (!cutShort && lead.count() > 0)
      cutShort = WaitCut(cut, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(lead).count()));
  }
  bool first = true;
  for (const VoiceClip& clip : clips) {
    if (cutShort) break;
    if (!(clip.format == format)) {
      cutShort = PlayOut(*stream, cut);
      if (cutShort || !open(clip.format)) break;
    }
    const std::size_t frameBytes = clip.format.FrameBytes();
    std::size_t done = 0;
    const std::size_t frames = clip.Frames();
    while (done < frames) {
      if ((cutShort = IsCut(cut))) break;
      const long n = stream->Write(clip.bytes.data() + done * frameBytes, frames - done);
      if (n < 0) {
        Trouble(DeviceTrouble(kAudioOutSettingName, setting_.out, stream->Problem()));
        cutShort = true;
        break;
      }
      if (first && n > 0) {
        Trace("PLAY", job.label);
        first = false;
      }
      done += static_cast<std::size_t>(n);
    }
  }
  // The device plays out what it holds, then the tail keeps the
  // transmitter on a moment longer.
  if (stream && !cutShort) cutShort = PlayOut(*stream, cut);
  if (stream) stream->Drop();
  Attach(nullptr);
  if (cutShort) {
    Trace("CUT", job.label);
  } else {
    if (job.transmit) WaitCut(cut, setting_.tailMs);
    Trace("END", job.label);
  }
  TransmitOff();
  SetReport([](VoiceReport& r) { r.playing.clear(); });
}

void VoiceKeyer::RunRecord(Cut cut) {
  std::string why;
  std::unique_ptr<PcmStream> stream = machine_.open(setting_.in, PcmDirection::kCapture, kRecordFormat, why);
  std::optional<VoiceClip> clip;
  if (!stream) {
    Trouble(DeviceTrouble(kAudioInSettingName, setting_.in, why));
  } else {
    Attach(stream.get());
    SetReport([](VoiceReport& r) { r.recording = true; });
    clip = VoiceClip{kRecordFormat, {}};
    const std::size_t frameBytes = kRecordFormat.FrameBytes();
    const std::size_t maxBytes = kMaxRecordSeconds * kRecordFormat.rate * frameBytes;
    std::vector<std::uint8_t> period(stream->PeriodFrames() * frameBytes);
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        if (finishWanted_ || quit_) break;
      }
      if (IsCut(cut) || clip->bytes.size() >= maxBytes) break;
      const long n = stream->Read(period.data(), stream->PeriodFrames());
      if (n < 0) {
        Trouble(DeviceTrouble(kAudioInSettingName, setting_.in, stream->Problem()));
        clip.reset();
        break;
      }
      const std::size_t bytes = std::min(static_cast<std::size_t>(n) * frameBytes, maxBytes - clip->bytes.size());
      clip->bytes.insert(clip->bytes.end(), period.begin(), period.begin() + static_cast<long>(bytes));
    }
    stream->Drop();
    Attach(nullptr);
    if (IsCut(cut)) clip.reset();
    SetReport([](VoiceReport& r) { r.recording = false; });
  }
  {
    std::lock_guard lock(mutex_);
    recorded_ = std::move(clip);
    recordDone_ = true;
  }
  wake_.notify_all();
}

}  // namespace zelmor
