// The PS2 theme's startup backdrop: lit box columns on a grid seen from high above, translucent
// cubes, orbiting lights and a vignette, drawn back to front as flat polygons. The layout comes
// from a fixed integer hash; only the GUI time moves it.
#include <imgui.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include "launcher/ui/artwork/backgrounds.h"

namespace ps2_background_detail {

// Builds and paints an animated scene through an ImDrawList, which has no depth buffer. set_up
// makes the camera from the time and then fills a Scene with the faces of the columns and cubes;
// the camera must come first, because each added face stores its depth. The draw function sorts
// those faces from far to near, projects and fills them, and puts shading and details on each
// before the next one covers it. The column table is built once and shared, and its sizes, places
// and details come from this hash, so they stay the same from frame to frame.
uint32_t mix(uint32_t v) {
    v ^= v >> 16;
    v *= 0x7feb352du;
    v ^= v >> 15;
    v *= 0x846ca68bu;
    v ^= v >> 16;
    return v;
}

// Uses the low 16 bits, so both 0 and 1 can come out.
float rnd(uint32_t v) { return float(mix(v) & 0xffffu) / 65535.0f; }

// The index breaks ties between equal keys, so the sorted order, and with it the choice of
// columns, is fully determined.
bool cell_before(const Cell& a, const Cell& b) { return a.key < b.key || (a.key == b.key && a.index < b.index); }

// Faces of equal depth may come out in either order, as std::sort is not stable. A NaN depth would
// break the comparison, which is one reason why the callers replace a time that is not finite.
void sort_faces(Face* faces, int count) {
    std::sort(faces, faces + count, [](const Face& a, const Face& b) { return a.depth > b.depth; });
}

namespace {

// Written only inside build_field and read-only afterwards, so the pointer columns() returns stays
// valid and needs no lock.
Column s_field[kColumns];
std::once_flag s_field_once;
std::atomic<int> s_field_builds{0};

// mix() without its first step: the key of a grid cell.
float cell_key(uint32_t v) {
    // For the values build_field passes, at most 119 * 31 + 117 = 3806, v >> 16 is 0, so the
    // result equals rnd(v).
    v *= 0x7feb352du;
    v ^= v >> 15;
    v *= 0x846ca68bu;
    v ^= v >> 16;
    return float(v & 0xffffu) / 65535.0f;
}

void build_field() {
    Cell cells[120];
    for (uint32_t i = 0; i < 120; ++i) cells[i] = {i, cell_key(i * 31u + 117u)};
    std::sort(cells, cells + 120, cell_before);
    for (int n = 0; n < kColumns; ++n) {
        const uint32_t idx = cells[n].index;
        Column& c = s_field[n];
        c.x = (float(idx % 12) - 5.5f) * 2.25f;
        c.z = (float(idx / 12) - 4.5f) * 1.72f;
        c.width = 1.58f;
        c.depth = 1.36f;
        c.seed = idx * 47u + 809u;
        c.height = 3.3f + 8.6f * rnd(c.seed);
    }
    s_field_builds.fetch_add(1);
}

}  // namespace

// The first caller builds the table and call_once makes concurrent callers wait for it.
const Column* columns() {
    std::call_once(s_field_once, build_field);
    return s_field;
}

int columns_build_count() { return s_field_builds.load(); }

float camera_height(float t) {
    if (!std::isfinite(t)) t = 0.0f;
    // The ease starts and ends without a jump in speed. At t = 3, u is 0.5 and the height 30.5;
    // times below 0 or above 6 keep the end values.
    const float u = std::clamp(t / 6.0f, 0.0f, 1.0f);
    return 31.0f - u * u * (3.0f - 2.0f * u);
}

}  // namespace ps2_background_detail

namespace {

using namespace ps2_background_detail;

// Looks at the point (0, target_y, 0) from above. up_h and up_y are the horizontal and vertical
// parts of the unit vector from that target to the eye, and the yaw turns the horizontal part.
struct Camera {
    ImVec2 origin, size;
    float yaw_sin, yaw_cos;
    float distance, up_y, up_h, focal, target_y;

