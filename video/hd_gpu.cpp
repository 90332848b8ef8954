// HD GPU renderer over OpenGL 3.0: five unsigned-integer textures fed from the captured frame
// (only changed texture rows are sent), one full-viewport draw into a render-target texture,
// timer queries, read-back verification and the timing file.
#include "video/hd_gpu.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "files/atomic_file.h"
#include "video/color_model.h"
#include "video/hd_gpu_shader.h"
#include "video/hd_rebuild.h"
#include "video/png_writer.h"
#include "vdp/vdp_hd.h"

namespace {

// Draws captured frames with OpenGL inside the context that SDL itself draws with. Creation checks
// the renderer and builds the program and textures; each render call then sizes the target,
// uploads what changed and draws; destruction collects the last timings and writes them out. Every
// data texture has a host copy that new data is compared with, which is how unchanged rows are
// left out. Because SDL shares the context, the setup and the draw run between save_gl and
// restore_gl. A failed upload or draw disables the renderer for good, and render then returns null
// so that the caller can show the native picture.
constexpr int kDataWidth = 1024;            // texels per row of the data textures
// Counted in 32-bit words, so one data texture may take 64 MiB.
constexpr uint64_t kMaxTextureWords = 16777216;
// At 4 bytes a pixel this admits 134217728 pixels, for example 16384 x 8192.
constexpr uint64_t kMaxTargetBytes = 536870912;
// Up to eight frames can wait for their timestamps, so results are picked up later instead of
// stalling on the GPU.
constexpr int kTimerSlots = 8;
constexpr int kTimingRecords = 4096;
constexpr int kMaxScale = 64;
// 64 rows of 1024 words give room for pattern ids 0 to 65535.
constexpr int kPatternRows = 64;

// GL entry points, fetched by name through SDL.
struct Gl {
    const GLubyte*(APIENTRY* GetString)(GLenum);
    void(APIENTRY* GetIntegerv)(GLenum, GLint*);
    void(APIENTRY* GetBooleanv)(GLenum, GLboolean*);
    GLboolean(APIENTRY* IsEnabled)(GLenum);
    GLenum(APIENTRY* GetError)();
    void(APIENTRY* Enable)(GLenum);
    void(APIENTRY* Disable)(GLenum);
    void(APIENTRY* Viewport)(GLint, GLint, GLsizei, GLsizei);
    void(APIENTRY* Scissor)(GLint, GLint, GLsizei, GLsizei);
    void(APIENTRY* ColorMask)(GLboolean, GLboolean, GLboolean, GLboolean);
    void(APIENTRY* PixelStorei)(GLenum, GLint);
    void(APIENTRY* ActiveTexture)(GLenum);
    void(APIENTRY* GenTextures)(GLsizei, GLuint*);
    void(APIENTRY* DeleteTextures)(GLsizei, const GLuint*);
    void(APIENTRY* BindTexture)(GLenum, GLuint);
    void(APIENTRY* TexParameteri)(GLenum, GLenum, GLint);
    void(APIENTRY* TexImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*);
    void(APIENTRY* TexSubImage2D)(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*);
    GLuint(APIENTRY* CreateShader)(GLenum);
    void(APIENTRY* ShaderSource)(GLuint, GLsizei, const GLchar* const*, const GLint*);
    void(APIENTRY* CompileShader)(GLuint);
    void(APIENTRY* GetShaderiv)(GLuint, GLenum, GLint*);
    void(APIENTRY* GetShaderInfoLog)(GLuint, GLsizei, GLsizei*, GLchar*);
    void(APIENTRY* DeleteShader)(GLuint);
    GLuint(APIENTRY* CreateProgram)();
    void(APIENTRY* AttachShader)(GLuint, GLuint);
    void(APIENTRY* LinkProgram)(GLuint);
    void(APIENTRY* BindFragDataLocation)(GLuint, GLuint, const GLchar*);
    void(APIENTRY* GetProgramiv)(GLuint, GLenum, GLint*);
    void(APIENTRY* GetProgramInfoLog)(GLuint, GLsizei, GLsizei*, GLchar*);
    void(APIENTRY* UseProgram)(GLuint);
    void(APIENTRY* DeleteProgram)(GLuint);
    GLint(APIENTRY* GetUniformLocation)(GLuint, const GLchar*);
    void(APIENTRY* Uniform1i)(GLint, GLint);
    void(APIENTRY* Uniform2i)(GLint, GLint, GLint);
    void(APIENTRY* GenVertexArrays)(GLsizei, GLuint*);
    void(APIENTRY* DeleteVertexArrays)(GLsizei, const GLuint*);
    void(APIENTRY* BindVertexArray)(GLuint);
    void(APIENTRY* BindBuffer)(GLenum, GLuint);
    void(APIENTRY* DrawArrays)(GLenum, GLint, GLsizei);
    // Optional: timer queries
    void(APIENTRY* GenQueries)(GLsizei, GLuint*);
    void(APIENTRY* DeleteQueries)(GLsizei, const GLuint*);
    void(APIENTRY* QueryCounter)(GLuint, GLenum);
    void(APIENTRY* GetQueryObjectiv)(GLuint, GLenum, GLint*);
    void(APIENTRY* GetQueryObjectui64v)(GLuint, GLenum, GLuint64*);
    void(APIENTRY* Flush)();
};

// The pointer is stored even when it is null, so an optional entry can be tested later. F is
// deduced from the member, which gives the cast its exact function type.
template <typename F>
bool load(F& f, const char* name) {
    f = reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
    return f != nullptr;
}

bool load_gl(Gl& g) {
    bool ok = true;
// The load stands before the &&, so the remaining entries are still fetched after one has failed.
#define HD_GL(fn) ok = load(g.fn, "gl" #fn) && ok
    HD_GL(GetString); HD_GL(GetIntegerv); HD_GL(GetBooleanv); HD_GL(IsEnabled); HD_GL(GetError);
    HD_GL(Enable); HD_GL(Disable); HD_GL(Viewport); HD_GL(Scissor); HD_GL(ColorMask); HD_GL(PixelStorei);
    HD_GL(ActiveTexture); HD_GL(GenTextures); HD_GL(DeleteTextures); HD_GL(BindTexture); HD_GL(TexParameteri);
    HD_GL(TexImage2D); HD_GL(TexSubImage2D); HD_GL(CreateShader); HD_GL(ShaderSource); HD_GL(CompileShader);
    HD_GL(GetShaderiv); HD_GL(GetShaderInfoLog); HD_GL(DeleteShader); HD_GL(CreateProgram); HD_GL(AttachShader);
    HD_GL(LinkProgram); HD_GL(BindFragDataLocation); HD_GL(GetProgramiv); HD_GL(GetProgramInfoLog);
    HD_GL(UseProgram); HD_GL(DeleteProgram); HD_GL(GetUniformLocation); HD_GL(Uniform1i); HD_GL(Uniform2i);
    HD_GL(GenVertexArrays); HD_GL(DeleteVertexArrays); HD_GL(BindVertexArray); HD_GL(BindBuffer);
    HD_GL(DrawArrays); HD_GL(Flush);
#undef HD_GL
    // The results are ignored on purpose: a missing timer entry stays null and only turns timing
    // off in genesis_hd_gpu_create.
    load(g.GenQueries, "glGenQueries");
    load(g.DeleteQueries, "glDeleteQueries");
    load(g.QueryCounter, "glQueryCounter");
    load(g.GetQueryObjectiv, "glGetQueryObjectiv");
    load(g.GetQueryObjectui64v, "glGetQueryObjectui64v");
    return ok;
}

// One data texture with its host copy (what the GPU holds).
struct DataTex {
    GLuint id;
    int width;                              // texels
    int rows;                               // allocated texture rows
    int comps;                              // words per texel
    GLenum internal_format;
    GLenum format;
    // A row without a dirty mark must equal the texture's row, or a later comparison would miss a
    // change. Marked rows are ahead of the GPU until send_dirty runs.
    std::vector<uint32_t> staging;
    std::vector<uint8_t> dirty;             // per texture row
};

// The timestamps of one frame (before the upload, between upload and draw, after the draw) and the
// figures filed with them. While pending is 1 the results have not been read, and the queries must
// not be issued again.
struct TimerSlot {
    GLuint q[3];
    int pending;
    uint64_t serial;
    uint64_t bytes;
    uint64_t ticks;
    int scale;
    int width, height;
};

// One line of the timing file. The _ns values come from the GPU clock, while ticks are SDL
// performance counter ticks and need that counter's frequency to become time.
struct TimingRecord {
    uint64_t serial, upload_ns, draw_ns, bytes, ticks;
    uint32_t scale, width, height;
};

// GL state that SDL's own drawing relies on, saved around every use.
struct SavedGl {
    GLint program, active, vao, unpack_buffer;
    GLint viewport[4], scissor[4];
    GLboolean mask[4];
    GLboolean enables[8];
    GLint unpack[6];
    // The 2D bindings of units 0 to 4, the ones the data textures displace.
    GLint textures[5];
};

// SavedGl::enables follows this order. All eight are off during the draw, since blending,
// scissoring, dithering or sRGB conversion could change or drop pixels that have to come out
// exact.
constexpr GLenum kSavedEnables[8] = {GL_BLEND, GL_SCISSOR_TEST, GL_DEPTH_TEST, GL_STENCIL_TEST,
                                     GL_CULL_FACE, GL_DITHER, GL_FRAMEBUFFER_SRGB, GL_RASTERIZER_DISCARD};
// Alignment has to stay first: save_gl sets entry 0 to 1 and the others to 0, and 0 is not a legal
// alignment.
constexpr GLenum kUnpackParams[6] = {GL_UNPACK_ALIGNMENT, GL_UNPACK_ROW_LENGTH, GL_UNPACK_SKIP_PIXELS,
                                     GL_UNPACK_SKIP_ROWS, GL_UNPACK_SWAP_BYTES, GL_UNPACK_LSB_FIRST};
// The index is the texture unit and also the place in HdGpu::tex, so the three orders must change
// together.
constexpr const char* kSamplers[5] = {"rows_tex", "spans_tex", "patterns_tex", "palettes_tex", "operators_tex"};

}  // namespace

