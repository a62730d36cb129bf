#pragma once
// The ways a program ends in trouble. Every way out first runs the emergency
// hooks (release the transmitter, stop the ticks, restore the terminal), in
// that order, then reports.
//
// The hooks are process-wide on purpose: signal handlers must reach them, and
// they must be async-signal-safe.
#include <string_view>

namespace zelmor {

enum class EmergencyStage { kKeyingLines = 0, kTicks = 1, kTerminal = 2 };
using EmergencyHook = void (*)();

void SetProgramName(std::string_view name);
const char* ProgramName();

// Registers a hook for a stage; registering the same hook twice is harmless.
void AddEmergencyHook(EmergencyStage stage, EmergencyHook hook);
void RemoveEmergencyHook(EmergencyStage stage, EmergencyHook hook);
// Runs every hook, stage by stage. Async-signal-safe; safe to run twice.
void RunEmergencyHooks();

// The run-time error report: hooks, then "<program>: <file>: <operation>
// failed: <reason>" on stderr, exit status 1.
[[noreturn]] void RunTimeError(std::string_view file, std::string_view operation, int err);
// Hooks, then "<program>: <message>" on stderr, exit status 1.
[[noreturn]] void FatalMessage(std::string_view message);

// Installs handlers for crash signals (SEGV, BUS, FPE, ILL, ABRT): run the
// hooks, then die of the same signal.
void InstallCrashHandlers();

}  // namespace zelmor

namespace zelmor {
// Runs the hooks of one stage only (suspend releases lines and terminal).
void RunEmergencyStage(EmergencyStage stage);
}  // namespace zelmor
