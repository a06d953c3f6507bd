/*
 * Turns a program's --help text and Markdown sections into a roff man page. RenderManPage splits
 * the help into usage lines, description, switch lines and notes, and writes each as its man
 * section. Each extra Markdown section then goes through MarkdownToRoff, and the see-also pages
 * follow. Escape turns backslashes, minus signs and a few Unicode characters into roff escapes.
 * TextLine keeps a line that starts with a dot or apostrophe from being read as a request.
 * MarkdownSection pulls one heading's body out of a Markdown document.
 */
#include "Tools/manpage/ManPage.h"

#include <cctype>

namespace {

// Splits at '\n' without keeping it. A trailing newline adds no empty line and an empty text gives
// no lines; e.g. "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

bool IsBlank(std::string_view line) { return Trim(line).empty(); }

// Text as roff prints it: backslashes and minus signs escaped, a few typographic characters by
// their roff names, and a line never taken for a request.
std::string Escape(std::string_view text) {
    // These are matched as UTF-8 byte sequences, before the single-character rules, at every
    // position.
    static const std::pair<std::string_view, std::string_view> kNamed[] = {
        {"\u2014", "\\(em"}, {"\u2013", "\\(en"}, {"\u00d7", "\\(mu"}, {"\u00b1", "\\(+-"}, {"\u2026", "..."}};
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool named = false;
        for (const auto& [from, to] : kNamed) {
            if (text.substr(i, from.size()) == from) {
                out += to;
                // This skips the rest of the matched bytes; the loop's ++i then moves past the
                // last one.
                i += from.size() - 1;
                named = true;
                break;
            }
        }
        if (named) continue;
        if (text[i] == '\\') {
            // In roff \e prints a backslash, and \- prints a minus sign rather than a hyphen.
            out += "\\e";
        } else if (text[i] == '-') {
            out += "\\-";
        } else {
            out += text[i];
        }
    }
    return out;
}

// A line of output text: escaped, and protected when it begins like a request.
std::string TextLine(std::string_view escaped) {
    // \& is a zero-width character, so the line is printed instead of being read as a request.
    if (!escaped.empty() && (escaped.front() == '.' || escaped.front() == '\'')) return "\\&" + std::string(escaped);
    return std::string(escaped);
}

// Markdown's `code` in bold; everything else escaped.
std::string Inline(std::string_view text) {
    std::string out;
    bool code = false;
    std::size_t start = 0;
    // i runs one past the end so the text after the last backtick is flushed; e.g. "use `-d` now"
    // gives "use ", \fB, "\-d", \fR and " now".
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '`') continue;
        out += Escape(text.substr(start, i - start));
        if (i < text.size()) out += code ? "\\fR" : "\\fB";
        code = !code;
        start = i + 1;
    }
    return TextLine(out);
}

std::vector<std::string_view> TableCells(std::string_view row) {
    row = Trim(row);
    // The outer bars are dropped, so "| a | b |" gives the cells "a" and "b".
    if (StartsWith(row, "|")) row.remove_prefix(1);
    if (!row.empty() && row.back() == '|') row.remove_suffix(1);
    std::vector<std::string_view> cells;
    while (true) {
        const auto bar = row.find('|');
        cells.push_back(Trim(row.substr(0, bar)));
        if (bar == std::string_view::npos) return cells;
        row.remove_prefix(bar + 1);
    }
}

bool IsTableRule(std::string_view row) {
    for (const char c : row) {
        // A row made only of bars, dashes, colons and spaces is the rule under a table's header.
        if (c != '|' && c != '-' && c != ':' && c != ' ') return false;
    }
    return true;
}

int HeadingLevel(std::string_view line) {
    int level = 0;
    while (level < static_cast<int>(line.size()) && line[level] == '#') ++level;
    // Only '#' characters followed by a space count: "## Usage" gives 2, while "#tag" and a line
    // of only '#' give 0.
    return level > 0 && level < static_cast<int>(line.size()) && line[level] == ' ' ? level : 0;
}

