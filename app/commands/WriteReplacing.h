#pragma once

#include <functional>
#include <string>

// Writes a file through a temporary file in the same folder that takes the
// target's place only once `write` reports success; on failure it is
// deleted and the target keeps its old contents. The temporary file gets the
// mode of the file it replaces, or what a new file would get.
//
// The path itself is replaced: a symbolic link there gives way to the new
// file and a read-only file is replaced as far as its folder allows. That is
// what an export wants; the document writer follows links and refuses
// read-only files, and so keeps its own replacing write.
bool writeReplacing(const std::wstring& path, const std::function<bool(const std::string& utf8Path)>& write);
