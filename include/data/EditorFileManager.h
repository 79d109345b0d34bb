#pragma once
// Small file-system operations shared by the editor, the course library, the terrain-set,
// world and outfit managers and the launcher. Paths are relative to the working directory.
// No operation throws: file-system errors come back as -1 / false.

#include <string>
#include <vector>

class EditorFileManager {
  public:
    // Makes this the instance returned by instance().
    EditorFileManager();
    ~EditorFileManager();
    EditorFileManager(const EditorFileManager&) = delete;
    EditorFileManager& operator=(const EditorFileManager&) = delete;

    // The registered instance; a process-wide fallback when none was made (the operations use
    // no instance data).
    static EditorFileManager& instance();

    // Size in bytes of the regular file at path; -1 when nothing is there, when it is a folder,
    // or when its size cannot be read.
    int existsFile(const std::string& path);
    // Removes the file at path; true when something existed there (and was removed).
    bool deleteFile(const std::string& path);
    // Appends the names (without folder) of the entries of folder that are not folders and
    // whose extension (from the last '.', dot included) equals extension exactly, in listing
    // order. False when the folder does not exist.
    bool listFiles(const std::string& folder, const std::string& extension, std::vector<std::string>& names);
    // Copies from to `to`; true when `to` exists afterwards. An existing `to` is not replaced.
    bool copyFile(const std::string& from, const std::string& to);
    // Renames from to `to`.
    void renameFile(const std::string& from, const std::string& to);
};
