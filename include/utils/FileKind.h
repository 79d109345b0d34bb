#pragma once
// What a path names, asked before a reader opens it. Opening a FIFO or a device for reading
// blocks until a writer appears (forever, at start-up), so every reader of a file it did not
// make itself opens regular files only and treats anything else as missing.

#include <cstdio>
#include <fstream>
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

// Opens the path for reading only when what was opened is a regular file: the path is opened
// without blocking and the opened file itself is examined, so a FIFO swapped in after an earlier
// check cannot block the reader either. False (in stays closed) when the path is missing or
// unreadable; for anything but a regular file it also logs like isReadableFileKind.
bool openRegularFile(std::ifstream& in, const std::string& path, std::ios::openmode mode, const char* what);
// The same for C stdio ("rb"); null when not opened. The caller closes it.
std::FILE* openRegularCFile(const std::string& path, const char* what);
// The whole of a regular file (opened as openRegularFile does) of at most maxBytes: the size is
// asked of the opened file before a byte is read, and reading stops one byte past maxBytes even
// when the file grows meanwhile, so a huge or sparse file costs nothing. False when the path is
// missing (not logged: callers say it in their own words), is not a regular file, is larger than
// maxBytes or a read fails; each of these but the missing file is logged in one line,
// "<what> <path> is <reason>; it is ignored", the reason being "not a regular file", "larger
// than <maxBytes> bytes" or "unreadable". With `why` given nothing is logged and `why` gets the
// reason instead (empty for a missing file).
bool readRegularFile(const std::string& path, std::size_t maxBytes, std::string& bytes, const char* what,
                     std::string* why = nullptr);
