// zelmor: the contest logger.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "lib/console/clock.h"
#include "lib/console/fatal.h"
#include "lib/console/files.h"
#include "lib/console/instance_lock.h"
#include "lib/console/keying_trace.h"
#include "lib/console/pcm_stream.h"
#include "lib/console/port_table.h"
#include "lib/console/signals.h"
#include "lib/console/terminal_console.h"
#include "lib/util/command_line.h"
#include "logger/commands/quit.h"
#include "logger/entry/entry_loop.h"
#include "logger/entry/startup.h"
#include "logger/keyer/choose_keyer.h"
#include "logger/keyer/cwdaemon_keyer.h"
#include "logger/keyer/keyer.h"
#include "logger/keyer/winkeyer.h"
#include "logger/rig/rig_keyer.h"
#include "logger/cluster/cluster_startup.h"
#include "logger/net/net_startup.h"
#include "logger/score_report/score_startup.h"
#include "logger/rig/rig_startup.h"
#include "logger/voice/voice_startup.h"

namespace {

// Runs the logger on the terminal; the terminal is restored when this
// returns, whichever way the run ended.
zelmor::StartResult RunLogger(const std::optional<std::string>& contest, zelmor::InstanceLock& lock) {
  using namespace zelmor;
  SystemClock clock;
  // Declared first, so it outlives the keyer and the ports that report to it.
  std::string traceProblem;
  std::unique_ptr<KeyingTrace> trace = OpenKeyingTrace(traceProblem);
  // Said before the program's screen opens, so it is there on the
  // terminal's own screen once the program ends.
  if (!traceProblem.empty()) std::fputs((std::string(ProgramName()) + ": " + traceProblem + "\n").c_str(), stderr);
  TerminalConsole console(clock);
  Logger logger(console, DiscoverPorts());
  StartRig(logger.rig, std::getenv("ZELMOR_RIG"), WakeKeyWait);
  if (const char* scp = std::getenv("ZELMOR_SCP")) logger.ScpSetting = scp;
  // The SCP file's calls reach a call already typed as soon as they are read.
  logger.partialIndexer.SetWhenReady(WakeKeyWait);
  // Once the contest is loaded: the shared log needs its name, the spot
  // nodes and the scoreboard its call.
  logger.contestLoaded = [&logger] {
    std::string notice;
    if (const char* net = std::getenv("ZELMOR_NET"); net && *net)
      notice = StartNet(logger,
                        NetSettings{net, std::getenv("ZELMOR_STATION"), std::getenv("ZELMOR_NET_CREDS"),
                                    std::getenv("ZELMOR_NET_CA")},
                        WakeKeyWait);
    const std::string clusterNotice =
        StartCluster(logger, std::getenv("ZELMOR_CLUSTER"), std::getenv("ZELMOR_SPOT_MINUTES"), WakeKeyWait);
    const std::string scoreNotice = StartScoreReport(
        logger,
        ScoreSettings{std::getenv("ZELMOR_SCORE_URL"), std::getenv("ZELMOR_SCORE_CA"),
                      std::getenv("ZELMOR_SCORE_SECONDS")},
        WakeKeyWait);
    if (!notice.empty()) return notice;
    return clusterNotice.empty() ? scoreNotice : clusterNotice;
  };
  KeyerMachine machine;
  machine.openRegister = [&trace](PortKind kind, const std::string& device) {
    return OpenKeyingRegister(kind, device, *trace);
  };
  machine.tone = OpenToneOutput(*trace);
  machine.capsLock = OpenCapsLock([&console]() -> std::optional<bool> {
    return console.CapsLockReported();
  });
  machine.ticker = MakeTicker();
  machine.catPtt = RigPttSwitch(logger.rig);
  machine.idleHold = std::make_unique<IdleLatencyHold>();
  KeyerOpeners openers;
  // Their threads wake the entry line when a keyer goes, floods or stops answering.
  openers.cwdaemon = [](const std::string& host, int port) { return OpenCwdaemon(host, port, WakeKeyWait); };
  openers.winKeyer = [](const std::string& device) { return OpenWinKeyer(device, WakeKeyWait); };
  if (logger.rig) openers.rig = [&logger] { return OpenRigKeyer(logger); };
  machine.external = ChooseExternalKeyer(std::getenv("ZELMOR_KEYER"), *trace, std::move(openers));
  console.SetToneOutput(machine.tone.get());
  CreateKeyer(logger, std::move(machine));
  StartVoice(logger, *trace, OpenAlsaStream, WakeKeyWait);
  // A closed terminal or a polite kill ends the run as a confirmed quit
  // does, once there is a contest file to keep: one left in the set-up
  // screen is abandoned as Esc abandons it.
  console.SetTerminationHandler([&logger](int) {
    if (!logger.ParFileName.empty() && !logger.table.slots.empty() && FileExists(logger.ParFileName)) {
      SaveAllAtQuit(logger, kCallDatabaseSignalPatience);
      // The transmitter is idle and the files safe: the board may have its
      // few seconds, as at a confirmed quit.
      PostFinalScore(logger);
    }
    RunEmergencyHooks();
    StopRig(logger.rig);  // the PTT by CAT, after the keying lines
    std::_Exit(0);
  });
  const StartResult result = StartLogger(logger, contest, lock);
  if (result == StartResult::kRun) RunEntryLoop(logger);
  return result;
}

constexpr std::string_view kUsage =
    "Usage: zelmor [CONTEST]\n"
    "The contest logger with a CW keyer. Works on the contest's files in the\n"
    "current directory; without a name it lists the contests there and asks.\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "Settings (environment; the README has the full table):\n"
    "  ZELMOR_COM1..ZELMOR_COM4  keying port device (/dev/ttyUSB0, virtual); key DTR, PTT RTS\n"
    "  ZELMOR_LPT1..ZELMOR_LPT3  parallel keying port device (/dev/parport0, virtual)\n"
    "  ZELMOR_KEYER              external keyer: winkeyer:DEVICE, cwdaemon:HOST[:PORT] or rig\n"
    "  ZELMOR_TRACE=FILE         appends every change of key, PTT and sidetone to FILE\n"
    "  ZELMOR_RIG                radio to follow: hamlib:MODEL:DEVICE[:BAUD] or rigctld:HOST[:PORT]\n"
    "  ZELMOR_SCP=FILE           the partial list's MASTER.SCP (empty: none)\n"
    "  ZELMOR_NET                the shared log: nats:// or tls://[USER:PASSWORD@]HOST[:PORT], several with commas\n"
    "  ZELMOR_STATION            this position's name in the shared log (1-8 characters)\n"
    "  ZELMOR_NET_CREDS=FILE     a NATS credentials file for the shared log's server\n"
    "  ZELMOR_NET_CA=FILE        certificates that vouch for the shared log's TLS server\n"
    "  ZELMOR_CLUSTER            spot nodes (DX cluster, RBN) for the band map: HOST:PORT, several with commas\n"
    "  ZELMOR_SPOT_MINUTES       how long a spot stays on the band map (1-120, default 15)\n"
    "  ZELMOR_SCORE_URL          scoreboard: http(s)://[USER:PASSWORD@]HOST[:PORT]/PATH\n"
    "                            gets call, class, QSOs, mults, points, score by band\n"
    "                            soon after start, every 2 min while it moves, at quit\n"
    "  ZELMOR_SCORE_CA=FILE      certificates that vouch for the scoreboard's HTTPS\n"
    "  ZELMOR_AUDIO_OUT          ALSA device voice messages play on (default)\n"
    "  ZELMOR_AUDIO_IN           ALSA device the VOICE command records from (default)\n"
    "  ZELMOR_VOICE_PTT          PTT before / after a voice message: LEAD[,TAIL] ms (50,50)\n"
    "Voice (SSB): F1..F10, F12 play VOICE/F1.WAV.. when it exists (serial from\n"
    "0.WAV..9.WAV); the VOICE command records them.\n"
    "Band map (with spot nodes): BANDMAP shows it, Ctrl-Up / Ctrl-Down take the next\n"
    "spot above / below and tune the radio to it, SPOT spots the last QSO.\n"
    "Keys where a terminal lacks them:\n"
    "  Ctrl-J  does the work of Ctrl-Enter\n"
    "  Alt-C   switches SSB transmit on and off in place of CapsLock\n";

}  // namespace

