#pragma once
// Which DirectX version the machine has: first from the diagnostic provider, then from the
// file versions of the system's DirectX files.
//
// The version number is major * 65536 + minor * 256 + letter (a = 1, b = 2, ..., 0 for
// none); the text is "9.0" or "9.0c". On this system the diagnostic provider is the
// graphics layer itself, which stands in for DirectX 9.0c; the system files do not exist.
// Each operation also comes in a form that takes its sources, so every answer can be
// checked.

#include <windows.h>

#include <cstdint>
#include <string>

// One property value of the diagnostic provider, typed the way the provider hands it out.
struct DxDiagValue {
    enum class Type { Empty, UnsignedInt, SignedInt, Text };
    Type type = Type::Empty;
    DWORD number = 0;
    std::string text;
};

// The system-information container of the diagnostic provider.
class DxDiagProvider {
public:
    virtual ~DxDiagProvider() = default;
    // Connects to the provider and its "DxDiag_SystemInfo" container; false when none answers.
    virtual bool Open() = 0;
    // A property of the container; Empty when it has no such property.
    virtual DxDiagValue Property(const char* name) = 0;
};

// Version information of the system's files.
class FileVersionSource {
public:
    virtual ~FileVersionSource() = default;
    // The system directory; false when there is none.
    virtual bool SystemDirectory(std::string& directory) = 0;
    // The file's four-part version (a.b.c.d as one 64-bit number, a in the top 16 bits);
    // false when the file is missing or carries no version information.
    virtual bool FileVersion(const std::string& path, std::uint64_t& version) = 0;
};

// The sources this system really has: the graphics layer as provider, no system files.
DxDiagProvider& SystemDxDiagProvider();
FileVersionSource& SystemFileVersions();

// Number and text (either may be null; the text at most `textLength` bytes with its
// terminator). S_OK, or E_FAIL when neither method gives an answer.
HRESULT GetDXVersion(DWORD* version, char* text, int textLength);
HRESULT GetDXVersion(DxDiagProvider& provider, FileVersionSource& files, DWORD* version, char* text,
                     int textLength);

// The letter is ' ' when there is none. S_OK or E_FAIL.
HRESULT GetDirectXVersionViaDxDiag(DWORD* major, DWORD* minor, char* letter);
HRESULT GetDirectXVersionViaDxDiag(DxDiagProvider& provider, DWORD* major, DWORD* minor,
                                   char* letter);

// Always S_OK; 0.0 with no letter when nothing matches.
HRESULT GetDirectXVerionViaFileVersions(DWORD* major, DWORD* minor, char* letter);
HRESULT GetDirectXVerionViaFileVersions(FileVersionSource& files, DWORD* major, DWORD* minor,
                                        char* letter);

// S_OK, E_INVALIDARG for a null path or output, E_FAIL when the file has no version.
HRESULT GetFileVersion(const char* path, std::uint64_t* version);
HRESULT GetFileVersion(FileVersionSource& files, const char* path, std::uint64_t* version);

// a.b.c.d as one comparable 64-bit number.
constexpr std::uint64_t MakeInt64(WORD a, WORD b, WORD c, WORD d) {
    return std::uint64_t{a} << 48 | std::uint64_t{b} << 32 | std::uint64_t{c} << 16 |
           std::uint64_t{d};
}
