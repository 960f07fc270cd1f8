#pragma once
// A Windows Help file (versions 3.0, 3.1 and 4.0) opened for reading: its title, its topics'
// titles, which topic is the contents, its keyword index and secondary windows, and each
// topic's paragraphs on demand. A damaged file gives what can soundly be read and says what
// could not. It neither runs macros nor follows jumps.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "help/byte_reader.hpp"
#include "help/charset.hpp"
#include "help/container.hpp"
#include "help/model.hpp"
#include "help/system.hpp"

namespace help {

class PhraseTable;
class TopicStream;
struct RecordContext;

// The file could not be read at all (missing, unreadable, a folder).
class OpenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A keyword of the index and the topics that carry it.
struct Keyword {
    std::string word; // UTF-8
    std::vector<int> topics;
};

// The WinHelp hash of a context name, as |CONTEXT and jumps store it.
std::uint32_t context_hash(std::string_view name);

class HelpFile {
public:
    // Throws OpenError, NotHelpFileError, or FormatError for a help file too damaged to
    // show anything.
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
    const std::vector<WindowStyle>& windows() const { return m_windows; }
    // The secondary window of that name (case-blind), or -1.
    int window_index(std::string_view name) const;
    // Macros the file asks to run when it is opened.
    const std::vector<std::string>& startup_macros() const { return m_macros; }
    // What could not be read while opening, in English; empty for a sound file.
    const std::vector<std::string>& problems() const { return m_problems; }

    // The keywords of |<letter>WBTREE ('K' for the index, 'A' for ALink names) in the file's
    // order; none when the file has no such index. Throws FormatError when it is damaged.
    std::vector<Keyword> keywords(char letter = 'K') const;

    // The topic that a context name, or a TOPICOFFSET, leads into; -1 when none does.
    int topic_for_context(std::string_view name) const;
    int topic_for_hash(std::uint32_t hash) const;
    int topic_at_offset(std::uint32_t offset) const;

    // Decodes one topic's paragraphs. A damaged record keeps what was read before the damage
    // and leaves a paragraph that says what was wrong.
    Topic topic(std::size_t index) const;

private:
    struct TopicEntry {
        std::string title;
        std::uint32_t offset = 0;
        std::size_t first_link = 0; // the header link; records follow up to the next topic
        std::size_t end_link = 0;
    };

    HelpFile() = default;
    void read_tables();
    void read_fonts(std::string_view font_file);
    void choose_charset();
    void read_topics();
    int topic_for_jump(std::uint32_t value) const;
    void read_header(const TopicEntry& entry, Topic& topic, std::uint32_t& non_scroll,
                     std::uint32_t& scroll) const;
    RecordContext record_context() const;
    // Runs one optional part of opening; its failure becomes a problem, not a refusal.
    template <class Step> void tolerate(const char* what, Step step);

    std::unique_ptr<std::string> m_bytes;
    std::unique_ptr<Container> m_container;
    std::unique_ptr<PhraseTable> m_phrases;
    std::unique_ptr<TopicStream> m_stream;
    std::string m_title;
    int m_minor = 0;
    std::uint16_t m_flags = 0;
    std::optional<std::uint32_t> m_contents_offset;
    int m_contents = -1;
    Charset m_charset = Charset::Western;
    int m_system_charset = -1; // from a 4.0 file's CHARSET or LCID record
    std::vector<WindowStyle> m_windows;
    std::vector<std::string> m_macros;
    std::vector<std::string> m_problems;
    std::map<std::uint32_t, std::string> m_titles; // |TTLBTREE, until the topics have them
    std::vector<Font> m_fonts;
    std::vector<std::string> m_raw_faces; // code page bytes, before the charset is known
    std::vector<TopicEntry> m_topics;
    std::map<std::uint32_t, std::uint32_t> m_contexts; // hash to TOPICOFFSET
    std::vector<std::uint32_t> m_topic_numbers;        // 3.0: |TOMAP, topic number to TOPICPOS
};

} // namespace help
