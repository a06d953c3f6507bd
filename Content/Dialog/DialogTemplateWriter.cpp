/*
 * Serializes a DialogTemplate into the platform's binary dialog layout by appending little-endian
 * fields to one byte vector. The order is fixed by the reader: the header, then the menu and class
 * slots, the caption and an optional font, then each control after padding to a four-byte
 * boundary. The header before the slots is 18 bytes: two DWORDs, the control count and four
 * coordinates.
 */
#include "Content/Dialog/DialogTemplateWriter.h"

#include <string>

namespace {

class Writer {
public:
    std::vector<std::uint8_t> bytes;

    void U16(unsigned value) {
        bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
    }
    void U32(std::uint32_t value) {
        U16(value & 0xFFFF);
        U16(value >> 16);
    }
    void S16(short value) { U16(static_cast<std::uint16_t>(value)); }
    // Texts here are plain ASCII; each character becomes one UTF-16 unit.
    void Text(const std::string& text) {
        for (unsigned char c : text) U16(c);
        U16(0);
    }
    // This is the form an id takes in place of a string: the 0xFFFF marker, then the value. The
    // control's class field takes it this way.
    void Number(std::uint16_t value) {
        U16(0xFFFF);
        U16(value);
    }
    // Padding counts from the start of the vector, so controls land on four-byte boundaries only
    // when the template itself is placed on one.
    void AlignToDword() {
        while (bytes.size() % 4) bytes.push_back(0);
    }
};

}  // namespace

std::vector<std::uint8_t> WriteDialogTemplate(const DialogTemplate& dialog) {
    Writer w;
    w.U32(dialog.style);
    w.U32(dialog.exStyle);
    w.U16(static_cast<unsigned>(dialog.items.size()));
    w.S16(dialog.x);
    w.S16(dialog.y);
    w.S16(dialog.cx);
    w.S16(dialog.cy);
    w.U16(0);  // no menu
    w.U16(0);  // the standard dialog class
    w.Text(dialog.caption);
    // Only with DS_SETFONT does the layout carry a point size and face name. Without it the font
    // fields are left out even if they are set, and the reader must not look for them.
    if (dialog.style & 0x40 /* DS_SETFONT */) {
        w.U16(dialog.fontPoints);
        w.Text(dialog.fontName);
    }
    for (const DialogItemTemplate& item : dialog.items) {
        w.AlignToDword();
        w.U32(item.style);
        w.U32(item.exStyle);
        w.S16(item.x);
        w.S16(item.y);
        w.S16(item.cx);
        w.S16(item.cy);
        // Each control ends with its class, its text and an empty creation-data count. Texts have
        // variable length, which is why each control realigns first.
        w.U16(item.id);
        if (item.classAtom)
            w.Number(item.classAtom);
        else
            w.Text(item.className);
        w.Text(item.text);
        w.U16(0);  // no creation data
    }
    return w.bytes;
}
