/*
 * Draws report pages into a PDF through libharu, taking positions in millimetres from the page's
 * top-left corner and converting them to points from the bottom-left. Impl holds the document, the
 * current page, every page added, a font cache by resolved name, the loaded images addressed by
 * index and the first error recorded by the library's handler. Each drawing call checks that error
 * afterwards, clears it and throws Erro. NovaPagina must come before any drawing. LimitarA and
 * Isolar push a graphics state that Restaurar pops. Salvar renders the whole document in memory
 * before writing the file.
 */
#include "printing/documento_pdf.h"

#include <hpdf.h>
#include <hpdf_gstate.h>
#include <hpdf_pages.h>

#include <cmath>
#include <cstdio>
#include <map>

#include "platform/arquivos.h"
#include "platform/erro.h"

namespace zv {

namespace {

// There are 72 points per inch and 25.4 mm per inch, so 1 mm is about 2.835 pt and a 210 mm width
// becomes about 595.3 pt.
constexpr double kPontosPorMm = 72.0 / 25.4;
constexpr double kPi = 3.14159265358979323846;

double Pt(double mm) {
  return mm * kPontosPorMm;
}

// The first error libharu reports until it is cleared.
struct EstadoErro {
  HPDF_STATUS erro = 0;
  HPDF_STATUS detalhe = 0;
};

void HPDF_STDCALL AoErrar(HPDF_STATUS erro, HPDF_STATUS detalhe, void* dados) {
  auto* estado = static_cast<EstadoErro*>(dados);
  // Only the first error is kept, so failures that follow from it do not overwrite the cause.
  if (estado->erro == 0) {
    estado->erro = erro;
    estado->detalhe = detalhe;
  }
}

// The bold face of a base-14 family; other names are taken as given.
std::string NomeFonte(const std::string& fonte, bool negrito) {
  // "Helvetica" with negrito gives "Helvetica-Bold". Regular requests and names outside these
  // three families pass through unchanged.
  if (!negrito) return fonte;
  if (fonte == "Helvetica") return "Helvetica-Bold";
  if (fonte == "Times-Roman") return "Times-Bold";
  if (fonte == "Courier") return "Courier-Bold";
  return fonte;
}

}  // namespace

struct TDocumentoPdf::Impl {
  HPDF_Doc pdf = nullptr;
  HPDF_Page pagina = nullptr;
  // All pages ever added are kept here; the destructor walks them to unwind leftover saved states.
  std::vector<HPDF_Page> paginas;
  // This is the current page height in millimetres, which Y uses to flip the vertical axis.
  double alturaPagina = 0;
  std::map<std::string, HPDF_Font> fontes;
  struct Imagem {
    HPDF_Image imagem;
    double largura, altura;
  };
  std::vector<Imagem> imagens;
  EstadoErro estado;

  // On a 297 mm page, y = 10 mm becomes 287 mm from the bottom, about 813.5 pt.
  double Y(double mm) const { return Pt(alturaPagina - mm); }