    // Distance along the viewing direction: the target itself lies at exactly distance, and points
    // nearer the eye get less.
    float depth(const Point& p) const {
        const float r = yaw_sin * p.x + yaw_cos * p.z;
        return distance - up_h * r - up_y * (p.y - target_y);
    }
    ImVec2 project(const Point& p) const {
        const float r = yaw_sin * p.x + yaw_cos * p.z;
        // The floor of 2 keeps a point close to or behind the eye from dividing by zero or
        // flipping over.
        const float d = std::max(2.0f, distance - up_h * r - up_y * (p.y - target_y));
        const float k = focal / d;
        return ImVec2(origin.x + 0.5f * size.x + (yaw_cos * p.x - yaw_sin * p.z) * k,
                      origin.y + 0.5f * size.y - (up_h * (p.y - target_y) - up_y * r) * k);
    }
};

uint8_t chan(float v) { return uint8_t(std::clamp(int(v), 0, 255)); }
uint32_t rgba(float r, float g, float b, int a) {
    return IM_COL32(chan(r), chan(g), chan(b), std::clamp(a, 0, 255));
}

struct Scene {
    Camera cam;
    Point eye;  // the camera's position
    Face faces[kMaxFaces];
    int count = 0;

    void add(const Point (&c)[4], uint32_t colour, int column, bool side) {
        // A frame adds at most 90 * 3 column faces and 4 * 2 * 6 cube faces, 318 in all, so the
        // limit is not reached. Adding more shapes means raising kMaxFaces, as extra faces are
        // dropped silently.
        if (count >= kMaxFaces) return;
        Face& f = faces[count++];
        for (int i = 0; i < 4; ++i) f.corner[i] = c[i];
        f.colour = colour;
        f.depth = (cam.depth(c[0]) + cam.depth(c[1]) + cam.depth(c[2]) + cam.depth(c[3])) * 0.25f;
        f.column = column;
        f.side = side;
    }
};

Camera make_camera(ImVec2 pos, ImVec2 size, float e, float theta) {
    Camera c;
    c.origin = pos;
    c.size = size;
    c.yaw_sin = std::sin(theta);
    c.yaw_cos = std::cos(theta);
    c.distance = std::sqrt(e * e + 1.65f * 1.65f);
    c.up_y = e / c.distance;
    c.up_h = 1.65f / c.distance;
    // The scale follows the height alone, so a wider window shows more at the sides instead of
    // enlarging the scene.
    c.focal = 0.92f * size.y;
    c.target_y = 2.6f;
    return c;
}

void column_faces(Scene& s) {
    const Column* field = columns();
    // The eye's horizontal position, which must use the same 1.65 as make_camera and set_up.
    const float cx = 1.65f * s.cam.yaw_sin, cz = 1.65f * s.cam.yaw_cos;
    for (int n = 0; n < kColumns; ++n) {
        const Column& c = field[n];
        const float x0 = c.x - c.width / 2, x1 = c.x + c.width / 2, z0 = c.z - c.depth / 2, z1 = c.z + c.depth / 2;
        const float H = c.height;
        const float R = std::hypot(c.x, c.z), f = (R - 7.0f) / 9.0f;
        // Full brightness up to a radius of 7, then falling with distance: at R = 11.5, f is 0.5
        // and the fade 0.81.
        const float fade = f < 0 ? 1.0f : f > 1 ? 0.62f : 1.0f - 0.38f * f;
        const float b = (0.66f + 0.39f * rnd(c.seed + 5)) * fade;
        const float g = std::max(0.0f, 1.0f - R / 14.0f);
        const uint32_t top = rgba(174 * b, 180 * b, 195 * b, 255), dark = rgba(48 * b, 53 * b, 65 * b + 14 * g, 255),
                       medium = rgba(69 * b, 74 * b, 87 * b + 15 * g, 255);
        // A side is visible only if the eye lies beyond its plane, so at most one x side and one z
        // side are added. Corners 0 and 1 are at the foot and 2 and 3 at the top; shade_side
        // depends on that order.
        if (cx > x1) s.add({{x1, 0, z0}, {x1, 0, z1}, {x1, H, z1}, {x1, H, z0}}, dark, -1, true);
        else if (x0 > cx) s.add({{x0, 0, z1}, {x0, 0, z0}, {x0, H, z0}, {x0, H, z1}}, medium, -1, true);
        if (cz > z1) s.add({{x1, 0, z1}, {x0, 0, z1}, {x0, H, z1}, {x1, H, z1}}, medium, -1, true);
        else if (z0 > cz) s.add({{x0, 0, z0}, {x1, 0, z0}, {x1, H, z0}, {x0, H, z0}}, dark, -1, true);
        s.add({{x0, H, z0}, {x1, H, z0}, {x1, H, z1}, {x0, H, z1}}, top, n, false);
    }
}

// About x by a, then y by b, then z by g.
Point rotate(Point v, float a, float b, float g) {
    const float y1 = std::cos(a) * v.y - std::sin(a) * v.z, z1 = std::sin(a) * v.y + std::cos(a) * v.z;
    const float x2 = std::cos(b) * v.x + std::sin(b) * z1, z2 = std::cos(b) * z1 - std::sin(b) * v.x;
    const float x3 = std::cos(g) * x2 - std::sin(g) * y1, y3 = std::sin(g) * x2 + std::cos(g) * y1;
    return {x3, y3, z2};
}

void cube_faces(Scene& s, float t) {
    static constexpr Point kCentres[4] = {{-8.5f, 11.0f, -4.7f}, {7.6f, 11.3f, -4.0f}, {-7.8f, 11.4f, 6.3f},
                                          {-1.0f, 12.1f, -0.3f}};
    // The bits of a corner index choose the sign of x, y and z. Quad 0 uses corners 0, 1, 3 and 2,
    // all with bit 2 clear, so it is the -z side. kNormals has to stay in the same order as these
    // rows.
    static constexpr int kQuads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                         {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    static constexpr Point kNormals[6] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        const float fi = float(i);
        const Point c = {kCentres[i].x, kCentres[i].y + 0.25f * std::sin(1.6f * fi + 0.5f * t), kCentres[i].z};
        const float gamma = 0.11f * t + 0.42f * fi;
        // Each cube is two boxes around one centre that turn differently. The last two fields are
        // alpha values for faces turned towards and away from the eye.
        struct Box {
            float half, alpha, beta;
            int facing, away;
        } boxes[2] = {{1.37f, 0.2f * t + 1.4f * fi, 0.29f * t + 1.4f * fi, 63, 31},
                      {0.86f, -0.17f * t + 1.4f * fi, 0.21f * t + 1.4f * fi, 104, 56}};
        for (const Box& bx : boxes) {
            Point corner[8];
            for (int k = 0; k < 8; ++k) {
                const Point off = {(k & 1) ? bx.half : -bx.half, (k & 2) ? bx.half : -bx.half,
                                   (k & 4) ? bx.half : -bx.half};
                const Point r = rotate(off, bx.alpha, bx.beta, gamma);
                corner[k] = {c.x + r.x, c.y + r.y, c.z + r.z};
            }
            for (int q = 0; q < 6; ++q) {
                const Point n = rotate(kNormals[q], bx.alpha, bx.beta, gamma);
                // Faces turned away are still added, only fainter, because the cubes are
                // translucent and their back shows through.
                const bool facing = n.x * (s.eye.x - c.x) + n.y * (s.eye.y - c.y) + n.z * (s.eye.z - c.z) > 0;
                const float light = std::max(0.0f, -0.31f * n.x + 0.93f * n.y + 0.17f * n.z);
                const Point quad[4] = {corner[kQuads[q][0]], corner[kQuads[q][1]], corner[kQuads[q][2]],
                                       corner[kQuads[q][3]]};
                s.add(quad, rgba(61 + 62 * light, 71 + 62 * light, 97 + 71 * light, facing ? bx.facing : bx.away), -1,
                      false);
            }
        }
    }
}

void fill_quad(ImDrawList* dl, const ImVec2 (&q)[4], uint32_t colour) {
    if (!(colour & IM_COL32_A_MASK)) return;
    // AddConvexPolyFilled expects clockwise points for its anti-aliased edge. With y pointing
    // down, a negative cross product means the other direction, and swapping corners 1 and 3
    // reverses it.
    const float cross = (q[1].x - q[0].x) * (q[2].y - q[0].y) - (q[1].y - q[0].y) * (q[2].x - q[0].x);
    const ImVec2 pts[4] = {q[0], cross < 0 ? q[3] : q[1], q[2], cross < 0 ? q[1] : q[3]};
    dl->AddConvexPolyFilled(pts, 4, colour);
}

void fill_world_quad(ImDrawList* dl, const Camera& cam, const Point (&c)[4], uint32_t colour) {
    const ImVec2 q[4] = {cam.project(c[0]), cam.project(c[1]), cam.project(c[2]), cam.project(c[3])};
    fill_quad(dl, q, colour);
}

// The side fades into the ground colour at its foot.
void shade_side(ImDrawList* dl, int first, const ImVec2 (&q)[4]) {
    const ImVec2 m((q[0].x + q[1].x) * 0.5f, (q[0].y + q[1].y) * 0.5f);
    const ImVec2 d((q[2].x + q[3].x) * 0.5f - m.x, (q[2].y + q[3].y) * 0.5f - m.y);
    const float len2 = d.x * d.x + d.y * d.y;
    for (int i = first; i < dl->VtxBuffer.Size; ++i) {
        ImDrawVert& v = dl->VtxBuffer[i];
        float s = 1.0f;
        // A side seen almost edge-on has no usable direction and keeps its colour.
        if (len2 > 0.001f) {
            const float f = ((v.pos.x - m.x) * d.x + (v.pos.y - m.y) * d.y) / len2;
            s = f < 0 ? 0.0f : f > 1 ? 1.0f : f * f * (3.0f - 2.0f * f);
        }
        const float r = float(v.col & 0xff), g = float((v.col >> 8) & 0xff), b = float((v.col >> 16) & 0xff);
        v.col = IM_COL32(chan(22 + (r - 22) * s), chan(22 + (g - 22) * s), chan(24 + (b - 24) * s), 0) |
                (v.col & IM_COL32_A_MASK);
    }
}

void top_details(ImDrawList* dl, const Camera& cam, int index) {
    const Column* field = columns();
    const Column& c = field[index];
    const float x0 = c.x - c.width / 2, x1 = c.x + c.width / 2, z0 = c.z - c.depth / 2, z1 = c.z + c.depth / 2;
    const float H = c.height;
    for (uint32_t k = 0; k < 24; ++k) {
        const uint32_t s = c.seed + 173u * k;
        // The largest offset of 0.92 plus the largest size of 0.05 gives 0.97, so every speck
        // stays on the top.
        const float lx = x0 + (0.04f + 0.88f * rnd(s + 1)) * c.width, nz = z0 + (0.04f + 0.88f * rnd(s + 2)) * c.depth;
        const float ew = (0.018f + 0.032f * rnd(s + 3)) * c.width, ed = (0.018f + 0.032f * rnd(s + 4)) * c.depth;
        fill_world_quad(dl, cam, {{lx, H, nz}, {lx + ew, H, nz}, {lx + ew, H, nz + ed}, {lx, H, nz + ed}},
                        k % 2 ? IM_COL32(235, 237, 244, 18) : IM_COL32(9, 12, 20, 22));
    }
    int shadows = 0;
    for (int n = 0; n < kColumns && shadows < 4; ++n) {
        const Column& o = field[n];
        if (n == index || !(o.height > H)) continue;
        const float dh = o.height - H;
        // A taller column's outline is moved in proportion to the height difference and clipped to
        // this top. For dh = 5 the shift is 1.55 in x and -0.85 in z, so a neighbour one grid step
        // to the left shades a strip 0.88 wide. The signs are opposite to the light direction in
        // cube_faces. The first four hits in table order are drawn.
        const float sx0 = std::max(x0, o.x - o.width / 2 + 0.31f * dh), sx1 = std::min(x1, o.x + o.width / 2 + 0.31f * dh);
        const float sz0 = std::max(z0, o.z - o.depth / 2 - 0.17f * dh), sz1 = std::min(z1, o.z + o.depth / 2 - 0.17f * dh);
        if (!(sx0 < sx1 && sz0 < sz1)) continue;
        fill_world_quad(dl, cam, {{sx0, H, sz0}, {sx1, H, sz0}, {sx1, H, sz1}, {sx0, H, sz1}}, IM_COL32(8, 12, 25, 92));
        ++shadows;
    }
}

void draw_lights(ImDrawList* dl, const Camera& cam, float t) {
    for (int j = 0; j < 7; ++j) {
        const float fj = float(j);
        // 0.897 is about a seventh of a full turn, so the lights start evenly spread; the outer
        // ones move faster and drift out of step.
        const float a = (0.4f + 0.033f * fj) * t + 0.897f * fj, r = 4.0f + 0.38f * fj;
        const ImVec2 p = cam.project({r * std::cos(a), 10.3f + 1.5f * std::sin(1.3f * a), r * std::sin(a)});
        const bool warm = j == 1 || j == 5;
        dl->AddCircleFilled(p, 7.0f, warm ? IM_COL32(188, 80, 66, 10) : IM_COL32(123, 157, 230, 12), 12);
        dl->AddCircleFilled(p, 3.2f, warm ? IM_COL32(220, 108, 87, 35) : IM_COL32(161, 190, 244, 45), 10);
        dl->AddCircleFilled(p, 1.3f, IM_COL32(225, 228, 242, 130), 8);
    }
}

void draw_vignette(ImDrawList* dl, ImVec2 p, ImVec2 s) {
    const ImU32 dark = IM_COL32(0, 0, 0, 155), clear = IM_COL32(0, 0, 0, 0);
    const float bx = 0.18f * s.x, by = 0.16f * s.y;
    // The four colours run clockwise from the top left. Bands overlap in the corners, which
    // therefore get darker.
    dl->AddRectFilledMultiColor(p, ImVec2(p.x + bx, p.y + s.y), dark, clear, clear, dark);
    dl->AddRectFilledMultiColor(ImVec2(p.x + s.x - bx, p.y), ImVec2(p.x + s.x, p.y + s.y), clear, dark, dark, clear);
    dl->AddRectFilledMultiColor(p, ImVec2(p.x + s.x, p.y + by), dark, dark, clear, clear);
    dl->AddRectFilledMultiColor(ImVec2(p.x, p.y + s.y - by), ImVec2(p.x + s.x, p.y + s.y), clear, clear, dark, dark);
}

void set_up(Scene& s, ImVec2 pos, ImVec2 size, float t) {
    const float e = camera_height(t);
    const float theta = 0.035f * std::sin(0.045f * t) + 0.025f;
    s.cam = make_camera(pos, size, e, theta);
    // make_camera aims at a height of 2.6, hence the same offset here; the cube faces are tested
    // against this point.
    s.eye = {1.65f * s.cam.yaw_sin, e + 2.6f, 1.65f * s.cam.yaw_cos};
    column_faces(s);
    cube_faces(s, t);
}

}  // namespace

