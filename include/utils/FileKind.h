#pragma once
// What a path names, asked before a reader opens it. Opening a FIFO or a device for reading
// blocks until a writer appears (forever, at start-up), so every reader of a file it did not
// make itself opens regular files only and treats anything else as missing.

#include <string>

enum class FileKind {
    Missing, // nothing there, or the path cannot be examined
    Regular, // a regular file (also through a symbolic link)
    Other,   // a folder, FIFO, socket or device
};

// Never blocks, never opens the file.
FileKind fileKind(const std::string& path);

// True for a regular file. For anything else but a missing file, logs
// "<what> <path> is not a regular file; it is ignored" first.
bool isReadableFileKind(const std::string& path, const char* what);
