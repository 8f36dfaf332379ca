/*
 * Parses the guide's Markdown dialect in three passes. uncommentedLines strips comments and
 * carriage returns but keeps line numbers, and readFrontMatter fills the cover fields and answers
 * where the body starts. BlockReader then walks the remaining lines with one shared cursor: each
 * block reader consumes the lines it owns and leaves the cursor on the next line. A fault throws
 * GuideSourceError with the 1-based line it was found on.
 */
#include "tools/userguide/guide_source.h"

#include <cctype>
#include <optional>

namespace tmn::userguide {
namespace {

struct SourceLine {
    std::string text;  // without comments and without the line end
    int number;        // 1-based line number
};

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

bool blank(const std::string& text) { return trimmed(text).empty(); }

// substr stops at the end of the text, so a text shorter than the prefix simply compares unequal.
bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The lines with every <!-- comment --> removed; a comment's lines stay as (partly) empty lines.
std::vector<SourceLine> uncommentedLines(std::string_view text) {
    std::vector<SourceLine> lines;
    std::string current;
    int number = 1;
    // The line the open comment began on, reported if the text ends inside it.
    int commentStart = 0;
    bool inComment = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (inComment) {
            // Skipping two here and one more in the loop's increment moves past the whole "-->".
            if (text.compare(i, 3, "-->") == 0) {
                inComment = false;
                i += 2;
            } else if (text[i] == '\n') {
                lines.push_back({std::move(current), number++});
                current.clear();
            }
            continue;
        }
        // Text around a comment stays on its line, so "a <!-- x --> b" becomes "a  b".
        if (text.compare(i, 4, "<!--") == 0) {
            inComment = true;
            commentStart = number;
            i += 3;
        } else if (text[i] == '\n') {
            lines.push_back({std::move(current), number++});
            current.clear();
        } else if (text[i] != '\r') {
            current += text[i];
        }
    }
    if (inComment) throw GuideSourceError(commentStart, "comment without its end \"-->\"");
    // A last line without a newline is kept only if text is left on it.
    if (!current.empty()) lines.push_back({std::move(current), number});
    return lines;
}

// Reads the front matter at the top into the source; answers the index of the first line after it.
size_t readFrontMatter(const std::vector<SourceLine>& lines, GuideSource& source) {
    size_t index = 0;
    while (index < lines.size() && blank(lines[index].text)) ++index;
    // Without "---" as the first non-blank line there is no front matter; the body starts at index
    // 0, and the empty title then fails in parseGuideSource.
    if (index == lines.size() || trimmed(lines[index].text) != "---") return 0;
    const int start = lines[index].number;
    for (++index; index < lines.size(); ++index) {
        const std::string_view line = trimmed(lines[index].text);
        if (line == "---") return index + 1;
        if (line.empty()) continue;
        // Only the first colon splits, so "cover: file:front.png" gives the key cover and the
        // value "file:front.png".
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            throw GuideSourceError(lines[index].number, "front matter line without \"key: value\"");
        const std::string_view key = trimmed(line.substr(0, colon));
        const std::string value(trimmed(line.substr(colon + 1)));
        if (key == "title")
            source.title = value;
        else if (key == "subtitle")
            source.subtitle = value;
        else if (key == "tagline")
            source.tagline = value;
        else if (key == "maker")
            source.maker = value;
        else if (key == "cover")
            source.cover = value;
        else
            throw GuideSourceError(lines[index].number, "unknown front matter key \"" + std::string(key) + "\"");
    }
    throw GuideSourceError(start, "front matter without its closing \"---\"");
}

// Up to four digits followed by ". " make an item number: "12. Tune" gives 12, while "12345. x"
// and "3.5" give none. With at most four digits, stoi cannot overflow.
std::optional<int> itemNumber(std::string_view line) {
    size_t digits = 0;
    while (digits < line.size() && digits < 4 && std::isdigit(static_cast<unsigned char>(line[digits]))) ++digits;
    if (digits == 0 || line.substr(digits, 2) != ". ") return std::nullopt;
    return std::stoi(std::string(line.substr(0, digits)));
}

bool headingLine(std::string_view line) {
    return startsWith(line, "# ") || startsWith(line, "## ") || startsWith(line, "### ");
}

// A line that begins a block of its own and so ends a paragraph.
bool startsBlock(const std::string& text) {
    // The checks look at the line's very first characters, so an indented "  - x" starts no block
    // and continues the paragraph.
    const std::string_view line = text;
    return headingLine(line) || startsWith(line, "- ") || itemNumber(line) || startsWith(line, ">") ||
           startsWith(line, "|") || startsWith(line, "![") || trimmed(line) == "{{modules}}";
}

// Drops one outer pipe at each end unless the last one is escaped, then splits at unescaped pipes;
// "| a | b\|c |" gives "a" and "b|c".
std::vector<std::string> tableCells(std::string_view line) {
    line = trimmed(line);
    if (startsWith(line, "|")) line.remove_prefix(1);
    if (!line.empty() && line.back() == '|' && (line.size() < 2 || line[line.size() - 2] != '\\'))
        line.remove_suffix(1);
    std::vector<std::string> cells;
    std::string cell;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '|') {
            cell += '|';
            ++i;
        } else if (line[i] == '|') {
            cells.emplace_back(trimmed(cell));
            cell.clear();
        } else {
            cell += line[i];
        }
    }
    cells.emplace_back(trimmed(cell));
    return cells;
}

