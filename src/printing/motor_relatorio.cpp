/*
 * Turns a parsed report into a PDF drawn through TDocumentoPdf. Execucao first loads every
 * connection the report names, each once and in full. It keys them by name without regard to
 * letter case, then counts pages from the band that needs the most. On each page it draws the free
 * elements and then each band's rows for that page. Every element must pass its conditions before
 * it is drawn. Texts are built from literals, fields and page numbers, shrunk to fit their box and
 * clipped at its edges, and images go into the PDF once per distinct source.
 */
#include "printing/motor_relatorio.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>

#include "platform/erro.h"
#include "platform/formato_regional.h"
#include "platform/texto.h"
#include "printing/bitmap.h"
#include "printing/codigo_barras_128.h"
#include "printing/documento_pdf.h"
#include "printing/quebra_texto.h"

namespace zv {

namespace {

constexpr double kMmPorPonto = 25.4 / 72.0;
constexpr double kEntrelinha = 1.15;    // line height per point of font size
constexpr double kLinhaDeBase = 0.9;    // baseline below the top of its line, per point
constexpr double kMargemTexto = 0.5;    // mm on each side of a text box
// A text that does not fit shrinks in these steps down to kMenorFonte, or not at all when it was
// already set smaller than that.
constexpr double kPassoReducao = 0.25;  // points taken off while a text does not fit
constexpr double kMenorFonte = 4.0;
// How far a glyph of the built-in fonts may reach above and below its baseline and beyond its
// advance on either side, per point of font size (the union of their bounding boxes: accented
// capitals, descenders, overhangs), with room to spare.
constexpr double kAcimaDaBase = 1.0;
constexpr double kAbaixoDaBase = 0.25;
constexpr double kAosLados = 0.2;

// Orders names ignoring letter case, so "Clientes" and "clientes" name the same connection or
// column.
struct OrdemSemCaixa {
  bool operator()(const std::string& a, const std::string& b) const { return MenorSemCaixa(a, b); }
};

// One connection's rows held in memory; indices maps a column name, case ignored, to its position
// in colunas and in each row.
struct DadosConexao {
  std::vector<TColuna> colunas;
  std::vector<std::vector<TValor>> linhas;
  std::map<std::string, std::size_t, OrdemSemCaixa> indices;
};

// The 1e-9 keeps a quotient such as 40 / 4 from landing just under 10 and losing a row.
int LinhasPorColuna(const TBanda& banda, const TRegiaoBanda& regiao) {
  return static_cast<int>(std::floor(regiao.altura / banda.alturaLinha + 1e-9));
}

// Rows a region holds on one page: 10 rows per column across 2 columns hold 20; an absent region
// holds none.
int Capacidade(const TBanda& banda, const std::optional<TRegiaoBanda>& regiao) {
  return regiao ? LinhasPorColuna(banda, *regiao) * banda.colunas : 0;
}

// One run of one report: the loaded connections, the image caches and the current page are shared
// by every draw call, so a fresh Execucao is made for each run.
class Execucao {
 public:
  Execucao(const TRelatorio& relatorio, TFonteConexoes& fonte)
      : relatorio_(relatorio), fonte_(fonte) {}

  void Gerar(const std::string& arquivoPdf) {
    AbrirConexoes();
    // The page count must be known before any drawing so that {paginas} can already be printed on
    // page 1.
    const int paginas = ContarPaginas();
    for (int p = 1; p <= paginas; ++p) {
      pagina_ = p;
      totalPaginas_ = paginas;
      pdf_.NovaPagina(relatorio_.largura, relatorio_.altura);
      for (const auto& e : relatorio_.elementos)
        if (NaPagina(e)) Desenhar(e, 0, 0, nullptr, 0);
      // Bands come after the free elements, so their rows are drawn over them.
      for (const auto& banda : relatorio_.bandas) DesenharBanda(banda);
    }
    pdf_.Salvar(arquivoPdf);
  }

