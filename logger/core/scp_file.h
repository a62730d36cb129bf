#pragma once
// The Super Check Partial file MASTER.SCP: calls known to be active in
// contests, one a line, lines beginning with '#' are comments, in no
// particular order. The partial list keeps those this contest can work.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmor {

constexpr std::string_view kScpFileName = "MASTER.SCP";
// Where Debian's hamradio-files package puts it.
constexpr std::string_view kSystemScpFile = "/usr/share/hamradio-files/MASTER.SCP";

// The file to read: the ZELMOR_SCP setting when it is set (an empty value:
// none), else MASTER.SCP of the contest directory whatever its case, else
// the system's copy when there is one; "" for none.
std::string LocateScpFile(const std::optional<std::string>& setting);

// Far above any real file (the world's MASTER.SCP is 0.6 MB): a bigger one
// is not read.
constexpr std::size_t kScpMaxBytes = std::size_t{64} << 20;

// The calls of the file's text a contest working Polish stations can log:
// blanks and CR around each line dropped, a..z upper-cased, comments,
// empty lines, lines holding anything but letters, digits and '/', calls
// without a Polish prefix and calls longer than the CALL field skipped. In
// the file's order, repeats kept.
std::vector<std::string> ScpCalls(std::string_view text);

// Reads `name` into `calls` (ScpCalls of its text). A missing file gives no
// calls and no problem; otherwise why it was not read: the system's
// reason, "not a regular file" (a FIFO, a device) or "larger than 64 MB".
std::string ReadScpFile(const std::string& name, std::vector<std::string>& calls);
// What ReadScpFile would say of the file, found without reading it.
std::string ScpFileProblem(const std::string& name);

}  // namespace zelmor