// A row counts as a separator only when every cell is non-empty and made of dashes and colons
// alone.
bool separatorRow(const std::vector<std::string>& cells) {
    for (const std::string& cell : cells) {
        if (cell.empty()) return false;
        for (char c : cell)
            if (c != '-' && c != ':') return false;
    }
    return true;
}

class BlockReader {
public:
    // Keeps a reference to lines, which must outlive the reader.
    BlockReader(const std::vector<SourceLine>& lines, size_t first) : lines_(lines), index_(first) {}

    std::vector<Block> read() {
        std::vector<Block> blocks;
        // Each readBlock call moves index_ past at least the line it starts on, so the loop always
        // ends.
        while (index_ < lines_.size()) {
            const SourceLine& line = lines_[index_];
            if (blank(line.text)) {
                ++index_;
                continue;
            }
            blocks.push_back(readBlock(line));
        }
        return blocks;
    }

private:
    Block readBlock(const SourceLine& line) {
        const std::string_view text = line.text;
        if (startsWith(text, "### ")) return heading(BlockKind::Subsection, 4);
        if (startsWith(text, "## ")) return heading(BlockKind::Section, 3);
        if (startsWith(text, "# ")) return heading(BlockKind::Chapter, 2);
        if (trimmed(text) == "{{modules}}") {
            ++index_;
            return {BlockKind::Modules, "", 0, {}, "", line.number};
        }
        if (startsWith(text, "![")) return picture(line);
        if (startsWith(text, "|")) return table();
        if (startsWith(text, ">")) return note();
        if (startsWith(text, "- ")) return item(BlockKind::Bullet, 2, 0);
        // The text starts after the first ". ", which itemNumber has just found right after the
        // digits.
        if (const std::optional<int> number = itemNumber(text))
            return item(BlockKind::Numbered, text.find(". ") + 2, *number);
        return paragraph();
    }

    Block heading(BlockKind kind, size_t markerLength) {
        const SourceLine& line = lines_[index_++];
        return {kind, std::string(trimmed(std::string_view(line.text).substr(markerLength))), 0, {}, "", line.number};
    }

