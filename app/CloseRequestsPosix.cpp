#include "app/CloseRequests.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace vermo {

namespace {

// A signal handler may do almost nothing safely; it writes a byte into this pipe, and the event
// loop reads it. Made once and never closed, so a signal at any moment finds it open.
int requestPipe[2] = {-1, -1};

extern "C" void noteRequest(int) {
    const int saved = errno;
    const char byte = 1;
    // A full pipe holds requests enough already.
    [[maybe_unused]] const ssize_t written = ::write(requestPipe[1], &byte, 1);
    errno = saved;
}

constexpr int requestSignals[] = {SIGTERM, SIGHUP, SIGINT};

} // namespace

struct CloseRequests::Listener {
    QSocketNotifier notifier{requestPipe[0], QSocketNotifier::Read};
    std::function<void()> onRequest;
};

CloseRequests::CloseRequests(std::function<void()> onRequest) {
    // Without the pipe the signals keep ending the program as before.
    if (requestPipe[0] < 0 && ::pipe2(requestPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    listener = std::make_unique<Listener>();
    listener->onRequest = std::move(onRequest);
    Listener* l = listener.get();
    QObject::connect(&l->notifier, &QSocketNotifier::activated, [l] {
        char drained[64];
        while (::read(requestPipe[0], drained, sizeof drained) > 0) {
        }
        l->onRequest();
    });

    struct sigaction request = {};
    request.sa_handler = noteRequest;
    sigemptyset(&request.sa_mask);
    // The handler stays for every later signal, and interrupted calls (a data file being
    // written) go on where they were.
    request.sa_flags = SA_RESTART;
    for (const int s : requestSignals) {
        struct sigaction was = {};
        if (::sigaction(s, nullptr, &was) == 0 && was.sa_handler != SIG_IGN)
            ::sigaction(s, &request, nullptr);
    }
}

CloseRequests::~CloseRequests() = default;

} // namespace vermo
