#pragma once

#include <functional>
#include <memory>

namespace vermo {

// The system's requests that the game end, such as a logout, a closed terminal or Ctrl+C, turned
// into a call on the event loop: never inside a signal handler or on another thread, so the call
// may close windows and write files. One implementation per system, chosen by the build
// (CloseRequestsPosix.cpp: SIGTERM, SIGHUP and SIGINT).
class CloseRequests {
public:
    // From now on each request calls onRequest on the event loop (several that come together may
    // make one call). Needs the application object; one at a time. A request that was ignored
    // when the program started (as nohup ignores a hang-up) stays ignored.
    explicit CloseRequests(std::function<void()> onRequest);
    // Stops calling; requests that come later still do not end the program abruptly.
    ~CloseRequests();

    CloseRequests(const CloseRequests&) = delete;
    CloseRequests& operator=(const CloseRequests&) = delete;

private:
    struct Listener;
    std::unique_ptr<Listener> listener;
};

} // namespace vermo
