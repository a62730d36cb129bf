#include "lib/util/text.h"
