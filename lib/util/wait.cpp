#include "lib/util/wait.h"
