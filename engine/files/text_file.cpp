/*
 * Keeps a text file as a list of UTF-8 lines, each with the line ending it had, together with the
 * encoding the file was read in. Reading goes through qwxFile::readAll and loadBytes, which
 * detects the encoding, skips the mark, decodes the text and splits it into lines. Writing goes
 * through encodeLines, which joins and encodes the lines, and then replaceFileAtomically. The key
 * and section lookups parse key = value lines in the list, and setSectionValue writes the whole
 * file back on each call.
 */
#include "engine/files/text_file.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/files/atomic_file.h"
#include "engine/files/file.h"
#include "engine/files/text_encoding.h"
#include "engine/log/trace_log.h"

namespace {

using LineType = qwxTextFile::LineType;

constexpr uint32_t kToolkitErrorLevel = 1;

// An ASCII-only blank test that, unlike isspace, does not depend on the locale.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string trimmed(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    // Bytes are cast to unsigned char first, because tolower accepts only unsigned char values or
    // EOF.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool isSectionHeader(const std::string& line) {
    std::string t = trimmed(line);
    // The line is trimmed first, so "  [main] " counts as a header; "[]" is the shortest one.
    return t.size() >= 2 && t.front() == '[' && t.back() == ']';
}

const char32_t* lineEnd(LineType type) {
    switch (type) {
    case LineType::Unix:
        return U"\n";
    case LineType::Dos:
        return U"\r\n";
    case LineType::Mac:
        return U"\r";
    case LineType::None:
        return U"";
    }
    return U"";
}

// Whether an ANSI file with these bytes would be read back as ANSI (its start matches none of the marks or patterns).
bool readsBackAsAnsi(std::span<const uint8_t> bytes) {
    // Example: text beginning with ÿþ would be written as FF FE and read back as UTF-16 or UTF-32.
    return tmn::detectTextEncoding(bytes).kind == tmn::TextEncoding::Ansi;
}

}  // namespace

qwxTextFile::~qwxTextFile() { close(); }

bool qwxTextFile::exists() const {
    std::error_code error;
    // The error_code overload reports problems as false instead of throwing; a file with no name
    // is never found.
    return !fileName.empty() && std::filesystem::is_regular_file(fileName, error);
}

bool qwxTextFile::open(const std::string& path) {
    fileName = path;
    return open();
}

bool qwxTextFile::open() {
    // The lines are dropped first, so a failed read leaves the object empty and marked closed.
    clear();
    opened = readFile();
    return opened;
}

bool qwxTextFile::create(const std::string& path) {
    fileName = path;
    return create();
}

bool qwxTextFile::create() {
    // An existing regular file is refused; a new one is created empty and closed again when file
    // goes out of scope.
    if (exists()) return false;
    qwxFile file(fileName, qwxFile::openWrite);
    if (!file.isOpened()) return false;
    clear();
    opened = true;
    return true;
}

bool qwxTextFile::close() {
    clear();
    opened = false;
    return true;
}

bool qwxTextFile::readFile() {
    qwxFile file(fileName, qwxFile::openRead);
    if (!file.isOpened()) return false;
    std::size_t size = 0;
    std::unique_ptr<uint8_t[]> bytes = file.readAll(size);
    if (!bytes) return false;
    loadBytes({bytes.get(), size});
    return true;
}

