#pragma once
// The heap a program's start fills, taken from the system in one step.
//
// Each page a process touches for the first time costs it a trap into the
// kernel; on the virtual machines many desktops now run on that is some ten
// microseconds a page, and a first window needs some hundreds of pages
// (controls, widgets, fonts, the window's back buffer). Mapping those pages
// with one call costs about a tenth of that.
#include <cstddef>

namespace rt {

// Grows the heap by `bytes` and maps its pages at once, then keeps them for
// the allocations to come: blocks up to that size come from the heap rather
// than from mappings of their own, and a free heap top up to that size stays
// with the process. Does nothing where the allocator or the system offers no
// way to do it (another C library, a sanitizer's allocator, an older kernel).
void prefault_heap(std::size_t bytes);

}  // namespace rt
