/*
 * Formats log messages and collects them, time-stamped, in one of two string buffers that are
 * written to the log file as a block. WriteLog formats the text and passes it to LogSystem::Write,
 * which boxes it, buffers it or both by level; FlushLocked writes the filled buffer and lets
 * OpenNewFile change files when the write count is used up. Write, Flush, Close and
 * CurrentFileName share the buffers, file and names under m_lock. CreateLog has to succeed before
 * WriteLog does anything but return an empty text.
 */
#include "engine/core/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/core/GbkText.h"
#include "engine/core/GrowBuffer.h"
#include "platform/files/Files.h"
#include "platform/window/Clock.h"
#include "platform/window/MessageBox.h"

namespace {

using platform::window::ShowMessageBox;
namespace mb = platform::window;

LogSystem* g_log = nullptr;

std::string LocalTimeText(const char* format) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

}  // namespace

LogSystem::LogSystem() {
    std::strcpy(m_timeText, "Initializing");
}

LogSystem::~LogSystem() {
    Close();
}

// The executable's path supplies the folder and, without a given name, the base name:
// "/opt/game/client.bin" gives folder "/opt/game/" and base "client".
int LogSystem::Open(InstanceHandle instance, const char* name, int namingMode, bool flushEveryLine,
                    bool console) {
    std::string module = platform::files::ExecutablePath();
    size_t slash = module.rfind('/');
    m_folder = slash == std::string::npos ? std::string() : module.substr(0, slash + 1);
    if (name && *name) {
        m_baseName = name;
    } else {
        m_baseName = slash == std::string::npos ? module : module.substr(slash + 1);
        size_t dot = m_baseName.rfind('.');
        // A dot in first place is kept, since cutting there would leave an empty base name.
        if (dot != std::string::npos && dot > 0) m_baseName.resize(dot);
    }
    std::strcpy(m_timeText, "Initializing");
    m_namingMode = namingMode;
    m_console = console;
    m_flushEveryLine = flushEveryLine;
    m_halves[0].clear();
    m_halves[1].clear();
    m_current = 0;
    return OpenNewFile();
}

std::string LogSystem::MakeFileName(int number) const {
    // Built as a string, never into a fixed buffer: a cut name would be
    // another file.
    std::string seconds = std::to_string(platform::window::TickCount() / 1000);
    std::string date = LocalTimeText("%y-%m-%d");
    if (m_namingMode == 0) return m_baseName + "~" + std::to_string(number) + ".log";
    if (m_namingMode == 3) {
        return "[" + date + " " + LocalTimeText("%H.%M.%S") + "]" + m_baseName + "~" + seconds +
               ".log";
    }
    return "[" + date + "]" + m_baseName + "~" + seconds + ".log";
}

int LogSystem::OpenNewFile() {
    m_writesIntoFile = 0;
    // Must be read before the next line advances m_fileNumber; it decides whether a failed open
    // ends the start-up or only asks the user.
    bool first = m_fileNumber == 0;
    std::string name = MakeFileName(m_fileNumber++);
    std::string path = m_folder + name;

    // On a change of file the old one gets its closing note before it is closed. If the new one
    // can't be opened and the user carries on, m_file stays null: FlushLocked then skips the file
    // and tries a new one once the write count is used up again.
    if (!first) {
        if (m_file) {
            std::fprintf(m_file, "日志文件已满, 创建新文件 %s!\n\r", name.c_str());
            std::fclose(m_file);
        }
        m_file = platform::files::OpenFile(path.c_str(), "w");
        if (!m_file) {
            if (ShowMessageBox(0, "无法创建日志文件, 是否关闭程序!", "控制台",
                               mb::MB_YESNO | mb::MB_ICONERROR) == mb::MB_IDYES) {
                std::_Exit(-1);
            }
            return 1;
        }
        m_fileName = name;
        std::fprintf(m_file, "创建新文件 %s, 上一日志文件已满!\n\r", name.c_str());
        return 1;
    }

    m_file = platform::files::OpenFile(path.c_str(), "w");
    if (!m_file) {
        ShowMessageBox(0, "无法创建日志文件, 程序结束!", "日志系统", mb::MB_OK | mb::MB_ICONERROR);
        return 0;
    }
    m_fileName = name;
    if (m_console && !m_consoleOpen) {
        // The console is the process's standard output.
        if (::fcntl(STDOUT_FILENO, F_GETFD) == -1) {
            ShowMessageBox(0, "无法获取控制台句柄!", "控制台", mb::MB_OK | mb::MB_ICONERROR);
            return 0;
        }
        m_consoleOpen = true;
    }
    return 1;
}

void LogSystem::RefreshTimeText() {
    std::string now = LocalTimeText("%H:%M:%S");
    std::snprintf(m_timeText, sizeof m_timeText, "%s", now.c_str());
}

