/*
 * Gives the sound code one access point to an audio backend and turns its error codes into text.
 * library() returns the object passed to setLibrary(), or else an OpenAL one built on first use.
 */
#include "sound/layer/SoundLibrary.h"

#include "sound/layer/OpenALLibrary.h"

namespace sndlib {

namespace {

SoundLibrary* installed = nullptr;

} // namespace

const char* errorString(int code)
{
    switch (code) {
    case kErrNone:
        return "No errors";
    case kErrBusy:
        return "The sound output is already initialised; close it first.";
    case kErrUninitialized:
        return "The sound output was not initialised.";
    case kErrInit:
        return "Error initializing output device.";
    case kErrPlay:
        return "Playing the sound failed.";
    case kErrFileNotFound:
        return "File not found";
    case kErrFileFormat:
        return "Unknown file format";
    case kErrFileBad:
        return "Error loading file";
    case kErrMemory:
        return "Not enough memory or resources";
    case kErrInvalidParam:
        return "An invalid parameter was passed to this function";
    case kErrChannelAlloc:
        return "Failed to allocate a new channel";
    case kErrNotAFile:
        return "Not a regular file";
    default:
        return "Unknown error";
    }
}

SoundLibrary& library()
{
    // Checked on each call, so setLibrary(nullptr) brings the OpenAL object back, while references
    // handed out earlier still point at the former library.
    if (installed)
        return *installed;
    // Lives to the end of the program; the audio engine closes it at shut-down.
    static OpenALLibrary* openal = new OpenALLibrary;
    return *openal;
}

void setLibrary(SoundLibrary* lib)
{
    // Only the pointer is kept: the caller owns the object and must keep it alive while it is
    // installed.
    installed = lib;
}

} // namespace sndlib
