// Reading the engine log back from disk in tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "platform/files/Files.h"

namespace testsupport {

// Log files are written next to the executable.
inline std::string LogFilePath(const std::string& name) {
    return platform::files::ExecutableFolder() + name;
}

inline std::string ReadLogFile(const std::string& name) {
    std::ifstream in(LogFilePath(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Lines as written: each ends in "\n\r".
inline std::vector<std::string> SplitLogLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\n\r", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// The text of a line after checking and stripping its "[hh:mm:ss] ".
inline std::string LogMessage(const std::string& line) {
    static const std::regex stamp(R"(^\[\d\d:\d\d:\d\d\] )");
    EXPECT_TRUE(std::regex_search(line, stamp)) << line;
    return line.size() >= 11 ? line.substr(11) : line;
}

// The process's log for one test, under a name of its own; released and
// removed at the end.
class ScopedEngineLog {
public:
    explicit ScopedEngineLog(const std::string& name) : m_file(name + "~0.log") {
        EXPECT_EQ(CreateLog(name.c_str(), 0, false), 1);
    }
    ~ScopedEngineLog() {
        ReleaseLog();
        std::remove(LogFilePath(m_file).c_str());
    }
    ScopedEngineLog(const ScopedEngineLog&) = delete;
    ScopedEngineLog& operator=(const ScopedEngineLog&) = delete;

    // Every message written so far.
    std::vector<std::string> Messages() const {
        std::vector<std::string> messages;
        for (const std::string& line : SplitLogLines(ReadLogFile(m_file))) {
            messages.push_back(LogMessage(line));
        }
        return messages;
    }
    // The messages written since the last call.
    std::vector<std::string> TakeNew() {
        std::vector<std::string> all = Messages();
        std::vector<std::string> fresh(
            all.begin() + static_cast<long>(std::min(m_seen, all.size())), all.end());
        m_seen = all.size();
        return fresh;
    }

private:
    std::string m_file;
    size_t m_seen = 0;
};

}  // namespace testsupport
