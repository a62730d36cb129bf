#pragma once
// Memory the program is about to fill.
#include <cstddef>

namespace zelmor {

// Asks the system to map the pages of a fresh region at once: filling a few
// megabytes (a long log) then costs one call instead of a page fault per
// page, which is dear on a virtual machine. Only a hint: where the system
// does not have it, the pages are mapped as they are first written.
void MapForWriting(void* begin, std::size_t bytes);

}  // namespace zelmor
