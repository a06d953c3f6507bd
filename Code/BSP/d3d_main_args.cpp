// The command line: five file switches that replace embedded data, and the debug switch.

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "Code/BSP/d3d_main.h"
#include "Code/Core/kvUtility.h"

namespace {

constexpr const char* kSeparators = " \n\t";

bool IsSeparator(char c) {
    for (const char* s = kSeparators; *s; ++s) {
        if (c == *s) return true;
    }
    return false;
}

// Cuts the next token out of the text in place, as strtok does: skips leading separators,
// ends the token with a terminator and returns it; null when only separators remain.
char* NextToken(char*& cursor) {
    while (*cursor && IsSeparator(*cursor)) ++cursor;
    if (!*cursor) return nullptr;
    char* token = cursor;
    while (*cursor && !IsSeparator(*cursor)) ++cursor;
    if (*cursor) *cursor++ = '\0';
    return token;
}

}  // namespace

HRESULT GetArgs(LPSTR commandLine, ShowFiles* files) {
    char empty[] = "";
    char* cursor = commandLine ? commandLine : empty;
    std::vector<char*> tokens;
    while (char* token = NextToken(cursor)) tokens.push_back(token);
    return GetArgTokens(static_cast<int>(tokens.size()), tokens.data(), files);
}

HRESULT GetArgTokens(int count, char** tokens, ShowFiles* files) {
    kvTrace("Entry:", __FILE__, "GetArgs", __LINE__);
    for (int i = 0; i < count; ++i) {
        char* token = tokens[i];
        if (!token || token[0] != '-') return E_FAIL;
        // The value is glued to its switch: "-bmuseum.bsp". A later switch replaces an earlier one.
        char* value = token + 2;
        switch (token[1]) {
            case 'b':
                files->level = value;
                break;
            case 'm':
                files->music = value;
                break;
            case 't':
                files->beats = value;
                break;
            case 'c':
                files->cameraPath = value;
                break;
            case 'y':
                files->butterflyPath = value;
                break;
            case 'd':
                g_debug_mode = 1;
                break;
            default:
                return E_FAIL;  // an unknown letter, or a lone "-"
        }
    }

    kvLogText("Arguments as follows:", "", "", "", "");
    kvLogText("BSP File:", files->level, "", "", "");
    kvLogText("MP3 File:", files->music, "", "", "");
    kvLogText("Techno File:", files->beats, "", "", "");
    kvLogText("Camera File:", files->cameraPath, "", "", "");
    kvLogText("Butterfyl File:", files->butterflyPath, "", "", "");
    kvTrace("Exit:", __FILE__, "GetArgs", __LINE__);
    return S_OK;
}

void BuildUsageText(const char* exePath, char* text, std::size_t size) {
    // The program by its name alone, as --help names it: the module's path may be a Windows
    // one (drive and backslashes) and its file name end in ".exe".
    std::string name = exePath ? exePath : "";
    const std::size_t folder = name.find_last_of("/\\");
    if (folder != std::string::npos) name.erase(0, folder + 1);
    if (name.size() > 4) {
        std::string suffix = name.substr(name.size() - 4);
        for (char& c : suffix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (suffix == ".exe") name.erase(name.size() - 4);
    }
    std::snprintf(text, size,
                  "Usage: %s [-b<WorldMapName>] [-m<Mp3File>] [-t<TechnoFile>] [-c<CameraFile>] "
                  "[-y<ButterflyFile>] [-d<for debug>]",
                  name.c_str());
}