  // libharu reports through the handler and returns; errors become exceptions here, outside
  // the library's frames.
  void Verificar(const char* operacao) {
    if (estado.erro == 0) return;
    char codigo[48];
    std::snprintf(codigo, sizeof codigo, "0x%04lX/%lu", static_cast<unsigned long>(estado.erro),
                  static_cast<unsigned long>(estado.detalhe));
    // The state is cleared before throwing, so a caller that catches the exception can keep using
    // the document.
    Limpar();
    throw Erro(std::string("Erro ao gerar o PDF (") + operacao + ", código " + codigo + ")");
  }
  void Limpar() {
    estado = EstadoErro{};
    HPDF_ResetError(pdf);
  }
  // A base-14 font in WinAnsi encoding, loaded on first use.
  HPDF_Font Fonte(const std::string& fonte, bool negrito) {
    const std::string nome = NomeFonte(fonte, negrito);
    auto it = fontes.find(nome);
    if (it == fontes.end()) {
      HPDF_Font f = HPDF_GetFont(pdf, nome.c_str(), "WinAnsiEncoding");
      // Both a null font and an error raised through the handler count as failure, and the failed
      // name is not cached.
      if (!f || estado.erro) {
        Limpar();
        throw Erro("Fonte não disponível no PDF: " + nome);
      }
      it = fontes.emplace(nome, f).first;
    }
    return it->second;
  }
  HPDF_Page Pagina() {
    if (!pagina) throw Erro("Erro ao gerar o PDF: nenhuma página aberta");
    return pagina;
  }
};

TDocumentoPdf::TDocumentoPdf() : impl_(std::make_unique<Impl>()) {
  // The handler receives the address of impl_->estado, which lives as long as the document does.
  impl_->pdf = HPDF_New(AoErrar, &impl_->estado);
  if (!impl_->pdf) throw Erro("Erro ao gerar o PDF: sem memória");
  HPDF_SetCompressionMode(impl_->pdf, HPDF_COMP_ALL);
  impl_->Verificar("início");
}

TDocumentoPdf::~TDocumentoPdf() {
  // Freeing a page releases only its current graphics state: the states saved under it by a
  // drawing that an error cut short (rotated text, a clip) would be lost memory.
  for (HPDF_Page p : impl_->paginas) {
    // Each page's saved graphics states are popped until only the bottom one remains, which the
    // library frees with the page.
    auto attr = static_cast<HPDF_PageAttr>(p->attr);
    while (attr && attr->gstate && attr->gstate->prev)
      attr->gstate = HPDF_GState_Free(p->mmgr, attr->gstate);
  }
  if (impl_->pdf) HPDF_Free(impl_->pdf);
}

void TDocumentoPdf::NovaPagina(double largura, double altura) {
  // This replaces the current page. Earlier pages stay in the document and in paginas.
  impl_->pagina = HPDF_AddPage(impl_->pdf);
  impl_->Verificar("nova página");
  impl_->paginas.push_back(impl_->pagina);
  HPDF_Page_SetWidth(impl_->pagina, static_cast<HPDF_REAL>(Pt(largura)));
  HPDF_Page_SetHeight(impl_->pagina, static_cast<HPDF_REAL>(Pt(altura)));
  impl_->alturaPagina = altura;
  impl_->Verificar("tamanho da página");
}

namespace {
// Line width, colours and dash are written only when they change: the library keeps the page's
// graphics state (saved and restored with it), and a drawing that already has them repeats
// nothing.
bool MesmaCor(const HPDF_RGBColor& atual, const TCor& cor) {
  return atual.r == static_cast<HPDF_REAL>(cor.r) && atual.g == static_cast<HPDF_REAL>(cor.g) &&
         atual.b == static_cast<HPDF_REAL>(cor.b);
}

void AplicarTraco(HPDF_Page pagina, const TTraco& traco) {
  const auto espessura = static_cast<HPDF_REAL>(Pt(traco.espessura));
  // The width is compared in points, so a request identical to the current width sends nothing.
  if (HPDF_Page_GetLineWidth(pagina) != espessura) HPDF_Page_SetLineWidth(pagina, espessura);
  if (!MesmaCor(HPDF_Page_GetRGBStroke(pagina), traco.cor))
    HPDF_Page_SetRGBStroke(pagina, static_cast<HPDF_REAL>(traco.cor.r),
                           static_cast<HPDF_REAL>(traco.cor.g),
                           static_cast<HPDF_REAL>(traco.cor.b));
  // The dash pattern is two units on and two off, starting at phase 0. It is reapplied only when
  // the current pattern differs in any part.
  static const HPDF_UINT16 kTracos[] = {2, 2};
  const HPDF_DashMode atual = HPDF_Page_GetDash(pagina);
  if (traco.tracejado) {
    if (atual.num_ptn != 2 || atual.ptn[0] != 2 || atual.ptn[1] != 2 || atual.phase != 0)
      HPDF_Page_SetDash(pagina, kTracos, 2, 0);
  } else if (atual.num_ptn != 0) {
    HPDF_Page_SetDash(pagina, nullptr, 0, 0);
  }
}

void AplicarFundo(HPDF_Page pagina, const TCor& cor) {
  if (!MesmaCor(HPDF_Page_GetRGBFill(pagina), cor))
    HPDF_Page_SetRGBFill(pagina, static_cast<HPDF_REAL>(cor.r), static_cast<HPDF_REAL>(cor.g),
                         static_cast<HPDF_REAL>(cor.b));
}
}  // namespace

void TDocumentoPdf::Retangulo(double x, double y, double largura, double altura,
                              const TTraco* traco, const TCor* fundo) {
  HPDF_Page pagina = impl_->Pagina();
  const auto px = static_cast<HPDF_REAL>(Pt(x));
  // PDF rectangles start at their lower edge, so y + altura is flipped. On a 297 mm page, y 10 and
  // altura 5 give a lower edge 282 mm from the bottom.
  const auto py = static_cast<HPDF_REAL>(impl_->Y(y + altura));
  const auto pl = static_cast<HPDF_REAL>(Pt(largura));
  const auto pa = static_cast<HPDF_REAL>(Pt(altura));
  // The fill is drawn before the stroke so the border stays on top. A null or zero-thickness
  // stroke draws no border.
  if (fundo) {
    AplicarFundo(pagina, *fundo);
    HPDF_Page_Rectangle(pagina, px, py, pl, pa);
    HPDF_Page_Fill(pagina);
  }
  if (traco && traco->espessura > 0) {
    AplicarTraco(pagina, *traco);
    HPDF_Page_Rectangle(pagina, px, py, pl, pa);
    HPDF_Page_Stroke(pagina);
  }
  impl_->Verificar("retângulo");
}

void TDocumentoPdf::Linha(double x1, double y1, double x2, double y2, const TTraco& traco) {
  HPDF_Page pagina = impl_->Pagina();
  AplicarTraco(pagina, traco);
  HPDF_Page_MoveTo(pagina, static_cast<HPDF_REAL>(Pt(x1)), static_cast<HPDF_REAL>(impl_->Y(y1)));
  HPDF_Page_LineTo(pagina, static_cast<HPDF_REAL>(Pt(x2)), static_cast<HPDF_REAL>(impl_->Y(y2)));
  HPDF_Page_Stroke(pagina);
  impl_->Verificar("linha");
}

double TDocumentoPdf::LarguraTexto(std::string_view cp1252, const std::string& fonte, bool negrito,
                                   double tamanho) {
  const HPDF_TextWidth w = HPDF_Font_TextWidth(impl_->Fonte(fonte, negrito),
                                               reinterpret_cast<const HPDF_BYTE*>(cp1252.data()),
                                               static_cast<HPDF_UINT>(cp1252.size()));
  // Glyph widths come in thousandths of the font size. A width of 500 at size 10 gives 5 pt, about
  // 1.76 mm.
  return w.width * tamanho / 1000.0 / kPontosPorMm;
}

void TDocumentoPdf::EscreverLinha(std::string_view cp1252, double x, double y,
                                  const std::string& fonte, bool negrito, double tamanho,
                                  const TCor& cor, double rotacao, double cx, double cy) {
  HPDF_Page pagina = impl_->Pagina();
  // The font is resolved before GSave, so a missing font throws before any state is pushed.
  HPDF_Font f = impl_->Fonte(fonte, negrito);
  const bool girar = rotacao != 0;
  if (girar) {
    // Rotation is about (cx, cy): the code moves the origin there, rotates by the angle in degrees
    // and moves back, so the point itself stays fixed.
    const double a = rotacao * kPi / 180.0;
    const auto c = static_cast<HPDF_REAL>(std::cos(a));
    const auto s = static_cast<HPDF_REAL>(std::sin(a));
    const auto pcx = static_cast<HPDF_REAL>(Pt(cx));
    const auto pcy = static_cast<HPDF_REAL>(impl_->Y(cy));
    HPDF_Page_GSave(pagina);
    HPDF_Page_Concat(pagina, 1, 0, 0, 1, pcx, pcy);
    HPDF_Page_Concat(pagina, c, s, -s, c, 0, 0);
    HPDF_Page_Concat(pagina, 1, 0, 0, 1, -pcx, -pcy);
  }
  HPDF_Page_BeginText(pagina);
  HPDF_Page_SetFontAndSize(pagina, f, static_cast<HPDF_REAL>(tamanho));
  // Glyphs are painted with the fill colour, so the text colour is set through AplicarFundo.
  AplicarFundo(pagina, cor);
  // The copy supplies the terminating null that TextOut needs.
  const std::string texto(cp1252);
  HPDF_Page_TextOut(pagina, static_cast<HPDF_REAL>(Pt(x)), static_cast<HPDF_REAL>(impl_->Y(y)),
                    texto.c_str());
  HPDF_Page_EndText(pagina);
  if (girar) HPDF_Page_GRestore(pagina);
  impl_->Verificar("texto");
}

void TDocumentoPdf::LimitarA(double x, double y, double largura, double altura) {
  HPDF_Page pagina = impl_->Pagina();
  // This saved state keeps the clip in force until the caller's Restaurar. EndPath consumes the
  // rectangle without painting it.
  HPDF_Page_GSave(pagina);
  HPDF_Page_Rectangle(pagina, static_cast<HPDF_REAL>(Pt(x)),
                      static_cast<HPDF_REAL>(impl_->Y(y + altura)),
                      static_cast<HPDF_REAL>(Pt(largura)), static_cast<HPDF_REAL>(Pt(altura)));
  HPDF_Page_Clip(pagina);
  HPDF_Page_EndPath(pagina);
  impl_->Verificar("recorte");
}

void TDocumentoPdf::Isolar() {
  HPDF_Page_GSave(impl_->Pagina());
  impl_->Verificar("estado gráfico");
}

void TDocumentoPdf::Restaurar() {
  HPDF_Page_GRestore(impl_->Pagina());
  impl_->Verificar("recorte");
}

std::optional<int> TDocumentoPdf::CarregarImagemArquivo(const std::string& caminho) {
  std::string bytes;
  // An empty path, an unreadable file or an unrecognised format gives nullopt instead of an
  // exception.
  if (caminho.empty() || !TentarLerArquivo(caminho, bytes)) return std::nullopt;
  const auto* dados = reinterpret_cast<const HPDF_BYTE*>(bytes.data());
  const auto tamanho = static_cast<HPDF_UINT>(bytes.size());
  HPDF_Image imagem = nullptr;
  // The format is chosen by the leading PNG or JPEG signature; only these two formats load.
  if (bytes.size() > 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
    imagem = HPDF_LoadPngImageFromMem(impl_->pdf, dados, tamanho);
  } else if (bytes.size() > 3 && bytes.compare(0, 3, "\xFF\xD8\xFF") == 0) {
    imagem = HPDF_LoadJpegImageFromMem(impl_->pdf, dados, tamanho);
  }
  // Load errors here are cleared and reported as nullopt, unlike CarregarBitmap, which throws.
  if (!imagem || impl_->estado.erro) {
    impl_->Limpar();
    return std::nullopt;
  }
  // The stored pixel dimensions are used only for the aspect ratio in DesenharImagem.
  impl_->imagens.push_back({imagem, static_cast<double>(HPDF_Image_GetWidth(imagem)),
                            static_cast<double>(HPDF_Image_GetHeight(imagem))});
  return static_cast<int>(impl_->imagens.size() - 1);
}

int TDocumentoPdf::CarregarBitmap(const TBitmap& bitmap) {
  HPDF_Image imagem = HPDF_LoadRawImageFromMem(
      impl_->pdf, bitmap.Rgb().data(), static_cast<HPDF_UINT>(bitmap.Largura()),
      static_cast<HPDF_UINT>(bitmap.Altura()), HPDF_CS_DEVICE_RGB, 8);
  impl_->Verificar("imagem");
  impl_->imagens.push_back(
      {imagem, static_cast<double>(bitmap.Largura()), static_cast<double>(bitmap.Altura())});
  return static_cast<int>(impl_->imagens.size() - 1);
}

void TDocumentoPdf::DesenharImagem(int indice, double x, double y, double largura, double altura,
                                   bool proporcional) {
  const Impl::Imagem& im = impl_->imagens.at(static_cast<std::size_t>(indice));
  double l = largura, a = altura;
  // The image is fitted inside the box and centred. A 200×100 px image in a 40×40 mm box gets
  // escala 0.2, so it is drawn 40×20 mm and moved down 10 mm.
  if (proporcional && im.largura > 0 && im.altura > 0) {
    const double escala = std::min(largura / im.largura, altura / im.altura);
    l = im.largura * escala;
    a = im.altura * escala;
    x += (largura - l) / 2;
    y += (altura - a) / 2;
  }
  HPDF_Page_DrawImage(impl_->Pagina(), im.imagem, static_cast<HPDF_REAL>(Pt(x)),
                      static_cast<HPDF_REAL>(impl_->Y(y + a)), static_cast<HPDF_REAL>(Pt(l)),
                      static_cast<HPDF_REAL>(Pt(a)));
  impl_->Verificar("imagem");
}

void TDocumentoPdf::Barras(const std::vector<int>& modulos, double x, double y, double largura,
                           double altura) {
  int total = 0;
  for (int m : modulos) total += m;
  // An empty list or all-zero widths draw nothing and do not even require an open page.
  if (total == 0) return;
  HPDF_Page pagina = impl_->Pagina();
  // With modules {2,1,2} and a width of 10 mm, each unit is 2 mm. Bars cover 0–4 and 6–10 mm and
  // leave the middle 2 mm blank.
  const double modulo = largura / total;
  AplicarFundo(pagina, TCor{});
  double posicao = x;
  for (std::size_t i = 0; i < modulos.size(); ++i) {
    const double w = modulos[i] * modulo;
    // Even indexes are bars and odd ones are gaps, so the pattern starts with a bar.
    if (i % 2 == 0)
      HPDF_Page_Rectangle(pagina, static_cast<HPDF_REAL>(Pt(posicao)),
                          static_cast<HPDF_REAL>(impl_->Y(y + altura)),
                          static_cast<HPDF_REAL>(Pt(w)), static_cast<HPDF_REAL>(Pt(altura)));
    posicao += w;
  }
  // One fill paints every bar rectangle at once.
  HPDF_Page_Fill(pagina);
  impl_->Verificar("código de barras");
}

void TDocumentoPdf::Salvar(const std::string& arquivo) {
  // Rendered in memory first: the file is then written whole or not at all.
  std::string bytes;
  if (HPDF_SaveToStream(impl_->pdf) == HPDF_OK && !impl_->estado.erro) {
    const HPDF_UINT32 total = HPDF_GetStreamSize(impl_->pdf);
    bytes.resize(total);
    // This holds the buffer capacity on entry and the number of bytes actually read on return.
    HPDF_UINT32 lido = total;
    const HPDF_STATUS st =
        total ? HPDF_ReadFromStream(impl_->pdf, reinterpret_cast<HPDF_BYTE*>(bytes.data()), &lido)
              : HPDF_OK;
    // Reading up to the end of the stream reports its end as an error.
    if ((st != HPDF_OK && st != HPDF_STREAM_EOF) || lido != total) bytes.clear();
    // Reaching the stream end raises an error through the handler; it is cleared only when every
    // byte arrived.
    if (st == HPDF_STREAM_EOF && lido == total) impl_->Limpar();
  }
  // An empty result also counts as failure, so a zero-size stream is never written.
  if (bytes.empty() || impl_->estado.erro) {
    impl_->Limpar();
    throw Erro("Não foi possível gravar o PDF " + arquivo);
  }
  try {
    GravarArquivo(arquivo, bytes, TDurabilidade::Rastro);  // printed again from the CT-e
  } catch (const std::exception&) {
    throw Erro("Não foi possível gravar o PDF " + arquivo);
  }
}

}  // namespace zv
