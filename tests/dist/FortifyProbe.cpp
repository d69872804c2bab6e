// Never run, only looked at: built with the flags every target of this build gets, it copies a
// string of a length the compiler cannot know into a buffer of a size it does, which fortify turns
// into a checked call. The game has no such call (its copies are either proven safe or into memory
// of unknown size), so hardening-check cannot see fortify in it, and looks here instead.
#include <cstring>

int main(int argc, char** argv) {
    char name[8] = {};
    if (argc > 0)
        std::strcpy(name, argv[0]);
    return name[0];
}
