#pragma once
// Messages of the physics asset reader. The formats are the reader's own literals (several end
// in a line feed, which the log adds itself); text read from a file is always an argument.

#include "utils/Log.h"

namespace nxml {

void readerLog(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

} // namespace nxml
