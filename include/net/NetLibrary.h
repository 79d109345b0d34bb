#pragma once
// The transfer library's process-wide state. main() holds one NetLibraryScope for the whole run:
// it is set up before the first thread starts and released when main() ends, after every
// network thread has been joined.

class NetLibraryScope {
  public:
    NetLibraryScope();
    ~NetLibraryScope();
    NetLibraryScope(const NetLibraryScope&) = delete;
    NetLibraryScope& operator=(const NetLibraryScope&) = delete;
    // False when the library could not be set up (logged); every call then fails.
    bool ok() const { return ok_; }

  private:
    bool ok_;
};
