// A desktop session manager in miniature, speaking X11 session management (XSMP, over ICE) as the
// desktop's own does: it starts a program as a client of the session, lets it run, then ends the
// session as a logout does (save yourself with shutdown, then die) and waits for it to exit.
//   session_manager SECONDS -- PROGRAM [ARGUMENTS...]
// The session ends SECONDS after the program joined it, or with SECONDS 0 when SIGUSR1 comes.
// Exits with the program's status; 3 when the program never joined the session or the protocol
// went wrong, 4 when it did not exit within 30 seconds of the end of the session.
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The handler does no more than set this flag, because little else is allowed inside a signal
// handler. The loop in run looks at it on each round.
volatile sig_atomic_t logout = 0;
extern "C" void onLogout(int) {
    logout = 1;
}

// What the callbacks tell the loop in run. They are called from within IceProcessMessages, on the
// same thread, so the fields need no lock.
struct Client {
    SmsConn conn = nullptr;
    bool registered = false;
    int savesDone = 0;
    bool closed = false;
};
Client client;

// Serves both as the session library's host check and as that of each listener, so a program can
// join without authentication data.
Bool acceptAnyHost(char*) {
    return True;
}

// ICE's own handler ends the process when a connection breaks; here the loop sees it instead.
void ignoreBrokenConnection(IceConn) {}

// Gives every client a new ID, whatever earlier one it names. The previous ID belongs to this
// callback, which has to free it. The answer to the save requested here is what lets run leave the
// Joining phase.
Status registerClient(SmsConn conn, SmPointer, char* previousId) {
    std::free(previousId);
    char* id = SmsGenerateClientID(conn);
    if (!id || !SmsRegisterClientReply(conn, id))
        return 0;
    std::free(id);
    client.registered = true;
    // The protocol asks for a first save of every new client.
    SmsSaveYourself(conn, SmSaveLocal, False, SmInteractStyleNone, False);
    return 1;
}

// With a single client there is nobody to queue behind, so the permission to talk to the user is
// given at once.
void interactRequest(SmsConn conn, SmPointer, int) {
    SmsInteract(conn);
}

void interactDone(SmsConn, SmPointer, Bool) {}

// A save asked for by the program is ignored: the session ends by time or by signal, and an extra
// save would upset the count in savesDone.
void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}

// Phase 2 is meant to wait until the other clients have saved; here there are none, so it starts
// at once.
void saveYourselfPhase2Request(SmsConn conn, SmPointer) {
    SmsSaveYourselfPhase2(conn);
}

// The count tells the two saves apart: 1 after the save every new client makes, 2 after the one
// that belongs to the logout.
void saveYourselfDone(SmsConn, SmPointer, Bool) {
    ++client.savesDone;
}

// The ICE connection has to be fetched before SmsCleanUp frees conn. Without shutdown negotiation
// it closes at once instead of asking the other side first. Setting closed keeps run from using
// the connection again.
void closeConnection(SmsConn conn, SmPointer, int count, char** reasons) {
    SmFreeReasons(count, reasons);
    IceConn ice = SmsGetIceConnection(conn);
    SmsCleanUp(conn);
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
    client.closed = true;
}

// The library hands over both the properties and the array that holds them, so both are freed
// here. Nothing is stored, which is why getProperties answers with an empty list.
void setProperties(SmsConn, SmPointer, int count, SmProp** properties) {
    for (int i = 0; i < count; ++i)
        SmFreeProperty(properties[i]);
    std::free(properties);
}

void deleteProperties(SmsConn, SmPointer, int count, char** names) {
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}

void getProperties(SmsConn conn, SmPointer) {
    SmsReturnProperties(conn, 0, nullptr);
}

// Refuses a second client by returning 0. The mask has to name every callback filled in below, as
// the library goes by it to know which ones are set.
Status newClient(SmsConn conn, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char**) {
    if (client.conn)
        return 0;
    client.conn = conn;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
            SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
            SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
    callbacks->register_client.callback = registerClient;
    callbacks->interact_request.callback = interactRequest;
    callbacks->interact_done.callback = interactDone;
    callbacks->save_yourself_request.callback = saveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = saveYourselfPhase2Request;
    callbacks->save_yourself_done.callback = saveYourselfDone;
    callbacks->close_connection.callback = closeConnection;
    callbacks->set_properties.callback = setProperties;
    callbacks->delete_properties.callback = deleteProperties;
    callbacks->get_properties.callback = getProperties;
    return 1;
}

// Returns the status for a failed session, so a caller can report and leave in one statement.
int fail(const char* what) {
    std::fprintf(stderr, "session_manager: %s\n", what);
    return 3;
}

