#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A text file held as lines (UTF-8) with a line-end type each. Reading detects the file's encoding from its mark or
// byte pattern; writing writes the same encoding back, through a temporary file renamed over the target. Adds
// key-value lines ("key = value") and sections ("[name]" and the lines after it). GUI thread only; no locks.
class qwxTextFile {
public:
    enum class LineType { None, Unix, Dos, Mac };

    qwxTextFile() = default;
    explicit qwxTextFile(std::string path) : fileName(std::move(path)) {}
    virtual ~qwxTextFile();

    // Whether the file exists.
    bool exists() const;
    // Reads the file (the name given here or at construction). False when it cannot be opened or read.
    bool open();
    bool open(const std::string& path);
    // Makes a new empty file; false when it exists already or cannot be made.
    bool create();
    bool create(const std::string& path);
    // Decodes the bytes of a whole file as reading does, in place of the file's own. For the readers and fuzz
    // targets.
    void loadBytes(std::span<const uint8_t> bytes);
    bool isOpened() const { return opened; }
    // Forgets the lines.
    bool close();

    // Writes every line, each with its own line end when type is None, else with the given one.
    bool write(LineType type = LineType::None);

    std::size_t getLineCount() const { return lines.size(); }
    const std::string& getLine(std::size_t index) const { return lines[index].text; }
    LineType getLineType(std::size_t index) const { return lines[index].type; }
    void addLine(const std::string& text, LineType type = LineType::Unix);
    void insertLine(const std::string& text, std::size_t index, LineType type = LineType::Unix);
    void removeLine(std::size_t index);
    void clear();

    const std::string& getName() const { return fileName; }
    // The encoding read (see TextEncoding), used for writing.
    int getEncodingKind() const { return encodingKind; }
    void setEncodingKind(int kind) { encodingKind = kind; }

    // Splits a key-value line: '=' after the first position, key and value trimmed and both non-empty.
    bool parseLine(std::size_t index, std::string& key, std::string& value) const;
    // Index of the first key-value line whose key equals key exactly; -1 when none.
    int findKey(const std::string& key) const;
    std::string getValue(const std::string& key, const std::string& defaultValue) const;
    // Replaces the key's line by "key = value" (type Dos); false when the key is missing. Does not write the file.
    bool setValue(const std::string& key, const std::string& value);
    // Sets (or with remove, removes) the key inside the section and writes the file. False when nothing was inserted
    // without remove, or when the file could not be written.
    bool setSectionValue(const std::string& section, const std::string& key, const std::string& value, bool remove);
    // The value of the key inside the section (the whole file for an empty section name).
    bool readSection(const std::string& section, const std::string& key, std::string& value, bool stripQuotes) const;

private:
    struct Line {
        std::string text;  // UTF-8, without its line end
        LineType type;     // the line end that follows it
    };

    bool readFile();
    std::vector<uint8_t> encodeLines(LineType type);

    std::string fileName;     // path of the file
    std::vector<Line> lines;  // the file's lines
    bool opened = false;      // the lines belong to the file
    int encodingKind = 0;     // encoding of the file read, and to write
};
