#pragma once
// The one way the program reads bytes that come from outside (levels, images, meshes,
// scripts, paths, programs): every read is checked against the end of the block, so a
// short or lying file gives a failed read, never a read past its end.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>

class ByteCursor {
public:
    ByteCursor() = default;
    ByteCursor(const void* data, std::size_t size)
        : m_data(static_cast<const std::uint8_t*>(data)), m_size(data ? size : 0) {}

    // True when [offset, offset + length) lies inside a block of `size` bytes, without overflow.
    static constexpr bool RangeFits(std::size_t size, std::uint64_t offset, std::uint64_t length) {
        return offset <= size && length <= size - offset;
    }

    const std::uint8_t* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    std::size_t offset() const { return m_offset; }
    std::size_t remaining() const { return m_size - m_offset; }
    bool atEnd() const { return m_offset == m_size; }

    bool seek(std::uint64_t offset) {
        if (offset > m_size) return false;
        m_offset = static_cast<std::size_t>(offset);
        return true;
    }

    bool skip(std::uint64_t count) {
        if (count > remaining()) return false;
        m_offset += static_cast<std::size_t>(count);
        return true;
    }

    // Pointer to the next `count` bytes without consuming them, or null if there are fewer.
    const std::uint8_t* peek(std::uint64_t count) const {
        return count <= remaining() ? m_data + m_offset : nullptr;
    }

    bool readBytes(void* out, std::uint64_t count) {
        const std::uint8_t* p = peek(count);
        if (!p) return false;
        if (count) std::memcpy(out, p, static_cast<std::size_t>(count));
        m_offset += static_cast<std::size_t>(count);
        return true;
    }

    // Reads one little-endian value of a trivially copyable type (the host is little-endian).
    template <class T>
    bool read(T& out) {
        static_assert(std::is_trivially_copyable_v<T>);
        return readBytes(&out, sizeof(T));
    }

    template <class T>
    std::optional<T> read() {
        T value{};
        if (!read(value)) return std::nullopt;
        return value;
    }

    // A cursor over [offset, offset + length) of this block, or nothing if it does not fit.
    std::optional<ByteCursor> window(std::uint64_t offset, std::uint64_t length) const {
        if (!RangeFits(m_size, offset, length)) return std::nullopt;
        return ByteCursor(m_data + offset, static_cast<std::size_t>(length));
    }

    // The rest of the current line (without its "\n" or "\r\n"); false at the end of the block.
    bool readLine(std::string_view& line) {
        if (atEnd()) return false;
        const char* begin = reinterpret_cast<const char*>(m_data + m_offset);
        std::size_t length = 0;
        while (length < remaining() && begin[length] != '\n') ++length;
        const bool hasNewline = length < remaining();
        m_offset += length + (hasNewline ? 1 : 0);
        if (length > 0 && begin[length - 1] == '\r') --length;
        line = std::string_view(begin, length);
        return true;
    }

private:
    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_offset = 0;
};