 private:
  // Every connection the report names, opened once, with all its rows.
  void AbrirConexoes() {
    // Collects the fields of texts, conditions and image data, plus each band's own connection
    // with no column, which is only opened.
    std::vector<TReferencia> referencias;
    auto doElemento = [&referencias](const TElemento& e) {
      for (const auto& s : e.texto)
        if (s.tipo == TSegmentoTexto::Tipo::Campo) referencias.push_back(s.campo);
      for (const auto& c : e.condicoes) referencias.push_back(c.campo);
      if (e.dados) referencias.push_back(*e.dados);
    };
    for (const auto& e : relatorio_.elementos) doElemento(e);
    for (const auto& b : relatorio_.bandas) {
      referencias.push_back(TReferencia{b.conexao, {}});
      for (const auto& e : b.elementos) doElemento(e);
    }
    // Checking every column here lets the later lookups through indices.at find them.
    for (const auto& ref : referencias) {
      DadosConexao& dados = Conexao(ref.conexao);
      if (!ref.coluna.empty() && !dados.indices.count(ref.coluna))
        throw Erro("Coluna " + ref.coluna + " não existe na conexão de dados " + ref.conexao);
    }
  }

  // Opens a connection the first time it is named and keeps it; later calls under any letter case
  // return the same rows. The count from Abrir decides how many rows are fetched.
  DadosConexao& Conexao(const std::string& nome) {
    auto it = conexoes_.find(nome);
    if (it != conexoes_.end()) return it->second;
    TConexaoDados* conexao = fonte_.Conexao(nome);
    if (!conexao) throw Erro("Conexão de dados " + nome + " não encontrada");
    DadosConexao dados;
    const int linhas = conexao->Abrir();
    dados.colunas = conexao->Colunas();
    for (std::size_t i = 0; i < dados.colunas.size(); ++i)
      dados.indices.emplace(dados.colunas[i].nome, i);
    for (int i = 0; i < linhas; ++i) dados.linhas.push_back(conexao->Linha(i));
    return conexoes_.emplace(nome, std::move(dados)).first->second;
  }

  // Example: 25 rows, 10 on the first page and 8 on each later one give 1 + (15 + 7) / 8 = 3 pages
  // (rows 0–9, 10–17, 18–24). The report lasts as long as its longest band, and has one page even
  // with no bands or rows.
  int ContarPaginas() {
    int paginas = 1;
    for (const auto& banda : relatorio_.bandas) {
      const int linhas = static_cast<int>(Conexao(banda.conexao).linhas.size());
      const int primeira = Capacidade(banda, banda.primeira);
      const int seguintes = Capacidade(banda, banda.continuacao);
      if (linhas <= primeira) continue;
      // Rows beyond the first page with no continuation region have nowhere to go.
      if (seguintes <= 0)
        throw Erro("As linhas da conexão de dados " + banda.conexao + " não cabem no relatório " +
                   relatorio_.nome);
      paginas = std::max(paginas, 1 + (linhas - primeira + seguintes - 1) / seguintes);
    }
    return paginas;
  }

  bool NaPagina(const TElemento& e) const {
    switch (e.paginas) {
      case TPaginas::Todas:
        return true;
      case TPaginas::Primeira:
        return pagina_ == 1;
      case TPaginas::Continuacao:
        return pagina_ > 1;
    }
    return false;
  }

  // The rows [first, end) of the band on the page being drawn.
  std::pair<int, int> LinhasDaPagina(const TBanda& banda) {
    // Continuing the example, page 3 starts at 10 + 1 × 8 = 18 and ends at min(25, 26) = 25. A
    // page past the band's last row gives an empty range, because the end never drops below the
    // start.
    const auto& regiao = pagina_ == 1 ? banda.primeira : banda.continuacao;
    if (!regiao) return {0, 0};
    const int total = static_cast<int>(Conexao(banda.conexao).linhas.size());
    const int primeira = Capacidade(banda, banda.primeira);
    const int inicio =
        pagina_ == 1 ? 0 : primeira + (pagina_ - 2) * Capacidade(banda, banda.continuacao);
    return {inicio, std::max(inicio, std::min(total, inicio + Capacidade(banda, regiao)))};
  }

