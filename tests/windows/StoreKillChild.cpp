// Saves the new text into a data file scrambled under today's date, and stops for good at one step
// of the save, after telling the test which, so that the test can kill it right there.
//   store_kill_child PATH write|publish|flush-folder
#include "StoreTexts.h"
#include "store/Scrambler.h"
#include "store/Seam.h"

#include <QString>

#include <cstdio>
#include <cstring>

#include <windows.h>

int main(int argc, char** argv) {
    using namespace vermo::store;
    if (argc != 3)
        return 2;
    const struct {
        const char* name;
        seam::Step step;
    } steps[] = {{"write", seam::Step::SetLastWrite},
                 {"publish", seam::Step::Publish},
                 {"flush-folder", seam::Step::FlushFolder}};
    for (const auto& s : steps) {
        if (std::strcmp(argv[2], s.name) != 0)
            continue;
        const seam::ScopedHook hook([&](seam::Step step) {
            if (step == s.step) {
                std::printf("%s\n", s.name);
                std::fflush(stdout);
                ::Sleep(INFINITE);
            }
            return 0;
        });
        ScrambleFile(QString::fromLocal8Bit(argv[1]), test::kNew);
        std::fprintf(stderr, "the save never reached %s\n", s.name);
        return 1;
    }
    return 2;
}
