/*
 * Finds which DirectX version is present through two replaceable sources: a diagnostic provider
 * asked for three typed properties, and a file-version source checked against an ordered table of
 * system files. GetDXVersion tries the provider first and falls back to the table, then packs
 * major, minor and letter into one number and a text. Here the provider creates a Direct3D object
 * and reports 9.0c, while the file source has no system directory. Each form without sources
 * forwards to the system sources, which are function-local statics shared by every call.
 */
#include "Code/Core/getdxver.h"

#include <d3d9.h>

#include <cctype>
#include <cstdio>

#include "Code/Core/kvUtility.h"

namespace {

// The graphics layer answers for the diagnostic provider: when a Direct3D object can be
// made, the machine has what the layer stands in for, DirectX 9.0c.
class StandInProvider final : public DxDiagProvider {
public:
    // Succeeds when a Direct3D object can be created; the object is released at once because only
    // its creation is the test.
    bool Open() override {
        IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
        if (!d3d) return false;
        d3d->Release();
        return true;
    }
    // A null name is read as empty; any name not listed gets the default Empty value, which makes
    // the caller refuse the answer.
    DxDiagValue Property(const char* name) override {
        const std::string property = name ? name : "";
        if (property == "dwDirectXVersionMajor") return {DxDiagValue::Type::UnsignedInt, 9, {}};
        if (property == "dwDirectXVersionMinor") return {DxDiagValue::Type::UnsignedInt, 0, {}};
        if (property == "szDirectXVersionLetter") return {DxDiagValue::Type::Text, 0, "c"};
        return {};
    }
};

// This system keeps no DirectX files, so the file-version method finds nothing.
class NoSystemFiles final : public FileVersionSource {
public:
    bool SystemDirectory(std::string&) override { return false; }
    bool FileVersion(const std::string&, std::uint64_t&) override { return false; }
};

// One row of the file-version table: the file, the least version, and the answer. Rows
// that name a second threshold apply the first to files whose first part is 4 and the
// second to those whose first part is 5.
struct FileRule {
    const char* file;
    std::uint64_t atLeast;
    std::uint64_t atLeastIfFive;  // 0: one threshold for every file
    DWORD major;
    DWORD minor;
    char letter;
};

// Rows are checked in order and a later match overrides an earlier one, so rows must stay ordered
// from older to newer; the last row's threshold of 0 lets any readable version match.
constexpr FileRule kFileRules[] = {
    {"\\ddraw.dll", MakeInt64(4, 2, 0, 95), 0, 1, 0, ' '},
    {"\\ddraw.dll", MakeInt64(4, 3, 0, 1096), 0, 2, 0, ' '},
    {"\\ddraw.dll", MakeInt64(4, 4, 0, 68), 0, 3, 0, ' '},
    {"\\d3drg8x.dll", MakeInt64(4, 4, 0, 70), 0, 3, 0, 'a'},
    {"\\ddraw.dll", MakeInt64(4, 5, 0, 155), 0, 5, 0, ' '},
    {"\\ddraw.dll", MakeInt64(4, 6, 0, 318), 0, 6, 0, ' '},
    {"\\ddraw.dll", MakeInt64(4, 6, 0, 436), 0, 6, 1, ' '},
    {"\\dplayx.dll", MakeInt64(4, 6, 3, 518), 0, 6, 1, 'a'},
    {"\\ddraw.dll", MakeInt64(4, 7, 0, 700), 0, 7, 0, ' '},
    {"\\dinput.dll", MakeInt64(4, 7, 0, 716), 0, 7, 0, 'a'},
    {"\\ddraw.dll", MakeInt64(4, 8, 0, 400), MakeInt64(5, 1, 2258, 400), 8, 0, ' '},
    {"\\d3d8.dll", MakeInt64(4, 8, 1, 881), MakeInt64(5, 1, 2600, 881), 8, 1, ' '},
    {"\\d3d8.dll", MakeInt64(4, 8, 1, 901), MakeInt64(5, 1, 2600, 901), 8, 1, 'a'},
    {"\\mpg2splt.ax", MakeInt64(6, 3, 1, 885), 0, 8, 1, 'b'},
    {"\\dpnet.dll", MakeInt64(4, 9, 0, 134), MakeInt64(5, 2, 3677, 134), 8, 2, ' '},
    {"\\d3d9.dll", 0, 0, 9, 0, ' '},
};

// Example: version 5.1.2600.881 against the first d3d8 row has first part 5, so it is compared
// with the second threshold and matches; a first part of 6 on a row with two thresholds never
// matches.
bool RuleMatches(const FileRule& rule, std::uint64_t version) {
    if (rule.atLeastIfFive == 0) return version >= rule.atLeast;
    const std::uint64_t firstPart = version >> 48;
    if (firstPart == 4) return version >= rule.atLeast;
    if (firstPart == 5) return version >= rule.atLeastIfFive;
    return false;
}

// The letter's place in the alphabet; anything but a letter counts as none.
DWORD LetterValue(char letter) {
    // Upper-case letters give 0 here, which is why GetDXVersion lowers the letter first.
    return letter >= 'a' && letter <= 'z' ? static_cast<DWORD>(letter - 'a' + 1) : 0;
}

void WriteVersionText(char* text, int textLength, DWORD major, DWORD minor, char letter) {
    if (!text || textLength <= 0) return;
    // A space or other non-letter prints no letter, giving "9.0" rather than "9.0 "; text too long
    // for the buffer is cut off.
    if (LetterValue(letter) == 0)
        std::snprintf(text, static_cast<std::size_t>(textLength), "%d.%d", int(major), int(minor));
    else
        std::snprintf(text, static_cast<std::size_t>(textLength), "%d.%d%c", int(major), int(minor),
                      letter);
    text[textLength - 1] = '\0';
}

}  // namespace

