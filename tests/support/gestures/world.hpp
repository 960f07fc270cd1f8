#pragma once
// A start folder and question sets made from a run's bytes: each media file present, missing or
// broken; sets of 0 to 250 questions with every kind of line end, field 6 and attachment.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace gestures {

// Reads a run's bytes front to back; past their end every read gives 0, so that any input is a
// whole run.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    std::uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    int pick(int count) { return count <= 0 ? 0 : byte() % count; }
    bool empty() const { return m_pos >= m_size; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// The files of one run under a fresh folder; removed with the object.
class World {
public:
    World(const std::filesystem::path& root, Bytes& bytes);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    const std::filesystem::path& start_folder() const { return m_start; }
    // Paths the file dialog can answer with: the sets first, then a missing file and a folder.
    const std::vector<std::string>& choices() const { return m_choices; }

private:
    void make_media(Bytes& bytes);
    void make_attachments(const std::filesystem::path& folder);
    std::string make_set(const std::filesystem::path& folder, int number, Bytes& bytes);

    std::filesystem::path m_root;
    std::filesystem::path m_start;
    std::vector<std::string> m_choices;
};

// A small valid picture and sound, for media that are present.
std::string tiny_bmp();
std::string tiny_wav();

} // namespace gestures
