// Finishes the linked cartridge image: checks that it is exactly 1 MiB, writes the header checksum
// (word sum from $000200 to the end, at $00018E), and turns the symbol listing (nm -n) into the
// crash report's "annotations_from_disasm.csv".
//   rom_finish <raw image> <symbol listing> <image out> <csv out>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr size_t kImageBytes = 1u << 20;
constexpr size_t kChecksumOffset = 0x18E;
constexpr size_t kChecksumFrom = 0x200;

bool read_file(const char* path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Code and data labels of the listing; assembler constants ('a') and undefined names are left out.
bool write_symbols(const char* listing, const char* csv_path) {
    std::ifstream in(listing);
    std::ofstream out(csv_path, std::ios::trunc);
    if (!in || !out) return false;
    out << "address,name\n";
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string addr, type, name;
        if (!(fields >> addr >> type >> name)) continue;
        if (type != "t" && type != "T") continue;
        const unsigned long value = std::stoul(addr, nullptr, 16);
        char row[32];
        std::snprintf(row, sizeof row, "%06lX,", value);
        out << row << name << '\n';
    }
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <raw image> <symbol listing> <image out> <csv out>\n", argv[0]);
        return 2;
    }
    std::vector<uint8_t> image;
    if (!read_file(argv[1], image)) {
        std::fprintf(stderr, "[rom_finish] cannot read %s\n", argv[1]);
        return 1;
    }
    if (image.size() != kImageBytes) {
        std::fprintf(stderr, "[rom_finish] image is %zu bytes, must be exactly %zu\n", image.size(), kImageBytes);
        return 1;
    }
    uint16_t sum = 0;
    for (size_t i = kChecksumFrom; i < image.size(); i += 2) sum += static_cast<uint16_t>(image[i] << 8 | image[i + 1]);
    image[kChecksumOffset] = static_cast<uint8_t>(sum >> 8);
    image[kChecksumOffset + 1] = static_cast<uint8_t>(sum);

    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    if (!out) {
        std::fprintf(stderr, "[rom_finish] cannot write %s\n", argv[3]);
        return 1;
    }
    if (!write_symbols(argv[2], argv[4])) {
        std::fprintf(stderr, "[rom_finish] cannot turn %s into %s\n", argv[2], argv[4]);
        return 1;
    }
    return 0;
}
