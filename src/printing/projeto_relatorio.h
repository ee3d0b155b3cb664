#pragma once
// A report project: a human-editable XML file holding named reports. A report is a page size
// and a list of elements (boxes, lines, texts, images, barcodes) placed in millimetres from the
// top-left corner of the page, plus bands that repeat over the rows of a data connection and
// continue on further pages. Texts may hold fields "{connection.column}" or
// "{connection.column|mask}" (a number or date mask, or "maiusculas" for capitals) and the page
// numbers "{pagina}" and "{paginas}".
//
// Reusable pieces: a <bloco nome="..."> at the project level is placed with
// <usar bloco="..." x="..." y="..." name="value"/>, where "{$name}" in the block's attributes and
// texts is replaced by the value; the <bloco>'s own attributes give defaults. <grupo> nests
// elements with a common offset, page kind (paginas="todas|primeira|continuacao") and condition
// (se="c.col", "!c.col", "c.col=v", "c.col!=v", and "#c" / "!#c": a band of connection c prints
// rows / no rows on this page).
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

struct TReferencia {
  std::string conexao;
  std::string coluna;
  bool operator==(const TReferencia&) const = default;
};

struct TSegmentoTexto {
  enum class Tipo { Literal, Campo, Pagina, TotalPaginas };
  Tipo tipo = Tipo::Literal;
  std::string texto;  // the literal text, or the mask of a field
  TReferencia campo;
};
using TModeloTexto = std::vector<TSegmentoTexto>;

// A condition on a field's value, or (ComLinhas, SemLinhas; the reference names only the
// connection) on whether a band of that connection prints rows on the page being drawn.
struct TCondicao {
  enum class Operador { Preenchido, Vazio, Igual, Diferente, ComLinhas, SemLinhas };
  TReferencia campo;
  Operador operador = Operador::Preenchido;
  std::string valor;
};

enum class TPaginas { Todas, Primeira, Continuacao };
enum class TAlinhamento { Esquerda, Centro, Direita };
enum class TAlinhamentoVertical { Topo, Meio, Base };

struct TCor {
  double r = 0, g = 0, b = 0;  // 0 to 1
  bool operator==(const TCor&) const = default;
};

struct TElemento {
  enum class Tipo { Caixa, Linha, Texto, Imagem, CodigoBarras };
  Tipo tipo = Tipo::Caixa;
  TPaginas paginas = TPaginas::Todas;
  std::vector<TCondicao> condicoes;  // all must hold
  double x = 0, y = 0, largura = 0, altura = 0;
  double x2 = 0, y2 = 0;  // end point of a line

  // Boxes and lines.
  double espessura = 0.2;  // mm; 0 draws no border
  TCor corTraco;
  std::optional<TCor> fundo;
  bool tracejado = false;

  // Texts (and the text of barcodes and image file names).
  TModeloTexto texto;
  std::string fonte = "Helvetica";
  double tamanho = 7;  // points
  bool negrito = false;
  TAlinhamento alinhamento = TAlinhamento::Esquerda;
  TAlinhamentoVertical vertical = TAlinhamentoVertical::Topo;
  bool quebrar = true;  // wrap at the box width
  TCor cor;
  double rotacao = 0;  // degrees, counter-clockwise around the box centre

  // Images: from a file name (texto) or from a binary column.
  std::optional<TReferencia> dados;
  bool proporcional = true;
};

// Rows of a band on one kind of page: the rectangle they fill, split in `colunas` side-by-side
// columns filled top to bottom, left column first.
struct TRegiaoBanda {
  double x = 0, y = 0, largura = 0, altura = 0;
};

struct TBanda {
  std::string conexao;
  double alturaLinha = 4;
  int colunas = 1;
  std::optional<TRegiaoBanda> primeira;
  std::optional<TRegiaoBanda> continuacao;
  std::vector<TElemento> elementos;  // placed relative to the row's top-left corner
};

struct TRelatorio {
  std::string nome;
  double largura = 210, altura = 297;  // mm
  std::vector<TElemento> elementos;
  std::vector<TBanda> bandas;
};

class TProjetoRelatorio {
 public:
  // Raises zv::Erro when the file cannot be read or is not a valid project. With `apenas`, only
  // the report of that name is read (the others are neither built nor checked): a print needs
  // one report of the project.
  static TProjetoRelatorio Carregar(const std::string& arquivo, std::string_view apenas = {});
  static TProjetoRelatorio DeTexto(std::string_view xml, const std::string& origem,
                                   std::string_view apenas = {});

  // Raises zv::Erro when the project has no report of that name.
  const TRelatorio& Relatorio(std::string_view nome) const;
  const std::string& Arquivo() const { return arquivo_; }

 private:
  std::string arquivo_;
  std::vector<TRelatorio> relatorios_;
};

// Parses "{c.col}", "{c.col|mask}", "{pagina}", "{paginas}" out of a text.
TModeloTexto AnalisarModeloTexto(std::string_view texto);

}  // namespace zv
