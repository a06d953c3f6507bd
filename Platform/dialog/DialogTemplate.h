#pragma once
// Dialog templates in the platform's binary layout: a header (style, extended style, item
// count, position and size in dialog units, menu, class, caption, and the font when
// DS_SETFONT is set) followed by one DWORD-aligned entry per control (style, extended
// style, position, size, id, class, text, creation data). Texts are UTF-16; classes and
// texts may be numbers instead (0xFFFF then the number).

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "Platform/system/Win32Types.h"

// Predefined control classes, given in templates by these numbers.
constexpr WORD kButtonClass = 0x0080;
constexpr WORD kEditClass = 0x0081;
constexpr WORD kStaticClass = 0x0082;
constexpr WORD kComboBoxClass = 0x0085;

struct DialogItemTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    WORD id = 0;
    WORD classAtom = 0;     // a predefined class, or 0 when named
    std::string className;  // when not predefined
    std::string text;
};

struct DialogTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::string caption;
    WORD fontPoints = 0;
    std::string fontName;
    std::vector<DialogItemTemplate> items;
};

// Nothing when the block is damaged (short, a text without its end, an item outside it).
std::optional<DialogTemplate> ParseDialogTemplate(const void* data, std::size_t size);
