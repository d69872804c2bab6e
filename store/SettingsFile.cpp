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

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::optional<qint32> ToInteger(bool negative, quint64 magnitude) {
    constexpr quint64 kMaxPositive = std::numeric_limits<qint32>::max();
    if (magnitude > kMaxPositive + (negative ? 1 : 0))
        return std::nullopt;
    const qint64 value = static_cast<qint64>(magnitude);
    return static_cast<qint32>(negative ? -value : value);
}

quint32 ToColour(bool negative, quint64 magnitude) {
    const quint64 value = negative ? 0 - magnitude : magnitude;
    return static_cast<quint32>(value & 0xFFFFFFFFu);
}

// Reads the fields from a text that may come a piece at a time, up to the tenth or to the first
// that fails: white space, an optional sign, digits up to the first byte that is not one.
class FieldReader {
public:
    // False once no later byte can change what is read.
    bool feed(QByteArrayView piece) {
        for (const char c : piece) {
            if (done_)
                break;
            step(c);
        }
        return !done_;
    }
    // The text has ended; a number that ran up to its end is whole. Gives the fields read.
    int finish() {
        if (!done_ && stage_ == Stage::Digits)
            complete();
        done_ = true;
        return read_;
    }

    std::array<qint32, kIntegerFields.size()> integers{};
    std::array<quint32, kColourFields.size()> colours{};

private:
    enum class Stage { Space, Sign, Digits };

    void step(char c) {
        if (stage_ == Stage::Digits) {
            if (IsDigit(c)) {
                accumulate(c);
                return;
            }
            complete(); // and c begins the next field
            if (done_)
                return;
        }
        if (stage_ == Stage::Space) {
            if (IsSpace(c))
                return;
            if (c == '+' || c == '-') {
                negative_ = c == '-';
                stage_ = Stage::Sign;
                return;
            }
        }
        if (!IsDigit(c)) {
            done_ = true; // no digit where the number should be
            return;
        }
        stage_ = Stage::Digits;
        accumulate(c);
    }

    void accumulate(char c) {
        constexpr quint64 kMax = std::numeric_limits<quint64>::max();
        const quint64 digit = static_cast<quint64>(c - '0');
        if (magnitude_ > (kMax - digit) / 10) {
            done_ = true; // more than 64 bits
            return;
        }
        magnitude_ = magnitude_ * 10 + digit;
    }

    void complete() {
        const std::size_t i = std::size_t(read_);
        if (i < integers.size()) {
            const auto value = ToInteger(negative_, magnitude_);
            if (!value) {
                done_ = true;
                return;
            }
            integers[i] = *value;
        } else {
            colours[i - integers.size()] = ToColour(negative_, magnitude_);
        }
        ++read_;
        done_ = read_ == int(integers.size() + colours.size());
        stage_ = Stage::Space;
        negative_ = false;
        magnitude_ = 0;
    }

    Stage stage_ = Stage::Space;
    bool negative_ = false;
    quint64 magnitude_ = 0;
    int read_ = 0;
    bool done_ = false;
};

// Puts the fields read into r as far as the check allows; gives how many were taken.
int TakeFields(FieldReader& fields, SettingsRecord& r, const SettingsCheck& acceptable) {
    const int read = fields.finish();
    // The record with its first `count` fields from the file and the rest as they were.
    const auto withFields = [&](int count) {
        SettingsRecord candidate = r;
        for (int i = 0; i < count; ++i) {
            const std::size_t at = std::size_t(i);
            if (at < fields.integers.size())
                candidate.*kIntegerFields[at] = fields.integers[at];
            else
                candidate.*kColourFields[at - fields.integers.size()] =
                    fields.colours[at - fields.integers.size()];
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
    FieldReader fields;
    fields.feed(text);
    return TakeFields(fields, r, acceptable);
}

bool SaveSettingsFile(const QString& path, const SettingsRecord& r, const Calendar& cal) {
    return ScrambleFile(path, SettingsText(r), cal);
}

bool LoadSettingsFile(const QString& path, SettingsRecord& r, const SettingsCheck& acceptable,
                      const Calendar& cal) {
    RemoveStrayFiles(path);
    // Nothing after the tenth field can change what is read, so however large the file, only a
    // piece of it is held at a time.
    FieldReader fields;
    const Unscrambled result = UnscrambleFilePieces(
        path, [&fields](QByteArrayView piece) { return fields.feed(piece); }, cal);
    if (result == Unscrambled::NoFile)
        return false;
    if (result == Unscrambled::Read)
        TakeFields(fields, r, acceptable);
    return true;
}

} // namespace vermo::store
