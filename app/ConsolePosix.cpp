/*
 * Passes text unchanged to C's standard streams.
 */
#include "app/Console.h"

#include <cstdio>

namespace vermo {

void Tell(Channel channel, const std::string& text) {
    std::fputs(text.c_str(), channel == Channel::Error ? stderr : stdout);
    // Piped output would otherwise wait in the buffer.
    std::fflush(channel == Channel::Error ? stderr : stdout);
}

std::string FurtherReading() {
    // The leading newline sets a blank line before it.
    return "\nMore in the manual page: man 6 vermo\n";
}

} // namespace vermo
