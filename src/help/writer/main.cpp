// soranika-hlpwrite SOURCE OUTPUT: compiles a help source (see source.hpp) into a Windows
// Help 3.1 file.
#include <fstream>
#include <iostream>
#include <iterator>

#include "help/writer/hlp_writer.hpp"

// Returns 2 for wrong usage and 1 when reading, compiling or writing fails, with the reason on
// standard error.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: soranika-hlpwrite SOURCE.hlpsrc OUTPUT.HLP\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "soranika-hlpwrite: cannot open " << argv[1] << "\n";
        return 1;
    }
    std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        std::string bytes = help::writer::write_help(help::writer::parse_source(source));
        // The output is opened only once compiling has succeeded, so an error in the source leaves
        // an existing file as it was.
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so that the test below also sees errors from the last write.
        out.close();
        if (!out) {
            std::cerr << "soranika-hlpwrite: cannot write " << argv[2] << "\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "soranika-hlpwrite: " << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
