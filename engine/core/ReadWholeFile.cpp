/*
 * Reads a regular file into a vector in one go, taking its size from a seek to the end. The
 * throwing overload does the work, and the other turns its exception into false and a text.
 */
#include "engine/core/ReadWholeFile.h"

#include <sys/stat.h>

#include <stdexcept>
#include <string>

#include "platform/files/Files.h"

size_t ReadWholeFile(const char* path, std::vector<char>& bytes) {
    std::string name = path ? path : "";
    platform::files::FileHandle file(platform::files::OpenFile(name.c_str(), "rb"));
    // Throws, so no check below needs a return after it.
    auto fail = [&name] { throw std::runtime_error("cannot open file " + name); };
    if (!file) fail();
    // A folder opens for reading too, and then claims a size of LONG_MAX.
    struct stat st;
    if (::fstat(::fileno(file.get()), &st) != 0 || !S_ISREG(st.st_mode)) fail();
    if (std::fseek(file.get(), 0, SEEK_END) != 0) fail();
    long size = std::ftell(file.get());
    if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) fail();
    try {
        // A 5-byte file gives 6 elements and a returned size of 5.
        bytes.assign(static_cast<size_t>(size) + 1, '\0');
    } catch (const std::exception&) {  // bad_alloc, length_error: no room for it
        // Turned into the runtime_error that the second overload catches.
        fail();
    }
    if (std::fread(bytes.data(), 1, static_cast<size_t>(size), file.get()) !=
        static_cast<size_t>(size)) {
        fail();
    }
    return static_cast<size_t>(size);
}

bool ReadWholeFile(const char* path, std::vector<char>& bytes, size_t& size,
                   std::string& errorText) {
    try {
        size = ReadWholeFile(path, bytes);
        return true;
    } catch (const std::runtime_error& error) {
        errorText = error.what();
        return false;
    }
}
