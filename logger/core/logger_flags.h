#pragma once
// The logger's named switches, with their start-up values. DbaseOn and the
// operating time live with the contest data, which stores them.
namespace zelmor {

struct LoggerFlags {
  bool SidetoneOn = true;
  bool InsertMode = false;
  bool AbbrevOn = true;
  bool CurrentIsDupe = false;
  bool OperatingTimeRunning = true;
  bool CallWasSent = false;
  bool CallEditedAfterSend = false;
  bool CqLoopEnabled = false;
  bool CqLoopPaused = false;
  bool FixSp = false;
  bool CallChanged = false;
  bool SendTuOnLog = false;
  bool FieldModified = false;
  bool TypeAheadOn = false;
  bool PttKeyState = false;
  bool NewContest = false;
};

}  // namespace zelmor