// A table row as a tagged paragraph: the first cell is the tag, the others its text.
std::string TableRow(std::string_view row) {
    const auto cells = TableCells(row);
    std::string tag = Inline(cells.empty() ? std::string_view() : cells[0]);
    // A tag with no backticks is made bold as a whole; one with backticks already has its bold
    // spans from Inline.
    if (cells.empty() || cells[0].find('`') == std::string_view::npos) tag = "\\fB" + tag + "\\fR";
    std::string text;
    // The cells after the first are joined with single spaces and formatted as one text.
    for (std::size_t i = 1; i < cells.size(); ++i) text += (i > 1 ? " " : "") + std::string(cells[i]);
    return ".TP\n" + tag + "\n" + Inline(text) + "\n";
}

struct HelpParts {
    std::vector<std::string_view> synopsis, description, options, notes;
};

// Splits --help output into its usage lines, its description, its switch lines and the
// paragraphs after them.
HelpParts SplitHelp(std::string_view help) {
    HelpParts parts;
    const auto lines = Lines(help);
    constexpr std::string_view kUsage = "Usage: ";
    std::size_t i = 0;
    // This reads the first block, up to the first blank line. A first line starting with "Usage: "
    // and the indented lines right after it form the synopsis; every other line is description.
    for (; i < lines.size() && !IsBlank(lines[i]); ++i) {
        const std::string_view line = lines[i];
        if (i == 0 && StartsWith(line, kUsage)) {
            parts.synopsis.push_back(line.substr(kUsage.size()));
        } else if (!parts.synopsis.empty() && parts.description.empty() && StartsWith(line, " ")) {
            // A continuation line loses its first seven characters, the length of "Usage: "; e.g.
            // "       capture --at 5" gives "capture --at 5". A line no longer than that is
            // trimmed instead.
            parts.synopsis.push_back(line.size() > kUsage.size() ? line.substr(kUsage.size()) : Trim(line));
        } else {
            parts.description.push_back(line);
        }
    }
    // After that, indented lines are switch lines and all others, blank ones included, are notes;
    // Paragraphs turns the blank ones into paragraph breaks.
    for (; i < lines.size(); ++i) {
        if (StartsWith(lines[i], " ")) {
            parts.options.push_back(lines[i]);
        } else {
            parts.notes.push_back(lines[i]);
        }
    }
    return parts;
}

std::string Synopsis(const std::vector<std::string_view>& lines, const std::string& name) {
    std::string out = ".SH SYNOPSIS\n.nf\n";
    for (const std::string_view line : lines) {
        // When a usage line starts with the program's name, the name is bold and the rest roman.
        if (StartsWith(line, name + " ")) {
            out += "\\fB" + Escape(name) + "\\fR" + TextLine(Escape(line.substr(name.size()))) + "\n";
        } else {
            out += TextLine(Escape(line)) + "\n";
        }
    }
    // .nf and .fi keep the usage lines as they stand, unfilled.
    return out + ".fi\n";
}

std::string Paragraphs(const std::vector<std::string_view>& lines) {
    std::string out;
    bool open = false;
    for (const std::string_view line : lines) {
        if (IsBlank(line)) {
            open = false;
            continue;
        }
        if (!open) out += ".PP\n";
        open = true;
        out += TextLine(Escape(Trim(line))) + "\n";
    }
    return out;
}

// "  -x, --long  what it does" lines, with indented continuation lines, as tagged paragraphs.
std::string Options(const std::vector<std::string_view>& lines) {
    std::string out;
    for (const std::string_view line : lines) {
        const std::string_view trimmed = Trim(line);
        if (trimmed.empty()) continue;
        // A line that does not start with '-' continues the previous switch's text.
        if (!StartsWith(trimmed, "-")) {
            out += TextLine(Escape(trimmed)) + "\n";
            continue;
        }
        // The tag ends at the first double space; e.g. "-d, --debug  write the log" gives the tag
        // "-d, --debug" and the text "write the log". A line without a double space is all tag.
        const auto gap = trimmed.find("  ");
        const std::string_view tag = trimmed.substr(0, gap);
        const std::string_view text = gap == std::string_view::npos ? std::string_view() : Trim(trimmed.substr(gap));
        out += ".TP\n\\fB" + Escape(tag) + "\\fR\n" + TextLine(Escape(text)) + "\n";
    }
    return out;
}

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

