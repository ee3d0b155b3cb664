#pragma once
// Reading back what a PDF says, with the poppler command-line tools and zbarimg.
#include <string>
#include <vector>

namespace zvtest {

// Plain text of the whole PDF (pdftotext, UTF-8), pages separated by form feeds.
std::string TextoDoPdf(const std::string& pdf, bool layout = false);
// The text in the order it was drawn (rotated text included), every run of blanks and line
// breaks (not page breaks) made one space, so that wrapped texts read as one.
std::string TextoCorridoDoPdf(const std::string& pdf);
int PaginasDoPdf(const std::string& pdf);

struct PalavraPdf {
  std::string texto;
  double xMin, yMin, xMax, yMax;  // points from the top-left corner of its page
  int pagina;                     // from 1
};
std::vector<PalavraPdf> PalavrasDoPdf(const std::string& pdf);

struct ImagemPdf {
  int pagina, largura, altura;
};
std::vector<ImagemPdf> ImagensDoPdf(const std::string& pdf);

// Barcodes and QR codes found on page 1 at 300 dpi, as "TYPE:data" lines (zbarimg).
bool TemLeitorDeCodigos();
std::vector<std::string> CodigosDoPdf(const std::string& pdf, const std::string& pastaTemporaria);
std::vector<std::string> CodigosDaImagem(const std::string& imagem);

}  // namespace zvtest
