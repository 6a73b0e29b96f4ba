#include "documents/pdf_renderer.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "base/error.h"
#include "host/font_files.h"

namespace tv {
namespace {

constexpr double kPointsPerInch = 72;
constexpr double kWideFormWidth = 14.875;  // inches: the wide-carriage fanfold
constexpr double kNarrowFormWidth = 8.5;
// What an office printer leaves white round a sheet: it cannot print the outer quarter inch; a
// hundredth more keeps the PDF's rounded positions clear of it.
constexpr double kSheetMargin = 0.26;
// The font's file under every system's font folders.
constexpr const char* kFontFile = "DejaVuSansMono.ttf";
constexpr const char* kInstallFont =
    "no monospaced font for the PDF printer: install DejaVu Sans Mono (Debian package "
    "fonts-dejavu-core)";
constexpr const char* kFontNotLoaded = "the font DejaVu Sans Mono could not be loaded";
// Where a character's baseline lies below the top of its line, in character heights: the
// printer's head strikes the character from the line's top down.
constexpr double kBaselineDrop = 0.76;
// Computer paper: half an inch of white, half an inch of pale green.
constexpr double kGreenbarBand = 0.5;
constexpr double kGreenbarRed = 0.86;
constexpr double kGreenbarGreen = 0.95;
constexpr double kGreenbarBlue = 0.86;

struct Sheet {
  double width;  // inches
  double length;
};

// The office sheet in portrait.
Sheet sheet_of(PdfPaper paper) {
  switch (paper) {
    case PdfPaper::kLetter:
      return {8.5, 11};
    case PdfPaper::kA4:
      return {210 / 25.4, 297 / 25.4};
    case PdfPaper::kLegal:
      return {8.5, 14};
    case PdfPaper::kFanfold:
      break;
  }
  return {0, 0};
}

// Where a form goes on its page: the page's size, the form's top left corner on it and the
// form's scale, in inches of the page; `left` is the print line's start and `band_width` the
// width of greenbar bands, in inches of the form.
struct Placement {
  Sheet page;
  double x = 0;
  double y = 0;
  double scale = 1;
  double left = 0;
  double band_width = 0;
};

// Fanfold paper is the form itself, the print line in the middle of its width. On an office
// sheet all the printer struck (the print line across, the form's length and `ink` down) fits
// inside the sheet's margin, in the middle, never larger than on the form: a form wider than it
// is long goes on the sheet turned sideways.
Placement place_form(PdfPaper paper, double form_width, double form_length, double carriage,
                     InkSpan ink) {
  if (paper == PdfPaper::kFanfold) {
    return {.page = {form_width, form_length},
            .left = (form_width - carriage) / 2,
            .band_width = form_width};
  }
  Sheet sheet = sheet_of(paper);
  if (form_width > form_length) sheet = {sheet.length, sheet.width};
  const double top = std::min(0.0, ink.top);
  const double length = std::max(form_length, ink.bottom) - top;
  const double scale = std::min({1.0, (sheet.width - 2 * kSheetMargin) / carriage,
                                 (sheet.length - 2 * kSheetMargin) / length});
  return {.page = sheet,
          .x = (sheet.width - carriage * scale) / 2,
          .y = (sheet.length - length * scale) / 2 - top * scale,
          .scale = scale,
          .left = 0,
          .band_width = carriage};
}

// Text in the PC character set, as the books hold it and the printer prints it, in UTF-8.
std::string pc_text_to_utf8(std::string_view text) {
  std::string utf8;
  for (const char byte : text) {
    const char32_t c = cp437_to_unicode(static_cast<unsigned char>(byte));
    append_utf8(utf8, c);
  }
  return utf8;
}

[[noreturn]] void fail_to_load(const std::string& file, const std::string& why) {
  throw HostError(std::string(kFontNotLoaded) + " from " + file + ": " + why);
}

std::string freetype_error(FT_Error error) {
  const char* text = FT_Error_String(error);
  return text != nullptr ? text : "FreeType error " + std::to_string(error);
}

// The FreeType face behind the cairo face, released with it: cairo may hold the face (in the
// PDF's font subsets) after the renderer has let it go.
struct OpenFont {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~OpenFont() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
};
const cairo_user_data_key_t kOpenFontKey{};

void release_font(void* font) {
  delete static_cast<OpenFont*>(font);
}

// The monospaced font, opened from its file.
cairo_font_face_t* load_font(const std::vector<std::string>& folders) {
  const std::optional<std::string> file = find_font_file(folders, kFontFile);
  if (!file) throw HostError(kInstallFont);
  auto font = std::make_unique<OpenFont>();
  if (const FT_Error error = FT_Init_FreeType(&font->library)) {
    fail_to_load(*file, freetype_error(error));
  }
  if (const FT_Error error = FT_New_Face(font->library, file->c_str(), 0, &font->face)) {
    fail_to_load(*file, freetype_error(error));
  }
  if (!FT_IS_FIXED_WIDTH(font->face)) fail_to_load(*file, "not a monospaced font");
  cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(font->face, 0);
  cairo_status_t status = cairo_font_face_status(face);
  if (status == CAIRO_STATUS_SUCCESS) {
    status = cairo_font_face_set_user_data(face, &kOpenFontKey, font.get(), release_font);
  }
  if (status != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face);
    fail_to_load(*file, cairo_status_to_string(status));
  }
  font.release();  // now the cairo face's
  return face;
}

}  // namespace

