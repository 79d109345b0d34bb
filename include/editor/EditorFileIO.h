#pragma once
// Writes one editor data set to a binary file in the user-data folder and reads such a file back.
//
// The file, all fields little-endian (ints 32-bit signed, IEEE floats and doubles; a text is an
// int length and that many bytes, no terminator):
//   version (1), data-set name, section count S, then S times:
//     section id, parameter count P, then P times:
//       type (0 none, 1 int, 2 float, 3 double, 4 text), parameter id, value by type (none: no
//       value).
// Reading adds the file's sections to the data set (the set keeps its own name); a parameter
// of type none is not added. Progress goes to standard output.

#include "editor/EditorDataSet.h"

#include <memory>
#include <string>

class EditorFileIO {
  public:
    // Files bigger than this are refused unread.
    static constexpr long kMaxFileSize = 16L * 1024 * 1024;

    // A data set named "Standard".
    EditorFileIO();
    explicit EditorFileIO(const std::string& name);
    // Reads fileName into the new set; prints "Reading Dataset failed " when that fails.
    EditorFileIO(const std::string& name, const std::string& fileName);

    // Writes the set to a temporary file beside the target, then renames it over the target.
    // 1 on success; -1 for a file name that cannot be a data name, or when the file cannot be
    // written (the old file is left whole).
    int write(const std::string& fileName);
    // 1 on success; -1 when the name is unusable, the file cannot be opened, or it is damaged
    // (short, a negative count or length, or one larger than the bytes left): the set is then
    // unchanged.
    int read(const std::string& fileName);
    // A new empty set with the same name.
    void reset();
    void setDirectory(const std::string& directory) { directory_ = directory; }
    // "./" + directory + "/" + fileName.
    std::string buildPath(const std::string& fileName) const;

    EditorDataSet& dataSet() { return *dataSet_; }

  private:
    std::unique_ptr<EditorDataSet> dataSet_;
    std::string directory_ = "userdata";
};
