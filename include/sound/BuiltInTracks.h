#pragma once
// The game's own nine music tracks, in their fixed order: two themes, then seven songs. Locked
// song ranges of the jukebox count positions in this order. Paths are relative to the working
// directory (run/bin), like every media path.

namespace snd {

constexpr int kBuiltInTrackCount = 9;

inline const char* const kBuiltInTracks[kBuiltInTrackCount] = {
    "../Media/music/theme1.mp3", "../Media/music/theme2.mp3", "../Media/music/song1.mp3",
    "../Media/music/song2.mp3",  "../Media/music/song3.mp3",  "../Media/music/song4.mp3",
    "../Media/music/song5.mp3",  "../Media/music/song6.mp3",  "../Media/music/song7.mp3",
};

} // namespace snd