int main(int argc, char** argv) {
  using namespace zelmor;
  SetProgramName("zelmor");
  const std::vector<std::string> words(argv + 1, argv + argc);
  switch (StandardOptionOf(words)) {
    case StandardOption::kHelp: return PrintAndSucceed(kUsage);
    case StandardOption::kVersion: return PrintAndSucceed(VersionLine("zelmor") + "\n");
    case StandardOption::kNone: break;
  }
  InstanceLock lock;
  std::optional<std::string> contest;
  if (argc > 1) {
    const std::string word = argv[1];
    if (const std::string problem = NameArgumentProblem(word); !problem.empty())
      FatalMessage(word.front() == '-' ? problem : "invalid contest name: " + problem);
    // The name becomes a file name: it passes the test a typed name passes.
    contest = ContestNameFromArgument(word);
    if (!ValidContestName(*contest)) FatalMessage("invalid contest name: " + word);
    if (!lock.Acquire("zelmor", *contest)) FatalMessage(*contest + ": the contest is open in another zelmor");
  }
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO))
    FatalMessage("needs a terminal: start it in a terminal window of at least 80x25");
  if (RunLogger(contest, lock) == StartResult::kAborted) {
    // The set-up screen's farewell, where it stays readable: on the
    // terminal's own screen, after the program's screen is gone.
    std::fputs("Program aborted by user...\n", stdout);
  }
  return 0;
}
