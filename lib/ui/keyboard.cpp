#include "lib/ui/keyboard.h"
