#include "app/linha_log.h"

#include <cctype>
#include <iostream>

#include "platform/arquivos.h"
#include "platform/data_hora.h"
#include "platform/erro.h"
#include "platform/texto.h"

namespace zv {

namespace {

constexpr std::size_t kLarguraMensagem = 100;
constexpr std::size_t kColunaMensagem = 83;
// The certificate's validity end of "/EMITIRCT" carries its time: "dd/mm/yyyy hh:nn:ss".
constexpr std::size_t kMaximoValidade = 19;

// A control character would end the line (or look like a line end to a reader) and move every
// column after it: each becomes one blank.
std::string SemControles(std::string valor) {
  for (char& c : valor)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  return valor;
}

// The value trimmed, cut to `maximo` characters and filled with blanks to `largura`: whatever a
// value holds, the columns after it stay where callers read them.
std::string Coluna(const std::string& valor, std::size_t largura, std::size_t maximo) {
  return PreencherDireita(Trim(Utf8Esquerda(Trim(SemControles(valor)), maximo)), largura);
}

std::string Coluna(const std::string& valor, std::size_t largura) {
  return Coluna(valor, largura, largura);
}

std::string LimparMensagem(std::string m) {
  m = SubstituirTodos(std::move(m), "\r\n", " ");
  m = SemControles(std::move(m));
  while (m.find("  ") != std::string::npos) m = SubstituirTodos(std::move(m), "  ", " ");
  return m;
}

// The rest of the message from its 101st character, at most 1000 characters, trimmed.
std::string RestoDaMensagem(const std::string& m) {
  return Trim(Utf8Meio(m, kLarguraMensagem, 1000));
}

}  // namespace

std::string MontarLinhaLog(const ColunasLinhaLog& c, double momento) {
  std::string mensagem = c.mensagem;
  std::string linhaExtra;
  const std::size_t marca = mensagem.find("^p");
  if (marca != std::string::npos) {
    linhaExtra = Utf8Esquerda(std::string_view(mensagem).substr(marca + 2), 10000);
    mensagem.erase(marca);
  }
  mensagem = LimparMensagem(std::move(mensagem));

  std::string linha = FormatarDataHora("[dd/mm/yyyy hh:nn:ss]", momento);
  linha += ' ' + Coluna(Utf8Esquerda(c.operacao, 15), 15);
  linha += ' ' + Coluna(c.chave, 44);
  linha += ' ' + Coluna(Utf8Esquerda(mensagem, kLarguraMensagem), kLarguraMensagem);
  linha += ' ' + Coluna(c.extra, 18);
  linha += ' ' + Coluna(c.protocolo, 18);
  linha += ' ' + Coluna(c.validade, 10, kMaximoValidade);
  linha += ' ' + Coluna(c.reserva1, 19);
  linha += ' ' + SemControles(c.reserva2);
  linha += '\n';
  // The extra line starts with one blank (a continuation line with 83), so that no text it
  // holds can pass for a line of its own.
  if (!Trim(SemControles(linhaExtra)).empty()) linha += ' ' + Trim(SemControles(linhaExtra)) + '\n';
  for (std::string resto = RestoDaMensagem(mensagem); !resto.empty();
       resto = RestoDaMensagem(resto)) {
    linha += std::string(kColunaMensagem, ' ');
    linha += Coluna(Utf8Esquerda(resto, kLarguraMensagem), kLarguraMensagem) + '\n';
  }
  return linha;
}

bool GravarLinhaLog(const std::string& arquivo, const std::string& operacao,
                    const std::string& chave, const std::string& mensagem,
                    const std::string& coluna5, const std::string& protocolo,
                    const std::string& validade, int anexar, const std::string& coluna8,
                    const std::string& coluna9) {
  GravarLinhaLog(arquivo,
                 {operacao, chave, mensagem, coluna5, protocolo, validade, coluna8, coluna9},
                 anexar, Agora());
  return false;
}

void GravarLinhaLog(const std::string& arquivo, const ColunasLinhaLog& colunas, int anexar,
                    double momento) {
  const std::string caminho = Trim(arquivo);
  const std::string texto = MontarLinhaLog(colunas, momento);
  if (caminho.empty()) {
    std::cout << texto << std::flush;
    return;
  }
  try {
    const std::string pasta = PastaDoCaminho(caminho);
    if (!pasta.empty() && !PastaExiste(pasta)) CriarPasta(pasta);
    const std::string linhas = SubstituirTodos(texto, "\n", "\r\n");
    // The log keeps every run: appended in place. The result file holds this run only: a new
    // file takes its name, so that a failed write keeps the earlier one and a link under that
    // name is never written through.
    if (anexar == 1)
      AcrescentarArquivo(caminho, linhas);
    else
      GravarArquivoDeSaida(caminho, linhas);
  } catch (const std::exception&) {
    throw Erro("Erro ao criar o arquivo: " + caminho);
  }
}

bool GravarArquivoSaida(const std::string& caminho, const std::string& texto) {
  try {
    const std::string pasta = PastaDoCaminho(caminho);
    if (!pasta.empty() && !PastaExiste(pasta)) CriarPasta(pasta);
    if (ArquivoExiste(caminho)) ApagarArquivo(caminho);
    GravarArquivo(caminho, texto + "\r\n", TDurabilidade::Rastro);
  } catch (const std::exception& e) {
    throw Erro(std::string("Ocorreu o seguinte erro ao gerar arquivo de saída: ") + e.what());
  }
  return true;
}

std::string MontarRetorno(const std::string& codigo, const std::string& motivo) {
  // The code has 3 or 4 digits: a reason that starts with it repeats it only when no digit
  // follows ("1234" does not start a reason of code 123).
  const bool repete = !codigo.empty() && ComecaCom(motivo, codigo) &&
                      !(motivo.size() > codigo.size() &&
                        std::isdigit(static_cast<unsigned char>(motivo[codigo.size()])));
  if (!repete) return codigo + "-" + motivo;
  const std::size_t inicio = motivo.find_first_not_of(" :-", codigo.size());
  std::string texto = inicio == std::string::npos ? std::string() : motivo.substr(inicio);
  while (texto.find("  ") != std::string::npos)
    texto = SubstituirTodos(std::move(texto), "  ", " ");
  return codigo + "-" + Trim(texto);
}

}  // namespace zv