void qwxTextFile::loadBytes(std::span<const uint8_t> bytes) {
    clear();
    // Missing bytes are logged as 0, matching how detection treats them.
    auto at = [&bytes](std::size_t i) -> unsigned { return i < bytes.size() ? bytes[i] : 0u; };
    pbLog(tmn::LogLevel::Verbose, "First 4 bytes in file: 0x%02x 0x%02x 0x%02x 0x%02x", at(0), at(1), at(2), at(3));
    tmn::DetectedEncoding detected = tmn::detectTextEncoding(bytes);
    pbLog(tmn::LogLevel::Verbose, "%s", detected.logText);
    encodingKind = detected.kind;
    // skip may exceed a short file: FF FE alone is detected as UTF-32LE with skip 4, which is
    // clamped to 2 and leaves no text.
    std::u32string text = tmn::decodeText(bytes.subspan(std::min(detected.skip, bytes.size())), detected.kind);

    // A line feed ends a Unix line (Dos after a carriage return); a carriage return not followed by a line feed ends
    // a Mac line.
    std::u32string current;
    bool pendingReturn = false;
    // A carriage return is held until the next code point shows whether it is part of CR LF; "a CR
    // LF b CR c" gives "a" as Dos, "b" as Mac and "c" as None.
    for (char32_t c : text) {
        if (c == U'\n') {
            addLine(tmn::codePointsToUtf8(current), pendingReturn ? LineType::Dos : LineType::Unix);
            current.clear();
            pendingReturn = false;
            continue;
        }
        if (pendingReturn) {
            addLine(tmn::codePointsToUtf8(current), LineType::Mac);
            current.clear();
            pendingReturn = false;
        }
        if (c == U'\r') {
            pendingReturn = true;
        } else {
            current.push_back(c);
        }
    }
    // A final CR closes a Mac line even if that line is empty, and text after the last ending
    // becomes a None line; a file ending in LF gets no empty last line.
    if (pendingReturn) {
        addLine(tmn::codePointsToUtf8(current), LineType::Mac);
    } else if (!current.empty()) {
        addLine(tmn::codePointsToUtf8(current), LineType::None);
    }
    // Set here as well, so bytes loaded without reading a file also count as opened.
    opened = true;
}

std::vector<uint8_t> qwxTextFile::encodeLines(LineType type) {
    std::u32string text;
    for (const Line& line : lines) {
        text += tmn::utf8ToCodePoints(line.text);
        // LineType::None keeps each line's own ending; any other type applies to every line,
        // including a last line that had no ending.
        text += lineEnd(type == LineType::None ? line.type : type);
    }
    if (encodingKind == tmn::TextEncoding::Ansi) {
        // ANSI is kept only if every code point fits in a byte and the bytes would not be detected
        // as another encoding. Otherwise encodingKind itself becomes UTF-8, so this write and
        // later ones use UTF-8 with its mark.
        bool fits = std::all_of(text.begin(), text.end(), [](char32_t c) { return c <= 0xFF; });
        std::vector<uint8_t> bytes;
        tmn::encodeText(text, encodingKind, bytes);
        if (fits && readsBackAsAnsi(bytes)) return bytes;
        pbLog(tmn::LogLevel::Verbose, "File %s does not fit ANSI, writing it as UTF8", fileName.c_str());
        encodingKind = tmn::TextEncoding::Utf8;
    }
    std::span<const uint8_t> mark = tmn::byteOrderMark(encodingKind);
    std::vector<uint8_t> bytes(mark.begin(), mark.end());
    tmn::encodeText(text, encodingKind, bytes);
    return bytes;
}

bool qwxTextFile::write(LineType type) {
    std::error_code error;
    // The absolute path is resolved before the replace; if either step fails, the failure is
    // reported through the toolkit message channel with the current time.
    std::string path = std::filesystem::absolute(fileName, error).string();
    if (error || !tmn::replaceFileAtomically(path, encodeLines(type))) {
        std::string message = "can't write buffer '" + fileName + "' to disk.";
        tmn::forwardToolkitMessage(kToolkitErrorLevel, message, std::time(nullptr));
        return false;
    }
    return true;
}

void qwxTextFile::addLine(const std::string& text, LineType type) { lines.push_back({text, type}); }

void qwxTextFile::insertLine(const std::string& text, std::size_t index, LineType type) {
    // An index past the end appends the line.
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(std::min(index, lines.size())), {text, type});
}

void qwxTextFile::removeLine(std::size_t index) {
    if (index < lines.size()) lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(index));
}

void qwxTextFile::clear() { lines.clear(); }

bool qwxTextFile::parseLine(std::size_t index, std::string& key, std::string& value) const {
    if (index >= lines.size()) return false;
    const std::string& line = lines[index].text;
    std::size_t equals = line.find('=');
    // Only the first '=' splits the line, so "gain = 3 = 4" gives the key "gain" and the value "3
    // = 4". A line whose key or value is empty after trimming is not a key line.
    if (equals == std::string::npos || equals == 0) return false;
    key = trimmed(line.substr(0, equals));
    value = trimmed(line.substr(equals + 1));
    return !key.empty() && !value.empty();
}