// Takes the lines under the first heading whose text equals title, up to the next heading of the
// same or a higher level; deeper headings stay in the body. The result is nullopt when no heading
// matches, and an empty string when that heading has no body.
std::optional<std::string> MarkdownSection(std::string_view markdown, std::string_view title) {
    const auto lines = Lines(markdown);
    std::string body;
    int level = 0;
    for (const std::string_view line : lines) {
        const int heading = HeadingLevel(line);
        if (level == 0) {
            if (heading > 0 && Trim(line.substr(heading)) == title) level = heading;
            continue;
        }
        if (heading > 0 && heading <= level) break;
        body += std::string(line) + "\n";
    }
    if (level == 0) return std::nullopt;
    return body;
}

std::string MarkdownToRoff(std::string_view markdown) {
    // The block state decides what each line opens; only a code block needs an explicit close, at
    // a blank line, a heading or the end.
    enum class Block { None, Paragraph, Table, List, Code } block = Block::None;
    std::string out;
    bool tableHeaderSeen = false;
    for (const std::string_view line : Lines(markdown)) {
        if (IsBlank(line)) {
            if (block == Block::Code) out += ".fi\n.RE\n";
            block = Block::None;
            continue;
        }
        if (const int heading = HeadingLevel(line)) {
            if (block == Block::Code) out += ".fi\n.RE\n";
            out += ".SS " + Escape(Trim(line.substr(heading))) + "\n";
            block = Block::None;
            continue;
        }
        // Four spaces start a code block only when no block is open, so an indented line under a
        // list item or paragraph stays text. Once a code block is open, every line up to a blank
        // one is code.
        if (block == Block::Code || (block == Block::None && StartsWith(line, "    "))) {
            if (block != Block::Code) out += ".PP\n.RS 4\n.nf\n";
            block = Block::Code;
            // The four-space indent is cut off; min guards code lines shorter than four
            // characters.
            out += TextLine(Escape(line.substr(std::min<std::size_t>(4, line.size())))) + "\n";
            continue;
        }
        const std::string_view trimmed = Trim(line);
        if (StartsWith(trimmed, "|")) {
            // The flag resets for each new table, so each table's first row is skipped as its
            // header.
            if (block != Block::Table) tableHeaderSeen = false;
            block = Block::Table;
            if (IsTableRule(trimmed)) continue;
            if (!tableHeaderSeen) {
                tableHeaderSeen = true;  // the header row names the columns; the page does not
                continue;
            }
            out += TableRow(trimmed);
            continue;
        }
        if (StartsWith(trimmed, "- ")) {
            out += ".IP \\(bu 2\n" + Inline(trimmed.substr(2)) + "\n";
            block = Block::List;
            continue;
        }
        // A line after a paragraph or list line joins it; after a blank, a heading or a table a
        // new paragraph starts.
        if (block == Block::None || block == Block::Table) out += ".PP\n";
        if (block == Block::None || block == Block::Table) block = Block::Paragraph;
        out += Inline(trimmed) + "\n";
    }
    // A code block that runs to the end of the text is closed here.
    if (block == Block::Code) out += ".fi\n.RE\n";
    return out;
}

std::string RenderManPage(const ManPageSource& source) {
    const HelpParts help = SplitHelp(source.help);
    // .TH takes the name in capitals, section 1, an empty date, the name and version as the
    // source, and the manual's title.
    std::string out = ".TH " + Upper(source.name) + " 1 \"\" \"" + source.name + " " + source.version +
                      "\" \"User Commands\"\n";
    out += ".nh\n";  // switches and file names are never hyphenated
    out += ".SH NAME\n" + Escape(source.name) + " \\- " + Escape(source.summary) + "\n";
    out += Synopsis(help.synopsis, source.name);
    out += ".SH DESCRIPTION\n" + Paragraphs(help.description);
    out += ".SH OPTIONS\n" + Options(help.options) + Paragraphs(help.notes);
    for (const auto& [heading, markdown] : source.sections) {
        out += ".SH " + Upper(heading) + "\n" + MarkdownToRoff(markdown);
    }
    if (!source.seeAlso.empty()) {
        out += ".SH SEE ALSO\n";
        for (std::size_t i = 0; i < source.seeAlso.size(); ++i) {
            // E.g. {"ffmpeg", "capture"} gives ".BR ffmpeg (1)," and ".BR capture (1)", each a
            // bold name followed by a roman section number.
            out += ".BR " + Escape(source.seeAlso[i]) + " (1)" + (i + 1 < source.seeAlso.size() ? "," : "") + "\n";
        }
    }
    return out;
}
