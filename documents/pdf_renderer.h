#ifndef TALLYVANE_DOCUMENTS_PDF_RENDERER_H_
#define TALLYVANE_DOCUMENTS_PDF_RENDERER_H_

#include <cairo.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "documents/forms_printer.h"
#include "host/byte_sink.h"
#include "host/font_files.h"
#include "host/printer_target.h"

namespace tv {

// How the forms go onto PDF pages.
struct PdfLook {
  PdfPaper paper = PdfPaper::kFanfold;
  bool greenbar = false;
};

// How far the characters of a form reach up and down, in inches from the form's top: a line
// at the form's top may reach a little above it, a line at its foot past its end (the printer
// strikes it over the fold).
struct InkSpan {
  double top;
  double bottom;
};

// Throws HostError, as a renderer would, when the font is not in `font_folders` or cannot be
// loaded: a run that prints a PDF checks it before its first question.
void check_pdf_font(const std::vector<std::string>& font_folders = font_search_folders());

// Lays each form of the emulated printer out as one PDF page, with cairo's PDF surface and a
// monospaced font (DejaVu Sans Mono, which has every character of the PC character set), each
// character at the column the printer struck it. The font is the first DejaVuSansMono.ttf in
// `font_folders`, opened straight from its file with FreeType: no font configuration or font
// cache of the machine is read or written, so a run that fails half way (memory running out,
// say) spoils nothing for later runs. Full-size forms are 14 7/8 x 11 inches, forms whose
// print fits 8 inches 8 1/2 x 11. On letter, A4 or legal sheets what the printer struck is
// scaled to fit inside a quarter-inch margin (never enlarged) and centred, a form wider than it
// is long on the sheet turned sideways. The PDF's bytes go to `out`, which must outlive the
// renderer. Throws HostError when the font is not there ("install ..."), is there but cannot be
// loaded, or `out` fails.
class PdfRenderer : public FormStack {
 public:
  PdfRenderer(ByteSink& out, PdfLook look,
              const std::vector<std::string>& font_folders = font_search_folders());
  ~PdfRenderer() override;
  PdfRenderer(const PdfRenderer&) = delete;
  PdfRenderer& operator=(const PdfRenderer&) = delete;

  void take_form(const PrintedForm& form) override;
  // The PDF's title, subject and creator, written with the rest of the PDF by finish().
  void describe(const DocumentInfo& info);
  // Writes the rest of the PDF (fonts, page tree) to `out`.
  void finish();

 private:
  // cairo's way out for the PDF's bytes: `closure` is the renderer.
  static cairo_status_t write_pdf(void* closure, const unsigned char* data, unsigned int length);
  void draw_greenbar(double width, double length);
  void draw_line(const PrintedLine& line, double left);
  // The size in points of the font whose characters are `width` column steps wide.
  double font_size(int width) const;
  // How far the form's characters reach above its top and down from it.
  InkSpan ink_span(const PrintedForm& form) const;
  uint32_t glyph(unsigned char code);
  // Throws HostError when cairo or `out` failed.
  void check();

  ByteSink& out_;
  const PdfLook look_;
  std::string write_error_;  // what `out` said when it refused bytes
  cairo_font_face_t* face_ = nullptr;
  cairo_scaled_font_t* unit_font_ = nullptr;  // the face at size 1, for glyph look-ups
  double advance_ = 0;                        // a character's advance at size 1
  double ascent_ = 0;                         // the font's height above and below the
  double descent_ = 0;                        // baseline at size 1
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  std::array<uint32_t, 256> glyphs_{};
  std::array<bool, 256> looked_up_{};
  std::vector<cairo_glyph_t> run_;  // one line's glyphs of one pitch
};

}  // namespace tv

#endif  // TALLYVANE_DOCUMENTS_PDF_RENDERER_H_
