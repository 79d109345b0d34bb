#pragma once
// The editor's bulk self-test of the course library and the online client: it creates many
// courses with buoys, shows, hides and writes them, fills them with highscores of virtual
// players, uploads every course, lists the service's courses and downloads them again, logging
// each step on standard output as "UNIT TEST EDITOR: <ms since program start> <text>".
//
// Runs on the main thread and blocks it, the network transfers included (the client's
// synchronous variants). Before the download it waits for one character typed on the console;
// a program whose standard input is not a terminal (or at its end) goes on at once.

#include <cstdint>
#include <string>

class CourseIO;
class OnlineNetClient;

class EditorUnitTest {
  public:
    // Limits of a run.
    static constexpr int kMaxCourses = 300;
    static constexpr int kMaxHighscores = 200;
    static constexpr int kMaxBuoys = 20;
    static constexpr int kMaxVirtualPlayers = 10000; // exclusive

    // library: the course library the courses go into; client: the online client (null: the
    // transfer steps log that there is none and do nothing). Logs "UNIT TEST : EDITIOR ".
    explicit EditorUnitTest(CourseIO* library, OnlineNetClient* client = nullptr);
    void setClient(OnlineNetClient* client) { client_ = client; }

    // False (one log line, nothing done) when a limit is broken; otherwise runs every step and
    // returns true. Failures of the library or the client are reported by them.
    bool run(int courses, int highscores, int buoys, int virtualPlayers, const std::string& baseName);

    int firstCourse() const { return firstCourse_; }

  private:
    void log(const std::string& text);
    void writeAll(int created);
    void waitForConsole();

    CourseIO* library_;
    OnlineNetClient* client_;
    int firstCourse_ = 0;
    std::int64_t lastStamp_ = 0;
};