// State kept from one frame to the next. It is created with every field zero, and
// genesis_hd_gpu_destroy relies on that: a zero handle means the object was never made.
struct HdGpu {
    SDL_Renderer* renderer;
    SDL_GLContext context;
    SDL_Texture* target;
    int target_w, target_h;                 // allocated
    int request_w, request_h;               // asked for
    Gl gl;
    GLuint program, vao;
    GLint uniform_native, uniform_output;
    GLint max_texture;
    DataTex tex[5];                         // rows, spans, patterns, palettes, operators
    // Never cleared once set, so a failed renderer is not tried again.
    int disabled;
    // 1 while the target holds the picture described by last_serial and the last_lut fields. A new
    // target or a failed draw clears it.
    int last_ok;
    uint64_t last_serial;
    int last_lut_on;
    uint32_t last_lut[512];
    uint8_t last_lut_identity;
    int timestamps;
    TimerSlot slots[kTimerSlots];
    // Running totals that genesis_hd_gpu_destroy prints. job_bytes (rows, spans, operators) and
    // source_bytes (patterns, palettes) grow once an upload completes, upload_bytes only if the
    // draw succeeded too.
    uint64_t frames, upload_bytes, source_bytes, job_bytes, gpu_samples, upload_ns, draw_ns, cpu_ticks;
    std::vector<TimingRecord> records;      // reserved once when GENESIS_HD_TIMINGS is set
    // Points at the string getenv returned, not at a copy, so that variable must stay unchanged
    // while the renderer lives.
    const char* timings_path;
    uint64_t verify_at;                     // 0: no verification
    const char* capture_path;
    int write_failed;                       // the capture or the timings file could not be written
    uint32_t mapped[256];                   // one palette through the LUT
};

