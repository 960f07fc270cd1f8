#pragma once
// A Windows Help file (versions 3.0, 3.1 and 4.0) opened for reading: its title, its topics'
// titles, which topic is the contents, and each topic's paragraphs on demand. It neither
// runs macros nor follows jumps into other files.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "help/byte_reader.hpp"
#include "help/charset.hpp"
#include "help/container.hpp"
#include "help/model.hpp"

namespace help {

class PhraseTable;
class TopicStream;

// The file could not be read at all (missing, unreadable, a folder).
class OpenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The WinHelp hash of a context name, as |CONTEXT and jumps store it.
std::uint32_t context_hash(std::string_view name);

class HelpFile {
public:
    // Throws OpenError, NotHelpFileError, or FormatError for a damaged help file.
    static HelpFile open(const std::string& native_path);
    static HelpFile from_bytes(std::string bytes);

    HelpFile(HelpFile&&) noexcept;
    HelpFile& operator=(HelpFile&&) noexcept;
    ~HelpFile();

    const std::string& title() const { return m_title; } // UTF-8; may be empty
    int version_minor() const { return m_minor; }        // 15 for 3.0, 21 for 3.1, 33 for 4.0
    Charset charset() const { return m_charset; }
    const std::vector<Font>& fonts() const { return m_fonts; }

    std::size_t topic_count() const { return m_topics.size(); }
    const std::string& topic_title(std::size_t index) const { return m_topics.at(index).title; }
    int contents_topic() const { return m_contents; }

    // The topic that a context name, or a TOPICOFFSET, leads into; -1 when none does.
    int topic_for_context(std::string_view name) const;
    int topic_at_offset(std::uint32_t offset) const;

    // Decodes one topic's paragraphs. Throws FormatError when its records are damaged.
    Topic topic(std::size_t index) const;

private:
    struct TopicEntry {
        std::string title;
        std::uint32_t offset = 0;
        std::size_t first_link = 0; // the header link; records follow up to the next topic
        std::size_t end_link = 0;
    };

    HelpFile() = default;
    void read_system(std::string_view system);
    void read_fonts(std::string_view font_file);
    void choose_charset(const std::map<std::uint32_t, std::string>& titles);
    void read_topics();
    int topic_for_jump(std::uint32_t value) const;

    std::unique_ptr<std::string> m_bytes;
    std::unique_ptr<Container> m_container;
    std::unique_ptr<PhraseTable> m_phrases;
    std::unique_ptr<TopicStream> m_stream;
    std::string m_title;
    int m_minor = 0;
    std::uint16_t m_flags = 0;
    std::uint32_t m_contents_offset = 0;
    bool m_has_contents = false;
    int m_contents = -1;
    Charset m_charset = Charset::Western;
    int m_system_charset = -1; // from a 4.0 file's CHARSET or LCID record
    std::vector<Font> m_fonts;
    std::vector<std::string> m_raw_faces; // code page bytes, before the charset is known
    std::vector<TopicEntry> m_topics;
    std::map<std::uint32_t, std::uint32_t> m_contexts; // hash to TOPICOFFSET
    std::vector<std::uint32_t> m_topic_numbers;        // 3.0: |TOMAP, topic number to TOPICPOS
};

} // namespace help
