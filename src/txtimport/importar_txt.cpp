#include "txtimport/importar_txt.h"

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "document/cte.h"
#include "platform/arquivos.h"
#include "platform/erro.h"
#include "platform/formatacao.h"
#include "platform/texto.h"
#include "txtimport/secoes_exigidas.h"
#include "txtimport/secoes_txt.h"

namespace zv {

namespace {

using TTabelaSecoes = std::unordered_map<std::string_view, TLeitorSecao>;

const TTabelaSecoes& Tabela() {
  static const TTabelaSecoes tabela = [] {
    TTabelaSecoes t;
    for (const auto& grupo :
         {SecoesIdentificacao(), SecoesValores(), SecoesRodoviario(), SecoesReforma()})
      for (const TSecaoTXT& secao : grupo) t.emplace(secao.palavra, secao.ler);
    return t;
  }();
  return tabela;
}

// Editors on Windows often start a UTF-8 file with a byte-order mark; it is not part of the
// first keyword.
std::string_view SemMarcaDeOrdem(std::string_view conteudo) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (conteudo.substr(0, kBom.size()) == kBom) conteudo.remove_prefix(kBom.size());
  return conteudo;
}

void ConferirSecoes(const TSecoesExigidas& exigidas, const TCTe& cte, TDestinoImportacao& destino) {
  if (const std::string ausente = exigidas.Ausente(cte); !ausente.empty())
    destino.SecaoExigidaAusente(ausente);
}

}  // namespace

void ImportarTextoTXT(std::string_view conteudo, TDestinoImportacao& destino) {
  const std::string texto = TextoExternoParaUtf8(SemMarcaDeOrdem(conteudo));
  destino.Limpar();
  TCTe* atual = nullptr;
  std::vector<TCTe*> documentos;
  TSecoesExigidas exigidas;
  std::size_t numeroLinha = 0;
  for (std::size_t inicio = 0; inicio < texto.size();) {
    std::size_t fim = texto.find('\n', inicio);
    if (fim == std::string::npos) fim = texto.size();
    std::string_view linha(texto.data() + inicio, fim - inicio);
    if (!linha.empty() && linha.back() == '\r') linha.remove_suffix(1);
    inicio = fim + 1;
    ++numeroLinha;

    TCamposTXT campos(DividirTexto(linha, '|'));
    const std::string palavra = Maiusculas(campos.Palavra());
    const auto secao = Tabela().find(palavra);
    if (secao == Tabela().end()) continue;
    if (palavra == kSecaoIde) {
      if (atual) ConferirSecoes(exigidas, *atual, destino);
      atual = &destino.Adicionar();
      documentos.push_back(atual);
      exigidas.Iniciar(numeroLinha);
    } else if (!atual) {
      throw Erro("Linha " + std::to_string(numeroLinha) + ": a seção " + palavra +
                 " aparece antes da primeira seção IDE");
    }
    exigidas.Registrar(palavra);
    TDocumentoTXT documento{*atual, destino};
    secao->second(documento, campos);
  }
  if (atual) ConferirSecoes(exigidas, *atual, destino);
  for (TCTe* cte : documentos) ConcluirReforma(*cte);
}

void ImportarTXT(const std::string& caminho, TDestinoImportacao& destino) {
  std::error_code ec;
  // A folder opens as an empty stream; it is no more a TXT file than a missing one.
  if (std::filesystem::is_directory(caminho, ec))
    throw Erro("Não foi possível abrir o arquivo: " + caminho);
  ImportarTextoTXT(LerArquivo(caminho), destino);
}

}  // namespace zv
