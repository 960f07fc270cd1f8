#pragma once
// Reads the displayable records of a topic (text and table records) into paragraphs, runs,
// jumps and pictures. It does not walk the topic file; the help file hands it each record.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "help/charset.hpp"
#include "help/model.hpp"

namespace help {

// What the paragraph reader needs from the rest of the file.
struct RecordContext {
    Charset charset = Charset::Western;
    double metric_to_points = 0.5; // paragraph metrics are half points in 3.x files
    // Topic index for a jump's stored value (a context hash, or a topic number in 3.0 files).
    std::function<int(std::uint32_t)> jump_target;
    // The name of the secondary window a jump names by its number.
    std::function<std::string(int)> window_name;
    // The bytes of |bm<n>, for pictures stored beside the topics.
    std::function<std::optional<std::string_view>(int)> bitmap;
};

// Appends what one record shows to `topic`. `data1` is the record's formatting, `text` its
// expanded strings. A record that breaks its own structure keeps what was read before the
// damage and ends with a paragraph whose `damage` says what was wrong.
void read_record(std::uint8_t type, std::string_view data1, std::string_view text,
                 const RecordContext& context, Topic& topic);

// Adds a paragraph that marks a part of the topic that could not be read.
void add_damage(Topic& topic, std::string what);

} // namespace help
