#pragma once
// Real ALSA devices of a test's own: a HOME whose .asoundrc defines them,
// handed to the logger as ZELMOR_AUDIO_OUT and ZELMOR_AUDIO_IN.
//   zout   ALSA's file plugin: the samples played go to out.raw, and those
//          of every later opening to out.raw.0001, .0002, ... (its slave,
//          "null", takes them as fast as they come);
//   zin    the file plugin again: samples recorded come from in.raw;
//   zjack  a device that keeps time on a machine without a sound card:
//          JACK's dummy back-end, reached through ALSA's jack plugin and
//          the plug layer.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/peer_process.h"
#include "tests/support/tmux_session.h"

namespace zelmor::testing {

struct AudioHome {
  std::string home, out, in;
};

inline AudioHome MakeAudioHome(const std::string& dir) {
  AudioHome a{dir + "/home", dir + "/out.raw", dir + "/in.raw"};
  std::filesystem::create_directories(a.home);
  WriteFile(a.home + "/.asoundrc",
            "pcm.zout { type file slave.pcm null file \"" + a.out + "\" format raw truncate false }\n"
            "pcm.zin { type file slave.pcm null file \"/dev/null\" infile \"" + a.in + "\" format raw }\n"
            "pcm.zjack { type plug slave.pcm { type jack playback_ports { 0 system:playback_1 } } }\n");
  return a;
}

// Every sample played on zout, in the order the device was opened.
inline std::string PlayedSamples(const AudioHome& a) {
  std::string played;
  if (!std::filesystem::exists(a.out)) return played;
  played = ReadFile(a.out);
  for (int n = 1;; ++n) {
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, ".%04d", n);
    if (!std::filesystem::exists(a.out + suffix)) return played;
    played += ReadFile(a.out + suffix);
  }
}

// jackd with the dummy back-end (48 kHz, periods of 128 frames) under a
// server name of the test's own, so that tests running at once never meet.
class JackServer {
 public:
  explicit JackServer(std::string name) : name_(std::move(name)) {}
  ~JackServer() { process_.Stop(); }

  static bool Installed() { return !FindProgram("jackd").empty() && !FindProgram("jack_lsp").empty(); }
  const std::string& name() const { return name_; }

  bool Start(const std::string& log) {
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    ::setenv("JACK_NO_START_SERVER", "1", 1);
    if (!process_.Start({FindProgram("jackd"), "--no-realtime", "-n", name_, "-d", "dummy", "-r", "48000", "-p", "128"},
                        log))
      return false;
    const std::string ask = FindProgram("jack_lsp") + " -s " + name_ + " >/dev/null 2>&1";
    for (int i = 0; i < 100; ++i) {
      if (std::system(ask.c_str()) == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // What the logger needs to reach this server.
  std::vector<std::pair<std::string, std::string>> Env() const {
    return {{"JACK_DEFAULT_SERVER", name_}, {"JACK_NO_AUDIO_RESERVATION", "1"}, {"JACK_NO_START_SERVER", "1"}};
  }

 private:
  std::string name_;
  PeerProcess process_;
};

}  // namespace zelmor::testing