    Block picture(const SourceLine& line) {
        ++index_;
        const std::string_view text = trimmed(line.text);
        // The caption runs from "![" to the first "](", and the reference is the trimmed rest
        // without its final ")": "![Amp](panel:amp_01)" gives "Amp" and "panel:amp_01".
        const size_t middle = text.find("](");
        if (middle == std::string_view::npos || text.back() != ')')
            throw GuideSourceError(line.number, "a picture line reads ![caption](kind:name)");
        Block block{BlockKind::Picture, std::string(text.substr(2, middle - 2)), 0, {}, "", line.number};
        block.picture = std::string(trimmed(text.substr(middle + 2, text.size() - middle - 3)));
        if (block.picture.empty()) throw GuideSourceError(line.number, "a picture without its reference");
        return block;
    }

    Block table() {
        Block block{BlockKind::Table, "", 0, {}, "", lines_[index_].number};
        for (; index_ < lines_.size() && startsWith(lines_[index_].text, "|"); ++index_) {
            std::vector<std::string> cells = tableCells(lines_[index_].text);
            // Only the line right after the header can be a separator, and it is dropped; a later
            // row of dashes stays as data.
            if (block.rows.size() == 1 && separatorRow(cells)) {
                if (cells.size() != block.rows[0].size())
                    throw GuideSourceError(lines_[index_].number, "table separator does not match the header");
                continue;
            }
            // The header row sets the cell count that every later row must match.
            if (!block.rows.empty() && cells.size() != block.rows[0].size())
                throw GuideSourceError(lines_[index_].number, "table row with " + std::to_string(cells.size()) +
                                                                  " cells under a header of " +
                                                                  std::to_string(block.rows[0].size()));
            block.rows.push_back(std::move(cells));
        }
        return block;
    }

    // A note's lines begin with ">"; like a paragraph, it goes on over lines that begin no block of their own.
    Block note() {
        Block block{BlockKind::Note, "", 0, {}, "", lines_[index_].number};
        // substr(1) drops only the ">"; append trims the space after it.
        append(block.text, std::string_view(lines_[index_++].text).substr(1));
        for (; index_ < lines_.size() && !blank(lines_[index_].text); ++index_) {
            const std::string_view line = lines_[index_].text;
            // A ">" line continues the note, a line that starts another block ends it, and any
            // other line joins the note's text.
            if (startsWith(line, ">"))
                append(block.text, line.substr(1));
            else if (startsBlock(lines_[index_].text))
                break;
            else
                append(block.text, line);
        }
        return block;
    }

    Block item(BlockKind kind, size_t markerLength, int number) {
        Block block{kind, "", number, {}, "", lines_[index_].number};
        append(block.text, std::string_view(lines_[index_].text).substr(markerLength));
        // Continuation lines need two leading spaces; they are trimmed and joined, so an indented
        // "  - sub" becomes part of this item's text.
        for (++index_; index_ < lines_.size() && startsWith(lines_[index_].text, "  ") && !blank(lines_[index_].text);
             ++index_)
            append(block.text, lines_[index_].text);
        return block;
    }

    Block paragraph() {
        Block block{BlockKind::Paragraph, "", 0, {}, "", lines_[index_].number};
        append(block.text, lines_[index_++].text);
        for (; index_ < lines_.size() && !blank(lines_[index_].text) && !startsBlock(lines_[index_].text); ++index_)
            append(block.text, lines_[index_].text);
        return block;
    }

    // Empty pieces add nothing and the others are joined by one space, so the text never starts
    // with a space or holds two in a row.
    static void append(std::string& text, std::string_view line) {
        line = trimmed(line);
        if (line.empty()) return;
        if (!text.empty()) text += ' ';
        text += line;
    }

    const std::vector<SourceLine>& lines_;  // the source without comments
    size_t index_;                          // the next line to read
};

}  // namespace

GuideSource parseGuideSource(std::string_view text) {
    const std::vector<SourceLine> lines = uncommentedLines(text);
    GuideSource source;
    const size_t first = readFrontMatter(lines, source);
    if (source.title.empty()) throw GuideSourceError(1, "the front matter names no title");
    source.blocks = BlockReader(lines, first).read();
    return source;
}

}  // namespace tmn::userguide
