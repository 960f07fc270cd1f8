#pragma once
// Reading a file whole, the one way the program does it. Failures are the system's error numbers
// (errno): each caller turns them into its own message.
#include <cstdint>
#include <optional>
#include <string>

namespace files {

// A file opened for reading. The open does not wait: a FIFO without a writer neither blocks
// the open nor the reads, it reads as empty.
class InputFile {
public:
    explicit InputFile(const std::string& native_path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // 0 while all went well; otherwise why the open or the last read failed.
    int error() const { return m_error; }
    // An ordinary file: not a folder, a FIFO or a device. False when it is not known.
    bool regular() const { return m_regular; }
    // The size when it was opened; -1 when it is not known.
    std::int64_t size() const { return m_size; }

    // The bytes from here to the end; nothing when the file is not open or a read fails.
    std::optional<std::string> read_all();

private:
    int m_fd = -1;
    int m_error = 0;
    bool m_regular = false;
    std::int64_t m_size = -1;
};

} // namespace files
