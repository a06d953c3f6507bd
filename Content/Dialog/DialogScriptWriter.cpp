#include "Content/Dialog/DialogScriptWriter.h"

#include <cstdio>
#include <string>

namespace {

// A resource script's string: quotes doubled, backslashes escaped, nothing else touched.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') out += "\"\"";
        else if (c == '\\') out += "\\\\";
        else out += c;
    }
    return out + "\"";
}

std::string Hex(DWORD value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(value));
    return text;
}

// A predefined class goes in as its number, which the resource compiler stores as the same
// atom the binary template holds; a class by name would be stored as its (upper-cased) text.
std::string ClassName(const DialogItemTemplate& item) {
    if (item.classAtom != 0) return Hex(item.classAtom);
    return Quoted(item.className);
}

}  // namespace

std::string WriteDialogScript(const DialogTemplate& dialog, int id) {
    std::string out = std::to_string(id) + " DIALOG " + std::to_string(dialog.x) + ", " +
                      std::to_string(dialog.y) + ", " + std::to_string(dialog.cx) + ", " +
                      std::to_string(dialog.cy) + "\n";
    // The font statement sets DS_SETFONT itself; the style is written whole either way.
    out += "STYLE " + Hex(dialog.style) + "\n";
    if (dialog.exStyle) out += "EXSTYLE " + Hex(dialog.exStyle) + "\n";
    out += "CAPTION " + Quoted(dialog.caption) + "\n";
    if (!dialog.fontName.empty())
        out += "FONT " + std::to_string(dialog.fontPoints) + ", " + Quoted(dialog.fontName) + "\n";
    out += "BEGIN\n";
    for (const DialogItemTemplate& item : dialog.items) {
        // CONTROL adds WS_CHILD | WS_VISIBLE unless told NOT to; the template's style has them.
        out += "  CONTROL " + Quoted(item.text) + ", " + std::to_string(item.id) + ", " +
               ClassName(item) + ", " + Hex(item.style) + ", " + std::to_string(item.x) + ", " +
               std::to_string(item.y) + ", " + std::to_string(item.cx) + ", " +
               std::to_string(item.cy);
        if (item.exStyle) out += ", " + Hex(item.exStyle);
        out += "\n";
    }
    out += "END\n";
    return out;
}
