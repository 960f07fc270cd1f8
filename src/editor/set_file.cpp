#include "editor/set_file.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/paths.hpp"

namespace editor {

namespace {

const std::string kOldFileKept = "もとのファイルはそのままです。";

std::string reason(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return "ディスクに空きがありません";
    case EACCES:
    case EPERM:
    case EROFS:
        return "このフォルダーに書きこむ権限がありません";
    case EISDIR:
        return "おなじ名前のフォルダーがあります";
    default:
        return std::strerror(error);
    }
}

FileError save_error(int error) {
    return FileError("保存できませんでした（" + reason(error) + "）。" + kOldFileKept);
}

// The temporary file until it has taken the set's place; removed if saving stops before.
class Temporary {
public:
    Temporary(const std::string& path, Disk& disk) : m_path(files::folder_of(path) + ".") {
        m_path += path.substr(files::folder_of(path).size()) + ".XXXXXX";
        m_fd = disk.create_temporary(m_path);
        if (m_fd < 0) throw save_error(errno);
    }
    ~Temporary() {
        if (m_fd >= 0) ::close(m_fd);
        if (!m_placed) ::unlink(m_path.c_str());
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    void write_all(std::string_view bytes, Disk& disk) {
        while (!bytes.empty()) {
            const long n = disk.write(m_fd, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) throw save_error(n == 0 ? ENOSPC : errno);
            bytes.remove_prefix(std::size_t(n));
        }
        if (disk.sync(m_fd) != 0) throw save_error(errno);
    }
    void finish(mode_t mode) {
        ::fchmod(m_fd, mode);
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0) throw save_error(errno);
    }
    void place_at(const std::string& path) {
        if (::rename(m_path.c_str(), path.c_str()) != 0) throw save_error(errno);
        m_placed = true;
    }

private:
    std::string m_path;
    int m_fd = -1;
    bool m_placed = false;
};

// The backup is a second name for the old file, so the old file is never copied or touched;
// where the file system has no second names, a copy.
void keep_backup(const std::string& path, Disk& disk) {
    const std::string backup = backup_path(path);
    if (::unlink(backup.c_str()) != 0 && errno != ENOENT) throw save_error(errno);
    if (::link(path.c_str(), backup.c_str()) == 0) return;
    std::string bytes;
    if (!check::read_bytes(path, bytes)) throw save_error(errno);
    Temporary copy(backup, disk);
    copy.write_all(bytes, disk);
    copy.finish(0644);
    copy.place_at(backup);
}

} // namespace

int Disk::create_temporary(std::string& path_template) {
    return ::mkostemp(path_template.data(), O_CLOEXEC);
}

long Disk::write(int fd, const char* bytes, std::size_t size) {
    return long(::write(fd, bytes, size));
}

int Disk::sync(int fd) {
    return ::fsync(fd);
}

std::string backup_path(const std::string& path) {
    return path + ".bak";
}

Opened open_set(const std::string& path) {
    std::string bytes;
    if (!check::read_bytes(path, bytes))
        throw FileError("ファイル " + files::display_path(path) + " を開けません（" +
                        std::strerror(errno) + "）");
    check::SetText set = check::read_set(bytes);
    Opened opened{Document(set, !set.conversions.empty()), {}};
    for (check::Conversion c : set.conversions)
        opened.conversions.push_back(check::describe(c, set));
    return opened;
}

void save_set(const Document& document, const std::string& path, Disk& disk) {
    const std::string bytes = check::write_set(document.set());
    struct stat old {};
    const bool exists = ::stat(path.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) throw save_error(EISDIR);
    const mode_t umask_now = ::umask(0);
    ::umask(umask_now);
    Temporary temporary(path, disk);
    temporary.write_all(bytes, disk);
    temporary.finish(exists ? (old.st_mode & 07777) : (0666 & ~umask_now));
    if (exists) keep_backup(path, disk);
    temporary.place_at(path);
}

void save_set(const Document& document, const std::string& path) {
    Disk disk;
    save_set(document, path, disk);
}

} // namespace editor
