#pragma once
// Where the runtime and its cooking report problems: refused descriptions, misuse of an operation,
// unsupported features. Given to NxCreatePhysicsSDK and NxInitCooking; without one the runtime writes
// to the game's log.

namespace nx {

enum NxErrorCode {
    NXE_NO_ERROR = 0,
    NXE_INVALID_PARAMETER = 1,
    NXE_INVALID_OPERATION = 2,
    NXE_OUT_OF_MEMORY = 3,
    NXE_INTERNAL_ERROR = 4,
    NXE_ASSERTION = 107,
    NXE_DB_INFO = 205,
    NXE_DB_WARNING = 206,
    NXE_DB_PRINT = 208,
};

enum NxAssertResponse { NX_AR_CONTINUE, NX_AR_IGNORE, NX_AR_BREAKPOINT };

class NxUserOutputStream {
  public:
    virtual ~NxUserOutputStream() = default;
    // A recoverable problem; the runtime carries on (usually by refusing the call).
    virtual void reportError(NxErrorCode code, const char* message, const char* file, int line) = 0;
    // A broken internal invariant of the runtime.
    virtual NxAssertResponse reportAssertViolation(const char* message, const char* file, int line) = 0;
    virtual void print(const char* message) = 0;
};

} // namespace nx
