/*
 * Keeps the program's preferences as a list of raw record blocks (size field first) and reads and
 * writes them as one file: eight magic bytes and a 32-bit version, then the records back to back.
 * load and loadBytes replace the list from the file, and save writes it back through an atomic
 * replace. The add, get and set methods find a record by name and value type and change its fields
 * in place. appendRecord and withRecord let the preferences dialog add whole blocks and edit them
 * by index. Every public method takes the recursive lock, so methods may call one another while
 * holding it.
 */
#include "live/core/preferences.h"

#include <climits>
#include <cstring>
#include <filesystem>
#include <memory>

#include "engine/files/atomic_file.h"
#include "engine/files/byte_reader.h"
#include "engine/files/file.h"
#include "engine/log/trace_log.h"
#include "engine/state/name_block.h"
#include "live/core/preference_record.h"

using namespace tmn;

namespace {

constexpr char kPreferencesMagic[8] = {'b', 'w', 't', 'p', 'r', 'e', 'f', '\0'};
constexpr int32_t kPreferencesVersion = 6;
constexpr std::size_t kPreferencesHeaderSize = 12;

constexpr std::size_t kNameOffset = offsetof(PreferenceRecordHead, name);
constexpr std::size_t kLabelOffset = offsetof(PreferenceRecordHead, label);
constexpr std::size_t kDescriptionOffset = offsetof(PreferenceRecordHead, description);
constexpr std::size_t kCategoryOffset = offsetof(PreferenceRecordHead, category);
constexpr std::size_t kTypeOffset = offsetof(PreferenceRecordHead, valueType);
constexpr std::size_t kEditorOffset = offsetof(PreferenceRecordHead, editorKind);
constexpr std::size_t kHintOffset = offsetof(PreferenceRecordHead, hint);
// An integer record holds three consecutive 32-bit fields: the value, then its minimum 4 bytes on
// and its maximum 8 bytes on.
constexpr std::size_t kMinimumOffset = kPreferenceValueOffset + 4;
constexpr std::size_t kMaximumOffset = kPreferenceValueOffset + 8;

void writeText(std::vector<uint8_t>& bytes, std::size_t offset, std::size_t blockSize, const std::string& text) {
    stringToUtf32Block(blockSize, text, bytes.data() + offset);
}

std::string readText(const std::vector<uint8_t>& bytes, std::size_t offset, std::size_t blockSize) {
    return utf32BlockToString(bytes.data() + offset, blockSize);
}

// Below the minimum gives the minimum, then above the maximum gives the maximum (also when they are crossed).
int32_t limitToRange(int32_t value, int32_t minimum, int32_t maximum) {
    // Crossed limits end at the maximum: value 7 with minimum 10 and maximum 5 first becomes 10,
    // then 5.
    if (value < minimum) value = minimum;
    if (value > maximum) value = maximum;
    return value;
}

// Clamps to the limits stored in the record itself, so a record loaded from the file or appended
// with a narrower range keeps its values within that range.
int32_t limitedIntegerValue(const std::vector<uint8_t>& bytes, int32_t value) {
    return limitToRange(value, recordField<int32_t>(bytes, kMinimumOffset),
                        recordField<int32_t>(bytes, kMaximumOffset));
}

// Label, description and hint rewritten, category 0, editor kind none.
void refreshTexts(std::vector<uint8_t>& bytes, const std::string& label, const std::string& description,
                  const std::string& hint) {
    writeText(bytes, kLabelOffset, sizeof PreferenceRecordHead::label, label);
    writeText(bytes, kDescriptionOffset, sizeof PreferenceRecordHead::description, description);
    writeText(bytes, kHintOffset, sizeof PreferenceRecordHead::hint, hint);
    // Refreshing an existing record also clears its category and editor kind, so whatever the file
    // held for them is replaced.
    setRecordField<int32_t>(bytes, kCategoryOffset, 0);
    setRecordField<int32_t>(bytes, kEditorOffset, PreferenceEditor::None);
}

std::vector<uint8_t> newRecord(uint32_t size, int32_t valueType, const std::string& name) {
    // Zero-filled, so every field not written below (value, limits, category) starts at 0.
    std::vector<uint8_t> bytes(size, 0);
    setRecordField<uint32_t>(bytes, 0, size);
    writeText(bytes, kNameOffset, sizeof PreferenceRecordHead::name, name);
    setRecordField<int32_t>(bytes, kTypeOffset, valueType);
    return bytes;
}

bool longEnoughForItsType(std::span<const uint8_t> bytes) {
    // Blocks that end before the value offset are refused before the type field is read from them.
    if (bytes.size() < kPreferenceValueOffset) return false;
    return bytes.size() >= preferenceRecordNeed(recordField<int32_t>(bytes, kTypeOffset));
}

}  // namespace

