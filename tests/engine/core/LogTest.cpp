/*
 * Drives the log through real files and checks the text, file names, file changes and message
 * boxes it produces. Some tests use the one process-wide log through CreateLog and WriteLog,
 * others open a LogSystem of their own. Boxes are recorded instead of shown, and a preset answer
 * decides what a question box returns. Tests register the files they make so that the fixture can
 * delete them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "platform/files/Files.h"
#include "platform/window/Clock.h"
#include "platform/window/MessageBox.h"
#include "tests/support/LogLines.h"

namespace pw = platform::window;

namespace {

using testsupport::LogFilePath;
using testsupport::LogMessage;
using testsupport::ReadLogFile;
using testsupport::SplitLogLines;

// The process log, the recorded boxes and the preset answer are shared by the whole process, so
// each test starts with no old boxes and ends with no log and the answer No.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override { pw::TakeRecordedMessageBoxes(); }
    void TearDown() override {
        ReleaseLog();
        for (const std::string& name : m_files) std::remove(LogFilePath(name).c_str());
        pw::SetRecordedAnswer(pw::MB_IDNO);
    }
    // Registers a log file for removal and returns its name.
    std::string File(const std::string& name) {
        m_files.push_back(name);
        return name;
    }

private:
    std::vector<std::string> m_files;
};

TEST_F(LogTest, LevelsChooseLineAndBox) {
    std::string file = File("LogTestLevels~0.log");
    ASSERT_EQ(CreateLog("LogTestLevels", 0, false), 1);
    // Returns 1 again but opens nothing new: the lines below still land in the first file.
    EXPECT_EQ(CreateLog("Other", 0, false), 1);  // one log per process
    // Line and box are separate choices: LOG_ALERT shows a box without writing a line, LOG_INFO
    // does the reverse, and levels 7 and 255 behave like LOG_ERROR.
    struct Case {
        uint8_t level;
        bool line;
        const char* box;
        unsigned icon;
    } cases[] = {
        {LOG_INFO, true, nullptr, 0},
        {LOG_WARNING, true, "Warning", pw::MB_ICONWARNING},
        {LOG_ALERT, false, "Warning", pw::MB_ICONWARNING},
        {LOG_SILENT, false, nullptr, 0},
        {LOG_ERROR, false, "Error", pw::MB_ICONERROR},
        {7, false, "Error", pw::MB_ICONERROR},
        {255, false, "Error", pw::MB_ICONERROR},
    };
    std::vector<std::string> expectedLines;
    for (const Case& c : cases) {
        std::string text = WriteLog(c.level, "level %d", c.level);
        EXPECT_EQ(text, "level " + std::to_string(c.level));
        if (c.line) expectedLines.push_back(text);
        // Taking the boxes also empties the record, so each level is judged by its own box.
        std::vector<pw::RecordedMessageBox> boxes = pw::TakeRecordedMessageBoxes();
        if (c.box) {
            ASSERT_EQ(boxes.size(), 1u) << int(c.level);
            EXPECT_EQ(boxes[0], (pw::RecordedMessageBox{text, c.box, pw::MB_OK | c.icon}));
        } else {
            EXPECT_TRUE(boxes.empty()) << int(c.level);
        }
    }
    std::vector<std::string> messages;
    for (const std::string& line : SplitLogLines(ReadLogFile(file)))
        messages.push_back(LogMessage(line));
    EXPECT_EQ(messages, expectedLines);
    EXPECT_EQ(ReadLogFile(file).substr(ReadLogFile(file).size() - 2), "\n\r");
}

TEST_F(LogTest, WithoutALogNothingHappens) {
    // Holds because the fixture releases the process log after each test.
    ASSERT_EQ(GetLog(), nullptr);
    EXPECT_STREQ(WriteLog(LOG_WARNING, "nobody %d", 1), "");
    EXPECT_STREQ(WriteLog(LOG_ERROR, "nobody"), "");
    EXPECT_TRUE(pw::TakeRecordedMessageBoxes().empty());
}

TEST_F(LogTest, CallerTextIsNeverAFormat) {
    std::string file = File("LogTestFormat~0.log");
    ASSERT_EQ(CreateLog("LogTestFormat", 0, false), 1);
    // The percent signs sit in an argument, so they must come out as plain text. Formatting the
    // finished text a second time would misread %s and write through %n.
    EXPECT_STREQ(WriteLog(LOG_INFO, "%s", "100% %s %n %x"), "100% %s %n %x");
    EXPECT_STREQ(WriteLog(LOG_INFO, "%d-%s", 42, "中文"), "42-中文");
    std::vector<std::string> lines = SplitLogLines(ReadLogFile(file));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(LogMessage(lines[0]), "100% %s %n %x");
    EXPECT_EQ(LogMessage(lines[1]), "42-中文");
}

TEST_F(LogTest, EachRunInModeZeroStartsFileZeroAgain) {
    std::string file = File("LogTestRuns~0.log");
    // Each pass ends with the log going out of scope, which must leave its text in the file. The
    // second Open starts the same file empty, so only the second line remains.
    for (const char* text : {"first run", "second run"}) {
        LogSystem log;
        ASSERT_EQ(log.Open(nullptr, "LogTestRuns", 0, true, false), 1);
        EXPECT_EQ(log.CurrentFileName(), file);
        log.Write(LOG_INFO, text);
    }
    std::vector<std::string> lines = SplitLogLines(ReadLogFile(file));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(LogMessage(lines[0]), "second run");
}

TEST_F(LogTest, EmptyNameFallsBackToTheExecutableName) {
    // This is the test program's own name, so renaming the program changes the expected file name.
    std::string file = File("engine_core_LogTest~0.log");
    LogSystem log;
    ASSERT_EQ(log.Open(nullptr, "", 0, true, false), 1);
    EXPECT_EQ(log.CurrentFileName(), file);
}

TEST_F(LogTest, DatedNamesUseSecondsSinceStart) {
    // The clock counts milliseconds: 123456789 gives the 123456 in the file names, cut off and not
    // rounded up to 123457.
    pw::ManualClock clock(123456789);
    pw::ScopedClock installed(clock);
    struct Case {
        // Mode 1 puts the date before the name, mode 3 the date and the time. The patterns check
        // only their shape, since the digits differ from run to run.
        int mode;
        const char* pattern;
    } cases[] = {
        {1, R"(^\[\d\d-\d\d-\d\d\]LogTestDated~123456\.log$)"},
        {3, R"(^\[\d\d-\d\d-\d\d \d\d\.\d\d\.\d\d\]LogTestDated~123456\.log$)"},
    };
    for (const Case& c : cases) {
        LogSystem log;
        ASSERT_EQ(log.Open(nullptr, "LogTestDated", c.mode, true, false), 1);
        // The full name is known only once the log is open, so it is registered here and not
        // before.
        std::string name = File(log.CurrentFileName());
        EXPECT_TRUE(std::regex_match(name, std::regex(c.pattern))) << name;
        log.Write(LOG_INFO, "dated");
        log.Close();
        EXPECT_EQ(SplitLogLines(ReadLogFile(name)).size(), 1u);
    }
}

TEST_F(LogTest, NewFileAfter3500Writes) {
    std::string first = File("LogTestFull~0.log");
    std::string second = File("LogTestFull~1.log");
    LogSystem log;
    ASSERT_EQ(log.Open(nullptr, "LogTestFull", 0, true, false), 1);
    // Write 3501 is the first that no longer fits, so the first file ends with 3500 messages and
    // the closing notice.
    for (int i = 1; i <= 3501; ++i) log.Write(LOG_INFO, ("line " + std::to_string(i)).c_str());
    EXPECT_EQ(log.CurrentFileName(), second);
    log.Close();

    std::vector<std::string> old = SplitLogLines(ReadLogFile(first));
    ASSERT_EQ(old.size(), 3501u);
    EXPECT_EQ(LogMessage(old[0]), "line 1");
    EXPECT_EQ(LogMessage(old[3499]), "line 3500");
    // The notices are compared as whole lines because they have no prefix for LogMessage to strip.
    EXPECT_EQ(old[3500], "日志文件已满, 创建新文件 LogTestFull~1.log!");
    std::vector<std::string> fresh = SplitLogLines(ReadLogFile(second));
    ASSERT_EQ(fresh.size(), 2u);
    EXPECT_EQ(fresh[0], "创建新文件 LogTestFull~1.log, 上一日志文件已满!");
    EXPECT_EQ(LogMessage(fresh[1]), "line 3501");
}

TEST_F(LogTest, NextFileThatCannotBeCreatedAsksThenGoesOnWithoutAFile) {
    std::string first = File("LogTestBlocked~0.log");
    std::string blocked = File("LogTestBlocked~1.log");
    std::string third = File("LogTestBlocked~2.log");
    std::filesystem::create_directory(
        LogFilePath(blocked));  // a folder can't be opened for writing
    LogSystem log;
    ASSERT_EQ(log.Open(nullptr, "LogTestBlocked", 0, true, false), 1);
    for (int i = 1; i <= 2 * 3501; ++i) log.Write(LOG_INFO, ("line " + std::to_string(i)).c_str());
    log.Close();
    std::filesystem::remove(LogFilePath(blocked));

    // The question comes once, at the change, and not again for each lost line. The answer is No.
    EXPECT_EQ(pw::TakeRecordedMessageBoxes(),
              (std::vector<pw::RecordedMessageBox>{
                  {"无法创建日志文件, 是否关闭程序!", "控制台", pw::MB_YESNO | pw::MB_ICONERROR}}));
    std::vector<std::string> old = SplitLogLines(ReadLogFile(first));
    ASSERT_EQ(old.size(), 3501u);
    EXPECT_EQ(old.back(), "日志文件已满, 创建新文件 LogTestBlocked~1.log!");
    // Lines of the missing file are lost, not kept back; the next change
    // tries again.
    std::vector<std::string> again = SplitLogLines(ReadLogFile(third));
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0], "创建新文件 LogTestBlocked~2.log, 上一日志文件已满!");
    EXPECT_EQ(LogMessage(again[1]), "line 7002");
}

TEST_F(LogTest, AnsweringYesEndsTheProcess) {
    std::string first = File("LogTestQuit~0.log");
    std::string blocked = File("LogTestQuit~1.log");
    std::filesystem::create_directory(LogFilePath(blocked));
    // The block runs in a child process, so the Yes answer and the exit don't reach this one.
    // Write 3501 needs the blocked file and brings up the question; a child that went on to the
    // end of the block would fail the test.
    EXPECT_EXIT(
        {
            pw::SetRecordedAnswer(pw::MB_IDYES);
            LogSystem log;
            log.Open(nullptr, "LogTestQuit", 0, true, false);
            for (int i = 0; i <= 3500; ++i) log.Write(LOG_INFO, "line");
        },
        ::testing::ExitedWithCode(255), "");
    std::filesystem::remove(LogFilePath(blocked));
}

TEST_F(LogTest, BufferedTextIsWrittenWhenAHalfFillsAndOnClose) {
    std::string file = File("LogTestHalves~0.log");
    LogSystem log;
    // With false as the fourth argument, text stays in memory until a half is full. The other Open
    // calls here pass true.
    ASSERT_EQ(log.Open(nullptr, "LogTestHalves", 0, false, false), 1);
    // Two such lines, 800 KiB, fit in one half and three, 1200 KiB, do not, so this size has to
    // follow HALF_SIZE if that changes.
    std::string big(400 * 1024, 'a');
    log.Write(LOG_INFO, big.c_str());
    log.Write(LOG_INFO, big.c_str());
    EXPECT_EQ(ReadLogFile(file), "");  // still in the first half
    log.Write(LOG_INFO, "third");      // fits: nothing written yet
    EXPECT_EQ(ReadLogFile(file), "");
    log.Write(LOG_INFO, big.c_str());  // does not fit: the half is written first
    // These are the two big lines and the short one. The fourth line waits in memory until Close.
    EXPECT_EQ(SplitLogLines(ReadLogFile(file)).size(), 3u);
    log.Write(LOG_INFO, "last words");
    log.Close();
    std::vector<std::string> lines = SplitLogLines(ReadLogFile(file));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(LogMessage(lines[3]), big);
    EXPECT_EQ(LogMessage(lines[4]), "last words");
}

TEST_F(LogTest, TextLongerThanAHalfIsCutOnACharacterBoundary) {
    std::string file = File("LogTestLong~0.log");
    LogSystem log;
    ASSERT_EQ(log.Open(nullptr, "LogTestLong", 0, true, false), 1);
    std::string huge;
    huge.reserve(2 * LogSystem::HALF_SIZE);
    huge += 'x';  // puts every double-byte character on an odd offset
    while (huge.size() < 2 * LogSystem::HALF_SIZE) huge += "中";
    log.Write(LOG_INFO, huge.c_str());
    log.Write(LOG_INFO, "after");
    log.Close();
    std::string written = ReadLogFile(file);
    std::vector<std::string> lines = SplitLogLines(written);
    ASSERT_EQ(lines.size(), 2u);
    std::string cut = LogMessage(lines[0]);
    EXPECT_LE(lines[0].size() + 2, LogSystem::HALF_SIZE);
    // The 64 bytes leave room for the prefix, the line end and a byte dropped to keep a character
    // whole.
    EXPECT_GT(cut.size(), LogSystem::HALF_SIZE - 64);
    EXPECT_EQ(cut.size() % 2, 1u);  // 'x' and whole characters only
    EXPECT_EQ(cut, huge.substr(0, cut.size()));
    EXPECT_EQ(LogMessage(lines[1]), "after");
}

TEST_F(LogTest, ConsoleEchoesTheLines) {
    std::string file = File("LogTestConsole~0.log");
    LogSystem log;
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(log.Open(nullptr, "LogTestConsole", 0, true, true), 1);
    log.Write(LOG_INFO, "to both");
    log.Close();
    std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(console, ReadLogFile(file));
    EXPECT_THAT(console, ::testing::HasSubstr("to both\n\r"));
}

// Runs in a child process, whose standard output it points at a full
// device; the child's exit code says whether the log behaved.
TEST_F(LogTest, ConsoleOutputFailureAsksWhetherToQuit) {
    std::string file = File("LogTestBadConsole~0.log");
    // Built out here because the commas between its braces would split the arguments of the
    // EXPECT_EXIT macro.
    const std::vector<pw::RecordedMessageBox> question = {
        {"无法输出控制台信息, 是否关闭程序!", "控制台", pw::MB_YESNO | pw::MB_ICONERROR}};
    // Codes 5 to 8 tell which step went wrong: stdout not redirected, no log, a wrong or missing
    // question, or a log that went on after Yes. _Exit ends the child at once, without running
    // destructors or exit handlers.
    EXPECT_EXIT(
        {
            if (!std::freopen("/dev/full", "w", stdout)) std::_Exit(5);
            LogSystem log;
            if (log.Open(nullptr, "LogTestBadConsole", 0, true, true) != 1) std::_Exit(6);
            log.Write(LOG_INFO, "no room");  // answered No: goes on
            if (pw::TakeRecordedMessageBoxes() != question) std::_Exit(7);
            pw::SetRecordedAnswer(pw::MB_IDYES);
            log.Write(LOG_INFO, "no room again");  // answered Yes: ends the process
            std::_Exit(8);
        },
        ::testing::ExitedWithCode(255), "");
}

TEST_F(LogTest, FirstFileThatCannotBeCreatedFailsWithABox) {
    LogSystem log;
    std::string name = "missing-folder/LogTest";
    EXPECT_EQ(log.Open(nullptr, name.c_str(), 0, true, false), 0);
    const std::vector<pw::RecordedMessageBox> box = {
        {"无法创建日志文件, 程序结束!", "日志系统", pw::MB_OK | pw::MB_ICONERROR}};
    EXPECT_EQ(pw::TakeRecordedMessageBoxes(), box);

    // The process goes on without a log: writing is silent and boxless.
    EXPECT_EQ(CreateLog(name.c_str(), 0, false), 0);
    // The first box was taken above, so this is a second one, caused by CreateLog.
    EXPECT_EQ(pw::TakeRecordedMessageBoxes(), box);
    EXPECT_EQ(GetLog(), nullptr);
    EXPECT_STREQ(WriteLog(LOG_WARNING, "unheard"), "");
    EXPECT_TRUE(pw::TakeRecordedMessageBoxes().empty());
}

}  // namespace
