#pragma once
// Where labels go: the DEVICE box and menu with its port menu, the label
// file, the printer readiness check and PrintLabel.
#include <string>

#include "qslprint/qsl_program.h"

namespace zelmor::qsl {

void DrawDeviceItems(QslProgram& p);
// F3: PRINTER or FILE, and the port when there are two printers.
void ChooseDevice(QslProgram& p);
// Creates the label file empty when it does not exist yet.
void EnsureLabelFile(QslProgram& p);
// Why the chosen printer cannot take a job now, naming it
// ("cups:LABELS: stopped"); "" when it is ready.
std::string PrinterProblem(QslProgram& p);
// Up to three tries, each not ready one shown in an error box naming the
// printer and the reason, waiting for Esc; each try ended by a short beep.
// True when the printer is ready.
bool PrinterReadyCheck(QslProgram& p);
// The selected QSO's label to the printer or, appended and on disk before
// the beep, to the label file.
void PrintLabel(QslProgram& p);

}  // namespace zelmor::qsl
