#include "lib/ui/menu.h"