  // Used by the #conexao conditions: true when any band on that connection draws at least one row
  // on this page.
  bool TemLinhasNaPagina(const std::string& conexao) {
    for (const auto& banda : relatorio_.bandas) {
      if (!IguaisSemCaixa(banda.conexao, conexao)) continue;
      const auto [inicio, fim] = LinhasDaPagina(banda);
      if (fim > inicio) return true;
    }
    return false;
  }

  void DesenharBanda(const TBanda& banda) {
    const auto& regiao = pagina_ == 1 ? banda.primeira : banda.continuacao;
    if (!regiao) return;
    const auto [inicio, fim] = LinhasDaPagina(banda);
    const int porColuna = LinhasPorColuna(banda, *regiao);
    const double larguraColuna = regiao->largura / banda.colunas;
    for (int linha = inicio; linha < fim; ++linha) {
      const int k = linha - inicio;
      const double x = regiao->x + (k / porColuna) * larguraColuna;
      const double y = regiao->y + (k % porColuna) * banda.alturaLinha;
      for (const auto& e : banda.elementos)
        if (NaPagina(e)) Desenhar(e, x, y, &banda, linha);
    }
  }

  // The value a reference names: the band's current row for the band's own connection, else
  // the connection's first row; null when there is none.
  const TValor& Valor(const TReferencia& ref, const TBanda* banda, int linha) {
    // Static so that the returned reference stays valid after the call.
    static const TValor kNulo;
    DadosConexao& dados = Conexao(ref.conexao);
    std::size_t indice = 0;
    if (banda && IguaisSemCaixa(banda->conexao, ref.conexao))
      indice = static_cast<std::size_t>(linha);
    // Also reached when the connection has no rows at all.
    if (indice >= dados.linhas.size()) return kNulo;
    return dados.linhas[indice].at(dados.indices.at(ref.coluna));
  }

  // Texts are upper-cased with accents only under the mask "maiusculas". Money defaults to
  // "#,##0.00" and date-times to "dd/mm/yyyy hh:nn:ss". A date-time of 0, and any other kind of
  // value, gives "".
  static std::string Formatar(const TValor& valor, const std::string& mascara) {
    if (valor.EhTexto())
      return mascara == "maiusculas" ? MaiusculasAcentos(valor.ComoTexto()) : valor.ComoTexto();
    if (valor.EhMoeda())
      return FormatarNumero(mascara.empty() ? "#,##0.00" : mascara, valor.ComoMoeda().ComoDouble());
    if (valor.EhDataHora()) {
      if (valor.ComoDataHora() == 0) return "";
      return FormatarDataHora(mascara.empty() ? "dd/mm/yyyy hh:nn:ss" : mascara,
                              valor.ComoDataHora());
    }
    return "";
  }

  // Segments are joined in order; a field segment's texto is its mask and is passed to Formatar.
  std::string Resolver(const TModeloTexto& modelo, const TBanda* banda, int linha) {
    std::string s;
    for (const auto& seg : modelo) {
      switch (seg.tipo) {
        case TSegmentoTexto::Tipo::Literal:
          s += seg.texto;
          break;
        case TSegmentoTexto::Tipo::Campo:
          s += Formatar(Valor(seg.campo, banda, linha), seg.texto);
          break;
        case TSegmentoTexto::Tipo::Pagina:
          s += std::to_string(pagina_);
          break;
        case TSegmentoTexto::Tipo::TotalPaginas:
          s += std::to_string(totalPaginas_);
          break;
      }
    }
    return s;
  }

  // Every condition must hold. Row conditions ask about the page, not the row. The others compare
  // the value as Formatar writes it with the default mask, so Igual must match that formatted text
  // exactly. Blobs count as filled by their bytes, since Formatar gives them "".
  bool Atende(const TElemento& e, const TBanda* banda, int linha) {
    for (const auto& c : e.condicoes) {
      if (c.operador == TCondicao::Operador::ComLinhas ||
          c.operador == TCondicao::Operador::SemLinhas) {
        if (TemLinhasNaPagina(c.campo.conexao) != (c.operador == TCondicao::Operador::ComLinhas))
          return false;
        continue;
      }
      const TValor& v = Valor(c.campo, banda, linha);
      const std::string texto = Formatar(v, {});
      const bool preenchido = v.EhBlob() ? !v.ComoBlob().empty() : !texto.empty();
      bool ok = true;
      switch (c.operador) {
        case TCondicao::Operador::Preenchido:
          ok = preenchido;
          break;
        case TCondicao::Operador::Vazio:
          ok = !preenchido;
          break;
        case TCondicao::Operador::Igual:
          ok = texto == c.valor;
          break;
        case TCondicao::Operador::Diferente:
          ok = texto != c.valor;
          break;
        case TCondicao::Operador::ComLinhas:
        case TCondicao::Operador::SemLinhas:
          break;
      }
      if (!ok) return false;
    }
    return true;
  }

