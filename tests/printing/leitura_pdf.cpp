/*
 * Runs the poppler command-line tools and zbarimg through Executar and parses only their standard
 * output: plain or layout text, collapsed text, the page count from pdfinfo, word boxes from
 * pdftotext's bbox HTML, image sizes from the pdfimages list, and barcode lines from zbarimg.
 */
#include "printing/leitura_pdf.h"

#include <unistd.h>

#include <regex>
#include <sstream>

#include "support/test_support.h"

namespace zvtest {

std::string TextoDoPdf(const std::string& pdf, bool layout) {
  std::vector<std::string> args{"/usr/bin/pdftotext", "-enc", "UTF-8"};
  if (layout) args.push_back("-layout");
  args.push_back(pdf);
  args.push_back("-");
  return Executar(args).saida;
}

std::string TextoCorridoDoPdf(const std::string& pdf) {
  std::string corrido;
  // -raw keeps drawing order. A space is added only after a non-blank that is not a form feed. So
  // "a \n b\fc" becomes "a b\fc": leading blanks are dropped, and a trailing space may remain.
  for (char c : Executar({"/usr/bin/pdftotext", "-enc", "UTF-8", "-raw", pdf, "-"}).saida) {
    const bool branco = c == ' ' || c == '\n' || c == '\r' || c == '\t';
    if (!branco) {
      corrido += c;
    } else if (!corrido.empty() && corrido.back() != ' ' && corrido.back() != '\f') {
      corrido += ' ';
    }
  }
  return corrido;
}

int PaginasDoPdf(const std::string& pdf) {
  const std::string info = Executar({"/usr/bin/pdfinfo", pdf}).saida;
  std::smatch m;
  // Returns -1 when the output has no Pages line.
  if (!std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)"))) return -1;
  return std::stoi(m[1]);
}

std::vector<PalavraPdf> PalavrasDoPdf(const std::string& pdf) {
  const std::string html = Executar({"/usr/bin/pdftotext", "-bbox", pdf, "-"}).saida;
  std::vector<PalavraPdf> palavras;
  std::istringstream in(html);
  std::string linha;
  int pagina = 0;
  const std::regex palavra(
      "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">(.*)"
      "</word>");
  while (std::getline(in, linha)) {
    // The counter grows at each page element, so the first page's words get 1.
    if (linha.find("<page ") != std::string::npos) ++pagina;
    std::smatch m;
    if (std::regex_search(linha, m, palavra))
      palavras.push_back(
          {m[5], std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), pagina});
  }
  return palavras;
}

std::vector<ImagemPdf> ImagensDoPdf(const std::string& pdf) {
  const std::string lista = Executar({"/usr/bin/pdfimages", "-list", pdf}).saida;
  std::vector<ImagemPdf> imagens;
  std::istringstream in(lista);
  std::string linha;
  // Captures the first column as the page, skips the next two columns, then captures width and
  // height. Header lines do not match.
  const std::regex item("^\\s*(\\d+)\\s+\\d+\\s+\\w+\\s+(\\d+)\\s+(\\d+)\\s");
  while (std::getline(in, linha)) {
    std::smatch m;
    if (std::regex_search(linha, m, item))
      imagens.push_back({std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3])});
  }
  return imagens;
}

bool TemLeitorDeCodigos() {
  return access("/usr/bin/zbarimg", X_OK) == 0;
}

std::vector<std::string> CodigosDoPdf(const std::string& pdf, const std::string& pasta) {
  const std::string base = pasta + "/codigos";
  // Renders only page 1, at 300 dpi in grey. -singlefile names the output base + ".png".
  Executar({"/usr/bin/pdftoppm", "-r", "300", "-f", "1", "-l", "1", "-gray", "-png", "-singlefile",
            pdf, base});
  return CodigosDaImagem(base + ".png");
}

std::vector<std::string> CodigosDaImagem(const std::string& imagem) {
  const std::string saida = Executar({"/usr/bin/zbarimg", "--quiet", imagem}).saida;
  std::vector<std::string> codigos;
  std::istringstream in(saida);
  std::string linha;
  // zbarimg also prints complaints of its own environment (D-Bus) on the same stream.
  const std::regex codigo("^[A-Z][A-Za-z0-9-]*:\\S");
  while (std::getline(in, linha))
    if (std::regex_search(linha, codigo)) codigos.push_back(linha);
  return codigos;
}

}  // namespace zvtest
