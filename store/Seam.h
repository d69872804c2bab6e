#pragma once

// A seam between the steps of a save or a load, so that tests can force what a race or a failing
// system would do at that very moment. Only test builds compile it in (VERMO_STORE_SEAM); elsewhere
// every step just runs.

#include <functional>

namespace vermo::store::seam {

enum class Step {
    OpenToRead,   // the name has been looked at; the file is opened next
    SetLastWrite, // the new file is complete; its last-write time is set next
    FlushFile,    // the new file is flushed to disk next
    NameFile,     // a new file without a name gets one beside the data file next
    Publish,      // the name was checked; the new file is put in place next
    FlushFolder,  // the new file is in place; the folder is flushed next
};

#ifdef VERMO_STORE_SEAM

// Called right before each step's system call. Returns 0 to let the call run, or an error number
// that the call then fails with as if the system had given it.
using Hook = std::function<int(Step)>;

// Installs a hook for as long as it lives.
class ScopedHook {
public:
    explicit ScopedHook(Hook hook);
    ~ScopedHook();
    ScopedHook(const ScopedHook&) = delete;
    ScopedHook& operator=(const ScopedHook&) = delete;
};

int Enter(Step step);

#else

constexpr int Enter(Step) {
    return 0;
}

#endif

} // namespace vermo::store::seam
