#pragma once
// Crash-safe functions for the small state files of the data folder.
//
// WriteFileAtomically promises that after a crash or kill at any moment the file is either the
// previous complete version or the new complete one: the bytes go to "<file>.tmp" in the same
// folder, are flushed to disk, renamed over the file, and the folder is flushed so the rename
// itself is durable. A "<file>.tmp" found later is a save that never finished, never user data.
// KeepAside moves a damaged file (or whatever sits in its place) to "<file>.bad-<n>" so that a
// bad file is never deleted and never overwritten.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine::files
{
enum class eReadResult
{
    Ok,
    Missing,
    NotARegularFile,
    Unreadable,
};

std::filesystem::path TemporaryPathFor(const std::filesystem::path& i_File);

// Returns false with a reason in o_Error; the previous file is untouched then.
bool WriteFileAtomically(const std::filesystem::path& i_File, std::string_view i_Contents,
                         std::string& o_Error);

eReadResult ReadWholeFile(const std::filesystem::path& i_File, std::string& o_Contents, std::string& o_Error);

// Renames i_File to "<i_File>.bad-<n>" with the first free n (from 1). Returns the new path, or an
// empty path with a reason in o_Error when the rename failed.
std::filesystem::path KeepAside(const std::filesystem::path& i_File, std::string& o_Error);

// Removes the temporary file an interrupted save left next to i_File; true when one was removed.
bool RemoveLeftoverTemporary(const std::filesystem::path& i_File);
}  // namespace engine::files
