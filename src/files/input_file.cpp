/*
 * Opens a file without waiting, notes whether it is regular and how large, and drains it into one
 * string on request. The descriptor belongs to the object and is closed with it; after a failed
 * open it stays negative, which read_all and the destructor check.
 */
#include "files/input_file.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

InputFile::InputFile(const std::string& native_path) {
    m_fd = ::open(native_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0) {
        m_error = errno;
        return;
    }
    struct stat info {};
    if (::fstat(m_fd, &info) != 0) return; // neither regular nor of a known size
    m_regular = S_ISREG(info.st_mode);
    m_size = info.st_size;
}

InputFile::~InputFile() {
    if (m_fd >= 0) ::close(m_fd);
}

std::optional<std::string> InputFile::read_all() {
    if (m_fd < 0) return std::nullopt;
    std::string bytes;
    // Only a hint: the size may be unknown or out of date, so the loop reads until end of file.
    bytes.reserve(std::size_t(std::max<std::int64_t>(m_size, 0)));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
        if (got == 0) return bytes;
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            m_error = errno;
            return std::nullopt;
        }
        bytes.append(buffer, std::size_t(got));
    }
}

} // namespace files
