#include "lib/ui/cells.h"