namespace {

// Gives the smallest power of two that is not below rows: 0 and 1 give 1, 5 gives 8. Growing by
// doubling keeps reallocations rare when the frame data swells slowly.
int pow2_rows(int rows) {
    if (rows <= 1) return 1;
    int h = 2;
    while (h < rows) h *= 2;
    return h;
}

// Records the state and leaves a neutral one behind for the upload and draw, so each call needs a
// matching restore_gl on every path out.
void save_gl(const Gl& g, SavedGl& s) {
    g.GetIntegerv(GL_CURRENT_PROGRAM, &s.program);
    // Has to be read before the loop over the texture units below, which changes the active unit.
    g.GetIntegerv(GL_ACTIVE_TEXTURE, &s.active);
    g.GetIntegerv(GL_VERTEX_ARRAY_BINDING, &s.vao);
    g.GetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &s.unpack_buffer);
    g.GetIntegerv(GL_VIEWPORT, s.viewport);
    g.GetIntegerv(GL_SCISSOR_BOX, s.scissor);
    g.GetBooleanv(GL_COLOR_WRITEMASK, s.mask);
    for (int i = 0; i < 8; ++i) {
        s.enables[i] = g.IsEnabled(kSavedEnables[i]);
        g.Disable(kSavedEnables[i]);
    }
    for (int i = 0; i < 6; ++i) g.GetIntegerv(kUnpackParams[i], &s.unpack[i]);
    for (int i = 0; i < 5; ++i) {
        g.ActiveTexture(GLenum(GL_TEXTURE0 + i));
        g.GetIntegerv(GL_TEXTURE_BINDING_2D, &s.textures[i]);
    }
    // With an unpack buffer bound, GL would take the staging pointers as offsets into that buffer.
    g.BindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    g.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int i = 1; i < 6; ++i) g.PixelStorei(kUnpackParams[i], 0);
    g.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void restore_gl(const Gl& g, const SavedGl& s) {
    for (int i = 0; i < 5; ++i) {
        g.ActiveTexture(GLenum(GL_TEXTURE0 + i));
        g.BindTexture(GL_TEXTURE_2D, GLuint(s.textures[i]));
    }
    // Comes after the loop, which leaves unit 4 active.
    g.ActiveTexture(GLenum(s.active));
    for (int i = 0; i < 6; ++i) g.PixelStorei(kUnpackParams[i], s.unpack[i]);
    for (int i = 0; i < 8; ++i) (s.enables[i] ? g.Enable : g.Disable)(kSavedEnables[i]);
    g.ColorMask(s.mask[0], s.mask[1], s.mask[2], s.mask[3]);
    g.Scissor(s.scissor[0], s.scissor[1], s.scissor[2], s.scissor[3]);
    g.Viewport(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
    g.BindBuffer(GL_PIXEL_UNPACK_BUFFER, GLuint(s.unpack_buffer));
    g.BindVertexArray(GLuint(s.vao));
    g.UseProgram(GLuint(s.program));
}

// (Re)allocates a texture of rows x width texels, zero-filled, with its staging copy.
bool alloc_tex(HdGpu* g, DataTex& t, int unit, int rows) {
    // The limits are checked before anything is touched, so a refused size leaves the old texture
    // and its copy as they were. With 1024 texels of 4 words, a row is 4096 words and the word
    // limit is reached at 4096 rows.
    if (t.width > g->max_texture || rows > g->max_texture ||
        uint64_t(t.width) * uint64_t(rows) * uint64_t(t.comps) > kMaxTextureWords)
        return false;
    // Copy and texture both start as zeros and therefore agree without any dirty mark. After
    // growth the old contents are gone from both, so the comparison in upload_linear finds every
    // non-zero row again and sends it.
    t.staging.assign(size_t(t.width) * size_t(rows) * size_t(t.comps), 0);
    t.dirty.assign(size_t(rows), 0);
    t.rows = rows;
    g->gl.ActiveTexture(GLenum(GL_TEXTURE0 + unit));
    g->gl.BindTexture(GL_TEXTURE_2D, t.id);
    g->gl.TexImage2D(GL_TEXTURE_2D, 0, GLint(t.internal_format), t.width, rows, 0, t.format, GL_UNSIGNED_INT,
                     t.staging.data());
    return true;
}

// Sends the marked rows of a texture in runs of consecutive rows; returns the bytes sent.
uint64_t send_dirty(HdGpu* g, DataTex& t, int unit, int rows) {
    const size_t row_words = size_t(t.width) * size_t(t.comps);
    uint64_t bytes = 0;
    g->gl.ActiveTexture(GLenum(GL_TEXTURE0 + unit));
    g->gl.BindTexture(GL_TEXTURE_2D, t.id);
    for (int r = 0; r < rows;) {
        if (!t.dirty[size_t(r)]) {
            ++r;
            continue;
        }
        // Measures the run and clears its marks in one pass. With rows 2, 3 and 5 marked, rows 2
        // and 3 go in one call and row 5 in a second.
        int end = r;
        while (end < rows && t.dirty[size_t(end)]) t.dirty[size_t(end++)] = 0;
        g->gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, r, t.width, end - r, t.format, GL_UNSIGNED_INT,
                            t.staging.data() + size_t(r) * row_words);
        bytes += uint64_t(end - r) * row_words * 4;
        r = end;
    }
    return bytes;
}

