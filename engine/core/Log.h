// Log: the process's one log file, written next to the executable.
//
// Every subsystem writes through WriteLog(level, format, ...), which
// formats printf-style and hands the formatted text back (valid until the
// next WriteLog). Pass caller or outside text as an argument ("%s"), never as
// the format: a '%' in it would read arguments that were never passed.
//
// Levels (an unsigned 8-bit value):
//   LOG_INFO 0     file line
//   LOG_WARNING 1  file line and a "Warning" box
//   LOG_ALERT 2    "Warning" box only
//   LOG_SILENT 3   nothing
//   LOG_ERROR 4+   "Error" box only
// Boxes go through platform/window's message-box service, so headless runs
// and tests record them and never block.
//
// Lines are "[hh:mm:ss] text\n\r". Text is collected in two halves of at
// most 1 MiB; a full half is written to the file in one block. A half holds
// only what was written into it since its last write (with a flush after
// every line, one line), not the whole MiB. The engine's log writes
// after every line. After 3500 half writes a new file begins, with a note
// at the end of the old file and the start of the new one. A text longer
// than a half is cut (on a character boundary) to fit.
//
// File names: mode 0 "name~N.log" (N counts files of this run, from 0);
// mode 3 "[yy-mm-dd hh.mm.ss]name~S.log"; any other mode
// "[yy-mm-dd]name~S.log", S being seconds since the system started.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/Environment.h"

enum LogLevel : uint8_t {
    LOG_INFO = 0,
    LOG_WARNING = 1,
    LOG_ALERT = 2,
    LOG_SILENT = 3,
    LOG_ERROR = 4,
};

class LogSystem {
public:
    static constexpr size_t HALF_SIZE = 1 << 20;
    static constexpr int WRITES_PER_FILE = 3500;
    // Framing room kept free in a half for "[time] " and "\n\r".
    static constexpr size_t LINE_FRAMING = 20;
    // Room a half keeps after it is written; more is given back.
    static constexpr size_t KEPT_BYTES = 16 << 10;

    LogSystem();
    ~LogSystem();
    LogSystem(const LogSystem&) = delete;
    LogSystem& operator=(const LogSystem&) = delete;

    // Opens the first file in the executable's folder; an empty or null
    // name means the executable's name without extension. 1/0.
    int Open(InstanceHandle instance, const char* name, int namingMode, bool flushEveryLine,
             bool console);
    void Write(uint8_t level, const char* text);
    // Writes the half being filled.
    void Flush();
    int OpenNewFile();
    // Writes what is still buffered, then closes the file.
    void Close();

    // Name (without folder) of the current file, "" before the first.
    std::string CurrentFileName() const;

private:
    void FlushLocked();
    void RefreshTimeText();
    std::string MakeFileName(int number) const;

    mutable std::mutex m_lock;
    bool m_consoleOpen = false;
    std::FILE* m_file = nullptr;
    int m_namingMode = 0;
    int m_fileNumber = 0;
    int m_writesIntoFile = 0;
    int m_writesPerFile = WRITES_PER_FILE;
    std::string m_folder;
    std::string m_baseName;
    std::string m_fileName;
    char m_timeText[32] = {};
    std::string m_halves[2];
    int m_current = 0;  // the half being filled
    bool m_flushEveryLine = false;
    bool m_console = false;
};

// Makes the process's log (flush every line on). 1 when it exists already;
// 0 when its first file can't be created.
int CreateLog(const char* name, int namingMode, bool console);
// Closes, destroys and forgets the log.
void ReleaseLog();
// The process's log, null when there is none.
LogSystem* GetLog();

// Formats and writes by level; returns the text, or "" without a log.
const char* WriteLog(uint8_t level, const char* format, ...) __attribute__((format(printf, 2, 3)));
