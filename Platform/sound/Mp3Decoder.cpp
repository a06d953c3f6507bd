#include "Platform/sound/Mp3Decoder.h"

#include <mpg123.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>

#include "Platform/common/ByteCursor.h"
#include "Platform/common/FileProblem.h"
#include "Platform/common/InputFile.h"

namespace sound {

// Where the decoder's bytes come from: a block in memory or an open file.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual long Read(void* out, std::size_t count) = 0;
    // A position by SEEK_SET, SEEK_CUR or SEEK_END; -1 when it falls outside the source.
    virtual long Seek(long offset, int whence) = 0;
};

namespace {

class MemorySource final : public ByteSource {
public:
    MemorySource(const void* data, std::size_t size) : m_cursor(data, size) {}
    long Read(void* out, std::size_t count) override {
        const std::size_t n = count < m_cursor.remaining() ? count : m_cursor.remaining();
        if (!m_cursor.readBytes(out, n)) return -1;
        return static_cast<long>(n);
    }
    long Seek(long offset, int whence) override {
        long base = 0;
        if (whence == SEEK_CUR) base = static_cast<long>(m_cursor.offset());
        else if (whence == SEEK_END) base = static_cast<long>(m_cursor.size());
        else if (whence != SEEK_SET) return -1;
        // Positions before the start or past the end of the block are refused, without
        // letting base + offset overflow.
        if (offset < -base || offset > std::numeric_limits<long>::max() - base) return -1;
        if (!m_cursor.seek(static_cast<std::uint64_t>(base + offset))) return -1;
        return static_cast<long>(m_cursor.offset());
    }

private:
    ByteCursor m_cursor;
};

class FileSource final : public ByteSource {
public:
    explicit FileSource(std::FILE* file) : m_file(file) {}
    ~FileSource() override { std::fclose(m_file); }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    long Read(void* out, std::size_t count) override {
        const std::size_t n = std::fread(out, 1, count, m_file);
        return std::ferror(m_file) ? -1 : static_cast<long>(n);
    }
    long Seek(long offset, int whence) override {
        if (std::fseek(m_file, offset, whence) != 0) return -1;
        return std::ftell(m_file);
    }

private:
    std::FILE* m_file;
};

// libmpg123's reader callbacks, handed the source as their handle.
ssize_t ReadCallback(void* handle, void* out, size_t count) {
    return static_cast<ByteSource*>(handle)->Read(out, count);
}
off_t SeekCallback(void* handle, off_t offset, int whence) {
    return static_cast<ByteSource*>(handle)->Seek(static_cast<long>(offset), whence);
}

bool LibraryReady() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = mpg123_init() == MPG123_OK; });
    return ready;
}

}  // namespace

std::unique_ptr<Mp3Decoder> Mp3Decoder::FromMemory(const void* data, std::size_t size,
                                                   std::string& error) {
    if (!data || size == 0) {
        error = "no MP3 data";
        return nullptr;
    }
    std::unique_ptr<Mp3Decoder> decoder(new Mp3Decoder());
    if (!decoder->Open(std::make_unique<MemorySource>(data, size), error)) return nullptr;
    return decoder;
}

std::unique_ptr<Mp3Decoder> Mp3Decoder::FromFile(const char* path, std::string& error) {
    // Only a regular file opens, and never by waiting on it (a pipe without a writer).
    const int fd = OpenRegularFileForReading(path);
    std::FILE* file = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
    if (!file) {
        if (fd >= 0) ::close(fd);
        error = fd >= 0 ? "cannot be opened" : TakeFileProblem();
        return nullptr;
    }
    std::unique_ptr<Mp3Decoder> decoder(new Mp3Decoder());
    if (!decoder->Open(std::make_unique<FileSource>(file), error)) return nullptr;
    return decoder;
}

Mp3Decoder::~Mp3Decoder() {
    if (m_handle) {
        mpg123_close(m_handle);
        mpg123_delete(m_handle);
    }
}

