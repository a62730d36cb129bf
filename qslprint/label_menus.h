#pragma once
// The label preview and the size menu with its rows and font menus.
#include "qslprint/qsl_program.h"

namespace zelmor::qsl {

// Shows the selected QSO's label in its popup. With wait: until a key,
// then the popup closes; without: the popup stays open for the caller.
void PreviewLabel(QslProgram& p, bool wait);
// F2: size, and for the user-defined size its rows and font.
void ChooseSize(QslProgram& p);

}  // namespace zelmor::qsl