void LogSystem::Write(uint8_t level, const char* text) {
    if (level == LOG_SILENT) return;
    if (!text) text = "";
    // Error texts are shown and left out of the file; returning here also keeps m_lock free while
    // the box is up.
    if (level >= LOG_ERROR) {
        ShowMessageBox(0, text, "Error", mb::MB_OK | mb::MB_ICONERROR);
        return;
    }
    std::lock_guard<std::mutex> hold(m_lock);
    if (level == LOG_INFO || level == LOG_WARNING) {
        // The limit lets the longest line fit an empty half: 1048555 bytes of text plus 20 of
        // framing is 1048575, just under HALF_SIZE, so the check below doesn't flush an empty half
        // for it. The real framing is 13 bytes with an hh:mm:ss time.
        size_t length = GbkFittingLength(text, HALF_SIZE - LINE_FRAMING - 1);
        if (m_halves[m_current].size() + length + LINE_FRAMING >= HALF_SIZE) FlushLocked();
        RefreshTimeText();
        // Taken only after the possible flush above, which switches m_current to the other half.
        std::string& half = m_halves[m_current];
        half += '[';
        half += m_timeText;
        half += "] ";
        half.append(text, length);
        half += "\n\r";
        if (m_flushEveryLine) FlushLocked();
    }
    if (level == LOG_WARNING || level == LOG_ALERT) {
        ShowMessageBox(0, text, "Warning", mb::MB_OK | mb::MB_ICONWARNING);
    }
}

void LogSystem::Flush() {
    std::lock_guard<std::mutex> hold(m_lock);
    FlushLocked();
}

// The caller must hold m_lock; it is not recursive, so code already holding it calls this and not
// Flush.
void LogSystem::FlushLocked() {
    // The half that finds the count used up goes into the new file, after that file's opening
    // note. An empty half counts as a write too.
    if (m_writesIntoFile >= m_writesPerFile) {
        OpenNewFile();
    } else {
        ++m_writesIntoFile;
    }
    std::string& half = m_halves[m_current];
    // The reference above still names the filled half; from here on new lines belong to the other
    // one.
    m_current ^= 1;
    const char* filled = half.data();
    const size_t size = half.size();
    if (m_file) {
        std::fwrite(filled, 1, size, m_file);
        std::fflush(m_file);
    }
    if (m_consoleOpen && size > 0) {
        bool failed = std::fwrite(filled, 1, size, stdout) != size || std::fflush(stdout) != 0;
        if (failed && ShowMessageBox(0, "无法输出控制台信息, 是否关闭程序!", "控制台",
                                     mb::MB_YESNO | mb::MB_ICONERROR) == mb::MB_IDYES) {
            std::_Exit(-1);
        }
    }
    half.clear();
    // A long line's room is given back; a half keeps what ordinary lines take.
    if (half.capacity() > KEPT_BYTES) std::string().swap(half);
}

// Can be called twice, as the destructor does after an explicit Close: the second call finds
// nothing buffered and no file. The flush comes before fclose and may itself change files, so
// m_file is looked at only afterwards.
void LogSystem::Close() {
    std::lock_guard<std::mutex> hold(m_lock);
    // Whatever is still buffered belongs in the file; dropping it would
    // lose the last lines before a shutdown.
    if (!m_halves[m_current].empty()) FlushLocked();
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_consoleOpen = false;
}

// Returns a copy made under the lock, so a later change of file doesn't alter what the caller
// holds.
std::string LogSystem::CurrentFileName() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_fileName;
}

// An existing log keeps its settings and the arguments are ignored. g_log is set only once Open
// has succeeded; otherwise the unique_ptr destroys the half-opened object, closing its file.
int CreateLog(const char* name, int namingMode, bool console) {
    if (g_log) return 1;
    auto log = std::make_unique<LogSystem>();
    if (!log->Open(GetEngineInstance(), name, namingMode, true, console)) return 0;
    g_log = log.release();
    return 1;
}

void ReleaseLog() {
    delete g_log;
    g_log = nullptr;
}

LogSystem* GetLog() {
    return g_log;
}

// Formats in two passes, first for the length and then into a buffer of that size: "%d items" with
// 12 measures 8 and asks for 9 bytes. LOG_SILENT still formats and returns the text, though Write
// drops it.
const char* WriteLog(uint8_t level, const char* format, ...) {
    if (!g_log || !format) return "";
    va_list args;
    va_start(args, format);
    va_list measure;
    // Measuring uses up an argument list, so it works on a copy and args stays fresh for the
    // second pass.
    va_copy(measure, args);
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0) {
        va_end(args);
        return "";
    }
    char* text;
    try {
        text = Environment::GetFormatBuffer(static_cast<size_t>(length) + 1);
    } catch (const tolk::memory::memory_exception&) {
        va_end(args);
        return "";
    }
    std::vsnprintf(text, static_cast<size_t>(length) + 1, format, args);
    va_end(args);
    g_log->Write(level, text);
    return text;
}
