/*
 * Creates a temporary beside the target, sets its mode, lets the callback fill it by path and
 * renames it over the target. A failed conversion, write or rename comes back as false.
 */
#include "commands/WriteReplacing.h"

#include <xj3d/Encodings.h>

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool writeReplacing(const std::wstring& path, const std::function<bool(const std::string& utf8Path)>& write)
{
    std::string target;
    try {
        target = xj3d::wstringToUtf8(path);
    } catch (...) {
        return false;
    }
    if (target.empty())
        return false;
    // The same folder keeps both names on one file system, which rename requires.
    std::string temporary = target + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    // mkstemp makes the file private; give it what a new file would get, or
    // the mode of the file it replaces.
    struct stat existing {};
    mode_t mode;
    if (stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        mode = existing.st_mode & 07777;
    } else {
        // The umask can only be read by setting it, hence the second call to put it back; a mask
        // of 022 gives 0644.
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(fd, mode);
    close(fd);
    bool written = false;
    try {
        written = write(temporary);
    } catch (...) {
        written = false;
    }
    if (!written || std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