// Runs the program as the session's one client, ends the session and returns what main returns.
int run(const std::vector<IceListenObj>& local, std::chrono::duration<double> runFor,
        char** command) {
    // The child inherits SESSION_MANAGER, which main sets beforehand. If execvp comes back, it
    // failed, and _exit leaves without flushing the stdio buffers copied from the parent. The
    // parent then sees a program that ended too early.
    const pid_t child = fork();
    if (child == 0) {
        execvp(command[0], command);
        _exit(127);
    }

    IceConn connection = nullptr;
    // The phases follow one another in this order: Joining until the first save is done, Running
    // until the time or the signal, Saving until the second save is done, Dying until the program
    // exits.
    enum { Joining, Running, Saving, Dying } phase = Joining;
    Clock::time_point deadline = Clock::now() + std::chrono::seconds(30);
    Clock::time_point shutdownAt{};
    for (;;) {
        int status = 0;
        // An exit before Dying is a failure even with status 0. Death by a signal is reported as a
        // shell does it: signal 11 gives 139.
        if (waitpid(child, &status, WNOHANG) == child) {
            if (phase != Dying)
                return fail("the program ended before the session did");
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        // After the kill the second waitpid blocks, but only until the killed child can be
        // collected.
        if (Clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            if (phase != Dying)
                return fail("the program did not follow the session");
            fail("the program did not exit at the end of the session");
            return 4;
        }
        // Shutdown is True and any interaction is allowed, as in a real logout, so the program may
        // ask the user before it answers.
        if (phase == Running && (runFor.count() > 0 ? Clock::now() >= shutdownAt : logout != 0)) {
            SmsSaveYourself(client.conn, SmSaveBoth, True, SmInteractStyleAny, False);
            phase = Saving;
        }
        if (phase == Saving && client.savesDone >= 2) {
            SmsDie(client.conn);
            phase = Dying;
            deadline = Clock::now() + std::chrono::seconds(30);
        }
        // With a running time the deadline leaves 30 seconds beyond the planned end. Without one
        // it is put as far off as the clock reaches, since the signal may come at any time.
        if (phase == Joining && client.registered && client.savesDone >= 1) {
            phase = Running;
            shutdownAt = Clock::now() + std::chrono::duration_cast<Clock::duration>(runFor);
            deadline = runFor.count() > 0 ? shutdownAt + std::chrono::seconds(30)
                                          : Clock::time_point::max();
        }

        // The list is rebuilt on each round. The listeners come first so that fds[i] belongs to
        // local[i], and an open connection is added last.
        std::vector<pollfd> fds;
        for (IceListenObj l : local)
            fds.push_back({IceGetListenConnectionNumber(l), POLLIN, 0});
        if (connection && !client.closed)
            fds.push_back({IceConnectionNumber(connection), POLLIN, 0});
        // The 20 ms limit bounds how late an exit, a passed deadline or the signal is noticed when
        // no message arrives. A poll interrupted by the signal also just starts the next round.
        if (poll(fds.data(), fds.size(), 20) <= 0)
            continue;
        for (std::size_t i = 0; i < local.size(); ++i) {
            if (!(fds[i].revents & POLLIN) || connection)
                continue;
            IceAcceptStatus accepted;
            connection = IceAcceptConnection(local[i], &accepted);
            if (!connection)
                return fail("could not accept the program's connection");
            // The connection setup takes several messages, so they are processed here until ICE
            // has accepted or refused it.
            while (IceConnectionStatus(connection) == IceConnectPending)
                if (IceProcessMessages(connection, nullptr, nullptr) == IceProcessMessagesIOError)
                    return fail("the connection broke while opening");
            if (IceConnectionStatus(connection) != IceConnectAccepted)
                return fail("the program's connection was refused");
        }
        if (connection && !client.closed && (fds.back().revents & (POLLIN | POLLHUP))) {
            // Once told to die, the program may drop its end without a proper close; that counts
            // as closed, and the loop goes on waiting for the exit.
            if (IceProcessMessages(connection, nullptr, nullptr) == IceProcessMessagesIOError) {
                if (phase != Dying)
                    return fail("the connection broke");
                client.closed = true;
            }
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4 || std::strcmp(argv[2], "--") != 0)
        return fail("usage: session_manager SECONDS -- PROGRAM [ARGUMENTS...]");
    // Fractions such as 0.5 work. Text that is no number gives 0 and so waits for the signal.
    const auto runFor = std::chrono::duration<double>(std::atof(argv[1]));
    // Set before the program starts, so with SECONDS 0 a signal that comes while it is still
    // joining is remembered and ends the session once it runs.
    std::signal(SIGUSR1, onLogout);

    IceSetIOErrorHandler(ignoreBrokenConnection);
    char error[256] = "";
    if (!SmsInitialize("vermo-test", "1.0", newClient, nullptr, acceptAnyHost, sizeof error, error))
        return fail(error);
    int listenerCount = 0;
    IceListenObj* listeners = nullptr;
    if (!IceListenForConnections(&listenerCount, &listeners, sizeof error, error))
        return fail(error);
    // Only the local socket: the session is this machine's.
    std::vector<IceListenObj> local;
    for (int i = 0; i < listenerCount; ++i) {
        IceSetHostBasedAuthProc(listeners[i], acceptAnyHost);
        char* id = IceGetListenConnectionString(listeners[i]);
        if (std::strncmp(id, "local/", 6) == 0)
            local.push_back(listeners[i]);
        std::free(id);
    }
    if (local.empty())
        return fail("no local listener");
    // The environment has to be ready before run forks. setenv copies the string, so it can be
    // freed right away.
    char* ids = IceComposeNetworkIdList(int(local.size()), local.data());
    setenv("SESSION_MANAGER", ids, 1);
    std::free(ids);

    const int result = run(local, runFor, argv + 3);
    // Takes the full array the library returned; local holds copies of some of its pointers and
    // owns nothing.
    IceFreeListenObjs(listenerCount, listeners);
    return result;
}
