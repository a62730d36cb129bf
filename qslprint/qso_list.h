#pragma once
// The log picker, the loaded log and the nine-row QSO list with its
// navigation and search.
#include "lib/console/key_codes.h"
#include "qslprint/qsl_program.h"

namespace zelmor::qsl {

// The log picker; loads the chosen log (stops the run on Esc or when there
// is no log).
void SelectLog(QslProgram& p);
// Reads the whole log: every complete record, however many.
void LoadQslLog(QslProgram& p);
// The log's name on the list box and the last nine QSOs up to the current.
void DrawList(QslProgram& p);
// Up, Down, PgUp, PgDn, Home, End.
void Navigate(QslProgram& p, KeyCode key);
// F4 (asks for the text) and F5: walks up to the nearest QSO that matches.
void Search(QslProgram& p, bool askText);
// The hardware cursor on the selected row.
void PlaceListCursor(QslProgram& p);
// "<--QSL" or blanks on the selected row.
void DrawPrintMark(QslProgram& p);

}  // namespace zelmor::qsl
