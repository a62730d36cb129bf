#include "lib/util/vectors.h"
