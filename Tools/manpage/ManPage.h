#pragma once
// A manual page in the man(7) macros, made of a program's --help text and sections of the
// README, so that the page says what the program and its README say.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct ManPageSource {
    std::string name;     // the installed program's name, "havrenna"
    std::string version;  // the project's version
    std::string summary;  // what it is, in a few words, for the NAME line
    // What `name --help` prints: "Usage: ..." lines, a paragraph on what it does, then one
    // indented line per switch ("  -d          debug: ...") and closing paragraphs.
    std::string help;
    // Further sections in order: the page's heading and the README text that fills it.
    std::vector<std::pair<std::string, std::string>> sections;
    std::vector<std::string> seeAlso;  // other pages of section 1
};

std::string RenderManPage(const ManPageSource& source);

// The text under the Markdown heading `title` (any level), up to the next heading of the same
// or a higher level; nothing when there is no such heading.
std::optional<std::string> MarkdownSection(std::string_view markdown, std::string_view title);

// Markdown paragraphs, tables, lists, code blocks and subheadings as man(7) requests.
std::string MarkdownToRoff(std::string_view markdown);
