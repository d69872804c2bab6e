#include "store/Scrambler.h"

#include "store/FileSystem.h"
#include "store/TextMode.h"

#include <QDir>
#include <QFileInfo>
#include <QVarLengthArray>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

namespace vermo::store {

namespace {

// Files are read and written in pieces of this size, whatever their length.
constexpr qsizetype kPiece = 64 * 1024;

QByteArray KeyOrIsoDate(QByteArray key, QDate date) {
    if (key.isEmpty())
        key = date.toString(Qt::ISODate).toUtf8();
    return key;
}

// Writes a plain text, a piece at a time, scrambled under one key into a new file beside the data
// file; nothing shows at the data file's name until it is published whole.
class ScrambledWriter {
public:
    ScrambledWriter(const QString& path, QByteArray key)
        : file_(fs::Replacement::Create(path)), key_(std::move(key)) {}

    bool write(QByteArrayView plain) {
        for (qsizetype done = 0; file_ && done < plain.size(); done += kPiece) {
            const qsizetype n = std::min(kPiece, plain.size() - done);
            piece_.resize(n);
            std::memcpy(piece_.data(), plain.data() + done, size_t(n));
            writeScrambled(piece_.data(), n);
        }
        return file_ != nullptr;
    }

    bool publish(const QDateTime& moment, fs::Entry before) {
        return file_ && file_->Publish(moment, before);
    }

private:
    // A piece in a buffer of its own, scrambled where it stands.
    bool writeScrambled(char* text, qsizetype size) {
        if (!file_)
            return false;
        ScrambleInPlace(text, size, key_, position_);
        position_ += size;
        disk_.resize(0); // keeps its room for the next piece
        AppendTextMode(QByteArrayView(text, size), disk_);
        if (!file_->Write(disk_.constData(), disk_.size()))
            file_.reset();
        return file_ != nullptr;
    }

