// The libraries of pictures, fonts, meshes and text direction are opened the first time the
// program calls into them, not when it starts: libstb (decoding a sprite's PNG, writing a
// screenshot, the F3 overlay's font atlas), FriBiDi (the order of a right-to-left label) and
// tinyobjloader (an OBJ mesh). A headless run of a scene without OBJ meshes never calls them and
// starts without them (platform/core/lazy_library.h).
//
// The browser build links them in whole.
#if !defined(__EMSCRIPTEN__)

// clang-format off
#include <stb_rect_pack.h>  // before stb_truetype.h, which packs its glyphs with it
#include <stb_truetype.h>
// clang-format on
#include <fribidi.h>
#include <stb_image.h>
#include <stb_image_write.h>
#include <tiny_obj_loader.h>

#include <string>
#include <vector>

#include "platform/core/lazy_library.h"

namespace vesk {
namespace {

lazy_library::Library StbLibrary() {
  static const lazy_library::Library library =
      lazy_library::Open("libstb.so.0", "the picture and font library");
  return library;
}

lazy_library::Library FribidiLibrary() {
  static const lazy_library::Library library =
      lazy_library::Open("libfribidi.so.0", "the text direction library");
  return library;
}

lazy_library::Library TinyobjLibrary() {
  static const lazy_library::Library library =
      lazy_library::Open("libtinyobjloader.so.2rc10", "the mesh library");
  return library;
}

}  // namespace
}  // namespace vesk

