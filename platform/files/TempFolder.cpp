/*
 * Creates a uniquely named folder, reads and writes files beneath it by relative name, and deletes
 * the tree on destruction.
 */
#include "platform/files/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace platform::files {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "client-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so the pattern must be a writable buffer and holds the
    // real name afterwards.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make temporary folder");
    m_path = pattern + "/";
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_path, ignored);
}

void TempFolder::WriteFile(const std::string& relative, const std::string& bytes) const {
    std::filesystem::path path = m_path + relative;
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are flushed before
    // the call returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string TempFolder::ReadFile(const std::string& relative) const {
    std::ifstream in(m_path + relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void TempFolder::MakeFolder(const std::string& relative) const {
    std::filesystem::create_directories(m_path + relative);
}

}  // namespace platform::files