    std::unique_ptr<fs::Replacement> file_;
    QByteArray key_;
    qsizetype position_ = 0;
    QByteArray piece_;
    QByteArray disk_;
};

// Whether a save may go ahead over what stands at path.
bool MayReplace(const fs::Look& look) {
    return look.entry == fs::Entry::Missing || (look.entry == fs::Entry::Regular && look.writable);
}

} // namespace

void IgnoreFileSizeSignal() {
    fs::IgnoreFileSizeSignal();
}

bool RegularFileAt(const QString& path) {
    return fs::LookAt(path).entry == fs::Entry::Regular;
}

bool NothingAt(const QString& path) {
    return fs::LookAt(path).entry == fs::Entry::Missing;
}

void ScrambleInPlace(char* text, qsizetype size, QByteArrayView key, qsizetype position) {
    const qsizetype k = key.size();
    if (k == 0 || size <= 0)
        return;
    constexpr qsizetype kWord = sizeof(std::uint64_t);
    // A text shorter than the wheel below is done a byte at a time.
    if (size < k * kWord) {
        for (qsizetype at = 0, j = position % k; at < size; ++at, j = j + 1 == k ? 0 : j + 1)
            text[at] = static_cast<char>(~(text[at] ^ key[j]));
        return;
    }
    // The complemented key laid out over eight of its lengths: a whole number of keys and of
    // 8-byte words, so each word of text meets a word of key without a division.
    QVarLengthArray<char, 32 * kWord> wheel(k * kWord);
    for (qsizetype i = 0, j = position % k; i < wheel.size(); ++i, j = j + 1 == k ? 0 : j + 1)
        wheel[i] = static_cast<char>(~key[j]);

    qsizetype at = 0;
    for (; size - at >= wheel.size(); at += wheel.size()) {
        for (qsizetype j = 0; j < wheel.size(); j += kWord) {
            std::uint64_t word, mask;
            std::memcpy(&word, text + at + j, kWord);
            std::memcpy(&mask, wheel.constData() + j, kWord);
            word ^= mask;
            std::memcpy(text + at + j, &word, kWord);
        }
    }
    for (qsizetype j = 0; at < size; ++at, ++j)
        text[at] = static_cast<char>(text[at] ^ wheel[j]);
}

QByteArray ScrambleText(const QByteArray& text, const QByteArray& key) {
    QByteArray out(text.constData(), text.size());
    ScrambleInPlace(out.data(), out.size(), key);
    return out;
}

QByteArray DateKey(QDate date, const QLocale& locale) {
    return KeyOrIsoDate(locale.toString(date, QLocale::ShortFormat).toUtf8(), date);
}

QByteArray DateKey(QDate date, const Calendar& cal) {
    return cal.locale ? DateKey(date, *cal.locale) : KeyOrIsoDate(fs::UserShortDate(date), date);
}

bool ScrambleFile(const QString& path, const QByteArray& plainText, const Calendar& cal) {
    // A file size limit then makes the write fail instead of ending the game.
    fs::IgnoreFileSizeSignal();

    // One moment gives both the key and the last-write time, so a write that spans midnight
    // still leaves a file whose date matches its key.
    const QDateTime moment = cal.now();
    if (!moment.isValid())
        return false;

    // Only a regular file of that name that the game may write is ever replaced: a link, a device,
    // a pipe or a directory there stays as it is, and so does whatever it points to.
    const fs::Look before = fs::LookAt(path);
    if (!MayReplace(before))
        return false;
    ScrambledWriter out(path, DateKey(moment.date(), cal));
    return out.write(plainText) && out.publish(moment, before.entry);
}

std::optional<QByteArray> UnscrambleFile(const QString& path, const Calendar& cal) {
    const auto file = fs::Reader::Open(path);
    if (!file)
        return std::nullopt;
    // The last-write time names the key; it is taken before anything touches the file.
    const QDate day = file->LastWriteDay();

    // One buffer, sized by what the file said it held, and decoded where it stands.
    QByteArray bytes(std::max<qint64>(file->Size(), 0) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size())
            bytes.resize(bytes.size() + std::max(bytes.size() / 2, kPiece));
        const qint64 n = file->Read(bytes.data() + filled, bytes.size() - filled);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        filled += n;
    }
    // Shrunk in place: a squeeze would copy the whole file once more for a few bytes.
    bytes.resize(FromTextModeInPlace(bytes.data(), filled));
    ScrambleInPlace(bytes.data(), bytes.size(), DateKey(day, cal));
    return bytes;
}

Unscrambled UnscrambleFilePieces(const QString& path,
                                 const std::function<bool(QByteArrayView)>& take,
                                 const Calendar& cal) {
    if (fs::LookAt(path).entry != fs::Entry::Regular)
        return Unscrambled::NoFile;
    const auto file = fs::Reader::Open(path);
    if (!file)
        return Unscrambled::Unreadable;
    const QByteArray key = DateKey(file->LastWriteDay(), cal);

    // One byte in front of each piece carries a CR that ended the last one, so that a CR LF split
    // between two pieces still reads as LF.
    QByteArray buffer(kPiece + 1, Qt::Uninitialized);
    bool heldCr = false;
    qsizetype position = 0;
    for (;;) {
        const qint64 n = file->Read(buffer.data() + 1, kPiece);
        if (n < 0)
            return Unscrambled::Unreadable;
        char* piece = buffer.data() + 1;
        qsizetype size = n;
        if (heldCr) {
            *--piece = '\r';
            ++size;
        }
        heldCr = n > 0 && piece[size - 1] == '\r';
        if (heldCr)
            --size;
        size = FromTextModeInPlace(piece, size);

        ScrambleInPlace(piece, size, key, position);
        position += size;
        if ((size > 0 && !take(QByteArrayView(piece, size))) || n == 0)
            break;
    }
    return Unscrambled::Read;
}

void RemoveStrayFiles(const QString& path) {
    const QFileInfo info(path);
    const QDir folder = info.dir();
    // No name filter: Qt matches one with a regular expression, whose per-thread stack a
    // mingw-w64 build frees wrongly when a thread ends, and the score file loads in a thread.
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (fs::IsReplacementName(name, info.fileName()))
            fs::RemoveIfAbandoned(folder.filePath(name));
}

} // namespace vermo::store
