#include "mods/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace VantorMod {

bool read_regular_file(const std::string& path, uint64_t limit, std::string& text) {
    // Non-blocking so that opening a FIFO cannot hang; fstat then refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st{};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
              (limit == 0 || static_cast<uint64_t>(st.st_size) <= limit);
    char buffer[65536];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        text.append(buffer, static_cast<size_t>(n));
        if (limit && text.size() > limit) ok = false;
    }
    ::close(fd);
    return ok;
}

}  // namespace VantorMod
