// The text-mode rules for line ends, both ways.
#include "store/TextMode.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace vermo::store;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    // Any file reads as text no longer than the file, with one LF fewer for each CR LF.
    const QByteArray text = FromTextMode(bytes);
    if (text.size() != bytes.size() - bytes.count("\r\n"))
        std::abort();

    // Any text written and read back comes back unchanged.
    const QByteArray stored = ToTextMode(bytes);
    if (stored.size() != bytes.size() + bytes.count('\n') || FromTextMode(stored) != bytes)
        std::abort();
    return 0;
}
