/*
 * Turns the bytes after the header into tokens one at a time, in one of two forms chosen at
 * construction. next hands out a token held back by peek if there is one; otherwise it sends the
 * work to the text or binary scanner. The first failure is recorded, and after it every call to
 * next or peek fails. The text scanner skips whitespace, commas, semicolons and line comments. The
 * binary scanner decodes 16-bit token codes, and for an integer or float list it keeps a count of
 * values still due, so each later call hands out one value before another code is read. Name and
 * String tokens view the input bytes directly, so they stay valid only while those bytes do.
 */
#include "Platform/d3dx/XFileLexer.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>

#include "Platform/d3dx/ShortDecimal.h"

namespace xfile {
namespace {

// Token codes of the binary form.
enum BinaryToken : std::uint16_t {
    // Name and String codes are followed by a 32-bit length and then the bytes. String has 4 more
    // bytes after those, which nextBinary skips.
    kName = 1,
    kString = 2,
    kInteger = 3,
    kGuid = 5,
    // List codes carry a 32-bit count and then the values. Float values are 4 or 8 bytes each,
    // depending on the doubles flag given at construction.
    kIntegerList = 6,
    kFloatList = 7,
    kOpenBrace = 0x0A,
    kCloseBrace = 0x0B,
    kComma = 0x13,
    kSemicolon = 0x14,
    kTemplate = 0x1F,
};

bool IsBinaryPunctuationOrKeyword(std::uint16_t code) {
    // ( ) [ ] < > . and the type keywords WORD .. ARRAY of template declarations.
    return (code >= 0x0C && code <= 0x12) || (code >= 0x28 && code <= 0x34);
}

// Names must start with a letter or underscore but may go on with '-' and '.', so "a.b-c" is a
// single Name token.
bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
}
// A plain ASCII range test, so unlike the <cctype> calls above it needs no cast to unsigned char.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Keeps only the first reason, so a later failure does not overwrite the one that started the
// trouble.
bool Lexer::fail(const char* why) {
    if (m_error.empty()) m_error = why;
    return false;
}

// Scans ahead once and caches the result. Repeated peeks return the same token without using up
// input, and the following next call hands that token out.
bool Lexer::peek(Token& token) {
    if (!m_hasPeeked) {
        if (!next(m_peeked)) return false;
        m_hasPeeked = true;
    }
    token = m_peeked;
    return true;
}

bool Lexer::next(Token& token) {
    if (m_hasPeeked) {
        m_hasPeeked = false;
        token = m_peeked;
        return true;
    }
    // Once a failure is recorded the lexer stays failed, so a caller that ignores one false result
    // still cannot read on past bad input.
    if (!m_error.empty()) return false;
    // Reset so that text, integer or number values from an earlier token do not leak into a kind
    // that does not set them.
    token = Token{};
    return m_binary ? nextBinary(token) : nextText(token);
}

// ---- text form ----

bool Lexer::skipTextSpaceAndSeparators() {
    // Always returns true. End of input is found by nextText checking atEnd afterwards.
    while (!m_cursor.atEnd()) {
        const char c = static_cast<char>(*m_cursor.peek(1));
        if (std::isspace(static_cast<unsigned char>(c)) || c == ',' || c == ';') {
            m_cursor.skip(1);
        } else if (c == '#' || (c == '/' && m_cursor.remaining() >= 2 && m_cursor.peek(2)[1] == '/')) {
            std::string_view comment;
            m_cursor.readLine(comment);
        } else {
            return true;
        }
    }
    return true;
}

bool Lexer::readTextNumber(Token& token) {
    // Scans the longest number-shaped prefix and then converts it with a parser chosen by its
    // shape. at() yields '\0' past the input, so the scan never reads beyond the data.
    const char* begin = reinterpret_cast<const char*>(m_cursor.peek(0));
    std::size_t length = 0;
    const std::size_t available = m_cursor.remaining();
    bool isFloat = false;
    auto at = [&](std::size_t i) { return i < available ? begin[i] : '\0'; };
    // Example: for "-12.5e-3" the scan takes the sign, "12", ".5" and "e-3", which gives length 8
    // with isFloat set.
    if (at(length) == '-' || at(length) == '+') ++length;
    while (IsDigit(at(length))) ++length;
    if (at(length) == '.') {
        isFloat = true;
        ++length;
        while (IsDigit(at(length))) ++length;
    }
    // An 'e' counts as an exponent only when a digit, or a sign and a digit, follows it. In "2e"
    // or "2ex" the 'e' is left for the next token.
    if ((at(length) == 'e' || at(length) == 'E') &&
        (IsDigit(at(length + 1)) ||
         ((at(length + 1) == '-' || at(length + 1) == '+') && IsDigit(at(length + 2))))) {
        isFloat = true;
        length += 2;
        while (IsDigit(at(length))) ++length;
    }
    // std::from_chars does not accept a leading '+', so it is stepped over here. A leading '-'
    // stays in the text.
    const char* first = begin + (at(0) == '+' ? 1 : 0);
    const char* last = begin + length;
    // Float text goes to ParseShortDecimal first. When that returns false, strtod below converts
    // it.
    if (isFloat && ParseShortDecimal(first, last, &token.number)) {
        token.kind = TokenKind::Float;
    } else if (isFloat) {
        // strtod on a copy of the scanned digits: not every C++ library has the floating-point
        // from_chars (the browser build's does not). Out of range is malformed, as it was there.
        const std::string text(first, last);
        char* end = nullptr;
        errno = 0;
        const double value = std::strtod(text.c_str(), &end);
        // errno is cleared just before the call so a stale ERANGE is not taken for this
        // conversion's. Text that strtod does not use up to its end also fails.
        if (errno == ERANGE || end != text.c_str() + text.size()) return fail("malformed number");
        token.kind = TokenKind::Float;
        token.number = value;
    } else {
        // Negative whole numbers are read as 64-bit and emitted as Float, so a reader that demands
        // an Integer token refuses them.
        if (at(0) == '-') {
            std::int64_t value = 0;
            const auto result = std::from_chars(first, last, value);
            if (result.ec != std::errc() || result.ptr != last) return fail("malformed number");
            token.kind = TokenKind::Float;  // a negative whole number is only valid as a float
            token.number = static_cast<double>(value);
        } else {
            // Non-negative whole numbers must fit in 32 bits. For "4294967296" from_chars reports
            // out of range, and the number is malformed.
            std::uint32_t value = 0;
            const auto result = std::from_chars(first, last, value);
            if (result.ec != std::errc() || result.ptr != last) return fail("malformed number");
            token.kind = TokenKind::Integer;
            token.integer = value;
            token.number = value;
        }
    }
    m_cursor.skip(length);
    return true;
}

bool Lexer::nextText(Token& token) {
    skipTextSpaceAndSeparators();
    if (m_cursor.atEnd()) {
        token.kind = TokenKind::End;
        return true;
    }
    const char* here = reinterpret_cast<const char*>(m_cursor.peek(0));
    const std::size_t available = m_cursor.remaining();
    const char c = here[0];
    const char following = available > 1 ? here[1] : '\0';
    if (c == '{' || c == '}') {
        token.kind = c == '{' ? TokenKind::OpenBrace : TokenKind::CloseBrace;
        m_cursor.skip(1);
        return true;
    }
    // A string runs to the next '"' with no escape handling. For "ab" the token views the two
    // bytes between the quotes and four bytes are used up.
    if (c == '"') {
        std::size_t end = 1;
        while (end < available && here[end] != '"') ++end;
        if (end == available) return fail("unterminated string");
        token.kind = TokenKind::String;
        token.text = std::string_view(here + 1, end - 1);
        m_cursor.skip(end + 1);
        return true;
    }
    // The GUID's contents are skipped, not kept; the token only marks that one was there.
    if (c == '<') {
        std::size_t end = 1;
        while (end < available && here[end] != '>') ++end;
        if (end == available) return fail("unterminated GUID");
        token.kind = TokenKind::Guid;
        m_cursor.skip(end + 1);
        return true;
    }
    const char third = available > 2 ? here[2] : '\0';
    // A sign starts a number only when a digit, or '.' and then a digit, follows. So "-.5" is a
    // number, while a lone "-" falls through and is refused as an unexpected character.
    const bool signedNumber =
        (c == '-' || c == '+') && (IsDigit(following) || (following == '.' && IsDigit(third)));
    if (IsDigit(c) || signedNumber || (c == '.' && IsDigit(following))) {
        return readTextNumber(token);
    }
    if (IsNameStart(c)) {
        std::size_t end = 1;
        while (end < available && IsNameChar(here[end])) ++end;
        token.text = std::string_view(here, end);
        // Only the exact lowercase word is the keyword.
        token.kind = token.text == "template" ? TokenKind::Template : TokenKind::Name;
        m_cursor.skip(end);
        return true;
    }
    // A '.' that reaches here is not followed by a digit, since one that is would have started a
    // number above.
    if (c == '[' || c == ']' || c == '.' || c == '(' || c == ')') {
        token.kind = TokenKind::Other;
        m_cursor.skip(1);
        return true;
    }
    return fail("unexpected character");
}

// ---- binary form ----

bool Lexer::nextListValue(Token& token) {
    // Counted down before the read, so once the last value is out nextBinary goes back to reading
    // codes.
    --m_listRemaining;
    if (!m_listIsFloat) {
        // Integer list values are 32-bit and set both integer and number, just like a single
        // Integer token.
        if (!m_cursor.read(token.integer)) return fail("truncated integer list");
        token.kind = TokenKind::Integer;
        token.number = token.integer;
        return true;
    }
    token.kind = TokenKind::Float;
    if (m_doubles) {
        double value = 0;
        if (!m_cursor.read(value)) return fail("truncated float list");
        token.number = value;
    } else {
        float value = 0;
        if (!m_cursor.read(value)) return fail("truncated float list");
        token.number = value;
    }
    return true;
}

bool Lexer::nextBinary(Token& token) {
    // Values still due from a list come before any new token code.
    if (m_listRemaining > 0) return nextListValue(token);
    for (;;) {
        if (m_cursor.atEnd()) {
            token.kind = TokenKind::End;
            return true;
        }
        std::uint16_t code = 0;
        if (!m_cursor.read(code)) return fail("truncated token");
        switch (code) {
            case kName:
            case kString: {
                std::uint32_t length = 0;
                // Example: code 1, length 3, then "abc" gives Name "abc". For code 2 the 4 bytes
                // after the text are skipped as well.
                if (!m_cursor.read(length)) return fail("truncated name");
                // peek returns null when fewer than `length` bytes remain, which keeps the view
                // from running past the data.
                const std::uint8_t* bytes = m_cursor.peek(length);
                if (!bytes) return fail("name longer than the data");
                token.text = std::string_view(reinterpret_cast<const char*>(bytes), length);
                token.kind = code == kName ? TokenKind::Name : TokenKind::String;
                m_cursor.skip(length);
                if (code == kString && !m_cursor.skip(4)) return fail("string without terminator");
                return true;
            }
            case kInteger:
                if (!m_cursor.read(token.integer)) return fail("truncated integer");
                token.kind = TokenKind::Integer;
                token.number = token.integer;
                return true;
            case kGuid:
                if (!m_cursor.skip(16)) return fail("truncated GUID");
                token.kind = TokenKind::Guid;
                return true;
            case kIntegerList:
            case kFloatList: {
                std::uint32_t count = 0;
                if (!m_cursor.read(count)) return fail("truncated list");
                // The product is computed in 64 bits, so a count near 2^32 times 8 cannot wrap. A
                // list the remaining data cannot hold is refused before any of its values is
                // handed out.
                const std::uint64_t elementSize = code == kIntegerList ? 4 : (m_doubles ? 8 : 4);
                if (count * elementSize > m_cursor.remaining()) return fail("list longer than the data");
                // An empty list yields no token, so the loop goes on to the next code.
                if (count == 0) continue;
                m_listRemaining = count;
                m_listIsFloat = code == kFloatList;
                return nextListValue(token);
            }
            case kOpenBrace:
                token.kind = TokenKind::OpenBrace;
                return true;
            case kCloseBrace:
                token.kind = TokenKind::CloseBrace;
                return true;
            case kComma:
            case kSemicolon:
                // Separators are dropped here, as in the text form.
                continue;
            case kTemplate:
                token.kind = TokenKind::Template;
                return true;
            default:
                if (IsBinaryPunctuationOrKeyword(code)) {
                    token.kind = TokenKind::Other;
                    return true;
                }
                return fail("unknown binary token");
        }
    }
}

}  // namespace xfile
