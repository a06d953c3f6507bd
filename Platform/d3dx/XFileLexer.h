#pragma once
// Splits the body of an X file (text or binary form, after the header) into tokens. Commas
// and semicolons are dropped: every template this reader knows has a fixed layout, so the
// separators carry nothing that the counts do not already say. Numbers of a binary integer or
// float list are handed out one at a time.

#include <cstdint>
#include <string>
#include <string_view>

#include "Platform/common/ByteCursor.h"

namespace xfile {

enum class TokenKind {
    End,         // no more input
    Name,        // identifier
    String,      // quoted text
    Integer,     // whole number
    Float,       // number with a fraction or exponent
    OpenBrace,   // {
    CloseBrace,  // }
    Guid,        // <...> or a binary GUID
    Template,    // the keyword "template"
    Other,       // punctuation and keywords that only occur inside template declarations
};

struct Token {
    TokenKind kind = TokenKind::End;
    std::string_view text;  // Name, String
    std::uint32_t integer = 0;
    double number = 0;  // Integer and Float
};

class Lexer {
public:
    // `body` is the data after the 16-byte header; `binary` selects the binary token form,
    // `doubles` a binary float size of 64 bits.
    Lexer(ByteCursor body, bool binary, bool doubles)
        : m_cursor(body), m_binary(binary), m_doubles(doubles) {}

    // The next token; false (with `error`) on malformed input.
    bool next(Token& token);
    bool peek(Token& token);

    // Bytes not yet consumed: an upper bound on how many more values the input can hold.
    std::size_t remaining() const { return m_cursor.remaining(); }
    const std::string& error() const { return m_error; }

private:
    bool fail(const char* why);
    bool nextText(Token& token);
    bool nextBinary(Token& token);
    bool nextListValue(Token& token);
    bool skipTextSpaceAndSeparators();
    bool readTextNumber(Token& token);

    ByteCursor m_cursor;
    bool m_binary;
    bool m_doubles;
    std::uint32_t m_listRemaining = 0;
    bool m_listIsFloat = false;
    bool m_hasPeeked = false;
    Token m_peeked;
    std::string m_error;
};

}  // namespace xfile