DxDiagProvider& SystemDxDiagProvider() {
    static StandInProvider provider;
    return provider;
}

FileVersionSource& SystemFileVersions() {
    static NoSystemFiles files;
    return files;
}

HRESULT GetDXVersion(DxDiagProvider& provider, FileVersionSource& files, DWORD* version, char* text,
                     int textLength) {
    kvTrace("Entry:", __FILE__, "GetDXVersion", __LINE__);
    // Outputs are cleared before any work, so a failure leaves a version of 0 and an empty text.
    if (version) *version = 0;
    if (text && textLength > 0) text[0] = '\0';

    DWORD major = 0, minor = 0;
    char letter = ' ';
    bool found = SUCCEEDED(GetDirectXVersionViaDxDiag(provider, &major, &minor, &letter));
    // The file-version method always returns S_OK, so once it runs, its answer counts even when it
    // is 0.0.
    if (!found) found = SUCCEEDED(GetDirectXVerionViaFileVersions(files, &major, &minor, &letter));
    if (!found) return E_FAIL;

    letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    // Example: 9, 0 and 'c' give (9 << 16) + (0 << 8) + 3 = 589827, and the text "9.0c".
    if (version) *version = (major << 16) + (minor << 8) + LetterValue(letter);
    WriteVersionText(text, textLength, major, minor, letter);
    kvTrace("Exit:", __FILE__, "GetDXVersion", __LINE__);
    return S_OK;
}

HRESULT GetDXVersion(DWORD* version, char* text, int textLength) {
    return GetDXVersion(SystemDxDiagProvider(), SystemFileVersions(), version, text, textLength);
}

HRESULT GetDirectXVersionViaDxDiag(DxDiagProvider& provider, DWORD* major, DWORD* minor,
                                   char* letter) {
    // Nothing is written to the outputs when the provider fails to open or any property has the
    // wrong type.
    if (!provider.Open()) return E_FAIL;
    const DxDiagValue majorValue = provider.Property("dwDirectXVersionMajor");
    const DxDiagValue minorValue = provider.Property("dwDirectXVersionMinor");
    const DxDiagValue letterValue = provider.Property("szDirectXVersionLetter");
    // Each property counts only in the type the provider defines for it.
    if (majorValue.type != DxDiagValue::Type::UnsignedInt ||
        minorValue.type != DxDiagValue::Type::UnsignedInt ||
        letterValue.type != DxDiagValue::Type::Text) {
        return E_FAIL;
    }
    if (major) *major = majorValue.number;
    if (minor) *minor = minorValue.number;
    // Only the first character of the letter text is used; an empty text means no letter.
    if (letter) *letter = letterValue.text.empty() ? ' ' : letterValue.text[0];
    return S_OK;
}

HRESULT GetDirectXVersionViaDxDiag(DWORD* major, DWORD* minor, char* letter) {
    return GetDirectXVersionViaDxDiag(SystemDxDiagProvider(), major, minor, letter);
}

HRESULT GetDirectXVerionViaFileVersions(FileVersionSource& files, DWORD* major, DWORD* minor,
                                        char* letter) {
    DWORD foundMajor = 0, foundMinor = 0;
    char foundLetter = ' ';
    std::string directory;
    if (files.SystemDirectory(directory)) {
        // Later rows name later versions; the last one that matches is the answer.
        for (const FileRule& rule : kFileRules) {
            const std::string path = directory + rule.file;
            std::uint64_t version = 0;
            // Files that are missing or carry no version are skipped rather than ending the
            // search.
            if (FAILED(GetFileVersion(files, path.c_str(), &version)) ||
                !RuleMatches(rule, version))
                continue;
            foundMajor = rule.major;
            foundMinor = rule.minor;
            foundLetter = rule.letter;
        }
    }
    if (major) *major = foundMajor;
    if (minor) *minor = foundMinor;
    if (letter) *letter = foundLetter;
    return S_OK;
}

HRESULT GetDirectXVerionViaFileVersions(DWORD* major, DWORD* minor, char* letter) {
    return GetDirectXVerionViaFileVersions(SystemFileVersions(), major, minor, letter);
}

HRESULT GetFileVersion(FileVersionSource& files, const char* path, std::uint64_t* version) {
    // The output is written only on success, so a failed lookup leaves *version as it was.
    if (!path || !version) return E_INVALIDARG;
    std::uint64_t found = 0;
    if (!files.FileVersion(path, found)) return E_FAIL;
    *version = found;
    return S_OK;
}

HRESULT GetFileVersion(const char* path, std::uint64_t* version) {
    return GetFileVersion(SystemFileVersions(), path, version);
}
