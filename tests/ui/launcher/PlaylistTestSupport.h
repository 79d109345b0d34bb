#pragma once
// A player's home folder with a playlist of two generated tracks ("mix.m3u" naming them relative
// to its folder), HOME pointed at it while the fixture lives, and the output of an action.

#include "support/TestSupport.h"
#include "ui/dialogs/DialogTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace launchertest {

using dialogtest::capturedOutput;

class PlaylistHome {
  public:
    PlaylistHome()
    {
        const char* home = std::getenv("HOME");
        hadHome_ = home != nullptr;
        if (home)
            oldHome_ = home;
        qbtest::writeFile(dir.file("alpine dawn.ogg"), "stand-in track");
        qbtest::writeFile(dir.file("glacier run.ogg"), "stand-in track");
        qbtest::writeFile(dir.file("mix.m3u"), "#EXTM3U\nalpine dawn.ogg\nglacier run.ogg\n");
        ::setenv("HOME", dir.path().c_str(), 1);
    }
    ~PlaylistHome()
    {
        if (hadHome_)
            ::setenv("HOME", oldHome_.c_str(), 1);
        else
            ::unsetenv("HOME");
    }
    PlaylistHome(const PlaylistHome&) = delete;
    PlaylistHome& operator=(const PlaylistHome&) = delete;

    // The folder with one trailing "/".
    std::string folder() const { return dir.path() + "/"; }

    qbtest::TempDir dir;

  private:
    bool hadHome_ = false;
    std::string oldHome_;
};

} // namespace launchertest
