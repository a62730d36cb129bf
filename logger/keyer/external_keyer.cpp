#include "logger/keyer/external_keyer.h"

namespace zelmor {
namespace {

// As the lines' port problems: an error box holds about 60 characters.
constexpr std::size_t kProblemShown = 60;

std::string Shortened(std::string text) {
  if (text.size() <= kProblemShown) return text;
  constexpr std::size_t kHead = 24;
  return text.substr(0, kHead) + "..." + text.substr(text.size() - (kProblemShown - kHead - 3));
}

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
  keyer.PortProblem = problem.empty() ? "" : Shortened(external.setting + ": " + problem);
  keyer.KeyingPortName = external.name;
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