qwxPref::qwxPref(const std::string& filePath) {
    // With an empty path nothing is loaded and the destructor will not save.
    if (filePath.empty()) return;
    setPath(filePath);
    load();
}

qwxPref::~qwxPref() {
    std::lock_guard guard(lock);
    // save takes the same recursive lock again, which is allowed because it is re-entrant.
    if (!path.empty()) save();
}

void qwxPref::setPath(const std::string& filePath) {
    std::lock_guard guard(lock);
    path = filePath;
}

std::size_t qwxPref::recordCount() {
    std::lock_guard guard(lock);
    return records.size();
}

bool qwxPref::withRecord(std::size_t index, const std::function<void(std::span<uint8_t>, PanelFactory)>& use) {
    std::lock_guard guard(lock);
    if (index >= records.size()) return false;
    // The lock stays held while use runs; adding records inside it could reallocate the vector and
    // leave the span dangling.
    use(records[index].bytes, records[index].panelFactory);
    return true;
}

bool qwxPref::load() {
    std::lock_guard guard(lock);
    if (path.empty()) return false;
    std::error_code error;
    // The error_code overload reports a failure through error instead of throwing, and a missing
    // path counts as not a regular file.
    if (!std::filesystem::is_regular_file(path, error)) {
        pbLog(LogLevel::Warning, "No preferences file %s. First run of program?", path.c_str());
        return false;
    }
    qwxFile file;
    if (!file.open(path, qwxFile::openRead)) {
        pbLog(LogLevel::Warning, "Could not open preferences file");
        return false;
    }
    std::size_t size = 0;
    std::unique_ptr<uint8_t[]> data = file.readAll(size);
    file.close();
    // A null read gives an empty vector; its header read then fails, loadBytes refuses it and only
    // the version warning is logged.
    std::vector<uint8_t> bytes(data.get(), data.get() + (data ? size : 0));
    // A refused header still answers true, and the records already in memory are kept.
    if (!loadBytes(bytes)) pbLog(LogLevel::Warning, "Preferences file wrong version");
    return true;
}

// Reads the records of a whole file; false (nothing changed) when the header is refused.
bool qwxPref::loadBytes(const std::vector<uint8_t>& file) {
    ByteReader reader(file);
    uint8_t magic[sizeof kPreferencesMagic] = {};
    int32_t version = 0;
    reader.readBytes(magic);
    reader.readI32(version);
    // The version is compared exactly, so a file of any other version is refused whole.
    if (reader.failed() || std::memcmp(magic, kPreferencesMagic, sizeof magic) != 0 || version != kPreferencesVersion)
        return false;

    // The list is cleared only after the header is accepted, so a refused file leaves the current
    // records untouched.
    records.clear();
    while (reader.remaining() >= 4) {
        const std::size_t start = reader.position();
        uint32_t size = 0;
        reader.readU32(size);
        // A size below 4 or past the end stops reading, and the rest of the file is ignored. For
        // example, with 10 bytes left after the size field, a size of 20 needs 16 more and ends
        // the loop.
        if (size < 4 || size - 4 > reader.remaining()) break;
        std::span<const uint8_t> block;
        // Goes back to the size field so the viewed block is the whole record, size field
        // included, exactly as save writes it out again.
        reader.seek(start);
        reader.viewBytes(size, block);
        if (!longEnoughForItsType(block)) {
            // The type is read for the warning only when the block reaches past the type field;
            // otherwise 0 is reported.
            const int32_t type = block.size() >= kTypeOffset + 4 ? recordField<int32_t>(block, kTypeOffset) : 0;
            pbLog(LogLevel::Warning, "Preference record of %u bytes is too short for value type %d, skipped",
                  static_cast<unsigned>(size), static_cast<int>(type));
            continue;
        }
        // Panel-factory records are dropped on load, because their factory is a function pointer
        // that is never written to the file.
        if (recordField<int32_t>(block, kEditorOffset) == PreferenceEditor::PanelFactory) continue;
        records.push_back({std::vector<uint8_t>(block.begin(), block.end())});
    }
    return true;
}

bool qwxPref::save() {
    std::lock_guard guard(lock);
    if (path.empty()) return false;
    std::vector<uint8_t> bytes(std::begin(kPreferencesMagic), std::end(kPreferencesMagic));
    // 8 magic bytes plus the 4-byte version make the 12-byte header; the version is copied in the
    // machine's own byte order.
    bytes.resize(kPreferencesHeaderSize);
    std::memcpy(bytes.data() + sizeof kPreferencesMagic, &kPreferencesVersion, sizeof kPreferencesVersion);
    for (const Record& record : records) {
        // The panel-factory records that the dialog appended stay in memory but are left out of
        // the file.
        if (recordField<int32_t>(record.bytes, kEditorOffset) == PreferenceEditor::PanelFactory) continue;
        bytes.insert(bytes.end(), record.bytes.begin(), record.bytes.end());
    }
    if (!replaceFileAtomically(path, bytes)) {
        pbLog(LogLevel::Verbose, "Could not create preferences file %s", path.c_str());
        return false;
    }
    return true;
}

