#include "Platform/dialog/DialogTemplate.h"

#include "Platform/common/ByteCursor.h"

namespace {

// The longest text a template field may hold; a longer one is taken as damage.
constexpr std::size_t kMaxTextUnits = 1024;

// UTF-16 up to its terminator, as UTF-8.
bool ReadText(ByteCursor& cursor, std::string& out) {
    out.clear();
    for (std::size_t units = 0; units <= kMaxTextUnits; ++units) {
        WORD unit = 0;
        if (!cursor.read(unit)) return false;
        if (unit == 0) return true;
        if (unit < 0x80) {
            out += static_cast<char>(unit);
        } else if (unit < 0x800) {
            out += static_cast<char>(0xC0 | (unit >> 6));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            // Surrogates stay as they are; the templates here carry none.
            out += static_cast<char>(0xE0 | (unit >> 12));
            out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    return false;
}

// A field that is empty (0), a number (0xFFFF then the number) or a text.
bool ReadTextOrNumber(ByteCursor& cursor, WORD& number, std::string& text) {
    number = 0;
    text.clear();
    const std::uint8_t* first = cursor.peek(2);
    if (!first) return false;
    WORD marker = static_cast<WORD>(first[0] | first[1] << 8);
    if (marker == 0xFFFF) {
        cursor.skip(2);
        return cursor.read(number);
    }
    return ReadText(cursor, text);
}

bool AlignToDword(ByteCursor& cursor) {
    const std::size_t misalignment = cursor.offset() % 4;
    return misalignment == 0 || cursor.skip(4 - misalignment);
}

bool ReadItem(ByteCursor& cursor, DialogItemTemplate& item) {
    if (!AlignToDword(cursor)) return false;
    if (!cursor.read(item.style) || !cursor.read(item.exStyle) || !cursor.read(item.x) ||
        !cursor.read(item.y) || !cursor.read(item.cx) || !cursor.read(item.cy) ||
        !cursor.read(item.id)) {
        return false;
    }
    WORD textNumber = 0;
    if (!ReadTextOrNumber(cursor, item.classAtom, item.className)) return false;
    if (!ReadTextOrNumber(cursor, textNumber, item.text)) return false;
    WORD extraBytes = 0;
    return cursor.read(extraBytes) && cursor.skip(extraBytes);
}

}  // namespace

std::optional<DialogTemplate> ParseDialogTemplate(const void* data, std::size_t size) {
    ByteCursor cursor(data, size);
    DialogTemplate dialog;
    WORD count = 0;
    if (!cursor.read(dialog.style) || !cursor.read(dialog.exStyle) || !cursor.read(count) ||
        !cursor.read(dialog.x) || !cursor.read(dialog.y) || !cursor.read(dialog.cx) ||
        !cursor.read(dialog.cy)) {
        return std::nullopt;
    }
    WORD number = 0;
    std::string ignored;
    if (!ReadTextOrNumber(cursor, number, ignored)) return std::nullopt;  // menu
    if (!ReadTextOrNumber(cursor, number, ignored)) return std::nullopt;  // window class
    if (!ReadText(cursor, dialog.caption)) return std::nullopt;
    if (dialog.style & 0x40 /* DS_SETFONT */) {
        if (!cursor.read(dialog.fontPoints) || !ReadText(cursor, dialog.fontName))
            return std::nullopt;
    }
    // Each entry takes at least 24 bytes, so a count the block cannot hold is refused early.
    if (std::size_t{count} * 24 > cursor.remaining()) return std::nullopt;
    dialog.items.resize(count);
    for (DialogItemTemplate& item : dialog.items) {
        if (!ReadItem(cursor, item)) return std::nullopt;
    }
    return dialog;
}