extern "C" {

// ---- stb_image, stb_image_write ----

stbi_uc* stbi_load_from_memory(stbi_uc const* buffer, int len, int* x, int* y, int* channels_in_file,
                               int desired_channels) {
  return VESK_FORWARD(Stb, stbi_load_from_memory)(buffer, len, x, y, channels_in_file, desired_channels);
}
const char* stbi_failure_reason(void) {
  return VESK_FORWARD(Stb, stbi_failure_reason)();
}
void stbi_image_free(void* retval_from_stbi_load) {
  VESK_FORWARD(Stb, stbi_image_free)(retval_from_stbi_load);
}
int stbi_write_png_to_func(stbi_write_func* func, void* context, int w, int h, int comp, const void* data,
                           int stride_in_bytes) {
  return VESK_FORWARD(Stb, stbi_write_png_to_func)(func, context, w, h, comp, data, stride_in_bytes);
}

// ---- stb_truetype, stb_rect_pack (Dear ImGui's font atlas) ----

int stbrp_pack_rects(stbrp_context* context, stbrp_rect* rects, int num_rects) {
  return VESK_FORWARD(Stb, stbrp_pack_rects)(context, rects, num_rects);
}
int stbtt_FindGlyphIndex(const stbtt_fontinfo* info, int unicode_codepoint) {
  return VESK_FORWARD(Stb, stbtt_FindGlyphIndex)(info, unicode_codepoint);
}
int stbtt_GetFontOffsetForIndex(const unsigned char* data, int index) {
  return VESK_FORWARD(Stb, stbtt_GetFontOffsetForIndex)(data, index);
}
void stbtt_GetFontVMetrics(const stbtt_fontinfo* info, int* ascent, int* descent, int* lineGap) {
  VESK_FORWARD(Stb, stbtt_GetFontVMetrics)(info, ascent, descent, lineGap);
}
void stbtt_GetGlyphBitmapBoxSubpixel(const stbtt_fontinfo* font, int glyph, float scale_x, float scale_y,
                                     float shift_x, float shift_y, int* ix0, int* iy0, int* ix1, int* iy1) {
  VESK_FORWARD(Stb, stbtt_GetGlyphBitmapBoxSubpixel)
  (font, glyph, scale_x, scale_y, shift_x, shift_y, ix0, iy0, ix1, iy1);
}
void stbtt_GetPackedQuad(const stbtt_packedchar* chardata, int pw, int ph, int char_index, float* xpos,
                         float* ypos, stbtt_aligned_quad* q, int align_to_integer) {
  VESK_FORWARD(Stb, stbtt_GetPackedQuad)(chardata, pw, ph, char_index, xpos, ypos, q, align_to_integer);
}
int stbtt_InitFont(stbtt_fontinfo* info, const unsigned char* data, int offset) {
  return VESK_FORWARD(Stb, stbtt_InitFont)(info, data, offset);
}
int stbtt_PackBegin(stbtt_pack_context* spc, unsigned char* pixels, int width, int height,
                    int stride_in_bytes, int padding, void* alloc_context) {
  return VESK_FORWARD(Stb, stbtt_PackBegin)(spc, pixels, width, height, stride_in_bytes, padding,
                                            alloc_context);
}
void stbtt_PackEnd(stbtt_pack_context* spc) {
  VESK_FORWARD(Stb, stbtt_PackEnd)(spc);
}
int stbtt_PackFontRangesRenderIntoRects(stbtt_pack_context* spc, const stbtt_fontinfo* info,
                                        stbtt_pack_range* ranges, int num_ranges, stbrp_rect* rects) {
  return VESK_FORWARD(Stb, stbtt_PackFontRangesRenderIntoRects)(spc, info, ranges, num_ranges, rects);
}
float stbtt_ScaleForMappingEmToPixels(const stbtt_fontinfo* info, float pixels) {
  return VESK_FORWARD(Stb, stbtt_ScaleForMappingEmToPixels)(info, pixels);
}
float stbtt_ScaleForPixelHeight(const stbtt_fontinfo* info, float pixels) {
  return VESK_FORWARD(Stb, stbtt_ScaleForPixelHeight)(info, pixels);
}

// ---- FriBiDi ----

void fribidi_get_bidi_types(const FriBidiChar* str, const FriBidiStrIndex len, FriBidiCharType* btypes) {
  VESK_FORWARD(Fribidi, fribidi_get_bidi_types)(str, len, btypes);
}
void fribidi_get_bracket_types(const FriBidiChar* str, const FriBidiStrIndex len,
                               const FriBidiCharType* types, FriBidiBracketType* btypes) {
  VESK_FORWARD(Fribidi, fribidi_get_bracket_types)(str, len, types, btypes);
}
FriBidiLevel fribidi_get_par_embedding_levels_ex(const FriBidiCharType* bidi_types,
                                                 const FriBidiBracketType* bracket_types,
                                                 const FriBidiStrIndex len, FriBidiParType* pbase_dir,
                                                 FriBidiLevel* embedding_levels) {
  return VESK_FORWARD(Fribidi, fribidi_get_par_embedding_levels_ex)(bidi_types, bracket_types, len, pbase_dir,
                                                                    embedding_levels);
}

}  // extern "C"

// ---- tinyobjloader ----

// A C++ function: the library's is found by its mangled name, which spells out this very
// signature (the file form of LoadObj, beside the stream form of the same name).
bool tinyobj::LoadObj(attrib_t* attrib, std::vector<shape_t>* shapes, std::vector<material_t>* materials,
                      std::string* warn, std::string* err, const char* filename, const char* mtl_basedir,
                      bool triangulate, bool default_vcols_fallback) {
  using Fn = bool (*)(attrib_t*, std::vector<shape_t>*, std::vector<material_t>*, std::string*, std::string*,
                      const char*, const char*, bool, bool);
  static const auto real = std::bit_cast<Fn>(::vesk::lazy_library::Find(
      ::vesk::TinyobjLibrary(),
      "_ZN7tinyobj7LoadObjEPNS_8attrib_tEPSt6vectorINS_7shape_tESaIS3_EEPS2_INS_10material_tESaIS7_EEPNSt7__"
      "cxx1112basic_stringIcSt11char_traitsIcESaIcEEESH_PKcSJ_bb"));
  return real(attrib, shapes, materials, warn, err, filename, mtl_basedir, triangulate,
              default_vcols_fallback);
}

#endif  // !__EMSCRIPTEN__
