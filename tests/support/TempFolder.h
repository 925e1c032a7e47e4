#pragma once
// Temporary folders for tests. Every test process gets a folder of its own under the system's
// temporary folder (made on first use, removed with everything in it when the process ends), so
// two checkouts, or two test programs, running at the same time never write into each other's
// files. FreshPath names a path inside it that does not exist yet; the same name gives the same
// path for the whole process, so a test can start the game twice on one data folder.
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

namespace testsupport
{
namespace detail
{
class ProcessFolder
{
  public:
    ProcessFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "game-tests-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
        {
            std::fprintf(stderr, "cannot create a temporary folder: %s\n", std::strerror(errno));
            std::abort();
        }
        m_Path = pattern;
    }
    ~ProcessFolder()
    {
        // A forked child (a death test) ends with the parent's copy of this object: the folder
        // stays with the process that made it.
        if (::getpid() == m_Owner)
        {
            std::error_code error;
            std::filesystem::remove_all(m_Path, error);
        }
    }
    ProcessFolder(const ProcessFolder&) = delete;
    ProcessFolder& operator=(const ProcessFolder&) = delete;

    const std::filesystem::path& Path() const { return m_Path; }

  private:
    std::filesystem::path m_Path;
    pid_t m_Owner = ::getpid();
};
}  // namespace detail

// This process's own temporary folder.
inline const std::filesystem::path& ProcessTempDir()
{
    static const detail::ProcessFolder s_Folder;
    return s_Folder.Path();
}

// A path in this process's folder that does not exist (whatever an earlier use left there is
// removed first).
inline std::filesystem::path FreshPath(std::string_view i_Name)
{
    const std::filesystem::path path = ProcessTempDir() / std::string(i_Name);
    std::error_code error;
    std::filesystem::remove_all(path, error);
    return path;
}

// A folder made for one scope and removed with it.
class TempFolder
{
  public:
    explicit TempFolder(std::string_view i_Name = "folder") : m_Path(Unique(i_Name))
    {
        std::filesystem::create_directories(m_Path);
    }
    ~TempFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(m_Path, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_Path; }
    std::filesystem::path operator/(std::string_view i_Name) const { return m_Path / std::string(i_Name); }

  private:
    static std::filesystem::path Unique(std::string_view i_Name)
    {
        static int s_Count = 0;
        return FreshPath(std::string(i_Name) + "-" + std::to_string(++s_Count));
    }

    std::filesystem::path m_Path;
};
}  // namespace testsupport
