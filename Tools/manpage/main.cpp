// make_manpage: writes a program's manual page from its --help text and sections of the README.
//   make_manpage --name havrenna --version 1.0.0 --summary "..." --help help.txt
//                --readme README.md [--section "EXIT STATUS=Exit status"]... [--see-also NAME]...
//                --output havrenna.1
// A README heading that is missing fails the build, so the page never silently loses a part.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "Tools/manpage/ManPage.h"

namespace {

bool ReadText(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return static_cast<bool>(in) || in.eof();
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "make_manpage: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    ManPageSource source;
    std::string helpPath, readmePath, output;
    std::vector<std::string> sections;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i], value = argv[i + 1];
        if (key == "--name") source.name = value;
        else if (key == "--version") source.version = value;
        else if (key == "--summary") source.summary = value;
        else if (key == "--help") helpPath = value;
        else if (key == "--readme") readmePath = value;
        else if (key == "--section") sections.push_back(value);
        else if (key == "--see-also") source.seeAlso.push_back(value);
        else if (key == "--output") output = value;
        else return Fail("unknown switch " + key);
    }
    if (argc % 2 == 0 || source.name.empty() || helpPath.empty() || readmePath.empty() || output.empty()) {
        return Fail("wants --name, --help, --readme and --output, each with a value");
    }
    std::string readme;
    if (!ReadText(helpPath, source.help) || source.help.empty()) return Fail("cannot read the help text " + helpPath);
    if (!ReadText(readmePath, readme)) return Fail("cannot read " + readmePath);
    for (const std::string& section : sections) {
        const auto equals = section.find('=');
        if (equals == std::string::npos) return Fail("--section wants PAGE HEADING=README heading");
        const auto text = MarkdownSection(readme, section.substr(equals + 1));
        if (!text) return Fail(readmePath + " has no heading \"" + section.substr(equals + 1) + "\"");
        source.sections.emplace_back(section.substr(0, equals), *text);
    }
    std::ofstream out(output, std::ios::binary);
    out << RenderManPage(source);
    out.close();
    if (!out) return Fail("cannot write " + output);
    return 0;
}
