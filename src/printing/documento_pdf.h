#pragma once
// A thin drawing surface over libharu: pages measured in millimetres from the top-left corner,
// the base-14 fonts in WinAnsi encoding (not embedded), boxes, lines, texts, images and bars.
// Texts are given in UTF-8 and converted to Windows-1252 here.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "printing/bitmap.h"
#include "printing/projeto_relatorio.h"

namespace zv {

struct TTraco {
  double espessura = 0.2;  // mm
  TCor cor;
  bool tracejado = false;
};

class TDocumentoPdf {
 public:
  TDocumentoPdf();
  ~TDocumentoPdf();
  TDocumentoPdf(const TDocumentoPdf&) = delete;
  TDocumentoPdf& operator=(const TDocumentoPdf&) = delete;

  void NovaPagina(double largura, double altura);

  void Retangulo(double x, double y, double largura, double altura, const TTraco* traco,
                 const TCor* fundo);
  void Linha(double x1, double y1, double x2, double y2, const TTraco& traco);
  // Width in mm of a Windows-1252 text.
  double LarguraTexto(std::string_view cp1252, const std::string& fonte, bool negrito,
                      double tamanho);
  // One line of Windows-1252 text with its baseline at (x, y), turned `rotacao` degrees around
  // (cx, cy).
  void EscreverLinha(std::string_view cp1252, double x, double y, const std::string& fonte,
                     bool negrito, double tamanho, const TCor& cor, double rotacao = 0,
                     double cx = 0, double cy = 0);
  void LimitarA(double x, double y, double largura, double altura);  // clip until Restaurar
  void Isolar();  // what is drawn until Restaurar leaves the drawing state as it found it
  void Restaurar();
  // Images are loaded once and drawn on any page. A PNG or JPEG file: nothing when it cannot be
  // read as either.
  std::optional<int> CarregarImagemArquivo(const std::string& caminho);
  int CarregarBitmap(const TBitmap& bitmap);
  // Fits the image into the box; proportional images are centred and keep their aspect.
  void DesenharImagem(int imagem, double x, double y, double largura, double altura,
                      bool proporcional);
  // Filled bars of the given module widths (bars and spaces alternating) across the box.
  void Barras(const std::vector<int>& modulos, double x, double y, double largura, double altura);

  void Salvar(const std::string& arquivo);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zv
