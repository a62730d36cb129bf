#include "lib/ui/number_text.h"
