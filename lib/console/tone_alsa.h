#pragma once
// The sidetone on an ALSA playback device. A generator thread keeps the
// device fed while a tone sounds or fades and lets it go after a second of
// silence; On and Off only change what it should play next.
#include <memory>
#include <string>

#include "lib/console/keying.h"

namespace zelmor {

// A tone on the ALSA device `device`; silent (but traced) when it cannot be
// opened.
std::unique_ptr<ToneOutput> OpenAlsaTone(KeyingTrace& trace, const std::string& device);

}  // namespace zelmor