// Linear data (rows, spans, operators): the texture grows to hold it; changed rows are sent.
bool upload_linear(HdGpu* g, int unit, const uint32_t* words, size_t count, uint64_t* bytes) {
    DataTex& t = g->tex[unit];
    const size_t row_words = size_t(t.width) * size_t(t.comps);
    // Rounded up to whole rows, and at least 1 for empty data. With 4096 words a row, 5000 words
    // use 2 rows.
    const int used = count ? int((count + row_words - 1) / row_words) : 1;
    // The texture only grows. A smaller frame later uses its first rows and leaves the rest stale,
    // so the shader must not read past the current frame's data.
    if (pow2_rows(used) > t.rows && !alloc_tex(g, t, unit, pow2_rows(used))) return false;
    for (int r = 0; r < used; ++r) {
        const size_t at = size_t(r) * row_words;
        if (at >= count) break;
        // The last row may be partly filled. Only its live words are compared and copied, so
        // leftovers behind them never cause a send, though a marked row is sent at full width.
        const size_t n = count - at < row_words ? count - at : row_words;
        uint32_t* dst = t.staging.data() + at;
        if (std::memcmp(dst, words + at, n * 4)) {
            std::memcpy(dst, words + at, n * 4);
            t.dirty[size_t(r)] = 1;
        }
    }
    *bytes += send_dirty(g, t, unit, used);
    return true;
}

// Brings all five textures up to date with the payload. Rows, spans and operators are compared in
// full; patterns and palettes only for the ids this frame uses, so other entries may be out of
// date until a frame names them.
bool upload(HdGpu* g, const HdPayload* p, const ColorLut* lut, uint64_t* bytes) {
    uint64_t job = 0, source = 0;
    // Row and span structs are read as flat 32-bit words. This needs canvas_w and x as their first
    // fields, no padding, and sizes of kHdRowWords and 4 words.
    if (!upload_linear(g, 0, &p->rows[0].canvas_w, size_t(p->height) * kHdRowWords, &job) ||
        !upload_linear(g, 1, &p->spans[0].x, size_t(p->span_total) * 4, &job) ||
        !upload_linear(g, 4, p->ops, size_t(p->height) * kHdOpWordsPerRow, &job))
        return false;
    DataTex& pt = g->tex[2];
    for (uint32_t i = 0; i < p->pattern_count; ++i) {
        const uint32_t id = p->used_patterns[i];
        if (pt.staging[id] != p->patterns[id]) {
            pt.staging[id] = p->patterns[id];
            // The id is the texel's position in the texture: id 5000 lies in row 4, column 904.
            pt.dirty[id / kDataWidth] = 1;
        }
    }
    // The used ids can lie anywhere, so all rows are searched for marks.
    source += send_dirty(g, pt, 2, pt.rows);
    DataTex& pal = g->tex[3];
    for (uint32_t i = 0; i < p->palette_count; ++i) {
        const uint32_t id = p->used_palettes[i];
        const uint32_t* src = p->palettes[id];
        // The colour model is applied before the comparison, so switching models marks just those
        // palettes whose shown colours differ. The shader needs no LUT of its own.
        if (lut) {
            present_color_row(lut, src, g->mapped, 256);
            src = g->mapped;
        }
        // The palette texture is 256 texels wide, so a palette fills one row and its id is the row
        // number.
        uint32_t* dst = pal.staging.data() + size_t(id) * 256;
        if (std::memcmp(dst, src, 256 * 4)) {
            std::memcpy(dst, src, 256 * 4);
            pal.dirty[id] = 1;
        }
    }
    source += send_dirty(g, pal, 3, pal.rows);
    g->job_bytes += job;
    g->source_bytes += source;
    *bytes = job + source;
    return true;
}

// Moves a finished slot's timings into the totals and frees the slot; an idle or unanswered slot
// is left alone.
void collect_slot(HdGpu* g, TimerSlot& s) {
    if (!s.pending) return;
    GLint ready = 0;
    // The third timestamp is issued last, so once it is available the first two are as well, and
    // reading them does not wait.
    g->gl.GetQueryObjectiv(s.q[2], GL_QUERY_RESULT_AVAILABLE, &ready);
    if (!ready) return;
    GLuint64 t[3] = {};
    for (int i = 0; i < 3; ++i) g->gl.GetQueryObjectui64v(s.q[i], GL_QUERY_RESULT, &t[i]);
    s.pending = 0;
    // Out-of-order timestamps would make the unsigned differences wrap to huge values. The sample
    // is dropped, but the slot is already free again.
    if (!(t[0] <= t[1] && t[1] <= t[2])) return;
    g->upload_ns += t[1] - t[0];
    g->draw_ns += t[2] - t[1];
    ++g->gpu_samples;
    // Stops at the reserved 4096 records, so the vector never reallocates while frames are drawn.
    // Later samples still count in the totals.
    if (g->timings_path && g->records.size() < size_t(kTimingRecords))
        g->records.push_back({s.serial, t[1] - t[0], t[2] - t[1], s.bytes, s.ticks, uint32_t(s.scale),
                              uint32_t(s.width), uint32_t(s.height)});
}

