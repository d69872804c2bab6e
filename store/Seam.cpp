#include "store/Seam.h"

#include <utility>

namespace vermo::store::seam {

namespace {

Hook& Installed() {
    static Hook hook;
    return hook;
}

} // namespace

ScopedHook::ScopedHook(Hook hook) {
    Installed() = std::move(hook);
}

ScopedHook::~ScopedHook() {
    Installed() = nullptr;
}

int Enter(Step step) {
    // A copy, so a hook that runs a save or a load of its own cannot pull itself from under it.
    const Hook hook = Installed();
    return hook ? hook(step) : 0;
}

} // namespace vermo::store::seam
