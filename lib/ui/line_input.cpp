#include "lib/ui/line_input.h"
