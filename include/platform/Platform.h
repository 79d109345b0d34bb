#pragma once
// The operating-system layer: read-only file mapping (terrain caches), a blocking message box
// and opening a web address in the desktop's browser.

#include <cstddef>
#include <string>

namespace mmap_util {

// Maps the existing file at path read-only; size 0 maps the whole file. Never creates a
// file: a missing or unreadable file gives null silently. An empty file, or a size beyond the
// end of the file, prints a failure line on standard output and gives null. A view stays
// valid until unmap.
const void* map(const char* path, size_t size = 0);

// Releases a view returned by map (null: nothing). A pointer that is not such a view is a
// programming error: an "Error" message box, then a fatal assertion.
void unmap(const void* view);

} // namespace mmap_util

// Shows a message to the player and returns: window-system events pending in SDL's queue are
// pumped first (when SDL video is up) so the window stays responsive, then caption and text
// go to standard error and the log.
void showMessageBox(const char* caption, const char* text);

// Opens an https:// address in the desktop's browser (xdg-open, started with an argument
// vector, no shell). Anything else is refused and logged. True when the opener was started.
bool openWithShell(const char* address);

// The folder of the running program with a trailing "/" ("./" when it cannot be found), for
// files installed beside the executable.
std::string executableDirectory();

// Processors this process may run on: its CPU set (taskset, a container's limit), which can be
// fewer than the machine has. At least 1.
int availableProcessors();

// Memory for an array of many megabytes that is written right after, backed by huge pages where
// the kernel offers them, so that it faults in a few hundred times instead of tens of thousands.
// Null when the memory cannot be had. Released with releaseLargeBlock and the same size.
void* allocateLargeBlock(std::size_t size);
void releaseLargeBlock(void* block, std::size_t size);
