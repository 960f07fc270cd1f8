#pragma once
// Turns a checked WMF into the EMF records that draw the same picture, so that one player draws
// both formats, as Windows itself plays a WMF by converting it. What is WMF's own lives here:
// the placeable header's frame, 16-bit coordinates in reversed order, the object table whose
// slots are the lowest free ones, region objects, palettes and escapes (skipped), the DIB
// records' source rows. Fields are read through bounds-checked records; a record too short for
// its fields is a broken file.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "media/emf_writer.hpp"
#include "media/wmf_records.hpp"

namespace media::wmf {

struct IntPoint {
    int x = 0, y = 0;
};

// A rectangle of whole logical units: its left and top, and how far it reaches (either may be
// negative, as the records give them).
struct IntRect {
    int left = 0, top = 0, width = 0, height = 0;
};

// A complete EMF: header, records, EOF.
std::string translate(const Metafile& metafile);

class Translator {
public:
    explicit Translator(const Metafile& metafile);
    std::string run();

private:
    enum class Kind { Free, Drawn, Region, Other };
    struct Slot {
        Kind kind = Kind::Free;
        std::vector<IntRect> region; // logical units, for region objects
        int font_height = 0;         // logical units, for fonts
    };
    struct Window {
        IntPoint origin;
        IntPoint extent;
    };

    void dispatch(const Record& r);
    bool dispatch_state(const Record& r);
    bool dispatch_shape(const Record& r);
    bool dispatch_object(const Record& r);
    bool dispatch_bitmap(const Record& r);

    // Coordinates: every point written also grows the drawing's box.
    void point(const Record& r, std::size_t y_at, std::size_t x_at);
    void rect(const Record& r, std::size_t bottom_at); // bottom, right, top, left in the record
    void grow(int x, int y);

    // Objects.
    std::uint32_t create(Kind kind); // the EMF handle of the new object
    void select(std::uint16_t slot);
    void remove(std::uint16_t slot);
    void region_path(const std::vector<IntRect>& rects);
    void create_region(const Record& r);

    // Records with more than a few fields.
    void poly(const Record& r, std::uint32_t emf_type);
    void poly_polygon(const Record& r);
    void text_out(const Record& r);
    void ext_text_out(const Record& r);
    // box: left, top, right, bottom as the record gives them, or none.
    void text(std::int16_t x, std::int16_t y, std::uint16_t options,
              const std::optional<std::array<int, 4>>& box, std::span<const unsigned char> string,
              std::optional<std::span<const unsigned char>> dx);
    void font(const Record& r);
    void restore(std::int16_t which);
    void save();
    void blit_without_bitmap(const IntRect& target, std::uint32_t rop);
    void dib(const Record& r, std::size_t at, const IntRect& target, IntRect source,
             bool top_down_source, std::uint32_t usage, std::uint32_t rop);
    void dib_brush(const Record& r);
    void bitmap16_brush(const Record& r);
    void pattern_brush(std::string_view dib, std::uint16_t usage);
    void pattern_brush(const Record& bitmap, std::uint16_t usage);

    std::string assemble(std::string body);

    const Metafile& m_metafile;
    emf::Writer m_out;
    std::vector<Slot> m_slots;
    Window m_window;
    std::vector<Window> m_saved;
    // Logical units touched by the drawing: left, top, right, bottom, all inside.
    std::optional<std::array<int, 4>> m_box;
    std::optional<Window> m_first_window; // in force at the first drawing, once a window is set
    std::optional<Window> m_last_window;  // the last one set with a usable extent
    int m_font_height = 0;                // of the selected font, for the drawing's box
    std::size_t m_max_output;
};

} // namespace media::wmf
