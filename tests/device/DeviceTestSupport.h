/*
 * Lets device tests read and write small files and check what was logged. A LogCapture takes over
 * the engine's log sink for its lifetime and stores the lines with their levels, which a test then
 * counts or joins into one text. The sink is shared by the process, so captures should not
 * overlap.
 */
#pragma once
// Test fixture pieces: a fresh temporary folder per test and a log capture.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "platform/core/Log.h"

namespace devicetest
{
using TempFolder = testsupport::TempFolder;

// Collects every log line while alive; restores the default sink afterwards.
class LogCapture
{
  public:
    LogCapture()
    {
        // The sink keeps this object's address, which is why copying is disabled.
        engine::Log::SetSink(
            [this](engine::eLogLevel i_Level, const std::string& i_Line) {
                m_Lines.push_back({i_Level, i_Line});
            });
    }
    ~LogCapture() { engine::Log::SetSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::size_t Count(engine::eLogLevel i_Level) const
    {
        std::size_t count = 0;
        for (const auto& line : m_Lines)
        {
            count += line.level == i_Level ? 1 : 0;
        }
        return count;
    }
    std::string All() const
    {
        // Each line gets a closing newline, so an empty capture gives an empty string.
        std::string all;
        for (const auto& line : m_Lines)
        {
            all += line.text + "\n";
        }
        return all;
    }
    std::size_t Size() const { return m_Lines.size(); }

  private:
    struct Line
    {
        engine::eLogLevel level;
        std::string text;
    };
    std::vector<Line> m_Lines;
};

inline void WriteText(const std::filesystem::path& i_File, const std::string& i_Text)
{
    // Binary mode keeps line endings as given, so tests can compare exact bytes.
    std::ofstream out(i_File, std::ios::binary | std::ios::trunc);
    out << i_Text;
}

inline std::string ReadText(const std::filesystem::path& i_File)
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(i_File, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace devicetest
