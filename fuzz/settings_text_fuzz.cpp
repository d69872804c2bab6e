// The settings file's text, as the reader meets it after decoding.
#include "store/SettingsFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace vermo::store;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));

    SettingsRecord read;
    const int taken = ReadSettingsText(text, read, nullptr);
    if (taken < 0 || taken > 10)
        std::abort();

    // A check that takes everything reads the same; one that refuses stops at once and keeps
    // the record as it was.
    SettingsRecord checked;
    if (ReadSettingsText(text, checked, [](const SettingsRecord&) { return true; }) != taken ||
        checked != read)
        std::abort();
    SettingsRecord refused;
    if (ReadSettingsText(text, refused, [](const SettingsRecord&) { return false; }) != 0 ||
        refused != SettingsRecord{})
        std::abort();

    // Whatever was read is written back as a line that gives the same record.
    const QByteArray line = SettingsText(read);
    SettingsRecord again{.BorderWidth = 7, .LinesColor = 7};
    if (!line.endsWith('\n') || line.count(' ') != 9 ||
        ReadSettingsText(line, again, nullptr) != 10 || again != read)
        std::abort();
    return 0;
}
