#include "lib/ui/popup.h"
