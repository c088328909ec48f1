// A full disk, simulated: while a FileSizeLimit lives, writes of more than
// `bytes` bytes into any file fail (EFBIG) for every user including root,
// and SIGXFSZ is ignored so the write returns its error instead of ending
// the process.
#pragma once

#include <csignal>

#include <sys/resource.h>

namespace orvextest {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &previous);
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = previous;
        limited.rlim_cur = bytes;
        ok = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool ok = false;

private:
    rlimit previous{};
    void (*previousHandler)(int) = nullptr;
};

}  // namespace orvextest