// Returns 0 on failure, which GL never uses as a shader name, after printing the log cut to 2047
// characters.
GLuint compile(const Gl& g, GLenum kind, const char* text) {
    const GLuint s = g.CreateShader(kind);
    g.ShaderSource(s, 1, &text, nullptr);
    g.CompileShader(s);
    GLint ok = 0;
    g.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok) return s;
    char log[2048] = {};
    g.GetShaderInfoLog(s, sizeof log, nullptr, log);
    std::fprintf(stderr, "[HD_GPU] shader failed: %s\n", log);
    g.DeleteShader(s);
    return 0;
}

// Sets g->program only after a successful link; the failure paths release what they made
// themselves.
bool build_program(HdGpu* g) {
    const Gl& gl = g->gl;
    const GLuint vs = compile(gl, GL_VERTEX_SHADER, kHdVertexShader);
    if (!vs) return false;
    const GLuint fs = compile(gl, GL_FRAGMENT_SHADER, kHdFragmentShader);
    if (!fs) {
        gl.DeleteShader(vs);
        return false;
    }
    const GLuint prog = gl.CreateProgram();
    gl.AttachShader(prog, vs);
    gl.AttachShader(prog, fs);
    // A binding made after linking would have no effect until the next link, so it has to stand
    // here.
    gl.BindFragDataLocation(prog, 0, "result");
    gl.LinkProgram(prog);
    // The shaders are only flagged here: GL keeps an attached shader until its program is deleted,
    // so no handles need to be stored.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = 0;
    gl.GetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl.GetProgramInfoLog(prog, sizeof log, nullptr, log);
        std::fprintf(stderr, "[HD_GPU] link failed: %s\n", log);
        gl.DeleteProgram(prog);
        return false;
    }
    g->program = prog;
    g->uniform_native = gl.GetUniformLocation(prog, "native_size");
    g->uniform_output = gl.GetUniformLocation(prog, "output_size");
    return true;
}

bool make_textures(HdGpu* g) {
    // One entry per texture unit. Rows, spans and operators start with a single row and grow on
    // demand, while patterns and palettes get their full size at once because ids address them
    // directly.
    struct Spec {
        int width, rows, comps;
        GLenum internal_format, format;
    } specs[5] = {{kDataWidth, 1, 4, GL_RGBA32UI, GL_RGBA_INTEGER},
                  {kDataWidth, 1, 4, GL_RGBA32UI, GL_RGBA_INTEGER},
                  {kDataWidth, kPatternRows, 1, GL_R32UI, GL_RED_INTEGER},
                  {256, kHdPalettes, 1, GL_R32UI, GL_RED_INTEGER},
                  {kDataWidth, 1, 1, GL_R32UI, GL_RED_INTEGER}};
    GLuint ids[5] = {};
    g->gl.GenTextures(5, ids);
    for (int i = 0; i < 5; ++i) {
        DataTex& t = g->tex[i];
        t.id = ids[i];
        t.width = specs[i].width;
        t.comps = specs[i].comps;
        t.internal_format = specs[i].internal_format;
        t.format = specs[i].format;
        g->gl.ActiveTexture(GLenum(GL_TEXTURE0 + i));
        g->gl.BindTexture(GL_TEXTURE_2D, t.id);
        // Integer textures cannot be filtered linearly, and the default minifying filter expects
        // mipmaps. Without nearest filtering the texture would be incomplete and unusable for
        // sampling.
        g->gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        g->gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        g->gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        g->gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (!alloc_tex(g, t, i, specs[i].rows)) return false;
    }
    // GL holds an error until it is asked for, so this one check also covers the calls above,
    // including the texture allocations.
    return g->gl.GetError() == GL_NO_ERROR;
}

// On failure *out keeps its value, so the caller's default survives an unset or malformed
// variable.
bool parse_count(const char* s, uint64_t* out) {
    if (!s || !*s) return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(s, &end, 10);
    // strtoull alone would turn "-1" into the largest 64-bit value and "12x" into 12. errno
    // catches numbers that do not fit.
    if (errno || *end || *s == '-' || *s == '+') return false;
    *out = v;
    return true;
}

