#pragma once
// Assembles EMF records in memory: the record type and size prefix, 32-bit fields, and byte
// runs padded to whole words. Checks nothing; the EMF record layer reads the result.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

namespace media::emf {

class Writer {
public:
    // Starts a record; fields and bytes follow until the next begin() or take().
    void begin(std::uint32_t type) {
        finish();
        m_start = m_bytes.size();
        m_in_record = true;
        put(type);
        put(0);
        ++m_count;
    }
    void put(std::uint32_t value) {
        for (int i = 0; i < 4; ++i) m_bytes.push_back(char(value >> (8 * i)));
    }
    void put(std::initializer_list<std::int32_t> values) {
        for (std::int32_t v : values) put(std::uint32_t(v));
    }
    void put_bytes(std::span<const unsigned char> bytes) {
        m_bytes.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        m_bytes.resize((m_bytes.size() + 3) / 4 * 4, '\0');
    }
    void record(std::uint32_t type, std::initializer_list<std::int32_t> values) {
        begin(type);
        put(values);
    }
    // Offset of the next byte inside the current record.
    std::uint32_t offset() const { return std::uint32_t(m_bytes.size() - m_start); }
    void patch(std::size_t at_in_record, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) m_bytes[m_start + at_in_record + i] = char(value >> (8 * i));
    }

    std::size_t size() const { return m_bytes.size(); }
    std::uint32_t count() const { return m_count; }
    std::string take() {
        finish();
        return std::move(m_bytes);
    }

private:
    void finish() {
        if (m_in_record) patch(4, std::uint32_t(m_bytes.size() - m_start));
        m_in_record = false;
    }

    std::string m_bytes;
    std::size_t m_start = 0;
    std::uint32_t m_count = 0;
    bool m_in_record = false;
};

} // namespace media::emf
