#pragma once
// The label printer's screen: seven boxes and the logo, and the SELECTED box.
#include "qslprint/qsl_program.h"

namespace zelmor::qsl {

void DrawMainScreen(QslProgram& p);
// The target and size; also picks the control string for the size and font.
void ShowSelected(QslProgram& p);

}  // namespace zelmor::qsl