  // Band elements are offset to the row's slot (dx, dy) and read that row's values; free elements
  // get (0, 0) and no band.
  void Desenhar(const TElemento& e, double dx, double dy, const TBanda* banda, int linha) {
    if (!Atende(e, banda, linha)) return;
    const double x = e.x + dx, y = e.y + dy;
    const TTraco traco{e.espessura, e.corTraco, e.tracejado};
    switch (e.tipo) {
      case TElemento::Tipo::Caixa:
        pdf_.Retangulo(x, y, e.largura, e.altura, &traco, e.fundo ? &*e.fundo : nullptr);
        break;
      case TElemento::Tipo::Linha:
        pdf_.Linha(x, y, e.x2 + dx, e.y2 + dy, traco);
        break;
      case TElemento::Tipo::Texto:
        // Texts default to espessura 0, so a plain text gets no frame.
        if (e.fundo || e.espessura > 0)
          pdf_.Retangulo(x, y, e.largura, e.altura, &traco, e.fundo ? &*e.fundo : nullptr);
        // Resolved in UTF-8, then converted, because TDocumentoPdf measures and writes
        // Windows-1252.
        DesenharTexto(e, x, y, Utf8ParaCp1252(Resolver(e.texto, banda, linha)));
        break;
      case TElemento::Tipo::Imagem:
        DesenharImagem(e, x, y, banda, linha);
        break;
      case TElemento::Tipo::CodigoBarras: {
        const std::string valor = Resolver(e.texto, banda, linha);
        if (!valor.empty()) pdf_.Barras(CodificarCode128(valor), x, y, e.largura, e.altura);
        break;
      }
    }
  }

