// "/VINCULARPGTO" and "/CANCVINCULOPGTO": the link of a payment (bank slip, Pix) created after
// the CT-e to the authorised CT-e (event 110300), and its withdrawal by the link's protocol
// (110301), so that the split payment settles the tax of that CT-e. Both run the one event flow
// (app/fluxo_evento.h); the payment comes from a file of the TXT input's payment line.
#include <filesystem>

#include "app/fluxo_evento.h"
#include "app/fluxos.h"
#include "document/chave_acesso.h"
#include "platform/arquivo_entrada.h"
#include "platform/erro.h"
#include "platform/formatacao.h"
#include "platform/texto.h"
#include "txtimport/pagamento_txt.h"

namespace zv {

namespace {

// The one payment of the data file: its one PGTOVINC.PGTO line (blank lines aside). The event
// links a single payment, so a file with more is refused; a line of another keyword too.
TpgtoCI PagamentoDoArquivo(const std::string& caminho) {
  std::error_code ec;
  if (caminho.empty() || !std::filesystem::is_regular_file(caminho, ec))
    throw Erro("O arquivo do pagamento nao existe, esta vazio ou indisponivel: " + caminho);
  const std::string texto = TextoEntradaParaUtf8(SemMarcaDeOrdem(LerArquivoEntrada(caminho)));
  std::vector<TpgtoCI> pagamentos;
  std::size_t numero = 0;
  for (std::string linha : DividirTexto(texto, '\n')) {
    ++numero;
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    if (Trim(linha).empty()) continue;
    const TCamposTXT campos(DividirTexto(linha, '|'), numero);
    const std::string palavra = Maiusculas(Trim(campos.Palavra()));
    if (palavra != kSecaoPagamentoVinculado)
      throw Erro("Linha " + std::to_string(numero) + " do arquivo do pagamento nao e " +
                 std::string(kSecaoPagamentoVinculado) + ": " + Trim(campos.Palavra()));
    TpgtoCI pagamento = LerPagamentoVinculado(campos);
    // The receiver must be a real CNPJ: the link names who is paid.
    if (!ConferirCNPJ(pagamento.CNPJReceb))
      campos.RejeitarCampo(4, "pgtoVinc.pgto.CNPJReceb conteudo invalido");
    pagamentos.push_back(std::move(pagamento));
  }
  if (pagamentos.empty())
    throw Erro("O arquivo do pagamento nao existe, esta vazio ou indisponivel: " + caminho);
  if (pagamentos.size() > 1)
    throw Erro("O evento de vinculacao leva um pagamento (evVincPgto): o arquivo tem " +
               std::to_string(pagamentos.size()) + " linhas " +
               std::string(kSecaoPagamentoVinculado) + "; registre cada pagamento com a sua " +
               "sequencia");
  return pagamentos.front();
}

std::unique_ptr<TDetEvento> MontarVinculo(TExecucao& ex, const std::string&) {
  auto d = std::make_unique<TDetEventoVinculoPagamento>();
  d->pgto = PagamentoDoArquivo(Trim(ex.Argumento(4)));
  return d;
}

void AvisarPorEmail(TExecucao& ex, const TEventoRegistrado& registrado, TResultado& linha) {
  linha.Anotar(AvisarEventoPorEmail(ex, registrado));
}

}  // namespace

void ExecutarVincularPgto(TExecucao& ex) {
  ExecutarEventoDoCTe(ex, {"VINCULARPGTO", 5, "chaveCTe SeqEvento ArquivoPagamento", MontarVinculo,
                           AvisarPorEmail});
}

void ExecutarCancVinculoPgto(TExecucao& ex) {
  ExecutarEventoDoCTe(ex,
                      {"CANCVINCULOPGTO", 5, "chaveCTe SeqEvento ProtocoloVinculo",
                       MontarCancelamentoDeEvento(kEventoCancVinculoPagamento), AvisarPorEmail});
}

}  // namespace zv
