#pragma once

#include <string>

namespace tmn {

// A shared library opened with dlopen (RTLD_NOW | RTLD_LOCAL), closed when the object goes. Failures answer null
// (or false) and keep the dlerror text; nothing throws. Use from one thread at a time.
class SharedLibrary {
public:
    SharedLibrary() = default;
    ~SharedLibrary();
    SharedLibrary(SharedLibrary&& other) noexcept;
    SharedLibrary& operator=(SharedLibrary&& other) noexcept;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Opens the library at path, closing any library held before. False with the error text on failure.
    bool open(const std::string& path);
    // The address of the exported symbol, or null with the error text.
    void* symbol(const char* name);
    // The full path of the loaded file as the loader resolved it, or empty.
    std::string filePath() const;
    void close();

    bool isOpen() const { return handle != nullptr; }
    const std::string& errorText() const { return lastError; }

private:
    void* handle = nullptr;  // dlopen handle, null while closed
    std::string lastError;   // dlerror text of the last failure
};

}  // namespace tmn
