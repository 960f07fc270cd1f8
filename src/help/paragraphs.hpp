#pragma once
// Reads the displayable records of a topic (text and table records) into paragraphs, runs,
// jumps and pictures. It does not walk the topic file; the help file hands it each record.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "help/charset.hpp"
#include "help/model.hpp"

namespace help {

// What the paragraph reader needs from the rest of the file.
struct RecordContext {
    Charset charset = Charset::Western;
    double metric_to_points = 0.5; // paragraph metrics are half points in 3.x files
    bool version30 = false;
    // Topic index for a jump's stored value (a context hash, or a topic number in 3.0 files).
    std::function<int(std::uint32_t)> jump_target;
    // The bytes of |bm<n>, for pictures stored beside the topics.
    std::function<std::optional<std::string_view>(int)> bitmap;
};

// Appends what one record shows to `topic`. `data1` is the record's formatting, `text` its
// expanded strings. Throws FormatError when the record breaks its own structure.
void read_record(std::uint8_t type, std::string_view data1, std::string_view text,
                 const RecordContext& context, Topic& topic);

} // namespace help
