#include "sound/JukeboxClient.h"

#include "sound/BuiltInTracks.h"

#include <filesystem>
#include <system_error>

#include "utils/FileKind.h"
#include "utils/Log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

bool acceptedExtension(const std::string& ext)
{
    static const char* const kAccepted[] = {".mp3", ".MP3", ".mp2",  ".MP2",  ".ogg", ".OGG", ".wav", ".WAV",
                                            ".raw", ".RAW", ".aiff", ".AIFF", ".aif", ".AIF", ".snd", ".SND"};
    for (const char* a : kAccepted)
        if (ext == a)
            return true;
    return false;
}

// The media folder as seen from the working folder.
const char* const kMediaFolder = "../Media";

} // namespace

std::string JukeboxClient::fullPath(const std::string& name)
{
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(name), ec);
    return p.generic_string();
}

JukeboxClient::JukeboxClient(const std::string& playlist)
{
    setFilelist(playlist);
    removeBuiltInTracks();
}

JukeboxClient::~JukeboxClient()
{
    writePlaylist();
    files_.clear();
}

void JukeboxClient::setFilelist(const std::string& name)
{
    logOutput(LOG_PROGRESS, " JukeboxClient::setFilelist %s\n", name.c_str());
    playlistPath_ = fullPath(name);
    logOutput(LOG_DEBUG, " JukeboxClient::setFilelist full path %s\n", playlistPath_.c_str());
    files_.clear();
    readPlaylist(playlistPath_);
}

int JukeboxClient::readPlaylist(const std::string& path)
{
    return readLines(path, nullptr);
}

int JukeboxClient::readPlaylistRelative(const std::string& path, const std::string& folder)
{
    return readLines(path, &folder);
}

int JukeboxClient::readLines(const std::string& path, const std::string* folder)
{
    // A list larger than the cap is refused whole, as every capped reader refuses: its start
    // alone could be cut inside a line and name a file the player never meant.
    std::string text;
    if (!readRegularFile(path, kMaxPlaylistBytes, text, "Playlist"))
        return 0;
    std::istringstream lines(text);
    int added = 0, read = 0;
    std::string line;
    while (std::getline(lines, line)) {
        if (++read > kMaxPlaylistLines) {
            logMessage(LOG_WARNING, "Playlist %s has more than %d lines; the rest is not read", path.c_str(),
                       kMaxPlaylistLines);
            break;
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        logOutput(LOG_DEBUG, " LINE >>>> %s\n", line.c_str());
        if (line[0] == '#') {
            logOutput(LOG_DEBUG, " LINE FOUND # %s\n", line.c_str());
            continue;
        }
        logOutput(LOG_DEBUG, " FILE FOUND : %s\n", line.c_str());
        // A playlist written by a player (or the game's own filelist) names its tracks by full
        // path; only a relative name is taken from the playlist's folder.
        const bool absolute = line[0] == '/';
        const std::string full = folder && !absolute ? fs::path(*folder).generic_string() + "/" + line : fullPath(line);
        if (line.find('\0') == std::string::npos && addFile(full)) {
            ++added;
        } else {
            logOutput(LOG_ERROR, " ERROR : %s not added \n ERROR : %s\n", line.c_str(),
                      fs::path(full).filename().string().c_str());
        }
    }
    return added;
}

int JukeboxClient::importPlaylist(const std::string& playlistName, const std::string& folderName)
{
    std::error_code ec;
    const std::string playlist = fullPath(playlistName);
    if (!fs::exists(playlist, ec) || fs::is_directory(playlist, ec)) {
        logOutput(LOG_PROGRESS, "JukeboxClient: given Playlist doesn't exist !\n");
        return 0;
    }
    const std::string folder = fullPath(folderName);
    if (!fs::is_directory(folder, ec))
        return 0;
    logOutput(LOG_PROGRESS, "JukeboxClient: directory og !\n");
    return readPlaylistRelative(playlist, folder);
}

bool JukeboxClient::addFile(const std::string& fullPath)
{
    std::error_code ec;
    fs::path p(fullPath);
    if (!fs::exists(p, ec) || fs::is_directory(p, ec))
        return false;
    if (!acceptedExtension(p.extension().string()))
        return false;
    files_.push_back(fullPath);
    return true;
}

bool JukeboxClient::addFileByName(const std::string& name)
{
    return addFile(fullPath(name));
}

bool JukeboxClient::removeFile(const std::string& fullPath)
{
    const size_t before = files_.size();
    files_.erase(std::remove(files_.begin(), files_.end(), fullPath), files_.end());
    return files_.size() != before;
}

bool JukeboxClient::removeBuiltInTracks()
{
    bool all = true;
    for (const char* track : snd::kBuiltInTracks)
        if (!removeFile(fullPath(track)))
            all = false;
    return all;
}

bool JukeboxClient::writePlaylist()
{
    logOutput(LOG_PROGRESS, "%s\n", playlistPath_.c_str());
    // Files of the game's media folder (its own tracks among them) are written relative to the
    // working folder, as the media generator writes them: the playlist in the media folder then
    // holds no path of this machine, and a start that changes nothing leaves the file as it is.
    const std::string media = fullPath(kMediaFolder) + "/";
    auto lineOf = [&media](const std::string& file) {
        if (file.compare(0, media.size(), media) == 0)
            return std::string(kMediaFolder) + "/" + file.substr(media.size());
        return file;
    };
    std::string text;
    if (files_.empty()) {
        for (const char* track : snd::kBuiltInTracks)
            text += std::string(track) + '\n';
    } else {
        for (const std::string& f : files_)
            text += lineOf(f) + '\n';
    }
    std::string old;
    std::string why; // a list that cannot be read is simply written anew
    if (readRegularFile(playlistPath_, kMaxPlaylistBytes, old, "Playlist", &why) && old == text)
        return true;
    // Written beside and renamed over: a failed write leaves the old playlist whole.
    const std::string temp = playlistPath_ + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        if (!out)
            return false;
        out << text;
        out.flush();
        if (!out) {
            out.close();
            std::remove(temp.c_str());
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, playlistPath_, ec);
    if (ec) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}
