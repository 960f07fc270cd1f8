/*
 * Builds the whole help file in memory. Topics are flattened into one chain of records, and
 * topic_file places that chain. The records' offsets are then read back to build the internal
 * files that point at topics. Finally container joins the internal files and adds a directory that
 * finds them by name. Vectors indexed by topic run parallel throughout, so the order of
 * source.topics must not change on the way.
 */
#include "help/writer/hlp_writer.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <stdexcept>

#include "help/help_file.hpp"
#include "help/writer/btree_out.hpp"
#include "help/writer/bytes_out.hpp"
#include "help/writer/files_out.hpp"
#include "help/writer/topic_out.hpp"

namespace help::writer {

namespace {

constexpr std::uint32_t none = 0xFFFFFFFF;
// Topic numbers in 3.0 jumps start here. The jump_value callback and tomap_file must both use it,
// or jumps land on the wrong |TOMAP entry.
constexpr std::uint32_t first_topic_number = 16;

// Gives the index of the first topic with this context, or -1. write_help looks up only names that
// check_source has already found among the topics.
int topic_index(const Source& source, const std::string& context) {
    for (std::size_t t = 0; t < source.topics.size(); ++t)
        if (source.topics[t].context == context) return static_cast<int>(t);
    return -1;
}

// Each browse sequence in the order of its topics' numbers.
std::vector<TopicHeader> browse_headers(const Source& source) {
    std::map<std::string, std::vector<std::pair<std::string, int>>> sequences;
    for (std::size_t t = 0; t < source.topics.size(); ++t) {
        const std::string& browse = source.topics[t].browse;
        if (browse.empty()) continue;
        std::size_t colon = browse.find(':');
        // "ref:010" files the topic under "ref" with the sort key "010". Keys compare as text, so
        // 10 sorts before 9 and numbers need equal width.
        sequences[browse.substr(0, colon)].emplace_back(browse.substr(colon + 1),
                                                        static_cast<int>(t));
    }
    std::vector<TopicHeader> headers(source.topics.size());
    for (auto& [name, members] : sequences) {
        std::stable_sort(members.begin(), members.end());
        // Links neighbours both ways. The first and last topics of a sequence, and topics outside
        // any sequence, keep the TopicHeader defaults on the open sides.
        for (std::size_t i = 0; i + 1 < members.size(); ++i) {
            headers[members[i].second].browse_next = members[i + 1].second;
            headers[members[i + 1].second].browse_previous = members[i].second;
        }
    }
    return headers;
}

// A topic gives a header record, a title record if it has a title, then one record for each
// paragraph. The extra header at the end closes the chain, and write_help counts on it when it
// collects offsets.
std::vector<Link> topic_links(const Source& source, const EncodeContext& context) {
    std::vector<Link> links;
    for (std::size_t t = 0; t < source.topics.size(); ++t) {
        const SourceTopic& topic = source.topics[t];
        links.push_back(header_link(t, topic.title, topic.macros, source.version));
        if (!topic.title.empty()) links.push_back(title_link(topic.title, context));
        for (const auto& p : topic.paragraphs) links.push_back(paragraph_link(p, context));
    }
    links.push_back(header_link(source.topics.size(), "", {}, source.version)); // the end
    return links;
}

// Entry n belongs to topic number n: entry 0 holds the contents topic, entries 1 to 15 are zero,
// and topic index 2 has entry 18, at byte 72.
std::string tomap_file(const std::vector<std::uint32_t>& topic_offsets, std::uint32_t contents) {
    std::string out;
    put_u32(out, contents);
    for (std::uint32_t n = 1; n < first_topic_number; ++n) put_u32(out, 0);
    for (std::uint32_t offset : topic_offsets) put_u32(out, offset);
    return out;
}

std::string container(const std::map<std::string, std::string>& files) {
    // Room for the file header, filled in last because the directory's place and the total size
    // are not known before then.
    std::string out(16, '\0');
    std::vector<BtreeEntry> directory;
    // Appends one internal file behind a 9-byte header and returns where that header starts. A
    // 5-byte file stores 14, its size with the header, then 5 and the flags.
    auto put_file = [&out](const std::string& bytes, unsigned flags) {
        std::uint32_t at = static_cast<std::uint32_t>(out.size());
        put_u32(out, static_cast<std::uint32_t>(bytes.size() + 9));
        put_u32(out, static_cast<std::uint32_t>(bytes.size()));
        put_u8(out, flags);
        out += bytes;
        return at;
    };
    for (const auto& [name, bytes] : files) { // in the directory's (byte) order
        BtreeEntry e;
        put_stringz(e.key, name);
        e.bytes = e.key;
        put_u32(e.bytes, put_file(bytes, 0));
        directory.push_back(std::move(e));
    }
    // The directory goes last, since its entries hold the positions of the files before it.
    std::uint32_t directory_at = put_file(build_btree(directory, "z4", true), 4);
    set_u32(out, 0, 0x00035F3F);
    set_u32(out, 4, directory_at);
    set_u32(out, 8, none);
    set_u32(out, 12, static_cast<std::uint32_t>(out.size()));
    return out;
}

} // namespace

std::string write_help(const Source& source) {
    // parse_source has checked its result already, but a Source filled in by other code reaches
    // this point unchecked.
    check_source(source);
    bool v30 = source.version == Source::Version::V30;
    if (v30 && (!source.windows.empty() || !source.macros.empty()))
        throw std::runtime_error("3.0 files have no secondary windows or start-up macros");
    EncodeContext context;
    context.version = source.version;
    context.jump_value = [&](const std::string& name) -> std::uint32_t {
        return v30 ? first_topic_number + topic_index(source, name) : context_hash(name);
    };
    context.window_number = [&](const std::string& name) {
        for (std::size_t i = 0; i < source.windows.size(); ++i)
            if (source.windows[i].name == name) return static_cast<int>(i);
        return -1;
    };
    std::vector<Link> links = topic_links(source, context);
    TopicFileOptions options{source.version, source.damage_back_reference};
    std::map<std::string, std::string> files;
    // This must come before the loop below, which reads the offsets of the placed records.
    files["|TOPIC"] = topic_file(links, browse_headers(source), options);

    std::vector<std::uint32_t> topic_offsets;
    for (const Link& l : links)
        if (l.type == 2) topic_offsets.push_back(l.offset);
    topic_offsets.pop_back(); // the chain's end is no topic
    // Without a contents setting the first topic serves. The index is valid because check_source
    // rejects an empty topic list and an unknown contents name.
    int contents = source.contents.empty() ? 0 : topic_index(source, source.contents);
    std::uint32_t contents_offset = topic_offsets[contents];

    std::vector<std::vector<std::string>> keywords, alinks;
    for (const SourceTopic& topic : source.topics) {
        keywords.push_back(topic.keywords);
        alinks.push_back(topic.alinks);
    }
    add_keyword_files(files, 'K', keywords, topic_offsets);
    add_keyword_files(files, 'A', alinks, topic_offsets);
    files["|CONTEXT"] = context_file(source, topic_offsets);
    files["|FONT"] = font_file();
    files["|SYSTEM"] = system_file(source, contents_offset);
    files["|TTLBTREE"] = title_file(source, topic_offsets);
    // Only 3.0 jumps store topic numbers, so only they need this table to reach an offset.
    if (v30) files["|TOMAP"] = tomap_file(topic_offsets, contents_offset);
    return container(files);
}

} // namespace help::writer
