// The manual pages' maker: --help text and README Markdown turned into man(7) source.

#include <gtest/gtest.h>

#include "Tools/manpage/ManPage.h"

namespace {

// Help text in the shape the renderer reads: two usage lines, a description, indented switch lines
// with one continuation line, then a closing paragraph after a blank line.
constexpr const char* kHelp =
    "Usage: tool [-x] FILE\n"
    "       tool --list\n"
    "Draws FILE without a display.\n"
    "\n"
    "  -x, --extra  draw the extra\n"
    "               frames too\n"
    "  --list       list the names\n"
    "\n"
    "Files are written whole.\n";

TEST(ManPage, HelpTextBecomesSynopsisDescriptionAndOptions) {
    ManPageSource source;
    source.name = "tool";
    source.version = "1.2.3";
    source.summary = "draw files";
    source.help = kHelp;
    // An extra section given as a Markdown table; each body row is expected to become a tagged
    // paragraph with its first cell in bold.
    source.sections = {{"exit status", "| Status | When |\n|---|---|\n| 0 | done |\n"}};
    source.seeAlso = {"other", "third"};
    const std::string page = RenderManPage(source);

    // rfind starting at position 0 can match only at the very start, so this checks that the page
    // opens with the .TH line carrying the upper-cased name and the version.
    EXPECT_EQ(page.rfind(".TH TOOL 1 \"\" \"tool 1.2.3\" \"User Commands\"\n", 0), 0u) << page;
    EXPECT_NE(page.find(".SH NAME\ntool \\- draw files\n"), std::string::npos) << page;
    // Each usage form on its own line, the program's name in bold, minus signs escaped.
    EXPECT_NE(page.find(".SH SYNOPSIS\n.nf\n\\fBtool\\fR [\\-x] FILE\n\\fBtool\\fR \\-\\-list\n.fi\n"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find(".SH DESCRIPTION\n.PP\nDraws FILE without a display.\n"), std::string::npos) << page;
    // A switch's continuation line stays with it; the closing paragraph follows the switches.
    EXPECT_NE(page.find(".SH OPTIONS\n.TP\n\\fB\\-x, \\-\\-extra\\fR\ndraw the extra\nframes too\n"
                        ".TP\n\\fB\\-\\-list\\fR\nlist the names\n.PP\nFiles are written whole.\n"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find(".SH EXIT STATUS\n.TP\n\\fB0\\fR\ndone\n"), std::string::npos) << page;
    // Each see-also name becomes a .BR request with section 1, with a comma after every entry
    // except the last.
    EXPECT_NE(page.find(".SH SEE ALSO\n.BR other (1),\n.BR third (1)\n"), std::string::npos) << page;
}

TEST(ManPage, MarkdownSectionRunsToTheNextHeadingOfItsLevel) {
    const std::string readme =
        "# Title\n\n## Keys\n\nSpace toggles.\n\n### In the editor\n\nHome edits.\n\n## Exit status\n\n0 is fine.\n";
    const auto keys = MarkdownSection(readme, "Keys");
    ASSERT_TRUE(keys);
    // A level-two section keeps its level-three subheading, stops at the next level-two heading,
    // and starts just after its own heading line.
    EXPECT_EQ(*keys, "\nSpace toggles.\n\n### In the editor\n\nHome edits.\n\n");
    const auto editor = MarkdownSection(readme, "In the editor");
    ASSERT_TRUE(editor);
    EXPECT_EQ(*editor, "\nHome edits.\n\n");
    EXPECT_FALSE(MarkdownSection(readme, "Files"));
    // A heading must match in full, so "Key" does not find "Keys"; a heading that is not present
    // gives no value.
    EXPECT_FALSE(MarkdownSection(readme, "Key"));
}

TEST(ManPage, MarkdownBlocksBecomeRequestsAndTextIsEscaped) {
    const std::string roff = MarkdownToRoff(
        "Run it with `-d`, then look at\n"
        ".hidden files \\ here:\n"
        "\n"
        "    build/capture --at 1 --png a.png\n"
        "\n"
        "| Key | Effect |\n"
        "|---|---|\n"
        "| Escape | ends the show \xe2\x80\x94 at once |\n"
        "| `-b<file>` | the level |\n"
        "\n"
        "- `qx_log.txt` \xe2\x80\x94 the log,\n"
        "  emptied at start\n"
        "\n"
        "### Sub part\n");
    // Inline code becomes bold. Minus signs and backslashes are escaped, and a line starting with
    // a dot is guarded with \&. The indented line becomes an indented no-fill block. Table rows
    // become tagged paragraphs, and the list item becomes a bulleted paragraph that keeps its
    // continuation line. The em dash becomes \(em, and the level-three heading becomes .SS.
    EXPECT_EQ(roff,
              ".PP\n"
              "Run it with \\fB\\-d\\fR, then look at\n"
              "\\&.hidden files \\e here:\n"
              ".PP\n.RS 4\n.nf\n"
              "build/capture \\-\\-at 1 \\-\\-png a.png\n"
              ".fi\n.RE\n"
              ".TP\n\\fBEscape\\fR\nends the show \\(em at once\n"
              ".TP\n\\fB\\-b<file>\\fR\nthe level\n"
              ".IP \\(bu 2\n\\fBqx_log.txt\\fR \\(em the log,\nemptied at start\n"
              ".SS Sub part\n");
}

}  // namespace
