#pragma once
// Listing the files of one folder.

#include <string>
#include <vector>

// Appends to names the names (without the folder) of the entries directly in folder that are
// not folders and whose extension is extension (with its dot, compared exactly), in the order
// the file system gives them. A folder that is missing or is not a folder adds nothing; an entry
// that cannot be examined is skipped, and a read error ends the listing with what was read.
void listFilesWithExtension(const std::string& folder, const std::string& extension, std::vector<std::string>& names);