void check_pdf_font(const std::vector<std::string>& font_folders) {
  cairo_font_face_destroy(load_font(font_folders));
}

PdfRenderer::PdfRenderer(ByteSink& out, PdfLook look, const std::vector<std::string>& font_folders)
    : out_(out), look_(look) {
  face_ = load_font(font_folders);
  cairo_matrix_t unit;
  cairo_matrix_init_identity(&unit);
  // Metrics as the font gives them, not rounded to whole units: the advance sets the size.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  unit_font_ = cairo_scaled_font_create(face_, &unit, &unit, options);
  cairo_text_extents_t extents;
  cairo_scaled_font_text_extents(unit_font_, "0", &extents);
  advance_ = extents.x_advance;
  cairo_font_extents_t font_extents;
  cairo_scaled_font_extents(unit_font_, &font_extents);
  ascent_ = font_extents.ascent;
  descent_ = font_extents.descent;
  if (cairo_scaled_font_status(unit_font_) != CAIRO_STATUS_SUCCESS || advance_ <= 0) {
    cairo_font_options_destroy(options);
    cairo_scaled_font_destroy(unit_font_);
    cairo_font_face_destroy(face_);
    throw HostError(kFontNotLoaded);
  }
  surface_ = cairo_pdf_surface_create_for_stream(write_pdf, this, kNarrowFormWidth * kPointsPerInch,
                                                 11 * kPointsPerInch);
  cr_ = cairo_create(surface_);
  cairo_set_font_face(cr_, face_);
  cairo_set_font_options(cr_, options);
  cairo_font_options_destroy(options);
}

PdfRenderer::~PdfRenderer() {
  cairo_destroy(cr_);
  // Without finish() the PDF is abandoned: nothing more is written.
  cairo_surface_destroy(surface_);
  cairo_scaled_font_destroy(unit_font_);
  cairo_font_face_destroy(face_);
}

