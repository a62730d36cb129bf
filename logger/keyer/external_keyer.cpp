#include "logger/keyer/external_keyer.h"

#include "lib/util/text.h"

namespace zelmor {
namespace {

// An error box shows 61 places of a message without a separator of its own:
// a long setting gives way at its end, the reason is read whole.
constexpr std::size_t kProblemShown = 61;

}  // namespace

bool UsesExternalKeyer(const Keyer& keyer) { return !keyer.machine.external.name.empty() && !keyer.linesChosen; }

std::string BindExternalKeyer(Keyer& keyer) {
  const ExternalKeyer& external = keyer.machine.external;
  keyer.port.reset();
  keyer.portKind.reset();
  std::string problem = external.problem;
  if (!keyer.backEnd && problem.empty()) {
    OpenedKeyer opened = external.open ? external.open() : OpenedKeyer{nullptr, "cannot be opened here"};
    keyer.backEnd = std::move(opened.backEnd);
    problem = keyer.backEnd ? "" : opened.problem;
    if (keyer.backEnd) keyer.backEnd->Speed(keyer.TimingSpeed);
  }
  keyer.PortProblem = problem.empty() ? "" : FitValueBeforeReason(external.setting, ": " + problem, kProblemShown);
  // A keyer that could not be opened is no port of the panel's.
  keyer.KeyingPortName = keyer.backEnd ? external.name : "";
  return keyer.KeyingPortName;
}

void LeaveExternalKeyer(Keyer& keyer) {
  if (keyer.backEnd) keyer.backEnd->Abort();
  keyer.backEnd.reset();
  keyer.linesChosen = true;
}

void HandOverOnFirstTick(Keyer& keyer, char c) {
  if (!keyer.backEnd || keyer.ElementIndex != 0 || keyer.ElementTicks != 0) return;
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  keyer.backEnd->Send(c);
}

}  // namespace zelmor