// The render target for scale x the frame, halved until the GL limits admit it.
bool ensure_target(HdGpu* g, int want_w, int want_h, int scale) {
    // Compares the requested size, not the allocated one; otherwise a reduced target would be
    // rebuilt on every frame.
    if (g->target && want_w == g->request_w && want_h == g->request_h) return true;
    int w = want_w, h = want_h;
    // With a texture limit of 4096, a request for 6400 x 4480 becomes 3200 x 2240. Rounding up
    // keeps both sides at 1 or more.
    while (w > g->max_texture || h > g->max_texture || uint64_t(w) * uint64_t(h) * 4 > kMaxTargetBytes) {
        w = (w + 1) / 2;
        h = (h + 1) / 2;
    }
    SDL_Texture* t = nullptr;
    // A size within the limits can still be refused, for instance for lack of memory, so halving
    // goes on down to 1 x 1.
    for (;;) {
        t = SDL_CreateTexture(g->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (t || (w == 1 && h == 1)) break;
        w = (w + 1) / 2;
        h = (h + 1) / 2;
    }
    if (!t) return false;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    // The old target goes only after its successor exists, so a failed allocation leaves the
    // renderer with what it had.
    if (g->target) SDL_DestroyTexture(g->target);
    g->target = t;
    g->target_w = w;
    g->target_h = h;
    g->request_w = want_w;
    g->request_h = want_h;
    // The new texture has no picture yet. Without this, an unchanged serial would make render
    // return it undrawn.
    g->last_ok = 0;
    std::printf("[HD_GPU] target requested=%ux%u allocated=%ux%u scale=%u bytes=%llu admitted=%s\n",
                unsigned(want_w), unsigned(want_h), unsigned(w), unsigned(h), unsigned(scale),
                static_cast<unsigned long long>(uint64_t(w) * uint64_t(h) * 4),
                w == want_w && h == want_h ? "full" : "reduced");
    std::fflush(stdout);
    return true;
}

// Reads the target back and compares every output pixel with the native pixel it maps to.
void verify(HdGpu* g, const HdPayload* p, const ColorLut* lut) {
    const int ow = g->target_w, oh = g->target_h, nw = int(p->width), nh = int(p->height);
    std::vector<uint32_t> native(size_t(nw) * size_t(nh));
    for (int y = 0; y < nh; ++y) {
        uint32_t* row = native.data() + size_t(y) * size_t(nw);
        // The expected picture is rebuilt on the CPU from the same payload and passed through the
        // same LUT, so it should equal the GPU's output exactly.
        hd_rebuild_row(p, y, nullptr, row);
        if (lut) present_color_row(lut, row, row, nw);
    }
    std::vector<uint32_t> out(size_t(ow) * size_t(oh));
    SDL_Texture* previous = SDL_GetRenderTarget(g->renderer);
    const bool read = SDL_SetRenderTarget(g->renderer, g->target) == 0 &&
                      SDL_RenderReadPixels(g->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), ow * 4) == 0;
    // Done before the result is looked at, so the caller's render target is back after a failed
    // read too.
    SDL_SetRenderTarget(g->renderer, previous);
    if (!read) {
        std::fputs("[HD_VERIFY] failed to obtain qualification readback\n", stderr);
        return;
    }
    uint64_t mismatches = 0;
    unsigned fx = 0, fy = 0;
    uint32_t expected = 0, actual = 0;
    for (int y = 0; y < oh; ++y) {
        // Integer division picks the native pixel: with 224 native and 448 output rows, output row
        // 301 belongs to native row 150. The shader has to round the same way for the pictures to
        // match.
        const uint32_t* nrow = native.data() + size_t(y * nh / oh) * size_t(nw);
        const uint32_t* orow = out.data() + size_t(y) * size_t(ow);
        for (int x = 0; x < ow; ++x) {
            const uint32_t e = nrow[x * nw / ow];
            if (e == orow[x]) continue;
            // The old count is zero only at the first mismatch, so the position and colours
            // printed are those of the first one in row order.
            if (!mismatches++) fx = unsigned(x), fy = unsigned(y), expected = e, actual = orow[x];
        }
    }
    std::printf("[HD_VERIFY] frame=%llu serial=%llu output=%ux%u pixels=%llu mismatches=%llu first=%u,%u "
                "expected=%08x actual=%08x\n",
                static_cast<unsigned long long>(g->frames), static_cast<unsigned long long>(p->serial), unsigned(ow),
                unsigned(oh), static_cast<unsigned long long>(uint64_t(ow) * uint64_t(oh)),
                static_cast<unsigned long long>(mismatches), fx, fy, expected, actual);
    std::fflush(stdout);
    // The picture is built before any file is touched; past that, the store's line says why.
    if (g->capture_path && vp_png_write_argb(g->capture_path, out.data(), ow, oh, ow) != 0) {
        // Does not affect the rendering; it makes genesis_hd_gpu_destroy return 0 at the end.
        g->write_failed = 1;
        std::fprintf(stderr, "[HD_VERIFY] %s\n", vantor_atomic_file_why());
    }
}

}  // namespace

// Returns null for whatever rules this renderer out: a backend other than SDL's "opengl", no
// render-target support, missing entry points, GL below 3.0 or limits too small. The caller owns
// the result and must end it with genesis_hd_gpu_destroy.
HdGpu* genesis_hd_gpu_create(SDL_Renderer* renderer, SDL_Texture* frame_texture) {
    SDL_RendererInfo info{};
    if (!renderer || !frame_texture || SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
        std::strcmp(info.name, "opengl") != 0 || !(info.flags & SDL_RENDERER_TARGETTEXTURE))
        return nullptr;
    // Bound and released at once as a trial: a renderer that cannot expose its textures to GL is
    // turned away before anything is allocated.
    if (SDL_GL_BindTexture(frame_texture, nullptr, nullptr) != 0) return nullptr;
    SDL_GL_UnbindTexture(frame_texture);

    auto* g = new HdGpu{};
    g->renderer = renderer;
    // Enough only while no GL object exists yet; later failures have handles to release.
    auto fail = [g]() -> HdGpu* {
        delete g;
        return nullptr;
    };
    if (!load_gl(g->gl)) return fail();
    const Gl& gl = g->gl;
    // Every GL name made below belongs to this context, so render and destroy compare against it
    // before using them.
    g->context = SDL_GL_GetCurrentContext();
    const char* version = reinterpret_cast<const char*>(gl.GetString(GL_VERSION));
    int major = 0, minor = 0;
    // The version string must begin with the number. An OpenGL ES string begins with text, so the
    // scan fails and such a context is refused.
    if (!g->context || !version || std::sscanf(version, "%d.%d", &major, &minor) != 2 || major < 3) return fail();
    GLint units = 0;
    gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &g->max_texture);
    gl.GetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
    // The data textures are 1024 texels wide, and the shader samples five of them at once.
    if (g->max_texture < 1024 || units < 5) return fail();

    SavedGl saved{};
    save_gl(gl, saved);
    GLuint vao = 0;
    const bool built = build_program(g);
    if (built) gl.GenVertexArrays(1, &vao);
    g->vao = vao;
    const bool made = built && make_textures(g);
    // Restored before the outcome is examined, so SDL finds its own state whether or not the setup
    // worked.
    restore_gl(gl, saved);
    if (!made) {
        // Once the program exists there are GL objects to free. If it was not built, build_program
        // has already cleaned up and deleting the struct is enough.
        if (built) genesis_hd_gpu_destroy(g);
        else delete g;
        return nullptr;
    }

    const char* ext = reinterpret_cast<const char*>(gl.GetString(GL_EXTENSIONS));
    // Timer queries are core from GL 3.3 and an extension before that. The version is tested
    // besides the pointers because some platforms return an address even for functions the driver
    // does not support. The extension string can be null.
    const bool timer_ext = (major > 3 || (major == 3 && minor > 2)) || (ext && std::strstr(ext, "GL_ARB_timer_query"));
    g->timestamps = timer_ext && gl.GenQueries && gl.DeleteQueries && gl.QueryCounter && gl.GetQueryObjectiv &&
                    gl.GetQueryObjectui64v;
    if (g->timestamps)
        for (TimerSlot& s : g->slots) gl.GenQueries(3, s.q);
    const char* timings = std::getenv("GENESIS_HD_TIMINGS");
    if (timings && *timings) {
        g->timings_path = timings;
        g->records.reserve(kTimingRecords);
    }
    uint64_t at = 0;
    // An unset or malformed value leaves 0, so verification stays off.
    if (parse_count(std::getenv("GENESIS_HD_VERIFY_AT"), &at)) g->verify_at = at;
    const char* capture = std::getenv("GENESIS_HD_CAPTURE");
    // Takes effect only along with GENESIS_HD_VERIFY_AT, since the picture is written from within
    // verify.
    if (capture && *capture) g->capture_path = capture;
    std::printf("[HD_GPU] backend=opengl version=%s max_texture=%u timestamps=%d\n", version,
                unsigned(g->max_texture), g->timestamps);
    std::fflush(stdout);
    return g;
}

