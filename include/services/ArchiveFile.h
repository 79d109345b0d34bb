#pragma once
// Writing and reading one root record as a binary archive file. Shared by every data file.
//
// Writing goes to a temporary file beside the target, which is renamed over the target only
// when everything was written: a failed write leaves the previous file as it was.
// Reading refuses files above a size cap, catches every error of the archive library, and
// replaces the caller's record only when the whole file loaded and the record's own check
// passed; otherwise the record is left exactly as it was.

#include "services/ArchiveStream.h"

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

namespace archivefile {

// Writes `bytes` to path through a temporary file and a rename. False on any failure (the
// temporary file is removed then).
bool writeBytes(const std::string& path, const std::string& bytes);
// Reads a whole file of at most maxBytes. False when it does not open, is not a regular file
// (a FIFO or device is never opened), is larger, or fails.
// `why` gets a short reason on failure.
bool readBytes(const std::string& path, std::size_t maxBytes, std::string& bytes, std::string& why);
// Logs a refused file ("Cannot read data file %s: %s").
void logRefused(const std::string& path, const std::string& why);
// Logs a failed write.
void logWriteFailed(const std::string& path, const std::string& why);

template <class IArchive> struct ArchiveMaker;
template <> struct ArchiveMaker<DataIArchive> {
    static DataIArchive* make(std::istream& in, std::size_t limit) { return new DataIArchive(*in.rdbuf(), limit); }
};
template <> struct ArchiveMaker<DataTextIArchive> {
    static DataTextIArchive* make(std::istream& in, std::size_t limit) { return new DataTextIArchive(in, limit); }
};

} // namespace archivefile

// The bytes of an archive (binary unless OArchive says otherwise) holding `record` as its root
// object. False (logged under `what`) when the library fails.
template <class Record, class OArchive = DataOArchive>
bool archiveBytes(const Record& record, std::string& bytes, const std::string& what)
{
    try {
        std::ostringstream out(std::ios::out | std::ios::binary);
        {
            OArchive archive(out);
            archive << record;
        }
        if (!out)
            throw std::runtime_error("stream failed");
        bytes = out.str();
    } catch (const std::exception& e) {
        archivefile::logWriteFailed(what, e.what());
        return false;
    }
    return true;
}

// Saves `record` as the root object of an archive written to path.
template <class Record, class OArchive = DataOArchive>
bool writeArchiveFile(const std::string& path, const Record& record)
{
    std::string bytes;
    return archiveBytes<Record, OArchive>(record, bytes, path) && archivefile::writeBytes(path, bytes);
}

// Loads the root record of path into a copy of `record` (so members that are not archived keep
// the caller's values), checks it with `valid`, and only then assigns it to `record`.
template <class Record, class IArchive = DataIArchive>
bool readArchiveFile(const std::string& path, Record& record, std::size_t maxBytes,
                     const std::function<bool(Record&, std::string&)>& valid = nullptr)
{
    std::string bytes;
    std::string why;
    if (!archivefile::readBytes(path, maxBytes, bytes, why)) {
        if (!why.empty())
            archivefile::logRefused(path, why);
        return false;
    }
    try {
        Record loaded(record);
        std::istringstream in(bytes, std::ios::in | std::ios::binary);
        {
            std::unique_ptr<IArchive> archive(archivefile::ArchiveMaker<IArchive>::make(in, bytes.size()));
            *archive >> loaded;
        }
        if (valid && !valid(loaded, why)) {
            archivefile::logRefused(path, why);
            return false;
        }
        record = loaded;
    } catch (const std::exception& e) {
        archivefile::logRefused(path, e.what());
        return false;
    } catch (...) {
        archivefile::logRefused(path, "unknown error");
        return false;
    }
    return true;
}
