#include "lib/ui/error_box.h"
