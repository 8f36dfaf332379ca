#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The user guide's source: a small Markdown dialect read into blocks. Display-free.
//   --- / key: value / ---  front matter at the top (title, subtitle, tagline, maker, cover)
//   # Chapter, ## Section, ### Subsection
//   paragraphs; "- " bullets and "1. " numbered items, continued by lines indented by two spaces
//   "> " notes (up to a blank line); "| a | b |" tables whose second line is "|---|---|"
//   ![caption](kind:name) on a line of its own: a picture (file:<skin file>, panel:<module>, header:chain)
//   {{modules}} on a line of its own: the module reference
//   <!-- comments -->, which may span lines
// Inline text keeps its Markdown (**bold**, *italic*, `code`, \ escapes); see inline_markup.h.
namespace tmn::userguide {

enum class BlockKind { Chapter, Section, Subsection, Paragraph, Bullet, Numbered, Note, Table, Picture, Modules };

struct Block {
    BlockKind kind = BlockKind::Paragraph;
    std::string text;                            // inline text; a picture's caption
    int number = 0;                              // a numbered item's number
    std::vector<std::vector<std::string>> rows;  // a table's cells, the header row first
    std::string picture;                         // a picture's reference, "panel:amp_01"
    int line = 0;                                // the source line it starts on
};

struct GuideSource {
    std::string title;          // the cover's title
    std::string subtitle;       // the cover's second line
    std::string tagline;        // one line under the subtitle
    std::string maker;          // the maker's name at the foot of the cover
    std::string cover;          // picture reference of the cover
    std::vector<Block> blocks;  // in reading order
};

// A fault of the source, with the line it is on.
class GuideSourceError : public std::runtime_error {
public:
    GuideSourceError(int line, const std::string& message)
        : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line), message_(message) {}
    int line() const { return line_; }
    const std::string& message() const { return message_; }

private:
    int line_;             // the source line, 1-based
    std::string message_;  // what is wrong there
};

// Reads the source; throws GuideSourceError on an unclosed comment or front matter, a table row whose cell count
// differs from its header's, an unknown front-matter key or a missing title.
GuideSource parseGuideSource(std::string_view text);

}  // namespace tmn::userguide
