#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <vector>

// The live host's preferences store: a list of typed, named records read from and written to one file. Every public
// operation holds the store's re-entrant lock for its whole run, so any thread may call it; in the live host every
// caller runs on the GUI thread.
class qwxPref {
public:
    // Builds the panel of a record whose editor kind is 6 (the preferences dialog calls it with its own window).
    using PanelFactory = void* (*)(void* parent);

    // An empty path binds nothing; another path is set and loaded.
    explicit qwxPref(const std::string& path = {});
    // Saves when a path is set.
    virtual ~qwxPref();
    qwxPref(const qwxPref&) = delete;
    qwxPref& operator=(const qwxPref&) = delete;

    void setPath(const std::string& path);
    // True when the file was opened (also when its header was refused).
    bool load();
    // Writes a temporary file and renames it over the old one: true when the new file is in place.
    bool save();

    // Appends a new record (true) or refreshes the texts of the existing one and keeps its value (false).
    bool addInt(const std::string& name, const std::string& label, const std::string& description, int32_t value,
                const std::string& hint);
    bool addString(const std::string& name, const std::string& label, const std::string& description,
                   const std::string& value, const std::string& hint);
    // Reading never adds a record.
    int32_t getInt(const std::string& name, int32_t defaultValue);
    std::string getString(const std::string& name, const std::string& defaultValue);
    bool setInt(const std::string& name, int32_t value);
    bool setString(const std::string& name, const std::string& value);

    // Appends a record built elsewhere, whole (the preferences dialog's own records; a kind-6 record brings its
    // panel factory). A block shorter than its type needs is refused.
    bool appendRecord(std::vector<uint8_t> bytes, PanelFactory factory = nullptr);
    std::size_t recordCount();
    // Runs use on the bytes of the record at index (store order) and its panel factory, under the store's lock, and
    // answers true; false when there is no such record. use may change the bytes in place but must not add records.
    bool withRecord(std::size_t index, const std::function<void(std::span<uint8_t>, PanelFactory)>& use);

private:
    struct Record {
        std::vector<uint8_t> bytes;           // the whole stored block, size field first
        PanelFactory panelFactory = nullptr;  // kind 6 only; never stored
    };

    Record* findRecord(const std::string& name, int32_t valueType);
    bool loadBytes(const std::vector<uint8_t>& file);

    std::string path;             // the file; empty = unbound
    std::vector<Record> records;  // in the order read or added
    std::recursive_mutex lock;    // held by every public operation
};
