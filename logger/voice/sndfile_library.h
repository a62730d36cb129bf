#pragma once
// libsndfile, loaded by its soname the first time a voice message is read
// or written, so that a logger that never plays one maps none of it (nor
// the codecs it pulls in).
#include <sndfile.h>

#include <optional>
#include <string>

namespace zelmor {

struct SndfileCalls {
  decltype(&::sf_open) open;
  decltype(&::sf_open_fd) openFd;
  decltype(&::sf_close) close;
  decltype(&::sf_strerror) strerror;
  decltype(&::sf_read_raw) readRaw;
  decltype(&::sf_readf_short) readShort;
  decltype(&::sf_write_raw) writeRaw;
};

// The calls, or nothing with the reason in `why` ("libsndfile.so.1 not
// found"). Any thread.
std::optional<SndfileCalls> LoadSndfile(std::string& why);

}  // namespace zelmor