qwxPref::Record* qwxPref::findRecord(const std::string& name, int32_t valueType) {
    for (Record& record : records) {
        if (readText(record.bytes, kNameOffset, sizeof PreferenceRecordHead::name) != name) continue;
        if (recordField<int32_t>(record.bytes, kTypeOffset) == valueType) return &record;
        // A record with the right name but another type is logged and the search goes on, so a
        // later record with the same name and the right type can still match.
        pbLog(LogLevel::Error, "Requested preference had wrong type");
    }
    return nullptr;
}

bool qwxPref::addInt(const std::string& name, const std::string& label, const std::string& description, int32_t value,
                     const std::string& hint) {
    std::lock_guard guard(lock);
    if (Record* record = findRecord(name, PreferenceType::Integer)) {
        refreshTexts(record->bytes, label, description, hint);
        // Re-adding an existing integer resets its limits to the full 32-bit range and keeps its
        // stored value.
        setRecordField<int32_t>(record->bytes, kMinimumOffset, INT32_MIN);
        setRecordField<int32_t>(record->bytes, kMaximumOffset, INT32_MAX);
        return false;
    }
    std::vector<uint8_t> bytes = newRecord(kIntegerRecordSize, PreferenceType::Integer, name);
    refreshTexts(bytes, label, description, hint);
    setRecordField<int32_t>(bytes, kPreferenceValueOffset, value);
    setRecordField<int32_t>(bytes, kMinimumOffset, INT32_MIN);
    setRecordField<int32_t>(bytes, kMaximumOffset, INT32_MAX);
    records.push_back({std::move(bytes)});
    return true;
}

bool qwxPref::addString(const std::string& name, const std::string& label, const std::string& description,
                        const std::string& value, const std::string& hint) {
    std::lock_guard guard(lock);
    if (Record* record = findRecord(name, PreferenceType::Text)) {
        refreshTexts(record->bytes, label, description, hint);
        return false;
    }
    std::vector<uint8_t> bytes = newRecord(kTextRecordSize, PreferenceType::Text, name);
    refreshTexts(bytes, label, description, hint);
    writeText(bytes, kPreferenceValueOffset, kTextValueBlockSize, value);
    records.push_back({std::move(bytes)});
    return true;
}

int32_t qwxPref::getInt(const std::string& name, int32_t defaultValue) {
    std::lock_guard guard(lock);
    const Record* record = findRecord(name, PreferenceType::Integer);
    if (!record) return defaultValue;
    // The stored value is clamped on every read, so it cannot leave the record's range even when
    // the file holds a value outside it.
    return limitedIntegerValue(record->bytes, recordField<int32_t>(record->bytes, kPreferenceValueOffset));
}

bool qwxPref::setInt(const std::string& name, int32_t value) {
    std::lock_guard guard(lock);
    if (Record* record = findRecord(name, PreferenceType::Integer)) {
        setRecordField<int32_t>(record->bytes, kPreferenceValueOffset, limitedIntegerValue(record->bytes, value));
        return true;
    }
    // With no record yet, a new one is added with empty texts and full-range limits; addInt
    // re-enters the lock held here.
    addInt(name, "", "", value, "");
    return true;
}

std::string qwxPref::getString(const std::string& name, const std::string& defaultValue) {
    std::lock_guard guard(lock);
    const Record* record = findRecord(name, PreferenceType::Text);
    if (!record) return defaultValue;
    return readText(record->bytes, kPreferenceValueOffset, kTextValueBlockSize);
}

bool qwxPref::setString(const std::string& name, const std::string& value) {
    std::lock_guard guard(lock);
    if (Record* record = findRecord(name, PreferenceType::Text)) {
        writeText(record->bytes, kPreferenceValueOffset, kTextValueBlockSize, value);
        return true;
    }
    // Creates the record through addString with empty texts; the lock is taken again recursively.
    addString(name, "", "", value, "");
    return true;
}

bool qwxPref::appendRecord(std::vector<uint8_t> bytes, PanelFactory factory) {
    std::lock_guard guard(lock);
    // The length check uses the type field inside the block; nothing stops a second record with
    // the same name from being added.
    if (!longEnoughForItsType(bytes)) return false;
    // The size field is overwritten with the block's real length, so whatever size the caller
    // wrote is replaced.
    setRecordField<uint32_t>(bytes, 0, static_cast<uint32_t>(bytes.size()));
    records.push_back({std::move(bytes), factory});
    return true;
}
