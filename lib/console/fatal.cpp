/*
 * Process-wide emergency hooks and the fatal exits that run them. The hooks sit in fixed arrays of
 * atomic function pointers, three stages of eight slots each, and are added and removed with
 * compare-exchange. RunTimeError, FatalMessage and the crash-signal handler all run every stage in
 * order before they report or re-raise. The program name in the reports is kept in a 32-byte
 * buffer.
 */
#include "lib/console/fatal.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace zelmor {
namespace {

constexpr std::size_t kStages = 3, kHooksPerStage = 8;
// Value-initialised, so every slot starts null, which marks it empty.
std::array<std::array<std::atomic<EmergencyHook>, kHooksPerStage>, kStages> g_hooks{};
char g_programName[32] = "zelmor";

// After the hooks the default action is restored and the signal raised again, so the process ends
// with the original signal as its status.
void CrashHandler(int sig) {
  RunEmergencyHooks();
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

void SetProgramName(std::string_view name) {
  // A name longer than 31 characters keeps its first 31; the last byte stays the terminator.
  const std::size_t n = std::min(name.size(), sizeof(g_programName) - 1);
  std::memcpy(g_programName, name.data(), n);
  g_programName[n] = '\0';
}

const char* ProgramName() { return g_programName; }

void AddEmergencyHook(EmergencyStage stage, EmergencyHook hook) {
  auto& slots = g_hooks[static_cast<std::size_t>(stage)];
  // A hook already present is not stored twice. When all eight slots of the stage are taken, a new
  // hook is not stored.
  for (auto& slot : slots)
    if (slot.load() == hook) return;
  for (auto& slot : slots) {
    EmergencyHook empty = nullptr;
    if (slot.compare_exchange_strong(empty, hook)) return;
  }
}

void RemoveEmergencyHook(EmergencyStage stage, EmergencyHook hook) {
  // Every slot holding the hook is cleared; slots holding other hooks fail the exchange and stay.
  for (auto& slot : g_hooks[static_cast<std::size_t>(stage)]) {
    EmergencyHook expected = hook;
    slot.compare_exchange_strong(expected, nullptr);
  }
}

void RunEmergencyHooks() {
  // Stages run by array index, which follows the enum values: keying lines, then ticks, then the
  // terminal.
  for (auto& stage : g_hooks)
    for (auto& slot : stage)
      if (EmergencyHook hook = slot.load()) hook();
}

void RunTimeError(std::string_view file, std::string_view operation, int err) {
  RunEmergencyHooks();
  std::string line = std::string(g_programName) + ": " + std::string(file) + ": " +
                     std::string(operation) + " failed: " + std::strerror(err) + "\n";
  std::fputs(line.c_str(), stderr);
  // The report is written before exit, so it appears after the terminal hooks have run.
  std::exit(1);
}

void FatalMessage(std::string_view message) {
  RunEmergencyHooks();
  std::string line = std::string(g_programName) + ": " + std::string(message) + "\n";
  std::fputs(line.c_str(), stderr);
  std::exit(1);
}

void InstallCrashHandlers() {
  struct sigaction sa {};
  sa.sa_handler = CrashHandler;
  sigemptyset(&sa.sa_mask);
  // SA_RESETHAND makes the handler one-shot: a second fault of the same kind inside a hook takes
  // the default action.
  sa.sa_flags = SA_RESETHAND;
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(sig, &sa, nullptr);
}

}  // namespace zelmor

namespace zelmor {
void RunEmergencyStage(EmergencyStage stage) {
  // Only the eight slots of the given stage run, in slot order.
  for (auto& slot : g_hooks[static_cast<std::size_t>(stage)])
    if (EmergencyHook hook = slot.load()) hook();
}
}  // namespace zelmor
