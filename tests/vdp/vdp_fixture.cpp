/*
 * Turns small text descriptions of registers, VRAM, CRAM, VSRAM and sprites into a VdpState, and
 * renders single rows from it. vdp_fixture_load clears the state and hands the text to
 * vdp_fixture_apply, which writes each statement straight into the state as it reads it. Order
 * matters: a sprite statement uses registers 5 and 12 as they stand at that line, so their reg
 * lines must come first. Parsing stops at the first bad line and keeps what was already written.
 */
#include "tests/vdp/vdp_fixture.h"

#include <cstring>
#include <sstream>

#include "vdp/gvdp.h"
#include "vdp/vdp_render.h"

namespace {

bool parse_hex(const std::string& s, unsigned long* v) {
    // strtoul would return 0 for an empty string and leave end on the terminator, which the last
    // check would take for success.
    if (s.empty()) return false;
    char* end = nullptr;
    *v = std::strtoul(s.c_str(), &end, 16);
    return *end == '\0';
}

bool fail(std::string* error, int line_no, const std::string& why) {
    if (error) *error = "line " + std::to_string(line_no) + ": " + why;
    return false;
}

// The 40-cell mode ignores bit 9 of the address: register 5 = $79 gives $F200 in 32-cell mode but
// $F000 in 40-cell mode.
uint32_t sprite_table(const VdpState* vdp) {
    const bool h40 = vdp->reg[12] & 1;
    return uint32_t(vdp->reg[5] << 9) & (h40 ? 0xFC00u : 0xFE00u);
}

}  // namespace

bool vdp_fixture_apply(VdpState* vdp, const std::string& text, std::string* error) {
    gvdp_vram_stamp_all();  // the statements write VRAM directly, past the tracked paths
    std::istringstream in(text);
    std::string line;
    int line_no = 0;
    while (std::getline(in, line)) {
        ++line_no;
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream ls(line);
        std::string op;
        if (!(ls >> op)) continue;
        std::vector<std::string> args;
        for (std::string a; ls >> a;) args.push_back(a);
        unsigned long a0 = 0, v = 0;
        if (op == "reg") {
            // Register numbers are hex too, so "reg 10" is register 16 and 17 is the highest one
            // accepted.
            if (args.size() != 2 || !parse_hex(args[0], &a0) || !parse_hex(args[1], &v) || a0 >= 24 || v > 0xFF)
                return fail(error, line_no, "reg NN VV");
            vdp->reg[a0] = uint8_t(v);
        } else if (op == "fill") {
            unsigned long n = 0;
            if (args.size() != 3 || !parse_hex(args[0], &a0) || !parse_hex(args[1], &n) || !parse_hex(args[2], &v))
                return fail(error, line_no, "fill ADDR COUNT BYTE");
            for (unsigned long i = 0; i < n; ++i) vdp->vram[(a0 + i) & 0xFFFF] = uint8_t(v);
        } else if (op == "sprite") {
            std::string idx = args.empty() ? "" : args[0];
            if (!idx.empty() && idx.back() == ':') idx.pop_back();
            if (!parse_hex(idx, &a0) || a0 > 127) return fail(error, line_no, "sprite N: fields");
            unsigned long y = 0, size = 0, link = 0, attr = 0, x = 0;
            for (size_t i = 1; i < args.size(); ++i) {
                auto eq = args[i].find('=');
                if (eq == std::string::npos) return fail(error, line_no, "field=value");
                std::string key = args[i].substr(0, eq);
                unsigned long* dst = key == "y" ? &y : key == "size" ? &size : key == "link" ? &link
                                   : key == "attr" ? &attr : key == "x" ? &x : nullptr;
                if (!dst || !parse_hex(args[i].substr(eq + 1), dst)) return fail(error, line_no, "bad " + args[i]);
            }
            const uint8_t bytes[8] = {uint8_t(y >> 8), uint8_t(y), uint8_t(size), uint8_t(link),
                                      uint8_t(attr >> 8), uint8_t(attr), uint8_t(x >> 8), uint8_t(x)};
            // Entries are eight bytes long: with the table at $F000, sprite 1 starts at $F008.
            const uint32_t e = sprite_table(vdp) + uint32_t(a0) * 8;
            for (int i = 0; i < 8; ++i) vdp->vram[(e + uint32_t(i)) & 0xFFFF] = bytes[i];
        } else if (op == "vram" || op == "vram16" || op == "cram" || op == "vsram") {
            std::string at = args.empty() ? "" : args[0];
            if (at.empty() || at.back() != ':') return fail(error, line_no, op + " ADDR: values");
            at.pop_back();
            if (!parse_hex(at, &a0)) return fail(error, line_no, "bad address");
            for (size_t i = 1; i < args.size(); ++i, ++a0) {
                if (!parse_hex(args[i], &v)) return fail(error, line_no, "bad value " + args[i]);
                if (op == "vram") {
                    vdp->vram[a0 & 0xFFFF] = uint8_t(v);
                } else if (op == "vram16") {
                    vdp->vram[a0 & 0xFFFF] = uint8_t(v >> 8);
                    vdp->vram[(a0 + 1) & 0xFFFF] = uint8_t(v);
                    // The loop header adds the other step, so each word moves the address by two.
                    ++a0;
                } else if (op == "cram") {
                    if (a0 >= 64) return fail(error, line_no, "CRAM entry past 63");
                    vdp->cram[a0] = uint16_t(v & 0x0EEE);
                    // The store above bypasses the VDP's own write path, so the palette must be
                    // updated here or rows would show old colours.
                    colour_cb(nullptr, int(a0), vdp->cram[a0]);
                } else {
                    if (a0 >= 40) return fail(error, line_no, "VSRAM entry past 39");
                    vdp->vsram[a0] = uint16_t(v & 0x07FF);
                }
            }
        } else {
            return fail(error, line_no, "unknown statement " + op);
        }
    }
    return true;
}

bool vdp_fixture_load(VdpState* vdp, const std::string& text, std::string* error) {
    std::memset(vdp, 0, sizeof *vdp);
    std::memset(s_cram_argb, 0, sizeof s_cram_argb);
    // This slot does not come from CRAM, so it must be set again after the clear. Slots of CRAM
    // entries that no statement names stay 0, not opaque black.
    s_cram_argb[kIndexBlackBar] = 0xFF000000u;
    return vdp_fixture_apply(vdp, text, error);
}

std::vector<uint8_t> vdp_render_row(VdpState* vdp, int row) {
    // 0xEE marks pixels the renderer leaves unwritten. The buffer has the maximum width because
    // the real width is known only after the call.
    std::vector<uint8_t> out(kRowMaxWidth, 0xEE);
    const int w = gvdp_render_scanline(vdp, row, out.data());
    out.resize(size_t(w));
    return out;
}
