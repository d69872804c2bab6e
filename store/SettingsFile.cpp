#include "store/SettingsFile.h"

#include <array>
#include <limits>
#include <optional>

namespace vermo::store {

namespace {

constexpr std::array kIntegerFields = {
    &SettingsRecord::BorderWidth,     &SettingsRecord::BoardWidth, &SettingsRecord::BoardHeight,
    &SettingsRecord::SquaresDistance, &SettingsRecord::SquareSize, &SettingsRecord::Speed,
};
constexpr std::array kColourFields = {
    &SettingsRecord::LinesColor,
    &SettingsRecord::FoodColor,
    &SettingsRecord::VermoColor,
    &SettingsRecord::GroundColor,
};

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

struct Number {
    bool negative = false;
    quint64 magnitude = 0;
};

// Skips white space and reads an optionally signed decimal; nullopt when no digit stands there or
// the digits overflow 64 bits.
std::optional<Number> ReadNumber(const QByteArray& text, qsizetype& pos) {
    while (pos < text.size() && IsSpace(text[pos]))
        ++pos;
    Number n;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        n.negative = text[pos] == '-';
        ++pos;
    }
    const qsizetype firstDigit = pos;
    constexpr quint64 kMax = std::numeric_limits<quint64>::max();
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        const quint64 digit = static_cast<quint64>(text[pos] - '0');
        if (n.magnitude > (kMax - digit) / 10)
            return std::nullopt;
        n.magnitude = n.magnitude * 10 + digit;
    }
    if (pos == firstDigit)
        return std::nullopt;
    return n;
}

std::optional<qint32> ToInteger(const Number& n) {
    constexpr quint64 kMaxPositive = std::numeric_limits<qint32>::max();
    if (n.magnitude > kMaxPositive + (n.negative ? 1 : 0))
        return std::nullopt;
    const qint64 value = static_cast<qint64>(n.magnitude);
    return static_cast<qint32>(n.negative ? -value : value);
}

quint32 ToColour(const Number& n) {
    const quint64 value = n.negative ? 0 - n.magnitude : n.magnitude;
    return static_cast<quint32>(value & 0xFFFFFFFFu);
}

} // namespace

QByteArray SettingsText(const SettingsRecord& r) {
    QByteArray text;
    for (const auto field : kIntegerFields)
        text += QByteArray::number(r.*field) + ' ';
    for (const auto field : kColourFields)
        text += QByteArray::number(static_cast<qint32>(r.*field)) + ' ';
    text.back() = '\n';
    return text;
}

int ReadSettingsText(const QByteArray& text, SettingsRecord& r, const SettingsCheck& acceptable) {
    // First the fields as far as they read as numbers of their width.
    std::array<qint32, kIntegerFields.size()> integers{};
    std::array<quint32, kColourFields.size()> colours{};
    qsizetype pos = 0;
    int read = 0;
    for (; read < int(integers.size()); ++read) {
        const auto number = ReadNumber(text, pos);
        const auto value = number ? ToInteger(*number) : std::nullopt;
        if (!value)
            break;
        integers[std::size_t(read)] = *value;
    }
    if (read == int(integers.size())) {
        for (std::size_t i = 0; i < colours.size(); ++i, ++read) {
            const auto number = ReadNumber(text, pos);
            if (!number)
                break;
            colours[i] = ToColour(*number);
        }
    }
    // The record with its first `count` fields from the file and the rest as they were.
    const auto withFields = [&](int count) {
        SettingsRecord candidate = r;
        for (int i = 0; i < count; ++i) {
            if (i < int(integers.size()))
                candidate.*kIntegerFields[std::size_t(i)] = integers[std::size_t(i)];
            else
                candidate.*kColourFields[std::size_t(i) - integers.size()] =
                    colours[std::size_t(i) - integers.size()];
        }
        return candidate;
    };
    const auto accepted = [&acceptable](const SettingsRecord& candidate) {
        return !acceptable || acceptable(candidate);
    };

    // The whole record is judged at once, so the order of the fields cannot refuse a record the
    // game can run. Only when it cannot be run are the fields taken one by one, up to the first
    // that leaves an unrunnable record.
    int taken = read;
    if (!accepted(withFields(read))) {
        taken = 0;
        while (taken < read && accepted(withFields(taken + 1)))
            ++taken;
    }
    r = withFields(taken);
    return taken;
}

bool SaveSettingsFile(const QString& path, const SettingsRecord& r, const Calendar& cal) {
    return ScrambleFile(path, SettingsText(r), cal);
}

bool LoadSettingsFile(const QString& path, SettingsRecord& r, const SettingsCheck& acceptable,
                      const Calendar& cal) {
    if (!RegularFileAt(path))
        return false;
    const std::optional<QByteArray> text = UnscrambleFile(path, cal);
    if (!text)
        return true;
    ReadSettingsText(*text, r, acceptable);
    // Loading writes the file anew, so it is always keyed to the last day the game ran.
    ScrambleFile(path, *text, cal);
    return true;
}

} // namespace vermo::store