// Returns the texture with the finished picture, still owned by the renderer, or null when the
// caller has to show the frame another way. The caller's render target and GL state are put back
// before it returns a newly drawn picture.
SDL_Texture* genesis_hd_gpu_render(HdGpu* g, const HdPayload* p, int scale, const ColorLut* lut) {
    if (!g || g->disabled || scale < 1 || scale > kMaxScale || !hd_payload_valid(p, nullptr)) return nullptr;
    const uint64_t t0 = SDL_GetPerformanceCounter();
    // The stored GL names mean nothing in another context, so the renderer gives up for good
    // instead of using them there.
    if (SDL_GL_GetCurrentContext() != g->context) {
        std::fputs("[HD_GPU] context changed; native fallback\n", stderr);
        g->disabled = 1;
        return nullptr;
    }
    // Does not set disabled, so the next frame tries the allocation again.
    if (!ensure_target(g, scale * int(p->width), scale * int(p->height), scale)) return nullptr;
    const int lut_on = lut && !lut->identity;
    // Same payload and same colours: the target already shows this picture. The LUT's contents are
    // compared, not its address, because a table can be refilled in place.
    if (g->last_ok && g->last_serial == p->serial && g->last_lut_on == lut_on &&
        (!lut_on || !std::memcmp(g->last_lut, lut->argb, sizeof g->last_lut)))
        return g->target;

    SDL_Texture* previous = SDL_GetRenderTarget(g->renderer);
    if (SDL_SetRenderTarget(g->renderer, g->target) != 0) return nullptr;
    // SDL batches its drawing. What is queued must reach GL before the direct calls below, or it
    // would be carried out after them.
    if (SDL_RenderFlush(g->renderer) != 0) {
        SDL_SetRenderTarget(g->renderer, previous);
        return nullptr;
    }
    const Gl& gl = g->gl;
    // frames counts finished draws, so the slots are taken in turn: after 9 draws the next one
    // uses slot 1.
    TimerSlot& slot = g->slots[g->frames % kTimerSlots];
    bool timed = false;
    if (g->timestamps) {
        // Every answered slot is taken now, not only this one: its figures stay with its own frame.
        for (TimerSlot& s : g->slots) collect_slot(g, s);
        // If this slot still waits for its answer from eight draws ago, the frame goes untimed
        // rather than making the CPU wait.
        timed = !slot.pending;
        if (timed) {
            gl.QueryCounter(slot.q[0], GL_TIMESTAMP);
            // Submitted before the upload: a driver that copies the data on the CPU while it is handed
            // over (Mesa's llvmpipe does) would otherwise stamp both ends after the copy.
            gl.Flush();
        }
    }
    SavedGl saved{};
    save_gl(gl, saved);
    uint64_t bytes = 0;
    bool ok = upload(g, p, lut_on ? lut : nullptr, &bytes);
    if (ok) {
        if (timed) gl.QueryCounter(slot.q[1], GL_TIMESTAMP);
        gl.UseProgram(g->program);
        // No vertex data is set up, but a core profile refuses to draw without a vertex array
        // object bound.
        gl.BindVertexArray(g->vao);
        for (int i = 0; i < 5; ++i) {
            gl.ActiveTexture(GLenum(GL_TEXTURE0 + i));
            gl.BindTexture(GL_TEXTURE_2D, g->tex[i].id);
            // Ties each sampler to its unit; the program must be in use for the uniform to reach
            // it.
            gl.Uniform1i(gl.GetUniformLocation(g->program, kSamplers[i]), i);
        }
        gl.Uniform2i(g->uniform_native, GLint(p->width), GLint(p->height));
        gl.Uniform2i(g->uniform_output, g->target_w, g->target_h);
        gl.Viewport(0, 0, g->target_w, g->target_h);
        // One triangle without vertex buffers: the vertex shader has to work out its corners from
        // the vertex number and cover the viewport.
        gl.DrawArrays(GL_TRIANGLES, 0, 3);
        if (timed) gl.QueryCounter(slot.q[2], GL_TIMESTAMP);
    }
    const GLenum err = gl.GetError();
    if (ok && err != GL_NO_ERROR) {
        std::fprintf(stderr, "[HD_GPU] draw error=0x%x; native fallback\n", unsigned(err));
        ok = false;
    }
    // Must precede the change of render target, since SDL's own GL code assumes the state it left.
    restore_gl(gl, saved);
    // If the old target cannot be set again, SDL's next drawing would go to the wrong place, so
    // this counts as a failure even though the picture is finished.
    if (SDL_SetRenderTarget(g->renderer, previous) != 0) ok = false;
    if (!ok) {
        g->disabled = 1;
        g->last_ok = 0;
        return nullptr;
    }
    // Covers the target check, upload and submission on the CPU, but not the GPU's own work nor
    // the verification below.
    const uint64_t ticks = SDL_GetPerformanceCounter() - t0;
    ++g->frames;
    g->upload_bytes += bytes;
    g->cpu_ticks += ticks;
    g->last_ok = 1;
    g->last_serial = p->serial;
    g->last_lut_on = lut_on;
    // A copy, so that a later change to the caller's table shows up in the comparison above.
    if (lut_on) std::memcpy(g->last_lut, lut->argb, sizeof g->last_lut);
    // The whole slot is replaced, so the query names have to be carried over. pending becomes 1
    // only here, after all three timestamps were issued.
    if (timed) slot = TimerSlot{{slot.q[0], slot.q[1], slot.q[2]}, 1, p->serial, bytes, ticks, scale,
                                g->target_w, g->target_h};
    // frames has just been raised, so 1 checks the first drawn picture. Calls that reused the
    // target are not counted.
    if (g->verify_at && g->frames == g->verify_at) verify(g, p, lut_on ? lut : nullptr);
    return g->target;
}

