#pragma once
// Places topic records into the |TOPIC file: 3.0 files in plain 2 KB blocks chained by
// distances, later files in LZ77-packed 4 KB blocks chained by TOPICPOS. It fills in the
// topic headers once every record's position is known.
#include <string>
#include <vector>

#include "help/writer/paragraph_out.hpp"

namespace help::writer {

// What a topic header says beside the topic's size and title.
struct TopicHeader {
    int browse_previous = -1; // topic indices
    int browse_next = -1;
};

struct TopicFileOptions {
    Source::Version version = Source::Version::V31;
    bool damage_back_reference = false;
};

// `links` holds each topic's header (type 2) followed by its records, and a last header of
// no topic. Sets every link's block, position and offset; `headers` has one entry per topic.
std::string topic_file(std::vector<Link>& links, const std::vector<TopicHeader>& headers,
                       const TopicFileOptions& options);

// A header link whose data the placing fills in.
Link header_link(std::size_t topic, const std::string& title,
                 const std::vector<std::string>& macros, Source::Version version);

} // namespace help::writer