// Neither the corners nor the depths depend on size, which only affects projection. The faces come
// in the order they were added.
int ps2_background_detail::collect_faces(ImVec2 size, float t, Face* out) {
    Scene s;
    set_up(s, ImVec2(0, 0), size, std::isfinite(t) ? t : 0.0f);
    std::copy(s.faces, s.faces + s.count, out);
    return s.count;
}

void draw_ps2_startup_background(ImDrawList* dl, ImVec2 pos, ImVec2 size, float t) {
    // Written as a negated comparison so that a NaN size is refused too.
    if (!dl || !(size.x > 0) || !(size.y > 0)) return;
    if (!std::isfinite(t)) t = 0.0f;
    Scene s;
    set_up(s, pos, size, t);

    dl->PushClipRect(pos, ImVec2(pos.x + size.x, pos.y + size.y), true);
    // The same colour as the foot in shade_side, so the columns seem to rise out of the ground.
    dl->AddRectFilled(pos, ImVec2(pos.x + size.x, pos.y + size.y), IM_COL32(22, 22, 24, 255));
    const ImVec2 glow = s.cam.project({0, 4, 0});
    // Each circle is faint and they shrink from 0.376 to 0.152 of the height, so the overlaps
    // build up a glow towards the centre.
    for (int n = 8; n >= 1; --n) {
        const float r = (0.12f + 0.032f * float(n)) * size.y;
        if (r >= 0.5f) dl->AddCircleFilled(glow, r, IM_COL32(29, 45, 102, 5), 32);
    }
    sort_faces(s.faces, s.count);
    for (int i = 0; i < s.count; ++i) {
        const Face& f = s.faces[i];
        const ImVec2 q[4] = {s.cam.project(f.corner[0]), s.cam.project(f.corner[1]), s.cam.project(f.corner[2]),
                             s.cam.project(f.corner[3])};
        // Must be read before fill_quad, as it marks where this face's vertices begin.
        const int first = dl->VtxBuffer.Size;
        fill_quad(dl, q, f.colour);
        if (f.side) shade_side(dl, first, q);
        if (f.column >= 0) top_details(dl, s.cam, f.column);
    }
    // Lights are not sorted with the faces, so no column or cube hides them; the vignette comes
    // last and darkens them as well.
    draw_lights(dl, s.cam, t);
    draw_vignette(dl, pos, size);
    dl->PopClipRect();
}
