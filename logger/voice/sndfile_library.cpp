#include "logger/voice/sndfile_library.h"

#include "lib/console/loaded_library.h"

namespace zelmor {

std::optional<SndfileCalls> LoadSndfile(std::string& why) {
  std::optional<LoadedLibrary> library = LoadedLibrary::Open("libsndfile.so.1", why);
  if (!library) return std::nullopt;
  SndfileCalls calls{};
  library->Resolve("sf_open", calls.open);
  library->Resolve("sf_open_fd", calls.openFd);
  library->Resolve("sf_close", calls.close);
  library->Resolve("sf_strerror", calls.strerror);
  library->Resolve("sf_read_raw", calls.readRaw);
  library->Resolve("sf_readf_short", calls.readShort);
  library->Resolve("sf_write_raw", calls.writeRaw);
  if (!library->Complete(why)) return std::nullopt;
  return calls;
}

}  // namespace zelmor
