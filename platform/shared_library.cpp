/*
 * Wraps one dlopen handle with move-only ownership. Every failing call stores its dlerror text in
 * lastError instead of throwing.
 */
#include "platform/shared_library.h"

#include <dlfcn.h>
#include <link.h>

#include <utility>

namespace tmn {
namespace {

std::string takeDlError(const char* fallback) {
    const char* text = dlerror();
    return text ? text : fallback;
}

}  // namespace

SharedLibrary::~SharedLibrary() { close(); }

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : handle(std::exchange(other.handle, nullptr)), lastError(std::move(other.lastError)) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
    if (this != &other) {
        close();
        handle = std::exchange(other.handle, nullptr);
        lastError = std::move(other.lastError);
    }
    return *this;
}

bool SharedLibrary::open(const std::string& path) {
    close();
    // Clears any stale error, so the text taken after a failure belongs to this call.
    dlerror();
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) lastError = takeDlError("cannot open shared library");
    return handle != nullptr;
}

void* SharedLibrary::symbol(const char* name) {
    if (!handle) {
        lastError = "no shared library is open";
        return nullptr;
    }
    dlerror();
    void* address = dlsym(handle, name);
    // A symbol may resolve to null with no error set, hence the fallback text.
    if (!address) lastError = takeDlError("symbol is null");
    return address;
}

std::string SharedLibrary::filePath() const {
    link_map* map = nullptr;
    if (!handle || dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return {};
    return map->l_name;
}

void SharedLibrary::close() {
    if (handle) dlclose(handle);
    // Resetting to null makes a second close, and the destructor after it, do nothing.
    handle = nullptr;
}

}  // namespace tmn
