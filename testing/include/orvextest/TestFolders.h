// Private folders for a test run, made under TMPDIR (the system's /tmp when
// it is not set), so runs side by side and sandboxed runs never share one.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace orvextest {

inline std::string temporaryRoot()
{
    const char* dir = std::getenv("TMPDIR");
    return dir && *dir ? std::string(dir) : std::string("/tmp");
}

// A new empty folder named prefix plus six random characters; empty when it
// cannot be made.
inline std::string makeTemporaryFolder(const std::string& prefix)
{
    std::string pattern = temporaryRoot() + "/" + prefix + "-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    return mkdtemp(buffer.data()) ? std::string(buffer.data()) : std::string();
}

}  // namespace orvextest
