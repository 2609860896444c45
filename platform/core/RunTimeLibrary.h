#pragma once

#include <dlfcn.h>

#include <string>

namespace Pelk {

/// A shared library opened by its soname when it is first needed, instead of being linked. Its
/// functions are looked up all or nothing: the first one missing makes the whole library unusable,
/// and `error` says why (empty while it is usable).
struct RunTimeLibrary {
    /// Opens the library `name` (a soname such as "libcurl.so.4", which must outlive this) now.
    explicit RunTimeLibrary(const char* name) : soname(name) {
        handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            error = why ? why : std::string(soname) + ": cannot be opened";
        }
    }

    /// Points `slot` at the function `name`, or at nothing when the library lacks it.
    template <class F>
    void Find(F*& slot, const char* name) {
        slot = handle ? reinterpret_cast<F*>(dlsym(handle, name)) : nullptr;
        if (!slot && error.empty()) error = std::string(soname) + " has no " + name;
    }

    /// Opened, and every function asked for so far was found.
    [[nodiscard]] bool complete() const { return handle && error.empty(); }

    /// The name it was opened by.
    const char* soname;
    /// The dlopen handle, or nullptr when it could not be opened; never closed.
    void* handle = nullptr;
    /// Why the library is unusable (dlerror's text, or the first function missing); empty while
    /// it is usable.
    std::string error;
};

}  // namespace Pelk