cairo_status_t PdfRenderer::write_pdf(void* closure, const unsigned char* data,
                                      unsigned int length) {
  auto* const self = static_cast<PdfRenderer*>(closure);
  try {
    self->out_.write(std::string_view(reinterpret_cast<const char*>(data), length));
  } catch (const HostError& e) {
    // cairo only hears that the write failed; the reason comes back through check().
    if (self->write_error_.empty()) self->write_error_ = e.what();
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

uint32_t PdfRenderer::glyph(unsigned char code) {
  if (looked_up_[code]) return glyphs_[code];
  // The character's UTF-8 text, looked up once for the whole report.
  const std::string utf8 =
      pc_text_to_utf8(std::string_view(reinterpret_cast<const char*>(&code), 1));
  cairo_glyph_t* found = nullptr;
  int count = 0;
  uint32_t index = 0;
  if (cairo_scaled_font_text_to_glyphs(unit_font_, 0, 0, utf8.data(), static_cast<int>(utf8.size()),
                                       &found, &count, nullptr, nullptr,
                                       nullptr) == CAIRO_STATUS_SUCCESS &&
      count > 0) {
    index = static_cast<uint32_t>(found[0].index);
  }
  cairo_glyph_free(found);
  glyphs_[code] = index;
  looked_up_[code] = true;
  return index;
}

void PdfRenderer::draw_greenbar(double width, double length) {
  cairo_set_source_rgb(cr_, kGreenbarRed, kGreenbarGreen, kGreenbarBlue);
  const int bands = static_cast<int>(length / kGreenbarBand);
  for (int band = 1; band <= bands; band += 2) {
    const double top = band * kGreenbarBand;
    cairo_rectangle(cr_, 0, top * kPointsPerInch, width * kPointsPerInch,
                    std::min(kGreenbarBand, length - top) * kPointsPerInch);
  }
  cairo_fill(cr_);
  cairo_set_source_rgb(cr_, 0, 0, 0);
}

double PdfRenderer::font_size(int width) const {
  return width * kPointsPerInch / kColumnStepsPerInch / advance_;
}

InkSpan PdfRenderer::ink_span(const PrintedForm& form) const {
  InkSpan ink{0, 0};
  for (size_t i = 0; i < form.line_count; ++i) {
    const PrintedLine& line = form.lines[i];
    const double top = line.top * kPointsPerInch / kLineStepsPerInch;
    for (const PrintedChar& c : line.chars) {
      const double size = font_size(c.width);
      ink.top = std::min(ink.top, top + (kBaselineDrop - ascent_) * size);
      ink.bottom = std::max(ink.bottom, top + (kBaselineDrop + descent_) * size);
    }
  }
  return {ink.top / kPointsPerInch, ink.bottom / kPointsPerInch};
}

void PdfRenderer::draw_line(const PrintedLine& line, double left) {
  const double top = line.top * kPointsPerInch / kLineStepsPerInch;
  size_t i = 0;
  const size_t n = line.chars.size();
  // One run of glyphs for each stretch of the line in one pitch.
  while (i < n) {
    const int width = line.chars[i].width;
    const double size = font_size(width);
    const double baseline = top + kBaselineDrop * size;
    run_.clear();
    for (; i < n && line.chars[i].width == width; ++i) {
      const PrintedChar& c = line.chars[i];
      run_.push_back(cairo_glyph_t{
          glyph(c.code), left + c.column * kPointsPerInch / kColumnStepsPerInch, baseline});
    }
    cairo_set_font_size(cr_, size);
    cairo_show_glyphs(cr_, run_.data(), static_cast<int>(run_.size()));
  }
}

void PdfRenderer::take_form(const PrintedForm& form) {
  const bool narrow = form.right_edge <= kNarrowCarriageWidth;
  const double form_width = narrow ? kNarrowFormWidth : kWideFormWidth;
  const double carriage =
      (narrow ? kNarrowCarriageWidth : kCarriageWidth) / static_cast<double>(kColumnStepsPerInch);
  const double form_length = form.length / static_cast<double>(kLineStepsPerInch);
  // Fanfold paper cuts off what runs past the form, as the page does: no need to measure.
  const InkSpan ink = look_.paper == PdfPaper::kFanfold ? InkSpan{0, 0} : ink_span(form);
  const Placement at = place_form(look_.paper, form_width, form_length, carriage, ink);
  cairo_pdf_surface_set_size(surface_, at.page.width * kPointsPerInch,
                             at.page.length * kPointsPerInch);
  cairo_save(cr_);
  cairo_translate(cr_, at.x * kPointsPerInch, at.y * kPointsPerInch);
  cairo_scale(cr_, at.scale, at.scale);
  if (look_.greenbar) draw_greenbar(at.band_width, form_length);
  cairo_set_source_rgb(cr_, 0, 0, 0);
  const double left = at.left * kPointsPerInch;
  for (size_t i = 0; i < form.line_count; ++i) draw_line(form.lines[i], left);
  cairo_restore(cr_);
  cairo_show_page(cr_);
  check();
}

void PdfRenderer::describe(const DocumentInfo& info) {
  const std::pair<cairo_pdf_metadata_t, const std::string*> fields[] = {
      {CAIRO_PDF_METADATA_TITLE, &info.title},
      {CAIRO_PDF_METADATA_SUBJECT, &info.subject},
      {CAIRO_PDF_METADATA_CREATOR, &info.creator}};
  for (const auto& [field, text] : fields) {
    if (!text->empty()) {
      cairo_pdf_surface_set_metadata(surface_, field, pc_text_to_utf8(*text).c_str());
    }
  }
}

void PdfRenderer::finish() {
  cairo_surface_finish(surface_);
  check();
}

void PdfRenderer::check() {
  if (!write_error_.empty()) throw HostError(write_error_);
  const cairo_status_t status = cairo_surface_status(surface_);
  if (status != CAIRO_STATUS_SUCCESS) {
    throw HostError(std::string("cannot make the PDF: ") + cairo_status_to_string(status));
  }
}

}  // namespace tv