// Returns 0 only if the capture or the timing file could not be written; null counts as success.
// Call it while the SDL renderer still exists, because the target texture belongs to that
// renderer.
int genesis_hd_gpu_destroy(HdGpu* g) {
    if (!g) return 1;
    // In another context the same numbers could name someone else's objects, so the deletions are
    // skipped there.
    if (SDL_GL_GetCurrentContext() == g->context) {
        const Gl& gl = g->gl;
        if (g->timestamps) {
            for (TimerSlot& s : g->slots) {
                // A last attempt without waiting: a timing the GPU has not answered by now is
                // missing from the file and the totals.
                collect_slot(g, s);
                gl.DeleteQueries(3, s.q);
            }
        }
        for (DataTex& t : g->tex)
            if (t.id) gl.DeleteTextures(1, &t.id);
        if (g->vao) gl.DeleteVertexArrays(1, &g->vao);
        if (g->program) gl.DeleteProgram(g->program);
    }
    if (g->timings_path && !g->records.empty()) {
        // Queries answer out of order (the last slots at the end): the file is in frame order.
        std::stable_sort(g->records.begin(), g->records.end(),
                         [](const TimingRecord& a, const TimingRecord& b) { return a.serial < b.serial; });
        std::string csv = "frame,scale,width,height,gpu_upload_ns,gpu_draw_ns,upload_bytes,cpu_prepare_ticks\n";
        for (const TimingRecord& r : g->records) {
            // Three 32-bit and five 64-bit numbers take at most 130 digits; with commas, newline
            // and terminator that is 139 bytes, so no line is cut.
            char line[192];
            std::snprintf(line, sizeof line, "%llu,%u,%u,%u,%llu,%llu,%llu,%llu\n",
                          static_cast<unsigned long long>(r.serial), r.scale, r.width, r.height,
                          static_cast<unsigned long long>(r.upload_ns), static_cast<unsigned long long>(r.draw_ns),
                          static_cast<unsigned long long>(r.bytes), static_cast<unsigned long long>(r.ticks));
            csv += line;
        }
        if (!vantor_atomic_file_store(g->timings_path, csv.data(), csv.size())) {
            g->write_failed = 1;
            std::fprintf(stderr, "[HD_GPU] %s\n", vantor_atomic_file_why());
        }
    }
    std::printf("[HD_GPU] frames=%llu upload_bytes=%llu source_bytes=%llu job_bytes=%llu gpu_samples=%llu "
                "gpu_upload_ns=%llu gpu_draw_ns=%llu cpu_ticks=%llu target=%ux%u bytes=%llu\n",
                static_cast<unsigned long long>(g->frames), static_cast<unsigned long long>(g->upload_bytes),
                static_cast<unsigned long long>(g->source_bytes), static_cast<unsigned long long>(g->job_bytes),
                static_cast<unsigned long long>(g->gpu_samples), static_cast<unsigned long long>(g->upload_ns),
                static_cast<unsigned long long>(g->draw_ns), static_cast<unsigned long long>(g->cpu_ticks),
                unsigned(g->target_w), unsigned(g->target_h),
                static_cast<unsigned long long>(uint64_t(g->target_w) * uint64_t(g->target_h) * 4));
    std::fflush(stdout);
    if (g->target) SDL_DestroyTexture(g->target);
    // Taken out before the delete, which frees the field.
    const int written = !g->write_failed;
    delete g;
    return written;
}

// Null reads as disabled, so a caller without a renderer takes the same fallback as one whose
// renderer failed.
int genesis_hd_gpu_disabled(const HdGpu* g) { return g ? g->disabled : 1; }

uint64_t genesis_hd_gpu_frames(const HdGpu* g) { return g ? g->frames : 0; }

uint64_t genesis_hd_gpu_upload_bytes(const HdGpu* g) { return g ? g->upload_bytes : 0; }
