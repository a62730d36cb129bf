#pragma once
// The label printer's run: start-up, the main key loop, the print
// sequence and the exit dialog.
#include "qslprint/qsl_program.h"

namespace zelmor::qsl {

// Runs until the operator quits or the run stops; what to leave on the
// terminal (or the failed file operation) comes back.
QslStop RunQsl(QslProgram& p);

// The start-up order: operator, printers, screen, log.
void StartQsl(QslProgram& p);
// One turn of the main loop: reads a key and acts on it.
void MainLoopTurn(QslProgram& p);

}  // namespace zelmor::qsl
