#pragma once
// A private Xvfb for one test process, so that gl programs and end-to-end cases can run side by
// side, each on a display of its own: the server picks a display number nobody uses (-displayfd)
// and says which once it accepts clients. 1280 x 1024 x 24, GLX, RENDER, no TCP, no reset when
// the last client leaves.

#include <string>

namespace qbtest {

class PrivateDisplay {
  public:
    PrivateDisplay() = default;
    ~PrivateDisplay(); // stops the server
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // Starts the server and waits until it accepts clients; false (the reason in error()) when
    // it did not within the time. The server ends with this process even when the process is
    // killed.
    bool start(double timeoutSeconds = 60.0);
    void stop();

    // The display's name (":<number>"), empty until start() succeeded.
    const std::string& name() const { return name_; }
    const std::string& error() const { return error_; }

  private:
    int pid_ = -1;
    std::string name_;
    std::string error_;
    std::string errorFile_;
};

} // namespace qbtest
