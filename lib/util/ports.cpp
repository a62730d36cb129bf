#include "lib/util/ports.h"
