/*
 * Writes, reads and sets aside whole files with POSIX calls, reporting failures as text built from
 * errno. A caller typically clears a leftover temporary file, reads, moves an unusable file aside,
 * and only then writes a new one, as the device identifier code does. TemporaryPathFor() is the
 * one source of the temporary name, so the writer and the cleanup agree on it. That name is fixed
 * per target, so saves and cleanups of the same file must not overlap.
 */
#include "platform/device/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace engine::files
{
namespace
{
// Reads errno, so it must run straight after the failing call; a close() or unlink() in between
// could replace the code.
std::string ErrnoText(const char* i_What, const std::filesystem::path& i_Path)
{
    return std::string(i_What) + " " + i_Path.string() + ": " + std::strerror(errno);
}

bool WriteAll(int i_Fd, std::string_view i_Bytes)
{
    const char* data = i_Bytes.data();
    std::size_t left = i_Bytes.size();
    while (left > 0)
    {
        // write() may accept only part of the data: if it takes 6 of 10 bytes, the next round
        // sends the remaining 4. An interrupted call is retried, and empty input succeeds without
        // any call.
        const ssize_t written = ::write(i_Fd, data, left);
        if (written < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

bool SyncFolder(const std::filesystem::path& i_Folder, std::string& o_Error)
{
    const int fd = ::open(i_Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
    {
        o_Error = ErrnoText("cannot open folder", i_Folder);
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    if (!ok)
    {
        o_Error = ErrnoText("cannot flush folder", i_Folder);
    }
    ::close(fd);
    return ok;
}
}  // namespace

std::filesystem::path TemporaryPathFor(const std::filesystem::path& i_File)
{
    std::filesystem::path temporary = i_File;
    // Appending to the name, not adding a path component, turns "a.json" into "a.json.tmp" in the
    // same folder. The rename then stays within one file system, which rename() requires.
    temporary += ".tmp";
    return temporary;
}

bool WriteFileAtomically(const std::filesystem::path& i_File, std::string_view i_Contents,
                         std::string& o_Error)
{
    const std::filesystem::path temporary = TemporaryPathFor(i_File);
    // O_TRUNC empties a longer leftover, whose tail would otherwise remain after the new bytes.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        o_Error = ErrnoText("cannot create", temporary);
        return false;
    }
    if (!WriteAll(fd, i_Contents))
    {
        o_Error = ErrnoText("cannot write", temporary);
        ::close(fd);
        ::unlink(temporary.c_str());
        return false;
    }
    // The bytes must be on disk before the rename; otherwise a crash could leave the new name
    // pointing at incomplete data.
    if (::fsync(fd) != 0)
    {
        o_Error = ErrnoText("cannot flush", temporary);
        ::close(fd);
        ::unlink(temporary.c_str());
        return false;
    }
    // Some file systems report a delayed write error only here, so a failed close stops the
    // replacement.
    if (::close(fd) != 0)
    {
        o_Error = ErrnoText("cannot close", temporary);
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename is the commit point: before it the old file is whole, after it the new one is.
    if (::rename(temporary.c_str(), i_File.c_str()) != 0)
    {
        o_Error = ErrnoText("cannot replace", i_File);
        ::unlink(temporary.c_str());
        return false;
    }
    // A bare file name has an empty parent path, which cannot be opened, so the current folder is
    // flushed instead.
    const std::filesystem::path folder = i_File.has_parent_path() ? i_File.parent_path() : ".";
    return SyncFolder(folder, o_Error);
}

// o_Contents is complete only on Ok, since a read error midway leaves the part read so far.
// Missing sets no o_Error, and an empty file is Ok with empty contents.
eReadResult ReadWholeFile(const std::filesystem::path& i_File, std::string& o_Contents, std::string& o_Error)
{
    o_Contents.clear();
    struct stat info
    {
    };
    // lstat does not follow links, so a symbolic link is reported as NotARegularFile. Checking
    // before open also avoids blocking on a pipe.
    if (::lstat(i_File.c_str(), &info) != 0)
    {
        if (errno == ENOENT)
        {
            return eReadResult::Missing;
        }
        o_Error = ErrnoText("cannot inspect", i_File);
        return eReadResult::Unreadable;
    }
    if (!S_ISREG(info.st_mode))
    {
        o_Error = i_File.string() + " is not a regular file";
        return eReadResult::NotARegularFile;
    }
    const int fd = ::open(i_File.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        o_Error = ErrnoText("cannot open", i_File);
        return eReadResult::Unreadable;
    }
    char buffer[16 * 1024];
    for (;;)
    {
        const ssize_t got = ::read(fd, buffer, sizeof(buffer));
        if (got < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            o_Error = ErrnoText("cannot read", i_File);
            ::close(fd);
            return eReadResult::Unreadable;
        }
        if (got == 0)
        {
            break;
        }
        o_Contents.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return eReadResult::Ok;
}

std::filesystem::path KeepAside(const std::filesystem::path& i_File, std::string& o_Error)
{
    for (int n = 1; n < 100000; ++n)
    {
        std::filesystem::path candidate = i_File;
        candidate += ".bad-" + std::to_string(n);
        std::error_code error;
        // rename() would replace an existing file, so the name must be free. symlink_status also
        // sees dangling links, and a status error counts as taken. With ".bad-1" and ".bad-2"
        // present, the file becomes ".bad-3".
        if (std::filesystem::symlink_status(candidate, error).type() != std::filesystem::file_type::not_found)
        {
            continue;
        }
        if (::rename(i_File.c_str(), candidate.c_str()) != 0)
        {
            o_Error = ErrnoText("cannot move aside", i_File);
            return {};
        }
        return candidate;
    }
    o_Error = "no free backup name for " + i_File.string();
    return {};
}

bool RemoveLeftoverTemporary(const std::filesystem::path& i_File)
{
    const std::filesystem::path temporary = TemporaryPathFor(i_File);
    std::error_code error;
    // Only a regular file can be an unfinished save; a folder or link under that name is left
    // alone.
    if (std::filesystem::symlink_status(temporary, error).type() != std::filesystem::file_type::regular)
    {
        return false;
    }
    return ::unlink(temporary.c_str()) == 0;
}
}  // namespace engine::files