int qwxTextFile::findKey(const std::string& key) const {
    std::string lineKey;
    std::string lineValue;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The first matching line in the whole list wins, whatever section it is in, and keys are
        // compared with case.
        if (parseLine(i, lineKey, lineValue) && lineKey == key) return static_cast<int>(i);
    }
    return -1;
}

std::string qwxTextFile::getValue(const std::string& key, const std::string& defaultValue) const {
    int index = findKey(key);
    if (index < 0) return defaultValue;
    std::string lineKey;
    std::string value;
    parseLine(static_cast<std::size_t>(index), lineKey, value);
    return value;
}

bool qwxTextFile::setValue(const std::string& key, const std::string& value) {
    int index = findKey(key);
    if (index < 0) return false;
    // The whole line is rewritten as key = value with a Dos ending. A missing key is not added,
    // and nothing is written to disk.
    lines[static_cast<std::size_t>(index)] = {key + " = " + value, LineType::Dos};
    return true;
}

bool qwxTextFile::setSectionValue(const std::string& section, const std::string& key, const std::string& value,
                                  bool remove) {
    const std::string header = "[" + section + "]";
    // An empty section stands for the top of the file: it counts as found at once, and the new
    // line goes to index 0.
    bool found = section.empty();
    std::size_t start = 0;
    for (std::size_t i = 0; !found && i < lines.size(); ++i) {
        // The header must match the whole line, spaces included, though letters may differ in
        // case.
        if (equalsIgnoringCase(lines[i].text, header)) {
            pbLog(tmn::LogLevel::Verbose, "Found section %s", section.c_str());
            found = true;
            start = i + 1;
        }
    }
    bool inserted = false;
    if (found) {
        if (!remove) {
            // The new line goes right after the header. The scan below starts after it and removes
            // only the first older line with the same key before the next header.
            insertLine(key + " = " + value, start, LineType::Dos);
            inserted = true;
        }
        std::size_t from = inserted ? start + 1 : start;
        std::string lineKey;
        std::string lineValue;
        for (std::size_t i = from; i < lines.size() && !isSectionHeader(lines[i].text); ++i) {
            if (parseLine(i, lineKey, lineValue) && lineKey == key) {
                removeLine(i);
                break;
            }
        }
    } else if (!remove) {
        // A missing section is appended at the end of the file, together with its one line.
        pbLog(tmn::LogLevel::Verbose, "Inserting Section %s", header.c_str());
        addLine(header, LineType::Dos);
        addLine(key + " = " + value, LineType::Dos);
        inserted = true;
    }
    // The file is written on every call, even when no line changed; with remove set, the result is
    // just whether that write succeeded.
    bool written = write();
    return (inserted || remove) && written;
}

bool qwxTextFile::readSection(const std::string& section, const std::string& key, std::string& value,
                              bool stripQuotes) const {
    value.clear();
    const std::string header = "[" + section + "]";
    bool inside = false;
    std::string lineKey;
    std::string lineValue;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // With an empty section, any line in the file can match; otherwise only lines after the
        // named header and before the next header can.
        if ((inside || section.empty()) && parseLine(i, lineKey, lineValue) && lineKey == key) {
            value = lineValue;
            // One quote is removed from each end where present: "abc" and "abc both give abc.
            if (stripQuotes) {
                value = trimmed(value);
                if (!value.empty() && value.back() == '"') value.pop_back();
                if (!value.empty() && value.front() == '"') value.erase(0, 1);
            }
            return true;
        }
        if (!section.empty() && isSectionHeader(lines[i].text)) {
            if (equalsIgnoringCase(lines[i].text, header)) {
                pbLog(tmn::LogLevel::Verbose, "Found our section %s", section.c_str());
                inside = true;
            } else {
                pbLog(tmn::LogLevel::Verbose, "Found other section %s", section.c_str());
                inside = false;
            }
        }
    }
    return false;
}