bool Mp3Decoder::Open(std::unique_ptr<ByteSource> source, std::string& error) {
    m_source = std::move(source);
    int code = MPG123_OK;
    if (!LibraryReady() || !(m_handle = mpg123_new(nullptr, &code))) {
        error = "cannot start the MP3 decoder";
        return false;
    }
    auto fail = [&](const char* what) {
        error = std::string(what) + ": " + mpg123_strerror(m_handle);
        return false;
    };
    // Every stream becomes 44.1 kHz stereo 16-bit, resampled or doubled from mono if need be.
    mpg123_param(m_handle, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_FORCE_STEREO | MPG123_QUIET, 0.0);
    mpg123_param(m_handle, MPG123_FORCE_RATE, kOutputRate, 0.0);
    // Damaged frames are skipped to the next good one however far it lies, as players do,
    // instead of ending the track at the damage.
    mpg123_param(m_handle, MPG123_RESYNC_LIMIT, -1, 0.0);
    mpg123_format_none(m_handle);
    if (mpg123_format(m_handle, kOutputRate, MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK)
        return fail("unsupported output format");
    if (mpg123_replace_reader_handle(m_handle, ReadCallback, SeekCallback, nullptr) != MPG123_OK)
        return fail("cannot attach the reader");
    if (mpg123_open_handle(m_handle, m_source.get()) != MPG123_OK) return fail("cannot open the stream");
    // Scanning reads only the frame headers: it gives the exact length and a seek index.
    if (mpg123_scan(m_handle) != MPG123_OK) return fail("not an MPEG audio stream");
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(m_handle, &rate, &channels, &encoding) != MPG123_OK)
        return fail("not an MPEG audio stream");
    const off_t length = mpg123_length(m_handle);
    if (length <= 0) return fail("the stream holds no audio");
    m_length = length;
    if (mpg123_seek(m_handle, 0, SEEK_SET) < 0) return fail("cannot rewind the stream");
    return true;
}

std::size_t Mp3Decoder::Read(std::int16_t* out, std::size_t frames) {
    constexpr std::size_t kFrameBytes = sizeof(std::int16_t) * kOutputChannels;
    auto* bytes = reinterpret_cast<unsigned char*>(out);
    const std::size_t wanted = frames * kFrameBytes;
    std::size_t filled = 0;
    // A damaged stream can make the decoder return nothing without ending; a bounded number
    // of empty rounds ends the read instead of spinning.
    int emptyRounds = 0;
    while (filled < wanted && !m_ended && emptyRounds < 8) {
        size_t done = 0;
        const int code = mpg123_read(m_handle, bytes + filled, wanted - filled, &done);
        filled += done;
        emptyRounds = done ? 0 : emptyRounds + 1;
        if (code == MPG123_DONE) m_ended = true;
        else if (code != MPG123_OK && code != MPG123_NEW_FORMAT && code != MPG123_NEED_MORE && done == 0)
            m_ended = true;
    }
    const std::size_t whole = filled / kFrameBytes;
    return whole;
}

std::uint64_t Mp3Decoder::DamagedBytes() {
    if (mpg123_seek(m_handle, 0, SEEK_SET) < 0) return 0;
    // Walks the frame headers without decoding: bytes between the end of one frame and the
    // start of the next are what the resync skipped.
    std::uint64_t skipped = 0;
    off_t expected = -1;
    int code = MPG123_OK;
    while ((code = mpg123_framebyframe_next(m_handle)) == MPG123_OK || code == MPG123_NEW_FORMAT) {
        const off_t position = mpg123_framepos(m_handle);
        size_t body = 0;
        if (mpg123_framedata(m_handle, nullptr, nullptr, &body) != MPG123_OK) break;
        if (expected >= 0 && position > expected) skipped += static_cast<std::uint64_t>(position - expected);
        expected = position + 4 + static_cast<off_t>(body);
    }
    Seek(0);
    return skipped;
}

bool Mp3Decoder::Seek(std::int64_t frame) {
    if (frame < 0) frame = 0;
    if (frame > m_length) frame = m_length;
    if (mpg123_seek(m_handle, static_cast<off_t>(frame), SEEK_SET) < 0) return false;
    m_ended = false;
    return true;
}

}  // namespace sound
