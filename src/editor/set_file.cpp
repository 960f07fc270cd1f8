#include "editor/set_file.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "check/csv.hpp"
#include "files/paths.hpp"

namespace editor {

namespace {

// Messages end without a full stop: the error box puts its own at the end.
const std::string kOldFileKept = "もとのファイルはそのままです";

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
    void place_at(const std::string& path, Disk& disk) {
        if (disk.rename(m_path.c_str(), path.c_str()) != 0) throw save_error(errno);
        m_placed = true;
    }
    // The temporary name becomes a second name of `path` (or, where the file system has no
    // second names, a copy of it).
    void name_again(const std::string& path, Disk& disk) {
        ::close(m_fd);
        m_fd = -1;
        ::unlink(m_path.c_str());
        if (::link(path.c_str(), m_path.c_str()) == 0) return;
        std::string bytes;
        if (!check::read_bytes(path, bytes)) throw save_error(errno);
        m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (m_fd < 0) throw save_error(errno);
        write_all(bytes, disk);
        finish(0644);
    }

private:
    std::string m_path;
    int m_fd = -1;
    bool m_placed = false;
};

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

int Disk::rename(const char* from, const char* to) {
    return ::rename(from, to);
}

std::string backup_path(const std::string& path) {
    return path + ".bak";
}

Opened open_set(const std::string& path) {
    std::string bytes;
    if (!check::read_bytes(path, bytes))
        throw FileError("ファイル " + files::display_path(path) + " を開けません（" +
                        std::strerror(errno) + "）");
    if (check::is_csv_name(path)) {
        try {
            check::CsvSet csv = check::read_csv_set(bytes, check::csv_title(path));
            Opened opened{Document(csv.set), {}};
            for (const auto& note : csv.notes)
                opened.conversions.push_back(std::to_string(note.line) + " ぎょうめ： " +
                                             note.text);
            return opened;
        } catch (const check::CsvError& error) {
            throw FileError("ファイル " + files::display_path(path) + " を よめません（" +
                            error.what() + "）");
        }
    }
    check::SetText set = check::read_set(bytes);
    Opened opened{Document(set, !set.conversions.empty()), {}};
    for (check::Conversion c : set.conversions)
        opened.conversions.push_back(check::describe(c, set));
    return opened;
}

void save_set(const Document& document, const std::string& path, Disk& disk) {
    const std::string bytes = check::is_csv_name(path) ? check::write_csv_set(document.set())
                                                       : check::write_set(document.set());
    struct stat old {};
    const bool exists = ::stat(path.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) throw save_error(EISDIR);
    const mode_t umask_now = ::umask(0);
    ::umask(umask_now);
    Temporary temporary(path, disk);
    temporary.write_all(bytes, disk);
    // A new file is always the teacher's own to read and write again, whatever the mask says
    // (the page's file system reports a mask that would leave it no permissions at all).
    temporary.finish(exists ? (old.st_mode & 07777) : ((0666 & ~umask_now) | 0600));
    if (!exists) return temporary.place_at(path, disk);
    // The old file keeps a second name until the new one has its place, and only then becomes
    // the backup: a failure on the way leaves the set and its last backup as they were.
    Temporary previous(backup_path(path), disk);
    previous.name_again(path, disk);
    temporary.place_at(path, disk);
    // The set is saved; a backup that cannot take its name leaves the older backup in place.
    try {
        previous.place_at(backup_path(path), disk);
    } catch (const FileError&) {
    }
}

void save_set(const Document& document, const std::string& path) {
    Disk disk;
    save_set(document, path, disk);
}

} // namespace editor
