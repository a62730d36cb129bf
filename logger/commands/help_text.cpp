// The help pages' text: the logger's own reference of its commands and
// keys, shown exactly as written here. Line 55 names the keys a Linux
// terminal gives for the two it cannot send. Line 56 points to the project's own
// page, the README of its repository, rather than to an address that could
// go stale.
#include "logger/commands/help_pages.h"

namespace zelmor {

const std::array<std::string_view, kHelpLines> kHelpText = {
    "  C O M M A N D S                PAGE 1             ESC,PgUp,PgDn,\x18" ",\x19",
    " =================",
    "SOUNDnnn,/SOUND -  CW sidetone ON/OFF (nnn = freq.)",
    "COM1..4,LPT1..2 -  redirect CW out to COM1..4,LPT1..2",
    "ABBREV          -  CW abbreviation ON/OFF",
    "QRQnn           -  CW acceleration (nn = WPM))",
    "CQCQnn          -  F1 (CQ) loop ON/OFF(nn = delay, default = 2sec)",
    "MEM             -  memory available",
    "MULT            -  multipliers WKD list",
    "LIST            -  multipliers list",
    "FIXSP           -  SP prefix fixed ON / OFF",
    "B..D..C etc     -  show QSOs with B..D..C etc",
    "HELP (Alt-H)    -  help",
    "DBASE           -  DBase function ON / OFF",
    "TIME (Alt-T)    -  set sys.time/date (adjust to GMT)",
    "PRINTLOG        -  log-print procedure",
    "LOG/RES         -  LOG to RES convertion",
    "ADIF            -  log to ADIF conversion",
    "QSO/H, /M       -  statistic",
    "QUIT (Alt-X)    -  save log and quit",
    "Command QRQnn sets CW-acceleriation speed for marked parts of the",
    "CW buffers.",
    "Command CQCQnn enable/disable F1 loop with nn delay, until char key",
    "is pressed. F1 activates loop again after temporary stop.",
    " K E Y S :                        PAGE 2             ESC,PgUp,PgDn,\x18" ",\x19",
    "===========",
    "F1..F10,F12        -  send buffer F1..F10 (INS = F10; DUP = F9)",
    "PgUp,PgDn          -  page  UP / DOWN",
    "Ctr-PgUp,Ctr-PgDn  -  CW speed UP / DOWN by 10 LPM",
    "Ctr-ArR,Ctr_ArL    -  CW speed UP / DOWN by 2 LPM",
    "CapsLock           -  toggle RX / TX",
    "Alt-F1,Alt-F2      -  band change  UP / DOWN",
    "Alt-F3,Alt-F4      -  mode change SSB/CW",
    "Sft-F1..Sft-F12    -  set CW buffers",
    "Alt-I              -  write mode (INSERT/OVERWRITE)",
    "Alt-K              -  CW from KEYBOARD ON / OFF",
    "Alt-F              -  QSO -DATE and -TIME edit",
    "Alt-F8,Alt-W,F11   -  wipe last record (whole line)",
    "Alt-P              -  partial call check",
    "Alt-B,Alt-E        -  jump to BEGINING / END of the log",
    "Alt-1              -  jump to #QSO",
    "Ctr-Home,Ctr-End   -  cursor scroll to BEGINING / END of the log",
    "Home,End           -  cursor jump to BEGINING / END of the field",
    "SPACE              -  cursor jump from CALL <-> NRR and back again",
    "Ctr-F1..Ctr-F4     -  set CW dot/dash/space ratio",
    "Tab                -  back to the previous field",
    "Alt-S              -  search CALL and #QSO field in the entire log",
    "Alt-M              -  scren save",
    "Alt-N              -  notebook, (Ctr-Ent = copy record to log)",
    "Ctr-N              -  save notebook records to file",
    "Ctr-D              -  save default setup (start setup)",
    "Ctr-S              -  save operator related setup",
    "Ctr-L              -  load operator related setup",
    "+ (at line end)    -  write QSO + send F3",
    "Ctr-J,Alt-C        -  as Ctr-Ent / as CapsLock RX/TX (Linux terminal)",
    "Always newest version at:              the ZELMOR repository README",
};

}  // namespace zelmor