  void DesenharTexto(const TElemento& e, double x, double y, const std::string& texto) {
    if (texto.empty()) return;
    // The 0.1 mm floor keeps the width positive when the box is narrower than its two margins.
    const double largura = std::max(0.1, e.largura - 2 * kMargemTexto);
    double tamanho = e.tamanho;
    std::vector<std::string> linhas;
    // Shrinks the font until the text fits the box, down to a floor. Lines that still do not
    // fit below each other are left out (no line is drawn cut in half); a line still wider than
    // the box is cut at its edge.
    for (;;) {
      auto medir = [&](std::string_view s) {
        return pdf_.LarguraTexto(s, e.fonte, e.negrito, tamanho);
      };
      // Wrapped lines already fit the width, so only the height is tested. Without wrapping, each
      // line break in the text makes a line that must also fit across.
      linhas = e.quebrar ? QuebrarTexto(texto, largura, medir) : SepararLinhas(texto);
      bool cabe = linhas.size() * tamanho * kEntrelinha * kMmPorPonto <= e.altura + 1e-6;
      if (!e.quebrar)
        for (const auto& l : linhas) cabe = cabe && medir(l) <= largura;
      // Example: size 7 steps through 7, 6.75, … down to 4 and stops there, since 3.75 < 4; a text
      // set at 3 points stops at once and keeps 3.
      if (cabe || tamanho - kPassoReducao < std::min(kMenorFonte, e.tamanho)) break;
      tamanho -= kPassoReducao;
    }
    const double alturaLinha = tamanho * kEntrelinha * kMmPorPonto;
    // At least one line is kept, even when one line is taller than the box.
    const auto cabem =
        static_cast<std::size_t>(std::max(1.0, std::floor(e.altura / alturaLinha + 1e-6)));
    if (linhas.size() > cabem) linhas.resize(cabem);
    const double total = alturaLinha * static_cast<double>(linhas.size());
    double topo = y;
    if (e.vertical == TAlinhamentoVertical::Meio) topo = y + (e.altura - total) / 2;
    if (e.vertical == TAlinhamentoVertical::Base) topo = y + e.altura - total;
    struct Posicao {
      double x, base;
    };
    std::vector<Posicao> posicoes;
    posicoes.reserve(linhas.size());
    // The text is cut at the box's edges; a text whose every glyph lies inside the box (by the
    // font's largest extents) needs no cut, and none is written for it.
    bool dentro = true;
    const double emMm = tamanho * kMmPorPonto;
    for (std::size_t i = 0; i < linhas.size(); ++i) {
      const double w = pdf_.LarguraTexto(linhas[i], e.fonte, e.negrito, tamanho);
      double lx = x + kMargemTexto;
      // Centred lines ignore the side margins.
      if (e.alinhamento == TAlinhamento::Centro) lx = x + (e.largura - w) / 2;
      if (e.alinhamento == TAlinhamento::Direita) lx = x + e.largura - kMargemTexto - w;
      const double base = topo + static_cast<double>(i) * alturaLinha + (alturaLinha - emMm) / 2 +
                          kLinhaDeBase * emMm;
      dentro = dentro && lx - kAosLados * emMm >= x && lx + w + kAosLados * emMm <= x + e.largura &&
               base - kAcimaDaBase * emMm >= y && base + kAbaixoDaBase * emMm <= y + e.altura;
      posicoes.push_back({lx, base});
    }
    // The text's drawing state never outlives it (a cut or not).
    const bool isolar = e.rotacao == 0;
    if (isolar && dentro) pdf_.Isolar();
    if (isolar && !dentro) pdf_.LimitarA(x, y, e.largura, e.altura);
    for (std::size_t i = 0; i < linhas.size(); ++i)
      pdf_.EscreverLinha(linhas[i], posicoes[i].x, posicoes[i].base, e.fonte, e.negrito, tamanho,
                         e.cor, e.rotacao, x + e.largura / 2, y + e.altura / 2);
    if (isolar) pdf_.Restaurar();
  }

  // Images from data are cached by their bytes and images from files by their path. A path that
  // could not be read is cached as empty and is not tried again on later rows or pages.
  void DesenharImagem(const TElemento& e, double x, double y, const TBanda* banda, int linha) {
    std::optional<int> imagem;
    if (e.dados) {
      const TValor& v = Valor(*e.dados, banda, linha);
      if (!v.EhBlob() || v.ComoBlob().empty()) return;
      auto it = bitmaps_.find(v.ComoBlob());
      if (it == bitmaps_.end())
        it = bitmaps_.emplace(v.ComoBlob(), pdf_.CarregarBitmap(BMPParaBitmap(v.ComoBlob()))).first;
      imagem = it->second;
    } else {
      const std::string caminho = Resolver(e.texto, banda, linha);
      if (caminho.empty()) return;
      auto it = arquivos_.find(caminho);
      if (it == arquivos_.end())
        it = arquivos_.emplace(caminho, pdf_.CarregarImagemArquivo(caminho)).first;
      imagem = it->second;
    }
    if (imagem) pdf_.DesenharImagem(*imagem, x, y, e.largura, e.altura, e.proporcional);
  }

  const TRelatorio& relatorio_;
  TFonteConexoes& fonte_;
  TDocumentoPdf pdf_;
  std::map<std::string, DadosConexao, OrdemSemCaixa> conexoes_;
  std::map<std::string, int> bitmaps_;
  std::map<std::string, std::optional<int>> arquivos_;
  int pagina_ = 1;
  int totalPaginas_ = 1;
};

}  // namespace

// Each call builds its own run, so pages and caches never carry over from one report to the next.
void TMotorRelatorio::Executar(const TProjetoRelatorio& projeto, std::string_view nome,
                               TFonteConexoes& fonte, const std::string& arquivoPdf) {
  Execucao(projeto.Relatorio(nome), fonte).Gerar(arquivoPdf);
}

}  // namespace zv
