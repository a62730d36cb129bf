#include "lib/util/screen_saver.h"
